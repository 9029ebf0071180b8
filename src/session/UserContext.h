#pragma once

// The state of one signed-in session: one server, one user, one music library, online or
// offline. Created by the main page from the `loggedIn` stage and owned by it. It binds the one
// playback engine to the session (configure; the saved queue restored paused unless the engine
// already plays for this account; then its own track-change and next callbacks in place of the
// previous session's), and holds the view state
// several pages share: the full-screen player's side panel, the volume level, whether search or
// the full-screen player is open, and the router of the section that came on screen last.

#include "NotificationManager.h"
#include "Router.h"
#include "StoredSettings.h"

#include "api/JellyfinClient.h"
#include "playback/PlaybackEngine.h"
#include "model/TrackMetadata.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace lirra {

class JellyfinDownloadManager;

class UserContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString libraryId READ libraryId CONSTANT)
    Q_PROPERTY(lirra::PlaybackEngine *engine READ enginePointer CONSTANT)
    Q_PROPERTY(lirra::StoredSettings *settings READ settings CONSTANT)
    Q_PROPERTY(lirra::Router *currentRouter READ currentRouter WRITE setCurrentRouter NOTIFY currentRouterChanged)
    Q_PROPERTY(NowPlayingPanel nowPlayingPanel READ nowPlayingPanel WRITE setNowPlayingPanel NOTIFY nowPlayingPanelChanged)
    Q_PROPERTY(float playbackVolume READ playbackVolume WRITE setPlaybackVolume NOTIFY playbackVolumeChanged)
    Q_PROPERTY(bool showSearch READ showSearch WRITE setShowSearch NOTIFY showSearchChanged)
    Q_PROPERTY(bool showFullscreenPlayer READ showFullscreenPlayer WRITE setShowFullscreenPlayer NOTIFY showFullscreenPlayerChanged)
    Q_PROPERTY(bool shouldRequestReview READ shouldRequestReview NOTIFY shouldRequestReviewChanged)
    // The room list pages keep free below their last row for the floating now-playing bar.
    Q_PROPERTY(int reservedNowPlayingBarHeight READ reservedNowPlayingBarHeight NOTIFY reservedNowPlayingBarHeightChanged)

public:
    enum class NowPlayingPanel { none, lyrics, queue };
    Q_ENUM(NowPlayingPanel)

    static constexpr qint64 ReviewAfterSongs = 31;
    static constexpr int NotificationArtworkSize = 400;
    static constexpr int NowPlayingBarReservation = 72;

    struct Options {
        PlaybackEngine *engine = nullptr; // nothing: the shared engine
        // Empty: the application's standard settings; else a settings file in native format.
        QString settingsFile;
    };

    UserContext(QString libraryId, JellyfinClient client, std::shared_ptr<JellyfinDownloadManager> downloader,
                QObject *parent = nullptr);
    UserContext(QString libraryId, JellyfinClient client, std::shared_ptr<JellyfinDownloadManager> downloader,
                Options options, QObject *parent = nullptr);
    ~UserContext() override;

    const QString &libraryId() const { return m_libraryId; }
    const JellyfinClient &client() const { return m_client; }
    const std::shared_ptr<JellyfinDownloadManager> &downloader() const { return m_downloader; }
    PlaybackEngine &engine() const { return *m_engine; }
    PlaybackEngine *enginePointer() const { return m_engine; }
    NotificationManager *notificationManager() const { return m_notificationManager; }
    StoredSettings *settings() const { return m_settings; }

    // The four settings this context binds.
    bool enableNotification() const { return m_settings->enableNotification(); }
    DownloadQuality offlineDownloadQuality() const { return m_settings->offlineDownloadQuality(); }
    bool autoDownloadFavoritedTrack() const { return m_settings->autoDownloadFavoritedTrack(); }
    bool autoDownloadFavoritedAlbum() const { return m_settings->autoDownloadFavoritedAlbum(); }

    Router *currentRouter() const { return m_currentRouter; }
    void setCurrentRouter(Router *router);
    NowPlayingPanel nowPlayingPanel() const { return m_nowPlayingPanel; }
    void setNowPlayingPanel(NowPlayingPanel panel);
    // The views' copy of the volume level (0..1).
    float playbackVolume() const { return m_playbackVolume; }
    void setPlaybackVolume(float volume);
    // The volume controls: the views' copy, the stored level and the player's volume at once.
    // A level set elsewhere (the desktop's now-playing display) comes back into the views' copy.
    Q_INVOKABLE void changeVolume(float volume);
    bool showSearch() const { return m_showSearch; }
    void setShowSearch(bool show);
    bool showFullscreenPlayer() const { return m_showFullscreenPlayer; }
    void setShowFullscreenPlayer(bool show);
    bool shouldRequestReview() const { return m_shouldRequestReview; }
    // 72 while a track is current and the full-screen player is closed, else 0.
    int reservedNowPlayingBarHeight() const;
    // The main page asks the store for its review prompt when shouldRequestReview is set.
    Q_INVOKABLE void requestStoreReview();
    // The server deleted the item (a playlist): its pages leave every navigation history.
    void announceDeleted(const QString &itemId);

    // The engine's track-change callback: posts the song notification when enabled.
    void postTrackNotification(const TrackMetadata &track);
    // The engine's next callback: counts moves to a next song; at the 31st the review request
    // is due (once per installation).
    void countListenedSong();

Q_SIGNALS:
    // Whenever the engine announces a change.
    void objectWillChange();
    void currentRouterChanged();
    void nowPlayingPanelChanged();
    void playbackVolumeChanged();
    void showSearchChanged();
    void showFullscreenPlayerChanged();
    void shouldRequestReviewChanged();
    void reservedNowPlayingBarHeightChanged();
    void itemDeleted(const QString &itemId);

private:
    QString m_libraryId;
    JellyfinClient m_client;
    std::shared_ptr<JellyfinDownloadManager> m_downloader;
    PlaybackEngine *m_engine;
    QString m_settingsFile;
    NotificationManager *m_notificationManager;
    StoredSettings *m_settings;
    QPointer<Router> m_currentRouter;
    NowPlayingPanel m_nowPlayingPanel = NowPlayingPanel::none;
    float m_playbackVolume = 0.5f;
    bool m_showSearch = false;
    bool m_showFullscreenPlayer = false;
    bool m_shouldRequestReview = false;
    int m_reservedBarHeight = 0;
    void updateReservedBarHeight();
};

} // namespace lirra
