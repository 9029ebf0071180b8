#include "NowPlayingBarModel.h"

#include "components/Utils.h"
#include "downloads/JellyfinDownloadManager.h"
#include "playback/PlaybackEngine.h"
#include "session/Router.h"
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

QString errorText(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const lirra::Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// Runs on its own: the store is kept alive until the download ends.
QCoro::Task<void> downloadFavorite(std::shared_ptr<JellyfinDownloadManager> store, QString trackId, DownloadQuality quality)
{
    try {
        co_await store->download(trackId, quality);
    } catch (const std::exception &e) {
        qCDebug(lcBar) << "download of a favourite not started:" << errorText(e);
    }
}

} // namespace

NowPlayingBarModel::NowPlayingBarModel(QObject *parent) : QObject(parent)
{
    connect(this, &NowPlayingBarModel::trackChanged, this, &NowPlayingBarModel::menusChanged);
    connect(this, &NowPlayingBarModel::widthChanged, this, &NowPlayingBarModel::menusChanged);
}

NowPlayingBarModel::~NowPlayingBarModel() = default;

QObject *NowPlayingBarModel::userContextObject() const
{
    return m_userContext;
}

void NowPlayingBarModel::setUserContextObject(QObject *context)
{
    setUserContext(qobject_cast<UserContext *>(context));
}

void NowPlayingBarModel::setUserContext(UserContext *context)
{
    if (context == m_userContext)
        return;
    m_userContext = context;
    if (context)
        setEngine(&context->engine());
    Q_EMIT sourceChanged();
    Q_EMIT trackChanged(); // the artwork address depends on the session's client
}

QObject *NowPlayingBarModel::engineObject() const
{
    return m_engine;
}

void NowPlayingBarModel::setEngineObject(QObject *engine)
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
    // Also after a favourite was written into the queue: the heart follows the queue's copy.
    refreshFavorite();
}

void NowPlayingBarModel::refreshFavorite()
{
    const TrackMetadata *track = currentTrack();
    bool favorite = false;
    if (track) {
        const auto it = m_wishes->constFind(track->raw.Id);
        favorite = it != m_wishes->constEnd() ? it->wanted : track->isFavorite();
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
    Utils utils;
    if (utils.hideImages())
        return utils.mockedAlbumImageUrl();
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

namespace {

QVariantMap entry(const char *action, const char *text, const char *symbol)
{
    return {{QStringLiteral("kind"), QStringLiteral("action")},
            {QStringLiteral("action"), QString::fromLatin1(action)},
            {QStringLiteral("text"), QCoreApplication::translate("NowPlayingBar", text)},
            {QStringLiteral("symbol"), QString::fromLatin1(symbol)}};
}

QVariantMap divider()
{
    return {{QStringLiteral("kind"), QStringLiteral("divider")}};
}

} // namespace

QVariantList NowPlayingBarModel::moreMenu() const
{
    const TrackMetadata *track = currentTrack();
    if (!track)
        return {};
    QVariantList out{entry("instantMix", QT_TR_NOOP("Instant Mix"), "dot.radiowaves.left.and.right"),
                     entry("addToPlaylist", QT_TR_NOOP("Add to Playlist"), "text.badge.plus"), divider()};
    if (hasAlbum())
        out.append(entry("goToAlbum", QT_TR_NOOP("Go to Album"), "square.stack"));
    if (track->raw.ArtistItems && !track->raw.ArtistItems->isEmpty())
        out.append(entry("goToArtist", QT_TR_NOOP("Go to Artist"), "music.microphone"));
    // Two dividers never meet (a track without album and artists).
    const auto addDivider = [&out] {
        if (out.last().toMap().value(QStringLiteral("kind")).toString() != QLatin1String("divider"))
            out.append(divider());
    };
    if (!showsPanelButtons()) {
        addDivider();
        out.append(entry("lyrics", QT_TR_NOOP("Lyrics"), "quote.bubble"));
        out.append(entry("queue", QT_TR_NOOP("Queue"), "list.bullet"));
    }
    addDivider();
    out.append(entry("miniPlayer", QT_TR_NOOP("Mini Player"), "pip"));
    return out;
}

QVariantList NowPlayingBarModel::contextMenu() const
{
    if (!currentTrack())
        return {};
    return {entry("instantMix", QT_TR_NOOP("Instant Mix"), "dot.radiowaves.left.and.right"), divider(),
            entry("addToPlaylist", QT_TR_NOOP("Add to Playlist"), "text.badge.plus")};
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

int NowPlayingBarModel::favoriteCallsInFlight() const
{
    int n = 0;
    for (const FavoriteWish &w : std::as_const(*m_wishes))
        n += w.inFlight ? 1 : 0;
    return n;
}

void NowPlayingBarModel::flipFavorite()
{
    const TrackMetadata *track = currentTrack();
    if (!track || !m_userContext)
        return;
    const QString id = track->raw.Id;
    auto it = m_wishes->find(id);
    if (it == m_wishes->end())
        it = m_wishes->insert(id, FavoriteWish{track->isFavorite(), track->isFavorite(), false});
    it->wanted = !m_isFavorite;
    m_isFavorite = it->wanted;
    Q_EMIT favoriteChanged();
    if (!it->inFlight) {
        it->inFlight = true;
        sendFavorites(QPointer<NowPlayingBarModel>(this), m_wishes, m_userContext, m_engine, id);
    }
}

QCoro::Task<void> NowPlayingBarModel::sendFavorites(QPointer<NowPlayingBarModel> self, std::shared_ptr<Wishes> wishes,
                                                    QPointer<UserContext> context, QPointer<PlaybackEngine> engine,
                                                    QString itemId)
{
    bool ok = false;
    QString error;
    for (;;) {
        auto it = wishes->find(itemId);
        if (it == wishes->end())
            co_return;
        if (!context) {
            wishes->erase(it);
            co_return;
        }
        const bool state = it->wanted;
        const JellyfinClient client = context->client();
        ok = false;
        try {
            if (state)
                co_await client.markFavorite(itemId);
            else
                co_await client.unmarkFavorite(itemId);
            ok = true;
        } catch (const std::exception &e) {
            error = errorText(e);
            qCDebug(lcBar) << "favourite not changed:" << error;
        }
        it = wishes->find(itemId);
        if (it == wishes->end())
            co_return;
        if (ok) {
            it->confirmed = state;
            if (engine)
                engine->setTrackFavorite(itemId, state);
            if (state && context && context->autoDownloadFavoritedTrack() && context->downloader())
                downloadFavorite(context->downloader(), itemId, context->offlineDownloadQuality());
        } else {
            it->wanted = it->confirmed; // the heart goes back; a later click starts afresh
        }
        it = wishes->find(itemId);
        if (it != wishes->end() && it->wanted != it->confirmed)
            continue; // a newer wish arrived while the call ran
        break;
    }
    auto it = wishes->find(itemId);
    const bool settled = it != wishes->end() ? it->confirmed : false;
    if (it != wishes->end())
        wishes->erase(it);
    if (!self)
        co_return;
    self->refreshFavorite();
    Q_EMIT self->favoriteSettled(itemId, settled, ok);
    if (!ok)
        Q_EMIT self->notice(text("The favourite could not be changed: %1").arg(error));
}

// ---- navigation -----------------------------------------------------------------------------------

void NowPlayingBarModel::openAlbum()
{
    const TrackMetadata *track = currentTrack();
    if (!track || !track->raw.AlbumId || track->raw.AlbumId->isEmpty())
        return;
    goToItem(QPointer<NowPlayingBarModel>(this), m_userContext, *track->raw.AlbumId, true);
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
    goToItem(QPointer<NowPlayingBarModel>(this), m_userContext, id, false);
}

QCoro::Task<void> NowPlayingBarModel::goToItem(QPointer<NowPlayingBarModel> self, QPointer<UserContext> context,
                                               QString itemId, bool album)
{
    if (!context)
        co_return;
    const JellyfinClient client = context->client();
    bool opened = false;
    try {
        const BaseItemDto item = co_await client.getItem(itemId);
        if (context && context->currentRouter()) {
            if (album)
                pushToCurrentRouter(context, Route(AlbumMetadata{item}));
            else
                pushToCurrentRouter(context, Route(ArtistMetadata{item}));
            opened = true;
        }
    } catch (const std::exception &e) {
        qCDebug(lcBar) << (album ? "album" : "artist") << "not opened:" << errorText(e);
    }
    if (self)
        Q_EMIT self->navigationSettled(opened);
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
