#pragma once

// The one player of the application: the play queue, the player items made from it (downloaded
// file, the server's original file or a transcoded HLS stream), gapless hand-over, repeat modes,
// the fallback from a failing direct stream to a transcoded one, loudness normalisation, the
// transport commands and the saved playback state of each server and user.
//
// Everything runs on the main thread. Audio goes only through a QueuePlayer. Work that waits
// (item making, seeks) runs in coroutines that check, when they resume, that the queue and its
// current entry are still the ones they were started for; stale work is dropped.
//
// Hooks for the services that come later (reports, now-playing display, queue history) are the
// interfaces of PlaybackSeams.h; without them the engine reports nothing and archives nothing.

#include "PlaybackSeams.h"
#include "PlaybackSettings.h"
#include "PlaybackStateWriter.h"
#include "Playlist.h"

#include "api/JellyfinClient.h"
#include "api/LocalStorage.h"
#include "platform/audio/QueuePlayer.h"
#include "platform/network/NetworkPathMonitor.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace lirra {

class PlaybackEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isCurrentTrackLocal READ isCurrentTrackLocal NOTIFY isCurrentTrackLocalChanged)
    Q_PROPERTY(bool hasPlaylist READ hasPlaylist NOTIFY playlistChanged)

public:
    using Playlist = lirra::Playlist;
    using PlayerItemPtr = platform::audio::PlayerItemPtr;

    struct Options {
        std::unique_ptr<platform::audio::QueuePlayer> player;   // required
        std::unique_ptr<NetworkPathMonitor> networkMonitor;    // null: never cellular
        // Settings file in native format for every stored value the engine reads and writes;
        // empty: the application's standard settings.
        QString settingsFile;
        // Where the saved playback states live; empty: beside the settings file, in its own file.
        QString stateFile;
        int reportIntervalMs = 10000;
        int startSeekTimeoutMs = 5000;
    };

    // What makePlayerItem built.
    struct MadeItem {
        PlayerItemPtr item;
        bool local = false;
        bool transcoded = false;
    };

    explicit PlaybackEngine(Options options, QObject *parent = nullptr);
    ~PlaybackEngine() override;

    // The application's engine: GStreamer output, the system's network information, the
    // standard settings. Created on first use, never destroyed before the application ends.
    static PlaybackEngine &shared();
    // Before the first shared(), when the audio libraries load on a worker: while `ready` says
    // they are not in, the shared engine's player only keeps what it is asked, and `whenReady`
    // calls back (on the context's thread) once the real player may be built.
    using AudioReadyCallback = std::function<void(QObject *context, std::function<void()> done)>;
    static void setAudioLibraries(std::function<bool()> ready, AudioReadyCallback whenReady);

    // ---- session binding ---------------------------------------------------------------------

    // Binds the engine to a signed-in session. Another server or user: the playing queue is
    // reported stopped with the old client, saved under the old account and stopped first; the
    // same account (another library, offline mode) keeps playing with the new client.
    void configure(const JellyfinClient &client, std::shared_ptr<LocalTrackSource> downloader,
                   const QString &libraryId);
    // The same server and user.
    static bool sameAccount(const JellyfinClient &a, const JellyfinClient &b);
    void setReporting(std::shared_ptr<PlaybackReporting> reporting);
    void setNowPlayingDisplay(std::shared_ptr<NowPlayingDisplay> display);
    void setQueueHistory(std::shared_ptr<QueueHistoryStore> history);

    std::function<void(const TrackMetadata &)> onTrackChanged; // a new track is in the player
    std::function<void()> onNext;            // a next advance left an entry (after its stopped report)
    std::function<void()> onPlaybackStopped; // the last step of stop()

    // ---- queue operations --------------------------------------------------------------------

    // `shuffle`: nothing follows shuffleMode. An empty list or a start index outside it is ignored.
    void play(const QList<TrackMetadata> &tracks, qint64 startIndex, std::optional<bool> shuffle = std::nullopt);
    void setPlaylist(std::shared_ptr<Playlist> playlist, double startTime);
    void playNext(const QList<TrackMetadata> &tracks);
    void playLater(const QList<TrackMetadata> &tracks);
    // Offsets count the up-next part from 0; offsets outside it are ignored.
    void moveUpNext(const QSet<int> &offsets, int destination);
    void removeUpNext(const QSet<int> &offsets);
    void playUpNext(int offset);
    // The same, by entry id as the views hold them, resolved when the action runs; ids no longer
    // in the up-next part are ignored. `beforeId` nothing: to the end.
    void moveUpNext(const QList<QUuid> &entryIds, const std::optional<QUuid> &beforeId);
    void removeUpNext(const QList<QUuid> &entryIds);
    void playUpNext(const QUuid &entryId);
    QCoro::Task<void> instantMix(JellyfinClient client, QString itemId);
    // Plays a list the server has to give first (an instant mix, a random play of a list) from
    // its first track, without a shuffle choice. A second start with the same key while one is
    // in flight is ignored (it returns at once). A failed fetch changes nothing and is thrown on
    // to the caller.
    QCoro::Task<void> playFetched(QString key, std::function<QCoro::Task<QList<TrackMetadata>>()> fetch);
    bool isFetchInFlight(const QString &key) const { return m_fetchesInFlight.contains(key); }
    // An archived queue: its tracks come from the queue history; it replaces the queue and
    // plays from the archived entry and position, and leaves the history. An entry whose file
    // is missing or spoilt is removed; one whose file cannot be read now (an I/O error) is kept
    // and queueHistoryRestoreFailed tells the user. Never throws.
    QCoro::Task<void> restoreFromHistory(QUuid entryId, qint64 index, double positionSeconds);

    // ---- loading -----------------------------------------------------------------------------

    // Loads the current entry; returns at once.
    void load(bool forceTranscode, bool autoplay, double startTime);
    QCoro::Task<void> queueNextItem(std::optional<QString> forceTranscodeEntryId);
    QCoro::Task<MadeItem> makePlayerItem(TrackMetadata track, QString playSessionId, bool forceTranscode);

    // ---- advance and failure -----------------------------------------------------------------

    void next(bool automatic = false);
    // One entry back (the first entry restarts) and played from its start; the entry left is
    // reported stopped first, as next does.
    void previous();
    void stop();

    // ---- transport ---------------------------------------------------------------------------

    void resume();
    void pause();
    void seek(double seconds);
    void toggleShuffle();
    void cycleLoopMode();

    // ---- loudness and volume -----------------------------------------------------------------

    std::optional<double> normalizationGain(const TrackMetadata &track) const;
    std::optional<double> effectiveNormalizationDb(const TrackMetadata &track) const;
    void applyNormalization(const TrackMetadata &track);
    void applyVolume();
    float normalizationGainFactor() const { return m_normalizationGainFactor; }
    // Every volume control (the views, the desktop display): stores the level (clamped to 0..1)
    // and applies it with the current factor; volumeLevelChanged follows.
    void setVolume(float volume);
    // The stored level, without the loudness factor.
    float volumeLevel() const;

    // ---- saved state -------------------------------------------------------------------------

    void persistState();
    void restorePersistedState(bool autoplay);
    // Blocks until every save and removal asked so far is written.
    void flushPersistedState();

    // ---- state -------------------------------------------------------------------------------

    Playlist *playlist() const { return m_playlist.get(); }
    bool hasPlaylist() const { return bool(m_playlist); }
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    bool isCurrentTrackLocal() const { return m_isCurrentTrackLocal; }
    LocalStorage::ShuffleMode shuffleMode() const { return m_shuffleMode; }
    LocalStorage::LoopMode loopMode() const { return m_loopMode; }
    std::optional<double> isSeeking() const { return m_isSeeking; }
    bool isPlaybackIntended() const { return m_isPlaybackIntended; }
    bool isCurrentItemTranscoded() const { return m_isCurrentItemTranscoded; }
    bool isQueuedNextItemTranscoded() const { return m_isQueuedNextItemTranscoded; }
    bool isQueuedNextTrackLocal() const { return m_isQueuedNextTrackLocal; }
    const std::shared_ptr<QueueHistoryStore> &queueHistory() const { return m_history; }
    PlayerItemPtr currentPlayerItem() const { return m_currentPlayerItem; }
    PlayerItemPtr queuedNextItem() const { return m_queuedNextItem; }
    const std::optional<JellyfinClient> &client() const { return m_client; }
    const std::optional<QString> &libraryId() const { return m_libraryId; }
    platform::audio::QueuePlayer &player() const { return *m_player; }
    NetworkPathMonitor *networkMonitor() const { return m_networkMonitor.get(); }
    const PlaybackSettings &settings() const { return m_settings; }
    QString stateFileName() const { return m_stateFile; }
    static QString defaultStateFile(const QString &settingsFile);
    // The transcoding flag of the reports: by the transcode setting and the network only.
    bool reportedTranscoding() const;
    // Runs one tick of the report timer (progress report and save while playing).
    void reportTick();
    // Work still running (loads, look-aheads, seeks); for tests and benches.
    int pendingWork() const { return m_pendingWork; }

Q_SIGNALS:
    // Before any published value changes, and before the queue is changed in place.
    void objectWillChange();
    void playlistChanged();
    void durationChanged();
    void isPlayingChanged();
    void shuffleModeChanged();
    void loopModeChanged();
    void isCurrentTrackLocalChanged();
    void isSeekingChanged();
    // The stored level was written (also with an unchanged value).
    void volumeLevelChanged(float level);
    // A history entry could not be restored now and was kept; `message` is for the user.
    void queueHistoryRestoreFailed(const QString &message);
    // Playback stopped for a reason the user must hear about (the server does not answer).
    void playbackNotice(const QString &message);

private:
    void setPublishedPlaylist(std::shared_ptr<Playlist> playlist);
    void setDuration(double seconds);
    void setIsPlaying(bool playing);
    void setIsCurrentTrackLocal(bool local);
    void setIsSeeking(std::optional<double> target);

    QCoro::Task<void> runLoad(std::shared_ptr<Playlist> playlist, QUuid entryId, TrackMetadata track,
                              bool forceTranscode, bool autoplay, double startTime, quint64 generation);
    QCoro::Task<void> runRestore(std::shared_ptr<Playlist> playlist, QUuid entryId, TrackMetadata track,
                                 double positionSeconds, bool autoplay, quint64 generation);
    // Empties the player, puts the made item in and seeks it to a start time above 0; false when
    // a newer load or a stop came in the meantime.
    QCoro::Task<bool> takeOver(MadeItem made, TrackMetadata track, bool autoplay, double startTime, quint64 generation);
    QCoro::Task<bool> seekWithTimeout(double seconds, int timeoutMs);
    void requeueNext(std::optional<QString> forceTranscodeEntryId = std::nullopt);
    void installCurrent(const MadeItem &made);
    bool stillCurrent(const std::shared_ptr<Playlist> &playlist, const QUuid &entryId, quint64 generation) const;
    void announceQueueChange();
    void insertTracks(const QList<TrackMetadata> &tracks, bool atEnd);
    // Changes the queue in place: announced first; a new next entry is queued afresh.
    void editQueue(const std::function<void(Playlist &)> &edit);
    QSet<int> upNextOffsets(const QList<QUuid> &entryIds) const;
    void queueChanged();
    void resetPlayer();
    void adoptQueuedItem(const PlayerItemPtr &item);
    void promoteQueuedItem();
    void handleTrackEnd(const PlayerItemPtr &item);
    void handleItemFailure(const PlayerItemPtr &item, const QString &message);
    // A failed server stream: the fallback runs only once the server is known to answer; when it
    // does not, the queue holds at the entry instead of running through to its end.
    QCoro::Task<void> fallBackOnceServerAnswers(JellyfinClient client, std::shared_ptr<Playlist> playlist, QUuid entryId,
                                                quint64 generation, PlayerItemPtr item, bool autoplay,
                                                bool transcoded, double at);
    void fallBack(const PlayerItemPtr &item, bool autoplay, bool transcoded, double at);
    void holdForOutage(double at);
    void advance(bool automatic, const PlayerItemPtr &endedItem);
    void stopPlayback(bool persist);
    void reportCurrentStopped(const std::optional<double> &position = std::nullopt);
    void sendStart(const Playlist &playlist);
    void sendProgress(bool paused, double position);
    int reportedVolume() const;
    QString stateKey() const;
    void showNowPlaying(const TrackMetadata &track);
    void setIntendedPlaying(bool playing);
    static QString trackName(const TrackMetadata &track); // "Unknown" without a name

    std::unique_ptr<platform::audio::QueuePlayer> m_player;
    std::unique_ptr<NetworkPathMonitor> m_networkMonitor;
    QString m_settingsFile;
    PlaybackSettings m_settings;
    std::unique_ptr<LocalStorage> m_storage;
    QString m_stateFile;
    std::unique_ptr<LocalStorage> m_stateStorage;
    PlaybackStateWriter m_writer;
    int m_startSeekTimeoutMs = 5000;

    std::shared_ptr<PlaybackReporting> m_reporting;
    std::shared_ptr<NowPlayingDisplay> m_display;
    std::shared_ptr<QueueHistoryStore> m_history;

    PlayerItemPtr m_currentPlayerItem;
    PlayerItemPtr m_queuedNextItem;
    bool m_isQueuedNextTrackLocal = false;
    bool m_isCurrentItemTranscoded = false;
    bool m_isQueuedNextItemTranscoded = false;

    std::optional<JellyfinClient> m_client;
    std::shared_ptr<LocalTrackSource> m_downloader;
    std::optional<QString> m_libraryId;

    std::shared_ptr<Playlist> m_playlist;
    double m_duration;
    bool m_isPlaying = false;
    LocalStorage::ShuffleMode m_shuffleMode = LocalStorage::ShuffleMode::off;
    LocalStorage::LoopMode m_loopMode = LocalStorage::LoopMode::off;
    bool m_isCurrentTrackLocal = false;
    std::optional<double> m_isSeeking;
    bool m_isPlaybackIntended = false;
    float m_normalizationGainFactor = 1.0f;
    // Where the current entry stopped when the server could not be reached; set while the queue
    // holds there with nothing in the player.
    std::optional<double> m_heldAt;

    // Bumped by every load, hand-over, restore and stop: older loads see it and drop their item.
    quint64 m_loadGeneration = 0;
    // Bumped by every look-ahead and by emptying the player.
    quint64 m_queueGeneration = 0;
    quint64 m_seekGeneration = 0;
    int m_pendingWork = 0;
    QSet<QString> m_fetchesInFlight;
    QTimer m_reportTimer;
};

} // namespace lirra
