#include "PlaybinPipeline.h"
#include "GstInit.h"

#include "BusMessage.h"

#include <QLoggingCategory>

#include <gst/gst.h>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcPipeline, "lirra.audio.pipeline")

namespace {

// playbin's GstPlayFlags
constexpr guint kFlagAudio = 1u << 1;
constexpr guint kFlagSoftVolume = 1u << 4;

void ensureGst()
{
    initGStreamer();
}

} // namespace

// How far into its track the decoded audio reached (stream time), kept by a probe on the filter.
struct PlaybinPipeline::ReachTracker {
    QMutex mutex;
    GstSegment segment;
    gint64 reached = 0;
    gint64 previous = -1; // the stream before the last stream start
    QByteArray streamId;

    void reset()
    {
        QMutexLocker lock(&mutex);
        reached = 0;
        previous = -1;
        streamId.clear();
        gst_segment_init(&segment, GST_FORMAT_TIME);
    }

    void onBuffer(GstBuffer *buf)
    {
        if (!GST_BUFFER_PTS_IS_VALID(buf))
            return;
        const GstClockTime end = GST_BUFFER_PTS(buf) + (GST_BUFFER_DURATION_IS_VALID(buf) ? GST_BUFFER_DURATION(buf) : 0);
        const guint64 st = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, end);
        if (st != GST_CLOCK_TIME_NONE)
            reached = qMax<gint64>(reached, gint64(st));
    }

    void onEvent(GstEvent *ev)
    {
        if (GST_EVENT_TYPE(ev) == GST_EVENT_SEGMENT) {
            const GstSegment *seg = nullptr;
            gst_event_parse_segment(ev, &seg);
            if (seg && seg->format == GST_FORMAT_TIME)
                gst_segment_copy_into(seg, &segment);
        } else if (GST_EVENT_TYPE(ev) == GST_EVENT_STREAM_START) {
            // Some demuxers resend the stream start of the same stream: only a new id counts.
            const gchar *id = nullptr;
            gst_event_parse_stream_start(ev, &id);
            const QByteArray newId(id ? id : "");
            if (newId.isEmpty() || newId != streamId) {
                streamId = newId;
                previous = reached;
                reached = 0;
            }
        }
    }
};

PlaybinPipeline::PlaybinPipeline(SourceSetup sourceSetup, EdgeTrimmer::TimingLookup timing, QObject *parent)
    : QObject(parent), m_sourceSetup(std::move(sourceSetup)), m_reach(std::make_shared<ReachTracker>()),
      m_trimmer(std::make_shared<EdgeTrimmer>(std::move(timing)))
{
    ensureGst();
    m_playbin = gst_element_factory_make("playbin", nullptr);
    Q_ASSERT(m_playbin);
    gst_object_ref_sink(m_playbin);
    g_object_set(m_playbin, "flags", kFlagAudio | kFlagSoftVolume, nullptr);
    // Network streams stay in push mode (no ring buffer): pull mode would send demuxers to the
    // end of the file first, an extra round trip before every track over a slow link.
    m_reach->reset();

    // The decoded audio is followed where it enters playbin's output stage. An audio filter would
    // see the same, but playbin wraps one in converters of its own, which cost each track's
    // start a millisecond or more.
    if (GstElement *playsink = gst_bin_get_by_name(GST_BIN(m_playbin), "playsink")) {
        g_signal_connect_data(playsink, "pad-added", G_CALLBACK(&PlaybinPipeline::onOutputPadAdded),
                              new std::shared_ptr<ReachTracker>(m_reach),
                              [](gpointer p, GClosure *) { delete static_cast<std::shared_ptr<ReachTracker> *>(p); },
                              GConnectFlags(0));
        gst_object_unref(playsink);
    }

    g_signal_connect(m_playbin, "about-to-finish", G_CALLBACK(&PlaybinPipeline::onAboutToFinish), this);
    g_signal_connect(m_playbin, "source-setup", G_CALLBACK(&PlaybinPipeline::onSourceSetup), this);
    g_signal_connect(m_playbin, "element-setup", G_CALLBACK(&PlaybinPipeline::onElementSetup), this);

    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&PlaybinPipeline::onBusMessage), this, nullptr);
    gst_object_unref(bus);
}

PlaybinPipeline::~PlaybinPipeline()
{
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_playbin);
    // Messages still on their way to the main thread go with their queued calls.
}

int PlaybinPipeline::onBusMessage(void *, GstMessage *message, void *data)
{
    // Answering GST_BUS_DROP, this handler owns the message.
    BusMessage held = adoptBusMessage(message);
    auto *self = static_cast<PlaybinPipeline *>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_STREAM_START:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_DURATION_CHANGED:
    case GST_MESSAGE_WARNING:
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, "http-headers"))
            break;
        return GST_BUS_DROP;
    default:
        return GST_BUS_DROP;
    }
    Tag tag;
    {
        QMutexLocker lock(&self->m_mutex);
        tag.epoch = self->m_epoch.load();
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_START && self->m_armed) {
            tag.armed = std::exchange(self->m_armed, 0);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            tag.armed = self->m_armed;
        }
    }
    QMetaObject::invokeMethod(
        self, [self, held, tag] { self->handle(held.get(), tag); }, Qt::QueuedConnection);
    return GST_BUS_DROP;
}

void PlaybinPipeline::handle(GstMessage *message, const Tag &tag)
{
    if (tag.epoch != m_epoch.load())
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
        // Comes before the source's error, from the same thread.
        if (const QUrl target = MediaErrors::redirectLocation(message); target.isValid())
            m_lastRedirect = target;
        break;
    case GST_MESSAGE_ERROR: {
        PipelineError error;
        error.fault = MediaErrors::read(message);
        if (error.fault.isRedirect() && !error.fault.redirectTarget.isValid())
            error.fault.redirectTarget = std::exchange(m_lastRedirect, QUrl());
        error.armedGeneration = tag.armed;
        GstObject *src = GST_MESSAGE_SRC(message);
        error.fromSink = m_sink && src && (src == GST_OBJECT(m_sink) || gst_object_has_as_ancestor(src, GST_OBJECT(m_sink)));
        Q_EMIT failed(error);
        break;
    }
    case GST_MESSAGE_EOS:
        Q_EMIT endOfStream();
        break;
    case GST_MESSAGE_STREAM_START:
        if (tag.armed) {
            {
                QMutexLocker lock(&m_mutex);
                if (m_inFlight == tag.armed)
                    m_inFlight = 0;
            }
            // Still the old stream's end (where the stream before reached): not the new one's.
            m_staleFrom.reset();
            const auto previous = reachedBeforeLastStart();
            if (const auto at = position(); at && previous && *previous > 0.5 && qAbs(*at - *previous) < 0.5)
                m_staleFrom = qMin(*at, *previous);
            Q_EMIT handedOver(tag.armed);
        }
        break;
    case GST_MESSAGE_ASYNC_DONE: {
        const bool first = !m_prerolled;
        m_prerolled = true;
        Q_EMIT prerolled(first);
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
        Q_EMIT durationChanged();
        break;
    case GST_MESSAGE_WARNING: {
        GError *error = nullptr;
        gst_message_parse_warning(message, &error, nullptr);
        qCDebug(lcPipeline) << "pipeline warning" << (error ? error->code : 0) << "from"
                            << GST_OBJECT_NAME(GST_MESSAGE_SRC(message));
        if (error)
            g_error_free(error);
        break;
    }
    default:
        break;
    }
}

void PlaybinPipeline::onAboutToFinish(GstElement *playbin, void *data)
{
    // Streaming thread: the next address must be set here and now.
    auto *self = static_cast<PlaybinPipeline *>(data);
    QByteArray uri;
    {
        QMutexLocker lock(&self->m_mutex);
        if (self->m_armed || !self->m_next)
            return;
        uri = self->m_next->uri;
        self->m_armed = self->m_next->generation;
        // Used up: the next about-to-finish may come before the main thread has seen this hand-over.
        self->m_inFlight = self->m_next->generation;
        self->m_next.reset();
    }
    // Outside the lock: setting the address takes playbin's own lock, which the main thread
    // holds while it stops the pipeline, and the messages that stop posts take ours in the bus
    // handler. Holding ours here froze both threads. A stop waits for this callback to return,
    // so the address cannot land on a pipeline stopped meanwhile.
    g_object_set(playbin, "uri", uri.constData(), nullptr);
}

void PlaybinPipeline::onSourceSetup(GstElement *, GstElement *source, void *data)
{
    auto *self = static_cast<PlaybinPipeline *>(data);
    if (self->m_sourceSetup)
        self->m_sourceSetup(source);
}

void PlaybinPipeline::onOutputPadAdded(GstElement *, GstPad *pad, void *data)
{
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SINK || !g_str_has_prefix(GST_PAD_NAME(pad), "audio"))
        return;
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        [](GstPad *, GstPadProbeInfo *info, gpointer d) -> GstPadProbeReturn {
            ReachTracker &t = **static_cast<std::shared_ptr<ReachTracker> *>(d);
            QMutexLocker lock(&t.mutex);
            if (info->type & GST_PAD_PROBE_TYPE_BUFFER)
                t.onBuffer(GST_PAD_PROBE_INFO_BUFFER(info));
            else if (GstEvent *ev = GST_PAD_PROBE_INFO_EVENT(info))
                t.onEvent(ev);
            return GST_PAD_PROBE_OK;
        },
        new std::shared_ptr<ReachTracker>(*static_cast<std::shared_ptr<ReachTracker> *>(data)),
        [](gpointer p) { delete static_cast<std::shared_ptr<ReachTracker> *>(p); });
}

void PlaybinPipeline::onElementSetup(GstElement *, GstElement *element, void *data)
{
    static_cast<PlaybinPipeline *>(data)->m_trimmer->watch(element);
}

void PlaybinPipeline::offerNext(const std::function<std::optional<Next>(quint64 inFlight)> &choose)
{
    QMutexLocker lock(&m_mutex);
    m_next = choose(m_inFlight);
}

bool PlaybinPipeline::handoverPending() const
{
    QMutexLocker lock(&m_mutex);
    return m_armed != 0 || m_inFlight != 0;
}

void PlaybinPipeline::open(const QByteArray &uri)
{
    stop();
    g_object_set(m_playbin, "uri", uri.constData(), nullptr);
}

void PlaybinPipeline::stop()
{
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    {
        QMutexLocker lock(&m_mutex);
        ++m_epoch; // messages of what ran before are now stale
        m_armed = 0;
        m_inFlight = 0;
        m_next.reset();
    }
    m_reach->reset();
    m_trimmer->reset();
    m_prerolled = false;
    m_lastRedirect.clear();
    m_staleFrom.reset();
}

void PlaybinPipeline::setPlaying(bool playing)
{
    if (gst_element_set_state(m_playbin, playing ? GST_STATE_PLAYING : GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        qCInfo(lcPipeline) << "the pipeline refused the state change";
}

void PlaybinPipeline::setVolume(double volume)
{
    g_object_set(m_playbin, "volume", volume, nullptr);
}

void PlaybinPipeline::setSink(GstElement *sink)
{
    if (!sink)
        return;
    m_sink = sink;
    g_object_set(m_playbin, "audio-sink", sink, nullptr);
}

std::optional<double> PlaybinPipeline::position() const
{
    gint64 pos = 0;
    if (!m_prerolled || !gst_element_query_position(m_playbin, GST_FORMAT_TIME, &pos) || pos < 0)
        return std::nullopt;
    const double at = double(pos) / GST_SECOND;
    if (m_staleFrom) {
        if (at >= *m_staleFrom - 0.25)
            return std::nullopt;
        m_staleFrom.reset(); // the new stream's segment has arrived
    }
    return at;
}

std::optional<double> PlaybinPipeline::duration() const
{
    gint64 d = 0;
    if (m_prerolled && gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &d) && d > 0)
        return double(d) / GST_SECOND;
    return std::nullopt;
}

bool PlaybinPipeline::seek(double seconds)
{
    m_staleFrom.reset(); // the seek's segment replaces both
    return gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                   gint64(seconds * GST_SECOND));
}

double PlaybinPipeline::reached() const
{
    QMutexLocker lock(&m_reach->mutex);
    return double(m_reach->reached) / GST_SECOND;
}

std::optional<double> PlaybinPipeline::reachedBeforeLastStart() const
{
    QMutexLocker lock(&m_reach->mutex);
    return m_reach->previous >= 0 ? std::optional<double>(double(m_reach->previous) / GST_SECOND) : std::nullopt;
}

} // namespace lirra::platform::audio
