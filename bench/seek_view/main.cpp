// The time line's seek as the user makes it: from the release on the seek bar (SeekDragModel)
// to the first audio at the new position reaching the output, with the real engine playing a
// FLAC over HTTP from the loopback stand-in. Printed beside the engine's seek (release until the
// engine's seek target clears) and the queue player's own seek time in the same set-up (the
// seek call until the player reports it done, as bench/seek measures it).

#include "platform/audio/GstInit.h"
#include "MediaGenerator.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "nowplaying/SeekDragModel.h"
#include "playback/PlaybackEngine.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/network/ManualNetworkPathMonitor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>

#include <gst/gst.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace lirra;
using lirra::standin::AudioFormat;

namespace {

// What the output saw: the first buffer whose stream time lies at the armed target.
struct Probe {
    QMutex mutex;
    double target = -1;   // seconds; below 0: not armed
    gint64 firstAtUs = -1; // g_get_monotonic_time of that buffer
    GstSegment segment;
};

std::function<GstElement *()> probingSink(std::shared_ptr<Probe> probe)
{
    return [probe]() -> GstElement * {
        GError *error = nullptr;
        GstElement *bin = gst_parse_bin_from_description("audioconvert ! audioresample ! fakesink name=out sync=true", TRUE, &error);
        if (error) {
            g_error_free(error);
            return nullptr;
        }
        GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "out");
        GstPad *pad = gst_element_get_static_pad(sink, "sink");
        auto *holder = new std::shared_ptr<Probe>(probe);
        gst_segment_init(&probe->segment, GST_FORMAT_TIME);
        gst_pad_add_probe(
            pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
            [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
                Probe &p = **static_cast<std::shared_ptr<Probe> *>(data);
                QMutexLocker lock(&p.mutex);
                if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
                    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
                    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
                        const GstSegment *segment = nullptr;
                        gst_event_parse_segment(event, &segment);
                        gst_segment_copy_into(segment, &p.segment);
                    }
                    return GST_PAD_PROBE_OK;
                }
                GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                if (p.target < 0 || p.firstAtUs >= 0 || !GST_BUFFER_PTS_IS_VALID(buffer))
                    return GST_PAD_PROBE_OK;
                const guint64 streamTime = gst_segment_to_stream_time(&p.segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
                if (streamTime != GST_CLOCK_TIME_NONE && std::abs(double(streamTime) / GST_SECOND - p.target) < 0.5)
                    p.firstAtUs = g_get_monotonic_time();
                return GST_PAD_PROBE_OK;
            },
            holder, [](gpointer h) { delete static_cast<std::shared_ptr<Probe> *>(h); });
        gst_object_unref(pad);
        gst_object_unref(sink);
        return bin;
    };
}

double medianOf(QList<double> v)
{
    return bench::median(std::move(v), 0.0);
}

QCoro::Task<void> seekOnce(platform::audio::QueuePlayer *player, double target, bool *done)
{
    co_await player->seek(target);
    *done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("lirra.*=false"));
    lirra::platform::audio::initGStreamer();
    QTemporaryDir dir;
    standin::StandinServer server;
    server.start();
    QString error;
    const QString flac = standin::cachedAudioFile(dir.path(), AudioFormat::Flac, 60.0, 440, &error);
    server.addMediaFile(QStringLiteral("tone"), flac, "audio/flac");

    auto probe = std::make_shared<Probe>();
    platform::audio::GstQueuePlayerOptions playerOptions;
    playerOptions.sinkFactory = probingSink(probe);
    playerOptions.monitorDevices = false;
    PlaybackEngine::Options options;
    options.player = std::make_unique<platform::audio::GstQueuePlayer>(playerOptions);
    options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
    options.settingsFile = dir.filePath(QStringLiteral("settings.conf"));
    options.reportIntervalMs = 3600 * 1000;
    PlaybackEngine engine(std::move(options));
    ClientConfiguration config{server.url(), QStringLiteral("Lirra Player"), QStringLiteral("bench"),
                               QStringLiteral("BENCH"), QStringLiteral("0.0.0")};
    User user;
    user.Id = QStringLiteral("bench");
    engine.configure(JellyfinClient(config, user, QStringLiteral("bench"), QStringLiteral("10.10.7")), nullptr,
                     QStringLiteral("lib"));
    TrackMetadata track;
    track.raw.Id = QStringLiteral("tone");
    track.raw.Name = QStringLiteral("Tone");
    track.raw.RunTimeTicks = qint64(60) * 10'000'000;
    engine.play({track}, 0, false);
    if (!bench::waitUntil([&] { return engine.isPlaying() && engine.player().currentTime() > 0.5; }, 15000)) {
        std::fprintf(stderr, "playback did not start\n");
        return 1;
    }

    SeekDragModel line;
    line.setEngine(&engine);
    line.setActive(true);
    bench::waitUntil([&] { return line.isEnabled(); }, 5000);

    QList<double> heard, player;
    int missed = 0;
    for (int i = 0; i < 20; ++i) {
        const double target = 5.0 + (i * 7 % 40);
        line.dragTo(target);
        {
            QMutexLocker lock(&probe->mutex);
            probe->target = target;
            probe->firstAtUs = -1;
        }
        const gint64 releasedUs = g_get_monotonic_time();
        line.release();
        gint64 seekDoneUs = -1;
        const bool ok = bench::waitUntil([&] {
            if (seekDoneUs < 0 && !engine.isSeeking())
                seekDoneUs = g_get_monotonic_time();
            QMutexLocker lock(&probe->mutex);
            return probe->firstAtUs >= 0 && seekDoneUs >= 0;
        }, 10000);
        gint64 firstAt = -1;
        {
            QMutexLocker lock(&probe->mutex);
            firstAt = probe->firstAtUs;
            probe->target = -1;
        }
        if (!ok || firstAt < 0) {
            ++missed;
            continue;
        }
        heard.append((firstAt - releasedUs) / 1000.0);
        player.append((seekDoneUs - releasedUs) / 1000.0);
        bench::waitUntil([] { return false; }, 150); // let it play a moment at the new place
    }
    // The queue player alone, as bench/seek measures it.
    QList<double> raw;
    for (int i = 0; i < 20; ++i) {
        bool done = false;
        QElapsedTimer t;
        t.start();
        auto task = seekOnce(&engine.player(), 1.0 + (i * 7 % 20) * 1.3, &done);
        bench::waitUntil([&] { return done; }, 15000);
        raw.append(t.nsecsElapsed() / 1e6);
    }
    std::sort(heard.begin(), heard.end());
    std::sort(player.begin(), player.end());
    std::sort(raw.begin(), raw.end());
    std::printf("seeks: %lld (missed %d)\n", static_cast<long long>(heard.size()), missed);
    std::printf("release to first audio median: %.2f ms\n", medianOf(heard));
    std::printf("release to first audio max: %.2f ms\n", heard.isEmpty() ? 0.0 : heard.last());
    std::printf("engine seek done median: %.2f ms\n", medianOf(player));
    std::printf("queue player seek median: %.2f ms\n", medianOf(raw));
    std::printf("queue player seek max: %.2f ms\n", raw.isEmpty() ? 0.0 : raw.last());
    return 0;
}
