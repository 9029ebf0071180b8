#include "PlaylistPageViewModel.h"
#include "SongsPageViewModel.h"

#include "components/ActionNotices.h"
#include "components/FreedMemory.h"
#include "components/LibraryActions.h"
#include "api/LirraError.h"
#include "components/LibraryMenus.h"
#include "components/MenuEntry.h"
#include "model/Format.h"
#include "model/ModelText.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QRandomGenerator>

#include <algorithm>

namespace lirra {

PlaylistPageViewModel::PlaylistPageViewModel(QObject *parent)
    : QObject(parent), m_loader(QStringLiteral("PlaylistPageViewModel"), pageSize, pageSize)
{
    // Neither load waits for its answer: the end lines mark the return of the call.
    m_loader.setEndLinesAtStart(true, true);
    connect(&m_loader, &PagedListLoaderBase::itemsLanded, this, &PlaylistPageViewModel::onLanded);
    connect(&m_loader, &PagedListLoaderBase::stateChanged, this, &PlaylistPageViewModel::loaderStateChanged);
    connect(&m_loader, &PagedListLoaderBase::totalChanged, this, &PlaylistPageViewModel::totalChanged);
    connect(&m_tracks, &SessionListModel::countChanged, this, &PlaylistPageViewModel::stateChanged);
}

PlaylistPageViewModel::~PlaylistPageViewModel()
{
    // The page's rows go with it.
    releaseFreedMemorySoon();
}

void PlaylistPageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    m_tracks.setUserContext(userCtx);
    Q_EMIT userContextChanged();
    Q_EMIT routeChanged(); // the artwork address depends on the client
}

UserContext *PlaylistPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void PlaylistPageViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

QVariant PlaylistPageViewModel::route() const
{
    if (m_playlist)
        return QVariant::fromValue(Route(*m_playlist));
    return QVariant::fromValue(Route(FavoritesRoute{}));
}

void PlaylistPageViewModel::setRoute(const QVariant &route)
{
    if (!route.canConvert<Route>())
        return;
    const Route value = route.value<Route>();
    if (const auto *playlist = std::get_if<PlaylistMetadata>(&value))
        setPlaylist(*playlist);
    else if (std::holds_alternative<FavoritesRoute>(value))
        setFavorites();
}

void PlaylistPageViewModel::setPlaylist(PlaylistMetadata playlist)
{
    m_playlist = std::move(playlist);
    Q_EMIT routeChanged();
    Q_EMIT titleChanged();
}

void PlaylistPageViewModel::setFavorites()
{
    m_playlist.reset();
    Q_EMIT routeChanged();
    Q_EMIT titleChanged();
}

QUrl PlaylistPageViewModel::artworkUrl() const
{
    if (!m_playlist || !m_userCtx)
        return {};
    return m_playlist->artworkURL(m_userCtx->client(), 400).value_or(QUrl());
}

QString PlaylistPageViewModel::title() const
{
    if (m_currentTitle)
        return *m_currentTitle;
    if (!m_playlist)
        return tr("Favorites");
    return m_playlist->raw.Name ? *m_playlist->raw.Name : unknownLabel();
}

QString PlaylistPageViewModel::subtitle() const
{
    const auto count = total();
    return count ? countText(*count, Counted::songs) : QStringLiteral("-");
}

QString PlaylistPageViewModel::errorTitle() const
{
    return m_playlist ? tr("The playlist could not be loaded") : tr("Your favorite songs could not be loaded");
}

QString PlaylistPageViewModel::errorText() const
{
    return state() == State::error ? m_arrival->failure : QString();
}

QString PlaylistPageViewModel::emptyTitle() const
{
    return m_playlist ? tr("Empty Playlist") : tr("No Favorite Songs");
}

QString PlaylistPageViewModel::emptySymbol() const
{
    return m_playlist ? QStringLiteral("music.note.list") : QStringLiteral("heart");
}

QString PlaylistPageViewModel::emptyDescription() const
{
    return m_playlist ? tr("Use Add to Playlist on any song to add it here")
                      : tr("Songs you mark as favorite appear here");
}

QVariantList PlaylistPageViewModel::moreMenuEntries() const
{
    if (!m_playlist)
        return {};
    namespace A = MenuActions;
    return toVariantList({
        MenuEntry::item(A::playNext, MenuText::tr("Play Next"), QStringLiteral("text.line.first.and.arrowtriangle.forward")),
        MenuEntry::item(A::playLater, MenuText::tr("Play Later"), QStringLiteral("text.line.last.and.arrowtriangle.forward")),
        MenuEntry::item(A::instantMix, MenuText::tr("Instant Mix"), QStringLiteral("dot.radiowaves.left.and.right")),
        MenuEntry::divider(),
        MenuEntry::item(editAction, tr("Edit Playlist"), QStringLiteral("pencil")),
    });
}

PlaylistPageViewModel::Loader::Fetch PlaylistPageViewModel::fetch() const
{
    PlaylistPageLoader loader = m_customLoader;
    if (!loader)
        loader = m_playlist ? playlistLoader(m_userCtx, *m_playlist) : favoritesLoader(m_userCtx);
    return [loader, arrival = m_arrival](qint64 startIndex, qint64) {
        return fetchSongPage([loader, startIndex] { return loader(startIndex); }, arrival);
    };
}

void PlaylistPageViewModel::load()
{
    auto task = loadAndWait();
    Q_UNUSED(task);
}

void PlaylistPageViewModel::loadMore()
{
    auto task = loadMoreAndWait();
    Q_UNUSED(task);
}

QCoro::Task<void> PlaylistPageViewModel::loadAndWait()
{
    if (!m_userCtx && !m_customLoader)
        co_return; // no session yet: nothing to ask
    auto task = m_loader.load(false, fetch());
    co_await std::move(task);
}

QCoro::Task<void> PlaylistPageViewModel::loadMoreAndWait()
{
    if (!m_userCtx && !m_customLoader)
        co_return;
    auto task = m_loader.loadMore(fetch());
    co_await std::move(task);
}

void PlaylistPageViewModel::rowShown(int row)
{
    if (m_tracks.count() > 0 && row == m_tracks.count() - 1)
        loadMore();
}

void PlaylistPageViewModel::loaderStateChanged()
{
    if (state() == State::error && m_tracks.count() > 0 && m_userCtx)
        ActionNotices::of(m_userCtx)->post(tr("More songs could not be loaded: %1").arg(m_arrival->failure));
    Q_EMIT stateChanged();
}

void PlaylistPageViewModel::onLanded(int first, int count)
{
    const QList<TrackMetadata> items = std::exchange(m_arrival->tracks, {});
    if (first == 0)
        m_listed.clear();
    // Every entry is a row, in the server's order. A row's key is its entry id, or the song's id
    // where there is none; a server whose entry ids name the song (a song listed twice has one
    // id twice) gets the copy's number after it, so each row keeps a key of its own.
    QList<TrackListModel::Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count && i < items.size(); ++i) {
        const TrackMetadata &track = items.at(i);
        const QString base = track.raw.PlaylistItemId.value_or(track.id());
        const int copy = m_listed[base]++;
        rows.append({copy == 0 ? base : base + QLatin1Char('#') + QString::number(copy), track});
    }
    if (first == 0)
        m_tracks.setKeyedRows(std::move(rows));
    else
        m_tracks.appendKeyedRows(std::move(rows));
}

void PlaylistPageViewModel::playAll()
{
    const QList<TrackMetadata> songs = m_tracks.tracks();
    if (m_userCtx && !songs.isEmpty())
        m_userCtx->engine().play(songs, 0);
}

void PlaylistPageViewModel::shuffleAll()
{
    QList<TrackMetadata> songs = m_tracks.tracks();
    if (!m_userCtx || songs.isEmpty())
        return;
    std::shuffle(songs.begin(), songs.end(), *QRandomGenerator::global());
    m_userCtx->engine().play(songs, 0);
}

void PlaylistPageViewModel::playNext()
{
    const QList<TrackMetadata> songs = m_tracks.tracks();
    if (m_userCtx && !songs.isEmpty())
        m_userCtx->engine().playNext(songs);
}

void PlaylistPageViewModel::playLater()
{
    const QList<TrackMetadata> songs = m_tracks.tracks();
    if (m_userCtx && !songs.isEmpty())
        m_userCtx->engine().playLater(songs);
}

void PlaylistPageViewModel::instantMix()
{
    if (m_userCtx && m_playlist)
        LibraryActions::instantMix(*m_userCtx, m_playlist->raw.Id, title());
}

void PlaylistPageViewModel::trigger(const QString &action)
{
    namespace A = MenuActions;
    if (action == A::playNext)
        playNext();
    else if (action == A::playLater)
        playLater();
    else if (action == A::instantMix)
        instantMix();
}

void PlaylistPageViewModel::didEdit(const QString &name)
{
    m_currentTitle = name;
    Q_EMIT titleChanged();
    load();
}

} // namespace lirra
