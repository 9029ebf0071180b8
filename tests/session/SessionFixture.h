#pragma once

// Pieces shared by the session tests: a scripted queue player for the engine, a notification
// server that records what it is sent, a capture of the lines printed on standard output and
// small builders.

#include "common/RecordingNotificationServer.h"
#include "common/StdoutCapture.h"
#include "common/TestSupport.h"
#include "platform/audio/QueuePlayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>
#include <limits>

namespace lirra::test::session {

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    return processEventsUntil(done, timeoutMs);
}

using lirra::test::spin;

// A queue player the test moves by hand: items, time and seeks.
class ScriptedPlayer : public platform::audio::QueuePlayer
{
    Q_OBJECT
public:
    using PlayerItemPtr = platform::audio::PlayerItemPtr;

    QList<PlayerItemPtr> items() const override { return m_items; }
    void insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after = {}) override
    {
        if (!item || m_items.contains(item))
            return;
        m_items.insert(after && m_items.contains(after) ? m_items.indexOf(after) + 1 : m_items.size(), item);
        Q_EMIT itemsChanged();
    }
    void advanceToNextItem() override
    {
        if (!m_items.isEmpty())
            m_items.removeFirst();
        Q_EMIT itemsChanged();
    }
    void removeItem(const PlayerItemPtr &item) override
    {
        m_items.removeAll(item);
        Q_EMIT itemsChanged();
    }
    void removeAllItems() override
    {
        m_items.clear();
        Q_EMIT itemsChanged();
    }
    void play() override {}
    void pause() override {}
    double rate() const override { return 0; }
    double currentTime() const override { return m_time; }
    double duration() const override { return m_items.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : 240; }
    float volume() const override { return m_volume; }
    void setVolume(float v) override { m_volume = v; }
    QList<platform::audio::AudioOutputDevice> outputDevices() const override { return {}; }
    QString outputDeviceId() const override { return {}; }
    bool setOutputDevice(const QString &) override { return false; }
    bool hasAudioOutput() const override { return true; }

    void setTime(double t) { m_time = t; }
    // Seeks hang until finishSeeks().
    void finishSeeks()
    {
        const QList<quint64> ids = m_seeks;
        m_seeks.clear();
        for (quint64 id : ids)
            Q_EMIT seekCompleted(id, true);
    }
    int pendingSeeks() const { return int(m_seeks.size()); }

protected:
    quint64 startSeek(double seconds) override
    {
        m_time = seconds;
        m_seeks.append(++m_nextSeek);
        return m_nextSeek;
    }

private:
    QList<PlayerItemPtr> m_items;
    double m_time = std::numeric_limits<double>::quiet_NaN();
    float m_volume = 1;
    QList<quint64> m_seeks;
    quint64 m_nextSeek = 0;
};

using lirra::test::StdoutCapture;

inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace lirra::test::session
