#include "EdgeTrimmer.h"

#include <QLoggingCategory>

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <cstring>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcTrim, "lirra.audio.trim")

namespace {

constexpr qsizetype kStreamsKept = 4; // the one playing and those prepared behind it
constexpr int kTimingTries = 64;      // buffers a demuxer waits for its stream's timing

enum class Kind { Ogg, Mp4 };

Kind kindOf(GstElement *element)
{
    GstElementFactory *f = gst_element_get_factory(element);
    return g_strcmp0(f ? GST_OBJECT_NAME(f) : "", "oggdemux") == 0 ? Kind::Ogg : Kind::Mp4;
}

// The address the uridecodebin around `element` reads from.
QByteArray enclosingUri(GstElement *element)
{
    for (GstObject *o = GST_OBJECT_PARENT(element); o; o = GST_OBJECT_PARENT(o)) {
        GstElementFactory *f = GST_IS_ELEMENT(o) ? gst_element_get_factory(GST_ELEMENT(o)) : nullptr;
        if (f && g_strcmp0(GST_OBJECT_NAME(f), "uridecodebin") == 0) {
            gchar *uri = nullptr;
            g_object_get(o, "uri", &uri, nullptr);
            const QByteArray out(uri ? uri : "");
            g_free(uri);
            return out;
        }
    }
    return {};
}

qint64 toNs(double seconds)
{
    return qint64(seconds * double(GST_SECOND) + 0.5);
}

} // namespace

// What a demuxer's source pad has told so far.
struct EdgeTrimmer::PadWatch {
    std::shared_ptr<EdgeTrimmer> trimmer;
    Kind kind = Kind::Ogg;
    QByteArray uri;
    QByteArray streamId;
    bool vorbis = false;
    bool resolved = false;
    int tries = 0;
};

EdgeTrimmer::EdgeTrimmer(TimingLookup lookup) : m_lookup(std::move(lookup)) {}

void EdgeTrimmer::watch(GstElement *element)
{
    GstElementFactory *f = gst_element_get_factory(element);
    const char *name = f ? GST_OBJECT_NAME(f) : "";
    const gchar *klass = gst_element_class_get_metadata(GST_ELEMENT_GET_CLASS(element), GST_ELEMENT_METADATA_KLASS);
    if (klass && strstr(klass, "Decoder") && strstr(klass, "Audio")) {
        watchDecoder(element);
        return;
    }
    if (g_strcmp0(name, "oggdemux") != 0 && g_strcmp0(name, "qtdemux") != 0)
        return;
    g_signal_connect_data(element, "pad-added", G_CALLBACK(&EdgeTrimmer::onPadAdded),
                          new std::shared_ptr<EdgeTrimmer>(shared_from_this()),
                          [](gpointer p, GClosure *) { delete static_cast<std::shared_ptr<EdgeTrimmer> *>(p); },
                          GConnectFlags(0));
}

void EdgeTrimmer::onPadAdded(GstElement *demuxer, GstPad *pad, void *data)
{
    auto *watch = new PadWatch;
    watch->trimmer = *static_cast<std::shared_ptr<EdgeTrimmer> *>(data);
    watch->kind = kindOf(demuxer);
    if (watch->kind == Kind::Mp4) {
        watch->uri = enclosingUri(demuxer);
        if (watch->uri.isEmpty()) {
            delete watch;
            return;
        }
    }
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        [](GstPad *, GstPadProbeInfo *info, gpointer d) -> GstPadProbeReturn {
            PadWatch &w = *static_cast<PadWatch *>(d);
            if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
                GstEvent *ev = GST_PAD_PROBE_INFO_EVENT(info);
                if (GST_EVENT_TYPE(ev) == GST_EVENT_STREAM_START) {
                    const gchar *id = nullptr;
                    gst_event_parse_stream_start(ev, &id);
                    w.streamId = QByteArray(id ? id : "");
                } else if (GST_EVENT_TYPE(ev) == GST_EVENT_CAPS && w.kind == Kind::Ogg) {
                    GstCaps *caps = nullptr;
                    gst_event_parse_caps(ev, &caps);
                    w.vorbis = caps && gst_structure_has_name(gst_caps_get_structure(caps, 0), "audio/x-vorbis");
                }
                return GST_PAD_PROBE_OK;
            }
            GstBuffer *buf = GST_PAD_PROBE_INFO_BUFFER(info);
            if (w.streamId.isEmpty())
                return GST_PAD_PROBE_OK;
            if (w.kind == Kind::Ogg) {
                // Each packet ends at its page's granule; the last one's duration is cut to it.
                if (w.vorbis && GST_BUFFER_PTS_IS_VALID(buf) && GST_BUFFER_DURATION_IS_VALID(buf))
                    w.trimmer->note(w.streamId, {-1, qint64(GST_BUFFER_PTS(buf) + GST_BUFFER_DURATION(buf))}, true);
            } else if (!w.resolved && w.tries++ < kTimingTries) {
                if (const auto timing = w.trimmer->m_lookup(w.uri)) {
                    w.resolved = true;
                    const qint64 start = toNs(timing->startSeconds);
                    w.trimmer->note(w.streamId, {start, start + toNs(timing->durationSeconds)}, false);
                    qCDebug(lcTrim, "stream from %.6f s for %.6f s (first buffer at %.6f s)", timing->startSeconds,
                            timing->durationSeconds,
                            GST_BUFFER_PTS_IS_VALID(buf) ? double(GST_BUFFER_PTS(buf)) / GST_SECOND : -1.0);
                }
            }
            return GST_PAD_PROBE_OK;
        },
        watch, [](gpointer p) { delete static_cast<PadWatch *>(p); });
}

void EdgeTrimmer::note(const QByteArray &streamId, const Edges &edges, bool extendEnd)
{
    QMutexLocker lock(&m_mutex);
    if (!m_edges.contains(streamId)) {
        m_order.append(streamId);
        while (m_order.size() > kStreamsKept)
            m_edges.remove(m_order.takeFirst());
    }
    Edges &e = m_edges[streamId];
    if (extendEnd) {
        e.end = qMax(e.end, edges.end);
    } else {
        e = edges;
    }
}

void EdgeTrimmer::reset()
{
    QMutexLocker lock(&m_mutex);
    m_edges.clear();
    m_order.clear();
}

std::optional<EdgeTrimmer::Edges> EdgeTrimmer::edgesOf(const QByteArray &streamId) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_edges.constFind(streamId);
    return it == m_edges.constEnd() ? std::nullopt : std::optional<Edges>(*it);
}

// What one decoder's output pad has told so far.
struct EdgeTrimmer::DecoderWatch {
    std::shared_ptr<EdgeTrimmer> trimmer;
    QByteArray streamId;
    int rate = 0;
    int bytesPerFrame = 0;

    // Cuts a decoded buffer to its stream's edges; false when nothing of it remains.
    bool trim(GstPadProbeInfo *info)
    {
        if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
            GstEvent *ev = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(ev) == GST_EVENT_STREAM_START) {
                const gchar *id = nullptr;
                gst_event_parse_stream_start(ev, &id);
                streamId = QByteArray(id ? id : "");
            } else if (GST_EVENT_TYPE(ev) == GST_EVENT_CAPS) {
                GstCaps *caps = nullptr;
                gst_event_parse_caps(ev, &caps);
                GstAudioInfo audio;
                if (caps && gst_audio_info_from_caps(&audio, caps)) {
                    rate = GST_AUDIO_INFO_RATE(&audio);
                    bytesPerFrame = GST_AUDIO_INFO_BPF(&audio);
                }
            }
            return true;
        }
        GstBuffer *buf = GST_PAD_PROBE_INFO_BUFFER(info);
        if (rate <= 0 || bytesPerFrame <= 0 || !GST_BUFFER_PTS_IS_VALID(buf))
            return true;
        const auto edges = trimmer->edgesOf(streamId);
        if (!edges)
            return true;
        const GstAudioMeta *meta = gst_buffer_get_audio_meta(buf);
        const qint64 frames = meta ? qint64(meta->samples) : qint64(gst_buffer_get_size(buf)) / bytesPerFrame;
        const qint64 first = qint64(gst_util_uint64_scale_round(GST_BUFFER_PTS(buf), rate, GST_SECOND));
        const qint64 last = first + frames;
        const auto frameAt = [this](qint64 ns) { return qint64(gst_util_uint64_scale_round(guint64(ns), rate, GST_SECOND)); };
        const qint64 from = edges->start >= 0 ? qMax(first, frameAt(edges->start)) : first;
        const qint64 to = edges->end >= 0 ? qMin(last, frameAt(edges->end)) : last;
        if (from == first && to == last)
            return true;
        if (to <= from)
            return false;
        buf = gst_audio_buffer_truncate(buf, bytesPerFrame, gsize(from - first), gsize(to - from));
        GST_BUFFER_PTS(buf) = gst_util_uint64_scale_round(guint64(from), GST_SECOND, rate);
        GST_BUFFER_DURATION(buf) = gst_util_uint64_scale_round(guint64(to - from), GST_SECOND, rate);
        GST_PAD_PROBE_INFO_DATA(info) = buf;
        return true;
    }
};

void EdgeTrimmer::watchDecoder(GstElement *decoder)
{
    GstPad *pad = gst_element_get_static_pad(decoder, "src");
    if (!pad)
        return;
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        [](GstPad *, GstPadProbeInfo *info, gpointer d) -> GstPadProbeReturn {
            return static_cast<DecoderWatch *>(d)->trim(info) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
        },
        new DecoderWatch{shared_from_this(), {}, 0, 0}, [](gpointer p) { delete static_cast<DecoderWatch *>(p); });
    gst_object_unref(pad);
}

} // namespace lirra::platform::audio
