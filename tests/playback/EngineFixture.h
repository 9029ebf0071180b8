#pragma once

// Shared pieces of the engine tests: a scripted queue player, recorders for the engine's hooks,
// a local-file source and small track builders.

#include "common/TestSupport.h"
#include "playback/PersistedPlaybackState.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackTime.h"
#include "platform/audio/DeferredQueuePlayer.h"
#include "platform/network/ManualNetworkPathMonitor.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>

namespace lirra::test::playback {

using lirra::test::await;

using platform::audio::PlayerItem;
using platform::audio::PlayerItemPtr;
using platform::audio::QueuePlayer;

inline constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    return processEventsUntil(done, timeoutMs);
}

using lirra::test::spin;

// A queue player whose every move is scripted by the test.
class ScriptedQueuePlayer : public QueuePlayer
{
    Q_OBJECT
public:
    enum class SeekMode { Complete, Refuse, Hang };

    QList<PlayerItemPtr> items() const override { return m_items; }
    void insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after = {}) override
    {
        if (!item || m_items.contains(item))
            return;
        qsizetype at = m_items.size();
        if (after && m_items.contains(after))
            at = m_items.indexOf(after) + 1;
        m_items.insert(at, item);
        if (at == 0)
            m_time = 0;
        Q_EMIT itemsChanged();
        updateRate();
    }
    void advanceToNextItem() override
    {
        ++advances;
        if (!m_items.isEmpty())
            m_items.removeFirst();
        m_time = 0;
        Q_EMIT itemsChanged();
        updateRate();
    }
    void removeItem(const PlayerItemPtr &item) override
    {
        const qsizetype at = m_items.indexOf(item);
        if (at < 0)
            return;
        m_items.removeAt(at);
        if (at == 0)
            m_time = 0;
        Q_EMIT itemsChanged();
        updateRate();
    }
    void removeAllItems() override
    {
        m_items.clear();
        m_time = std::numeric_limits<double>::quiet_NaN();
        Q_EMIT itemsChanged();
        updateRate();
    }
    void play() override
    {
        m_want = true;
        ++plays;
        updateRate();
    }
    void pause() override
    {
        m_want = false;
        ++pauses;
        updateRate();
    }
    double rate() const override { return m_rate; }
    double currentTime() const override { return m_items.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : m_time; }
    double duration() const override { return m_items.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : m_duration; }
    float volume() const override { return m_volume; }
    void setVolume(float v) override { m_volume = v; }
    QList<platform::audio::AudioOutputDevice> outputDevices() const override { return {}; }
    QString outputDeviceId() const override { return {}; }
    bool setOutputDevice(const QString &) override { return false; }
    bool hasAudioOutput() const override { return true; }

    // ---- script ----
    void setTime(double t) { m_time = t; }
    void setDuration(double d) { m_duration = d; }
    // The current item ends: the player moves on to the next one by itself, as at a gapless
    // hand-over, and reports the end.
    void finishCurrent()
    {
        if (m_items.isEmpty())
            return;
        const PlayerItemPtr ended = m_items.takeFirst();
        m_time = 0;
        Q_EMIT itemsChanged();
        Q_EMIT itemDidPlayToEnd(ended);
        updateRate();
    }
    void fail(const PlayerItemPtr &item, const QString &message = QStringLiteral("boom"))
    {
        Q_EMIT itemFailed(item, message);
    }

    SeekMode seekMode = SeekMode::Complete;
    QList<double> seeks;
    double lastSeek() const { return seeks.isEmpty() ? -1 : seeks.last(); }
    int advances = 0;
    int plays = 0;
    int pauses = 0;
    bool wantsPlaying() const { return m_want; }
    // Completes the hanging seeks, oldest first.
    void completeHangingSeek(bool finished = true)
    {
        if (m_hanging.isEmpty())
            return;
        Q_EMIT seekCompleted(m_hanging.takeFirst(), finished);
    }

protected:
    quint64 startSeek(double seconds) override
    {
        const quint64 id = ++m_seekId;
        seeks.append(seconds);
        switch (seekMode) {
        case SeekMode::Complete:
            m_time = seconds;
            QTimer::singleShot(0, this, [this, id] { Q_EMIT seekCompleted(id, true); });
            break;
        case SeekMode::Refuse:
            QTimer::singleShot(0, this, [this, id] { Q_EMIT seekCompleted(id, false); });
            break;
        case SeekMode::Hang:
            m_hanging.append(id);
            break;
        }
        return id;
    }

private:
    void updateRate()
    {
        const double r = (m_want && !m_items.isEmpty()) ? 1.0 : 0.0;
        if (r != m_rate) {
            m_rate = r;
            Q_EMIT rateChanged(r);
        }
    }

    QList<PlayerItemPtr> m_items;
    bool m_want = false;
    double m_rate = 0;
    double m_time = std::numeric_limits<double>::quiet_NaN();
    double m_duration = 240;
    float m_volume = 1;
    quint64 m_seekId = 0;
    QList<quint64> m_hanging;
};

struct RecordingReporter : PlaybackReporting {
    QList<PlaybackStartReport> starts;
    QList<PlaybackProgressReport> progress;
    QList<PlaybackStoppedReport> stopped;
    QList<QString> clients; // user id of the client of each report, in order
    void reportStart(const JellyfinClient &c, const PlaybackStartReport &r) override
    {
        starts.append(r);
        clients.append(QStringLiteral("start:") + c.user().Id);
    }
    void reportProgress(const JellyfinClient &c, const PlaybackProgressReport &r) override
    {
        progress.append(r);
        clients.append(QStringLiteral("progress:") + c.user().Id);
    }
    void reportStopped(const JellyfinClient &c, const PlaybackStoppedReport &r) override
    {
        stopped.append(r);
        clients.append(QStringLiteral("stopped:") + c.user().Id);
    }
};

struct RecordingDisplay : NowPlayingDisplay {
    QStringList events;
    void play(const TrackMetadata &t, const std::optional<QUrl> &) override { events.append(QStringLiteral("play ") + t.raw.Id); }
    void pause(double s) override { events.append(QStringLiteral("pause %1").arg(s)); }
    void resume(double s) override { events.append(QStringLiteral("resume %1").arg(s)); }
    void stop() override { events.append(QStringLiteral("stop")); }
};

struct RecordingHistory : QueueHistoryStore {
    struct Record {
        QStringList ids;
        qint64 index;
        double position;
    };
    QList<Record> records;
    QList<QUuid> removed;
    QStringList accounts;
    QHash<QUuid, QList<TrackMetadata>> archived;
    QSet<QUuid> unreadable; // their files are there but the disk fails
    void setAccount(const QUrl &server, const QString &user) override { accounts.append(server.toString() + u'|' + user); }
    void record(const QList<std::shared_ptr<const TrackMetadata>> &tracks, qint64 index, double position) override
    {
        QStringList ids;
        for (const auto &t : tracks)
            ids.append(t->raw.Id);
        records.append({ids, index, position});
    }
    void remove(const QUuid &id) override { removed.append(id); }
    QCoro::Task<std::optional<QList<TrackMetadata>>> tracks(QUuid id) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (unreadable.contains(id))
            throw lirra::Error(QStringLiteral("The disk did not answer."));
        if (!archived.contains(id))
            co_return std::nullopt;
        co_return archived.value(id);
    }
};

// Downloaded files by track id; `delayMs` makes each answer wait (to let the queue move on).
struct FakeLocalSource : LocalTrackSource {
    QHash<QString, QUrl> files;
    int delayMs = 0;
    QStringList asked;
    QCoro::Task<std::optional<QUrl>> localFileURL(QString trackId) override
    {
        asked.append(trackId);
        if (delayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        if (files.contains(trackId))
            co_return files.value(trackId);
        co_return std::nullopt;
    }
};

inline JellyfinClient makeClient(const QUrl &server, const QString &userId = QStringLiteral("user-1"),
                                 const QString &token = QString::fromLatin1(kToken))
{
    ClientConfiguration config{server, QStringLiteral("Lirra Player"), QStringLiteral("test-device"),
                               QStringLiteral("DEVICE-ID"), QStringLiteral("0.0.0")};
    User user;
    user.Id = userId;
    return JellyfinClient(config, user, token, QStringLiteral("10.10.7"));
}

struct TrackSpec {
    QString id;
    std::optional<QString> album;
    std::optional<qint64> runTimeTicks = 2400000000; // 240 s
    std::optional<double> gain;
    std::optional<double> albumGain;
    std::optional<QString> codec;
    std::optional<double> albumItemGain;
};

inline TrackMetadata makeTrack(const TrackSpec &s)
{
    TrackMetadata t;
    t.raw.Id = s.id;
    t.raw.Name = QStringLiteral("Track ") + s.id;
    t.raw.AlbumId = s.album;
    t.raw.RunTimeTicks = s.runTimeTicks;
    t.raw.NormalizationGain = s.gain;
    t.raw.AlbumNormalizationGain = s.albumGain;
    if (s.codec) {
        MediaStream stream;
        stream.streamType = QStringLiteral("Audio");
        stream.Codec = s.codec;
        t.raw.MediaStreams = QList<MediaStream>{stream};
    }
    if (s.albumItemGain) {
        AlbumMetadata album;
        album.raw.Id = s.album.value_or(QStringLiteral("album"));
        album.raw.NormalizationGain = s.albumItemGain;
        t.albumMetadata = album;
    }
    return t;
}

inline TrackMetadata track(const QString &id, std::optional<QString> album = std::nullopt)
{
    return makeTrack(TrackSpec{id, album});
}

inline QList<TrackMetadata> tracks(const QStringList &ids, std::optional<QString> album = std::nullopt)
{
    QList<TrackMetadata> out;
    for (const auto &id : ids)
        out.append(track(id, album));
    return out;
}

inline QStringList idsOf(const Playlist &p)
{
    return p.trackIds();
}

// An engine over the scripted player, with recorders and a settings file in a temporary folder.
struct ScriptedEngine {
    QTemporaryDir dir;
    QString settingsFile;
    ScriptedQueuePlayer *player = nullptr;
    platform::audio::DeferredQueuePlayer *deferred = nullptr;
    ManualNetworkPathMonitor *network = nullptr;
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
    std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
    std::shared_ptr<RecordingHistory> history = std::make_shared<RecordingHistory>();
    std::shared_ptr<FakeLocalSource> local = std::make_shared<FakeLocalSource>();
    std::unique_ptr<PlaybackEngine> engine;
    std::unique_ptr<LocalStorage> storage;

    // With `deferred`, the engine's player is a DeferredQueuePlayer that builds the scripted one
    // when the test calls deferred->makeReady().
    explicit ScriptedEngine(const std::function<void(LocalStorage &, PlaybackSettings &)> &before = {},
                            bool bind = true, bool deferredPlayer = false)
    {
        settingsFile = dir.filePath(QStringLiteral("settings.conf"));
        storage = std::make_unique<LocalStorage>(settingsFile);
        if (before) {
            PlaybackSettings settings(settingsFile);
            before(*storage, settings);
        }
        auto p = std::make_unique<ScriptedQueuePlayer>();
        player = p.get();
        auto n = std::make_unique<ManualNetworkPathMonitor>(false);
        network = n.get();
        PlaybackEngine::Options options;
        if (deferredPlayer) {
            auto d = std::make_unique<platform::audio::DeferredQueuePlayer>(
                [held = std::make_shared<std::unique_ptr<ScriptedQueuePlayer>>(std::move(p))]() -> std::unique_ptr<QueuePlayer> {
                    return std::move(*held);
                });
            deferred = d.get();
            options.player = std::move(d);
        } else {
            options.player = std::move(p);
        }
        options.networkMonitor = std::move(n);
        options.settingsFile = settingsFile;
        options.reportIntervalMs = 3600 * 1000; // ticks are driven by hand
        options.startSeekTimeoutMs = 300;
        engine = std::make_unique<PlaybackEngine>(std::move(options));
        engine->setReporting(reporter);
        engine->setNowPlayingDisplay(display);
        engine->setQueueHistory(history);
        if (bind)
            engine->configure(makeClient(QUrl(QStringLiteral("http://server.test:8096"))), local, QStringLiteral("lib"));
    }

    void setting(const QString &key, const QVariant &value)
    {
        PlaybackSettings(settingsFile).setValue(key, value);
    }
    // Waits until loads and look-aheads have settled.
    bool settle(int timeoutMs = 3000)
    {
        spin(5);
        return waitUntil([&] { return engine->pendingWork() == 0; }, timeoutMs);
    }
    QString key() const
    {
        return LocalStorage::playbackStateKey(QUrl(QStringLiteral("http://server.test:8096")), QStringLiteral("user-1"));
    }
    std::optional<QByteArray> saved()
    {
        engine->flushPersistedState();
        LocalStorage fresh(engine->stateFileName());
        return fresh.data(key());
    }
    QString currentUrl() const
    {
        const auto item = engine->currentPlayerItem();
        return item ? item->url().toString() : QString();
    }
    QString queuedUrl() const
    {
        const auto item = engine->queuedNextItem();
        return item ? item->url().toString() : QString();
    }
};

} // namespace lirra::test::playback
