// A queue player that only holds its items (no audio), so a bench measures the engine and the
// views above it. It keeps the player's contract: rate changes are announced and seeks complete.
#pragma once

#include "platform/audio/QueuePlayer.h"

#include <QElapsedTimer>

namespace lirra::bench {

class HoldingPlayer : public platform::audio::QueuePlayer
{
public:
    using PlayerItemPtr = platform::audio::PlayerItemPtr;

    QList<PlayerItemPtr> items() const override { return m_items; }
    void insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after = {}) override
    {
        if (firstInsertNs < 0 && clock)
            firstInsertNs = clock->nsecsElapsed();
        const qsizetype at = after && m_items.contains(after) ? m_items.indexOf(after) + 1 : m_items.size();
        m_items.insert(at, item);
    }
    void advanceToNextItem() override
    {
        if (!m_items.isEmpty())
            m_items.removeFirst();
    }
    void removeItem(const PlayerItemPtr &item) override { m_items.removeOne(item); }
    void removeAllItems() override { m_items.clear(); }
    void play() override { setRate(1); }
    void pause() override { setRate(0); }
    double rate() const override { return m_rate; }
    double currentTime() const override { return 12.0; }
    double duration() const override { return 240.0; }
    float volume() const override { return m_volume; }
    void setVolume(float v) override { m_volume = v; }
    QList<platform::audio::AudioOutputDevice> outputDevices() const override { return {}; }
    QString outputDeviceId() const override { return {}; }
    bool setOutputDevice(const QString &) override { return false; }
    bool hasAudioOutput() const override { return true; }

    // When set, the time of the first insert is taken from it.
    const QElapsedTimer *clock = nullptr;
    qint64 firstInsertNs = -1;

protected:
    quint64 startSeek(double) override
    {
        Q_EMIT seekCompleted(++m_seek, true);
        return m_seek;
    }

private:
    void setRate(double r)
    {
        if (r == m_rate)
            return;
        m_rate = r;
        Q_EMIT rateChanged(r);
    }
    QList<PlayerItemPtr> m_items;
    double m_rate = 0;
    float m_volume = 1;
    quint64 m_seek = 0;
};

} // namespace lirra::bench
