#include "PlaybackObserver.h"

#include "playback/PlaybackEngine.h"
#include "platform/notifications/DesktopNotifications.h"

#include <cmath>
#include <limits>

namespace lirra {

PlaybackObserver::PlaybackObserver(double intervalSeconds, PlaybackEngine *engine, QObject *parent)
    : QObject(parent),
      m_engine(engine ? engine : &PlaybackEngine::shared()),
      m_interval(intervalSeconds),
      m_currentTime(std::numeric_limits<double>::quiet_NaN())
{
    // A seek under way shows its target at once, now and whenever a new one starts.
    if (const auto target = m_engine->isSeeking())
        m_currentTime = *target;
    connect(m_engine, &PlaybackEngine::isSeekingChanged, this, [this] {
        if (m_engine)
            if (const auto target = m_engine->isSeeking())
                setCurrentTime(*target);
    });

    const double ms = std::isfinite(intervalSeconds) ? std::max(1.0, intervalSeconds * 1000.0) : 500.0;
    m_timer.setInterval(int(std::lround(ms)));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PlaybackObserver::sample);
}

PlaybackObserver::~PlaybackObserver()
{
    DesktopNotifications::printLine(QStringLiteral("[DEINIT] PlaybackObserver"));
}

void PlaybackObserver::start()
{
    if (m_timer.isActive() || !m_engine)
        return;
    const double now = m_engine->player().currentTime();
    if (!std::isnan(now))
        setCurrentTime(now);
    m_timer.start();
    Q_EMIT runningChanged();
}

void PlaybackObserver::stop()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    Q_EMIT runningChanged();
}

void PlaybackObserver::sample()
{
    if (!m_engine)
        return;
    const double seconds = m_engine->player().currentTime();
    // Delivered one event-loop turn later, and only while no seek is under way; a sample that
    // arrives after the observer is gone does nothing.
    QTimer::singleShot(0, this, [this, seconds] {
        if (!m_engine || m_engine->isSeeking() || std::isnan(seconds))
            return;
        setCurrentTime(seconds);
    });
}

void PlaybackObserver::setCurrentTime(double seconds)
{
    const bool same = seconds == m_currentTime || (std::isnan(seconds) && std::isnan(m_currentTime));
    m_currentTime = seconds;
    if (!same)
        Q_EMIT currentTimeChanged();
}

PlaybackObserver *makePlaybackObserver(QObject *parent)
{
    return new PlaybackObserver(0.5, nullptr, parent);
}

} // namespace lirra
