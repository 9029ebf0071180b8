#pragma once

// The queue player on GStreamer's playbin: the queue of items, hand-overs, failures and seeks.
// The pipeline (PlaybinPipeline), the early probe of the next item (ItemProbe) and where each
// item is read from (MediaRouting) live beside it. Each time an item enters the player it gets a
// generation, a number never reused: that, not the item's address, is what crosses threads.

#include "MediaRouting.h"
#include "QueuePlayer.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

typedef struct _GstElement GstElement;

namespace lirra::platform::audio {

class AudioDeviceMonitor;
class PlaybinPipeline;
struct PipelineError;
struct ProbeResult;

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

    QList<PlayerItemPtr> items() const override;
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
    struct Entry {
        PlayerItemPtr item;
        quint64 generation = 0;
    };
    qsizetype indexOf(quint64 generation) const;
    qsizetype indexOf(const PlayerItemPtr &item) const;
    std::optional<Entry> entryOf(quint64 generation) const;
    PlayerItem *loadedItem() const;

    void onPipelineError(const PipelineError &error);
    void onEndOfStream();
    void onItemEnded(const Entry &entry, double reached);
    void onHandover(quint64 generation);
    void onPrerolled(bool first);
    void followRedirect(const Entry &entry);
    bool recoverOutput(const PipelineError &error);

    void loadCurrent(bool keepSeek = false);
    void stopPipeline();
    void updateSlot();
    void updateRate();
    void applyState();
    void tick();
    void probe(const Entry &entry);
    void onProbeResult(quint64 generation, const ProbeResult &result);
    void failItem(const PlayerItemPtr &item, const QString &message, bool mayBeTheServer = false);
    void failMissingLater(const Entry &entry);
    void completeSeek(bool finished);
    void release(quint64 generation);
    GstElement *makeSink();
    bool usesFakeFallback() const;
    void onDevicesChanged();
    void onDeviceRemoved(const QString &id);
    void setSink(GstElement *sink);
    void rebuildOutput();

    GstQueuePlayerOptions m_options;
    MediaRouting m_routing;
    std::unique_ptr<PlaybinPipeline> m_pipeline; // after m_routing: its threads use the routing
    QList<Entry> m_entries;
    quint64 m_nextGeneration = 1;
    quint64 m_loaded = 0; // the generation the pipeline plays, 0 for none
    QSet<quint64> m_probed;

    bool m_wantPlaying = false;
    double m_rate = 0;
    float m_volume = 1.0f;
    double m_resumeAt = -1;
    // Running since the pipeline was opened while nothing has played on it yet (invalid once it
    // played): the sound stream it opened paused has been held that long.
    QElapsedTimer m_heldSinceOpen;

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
