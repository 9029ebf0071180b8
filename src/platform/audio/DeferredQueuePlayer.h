#pragma once

// A queue player for the time before the audio libraries are in (the first start after
// installing, or after a GStreamer update, builds their registry for seconds): it keeps what it is
// asked (the items, play or pause, the volume, the device, a seek) and, once makeReady() builds
// the real player, hands all of it over and from then on passes everything through. So the
// session and its pages come up at once, and a play asked for meanwhile starts when it can.

#include "QueuePlayer.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace lirra::platform::audio {

class DeferredQueuePlayer : public QueuePlayer
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<QueuePlayer>()>;
    explicit DeferredQueuePlayer(Factory make, QObject *parent = nullptr);
    ~DeferredQueuePlayer() override;

    // Builds the real player (once) and hands it what was asked so far.
    void makeReady();
    bool isReady() const { return m_real != nullptr; }

    QList<PlayerItemPtr> items() const override;
    void insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after = {}) override;
    void advanceToNextItem() override;
    void removeItem(const PlayerItemPtr &item) override;
    void removeAllItems() override;
    void play() override;
    void pause() override;
    double rate() const override;
    double currentTime() const override;
    double duration() const override;
    float volume() const override;
    void setVolume(float volume) override;
    QList<AudioOutputDevice> outputDevices() const override;
    QString outputDeviceId() const override;
    bool setOutputDevice(const QString &id) override;
    bool hasAudioOutput() const override;

protected:
    quint64 startSeek(double seconds) override;

private:
    QCoro::Task<void> forwardSeek(quint64 id, double seconds);

    Factory m_make;
    std::unique_ptr<QueuePlayer> m_real;
    // Until the real player exists.
    QList<PlayerItemPtr> m_items;
    bool m_playing = false;
    float m_volume = 1.0f;
    QString m_deviceId;
    std::optional<double> m_seekTo;
    quint64 m_nextSeekId = 0;
};

} // namespace lirra::platform::audio
