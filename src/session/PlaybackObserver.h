#pragma once

// The playback position of the engine's player for a view, sampled at a chosen interval while
// the view runs it. During a seek the position shown is the seek target; the player's own
// samples are dropped until the seek is done. NaN means no position is known yet.

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace lirra {

class PlaybackEngine;

class PlaybackObserver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double interval READ interval CONSTANT)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    // `engine` nothing: the shared engine.
    explicit PlaybackObserver(double intervalSeconds, PlaybackEngine *engine = nullptr, QObject *parent = nullptr);
    ~PlaybackObserver() override;

    double currentTime() const { return m_currentTime; }
    double interval() const { return m_interval; }
    bool isRunning() const { return m_timer.isActive(); }

    // Starts sampling (seeded at once from the player's time when it is known); harmless when
    // already running.
    Q_INVOKABLE void start();
    // Stops sampling; the last position stays. Harmless when not running.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void currentTimeChanged();
    void runningChanged();

private:
    void setCurrentTime(double seconds);
    void sample();

    QPointer<PlaybackEngine> m_engine;
    double m_interval;
    double m_currentTime;
    QTimer m_timer;
};

// The observer of the time displays and sliders: every half second.
PlaybackObserver *makePlaybackObserver(QObject *parent = nullptr);

} // namespace lirra
