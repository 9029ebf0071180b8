// Time from the load call to the first buffer reaching the sink, for a local FLAC, a direct HTTP
// FLAC and an HLS stream from the loopback stand-in: the queue player beside a bare playbin in
// the same run, median of 20 each. The HLS item goes through the player's loopback relay (the
// bare playbin reads the stand-in directly); target: ratio hls/bare at most 1.05.

#include "platform/audio/GstInit.h"
#include "MediaGenerator.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/GstQueuePlayer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include <gst/gst.h>

using namespace lirra::platform::audio;
using lirra::bench::standinFileUrl;
using lirra::bench::waitUntil;
using lirra::standin::AudioFormat;

static double median(const QList<double> &v)
{
    return lirra::bench::median(v, -1.0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    lirra::platform::audio::initGStreamer();
    QTemporaryDir dir;
    lirra::standin::StandinServer server;
    server.start();
    QString error;
    const QString flac = lirra::standin::cachedAudioFile(dir.path(), AudioFormat::Flac, 10.0, 440, &error);
    server.addMediaFile(QStringLiteral("flac"), flac, "audio/flac");
    const QUrl direct = standinFileUrl(server.url(), QStringLiteral("flac"));
    QUrl hls = server.url();
    hls.setPath(QStringLiteral("/Audio/flac/main.m3u8"));
    hls.setQuery(QStringLiteral("ApiKey=bench&audioCodec=aac&segmentContainer=mp4"));
    const HttpHeaders headers{{"X-Bench", "1"}};

    // Package the HLS stream once before measuring.
    {
        CountingSink sink;
        GstQueuePlayerOptions o;
        o.sinkFactory = sink.factory();
        o.monitorDevices = false;
        GstQueuePlayer warm(o);
        warm.insertItem(PlayerItemPtr::create(hls, headers));
        warm.play();
        waitUntil([&] { return sink.buffers() > 0; }, 30000);
    }

    const int runs = 20;
    std::printf("time from load to the first buffer at the sink, median of %d runs each;\n"
                "the queue player (HLS through its loopback relay) beside a bare playbin, same run\n",
                runs);
    QList<QPair<QByteArray, double>> figures;
    double hlsRatio = 0;
    for (const auto &[name, url] : QList<QPair<const char *, QUrl>>{
             {"local flac", QUrl::fromLocalFile(flac)}, {"http flac", direct}, {"hls", hls}}) {
        QList<double> ours, bare;
        for (int i = 0; i < runs; ++i) {
            {
                CountingSink sink;
                GstQueuePlayerOptions o;
                o.sinkFactory = sink.factory();
                o.monitorDevices = false;
                GstQueuePlayer player(o);
                const qint64 start = g_get_monotonic_time();
                player.insertItem(PlayerItemPtr::create(url, url.isLocalFile() ? HttpHeaders() : headers));
                player.play();
                if (waitUntil([&] { return sink.firstBufferTime() > 0; }, 20000))
                    ours.append((sink.firstBufferTime() - start) / 1000.0);
            }
            {
                CountingSink sink;
                GstElement *playbin = gst_element_factory_make("playbin", nullptr);
                g_object_set(playbin, "audio-sink", sink.factory()(), "flags", 0x2, nullptr);
                const qint64 start = g_get_monotonic_time();
                g_object_set(playbin, "uri", url.toEncoded().constData(), nullptr);
                gst_element_set_state(playbin, GST_STATE_PLAYING);
                if (waitUntil([&] { return sink.firstBufferTime() > 0; }, 20000))
                    bare.append((sink.firstBufferTime() - start) / 1000.0);
                gst_element_set_state(playbin, GST_STATE_NULL);
                gst_object_unref(playbin);
            }
        }
        const double o = median(ours), b = median(bare);
        const double ratio = b > 0 ? o / b : 0.0;
        std::printf("%-12s player %8.2f ms  bare %8.2f ms  ratio %5.2f\n", name, o, b, ratio);
        figures.append({QByteArray(name) + " player", o});
        figures.append({QByteArray(name) + " bare", b});
        if (QByteArray(name) == "hls")
            hlsRatio = ratio;
    }
    for (const auto &[name, ms] : std::as_const(figures))
        std::printf("%s: %.2f ms\n", name.constData(), ms);
    std::printf("ratio hls/bare: %.2f x\n", hlsRatio);
    return 0;
}
