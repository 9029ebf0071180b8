#pragma once

// The queue player on GStreamer's playbin. The next item's address is handed to playbin inside
// its about-to-finish callback (later would drop the track), from a slot the main thread keeps
// filled under a mutex; every bus message is carried to the main thread before it is acted on.

#include "QueuePlayer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace lirra::platform::audio {

class AudioDeviceMonitor;

struct GstQueuePlayerOptions {
    // Builds the audio sink; null plays to the sound system. Tests and benches pass a counting sink.
    std::function<GstElement *()> sinkFactory;
    // A network read that stalls this long fails the item.
    int networkTimeoutMs = 15000;
    // How often timeChanged is sent while an item is loaded.
    int timeUpdateIntervalMs = 250;
    // Follow the sound system's output devices.
    bool monitorDevices = true;
};

class GstQueuePlayer final : public QueuePlayer
{
    Q_OBJECT
public:
    explicit GstQueuePlayer(QObject *parent = nullptr);
    explicit GstQueuePlayer(GstQueuePlayerOptions options, QObject *parent = nullptr);
    ~GstQueuePlayer() override;

    QList<PlayerItemPtr> items() const override { return m_items; }
    void insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after = {}) override;
    void advanceToNextItem() override;
    void removeItem(const PlayerItemPtr &item) override;
    void removeAllItems() override;

    void play() override;
    void pause() override;
    double rate() const override { return m_rate; }

    double currentTime() const override;
    double duration() const override;

    float volume() const override { return m_volume; }
    void setVolume(float volume) override;

    QList<AudioOutputDevice> outputDevices() const override;
    QString outputDeviceId() const override { return m_deviceId; }
    bool setOutputDevice(const QString &id) override;
    bool hasAudioOutput() const override;

    // The message shown when no real output exists.
    static QString noOutputMessage();

protected:
    quint64 startSeek(double seconds) override;

private:
    struct Tagged {
        quint64 epoch = 0;
        PlayerItem *armedItem = nullptr; // STREAM_START: the item handed over to; ERROR: armed then
    };
    void handleMessage(GstMessage *message, const Tagged &tag);
    void onError(GstMessage *message, const Tagged &tag);
    void onItemEnded(const PlayerItemPtr &item);
    void onHandover(PlayerItem *to);
    void onPrerolled();

    void loadCurrent();
    void stopPipeline();
    void updateSlot();
    void updateRate();
    void applyState();
    void tick();
    void probe(const PlayerItemPtr &item);
    void onProbeResult(const PlayerItemPtr &item, bool ok, const QString &message, double duration);
    void failItem(const PlayerItemPtr &item, const QString &message);
    void completeSeek(bool finished);
    QByteArray uriFor(const PlayerItemPtr &item);
    void forget(const PlayerItemPtr &item);
    GstElement *makeSink();
    bool isLoaded() const { return m_loaded != nullptr; }
    bool usesFakeFallback() const;
    void onDevicesChanged();
    void onDeviceRemoved(const QString &id);
    void setSink(GstElement *sink);
    void rebuildOutput();

    static void onAboutToFinish(GstElement *playbin, void *self);
    static void onSourceSetup(GstElement *playbin, GstElement *source, void *self);

    GstQueuePlayerOptions m_options;
    GstElement *m_playbin = nullptr;
    GstElement *m_sink = nullptr;
    QList<PlayerItemPtr> m_items;
    PlayerItem *m_loaded = nullptr; // the item the pipeline plays
    QHash<PlayerItem *, QByteArray> m_uris;
    QHash<PlayerItem *, QUrl> m_relayUrls;
    QSet<PlayerItem *> m_probed;

    // Shared with GStreamer's threads.
    mutable QMutex m_mutex;
    struct Slot {
        QByteArray uri;
        PlayerItem *item = nullptr;
    } m_next;
    bool m_armed = false;
    PlayerItem *m_armedItem = nullptr;
    PlayerItem *m_inFlight = nullptr; // handed to playbin, its start not yet handled here
    QHash<QByteArray, HttpHeaders> m_sourceHeaders;
    int m_timeoutSeconds = 15;
    std::atomic<quint64> m_epoch{1};

    bool m_wantPlaying = false;
    double m_rate = 0;
    float m_volume = 1.0f;
    bool m_prerolled = false;
    double m_resumeAt = -1;

    struct PendingSeek {
        quint64 id = 0;
        double seconds = 0;
        bool issued = false;
    };
    std::optional<PendingSeek> m_seek;
    quint64 m_lastSeekId = 0;
    QTimer m_seekGuard;
    QTimer m_tick;

    AudioDeviceMonitor *m_devices = nullptr;
    QString m_deviceId;
    bool m_fakeFallback = false;
    bool m_lastHasOutput = true;
    QElapsedTimer m_lastOutputRecovery;
};

} // namespace lirra::platform::audio
