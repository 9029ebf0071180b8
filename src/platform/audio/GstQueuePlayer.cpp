#include "GstQueuePlayer.h"

#include "AudioDeviceMonitor.h"
#include "HlsRelay.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include <gst/gst.h>

#include <cmath>
#include <limits>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcPlayer, "lirra.audio.player")

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// playbin's GstPlayFlags
constexpr guint kFlagAudio = 1u << 1;
constexpr guint kFlagSoftVolume = 1u << 4;

void ensureGst()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
}

bool hasProperty(gpointer object, const char *name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(object), name) != nullptr;
}

// The HTTP status behind an error, from the message details or the debug text (digits only).
int httpStatusOf(GstMessage *message, const gchar *debug)
{
    if (message) {
        const GstStructure *details = nullptr;
        gst_message_parse_error_details(message, &details);
        guint code = 0;
        if (details && gst_structure_get_uint(details, "http-status-code", &code))
            return int(code);
    }
    if (debug) {
        static const QRegularExpression re(QStringLiteral("\\((\\d{3})\\), URL"));
        const auto m = re.match(QString::fromUtf8(debug));
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

// A message for the user. GStreamer's own texts and debug strings carry the address with its
// token, so none of them is passed on.
QString describeError(const GError *error, int httpStatus, bool local)
{
    if (httpStatus == 401 || httpStatus == 403)
        return QStringLiteral("The server refused access to this track (HTTP %1).").arg(httpStatus);
    if (httpStatus == 404)
        return QStringLiteral("The server could not find this track (HTTP 404).");
    if (httpStatus >= 400)
        return QStringLiteral("The server could not deliver this track (HTTP %1).").arg(httpStatus);
    if (!error)
        return QStringLiteral("This track could not be played.");
    if (error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return local ? QStringLiteral("The audio file of this track is missing.")
                         : QStringLiteral("The server could not find this track.");
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return QStringLiteral("The server refused access to this track.");
        case GST_RESOURCE_ERROR_OPEN_WRITE:
        case GST_RESOURCE_ERROR_BUSY:
        case GST_RESOURCE_ERROR_SETTINGS:
            return QStringLiteral("The audio output could not be opened.");
        default:
            return local ? QStringLiteral("The audio file of this track could not be read.")
                         : QStringLiteral("The connection to the server broke off while loading this track.");
        }
    }
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FAILED:
            return QStringLiteral("The audio data of this track is damaged.");
        default:
            return QStringLiteral("This track is not in an audio format that can be played.");
        }
    }
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return QStringLiteral("This track is not in an audio format that can be played.");
    return QStringLiteral("This track could not be played.");
}

QString describeMessage(GstMessage *message, bool local, QString *logText)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const int status = httpStatusOf(message, debug);
    QString text = describeError(error, status, local);
    // A network source that gives up mid-stream reports a flow error: the connection broke.
    GstObject *src = GST_MESSAGE_SRC(message);
    if (!local && status == 0 && src && GST_IS_ELEMENT(src) && GST_OBJECT_FLAG_IS_SET(src, GST_ELEMENT_FLAG_SOURCE)
        && error && error->domain == GST_STREAM_ERROR)
        text = QStringLiteral("The connection to the server broke off while loading this track.");
    if (logText) {
        *logText = QStringLiteral("%1 error %2 from %3 (HTTP %4)")
                       .arg(error ? QString::fromUtf8(g_quark_to_string(error->domain)) : QStringLiteral("unknown"))
                       .arg(error ? error->code : 0)
                       .arg(QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))))
                       .arg(status);
    }
    if (error)
        g_error_free(error);
    g_free(debug);
    return text;
}

GstStructure *headerStructure(const HttpHeaders &headers)
{
    GstStructure *s = gst_structure_new_empty("extra-headers");
    for (const auto &h : headers) {
        // Field names must be plain tokens; a header that is not one cannot be sent this way.
        const QByteArray name = h.first.trimmed();
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_\\-]*$"));
        if (!valid.match(QString::fromLatin1(name)).hasMatch())
            continue;
        gst_structure_set(s, name.constData(), G_TYPE_STRING, h.second.constData(), nullptr);
    }
    return s;
}

void configureSource(GstElement *source, const HttpHeaders &headers, int timeoutSeconds)
{
    if (!headers.isEmpty() && hasProperty(source, "extra-headers")) {
        GstStructure *s = headerStructure(headers);
        g_object_set(source, "extra-headers", s, nullptr);
        gst_structure_free(s);
    }
    if (hasProperty(source, "timeout"))
        g_object_set(source, "timeout", guint(qMax(1, timeoutSeconds)), nullptr);
    if (hasProperty(source, "retries"))
        g_object_set(source, "retries", 1, nullptr);
}

struct ProbeResult {
    bool ok = false;
    QString message;
    double duration = kNaN;
};

struct ProbeContext {
    HttpHeaders headers;
    int timeoutSeconds;
};

// Opens the item the way the player will (same source, headers and decoders) up to its first
// decoded audio, so a broken track fails before it is due.
ProbeResult runProbe(const QByteArray &uri, const HttpHeaders &headers, int timeoutMs, bool local)
{
    ProbeResult result;
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink) {
        result.message = QStringLiteral("This track could not be played.");
        return result;
    }
    g_object_set(playbin, "uri", uri.constData(), "flags", kFlagAudio, "audio-sink", sink, nullptr);
    ProbeContext ctx{headers, (timeoutMs + 999) / 1000};
    g_signal_connect(playbin, "source-setup", G_CALLBACK(+[](GstElement *, GstElement *source, gpointer data) {
                         auto *c = static_cast<ProbeContext *>(data);
                         configureSource(source, c->headers, c->timeoutSeconds);
                     }),
                     &ctx);
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    GstBus *bus = gst_element_get_bus(playbin);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs + 5000) * GST_MSECOND,
                                                 GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    if (!msg) {
        result.message = QStringLiteral("The server did not answer in time for this track.");
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
        QString log;
        result.message = describeMessage(msg, local, &log);
        qCInfo(lcPlayer).noquote() << "probe failed:" << log;
    } else {
        result.ok = true;
        gint64 d = 0;
        if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &d) && d > 0)
            result.duration = double(d) / GST_SECOND;
    }
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return result;
}

// How far into its track the decoded audio reached (stream time), kept by a probe on the filter.
struct ReachTracker {
    QMutex mutex;
    GstSegment segment;
    gint64 reached = 0;
    gint64 previous = -1; // the stream before the last stream start
    QByteArray streamId;
};

} // namespace

// One tracker per player, owned by the filter's probe.
static ReachTracker *trackerOf(GstElement *playbin)
{
    return static_cast<ReachTracker *>(g_object_get_data(G_OBJECT(playbin), "lirra-reach"));
}

GstQueuePlayer::GstQueuePlayer(QObject *parent) : GstQueuePlayer(GstQueuePlayerOptions{}, parent) {}

GstQueuePlayer::GstQueuePlayer(GstQueuePlayerOptions options, QObject *parent)
    : QueuePlayer(parent), m_options(std::move(options))
{
    ensureGst();
    m_timeoutSeconds = qMax(1, (m_options.networkTimeoutMs + 999) / 1000);
    m_playbin = gst_element_factory_make("playbin", nullptr);
    Q_ASSERT(m_playbin);
    gst_object_ref_sink(m_playbin);
    g_object_set(m_playbin, "flags", kFlagAudio | kFlagSoftVolume, nullptr);
    // Network streams stay in push mode (no ring buffer): pull mode would send demuxers to the
    // end of the file first, an extra round trip before every track over a slow link. The cost:
    // Ogg over HTTP keeps its end padding (about 10 ms) that it trims exactly from local files.

    // Tracks how far each stream's audio reached, to tell a truncated track from a finished one.
    auto *tracker = new ReachTracker;
    gst_segment_init(&tracker->segment, GST_FORMAT_TIME);
    g_object_set_data_full(G_OBJECT(m_playbin), "lirra-reach", tracker,
                           [](gpointer p) { delete static_cast<ReachTracker *>(p); });
    GstElement *filter = gst_element_factory_make("identity", nullptr);
    GstPad *pad = gst_element_get_static_pad(filter, "src");
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            auto *t = static_cast<ReachTracker *>(data);
            QMutexLocker lock(&t->mutex);
            if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
                GstBuffer *buf = GST_PAD_PROBE_INFO_BUFFER(info);
                if (GST_BUFFER_PTS_IS_VALID(buf)) {
                    GstClockTime end = GST_BUFFER_PTS(buf)
                                       + (GST_BUFFER_DURATION_IS_VALID(buf) ? GST_BUFFER_DURATION(buf) : 0);
                    const guint64 st = gst_segment_to_stream_time(&t->segment, GST_FORMAT_TIME, end);
                    if (st != GST_CLOCK_TIME_NONE)
                        t->reached = qMax<gint64>(t->reached, gint64(st));
                }
            } else if (GstEvent *ev = GST_PAD_PROBE_INFO_EVENT(info)) {
                if (GST_EVENT_TYPE(ev) == GST_EVENT_SEGMENT) {
                    const GstSegment *seg = nullptr;
                    gst_event_parse_segment(ev, &seg);
                    if (seg && seg->format == GST_FORMAT_TIME)
                        gst_segment_copy_into(seg, &t->segment);
                } else if (GST_EVENT_TYPE(ev) == GST_EVENT_STREAM_START) {
                    // Some demuxers resend the stream start of the same stream: only a new id counts.
                    const gchar *id = nullptr;
                    gst_event_parse_stream_start(ev, &id);
                    const QByteArray streamId(id ? id : "");
                    if (streamId.isEmpty() || streamId != t->streamId) {
                        t->streamId = streamId;
                        t->previous = t->reached;
                        t->reached = 0;
                    }
                }
            }
            return GST_PAD_PROBE_OK;
        },
        tracker, nullptr);
    gst_object_unref(pad);
    g_object_set(m_playbin, "audio-filter", filter, nullptr);

    g_signal_connect(m_playbin, "about-to-finish", G_CALLBACK(&GstQueuePlayer::onAboutToFinish), this);
    g_signal_connect(m_playbin, "source-setup", G_CALLBACK(&GstQueuePlayer::onSourceSetup), this);

    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
            auto *self = static_cast<GstQueuePlayer *>(data);
            switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_ERROR:
            case GST_MESSAGE_EOS:
            case GST_MESSAGE_STREAM_START:
            case GST_MESSAGE_ASYNC_DONE:
            case GST_MESSAGE_DURATION_CHANGED:
            case GST_MESSAGE_WARNING:
                break;
            default:
                return GST_BUS_DROP;
            }
            Tagged tag;
            {
                QMutexLocker lock(&self->m_mutex);
                tag.epoch = self->m_epoch.load();
                if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_START && self->m_armed) {
                    tag.armedItem = self->m_armedItem;
                    self->m_armed = false;
                    self->m_armedItem = nullptr;
                } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && self->m_armed) {
                    tag.armedItem = self->m_armedItem;
                }
            }
            gst_message_ref(message);
            QMetaObject::invokeMethod(
                self,
                [self, message, tag] {
                    self->handleMessage(message, tag);
                    gst_message_unref(message);
                },
                Qt::QueuedConnection);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);

    if (m_options.monitorDevices && !m_options.sinkFactory) {
        m_devices = new AudioDeviceMonitor(this);
        connect(m_devices, &AudioDeviceMonitor::devicesChanged, this, &GstQueuePlayer::onDevicesChanged);
        connect(m_devices, &AudioDeviceMonitor::deviceRemoved, this, &GstQueuePlayer::onDeviceRemoved);
    }
    setSink(makeSink());
    m_lastHasOutput = hasAudioOutput();

    m_tick.setInterval(qMax(20, m_options.timeUpdateIntervalMs));
    connect(&m_tick, &QTimer::timeout, this, &GstQueuePlayer::tick);
    m_seekGuard.setSingleShot(true);
    connect(&m_seekGuard, &QTimer::timeout, this, [this] {
        qCInfo(lcPlayer) << "a seek did not complete in time";
        completeSeek(false);
    });
    setVolume(1.0f);
}

GstQueuePlayer::~GstQueuePlayer()
{
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_playbin);
    for (auto it = m_relayUrls.cbegin(); it != m_relayUrls.cend(); ++it)
        HlsRelay::instance().unregisterStream(it.value());
}

QString GstQueuePlayer::noOutputMessage()
{
    return QStringLiteral("No audio output is available, so nothing can be heard. Connect speakers or "
                          "headphones, or check that the sound system is running.");
}

GstElement *GstQueuePlayer::makeSink()
{
    if (m_options.sinkFactory)
        return m_options.sinkFactory();
    if (m_devices && !m_deviceId.isEmpty()) {
        if (GstElement *e = m_devices->createElement(m_deviceId))
            return e;
    }
    // An explicit pulsesink can move its stream between devices while playing.
    if (m_devices && !m_devices->devices().isEmpty() && !m_devices->pulseSinkName(m_devices->devices().first().id).isEmpty()) {
        if (GstElement *e = gst_element_factory_make("pulsesink", nullptr))
            return e;
    }
    return gst_element_factory_make("autoaudiosink", nullptr);
}

void GstQueuePlayer::setSink(GstElement *sink)
{
    if (!sink)
        return;
    m_sink = sink;
    m_fakeFallback = false;
    g_object_set(m_playbin, "audio-sink", sink, nullptr);
}

bool GstQueuePlayer::usesFakeFallback() const
{
    if (!m_sink || m_options.sinkFactory)
        return false;
    GstElementFactory *f = gst_element_get_factory(m_sink);
    if (!f || g_strcmp0(GST_OBJECT_NAME(f), "autoaudiosink") != 0)
        return false;
    bool fake = false;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(m_sink));
    GValue v = G_VALUE_INIT;
    while (gst_iterator_next(it, &v) == GST_ITERATOR_OK) {
        auto *child = GST_ELEMENT(g_value_get_object(&v));
        GstElementFactory *cf = gst_element_get_factory(child);
        if (cf && g_strcmp0(GST_OBJECT_NAME(cf), "fakesink") == 0)
            fake = true;
        g_value_reset(&v);
    }
    g_value_unset(&v);
    gst_iterator_free(it);
    return fake;
}

bool GstQueuePlayer::hasAudioOutput() const
{
    if (m_options.sinkFactory)
        return true;
    if (m_fakeFallback)
        return false;
    if (m_devices)
        return !m_devices->devices().isEmpty();
    return true;
}

QList<AudioOutputDevice> GstQueuePlayer::outputDevices() const
{
    return m_devices ? m_devices->devices() : QList<AudioOutputDevice>();
}

bool GstQueuePlayer::setOutputDevice(const QString &id)
{
    if (!m_devices)
        return id.isEmpty();
    if (!id.isEmpty() && !m_devices->contains(id))
        return false;
    if (id == m_deviceId)
        return true;
    const QString pulseTarget = id.isEmpty() ? m_devices->pulseSinkName(m_devices->defaultDeviceId())
                                             : m_devices->pulseSinkName(id);
    GstElementFactory *f = m_sink ? gst_element_get_factory(m_sink) : nullptr;
    const bool livePulse = f && g_strcmp0(GST_OBJECT_NAME(f), "pulsesink") == 0
                           && (!pulseTarget.isEmpty() || id.isEmpty());
    m_deviceId = id;
    if (livePulse) {
        // pulsesink moves its running stream to the new device.
        g_object_set(m_sink, "device", pulseTarget.isEmpty() ? nullptr : pulseTarget.toUtf8().constData(), nullptr);
    } else {
        rebuildOutput();
    }
    Q_EMIT outputDeviceChanged(m_deviceId);
    return true;
}

void GstQueuePlayer::rebuildOutput()
{
    // A new sink, and carry on where we were.
    double at = m_loaded ? m_loaded->m_currentTime : -1;
    if (m_loaded && m_prerolled) {
        gint64 pos = 0;
        if (gst_element_query_position(m_playbin, GST_FORMAT_TIME, &pos) && pos > 0)
            at = double(pos) / GST_SECOND;
    }
    stopPipeline();
    setSink(makeSink());
    if (!m_items.isEmpty()) {
        m_resumeAt = at > 0 ? at : -1;
        loadCurrent();
    }
}

void GstQueuePlayer::onDevicesChanged()
{
    Q_EMIT outputDevicesChanged();
    const bool has = hasAudioOutput();
    if (has != m_lastHasOutput) {
        m_lastHasOutput = has;
        Q_EMIT audioOutputAvailabilityChanged(has);
    }
}

void GstQueuePlayer::onDeviceRemoved(const QString &id)
{
    if (id.isEmpty() || id != m_deviceId)
        return;
    qCInfo(lcPlayer) << "the selected output device went away; using the default output";
    // Its stream may be gone with it, so a live move is not enough: build the output anew.
    m_deviceId.clear();
    rebuildOutput();
    Q_EMIT outputDeviceChanged(m_deviceId);
    Q_EMIT outputNotice(QStringLiteral("The selected output device is no longer available. Playing on the default output."));
}

QByteArray GstQueuePlayer::uriFor(const PlayerItemPtr &item)
{
    auto it = m_uris.constFind(item.data());
    if (it != m_uris.constEnd())
        return *it;
    QByteArray uri;
    if (item->isHls()) {
        const QUrl relay = HlsRelay::instance().registerStream(item->url(), item->headers(), m_options.networkTimeoutMs);
        if (relay.isValid()) {
            m_relayUrls.insert(item.data(), relay);
            uri = relay.toEncoded();
        }
    }
    if (uri.isEmpty())
        uri = item->playableUrl().toEncoded();
    m_uris.insert(item.data(), uri);
    if (!item->url().isLocalFile() && !item->isHls()) {
        QMutexLocker lock(&m_mutex);
        m_sourceHeaders.insert(uri, item->headers());
    }
    return uri;
}

void GstQueuePlayer::forget(const PlayerItemPtr &item)
{
    const QByteArray uri = m_uris.take(item.data());
    m_probed.remove(item.data());
    bool stillUsed = false;
    for (auto it = m_uris.cbegin(); it != m_uris.cend(); ++it)
        stillUsed = stillUsed || it.value() == uri;
    if (!stillUsed) {
        QMutexLocker lock(&m_mutex);
        m_sourceHeaders.remove(uri);
    }
    if (m_relayUrls.contains(item.data()))
        HlsRelay::instance().unregisterStream(m_relayUrls.take(item.data()));
    if (m_loaded == item.data())
        m_loaded = nullptr;
}

void GstQueuePlayer::onAboutToFinish(GstElement *playbin, gpointer data)
{
    // Streaming thread: the next address must be set here and now.
    auto *self = static_cast<GstQueuePlayer *>(data);
    QMutexLocker lock(&self->m_mutex);
    if (self->m_armed || self->m_next.uri.isEmpty())
        return;
    g_object_set(playbin, "uri", self->m_next.uri.constData(), nullptr);
    self->m_armed = true;
    self->m_armedItem = self->m_next.item;
    // Used up: the next about-to-finish may come before the main thread has seen this hand-over.
    self->m_inFlight = self->m_next.item;
    self->m_next = {};
}

void GstQueuePlayer::onSourceSetup(GstElement *, GstElement *source, gpointer data)
{
    auto *self = static_cast<GstQueuePlayer *>(data);
    HttpHeaders headers;
    int timeout;
    {
        QMutexLocker lock(&self->m_mutex);
        timeout = self->m_timeoutSeconds;
        if (hasProperty(source, "location")) {
            gchar *location = nullptr;
            g_object_get(source, "location", &location, nullptr);
            headers = self->m_sourceHeaders.value(QByteArray(location ? location : ""));
            g_free(location);
        }
    }
    configureSource(source, headers, timeout);
}

void GstQueuePlayer::stopPipeline()
{
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    {
        QMutexLocker lock(&m_mutex);
        ++m_epoch; // messages of what ran before are now stale
        m_armed = false;
        m_armedItem = nullptr;
        m_inFlight = nullptr;
        m_next = {};
    }
    if (ReachTracker *t = trackerOf(m_playbin)) {
        QMutexLocker lock(&t->mutex);
        t->reached = 0;
        t->previous = -1;
        t->streamId.clear();
        gst_segment_init(&t->segment, GST_FORMAT_TIME);
    }
    m_loaded = nullptr;
    m_prerolled = false;
    m_tick.stop();
}

void GstQueuePlayer::loadCurrent()
{
    completeSeek(false);
    stopPipeline();
    updateSlot();
    if (m_items.isEmpty()) {
        updateRate();
        return;
    }
    const PlayerItemPtr item = m_items.first();
    if (item->status() == PlayerItem::Status::Failed) {
        updateRate();
        return;
    }
    if (item->url().isLocalFile() && !QFileInfo::exists(item->playableUrl().toLocalFile())) {
        const bool package = item->url().path().endsWith(QLatin1String(kStreamPackageSuffix));
        QTimer::singleShot(0, this, [this, weak = item.toWeakRef(), package] {
            if (const auto it = weak.toStrongRef(); it && m_items.contains(it))
                failItem(it, package ? QStringLiteral("The downloaded copy of this track is incomplete.")
                                     : QStringLiteral("The audio file of this track is missing."));
        });
        return;
    }
    const QByteArray uri = uriFor(item);
    qCDebug(lcPlayer).noquote() << "loading" << item->redactedUrl();
    g_object_set(m_playbin, "uri", uri.constData(), nullptr);
    m_loaded = item.data();
    g_object_set(m_playbin, "volume", double(m_volume), nullptr);
    applyState();
    m_tick.start();
    updateRate();
}

void GstQueuePlayer::applyState()
{
    if (!m_loaded)
        return;
    const GstStateChangeReturn r = gst_element_set_state(m_playbin, m_wantPlaying ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    if (r == GST_STATE_CHANGE_FAILURE)
        qCInfo(lcPlayer) << "the pipeline refused the state change";
}

void GstQueuePlayer::updateSlot()
{
    QMutexLocker lock(&m_mutex);
    // The item after the one already handed to playbin, when a hand-over is still on its way here.
    qsizetype index = 1;
    if (m_inFlight) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).data() == m_inFlight)
                index = i + 1;
        }
    }
    Slot next;
    if (m_items.size() > index && m_items.at(index)->status() != PlayerItem::Status::Failed) {
        const PlayerItemPtr &item = m_items.at(index);
        const bool missing = item->url().isLocalFile() && !QFileInfo::exists(item->playableUrl().toLocalFile());
        if (!missing) {
            lock.unlock();
            next.uri = uriFor(item);
            lock.relock();
            next.item = item.data();
        }
    }
    m_next = next;
}

void GstQueuePlayer::updateRate()
{
    const PlayerItemPtr current = currentItem();
    const double rate = (m_wantPlaying && current && current->status() != PlayerItem::Status::Failed) ? 1.0 : 0.0;
    if (rate != m_rate) {
        m_rate = rate;
        Q_EMIT rateChanged(rate);
    }
}

void GstQueuePlayer::insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after)
{
    if (!item || m_items.contains(item))
        return;
    qsizetype index = m_items.size();
    if (after) {
        const qsizetype at = m_items.indexOf(after);
        if (at >= 0)
            index = at + 1;
    }
    m_items.insert(index, item);
    Q_EMIT itemsChanged();
    if (index == 0) {
        loadCurrent();
        Q_EMIT currentItemChanged();
        Q_EMIT durationChanged(duration());
    } else {
        updateSlot();
        if (index == 1)
            probe(item);
    }
}

void GstQueuePlayer::advanceToNextItem()
{
    if (m_items.isEmpty())
        return;
    const PlayerItemPtr old = m_items.takeFirst();
    forget(old);
    loadCurrent();
    if (m_items.size() > 1)
        probe(m_items.at(1));
    Q_EMIT itemsChanged();
    Q_EMIT currentItemChanged();
    Q_EMIT durationChanged(duration());
}

void GstQueuePlayer::removeItem(const PlayerItemPtr &item)
{
    const qsizetype index = m_items.indexOf(item);
    if (index < 0)
        return;
    if (index == 0) {
        advanceToNextItem();
        return;
    }
    m_items.removeAt(index);
    forget(item);
    updateSlot();
    if (index == 1 && m_items.size() > 1)
        probe(m_items.at(1));
    Q_EMIT itemsChanged();
}

void GstQueuePlayer::removeAllItems()
{
    completeSeek(false);
    stopPipeline();
    const auto old = m_items;
    m_items.clear();
    for (const auto &item : old)
        forget(item);
    updateSlot();
    updateRate();
    if (!old.isEmpty()) {
        Q_EMIT itemsChanged();
        Q_EMIT currentItemChanged();
        Q_EMIT durationChanged(kNaN);
    }
}

void GstQueuePlayer::play()
{
    m_wantPlaying = true;
    if (m_loaded)
        applyState();
    else if (!m_items.isEmpty() && m_items.first()->status() != PlayerItem::Status::Failed)
        loadCurrent();
    updateRate();
    if (!hasAudioOutput())
        Q_EMIT outputNotice(noOutputMessage());
}

void GstQueuePlayer::pause()
{
    m_wantPlaying = false;
    if (m_loaded)
        applyState();
    updateRate();
}

double GstQueuePlayer::currentTime() const
{
    if (!m_loaded)
        return m_items.isEmpty() ? kNaN : m_items.first()->currentTime();
    gint64 pos = 0;
    if (m_seek)
        return m_seek->seconds;
    if (m_prerolled && gst_element_query_position(m_playbin, GST_FORMAT_TIME, &pos) && pos >= 0)
        return double(pos) / GST_SECOND;
    return m_loaded->m_currentTime;
}

double GstQueuePlayer::duration() const
{
    if (m_items.isEmpty())
        return kNaN;
    const PlayerItemPtr current = m_items.first();
    if (m_loaded == current.data() && m_prerolled) {
        gint64 d = 0;
        if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &d) && d > 0)
            return double(d) / GST_SECOND;
    }
    return current->duration();
}

void GstQueuePlayer::setVolume(float volume)
{
    m_volume = std::isfinite(volume) ? qBound(0.0f, volume, 1.0f) : 1.0f;
    g_object_set(m_playbin, "volume", double(m_volume), nullptr);
}

quint64 GstQueuePlayer::startSeek(double seconds)
{
    const quint64 id = ++m_lastSeekId;
    completeSeek(false); // a newer seek interrupts an older one
    const PlayerItemPtr current = currentItem();
    if (!current || !m_loaded || current->status() == PlayerItem::Status::Failed || !std::isfinite(seconds)) {
        Q_EMIT seekCompleted(id, false);
        return id;
    }
    double target = qMax(0.0, seconds);
    const double d = duration();
    if (std::isfinite(d))
        target = qMin(target, d);
    m_seek = PendingSeek{id, target, false};
    m_seekGuard.start(qMax(5000, m_options.networkTimeoutMs + 2000));
    if (m_prerolled) {
        m_seek->issued = true;
        if (!gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     gint64(target * GST_SECOND))) {
            completeSeek(false);
        }
    }
    // Not prerolled yet: the seek runs as soon as the item is ready.
    return id;
}

void GstQueuePlayer::completeSeek(bool finished)
{
    if (!m_seek)
        return;
    const PendingSeek seek = *m_seek;
    m_seek.reset();
    m_seekGuard.stop();
    if (finished && m_loaded) {
        m_loaded->m_currentTime = seek.seconds;
        Q_EMIT timeChanged(seek.seconds);
    }
    Q_EMIT seekCompleted(seek.id, finished);
}

void GstQueuePlayer::tick()
{
    if (!m_loaded || !m_prerolled)
        return;
    gint64 pos = 0;
    if (gst_element_query_position(m_playbin, GST_FORMAT_TIME, &pos) && pos >= 0) {
        const double seconds = double(pos) / GST_SECOND;
        bool armed;
        {
            QMutexLocker lock(&m_mutex);
            armed = m_armed;
        }
        // During a hand-over the position may already be the next track's: never step back then.
        if (!armed || seconds >= m_loaded->m_currentTime)
            m_loaded->m_currentTime = seconds;
        if (!m_seek)
            Q_EMIT timeChanged(m_loaded->m_currentTime);
        if (armed)
            return;
    }
    gint64 d = 0;
    if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &d) && d > 0)
        m_loaded->m_duration = double(d) / GST_SECOND;
}

void GstQueuePlayer::probe(const PlayerItemPtr &item)
{
    if (!item || m_probed.contains(item.data()) || item->status() != PlayerItem::Status::Unknown)
        return;
    m_probed.insert(item.data());
    if (item->url().isLocalFile() && !QFileInfo::exists(item->playableUrl().toLocalFile())) {
        const bool package = item->url().path().endsWith(QLatin1String(kStreamPackageSuffix));
        QTimer::singleShot(0, this, [this, weak = item.toWeakRef(), package] {
            if (const auto it = weak.toStrongRef(); it && m_items.contains(it))
                onProbeResult(it, false,
                              package ? QStringLiteral("The downloaded copy of this track is incomplete.")
                                      : QStringLiteral("The audio file of this track is missing."),
                              kNaN);
        });
        return;
    }
    const QByteArray uri = uriFor(item);
    const HttpHeaders headers = item->isHls() ? HttpHeaders() : item->headers();
    const bool local = item->url().isLocalFile();
    const int timeoutMs = m_options.networkTimeoutMs;
    QPointer<GstQueuePlayer> guard(this);
    QWeakPointer<PlayerItem> weak = item.toWeakRef();
    // Probes wait on the network: keep them off the global pool that other work shares.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    pool->start([uri, headers, local, timeoutMs, guard, weak] {
        const ProbeResult r = runProbe(uri, headers, timeoutMs, local);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, weak, r] {
                const PlayerItemPtr item = weak.toStrongRef();
                if (guard && item)
                    guard->onProbeResult(item, r.ok, r.message, r.duration);
            },
            Qt::QueuedConnection);
    });
}

void GstQueuePlayer::onProbeResult(const PlayerItemPtr &item, bool ok, const QString &message, double duration)
{
    if (!m_items.contains(item) || item->status() == PlayerItem::Status::Failed)
        return;
    if (std::isfinite(duration) && !std::isfinite(item->m_duration))
        item->m_duration = duration;
    if (ok) {
        item->markReady();
        return;
    }
    // Playing it already (it was handed over meanwhile): the pipeline reports for itself.
    if (m_loaded == item.data())
        return;
    failItem(item, message);
}

void GstQueuePlayer::failItem(const PlayerItemPtr &item, const QString &message)
{
    if (item->status() == PlayerItem::Status::Failed)
        return;
    qCWarning(lcPlayer).noquote() << "item failed:" << item->redactedUrl() << "-" << message;
    const bool current = m_loaded == item.data() || (m_items.value(0) == item);
    if (current) {
        if (m_loaded == item.data()) {
            gint64 pos = 0;
            if (m_prerolled && gst_element_query_position(m_playbin, GST_FORMAT_TIME, &pos) && pos > 0)
                item->m_currentTime = double(pos) / GST_SECOND;
        }
        completeSeek(false);
        stopPipeline();
        m_wantPlaying = false;
    }
    item->markFailed(message);
    updateSlot();
    updateRate();
    Q_EMIT itemFailed(item, message);
}

void GstQueuePlayer::handleMessage(GstMessage *message, const Tagged &tag)
{
    if (tag.epoch != m_epoch.load())
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        onError(message, tag);
        break;
    case GST_MESSAGE_EOS: {
        const PlayerItemPtr current = currentItem();
        if (current && current.data() == m_loaded)
            onItemEnded(current);
        break;
    }
    case GST_MESSAGE_STREAM_START:
        if (tag.armedItem)
            onHandover(tag.armedItem);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        onPrerolled();
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        Q_EMIT durationChanged(duration());
        break;
    case GST_MESSAGE_WARNING: {
        GError *error = nullptr;
        gst_message_parse_warning(message, &error, nullptr);
        qCDebug(lcPlayer) << "pipeline warning" << (error ? error->code : 0) << "from"
                          << GST_OBJECT_NAME(GST_MESSAGE_SRC(message));
        if (error)
            g_error_free(error);
        break;
    }
    default:
        break;
    }
}

void GstQueuePlayer::onError(GstMessage *message, const Tagged &tag)
{
    QString log;
    PlayerItemPtr target;
    if (tag.armedItem) {
        for (const auto &item : std::as_const(m_items)) {
            if (item.data() == tag.armedItem)
                target = item;
        }
    }
    if (!target) {
        for (const auto &item : std::as_const(m_items)) {
            if (item.data() == m_loaded)
                target = item;
        }
    }
    const QString text = describeMessage(message, target && target->url().isLocalFile(), &log);
    qCInfo(lcPlayer).noquote() << "pipeline error:" << log;
    // The output broke (its device went away): not the track's fault. Rebuild on the default
    // output once; a second failure soon after is reported on the item.
    GstObject *src = GST_MESSAGE_SRC(message);
    if (target && !m_options.sinkFactory && m_sink && src
        && (src == GST_OBJECT(m_sink) || gst_object_has_as_ancestor(src, GST_OBJECT(m_sink)))
        && (!m_lastOutputRecovery.isValid() || m_lastOutputRecovery.elapsed() > 3000)) {
        m_lastOutputRecovery.start();
        qCInfo(lcPlayer) << "the audio output failed; rebuilding it on the default output";
        const bool hadChoice = !m_deviceId.isEmpty();
        m_deviceId.clear();
        rebuildOutput();
        if (hadChoice) {
            Q_EMIT outputDeviceChanged(m_deviceId);
            Q_EMIT outputNotice(QStringLiteral("The selected output device is no longer available. Playing on the default output."));
        }
        return;
    }
    if (!target) {
        stopPipeline();
        updateRate();
        return;
    }
    if (target.data() != m_loaded) {
        // The queued item broke while taking over: it fails, and the current one has ended.
        const PlayerItemPtr current = currentItem();
        stopPipeline();
        target->markFailed(text);
        updateSlot();
        Q_EMIT itemFailed(target, text);
        if (current && m_items.contains(current))
            onItemEnded(current);
        return;
    }
    failItem(target, text);
}

void GstQueuePlayer::onItemEnded(const PlayerItemPtr &item)
{
    qCDebug(lcPlayer) << "end of stream";
    // A track whose audio stopped well before its known length is incomplete: that is a failure.
    gint64 reached = -1;
    if (ReachTracker *t = trackerOf(m_playbin)) {
        QMutexLocker lock(&t->mutex);
        reached = t->reached;
    }
    const double d = item->duration();
    if (reached >= 0 && std::isfinite(d) && d > 0) {
        const double got = double(reached) / GST_SECOND;
        if (d - got > qMax(1.0, 0.05 * d)) {
            failItem(item, QStringLiteral("This track ended early: its audio data is incomplete."));
            return;
        }
    }
    const qsizetype index = m_items.indexOf(item);
    if (index < 0)
        return;
    if (std::isfinite(d))
        item->m_currentTime = d;
    else if (reached > 0)
        item->m_currentTime = double(reached) / GST_SECOND;
    m_items.removeAt(index);
    forget(item);
    Q_EMIT itemDidPlayToEnd(item);
    Q_EMIT item->didPlayToEnd();
    if (!m_items.isEmpty() && m_items.first()->status() != PlayerItem::Status::Failed) {
        loadCurrent();
        if (m_items.size() > 1)
            probe(m_items.at(1));
    } else {
        stopPipeline();
        if (m_items.isEmpty())
            m_wantPlaying = false;
    }
    updateRate();
    Q_EMIT itemsChanged();
    Q_EMIT currentItemChanged();
    Q_EMIT durationChanged(duration());
}

void GstQueuePlayer::onHandover(PlayerItem *to)
{
    qCDebug(lcPlayer) << "hand-over";
    // The queued item's audio has started: the one before it played to its end.
    PlayerItemPtr ended;
    for (const auto &item : std::as_const(m_items)) {
        if (item.data() == m_loaded)
            ended = item;
    }
    gint64 previous = -1;
    if (ReachTracker *t = trackerOf(m_playbin)) {
        QMutexLocker lock(&t->mutex);
        previous = t->previous;
    }
    if (ended) {
        const double d = ended->duration();
        if (previous >= 0 && std::isfinite(d) && d > 0 && d - double(previous) / GST_SECOND > qMax(1.0, 0.05 * d)) {
            qCInfo(lcPlayer) << "a track ended early at the hand-over";
            // Still hand over: the next track is already playing.
            ended->markFailed(QStringLiteral("This track ended early: its audio data is incomplete."));
            Q_EMIT itemFailed(ended, ended->errorMessage());
        }
        if (std::isfinite(d))
            ended->m_currentTime = d;
        else if (previous > 0)
            ended->m_currentTime = double(previous) / GST_SECOND;
        m_items.removeOne(ended);
        forget(ended);
        if (ended->status() != PlayerItem::Status::Failed) {
            Q_EMIT itemDidPlayToEnd(ended);
            Q_EMIT ended->didPlayToEnd();
        }
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_inFlight == to)
            m_inFlight = nullptr;
    }
    if (!m_items.isEmpty() && m_items.first().data() == to) {
        m_loaded = to;
        to->m_currentTime = 0;
        to->markReady();
        updateSlot();
        if (m_items.size() > 1)
            probe(m_items.at(1));
    } else {
        // The queue changed after the address was handed over: play what is first now.
        loadCurrent();
    }
    updateRate();
    Q_EMIT itemsChanged();
    Q_EMIT currentItemChanged();
    Q_EMIT durationChanged(duration());
}

void GstQueuePlayer::onPrerolled()
{
    const bool first = !m_prerolled;
    m_prerolled = true;
    if (first) {
        if (const PlayerItemPtr current = currentItem(); current && current.data() == m_loaded) {
            gint64 d = 0;
            if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &d) && d > 0)
                current->m_duration = double(d) / GST_SECOND;
            current->markReady();
        }
        if (usesFakeFallback() != m_fakeFallback) {
            m_fakeFallback = !m_fakeFallback;
            m_lastHasOutput = hasAudioOutput();
            Q_EMIT audioOutputAvailabilityChanged(m_lastHasOutput);
            if (m_fakeFallback)
                Q_EMIT outputNotice(noOutputMessage());
        }
        Q_EMIT durationChanged(duration());
        if (m_resumeAt > 0) {
            const double at = m_resumeAt;
            m_resumeAt = -1;
            gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                    gint64(at * GST_SECOND));
            return;
        }
        if (m_seek && !m_seek->issued) {
            m_seek->issued = true;
            if (!gst_element_seek_simple(m_playbin, GST_FORMAT_TIME,
                                         GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                         gint64(m_seek->seconds * GST_SECOND)))
                completeSeek(false);
            return;
        }
        return;
    }
    if (m_seek && m_seek->issued)
        completeSeek(true);
}

} // namespace lirra::platform::audio
