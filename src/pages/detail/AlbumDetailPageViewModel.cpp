#include "AlbumDetailPageViewModel.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "components/FavoritesState.h"
#include "components/LibraryActions.h"
#include "components/LibraryMenus.h"
#include "model/ModelText.h"
#include "session/PagedListLoader.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QRandomGenerator>

#include <algorithm>

namespace lirra {

namespace {

void printFailure(std::exception_ptr error)
{
    PagedListLoaderBase::printLine(ActionNotices::errorText(error));
}

// The artist's page on the router on screen. Holds the session pointer only: the page may be
// gone when the answer comes.
QCoro::Task<void> openArtistPage(QPointer<UserContext> ctx, JellyfinClient client, QString artistId)
{
    try {
        BaseItemDto item = co_await client.getItem(artistId);
        if (ctx)
            pushToCurrentRouter(ctx, Route(ArtistMetadata{std::move(item)}));
    } catch (...) {
        printFailure(std::current_exception());
        ActionNotices::postFailure(ctx, AlbumDetailPageViewModel::tr("The artist could not be opened"),
                                   std::current_exception());
    }
}

QCoro::Task<void> openGenrePage(QPointer<UserContext> ctx, JellyfinClient client, QString libraryId, QString genre)
{
    try {
        BaseItemDto item = co_await client.findGenre(libraryId, genre);
        if (ctx)
            pushToCurrentRouter(ctx, Route(GenreMetadata{std::move(item)}));
    } catch (...) {
        printFailure(std::current_exception());
        ActionNotices::postFailure(ctx, AlbumDetailPageViewModel::tr("The genre “%1” could not be opened").arg(genre),
                                   std::current_exception());
    }
}

} // namespace

AlbumDetailPageViewModel::AlbumDetailPageViewModel(QObject *parent) : QObject(parent) {}

AlbumDetailPageViewModel::~AlbumDetailPageViewModel() = default;

void AlbumDetailPageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    disconnect(m_favoriteConnection);
    m_userCtx = userCtx;
    m_tracks.setUserContext(userCtx);
    if (FavoritesState *state = FavoritesState::of(userCtx)) {
        m_favoriteConnection = connect(state, &FavoritesState::favoriteChanged, this, [this](const QString &id, bool) {
            if (id == m_album.raw.Id)
                Q_EMIT isFavoriteChanged();
        });
    }
    reset();
    Q_EMIT userContextChanged();
    Q_EMIT albumChanged(); // the artwork's server
    Q_EMIT isFavoriteChanged();
}

UserContext *AlbumDetailPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void AlbumDetailPageViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

QVariant AlbumDetailPageViewModel::route() const
{
    if (!m_focusedTrackId.isEmpty())
        return QVariant::fromValue(Route(AlbumTrackRoute{m_album, m_focusedTrackId}));
    return QVariant::fromValue(Route(m_album));
}

void AlbumDetailPageViewModel::setRoute(const QVariant &route)
{
    if (!route.canConvert<Route>())
        return;
    const Route value = route.value<Route>();
    if (const auto *album = std::get_if<AlbumMetadata>(&value); album && !album->raw.Id.isEmpty()) {
        setAlbum(*album);
    } else if (const auto *track = std::get_if<AlbumTrackRoute>(&value); track && !track->album.raw.Id.isEmpty()) {
        setAlbum(track->album);
        setFocusedTrackId(track->trackId);
    }
}

void AlbumDetailPageViewModel::setAlbum(AlbumMetadata album)
{
    const bool same = album.raw.Id == m_album.raw.Id;
    m_album = std::move(album);
    if (!same)
        reset();
    Q_EMIT albumChanged();
    Q_EMIT isFavoriteChanged();
}

void AlbumDetailPageViewModel::setFocusedTrackId(const QString &id)
{
    if (m_focusedTrackId == id)
        return;
    m_focusedTrackId = id;
    Q_EMIT focusedTrackIdChanged();
}

void AlbumDetailPageViewModel::reset()
{
    ++m_generation;
    m_tracks.setAlbumTracks({});
    m_loaded = false;
    m_running = 0;
    m_errorText.clear();
    Q_EMIT stateChanged();
}

QString AlbumDetailPageViewModel::title() const
{
    return m_album.raw.Name.value_or(unknownLabel());
}

QString AlbumDetailPageViewModel::artistText() const
{
    return m_album.raw.AlbumArtist.value_or(unknownLabel());
}

bool AlbumDetailPageViewModel::hasArtistLink() const
{
    return m_album.raw.AlbumArtists && !m_album.raw.AlbumArtists->isEmpty();
}

QString AlbumDetailPageViewModel::genreText() const
{
    const QStringList genres = m_album.raw.Genres.value_or(QStringList());
    if (genres.isEmpty())
        return {};
    return genres.size() > 1 ? genres.first() + QLatin1Char('+') : genres.first();
}

QString AlbumDetailPageViewModel::yearText() const
{
    return m_album.raw.ProductionYear ? QString::number(*m_album.raw.ProductionYear) : QString();
}

QUrl AlbumDetailPageViewModel::artworkUrl() const
{
    if (!m_userCtx)
        return {};
    return m_album.artworkURL(m_userCtx->client(), artworkSize).value_or(QUrl());
}

bool AlbumDetailPageViewModel::isFavoriteSeed() const
{
    return m_album.raw.UserData && m_album.raw.UserData->IsFavorite;
}

bool AlbumDetailPageViewModel::isFavorite() const
{
    const FavoritesState *state = FavoritesState::of(m_userCtx);
    return state ? state->isFavorite(m_album.raw.Id, isFavoriteSeed()) : isFavoriteSeed();
}

void AlbumDetailPageViewModel::setHighlightedTrackId(const QString &id)
{
    if (m_highlightedTrackId == id)
        return;
    m_highlightedTrackId = id;
    Q_EMIT highlightedTrackIdChanged();
}

void AlbumDetailPageViewModel::load()
{
    runLoad();
}

QCoro::Task<void> AlbumDetailPageViewModel::loadAndWait()
{
    return runLoad();
}

QCoro::Task<void> AlbumDetailPageViewModel::runLoad()
{
    if (!m_userCtx || m_album.raw.Id.isEmpty() || m_loaded)
        co_return;
    QPointer<AlbumDetailPageViewModel> self(this);
    const quint64 generation = m_generation;
    const JellyfinClient client = m_userCtx->client();
    const AlbumMetadata album = m_album;
    ++m_running;
    Q_EMIT stateChanged();
    QList<TrackMetadata> tracks;
    std::exception_ptr failure;
    try {
        const BaseItemDtoQueryResult page = co_await client.getAlbumTracks(album.raw.Id);
        tracks = LibraryActions::tracksOf(page.Items, album);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != m_generation)
        co_return;
    --m_running;
    if (failure) {
        m_errorText = ActionNotices::errorText(failure);
        printFailure(failure);
        Q_EMIT stateChanged();
        co_return;
    }
    m_tracks.setAlbumTracks(tracks);
    m_errorText.clear();
    m_loaded = true;
    Q_EMIT stateChanged();
}

int AlbumDetailPageViewModel::focusRow() const
{
    if (!m_loaded)
        return -1;
    return m_tracks.rowOfTrack(m_focusedTrackId);
}

void AlbumDetailPageViewModel::playAll()
{
    const QList<TrackMetadata> &tracks = m_tracks.serverOrder();
    if (m_userCtx && m_loaded && !tracks.isEmpty())
        m_userCtx->engine().play(tracks, 0, std::nullopt);
}

void AlbumDetailPageViewModel::shuffleAll()
{
    QList<TrackMetadata> tracks = m_tracks.serverOrder();
    if (!m_userCtx || !m_loaded || tracks.isEmpty())
        return;
    std::shuffle(tracks.begin(), tracks.end(), *QRandomGenerator::global());
    m_userCtx->engine().play(tracks, 0, std::nullopt);
}

void AlbumDetailPageViewModel::playNext()
{
    const QList<TrackMetadata> &tracks = m_tracks.serverOrder();
    if (m_userCtx && m_loaded && !tracks.isEmpty())
        m_userCtx->engine().playNext(tracks);
}

void AlbumDetailPageViewModel::playLater()
{
    const QList<TrackMetadata> &tracks = m_tracks.serverOrder();
    if (m_userCtx && m_loaded && !tracks.isEmpty())
        m_userCtx->engine().playLater(tracks);
}

void AlbumDetailPageViewModel::instantMix()
{
    if (m_userCtx && !m_album.raw.Id.isEmpty())
        LibraryActions::instantMix(*m_userCtx, m_album.raw.Id, title());
}

void AlbumDetailPageViewModel::toggleFavorite()
{
    FavoritesState *state = FavoritesState::of(m_userCtx);
    if (!state || m_album.raw.Id.isEmpty())
        return;
    QPointer<UserContext> ctx(m_userCtx);
    const AlbumMetadataItem item(m_album, false);
    // Runs only after the server accepted the mark.
    state->toggle(m_album.raw.Id, isFavoriteSeed(), title(), [ctx, item] {
        if (ctx)
            item.didFavorite(*ctx);
    });
}

void AlbumDetailPageViewModel::downloadAlbum()
{
    if (m_userCtx && !m_album.raw.Id.isEmpty())
        AlbumMetadataItem(m_album, false).download(*m_userCtx);
}

void AlbumDetailPageViewModel::openArtist()
{
    openArtistAndWait();
}

QCoro::Task<void> AlbumDetailPageViewModel::openArtistAndWait()
{
    if (!m_userCtx || !hasArtistLink())
        return []() -> QCoro::Task<void> { co_return; }();
    return openArtistPage(QPointer<UserContext>(m_userCtx), m_userCtx->client(), m_album.raw.AlbumArtists->first().Id);
}

void AlbumDetailPageViewModel::openGenre()
{
    openGenreAndWait();
}

QCoro::Task<void> AlbumDetailPageViewModel::openGenreAndWait()
{
    const QStringList genres = m_album.raw.Genres.value_or(QStringList());
    if (!m_userCtx || genres.isEmpty())
        return []() -> QCoro::Task<void> { co_return; }();
    return openGenrePage(QPointer<UserContext>(m_userCtx), m_userCtx->client(), m_userCtx->libraryId(), genres.first());
}

QVariantList AlbumDetailPageViewModel::menuEntries() const
{
    namespace A = MenuActions;
    QList<MenuEntry> out;
    if (hasArtistLink()) {
        MenuEntry artist = MenuEntry::item(A::goToArtist, MenuText::tr("Go to Artist"), QStringLiteral("music.mic"));
        artist.subtitle = artistText();
        out << artist << MenuEntry::divider();
    }
    out << MenuEntry::item(A::playNext, MenuText::tr("Play Next"), QStringLiteral("text.line.first.and.arrowtriangle.forward"))
        << MenuEntry::item(A::playLater, MenuText::tr("Play Later"), QStringLiteral("text.line.last.and.arrowtriangle.forward"))
        << MenuEntry::item(A::instantMix, MenuText::tr("Instant Mix"), QStringLiteral("dot.radiowaves.left.and.right"))
        << MenuEntry::divider();
    if (isFavorite())
        out << MenuEntry::item(A::favorite, MenuText::tr("Unfavorite"), QStringLiteral("heart.slash.fill"));
    else
        out << MenuEntry::item(A::favorite, MenuText::tr("Favorite"), QStringLiteral("heart.fill"));
    out << MenuEntry::item(A::download, MenuText::tr("Download"), QStringLiteral("arrow.down.circle"));
    return toVariantList(out);
}

void AlbumDetailPageViewModel::trigger(const QString &action)
{
    namespace A = MenuActions;
    if (action == A::goToArtist)
        goToArtist();
    else if (action == A::playNext)
        playNext();
    else if (action == A::playLater)
        playLater();
    else if (action == A::instantMix)
        instantMix();
    else if (action == A::favorite)
        toggleFavorite();
    else if (action == A::download)
        downloadAlbum();
}

} // namespace lirra
