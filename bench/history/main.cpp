// Archives and restores a queue of 10,000 tracks in the queue history and prints how long the
// calling (main) thread is held and how long until the files are on disk or the tracks are back.

#include "common/BenchSupport.h"
#include "playback/QueueHistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace lirra;

namespace {

QList<std::shared_ptr<const TrackMetadata>> makeQueue(int count, int salt)
{
    QList<std::shared_ptr<const TrackMetadata>> tracks;
    tracks.reserve(count);
    for (int i = 0; i < count; ++i) {
        TrackMetadata t;
        t.raw.Id = QStringLiteral("%1%2").arg(salt, 8, 16, QLatin1Char('0')).arg(i, 24, 16, QLatin1Char('0'));
        t.raw.Name = QStringLiteral("A song with a title of usual length %1").arg(i);
        t.raw.Album = QStringLiteral("An album %1").arg(i / 12);
        t.raw.AlbumId = QStringLiteral("%1").arg(i / 12, 32, 16, QLatin1Char('a'));
        t.raw.RunTimeTicks = 2'400'000'000LL + i;
        t.raw.ArtistItems = QList<NameGuidPair>{{QStringLiteral("%1").arg(i % 97, 32, 16, QLatin1Char('b')), QStringLiteral("Artist %1").arg(i % 97)}};
        t.raw.ImageTags = QMap<QString, QString>{{QStringLiteral("Primary"), QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('c'))}};
        t.raw.NormalizationGain = -7.5;
        MediaStream audio;
        audio.streamType = QStringLiteral("Audio");
        audio.Codec = QStringLiteral("flac");
        t.raw.MediaStreams = QList<MediaStream>{audio};
        tracks.append(std::make_shared<const TrackMetadata>(std::move(t)));
    }
    return tracks;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

double fastest(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
}

double median(const QList<double> &values)
{
    return lirra::bench::median(values, 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int kTracks = 10000;
    constexpr int kRuns = 7;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QueueHistory history;
    history.setDirectory(dir.filePath(QStringLiteral("QueueHistory/bench.user")));

    QList<double> recordCaller, recordTotal, restoreCaller, restoreTotal, digest;
    for (int run = 0; run < kRuns; ++run) {
        const auto queue = makeQueue(kTracks, run); // shared with the queue, as the engine hands it over

        QElapsedTimer timer;
        timer.start();
        const QString contents = QueueHistory::contentsDigest(queue);
        digest.append(ms(timer.nsecsElapsed()));
        Q_UNUSED(contents)
        timer.restart();
        history.record(queue, kTracks / 2, 93.25);
        recordCaller.append(ms(timer.nsecsElapsed()));
        history.waitForFileWork();
        recordTotal.append(ms(timer.nsecsElapsed()));

        const QUuid id = history.entries().first().id;
        std::optional<QList<TrackMetadata>> restored;
        QEventLoop loop;
        timer.restart();
        auto task = history.tracks(id);
        restoreCaller.append(ms(timer.nsecsElapsed()));
        task.then([&](std::optional<QList<TrackMetadata>> tracks) {
            restored = std::move(tracks);
            loop.quit();
        });
        if (!restored)
            loop.exec();
        restoreTotal.append(ms(timer.nsecsElapsed()));
        if (!restored || restored->size() != kTracks) {
            std::fprintf(stderr, "restore failed in run %d\n", run);
            return 1;
        }
    }

    std::printf("queue history, %d tracks, %d runs: median (fastest)\n", kTracks, kRuns);
    std::printf("record:  %.2f (%.2f) ms on the calling thread (target < 5 ms), %.1f (%.1f) ms until on disk\n",
                median(recordCaller), fastest(recordCaller), median(recordTotal), fastest(recordTotal));
    std::printf("         of which %.2f (%.2f) ms for the contents digest\n", median(digest), fastest(digest));
    std::printf("restore: %.2f (%.2f) ms on the calling thread, %.1f (%.1f) ms until the tracks are back\n",
                median(restoreCaller), fastest(restoreCaller), median(restoreTotal), fastest(restoreTotal));
    std::printf("record calling thread 10000 tracks: %.2f ms\n", median(recordCaller));
    std::printf("record until on disk 10000 tracks: %.1f ms\n", median(recordTotal));
    std::printf("restore calling thread 10000 tracks: %.2f ms\n", median(restoreCaller));
    std::printf("restore until back 10000 tracks: %.1f ms\n", median(restoreTotal));
    return 0;
}
