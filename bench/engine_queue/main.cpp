// Queue operations of the playback engine on a long list: play a 20,000-track list shuffled,
// then 1,000 play-next inserts with de-duplication, 1,000 moves and 1,000 removes. Each is timed
// until the main-thread work it posts (the next item queued behind the current one, the load)
// has run, as the user waits for it. The audio layer is a player that only holds its items, so
// the figures are the engine's own.

#include "common/HoldingPlayer.h"
#include "playback/PlaybackEngine.h"
#include "platform/network/ManualNetworkPathMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace lirra;
using platform::audio::PlayerItemPtr;

namespace {

using bench::HoldingPlayer;

TrackMetadata makeTrack(int i)
{
    TrackMetadata t;
    t.raw.Id = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
    t.raw.Name = QStringLiteral("Track number %1").arg(i);
    t.raw.AlbumId = QStringLiteral("album-%1").arg(i / 12);
    t.raw.Album = QStringLiteral("Album %1").arg(i / 12);
    t.raw.RunTimeTicks = 2400000000 + i;
    t.raw.NormalizationGain = -7.5;
    MediaStream s;
    s.streamType = QStringLiteral("Audio");
    s.Codec = QStringLiteral("flac");
    s.SampleRate = 44100;
    s.Channels = 2;
    t.raw.MediaStreams = QList<MediaStream>{s};
    return t;
}

struct Figures {
    QList<double> us;
    void add(qint64 ns) { us.append(double(ns) / 1000.0); }
    void print(const char *what) const
    {
        QList<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%s median: %.1f us\n", what, sorted.at(sorted.size() / 2));
        std::printf("%s p99: %.1f us\n", what, sorted.at(qMin<qsizetype>(sorted.size() - 1, sorted.size() * 99 / 100)));
        std::printf("%s max: %.1f us\n", what, sorted.last());
    }
};

// Runs the event loop until the work an operation posted has run: a call posted now comes back
// after everything posted before it, and then the engine counts no work in flight.
void settle(const PlaybackEngine &engine)
{
    for (;;) {
        bool back = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&back] { back = true; }, Qt::QueuedConnection);
        while (!back)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (engine.pendingWork() == 0)
            return;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("lirra.*.debug=false"));
    QTemporaryDir dir;
    const int count = 20000;

    QList<TrackMetadata> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(makeTrack(i));

    auto holding = std::make_unique<HoldingPlayer>();
    HoldingPlayer *player = holding.get();
    PlaybackEngine::Options options;
    options.player = std::move(holding);
    options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
    options.settingsFile = dir.filePath(QStringLiteral("settings.conf"));
    options.reportIntervalMs = 3600 * 1000;
    PlaybackEngine engine(std::move(options));
    ClientConfiguration config{QUrl(QStringLiteral("http://bench.invalid")), QStringLiteral("Lirra Player"),
                               QStringLiteral("bench"), QStringLiteral("BENCH"), QStringLiteral("0.0.0")};
    User user;
    user.Id = QStringLiteral("bench-user");
    engine.configure(JellyfinClient(config, user, QStringLiteral("token")), nullptr, QStringLiteral("lib"));

    std::printf("engine_queue: %d tracks\n", count);
    {
        QElapsedTimer t;
        t.start();
        Playlist p(list, 0);
        std::printf("queue of %d built in %.2f ms\n", count, double(t.nsecsElapsed()) / 1e6);
    }
    Figures play;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        player->clock = &clock;
        player->firstInsertNs = -1;
        clock.start();
        engine.play(list, QRandomGenerator::global()->bounded(count), true);
        const qint64 returned = clock.nsecsElapsed();
        settle(engine);
        const qint64 total = clock.nsecsElapsed();
        std::printf("play shuffled          round %d: returned after %7.2f ms, the load's player insert at %7.2f ms, "
                    "all its work done at %7.2f ms\n",
                    round, double(returned) / 1e6, double(player->firstInsertNs) / 1e6, double(total) / 1e6);
        play.add(total);
    }
    engine.flushPersistedState();

    // Play next: three tracks each, one of them already in the queue elsewhere (moved, not doubled).
    Figures inserts;
    for (int i = 0; i < 1000; ++i) {
        QList<TrackMetadata> incoming{makeTrack(count + 2 * i), makeTrack(count + 2 * i + 1),
                                      list.at(QRandomGenerator::global()->bounded(count))};
        QElapsedTimer clock;
        clock.start();
        engine.playNext(incoming);
        settle(engine);
        inserts.add(clock.nsecsElapsed());
    }
    Figures moves;
    for (int i = 0; i < 1000; ++i) {
        const int n = int(engine.playlist()->upNextCount());
        const int from = QRandomGenerator::global()->bounded(n);
        const int to = QRandomGenerator::global()->bounded(n + 1);
        QElapsedTimer clock;
        clock.start();
        engine.moveUpNext(QSet<int>{from}, to);
        settle(engine);
        moves.add(clock.nsecsElapsed());
    }
    Figures removes;
    for (int i = 0; i < 1000; ++i) {
        const int n = int(engine.playlist()->upNextCount());
        QElapsedTimer clock;
        clock.start();
        engine.removeUpNext(QSet<int>{QRandomGenerator::global()->bounded(n)});
        settle(engine);
        removes.add(clock.nsecsElapsed());
    }
    QElapsedTimer flush;
    flush.start();
    engine.flushPersistedState();
    const double flushMs = double(flush.nsecsElapsed()) / 1e6;

    std::printf("queue now %lld entries\n", static_cast<long long>(engine.playlist()->size()));
    play.print("play shuffled");
    inserts.print("play next");
    moves.print("move up next");
    removes.print("remove up next");
    std::printf("saved state written after the last remove: %.1f ms\n", flushMs);
    return 0;
}
