#pragma once

// An audio sink for tests and benches: converts to 44.1 kHz stereo S16 and counts what arrives,
// frame by frame and per stream (each stream start begins a new count).

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <functional>
#include <memory>

typedef struct _GstElement GstElement;

namespace lirra::platform::audio {

class CountingSink
{
public:
    // sync: pace buffers by the clock like a real device (false: as fast as possible).
    explicit CountingSink(bool sync = false);

    // A factory for GstQueuePlayerOptions::sinkFactory; each element counts into this sink.
    std::function<GstElement *()> factory() const;

    qint64 totalFrames() const;
    QList<qint64> framesPerStream() const;
    int buffers() const;
    // Monotonic time (µs, g_get_monotonic_time) of the first buffer since the last reset, or -1.
    qint64 firstBufferTime() const;
    void reset();

private:
    struct State {
        mutable QMutex mutex;
        QList<qint64> perStream;
        qint64 total = 0;
        int buffers = 0;
        qint64 firstBuffer = -1;
        QByteArray lastStreamId;
    };
    bool m_sync;
    std::shared_ptr<State> m_state;
};

} // namespace lirra::platform::audio
