#include "ItemProbe.h"

#include "MediaErrors.h"
#include "MediaRouting.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThreadPool>

#include <gst/gst.h>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcProbe, "lirra.audio.probe")

namespace {

constexpr guint kFlagAudio = 1u << 1; // playbin's GstPlayFlags

struct SourceContext {
    HttpHeaders headers;
    int timeoutSeconds;
};

struct Attempt {
    ProbeResult result;
    MediaFault fault;
    bool failed = false;
};

Attempt openOnce(const QByteArray &uri, const ProbeRequest &request)
{
    Attempt attempt;
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink) {
        if (playbin)
            gst_object_unref(playbin);
        if (sink)
            gst_object_unref(sink);
        attempt.failed = true;
        attempt.result.message = MediaErrors::generic();
        return attempt;
    }
    gst_object_ref_sink(playbin);
    g_object_set(playbin, "uri", uri.constData(), "flags", kFlagAudio, "audio-sink", sink, nullptr);
    SourceContext ctx{request.headers, (request.timeoutMs + 999) / 1000};
    g_signal_connect(playbin, "source-setup", G_CALLBACK(+[](GstElement *, GstElement *source, gpointer data) {
                         auto *c = static_cast<SourceContext *>(data);
                         configureHttpSource(source, c->headers, c->timeoutSeconds);
                     }),
                     &ctx);
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    GstBus *bus = gst_element_get_bus(playbin);
    QUrl redirect;
    GstMessage *msg = nullptr;
    const gint64 deadline = g_get_monotonic_time() + gint64(request.timeoutMs + 5000) * 1000;
    while (!msg) {
        const gint64 left = deadline - g_get_monotonic_time();
        if (left <= 0)
            break;
        msg = gst_bus_timed_pop_filtered(bus, GstClockTime(left) * GST_USECOND,
                                         GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT));
        if (msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ELEMENT) {
            if (const QUrl target = MediaErrors::redirectLocation(msg); target.isValid())
                redirect = target;
            gst_message_unref(msg);
            msg = nullptr;
        }
    }
    if (!msg) {
        attempt.failed = true;
        attempt.result.message = MediaErrors::noAnswerInTime();
        attempt.result.mayBeTheServer = !request.local;
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
        attempt.failed = true;
        attempt.fault = MediaErrors::read(msg);
        if (attempt.fault.isRedirect() && !attempt.fault.redirectTarget.isValid())
            attempt.fault.redirectTarget = redirect;
        attempt.result.message = MediaErrors::describe(attempt.fault, request.local);
        attempt.result.mayBeTheServer = MediaErrors::mayBeTheServer(attempt.fault, request.local);
        qCInfo(lcProbe).noquote() << "probe failed:" << attempt.fault.logText();
    } else {
        attempt.result.ok = true;
        gint64 d = 0;
        if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &d) && d > 0)
            attempt.result.duration = double(d) / GST_SECOND;
    }
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return attempt;
}

} // namespace

ProbeResult ItemProbe::run(const ProbeRequest &request)
{
    QByteArray uri = request.uri;
    for (int hops = 0;; ++hops) {
        Attempt attempt = openOnce(uri, request);
        attempt.result.uri = uri;
        if (!attempt.failed || !attempt.fault.isRedirect())
            return attempt.result;
        const RedirectStep step = judgeRedirect(QUrl::fromEncoded(uri), attempt.fault.redirectTarget, hops);
        if (!step.follow) {
            qCInfo(lcProbe) << "a redirect of a queued track was not followed";
            attempt.result.message = step.refusal;
            return attempt.result;
        }
        uri = step.target.toEncoded();
    }
}

void ItemProbe::start(ProbeRequest request, QObject *context, std::function<void(const ProbeResult &)> done)
{
    // Probes wait on the network: keep them off the global pool that other work shares.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    QPointer<QObject> guard(context);
    pool->start([request = std::move(request), guard, done = std::move(done)] {
        const ProbeResult result = run(request);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result] {
                if (guard)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace lirra::platform::audio
