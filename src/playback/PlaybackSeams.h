#pragma once

// The services the engine calls but does not own yet: the playback reports to the server, the
// system's now-playing display, the archive of replaced queues and the offline store's files.
// Each is a small interface with a no-op default, so the engine runs without them; the session
// (or a test) installs the real ones with PlaybackEngine::setReporting, setNowPlayingDisplay,
// setQueueHistory and configure.

#include "api/JellyfinClient.h"
#include "api/LocalStorage.h"
#include "model/TrackMetadata.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace lirra {

// The values of one start report. Reports are fire-and-forget: the engine never waits for one
// and no engine state depends on its outcome.
struct PlaybackStartReport {
    TrackMetadata track;
    bool transcoding = false; // by the transcode setting and the network, not by the item
    LocalStorage::ShuffleMode shuffle = LocalStorage::ShuffleMode::off;
    QString sessionId; // the queue entry's id as upper-case text
    qint64 queueIndex = 0;
    LocalStorage::LoopMode loop = LocalStorage::LoopMode::off;
    int volumeLevel = 0; // player volume x 100, truncated
};

struct PlaybackProgressReport {
    TrackMetadata track;
    bool paused = false;
    bool transcoding = false;
    LocalStorage::ShuffleMode shuffle = LocalStorage::ShuffleMode::off;
    QString sessionId;
    qint64 positionTicks = 0; // 100 ns units; 0 for a non-finite time
    LocalStorage::LoopMode loop = LocalStorage::LoopMode::off;
    int volumeLevel = 0;
};

struct PlaybackStoppedReport {
    TrackMetadata track;
    QString sessionId;
    qint64 queueIndex = 0;
    qint64 positionTicks = 0;
};

// Sends the reports to the server. Called on the main thread; an implementation starts its own
// request and returns at once. The default sends nothing.
class PlaybackReporting
{
public:
    virtual ~PlaybackReporting() = default;
    virtual void reportStart(const JellyfinClient &, const PlaybackStartReport &) {}
    virtual void reportProgress(const JellyfinClient &, const PlaybackProgressReport &) {}
    virtual void reportStopped(const JellyfinClient &, const PlaybackStoppedReport &) {}
};

// Mirrors the current track into the system's now-playing display (MPRIS). The default shows
// nothing.
class NowPlayingDisplay
{
public:
    virtual ~NowPlayingDisplay() = default;
    // A new current track, with its artwork address for 400 pixels when it has one.
    virtual void play(const TrackMetadata &, const std::optional<QUrl> &) {}
    virtual void pause(double) {}  // paused at this many seconds
    virtual void resume(double) {} // playing from this many seconds
    virtual void stop() {}
};

// The archive of replaced queues, one folder per server and user. The default keeps nothing.
class QueueHistoryStore
{
public:
    virtual ~QueueHistoryStore() = default;
    // The engine was bound to this account: show and extend its history from now on.
    virtual void setAccount(const QUrl &, const QString &) {}
    // A queue was replaced by one with other tracks: archive its tracks in order, the position
    // of its current entry and the playing time (a non-finite time as 0). The tracks are shared,
    // not copied: a long queue is handed over at once.
    virtual void record(const QList<std::shared_ptr<const TrackMetadata>> &, qint64, double) {}
    virtual void remove(const QUuid &) {}
    // The tracks of an archived queue; nothing when its file is missing or does not decode
    // (the entry is lost). Throws when the file exists but cannot be read now (an I/O error):
    // the entry must stay for a later try.
    virtual QCoro::Task<std::optional<QList<TrackMetadata>>> tracks(QUuid)
    {
        co_return std::nullopt;
    }
};

// Where the offline store keeps a downloaded track: its file (or stream package) URL, or nothing
// when the track has no usable download. The real one is DownloadStoreTrackSource.
class LocalTrackSource
{
public:
    virtual ~LocalTrackSource() = default;
    virtual QCoro::Task<std::optional<QUrl>> localFileURL(QString trackId) = 0;
};

} // namespace lirra
