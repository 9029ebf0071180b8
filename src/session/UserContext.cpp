#include "UserContext.h"

#include "downloads/JellyfinDownloadManager.h"
#include "playback/DownloadStoreTrackSource.h"
#include "platform/store/StoreService.h"

#include <algorithm>
#include <cmath>

namespace lirra {

namespace {

// Runs on its own; it keeps the store and the storage alive until it ends, whatever happens to
// the context that started it.
QCoro::Task<void> backfillLyrics(std::shared_ptr<JellyfinDownloadManager> store, std::shared_ptr<LocalStorage> storage)
{
    co_await store->backfillLyrics(std::move(storage));
}

std::unique_ptr<LocalStorage> openStorage(const QString &settingsFile)
{
    return settingsFile.isEmpty() ? std::make_unique<LocalStorage>() : std::make_unique<LocalStorage>(settingsFile);
}

} // namespace

UserContext::UserContext(QString libraryId, JellyfinClient client, std::shared_ptr<JellyfinDownloadManager> downloader,
                         QObject *parent)
    : UserContext(std::move(libraryId), std::move(client), std::move(downloader), Options{}, parent)
{
}

UserContext::UserContext(QString libraryId, JellyfinClient client, std::shared_ptr<JellyfinDownloadManager> downloader,
                         Options options, QObject *parent)
    : QObject(parent),
      m_libraryId(std::move(libraryId)),
      m_client(std::move(client)),
      m_downloader(std::move(downloader)),
      m_engine(options.engine ? options.engine : &PlaybackEngine::shared()),
      m_settingsFile(options.settingsFile),
      m_notificationManager(new NotificationManager(this)),
      m_settings(new StoredSettings(options.settingsFile, this))
{
    m_playbackVolume = openStorage(m_settingsFile)->volume();

    // Another library, offline mode or reconnecting on the same account keeps what plays; only a
    // session of another account (or the first one) takes up its saved queue.
    const bool continuing = m_engine->hasPlaylist() && m_engine->client()
        && PlaybackEngine::sameAccount(*m_engine->client(), m_client);
    m_engine->configure(m_client, std::make_shared<DownloadStoreTrackSource>(m_downloader.get()), m_libraryId);
    if (!continuing)
        m_engine->restorePersistedState(false);

    if (m_downloader) {
        std::shared_ptr<LocalStorage> storage = openStorage(m_settingsFile);
        backfillLyrics(m_downloader, std::move(storage));
    }

    connect(m_engine, &PlaybackEngine::objectWillChange, this, &UserContext::objectWillChange);
    connect(m_engine, &PlaybackEngine::volumeLevelChanged, this, &UserContext::setPlaybackVolume);
    connect(m_engine, &PlaybackEngine::playlistChanged, this, &UserContext::updateReservedBarHeight);
    connect(this, &UserContext::showFullscreenPlayerChanged, this, &UserContext::updateReservedBarHeight);
    m_reservedBarHeight = reservedNowPlayingBarHeight();

    // Each time the notification switch is turned on, check that a notification server answers.
    connect(m_settings, &StoredSettings::enableNotificationChanged, this, [this] {
        if (m_settings->enableNotification())
            m_notificationManager->requestPermission();
    });

    QPointer<UserContext> self(this);
    m_engine->onTrackChanged = [self](const TrackMetadata &track) {
        if (self)
            self->postTrackNotification(track);
    };
    m_engine->onNext = [self]() {
        if (self)
            self->countListenedSong();
    };
}

UserContext::~UserContext() = default;

void UserContext::announceDeleted(const QString &itemId)
{
    if (!itemId.isEmpty())
        Q_EMIT itemDeleted(itemId);
}

void UserContext::setCurrentRouter(Router *router)
{
    if (m_currentRouter == router)
        return;
    m_currentRouter = router;
    Q_EMIT currentRouterChanged();
}

void UserContext::setNowPlayingPanel(NowPlayingPanel panel)
{
    if (m_nowPlayingPanel == panel)
        return;
    m_nowPlayingPanel = panel;
    Q_EMIT nowPlayingPanelChanged();
}

void UserContext::setPlaybackVolume(float volume)
{
    if (m_playbackVolume == volume)
        return;
    m_playbackVolume = volume;
    Q_EMIT playbackVolumeChanged();
}

void UserContext::changeVolume(float volume)
{
    if (!std::isfinite(volume))
        return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    setPlaybackVolume(volume);
    m_engine->setVolume(volume); // stores "playback.volume" and applies the loudness factor
}

int UserContext::reservedNowPlayingBarHeight() const
{
    const Playlist *queue = m_engine->playlist();
    return queue && queue->hasCurrent() && !m_showFullscreenPlayer ? NowPlayingBarReservation : 0;
}

void UserContext::updateReservedBarHeight()
{
    const int height = reservedNowPlayingBarHeight();
    if (height == m_reservedBarHeight)
        return;
    m_reservedBarHeight = height;
    Q_EMIT reservedNowPlayingBarHeightChanged();
}

void UserContext::setShowSearch(bool show)
{
    if (m_showSearch == show)
        return;
    m_showSearch = show;
    Q_EMIT showSearchChanged();
}

void UserContext::setShowFullscreenPlayer(bool show)
{
    if (m_showFullscreenPlayer == show)
        return;
    m_showFullscreenPlayer = show;
    Q_EMIT showFullscreenPlayerChanged();
}

void UserContext::requestStoreReview()
{
    StoreService().requestReview();
}

void UserContext::postTrackNotification(const TrackMetadata &track)
{
    if (!enableNotification())
        return;
    const std::optional<QUrl> artwork = track.artworkURL(m_client, NotificationArtworkSize);
    // Not kept: it ends by itself and reports its own failures.
    m_notificationManager->notify(track, artwork);
}

void UserContext::countListenedSong()
{
    const std::unique_ptr<LocalStorage> storage = openStorage(m_settingsFile);
    if (storage->hasRequestedReview())
        return;
    storage->setSongsListened(storage->songsListened() + 1);
    if (storage->songsListened() >= ReviewAfterSongs) {
        storage->setHasRequestedReview(true);
        if (!m_shouldRequestReview) {
            m_shouldRequestReview = true;
            Q_EMIT shouldRequestReviewChanged();
        }
    }
}

} // namespace lirra
