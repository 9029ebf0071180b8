#include "CountingSink.h"
#include "GstInit.h"

#include <gst/gst.h>

namespace lirra::platform::audio {

CountingSink::CountingSink(bool sync) : m_sync(sync), m_state(std::make_shared<State>()) {}

std::function<GstElement *()> CountingSink::factory() const
{
    auto state = m_state;
    const bool sync = m_sync;
    return [state, sync]() -> GstElement * {
        initGStreamer();
        GError *error = nullptr;
        GstElement *bin = gst_parse_bin_from_description(
            "audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=44100,channels=2 ! fakesink name=counter",
            TRUE, &error);
        if (error) {
            g_error_free(error);
            return nullptr;
        }
        GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "counter");
        g_object_set(sink, "sync", sync ? TRUE : FALSE, nullptr);
        GstPad *pad = gst_element_get_static_pad(sink, "sink");
        auto *holder = new std::shared_ptr<State>(state);
        gst_pad_add_probe(
            pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
            [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
                State &s = **static_cast<std::shared_ptr<State> *>(data);
                QMutexLocker lock(&s.mutex);
                if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
                    const qint64 frames = qint64(gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info))) / 4;
                    if (s.firstBuffer < 0)
                        s.firstBuffer = g_get_monotonic_time();
                    if (s.perStream.isEmpty())
                        s.perStream.append(0);
                    s.perStream.last() += frames;
                    s.total += frames;
                    ++s.buffers;
                } else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START) {
                    // A stream start is resent on reconfiguration; only a new stream id counts.
                    const gchar *id = nullptr;
                    gst_event_parse_stream_start(GST_PAD_PROBE_INFO_EVENT(info), &id);
                    const QByteArray streamId(id ? id : "");
                    if (streamId != s.lastStreamId || streamId.isEmpty()) {
                        s.lastStreamId = streamId;
                        s.perStream.append(0);
                    }
                }
                return GST_PAD_PROBE_OK;
            },
            holder, [](gpointer p) { delete static_cast<std::shared_ptr<State> *>(p); });
        gst_object_unref(pad);
        gst_object_unref(sink);
        return bin;
    };
}

qint64 CountingSink::totalFrames() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->total;
}

QList<qint64> CountingSink::framesPerStream() const
{
    QMutexLocker lock(&m_state->mutex);
    QList<qint64> out;
    for (qint64 n : m_state->perStream) {
        if (n > 0)
            out.append(n);
    }
    return out;
}

int CountingSink::buffers() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->buffers;
}

qint64 CountingSink::firstBufferTime() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->firstBuffer;
}

void CountingSink::reset()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->perStream.clear();
    m_state->total = 0;
    m_state->buffers = 0;
    m_state->firstBuffer = -1;
    m_state->lastStreamId.clear();
}

} // namespace lirra::platform::audio
