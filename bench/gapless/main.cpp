// Two tracks handed over through the queue player into a counting sink, for each format, from
// local files and over HTTP from the loopback stand-in. Prints frames out minus frames in for
// each track of the hand-over (target: 0 for WAV, FLAC and LAME-tagged MP3; at most 3 for Vorbis
// and Opus).

#include "MediaGenerator.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/GstQueuePlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

using namespace lirra::platform::audio;
using lirra::bench::standinFileUrl;
using lirra::bench::waitUntil;
using lirra::standin::AudioFormat;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    lirra::standin::StandinServer server;
    server.start();
    const double seconds = 2.0;
    const qint64 framesIn = qint64(seconds * lirra::standin::kToneSampleRate);
    std::printf("%-8s %-6s %14s %14s %12s\n", "format", "source", "track1 out-in", "track2 out-in", "hand-over");
    const QList<QPair<AudioFormat, const char *>> formats{{AudioFormat::Wav, "wav"},
                                                          {AudioFormat::Flac, "flac"},
                                                          {AudioFormat::Mp3, "mp3"},
                                                          {AudioFormat::Vorbis, "vorbis"},
                                                          {AudioFormat::Opus, "opus"}};
    for (const auto &[format, name] : formats) {
        QString error;
        const QString a = lirra::standin::cachedAudioFile(dir.path(), format, seconds, 440, &error);
        const QString b = lirra::standin::cachedAudioFile(dir.path(), format, seconds, 660, &error);
        if (a.isEmpty() || b.isEmpty()) {
            std::printf("%-8s could not generate: %s\n", name, qPrintable(error));
            continue;
        }
        server.addMediaFile(QStringLiteral("a-%1").arg(name), a, lirra::standin::audioFormatContentType(format));
        server.addMediaFile(QStringLiteral("b-%1").arg(name), b, lirra::standin::audioFormatContentType(format));
        for (bool http : {false, true}) {
            CountingSink sink;
            GstQueuePlayerOptions options;
            options.sinkFactory = sink.factory();
            options.monitorDevices = false;
            GstQueuePlayer player(options);
            int ended = 0;
            bool failed = false;
            QObject::connect(&player, &QueuePlayer::itemDidPlayToEnd, [&] { ++ended; });
            QObject::connect(&player, &QueuePlayer::itemFailed, [&] { failed = true; });
            auto url = [&](const QString &id, const QString &path) {
                return http ? standinFileUrl(server.url(), id) : QUrl::fromLocalFile(path);
            };
            auto first = PlayerItemPtr::create(url(QStringLiteral("a-%1").arg(name), a));
            auto second = PlayerItemPtr::create(url(QStringLiteral("b-%1").arg(name), b));
            player.insertItem(first);
            player.insertItem(second, first);
            player.play();
            waitUntil([&] { return ended == 2 || failed; }, 20000, 10);
            const QList<qint64> streams = sink.framesPerStream();
            if (failed || streams.size() != 2) {
                std::printf("%-8s %-6s failed (%lld streams)\n", name, http ? "http" : "local", qint64(streams.size()));
                continue;
            }
            std::printf("%-8s %-6s %14lld %14lld %12s\n", name, http ? "http" : "local", streams[0] - framesIn,
                        streams[1] - framesIn, ended == 2 ? "gapless" : "-");
        }
    }
    return 0;
}
