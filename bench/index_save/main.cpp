// Saves the offline index holding 10,000 downloaded tracks and prints the time per save (target:
// under 50 ms); then downloads a 500-track album from the loopback stand-in (one index save per
// track) and prints the total, with the time per track at the start and at the end, so a cost
// that grows with the index shows.

#include "MediaGenerator.h"
#include "StandinLibrary.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "downloads/JellyfinDownloadManager.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

using namespace lirra;

namespace {

DownloadedTrack sampleTrack(int i)
{
    DownloadedTrack t;
    t.trackId = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
    t.name = QStringLiteral("Track number %1 with a reasonably long title").arg(i);
    t.artistId = QStringLiteral("a%1").arg(i % 300, 31, 16, QLatin1Char('0'));
    t.artistName = QStringLiteral("Artist %1").arg(i % 300);
    t.artists = QList<ArtistRef>{{*t.artistId, t.artistName}};
    t.albumName = QStringLiteral("Album %1").arg(i / 12);
    t.albumId = QStringLiteral("b%1").arg(i / 12, 31, 16, QLatin1Char('0'));
    t.duration = 200.5 + i % 100;
    t.trackNumber = i % 12 + 1;
    t.discNumber = 1;
    t.genres = QStringList{QStringLiteral("Rock"), QStringLiteral("Indie")};
    t.productionYear = 1990 + i % 30;
    t.albumArtPath = *t.albumId + QStringLiteral(".jpg");
    t.hlsDownloadId = t.trackId;
    t.downloadDate = ReferenceDate::now();
    t.isFavorite = i % 7 == 0;
    t.downloadedCodec = QStringLiteral("flac");
    t.downloadedSampleRate = 44100;
    t.downloadedChannels = 2;
    t.downloadedBitRate = 900000;
    t.originalFilePath = t.trackId + QStringLiteral(".flac");
    t.normalizationGain = -7.5;
    return t;
}

template <typename F>
void spin(const F &finished)
{
    while (!finished())
        lirra::bench::waitForEvents(50);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.orvane-works.lirra-player.*.info=false\n"
                                                    "com.orvane-works.lirra-player.*.warning=false"));
    QTemporaryDir tmp;
    const QString storeDir = tmp.filePath(QStringLiteral("JellyfinDownloads"));
    QDir().mkpath(storeDir);
    QStringList figures; // printed last, one a line

    // ---- 1. one save of a 10,000-track index
    {
        DownloadMetadataIndex index;
        for (int i = 0; i < 10000; ++i) {
            DownloadedTrack t = sampleTrack(i);
            index.tracks.insert(t.trackId, t);
        }
        QSaveFile f(QDir(storeDir).filePath(QStringLiteral("metadata.json")));
        f.open(QIODevice::WriteOnly);
        f.write(json::encode(index));
        f.commit();
    }
    ClientConfiguration offlineConfig{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("Lirra Player"),
                                      QStringLiteral("bench"), QStringLiteral("DEVICE"), QStringLiteral("0.1.0")};
    {
        QElapsedTimer load;
        load.start();
        JellyfinDownloadManager store(JellyfinClient(offlineConfig, User{QStringLiteral("u")}, QString()),
                                      std::make_unique<HLSDownloadManager>(tmp.filePath(QStringLiteral("HLSDownloads"))),
                                      std::make_unique<FileDownloadManager>(tmp.filePath(QStringLiteral("FileDownloads"))),
                                      storeDir);
        const double loadMs = load.nsecsElapsed() / 1e6;
        if (store.metadataIndex().tracks.size() != 10000) {
            std::fprintf(stderr, "index did not load\n");
            return 1;
        }
        constexpr int kSaves = 20;
        // As in a session: the first save comes a while after the store opened (a download
        // finishing), not at once.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 1000)
            lirra::bench::waitForEvents(50);
        QList<double> each;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kSaves; ++i) {
            QElapsedTimer one;
            one.start();
            store.deletePlaylist(QStringLiteral("none")); // rewrites the whole index
            each.append(one.nsecsElapsed() / 1e6);
        }
        QElapsedTimer e;
        e.start();
        const QByteArray bytes = json::encode(store.metadataIndex());
        const double encodeMs = e.nsecsElapsed() / 1e6;
        std::printf("(for comparison: encoding the whole index from scratch takes %.1f ms)\n", encodeMs);
        std::printf("index with 10,000 tracks: %.1f KB, load %.1f ms, save %.1f ms per save (target < 50 ms)\n",
                    QFileInfo(store.metadataFilePath()).size() / 1024.0, loadMs, t.nsecsElapsed() / 1e6 / kSaves);
        figures.append(QStringLiteral("index load 10000 tracks: %1 ms").arg(loadMs, 0, 'f', 1));
        figures.append(QStringLiteral("index save 10000 tracks mean: %1 ms").arg(t.nsecsElapsed() / 1e6 / kSaves, 0, 'f', 1));
        figures.append(QStringLiteral("index save 10000 tracks median: %1 ms").arg(lirra::bench::median(each, 0.0), 0, 'f', 1));
        figures.append(QStringLiteral("index save 10000 tracks slowest: %1 ms")
                           .arg(*std::max_element(each.cbegin(), each.cend()), 0, 'f', 1));
    }

    // ---- 2. a 500-track album from the stand-in, one save per finished track
    QDir(storeDir).removeRecursively();
    QThread serverThread;
    serverThread.start();
    QObject context;
    context.moveToThread(&serverThread);
    standin::StandinServer *server = nullptr;
    QString token, userId;
    QStringList trackIds;
    const QString source = standin::cachedAudioFile(tmp.path(), standin::AudioFormat::Wav, 0.05, 440.0);
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new standin::StandinServer;
            auto &lib = server->library();
            userId = lib.addUser(QStringLiteral("bench"), QStringLiteral("pw"));
            token = lib.issueToken(userId);
            standin::AlbumSpec album;
            album.viewId = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
            album.name = QStringLiteral("Big Album");
            album.albumArtistIds = {lib.addArtist(QStringLiteral("Bench Artist"))};
            const QString albumId = lib.addAlbum(album);
            for (int i = 0; i < 500; ++i) {
                standin::TrackSpec t;
                t.albumId = albumId;
                t.name = QStringLiteral("Song %1").arg(i);
                t.indexNumber = i + 1;
                const QString id = lib.addTrack(t);
                server->addMediaFile(id, source, "audio/wav");
                trackIds << id;
            }
            server->start();
        },
        Qt::BlockingQueuedConnection);

    ClientConfiguration config = offlineConfig;
    config.serverURL = server->url();
    JellyfinDownloadManager store(JellyfinClient(config, User{userId}, token),
                                  std::make_unique<HLSDownloadManager>(tmp.filePath(QStringLiteral("HLSDownloads"))),
                                  std::make_unique<FileDownloadManager>(tmp.filePath(QStringLiteral("FileDownloads"))),
                                  storeDir);
    QList<BaseItemDto> tracks;
    for (const QString &id : trackIds) {
        BaseItemDto item;
        item.Id = id;
        tracks << item;
    }
    QList<qint64> finishedAt;
    QElapsedTimer total;
    QObject::connect(&store, &JellyfinDownloadManager::indexChanged, [&] { finishedAt << total.nsecsElapsed(); });
    bool done = false;
    auto run = [](JellyfinDownloadManager &s, QList<BaseItemDto> list, bool &d) -> QCoro::Task<void> {
        co_await s.downloadAlbumTracks(list, DownloadQuality::original());
        d = true;
    };
    total.start();
    auto task = run(store, tracks, done);
    spin([&] { return done; });
    const double totalSecs = total.nsecsElapsed() / 1e9;

    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    if (finishedAt.size() < 500) {
        std::fprintf(stderr, "only %lld of 500 tracks downloaded\n", qlonglong(finishedAt.size()));
        return 1;
    }
    auto perTrackMs = [&](int from, int to) { return (finishedAt[to] - finishedAt[from]) / 1e6 / (to - from); };
    std::printf("500-track album: %.2f s in total; %.1f ms per track over the first 50, %.1f ms over the last 50\n",
                totalSecs, perTrackMs(0, 50), perTrackMs(449, 499));
    figures.append(QStringLiteral("album 500 tracks: %1 s").arg(totalSecs, 0, 'f', 2));
    figures.append(QStringLiteral("album per track first 50: %1 ms").arg(perTrackMs(0, 50), 0, 'f', 1));
    figures.append(QStringLiteral("album per track last 50: %1 ms").arg(perTrackMs(449, 499), 0, 'f', 1));
    for (const QString &line : figures)
        std::printf("%s\n", qPrintable(line));
    return 0;
}
