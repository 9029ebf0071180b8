// Times the album download a user starts: the offline store (JellyfinDownloadManager) fetching
// one album of original files, and three albums at once, from the loopback stand-in, beside curl
// fetching the same files with the same parallelism (three at a time per album). Every saved
// file is checked against its source. Prints the rates of each round, then the median ratios:
// "ratio album/curl" (target at least 0.95) and "ratio three albums/curl" (target at least 0.9).
// The server runs on its own thread so it does not share the store's event loop.

#include "StandinServer.h"
#include "common/BenchClient.h"
#include "common/BenchSupport.h"
#include "downloads/JellyfinDownloadManager.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kAlbums = 3;
constexpr int kTracksPerAlbum = 10;
constexpr qint64 kTrackBytes = 16LL * 1024 * 1024;

QByteArray writeTrackFile(const QString &path, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(kTrackBytes, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    rng.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    memcpy(block.data(), "fLaC", 4);
    if (f.write(block) != block.size())
        return {};
    return QCryptographicHash::hash(block, QCryptographicHash::Sha256);
}

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false"));
    QTemporaryDir tmp;

    // Sources: one distinct file per track.
    QList<QStringList> albumTracks(kAlbums);
    QHash<QString, QByteArray> sourceHash;
    QList<QPair<QString, QString>> sources; // track id -> path, filled on the server thread
    QString userId, token;
    QList<QString> albumIds;

    QThread serverThread;
    serverThread.start();
    lirra::standin::StandinServer *server = nullptr;
    QUrl base;
    QObject context;
    context.moveToThread(&serverThread);
    bool ok = true;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new lirra::standin::StandinServer;
            auto &lib = server->library();
            userId = lib.addUser(QStringLiteral("bench"), QStringLiteral("pw"));
            token = lib.issueToken(userId);
            const QString view = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
            const QString artist = lib.addArtist(QStringLiteral("Bench Artist"));
            for (int a = 0; a < kAlbums; ++a) {
                lirra::standin::AlbumSpec album;
                album.viewId = view;
                album.name = QStringLiteral("Album %1").arg(a + 1);
                album.albumArtistIds = {artist};
                album.hasPrimaryImage = false;
                const QString albumId = lib.addAlbum(album);
                albumIds << albumId;
                for (int t = 0; t < kTracksPerAlbum; ++t) {
                    lirra::standin::TrackSpec spec;
                    spec.albumId = albumId;
                    spec.name = QStringLiteral("Track %1").arg(t + 1);
                    spec.indexNumber = t + 1;
                    const QString id = lib.addTrack(spec);
                    const QString path = tmp.filePath(QStringLiteral("src-%1.flac").arg(id));
                    const QByteArray hash = writeTrackFile(path, quint32(a * 100 + t + 1));
                    if (hash.isEmpty())
                        ok = false;
                    sourceHash.insert(id, hash);
                    server->addMediaFile(id, path, "audio/flac");
                    lib.setLyrics(id, QJsonArray{QJsonObject{{QStringLiteral("Text"), QStringLiteral("la la")}}});
                    albumTracks[a] << id;
                }
            }
            server->start();
            base = server->url();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        std::fprintf(stderr, "cannot write the source files\n");
        return 1;
    }

    auto fileUrl = [&](const QString &id) {
        QUrl url = base;
        url.setPath(QStringLiteral("/Items/") + id + QStringLiteral("/File"));
        url.setQuery(QStringLiteral("ApiKey=") + token);
        return url.toString();
    };

    // curl: one process per album, three transfers at a time, all albums' processes at once.
    auto runCurl = [&](int albums) -> double {
        const QString outDir = tmp.filePath(QStringLiteral("curl"));
        QDir(outDir).removeRecursively();
        QDir().mkpath(outDir);
        QList<QProcess *> procs;
        QElapsedTimer timer;
        timer.start();
        for (int a = 0; a < albums; ++a) {
            QStringList args{QStringLiteral("-s"), QStringLiteral("--fail"), QStringLiteral("--parallel"),
                             QStringLiteral("--parallel-max"), QStringLiteral("3")};
            for (const QString &id : albumTracks[a])
                args << QStringLiteral("-o") << QDir(outDir).filePath(id) << fileUrl(id);
            auto *p = new QProcess;
            p->start(QStringLiteral("curl"), args);
            procs << p;
        }
        bool good = true;
        for (QProcess *p : procs) {
            p->waitForFinished(-1);
            good = good && p->exitCode() == 0;
            delete p;
        }
        const double secs = timer.nsecsElapsed() / 1e9;
        for (int a = 0; a < albums && good; ++a)
            for (const QString &id : albumTracks[a])
                good = good && hashOf(QDir(outDir).filePath(id)) == sourceHash.value(id);
        QDir(outDir).removeRecursively();
        if (!good) {
            std::fprintf(stderr, "curl failed or saved a wrong file\n");
            return -1;
        }
        return secs;
    };

    lirra::JellyfinClient client(lirra::bench::benchClientConfiguration(base),
                                 lirra::User{userId, QStringLiteral("bench"), std::nullopt}, token);
    lirra::JellyfinDownloadManager store(client,
                                         std::make_unique<lirra::HLSDownloadManager>(tmp.filePath(QStringLiteral("HLSDownloads"))),
                                         std::make_unique<lirra::FileDownloadManager>(tmp.filePath(QStringLiteral("FileDownloads"))),
                                         tmp.filePath(QStringLiteral("JellyfinDownloads")));

    auto runAlbum = [](lirra::JellyfinDownloadManager *s, QList<lirra::BaseItemDto> tracks, int *left) -> QCoro::Task<void> {
        co_await s->downloadAlbumTracks(tracks, lirra::DownloadQuality::original());
        --*left;
    };
    // The store: the albums started together, timed until the last track is recorded.
    auto runStore = [&](int albums) -> double {
        int left = albums;
        QElapsedTimer timer;
        timer.start();
        for (int a = 0; a < albums; ++a) {
            QList<lirra::BaseItemDto> tracks;
            for (const QString &id : albumTracks[a]) {
                lirra::BaseItemDto t;
                t.Id = id;
                t.AlbumId = albumIds[a];
                tracks << t;
            }
            runAlbum(&store, tracks, &left);
        }
        while (left > 0)
            lirra::bench::waitForEvents(5);
        const double secs = timer.nsecsElapsed() / 1e9;
        bool good = true;
        for (int a = 0; a < albums && good; ++a)
            for (const QString &id : albumTracks[a]) {
                try {
                    good = good && hashOf(store.localFileURL(id).toLocalFile()) == sourceHash.value(id);
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "track %s not saved: %s\n", qPrintable(id), e.what());
                    good = false;
                }
            }
        store.removeAllDownloads();
        if (!good) {
            std::fprintf(stderr, "the store saved a wrong or no file\n");
            return -1;
        }
        return secs;
    };

    runCurl(kAlbums); // warm-up: the sources are in the page cache for every run
    // Alternating rounds on a shared machine; the median ratio is the figure.
    QList<double> oneRatios, threeRatios;
    const double mbAlbum = kTracksPerAlbum * kTrackBytes / (1024.0 * 1024.0);
    for (int round = 0; round < 5; ++round) {
        const double curl1 = runCurl(1);
        const double ours1 = runStore(1);
        const double curl3 = runCurl(kAlbums);
        const double ours3 = runStore(kAlbums);
        if (curl1 <= 0 || ours1 <= 0 || curl3 <= 0 || ours3 <= 0)
            return 1;
        oneRatios << curl1 / ours1;
        threeRatios << curl3 / ours3;
        std::printf("round %d: album %.1f MB/s, curl %.1f MB/s (ratio %.2f); three albums %.1f MB/s, three curls %.1f "
                    "MB/s (ratio %.2f)\n",
                    round + 1, mbAlbum / ours1, mbAlbum / curl1, curl1 / ours1, kAlbums * mbAlbum / ours3,
                    kAlbums * mbAlbum / curl3, curl3 / ours3);
    }

    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    std::printf("ratio album/curl: %.2f x\n", median(oneRatios));
    std::printf("ratio three albums/curl: %.2f x\n", median(threeRatios));
    return 0;
}
