// Seek latency of the queue player on a local FLAC and over HTTP from the loopback stand-in:
// time from the seek call to its completion, median of 20 seeks to spread positions.

#include "MediaGenerator.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/GstQueuePlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace lirra::platform::audio;
using lirra::bench::standinFileUrl;
using lirra::bench::waitUntil;
using lirra::standin::AudioFormat;

static QCoro::Task<void> seekOnce(QueuePlayer *player, double target, bool *ok, bool *done)
{
    *ok = co_await player->seek(target);
    *done = true;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    lirra::standin::StandinServer server;
    server.start();
    QString error;
    const QString flac = lirra::standin::cachedAudioFile(dir.path(), AudioFormat::Flac, 30.0, 440, &error);
    server.addMediaFile(QStringLiteral("flac"), flac, "audio/flac");
    const QUrl direct = standinFileUrl(server.url(), QStringLiteral("flac"));

    std::printf("%-12s %12s %12s %8s\n", "source", "median ms", "max ms", "refused");
    for (const auto &[name, url] : QList<QPair<const char *, QUrl>>{{"local flac", QUrl::fromLocalFile(flac)}, {"http flac", direct}}) {
        CountingSink sink(true);
        GstQueuePlayerOptions o;
        o.sinkFactory = sink.factory();
        o.monitorDevices = false;
        GstQueuePlayer player(o);
        auto item = PlayerItemPtr::create(url);
        player.insertItem(item);
        player.play();
        waitUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; }, 10000);
        QList<double> times;
        int refused = 0;
        for (int i = 0; i < 20; ++i) {
            const double target = 1.0 + (i * 7 % 20) * 1.3;
            bool done = false, ok = false;
            QElapsedTimer t;
            t.start();
            auto task = seekOnce(&player, target, &ok, &done);
            waitUntil([&] { return done; }, 15000);
            times.append(t.nsecsElapsed() / 1e6);
            refused += ok ? 0 : 1;
        }
        std::sort(times.begin(), times.end());
        std::printf("%-12s %12.2f %12.2f %8d\n", name, times[times.size() / 2], times.last(), refused);
    }
    return 0;
}
