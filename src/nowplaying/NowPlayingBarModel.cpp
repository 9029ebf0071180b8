#include "NowPlayingBarModel.h"

#include "TrackActions.h"

#include "components/FavoritesState.h"

#include "components/MenuEntry.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcBar, "lirra.nowplaying.NowPlayingBar")

namespace lirra {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("NowPlayingBar", source);
}


} // namespace

NowPlayingBarModel::NowPlayingBarModel(QObject *parent) : QObject(parent)
{
    connect(this, &NowPlayingBarModel::trackChanged, this, &NowPlayingBarModel::menusChanged);
    connect(this, &NowPlayingBarModel::widthChanged, this, &NowPlayingBarModel::menusChanged);
}

NowPlayingBarModel::~NowPlayingBarModel() = default;

UserContext *NowPlayingBarModel::userContextObject() const
{
    return m_userContext;
}

void NowPlayingBarModel::setUserContextObject(UserContext *context)
{
    setUserContext(qobject_cast<UserContext *>(context));
}

void NowPlayingBarModel::setUserContext(UserContext *context)
{
    if (context == m_userContext)
        return;
    disconnect(m_favoriteConnection);
    m_userContext = context;
    if (FavoritesState *favorites = FavoritesState::of(context)) {
        m_favoriteConnection = connect(favorites, &FavoritesState::favoriteChanged, this,
                                       [this](const QString &itemId) {
                                           if (itemId == currentTrackId())
                                               refreshFavorite();
                                       });
    }
    if (context)
        setEngine(&context->engine());
    refreshFavorite();
    Q_EMIT sourceChanged();
    Q_EMIT trackChanged(); // the artwork address depends on the session's client
}

PlaybackEngine *NowPlayingBarModel::engineObject() const
{
    return m_engine;
}

void NowPlayingBarModel::setEngineObject(PlaybackEngine *engine)
{
    setEngine(qobject_cast<PlaybackEngine *>(engine));
}

void NowPlayingBarModel::setEngine(PlaybackEngine *engine)
{
    if (engine == m_engine)
        return;
    if (m_engine)
        m_engine->disconnect(this);
    m_engine = engine;
    if (m_engine) {
        connect(m_engine, &PlaybackEngine::playlistChanged, this, &NowPlayingBarModel::onQueueChanged);
        connect(m_engine, &PlaybackEngine::isPlayingChanged, this, &NowPlayingBarModel::playingChanged);
        connect(m_engine, &PlaybackEngine::shuffleModeChanged, this, &NowPlayingBarModel::modesChanged);
        connect(m_engine, &PlaybackEngine::loopModeChanged, this, &NowPlayingBarModel::modesChanged);
    }
    m_shownTrackId.clear();
    m_shownEntryId.clear();
    onQueueChanged();
    Q_EMIT sourceChanged();
    Q_EMIT playingChanged();
    Q_EMIT modesChanged();
}

void NowPlayingBarModel::setArtworkSize(int size)
{
    if (size == m_artworkSize)
        return;
    m_artworkSize = size;
    Q_EMIT trackChanged();
}

void NowPlayingBarModel::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    Q_EMIT widthChanged();
}

const TrackMetadata *NowPlayingBarModel::currentTrack() const
{
    if (!m_engine)
        return nullptr;
    const Playlist *queue = m_engine->playlist();
    const Playlist::Entry *entry = queue ? queue->current() : nullptr;
    return entry ? entry->track : nullptr;
}

void NowPlayingBarModel::onQueueChanged()
{
    const TrackMetadata *track = currentTrack();
    const QString trackId = track ? track->raw.Id : QString();
    const QString entryId = currentEntryId();
    if (trackId != m_shownTrackId || entryId != m_shownEntryId || !track) {
        m_shownTrackId = trackId;
        m_shownEntryId = entryId;
        Q_EMIT trackChanged();
    }
    refreshFavorite();
}

void NowPlayingBarModel::refreshFavorite()
{
    const TrackMetadata *track = currentTrack();
    bool favorite = false;
    if (track) {
        const FavoritesState *favorites = FavoritesState::of(m_userContext);
        favorite = favorites ? favorites->isFavorite(track->raw.Id, track->isFavorite()) : track->isFavorite();
    }
    if (favorite == m_isFavorite)
        return;
    m_isFavorite = favorite;
    Q_EMIT favoriteChanged();
}

bool NowPlayingBarModel::hasQueue() const
{
    return m_engine && m_engine->hasPlaylist();
}

QString NowPlayingBarModel::currentTrackId() const
{
    const TrackMetadata *track = currentTrack();
    return track ? track->raw.Id : QString();
}

QString NowPlayingBarModel::currentEntryId() const
{
    if (!m_engine || !m_engine->playlist())
        return QString();
    const Playlist::Entry *entry = m_engine->playlist()->current();
    return entry ? Playlist::idText(entry->id) : QString();
}

QString NowPlayingBarModel::title() const
{
    const TrackMetadata *track = currentTrack();
    if (!track)
        return QString();
    return track->raw.Name.value_or(text("Unknown"));
}

QVariantList NowPlayingBarModel::artists() const
{
    QVariantList out;
    const TrackMetadata *track = currentTrack();
    if (!track || !track->raw.ArtistItems)
        return out;
    for (const NameGuidPair &artist : *track->raw.ArtistItems)
        out.append(QVariantMap{{QStringLiteral("id"), artist.Id}, {QStringLiteral("name"), artist.Name}});
    return out;
}

QString NowPlayingBarModel::artistName() const
{
    const TrackMetadata *track = currentTrack();
    return track ? track->artistName() : QString();
}

QString NowPlayingBarModel::albumName() const
{
    const TrackMetadata *track = currentTrack();
    return track ? track->albumName() : QString();
}

bool NowPlayingBarModel::hasAlbum() const
{
    const TrackMetadata *track = currentTrack();
    return track && track->raw.AlbumId && !track->raw.AlbumId->isEmpty();
}

QUrl NowPlayingBarModel::artworkUrl() const
{
    const TrackMetadata *track = currentTrack();
    if (!track)
        return QUrl();
    if (m_userContext)
        return track->artworkURL(m_userContext->client(), m_artworkSize).value_or(QUrl());
    if (m_engine && m_engine->client())
        return track->artworkURL(*m_engine->client(), m_artworkSize).value_or(QUrl());
    return QUrl();
}

bool NowPlayingBarModel::isPlaying() const
{
    return m_engine && m_engine->isPlaying();
}

QString NowPlayingBarModel::playPauseSymbol() const
{
    return isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString NowPlayingBarModel::shuffleMode() const
{
    return m_engine && m_engine->shuffleMode() == LocalStorage::ShuffleMode::on ? QStringLiteral("on") : QStringLiteral("off");
}

QString NowPlayingBarModel::loopMode() const
{
    if (!m_engine)
        return QStringLiteral("off");
    switch (m_engine->loopMode()) {
    case LocalStorage::LoopMode::playlist:
        return QStringLiteral("playlist");
    case LocalStorage::LoopMode::single:
        return QStringLiteral("single");
    case LocalStorage::LoopMode::off:
        break;
    }
    return QStringLiteral("off");
}

void NowPlayingBarModel::setShowAddToPlaylistPage(bool show)
{
    if (show == m_showAddToPlaylistPage)
        return;
    m_showAddToPlaylistPage = show;
    Q_EMIT showAddToPlaylistPageChanged();
}

// ---- transport ------------------------------------------------------------------------------------

void NowPlayingBarModel::togglePlayPause()
{
    if (!hasQueue())
        return;
    if (m_engine->isPlaying())
        m_engine->pause();
    else
        m_engine->resume();
}

void NowPlayingBarModel::previousTrack()
{
    if (hasQueue())
        m_engine->previous();
}

void NowPlayingBarModel::nextTrack()
{
    if (hasQueue())
        m_engine->next(false);
}

void NowPlayingBarModel::toggleShuffle()
{
    if (m_engine)
        m_engine->toggleShuffle();
}

void NowPlayingBarModel::cycleLoopMode()
{
    if (m_engine)
        m_engine->cycleLoopMode();
}

void NowPlayingBarModel::seekBy(double seconds)
{
    if (!m_engine)
        return;
    const double now = m_engine->player().currentTime();
    if (std::isnan(now))
        return;
    m_engine->seek(std::max(0.0, now + seconds));
}

void NowPlayingBarModel::seekBackward()
{
    seekBy(-SeekStepSeconds);
}

void NowPlayingBarModel::seekForward()
{
    seekBy(SeekStepSeconds);
}

// ---- panels and windows ---------------------------------------------------------------------------

void NowPlayingBarModel::showNowPlaying()
{
    if (m_userContext)
        m_userContext->setShowFullscreenPlayer(true);
}

void NowPlayingBarModel::showPanel(const QString &panel)
{
    if (!m_userContext)
        return;
    if (panel == QLatin1String("lyrics"))
        m_userContext->setNowPlayingPanel(UserContext::NowPlayingPanel::lyrics);
    else if (panel == QLatin1String("queue"))
        m_userContext->setNowPlayingPanel(UserContext::NowPlayingPanel::queue);
    else
        return;
    m_userContext->setShowFullscreenPlayer(true);
}

void NowPlayingBarModel::presentAddToPlaylist()
{
    if (currentTrack())
        setShowAddToPlaylistPage(true);
}

void NowPlayingBarModel::showMiniPlayer()
{
    Q_EMIT miniPlayerRequested();
}

void NowPlayingBarModel::openMainWindow()
{
    Q_EMIT mainWindowRequested();
}

// ---- menus ---------------------------------------------------------------------------------------

QVariantList NowPlayingBarModel::moreMenu() const
{
    const TrackMetadata *track = currentTrack();
    if (!track)
        return {};
    QList<MenuEntry> out{MenuEntry::item(QStringLiteral("instantMix"), tr("Instant Mix"), QStringLiteral("dot.radiowaves.left.and.right")),
                         MenuEntry::item(QStringLiteral("addToPlaylist"), tr("Add to Playlist"), QStringLiteral("text.badge.plus")),
                         MenuEntry::divider()};
    if (hasAlbum())
        out.append(MenuEntry::item(QStringLiteral("goToAlbum"), tr("Go to Album"), QStringLiteral("square.stack")));
    if (track->raw.ArtistItems && !track->raw.ArtistItems->isEmpty())
        out.append(MenuEntry::item(QStringLiteral("goToArtist"), tr("Go to Artist"), QStringLiteral("music.microphone")));
    // Two dividers never meet (a track without album and artists).
    const auto addDivider = [&out] {
        if (out.last().kind != MenuEntry::Kind::divider)
            out.append(MenuEntry::divider());
    };
    if (!showsPanelButtons()) {
        addDivider();
        out.append(MenuEntry::item(QStringLiteral("lyrics"), tr("Lyrics"), QStringLiteral("quote.bubble")));
        out.append(MenuEntry::item(QStringLiteral("queue"), tr("Queue"), QStringLiteral("list.bullet")));
    }
    addDivider();
    out.append(MenuEntry::item(QStringLiteral("miniPlayer"), tr("Mini Player"), QStringLiteral("pip")));
    return toVariantList(out);
}

QVariantList NowPlayingBarModel::contextMenu() const
{
    if (!currentTrack())
        return {};
    return toVariantList({MenuEntry::item(QStringLiteral("instantMix"), tr("Instant Mix"), QStringLiteral("dot.radiowaves.left.and.right")),
                          MenuEntry::divider(),
                          MenuEntry::item(QStringLiteral("addToPlaylist"), tr("Add to Playlist"), QStringLiteral("text.badge.plus"))});
}

void NowPlayingBarModel::runMenuAction(const QString &action)
{
    if (action == QLatin1String("instantMix"))
        startInstantMix();
    else if (action == QLatin1String("addToPlaylist"))
        presentAddToPlaylist();
    else if (action == QLatin1String("goToAlbum"))
        openAlbum();
    else if (action == QLatin1String("goToArtist"))
        openArtist();
    else if (action == QLatin1String("lyrics") || action == QLatin1String("queue"))
        showPanel(action);
    else if (action == QLatin1String("miniPlayer"))
        showMiniPlayer();
}

// ---- shortcuts ------------------------------------------------------------------------------------

bool NowPlayingBarModel::isActionEnabled(const QString &action) const
{
    if (action == QLatin1String("playPause") || action == QLatin1String("previous") || action == QLatin1String("next"))
        return hasQueue();
    return action == QLatin1String("seekBackward") || action == QLatin1String("seekForward");
}

void NowPlayingBarModel::trigger(const QString &action)
{
    if (!isActionEnabled(action))
        return;
    if (action == QLatin1String("playPause"))
        togglePlayPause();
    else if (action == QLatin1String("previous"))
        previousTrack();
    else if (action == QLatin1String("next"))
        nextTrack();
    else if (action == QLatin1String("seekBackward"))
        seekBackward();
    else if (action == QLatin1String("seekForward"))
        seekForward();
}

// ---- favourite ------------------------------------------------------------------------------------

void NowPlayingBarModel::flipFavorite()
{
    if (const TrackMetadata *track = currentTrack())
        toggleTrackFavorite(m_userContext, *track, title());
}

// ---- navigation -----------------------------------------------------------------------------------

void NowPlayingBarModel::openAlbum()
{
    const TrackMetadata *track = currentTrack();
    if (!track || !track->raw.AlbumId || track->raw.AlbumId->isEmpty())
        return;
    goToItem(*track->raw.AlbumId, true);
}

void NowPlayingBarModel::openArtist(const QString &artistId)
{
    const TrackMetadata *track = currentTrack();
    if (!track || !track->raw.ArtistItems || track->raw.ArtistItems->isEmpty())
        return;
    QString id = track->raw.ArtistItems->first().Id;
    if (!artistId.isEmpty()) {
        bool found = false;
        for (const NameGuidPair &artist : *track->raw.ArtistItems) {
            if (artist.Id == artistId) {
                found = true;
                break;
            }
        }
        if (!found)
            return;
        id = artistId;
    }
    goToItem(id, false);
}

void NowPlayingBarModel::goToItem(const QString &itemId, bool album)
{
    QPointer<NowPlayingBarModel> self(this);
    openItemPage(m_userContext, itemId, album, [self](bool opened) {
        if (self)
            Q_EMIT self->navigationSettled(opened);
    });
}

// ---- instant mix ----------------------------------------------------------------------------------

void NowPlayingBarModel::startInstantMix()
{
    const TrackMetadata *track = currentTrack();
    if (!track || !m_engine || !m_engine->client())
        return;
    m_engine->instantMix(*m_engine->client(), track->raw.Id);
}

} // namespace lirra
