// The offline store over the stand-in: track pipeline, index durability, lists, deletion, usage,
// artwork and the lyrics back-fill.

#include "StoreFixture.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "api/AtomicFile.h"
#include "api/CustomHeaders.h"
#include "api/LocalStorage.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/GstQueuePlayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using standin::Fault;
using standin::Response;
using K = DownloadStatus::Kind;
using DownloadError = JellyfinDownloadManager::DownloadError;

namespace {

const QList<K> kSuccess{K::downloadingMetadata, K::downloadingArtwork, K::downloadingTrack, K::completed};
const QList<K> kFailedAtAudio{K::downloadingMetadata, K::downloadingArtwork, K::downloadingTrack, K::failed};

QJsonObject indexOnDisk(const StoreFixture &fx)
{
    return QJsonDocument::fromJson(readAll(QDir(fx.storeDir()).filePath("metadata.json"))).object();
}

// The file on disk is exactly what the codec writes for the index in memory.
bool indexFileMatchesMemory(const JellyfinDownloadManager &store)
{
    return QJsonDocument::fromJson(readAll(store.metadataFilePath()))
        == QJsonDocument::fromJson(json::encode(store.metadataIndex()));
}

QStringList finalNames(const QString &dir)
{
    QStringList out;
    for (const QString &f : filesUnder(dir))
        if (!f.startsWith(".partial/"))
            out << f;
    return out;
}

} // namespace

class StoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void originalDownloadWritesRecordAndSurvivesRestart()
    {
        StoreFixture fx;
        const QString id = fx.trackIds[0];
        fx.server.library().setTimedLyrics(id, {{0, "first line"}, {1500, "second line"}});
        auto store = fx.makeStore();
        QCOMPARE(store->downloadStatus(id).kind(), K::notStarted);
        QVERIFY(!QFile::exists(store->metadataFilePath())); // nothing written until a change
        StatusRecorder rec(*store);

        await(store->download(id, DownloadQuality::original()));
        QCOMPARE(rec.kindsFor(id), kSuccess);
        for (const auto &s : rec.seen)
            QVERIFY(s.onMainThread);

        const DownloadedTrack t = store->metadataIndex().tracks.value(id);
        QCOMPARE(t.name, QStringLiteral("Song 1"));
        QCOMPARE(t.albumName, QStringLiteral("First Album"));
        QCOMPARE(t.albumId, std::optional(fx.albumId));
        QCOMPARE(t.albumArtPath, std::optional(fx.albumId + ".jpg"));
        QCOMPARE(t.originalFilePath, std::optional(id + ".flac"));
        QCOMPARE(t.playSessionId, QString());
        QCOMPARE(t.hlsDownloadId, id);
        QCOMPARE(t.downloadedCodec, std::optional(QStringLiteral("flac")));
        QCOMPARE(t.trackNumber, std::optional<qint64>(1));
        QVERIFY(t.artists && t.artists->size() == 1);
        QCOMPARE(t.artistName, QStringLiteral("The Testers"));

        QCOMPARE(finalNames(fx.filesDir()), QStringList{id + ".flac"});
        const QByteArray art = readAll(QDir(store->artworkDirectory()).filePath(fx.albumId + ".jpg"));
        QVERIFY(art.startsWith("\xFF\xD8\xFF") || art.startsWith("\x89PNG"));
        QVERIFY(store->lyricsStore().load(id));
        QCOMPARE(store->lyricsStore().load(id)->size(), 2);
        QCOMPARE(store->localFileURL(id), QUrl::fromLocalFile(QDir(fx.filesDir()).filePath(id + ".flac")));
        QVERIFY(indexOnDisk(fx).value("tracks").toObject().contains(id));

        // The artwork request: server address, fixed size and quality, the tag; no Authorization.
        const auto images = fx.server.requestsTo("/Items/" + fx.albumId + "/Images/Primary");
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].rawQuery.left(38), QByteArray("fillHeight=1024&fillWidth=1024&quality"));
        QVERIFY(images[0].header("Authorization").isEmpty());

        // Downloading again is refused and publishes nothing.
        rec.seen.clear();
        const auto again = awaitError<DownloadError>(store->download(id, DownloadQuality::original()));
        QVERIFY(again && again->errorCase() == DownloadError::Case::trackAlreadyDownloaded);
        QVERIFY(rec.seen.isEmpty());

        // A new store over the same folders reads the record back.
        store.reset();
        auto reopened = fx.makeStore();
        QCOMPARE(reopened->downloadStatus(id).kind(), K::completed);
        QCOMPARE(reopened->metadataIndex().tracks.value(id).albumArtPath, std::optional(fx.albumId + ".jpg"));

        // A second track of the album reuses the stored artwork without a request.
        fx.server.clearRequests();
        await(reopened->download(fx.trackIds[1], DownloadQuality::original()));
        QVERIFY(fx.server.requestsTo("/Items/" + fx.albumId + "/Images/Primary").isEmpty());
    }

    void transcodedDownloadIsPlayablePackage_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("original");
        QTest::addColumn<qint64>("bitRate");
        QTest::newRow("128 kbit/s") << "flac" << false << qint64(128000);
        QTest::newRow("DSD asked as original") << "DSD_lsbf" << true << qint64(320000);
    }
    void transcodedDownloadIsPlayablePackage()
    {
        QFETCH(QString, codec);
        QFETCH(bool, original);
        QFETCH(qint64, bitRate);
        StoreFixture fx(0);
        const QString id = fx.addTrack("Stream", 1, toneFile(standin::AudioFormat::Flac, 5.0), codec);
        auto store = fx.makeStore();
        StatusRecorder rec(*store);
        await(store->download(id, original ? DownloadQuality::original() : DownloadQuality::transcoded(TranscodeBitRate::n128kbps)),
              60000);
        QCOMPARE(rec.kindsFor(id), kSuccess);
        const DownloadedTrack t = store->metadataIndex().tracks.value(id);
        QVERIFY(!t.originalFilePath);
        QCOMPARE(t.downloadedCodec, std::optional(QStringLiteral("aac")));
        QCOMPARE(t.downloadedBitRate, std::optional(bitRate));
        QCOMPARE(t.downloadedSampleRate, std::optional<qint64>(44100));
        const auto playlistRequests = fx.server.requestsTo("/Audio/" + id + "/main.m3u8");
        QCOMPARE(playlistRequests.size(), 1);
        QCOMPARE(playlistRequests[0].query.queryItemValue("audioBitRate"), QString::number(bitRate));
        QCOMPARE(playlistRequests[0].query.queryItemValue("playSessionId"), t.playSessionId);
        QVERIFY(!t.playSessionId.isEmpty());

        const QUrl local = store->localFileURL(id);
        QCOMPARE(local, QUrl::fromLocalFile(QDir(fx.hlsDir()).filePath(id + ".movpkg")));
        QCOMPARE(store->downloadStatus(id).kind(), K::completed);
        QString out;
        QVERIFY2(playsWithPlaybin(HLSDownloadManager::mediaFilePath(local.toLocalFile()), &out), qPrintable(out));
    }

    void downloadedPackagePlaysThroughTheAudioLayer()
    {
        StoreFixture fx(0);
        const QString id = fx.addTrack("Stream", 1, toneFile(standin::AudioFormat::Flac, 6.0));
        auto store = fx.makeStore();
        await(store->download(id, DownloadQuality::transcoded(TranscodeBitRate::n256kbps)), 60000);

        using namespace lirra::platform::audio;
        CountingSink sink;
        GstQueuePlayerOptions options;
        options.sinkFactory = sink.factory();
        options.monitorDevices = false;
        GstQueuePlayer player(options);
        auto item = PlayerItemPtr::create(store->localFileURL(id));
        bool ended = false;
        QString failure;
        QObject::connect(&player, &QueuePlayer::itemDidPlayToEnd, [&](const PlayerItemPtr &i) { ended = i == item; });
        QObject::connect(&player, &QueuePlayer::itemFailed, [&](const PlayerItemPtr &, const QString &m) { failure = m; });
        player.insertItem(item);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(ended || !failure.isEmpty(), 30000);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Six seconds of audio, give or take the AAC priming and padding.
        QVERIFY2(qAbs(sink.totalFrames() - 6 * 44100) < 44100 / 5, qPrintable(QString::number(sink.totalFrames())));
    }

    void failedDownloadsLeaveNoTraceAndRetrySucceeds_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("transcoded");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("404 on the file") << "file404" << false << "Failed to download original file: ";
        QTest::newRow("500 on the file") << "file500" << false << "Failed to download original file: ";
        QTest::newRow("file body not audio") << "fileHtml" << false << "Failed to download original file: ";
        QTest::newRow("connection dropped on the file") << "fileDrop" << false << "Failed to download original file: ";
        QTest::newRow("full disk") << "fileDisk" << false << "Failed to download original file: ";
        QTest::newRow("file cut short, its length announced") << "fileHalf" << false << "Failed to download original file: ";
        QTest::newRow("file cut short by closing") << "fileClosed" << false << "Failed to download original file: ";
        QTest::newRow("404 on a segment") << "seg404" << true << "Failed to download HLS stream: ";
        QTest::newRow("500 on a segment") << "seg500" << true << "Failed to download HLS stream: ";
        QTest::newRow("segment not audio") << "segHtml" << true << "Failed to download HLS stream: ";
        QTest::newRow("item request fails") << "item500" << false << "Failed to fetch track metadata: ";
    }
    void failedDownloadsLeaveNoTraceAndRetrySucceeds()
    {
        QFETCH(QString, fault);
        QFETCH(bool, transcoded);
        QFETCH(QString, messageStart);
        StoreFixture fx(1, 4.0);
        const QString id = fx.trackIds[0];
        auto store = fx.makeStore();
        const QString file = "/Items/" + id + "/File";
        const QString seg = "/Audio/" + id + "/hls1/main/0.mp4";
        if (fault == "file404")
            fx.server.injectFault(file, Fault{Fault::Kind::Status, 404});
        else if (fault == "file500")
            fx.server.injectFault(file, Fault{Fault::Kind::Status, 500});
        else if (fault == "fileHtml")
            fx.server.script("GET", file, Response{200, "text/html", "<html>maintenance</html>", {}});
        else if (fault == "fileDrop")
            fx.server.injectFault(file, Fault{Fault::Kind::DropMidBody, 0, 0, 2000});
        else if (fault == "fileDisk")
            store->fileDownloadManager()->setWriteLimitForTesting(50000);
        else if (fault == "fileHalf" || fault == "fileClosed")
            standin::setMediaCutShort(fx.server, id, 20000, fault == "fileHalf");
        else if (fault == "seg404")
            fx.server.injectFault(seg, Fault{Fault::Kind::Status, 404});
        else if (fault == "seg500")
            fx.server.injectFault(seg, Fault{Fault::Kind::Status, 500});
        else if (fault == "segHtml")
            fx.server.script("GET", seg, Response{200, "text/html", "<html>maintenance</html>", {}});
        else if (fault == "item500")
            fx.server.injectFault("/Items/" + id, Fault{Fault::Kind::Status, 500, 0, 0, "{}", "application/json"});
        const DownloadQuality quality = transcoded ? DownloadQuality::transcoded(TranscodeBitRate::n192kbps)
                                                   : DownloadQuality::original();
        StatusRecorder rec(*store);
        const auto error = awaitError<DownloadError>(store->download(id, quality), 60000);
        QVERIFY(error);
        QVERIFY2(error->message().startsWith(messageStart), qPrintable(error->message()));
        QVERIFY2(!error->message().contains(fx.token), qPrintable(error->message()));
        const QList<K> kinds = rec.kindsFor(id);
        QCOMPARE(kinds.last(), K::failed);
        if (fault != "item500")
            QCOMPARE(kinds, kFailedAtAudio);
        QVERIFY(rec.seen.last().message.startsWith(messageStart));

        const K now = store->downloadStatus(id).kind();
        QVERIFY(now == K::failed || now == K::notStarted);
        QVERIFY(!store->metadataIndex().tracks.contains(id));
        QCOMPARE(finalNames(fx.filesDir()), QStringList());
        QCOMPARE(finalNames(fx.hlsDir()), QStringList());

        fx.server.clearFaults();
        fx.server.clearScripts();
        standin::setMediaCutShort(fx.server, id, -1);
        store->fileDownloadManager()->setWriteLimitForTesting(-1);
        await(store->download(id, quality), 60000);
        QCOMPARE(store->downloadStatus(id).kind(), K::completed);
    }

    // The records read at start are encoded on another thread for the first save; a record
    // replaced before that save is written as it is now, the others as they were read.
    void firstSaveWritesRecordsChangedSinceStart()
    {
        StoreFixture fx;
        const QString a = fx.trackIds[0], b = fx.trackIds[1];
        {
            auto store = fx.makeStore();
            await(store->download(a, DownloadQuality::original()));
            await(store->download(b, DownloadQuality::original()));
        }
        // A's record names what the server no longer says, and its audio is gone: downloaded again.
        const QString indexPath = QDir(fx.storeDir()).filePath("metadata.json");
        QJsonObject index = QJsonDocument::fromJson(readAll(indexPath)).object();
        QJsonObject tracks = index.value("tracks").toObject();
        QJsonObject stale = tracks.value(a).toObject();
        stale.insert("name", "Stale name");
        tracks.insert(a, stale);
        index.insert("tracks", tracks);
        QVERIFY(writeFileAtomically(indexPath, QJsonDocument(index).toJson()));
        QVERIFY(QFile::remove(QDir(fx.filesDir()).filePath(a + ".flac")));

        auto store = fx.makeStore();
        await(store->download(a, DownloadQuality::original()));
        const QJsonObject onDisk = indexOnDisk(fx).value("tracks").toObject();
        QCOMPARE(onDisk.value(a).toObject().value("name").toString(), QStringLiteral("Song 1"));
        QCOMPARE(onDisk.value(b).toObject().value("name").toString(), QStringLiteral("Song 2"));
    }

    void secondDownloadWhileRunningFailsAtOnce()
    {
        StoreFixture fx(1, 4.0);
        const QString id = fx.trackIds[0];
        standin::setMediaStallAfter(fx.server, id, 20000);
        auto store = fx.makeStore();
        std::exception_ptr firstError;
        bool firstDone = false;
        auto first = background(store->download(id, DownloadQuality::original()), firstError, firstDone);
        QTRY_COMPARE(store->downloadStatus(id).kind(), K::downloadingMetadata);
        StatusRecorder rec(*store);
        const auto second = awaitError<DownloadError>(store->download(id, DownloadQuality::original()), 2000);
        QVERIFY(second && second->errorCase() == DownloadError::Case::trackCurrentlyDownloading);
        QCOMPARE(second->message(), QStringLiteral("Track is currently being downloaded"));
        QVERIFY(rec.seen.isEmpty());

        // Removing everything ends the running file download; no record lands in the empty index.
        store->removeAllDownloads();
        QTRY_VERIFY(firstDone);
        QVERIFY(firstError);
        QVERIFY(store->metadataIndex().tracks.isEmpty());
        QCOMPARE(store->downloadStatus(id).kind(), K::notStarted);
        QVERIFY(!QFile::exists(store->metadataFilePath()));
    }

    void indexSaveFailurePublishesFailedAndRetrySucceeds()
    {
        StoreFixture fx(1);
        const QString id = fx.trackIds[0];
        fx.server.library().setTimedLyrics(id, {{0, "la"}});
        auto store = fx.makeStore();
        QVERIFY(QDir().mkpath(store->metadataFilePath())); // a folder where the file should go
        StatusRecorder rec(*store);
        const auto error = awaitError<DownloadError>(store->download(id, DownloadQuality::original()));
        QVERIFY(error && error->errorCase() == DownloadError::Case::indexSaveFailed);
        QCOMPARE(rec.kindsFor(id).last(), K::failed);
        QVERIFY(!store->metadataIndex().tracks.contains(id));
        QCOMPARE(store->downloadStatus(id).kind(), K::notStarted);
        // Nothing the failed download wrote stays behind without a record.
        QCOMPARE(filesUnder(fx.filesDir()), QStringList());
        QCOMPARE(filesUnder(store->artworkDirectory()), QStringList());
        QVERIFY(!QFile::exists(store->lyricsStore().filePath(id)));

        QVERIFY(QDir(store->metadataFilePath()).removeRecursively());
        await(store->download(id, DownloadQuality::original()));
        QCOMPARE(store->downloadStatus(id).kind(), K::completed);
        QVERIFY(indexOnDisk(fx).value("tracks").toObject().contains(id));
        QVERIFY(store->localArtworkURL(fx.albumId));
        QVERIFY(store->lyricsStore().load(id));
    }

    void unreadableIndexIsMovedAsideNotOverwritten()
    {
        StoreFixture fx(1);
        QDir().mkpath(fx.storeDir());
        const QString path = QDir(fx.storeDir()).filePath("metadata.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"tracks\": {\"x\": {\"name\": 5}}");
        f.close();
        auto store = fx.makeStore();
        QVERIFY(store->metadataIndex().tracks.isEmpty());
        const QStringList aside = QDir(fx.storeDir()).entryList({"metadata.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside[0].mid(QStringLiteral("metadata.json.corrupt-").size()).toLongLong() > 1700000000);
        QCOMPARE(readAll(QDir(fx.storeDir()).filePath(aside[0])), QByteArray("{\"tracks\": {\"x\": {\"name\": 5}}"));
        await(store->download(fx.trackIds[0], DownloadQuality::original()));
        QCOMPARE(readAll(QDir(fx.storeDir()).filePath(aside[0])), QByteArray("{\"tracks\": {\"x\": {\"name\": 5}}"));
    }

    // One record whose file name leaves the store: that record alone is set aside.
    void hostileRecordIsSetAsideAlone()
    {
        StoreFixture fx(2);
        {
            auto store = fx.makeStore();
            await(store->download(fx.trackIds[0], DownloadQuality::original()));
            await(store->download(fx.trackIds[1], DownloadQuality::original()));
        }
        const QString path = QDir(fx.storeDir()).filePath("metadata.json");
        QJsonObject doc = QJsonDocument::fromJson(readAll(path)).object();
        QJsonObject tracks = doc.value("tracks").toObject();
        QJsonObject hostile = tracks.value(fx.trackIds[1]).toObject();
        hostile.insert("trackId", "evil");
        hostile.insert("originalFilePath", "../../../.bashrc");
        tracks.insert("evil", hostile);
        doc.insert("tracks", tracks);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(doc).toJson());
        f.close();

        auto store = fx.makeStore();
        QStringList valid = fx.trackIds;
        valid.sort();
        QCOMPARE(store->metadataIndex().tracks.keys(), valid);
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::completed);
        const QStringList aside = QDir(fx.storeDir()).entryList({"metadata.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        const QJsonObject kept = QJsonDocument::fromJson(readAll(QDir(fx.storeDir()).filePath(aside[0]))).object();
        QCOMPARE(kept.value("tracks").toObject().keys(), QStringList{"evil"});
        QCOMPARE(kept.value("tracks").toObject().value("evil").toObject().value("originalFilePath").toString(),
                 QString("../../../.bashrc"));
        // The index on disk now holds the readable records; the next start sets nothing aside.
        QVERIFY(indexFileMatchesMemory(*store));
        store.reset();
        auto again = fx.makeStore();
        QCOMPARE(again->metadataIndex().tracks.size(), 2);
        QCOMPARE(QDir(fx.storeDir()).entryList({"metadata.json.corrupt-*"}).size(), 1);
    }

    void crashLeavesReadableIndexAndRetrySucceeds_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("killed between the file and the index write") << "before-index";
        QTest::newRow("killed mid-file") << "mid-file";
    }
    void crashLeavesReadableIndexAndRetrySucceeds()
    {
        QFETCH(QString, mode);
        StoreFixture fx(2, 4.0);
        // An earlier download is in the index already.
        {
            auto store = fx.makeStore();
            await(store->download(fx.trackIds[1], DownloadQuality::original()));
        }
        const QByteArray indexBefore = readAll(QDir(fx.storeDir()).filePath("metadata.json"));
        const QString id = fx.trackIds[0];
        if (mode == "mid-file")
            standin::setMediaStallAfter(fx.server, id, 30000);

        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LIRRA_DOWNLOADS_CRASH_HELPER", mode);
        env.insert("LIRRA_CH_SERVER", fx.base.toString());
        env.insert("LIRRA_CH_TOKEN", fx.token);
        env.insert("LIRRA_CH_USER", fx.userId);
        env.insert("LIRRA_CH_TRACK", id);
        env.insert("LIRRA_CH_HOME", fx.documents());
        helper.setProcessEnvironment(env);
        helper.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(helper.waitForStarted());
        if (mode == "before-index")
            QTRY_VERIFY_WITH_TIMEOUT(helper.readAllStandardOutput().contains("READY") || QFile::exists(QDir(fx.filesDir()).filePath(id + ".flac")), 20000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(fx.filesDir()).filePath(".partial/" + id)), 20000);
        QTest::qWait(200);
        helper.kill(); // SIGKILL: no clean-up of any kind
        helper.waitForFinished();
        standin::setMediaStallAfter(fx.server, id, -1);

        // The index is the one from before, readable; the track is not downloaded.
        QCOMPARE(readAll(QDir(fx.storeDir()).filePath("metadata.json")), indexBefore);
        auto store = fx.makeStore();
        QCOMPARE(store->metadataIndex().tracks.size(), 1);
        QCOMPARE(store->downloadStatus(id).kind(), K::notStarted);
        QVERIFY(!QFileInfo::exists(QDir(fx.filesDir()).filePath(".partial/" + id))); // left-overs cleared
        for (const QString &name : finalNames(fx.filesDir()))
            QCOMPARE(readAll(QDir(fx.filesDir()).filePath(name)).size(), readAll(toneFile(standin::AudioFormat::Flac, 4.0)).size());
        await(store->download(id, DownloadQuality::original()));
        QCOMPARE(store->downloadStatus(id).kind(), K::completed);
        QCOMPARE(store->metadataIndex().tracks.size(), 2);
    }

    void newerStoreOwnsTheFolder()
    {
        StoreFixture fx(2, 4.0);
        const QString slow = fx.trackIds[0];
        standin::setMediaStallAfter(fx.server, slow, 20000);
        auto older = fx.makeStore();
        std::exception_ptr olderError;
        bool olderDone = false;
        auto running = background(older->download(slow, DownloadQuality::original()), olderError, olderDone);
        QTRY_VERIFY(QFile::exists(QDir(fx.filesDir()).filePath(".partial/" + slow)));

        auto newer = fx.makeStore(); // a new sign-in over the same folders
        QVERIFY(!older->isCurrentOwner());
        QTRY_VERIFY(olderDone);
        QVERIFY(olderError);
        await(newer->download(fx.trackIds[1], DownloadQuality::original()));
        const QByteArray written = readAll(newer->metadataFilePath());
        // Would rewrite the index if it still could; it says that it cannot.
        QVERIFY_THROWS_EXCEPTION(DownloadError, older->deletePlaylist("nothing"));
        QCOMPARE(readAll(newer->metadataFilePath()), written);
        QVERIFY(indexOnDisk(fx).value("tracks").toObject().contains(fx.trackIds[1]));
    }

    void destroyingStoreEndsItsDownloads()
    {
        StoreFixture fx(2, 4.0);
        standin::setMediaStallAfter(fx.server, fx.trackIds[0], 20000);
        auto store = fx.makeStore();
        QList<BaseItemDto> tracks;
        for (const QString &id : fx.trackIds) {
            BaseItemDto item;
            item.Id = id;
            tracks << item;
        }
        std::exception_ptr error;
        bool done = false;
        auto running = background(store->downloadAlbumTracks(tracks, DownloadQuality::original()), error, done);
        QTRY_VERIFY(QFile::exists(QDir(fx.filesDir()).filePath(".partial/" + fx.trackIds[0])));
        store.reset(); // sign-out while a download runs
        QTRY_VERIFY(done);
        QVERIFY(!error); // list downloads report per track, never throw
        QCOMPARE(finalNames(fx.filesDir()).contains(fx.trackIds[0] + ".flac"), false);
    }

    void refusesServerIdsThatAreNotPlainNames()
    {
        StoreFixture fx(1);
        auto store = fx.makeStore();
        // (Coroutine arguments are locals throughout: GCC 12 destroys some temporaries twice.)
        const QString escaping = QStringLiteral("../../etc");
        const auto e = awaitError<DownloadError>(store->download(escaping, DownloadQuality::original()));
        QVERIFY(e && e->errorCase() == DownloadError::Case::invalidMetadata);
        const std::optional<QString> badId = QStringLiteral("../x"), tag = QStringLiteral("tag");
        const auto art = awaitError<DownloadError>(store->downloadArtwork(badId, tag));
        QVERIFY(art && art->errorCase() == DownloadError::Case::invalidMetadata);
        QVERIFY(fx.server.requests().isEmpty());
    }

    // Qt takes a name that starts with ":" for a resource path, which QDir::filePath hands back
    // unchanged: such ids would write into the working directory.
    void resourcePathIdsNeverLeaveTheStore_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("track id") << "track";
        QTest::newRow("album id (artwork)") << "album";
        QTest::newRow("playlist id") << "playlist";
    }
    void resourcePathIdsNeverLeaveTheStore()
    {
        QFETCH(QString, which);
        StoreFixture fx(0);
        standin::StandinLibrary &lib = fx.server.library();
        standin::AlbumSpec album;
        album.viewId = fx.viewId;
        album.name = QStringLiteral("Colon");
        album.id = which == "album" ? QStringLiteral(":evilalbum") : QString();
        fx.albumId = lib.addAlbum(album);
        standin::TrackSpec spec;
        spec.albumId = fx.albumId;
        spec.name = QStringLiteral("Colon song");
        spec.id = which == "track" ? QStringLiteral(":eviltrack") : QString();
        const QString trackId = lib.addTrack(spec);
        fx.server.addMediaFile(trackId, toneFile(), "audio/flac");
        lib.setTimedLyrics(trackId, {{0, "line"}});
        const QString playlist = lib.addPlaylist("Colon list", fx.userId, {trackId}, false, QString(),
                                                 which == "playlist" ? QStringLiteral(":evillist") : QString());

        QTemporaryDir cwd;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
        auto store = fx.makeStore();
        const QString name = QStringLiteral("Colon list");
        const std::optional<QString> tag = QStringLiteral("tag1");
        if (which == "playlist") {
            const auto e = awaitError<DownloadError>(store->downloadPlaylist(playlist, name, tag, DownloadQuality::original()));
            QVERIFY(e && e->errorCase() == DownloadError::Case::invalidMetadata);
        } else if (which == "track") {
            const auto e = awaitError<DownloadError>(store->download(trackId, DownloadQuality::original()));
            QVERIFY(e && e->errorCase() == DownloadError::Case::invalidMetadata);
            const auto hls = awaitError<DownloadError>(
                store->download(trackId, DownloadQuality::transcoded(TranscodeBitRate::n128kbps)));
            QVERIFY(hls && hls->errorCase() == DownloadError::Case::invalidMetadata);
        } else {
            // The track itself downloads; its artwork is skipped.
            await(store->download(trackId, DownloadQuality::original()));
            QCOMPARE(store->downloadStatus(trackId).kind(), K::completed);
            QVERIFY(!store->metadataIndex().tracks.value(trackId).albumArtPath);
            QCOMPARE(filesUnder(store->artworkDirectory()), QStringList());
        }
        QCOMPARE(filesUnder(cwd.path()), QStringList());
    }

    void artworkOnlyFromImageAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404 page") << 404 << QByteArray("text/html") << QByteArray("<html>Not found</html>");
        QTest::newRow("200 with a web page") << 200 << QByteArray("text/html") << QByteArray("<html>Sign in</html>");
        QTest::newRow("200 image type but not an image") << 200 << QByteArray("image/jpeg") << QByteArray("{\"error\":1}");
    }
    void artworkOnlyFromImageAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        StoreFixture fx(1);
        fx.server.script("GET", "/Items/" + fx.albumId + "/Images/Primary", Response{status, type, body, {}}, 1);
        auto store = fx.makeStore();
        await(store->download(fx.trackIds[0], DownloadQuality::original()));
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::completed);
        QVERIFY(!store->metadataIndex().tracks.value(fx.trackIds[0]).albumArtPath);
        QVERIFY(!QFile::exists(QDir(store->artworkDirectory()).filePath(fx.albumId + ".jpg")));
        QVERIFY(!store->localArtworkURL(fx.albumId));
        // The next track of the album asks again and gets the real image.
        const QString second = fx.addTrack("Later", 2, toneFile());
        await(store->download(second, DownloadQuality::original()));
        QVERIFY(store->localArtworkURL(fx.albumId));
    }

    void artworkFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("redirect to another server")
            << "redirect" << "Failed to download album artwork: The server redirected the request to another address.";
        QTest::newRow("no answer") << "silence" << "Failed to download album artwork: The server did not answer in time.";
    }
    void artworkFailuresSayWhy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        StoreFixture fx(1);
        const QList<CustomHeaders::Header> headers{
            CustomHeaders::Header{QUuid::createUuid(), QStringLiteral("X-Proxy-Key"), QStringLiteral("proxy-secret")}};
        await(CustomHeaders::setHeaders(headers, fx.base));
        auto clear = qScopeGuard([] { CustomHeaders::resetCacheForTesting(); });
        standin::StandinServer elsewhere;
        QVERIFY(elsewhere.start());
        const QString image = "/Items/" + fx.albumId + "/Images/Primary";
        if (fault == "redirect") {
            elsewhere.script("GET", image, Response{200, "image/png", QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(64, 'x'), {}});
            fx.server.script("GET", image, Response{302, "text/plain", "", {{"Location", (elsewhere.url().toString() + image).toUtf8()}}});
        } else {
            fx.server.injectFault(image, Fault{Fault::Kind::Silence});
        }
        auto store = fx.makeStore();
        store->setArtworkTimeout(300);
        const std::optional<QString> album = fx.albumId, tag = QStringLiteral("t");
        const auto error = awaitError<DownloadError>(store->downloadArtwork(album, tag));
        QVERIFY(error);
        QCOMPARE(error->errorCase(), DownloadError::Case::artworkDownloadFailed);
        QVERIFY2(error->message().startsWith(message), qPrintable(error->message()));
        QVERIFY(elsewhere.requests().isEmpty());
        QCOMPARE(fx.server.requestsTo(image).first().header("X-Proxy-Key"), QByteArray("proxy-secret"));
        QCOMPARE(filesUnder(store->artworkDirectory()), QStringList());
    }

    void albumTracksAreOnDiskOnceCompleted()
    {
        // The index writes of an album are batched: still, a track shown downloaded is in the
        // index on disk, with every track shown before it, while the album goes on.
        StoreFixture fx(6, 2.0);
        const QString stalled = fx.trackIds.last();
        standin::setMediaStallAfter(fx.server, stalled, 20000);
        auto store = fx.makeStore();
        QList<BaseItemDto> tracks;
        for (const QString &id : fx.trackIds) {
            BaseItemDto item;
            item.Id = id;
            item.AlbumId = fx.albumId;
            tracks << item;
        }
        const QString indexPath = QDir(fx.storeDir()).filePath("metadata.json");
        QStringList completed;
        QStringList missing;
        QObject::connect(store->statusPublisher(), &DownloadStatusPublisher::statusPublished,
                         [&](const QString &id, const DownloadStatus &s) {
                             if (s.kind() != K::completed)
                                 return;
                             completed << id;
                             const QJsonObject onDisk =
                                 QJsonDocument::fromJson(readAll(indexPath)).object().value("tracks").toObject();
                             for (const QString &done : std::as_const(completed))
                                 if (!onDisk.contains(done))
                                     missing << done;
                         });
        std::exception_ptr error;
        bool done = false;
        auto running = background(store->downloadAlbumTracks(tracks, DownloadQuality::original()), error, done);
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 5, 30000);
        QVERIFY(!done);
        QCOMPARE(missing, QStringList());
        QVERIFY(store->downloadStatus(stalled).kind() != K::completed);
        // What a restart now finds: every completed track, not the one still arriving.
        auto restarted = fx.makeStore();
        QCOMPARE(restarted->metadataIndex().tracks.size(), 5);
        QVERIFY(!restarted->metadataIndex().tracks.contains(stalled));
        QTRY_VERIFY(done);
        standin::setMediaStallAfter(fx.server, stalled, -1);
    }

    void albumDownloadRunsThreeAtATimeAndReportsProgress()
    {
        StoreFixture fx(5, 2.0);
        // Each file answer waits, so downloads overlap.
        for (const QString &id : fx.trackIds)
            fx.server.injectFault("/Items/" + id + "/File", Fault{Fault::Kind::Delay, 0, 300}, 1);
        auto store = fx.makeStore();
        QList<BaseItemDto> tracks;
        for (const QString &id : fx.trackIds) {
            BaseItemDto item;
            item.Id = id;
            item.AlbumId = fx.albumId;
            tracks << item;
        }
        int running = 0, peak = 0;
        QStringList started;
        QObject::connect(store->statusPublisher(), &DownloadStatusPublisher::statusPublished,
                         [&](const QString &id, const DownloadStatus &s) {
                             if (s.kind() == K::downloadingMetadata) {
                                 started << id;
                                 peak = std::max(peak, ++running);
                             } else if (s.kind() == K::completed || s.kind() == K::failed) {
                                 --running;
                             }
                         });
        QList<JellyfinDownloadManager::ListProgress> progress;
        QObject::connect(store.get(), &JellyfinDownloadManager::listProgressChanged,
                         [&](const QString &list, int done, int total) {
                             QCOMPARE(list, fx.albumId);
                             progress << JellyfinDownloadManager::ListProgress{done, total};
                         });
        await(store->downloadAlbumTracks(tracks, DownloadQuality::original()), 60000);
        QCOMPARE(peak, 3);
        QCOMPARE(started, fx.trackIds); // started in list order
        QCOMPARE(progress.first(), (JellyfinDownloadManager::ListProgress{0, 5}));
        QCOMPARE(progress.last(), (JellyfinDownloadManager::ListProgress{5, 5}));
        QVERIFY(!store->listProgress(fx.albumId));
        for (const QString &id : fx.trackIds)
            QCOMPARE(store->downloadStatus(id).kind(), K::completed);

        // Already downloaded tracks are only logged; the empty list returns at once.
        await(store->downloadAlbumTracks(tracks, DownloadQuality::original()));
        const QList<BaseItemDto> none;
        await(store->downloadAlbumTracks(none, DownloadQuality::original()));
    }

    void playlistDownloadPagesThroughWholeList()
    {
        StoreFixture fx(0);
        const QString source = toneFile(standin::AudioFormat::Wav, 0.05);
        QStringList ids;
        // Pages of 500: a first, a middle and a last page of one.
        for (int i = 0; i < 1001; ++i)
            ids << fx.addTrack(QStringLiteral("P%1").arg(i), i + 1, source);
        const QString playlist = fx.server.library().addPlaylist("Long", fx.userId, ids);
        auto store = fx.makeStore();
        const QString name = QStringLiteral("Long");
        const std::optional<QString> noTag;
        await(store->downloadPlaylist(playlist, name, noTag, DownloadQuality::original()), 300000);
        const DownloadedPlaylist record = store->metadataIndex().playlists.value(playlist);
        QCOMPARE(record.trackIds.size(), 1001);
        QCOMPARE(record.trackIds, ids);
        QCOMPARE(store->metadataIndex().tracks.size(), 1001);
        QCOMPARE(store->downloadedTracks(record).size(), 1001);
        QVERIFY(!QFile::exists(QDir(store->artworkDirectory()).filePath("p_" + playlist + ".jpg")));
    }

    void favoritesDownloadTakesEveryFavourite()
    {
        StoreFixture fx(4);
        for (int i : {0, 2, 3})
            fx.server.library().setFavorite(fx.userId, fx.trackIds[i], true);
        auto store = fx.makeStore();
        QList<QPair<int, int>> progress;
        QObject::connect(store.get(), &JellyfinDownloadManager::listProgressChanged,
                         [&](const QString &list, int done, int total) {
                             if (list == QLatin1String(JellyfinDownloadManager::kFavoritesListId))
                                 progress << qMakePair(done, total);
                         });
        await(store->downloadFavorites(fx.viewId, DownloadQuality::original()), 60000);
        QCOMPARE(store->metadataIndex().tracks.size(), 3);
        QVERIFY(!store->metadataIndex().tracks.contains(fx.trackIds[1]));
        QVERIFY(store->metadataIndex().tracks.value(fx.trackIds[0]).isFavorite);
        QCOMPARE(progress.last(), qMakePair(3, 3));
    }

    void playlistRecordArtworkAndDeletion()
    {
        StoreFixture fx(3);
        // The same track twice: the record keeps both, the track downloads once.
        const QString playlist = fx.server.library().addPlaylist("Mix", fx.userId, {fx.trackIds[0], fx.trackIds[1], fx.trackIds[0]});
        auto store = fx.makeStore();
        const QString name = QStringLiteral("Mix");
        const std::optional<QString> tag = QStringLiteral("tag1"), noTag;
        await(store->downloadPlaylist(playlist, name, tag, DownloadQuality::original()), 60000);
        const DownloadedPlaylist record = store->metadataIndex().playlists.value(playlist);
        QCOMPARE(record.trackIds, (QStringList{fx.trackIds[0], fx.trackIds[1], fx.trackIds[0]}));
        QCOMPARE(record.name, QStringLiteral("Mix"));
        QVERIFY(QFile::exists(QDir(store->artworkDirectory()).filePath("p_" + playlist + ".jpg")));
        QCOMPARE(store->downloadedTracks(record).size(), 3);

        // A track deleted later is skipped by readers, in playlist order.
        store->deleteDownload(fx.trackIds[1]);
        const auto remaining = store->downloadedTracks(record);
        QCOMPARE(remaining.size(), 2);
        QCOMPARE(remaining[0].trackId, fx.trackIds[0]);

        store->deletePlaylist(playlist);
        QVERIFY(!store->metadataIndex().playlists.contains(playlist));
        QVERIFY(!QFile::exists(QDir(store->artworkDirectory()).filePath("p_" + playlist + ".jpg")));
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::completed);
        QVERIFY(!indexOnDisk(fx).value("playlists").toObject().contains(playlist));

        // An entries request that fails throws and records nothing.
        fx.server.injectFault("/Playlists/", Fault{Fault::Kind::Status, 500, 0, 0, "{}", "application/json"});
        QVERIFY(awaitError<lirra::Error>(store->downloadPlaylist(playlist, name, noTag, DownloadQuality::original())));
        QVERIFY(!store->metadataIndex().playlists.contains(playlist));
    }

    void deletionAndUsage()
    {
        StoreFixture fx(3, 2.0);
        fx.server.library().setTimedLyrics(fx.trackIds[0], {{0, "la"}});
        auto store = fx.makeStore();
        const auto empty = store->storageUsage();
        QCOMPARE(empty.trackBytes + empty.artworkBytes + empty.metadataBytes, 0);

        await(store->download(fx.trackIds[0], DownloadQuality::original()));
        await(store->download(fx.trackIds[1], DownloadQuality::original()));
        await(store->download(fx.trackIds[2], DownloadQuality::transcoded(TranscodeBitRate::n64kbps)), 60000);
        const qint64 flac = QFileInfo(toneFile(standin::AudioFormat::Flac, 2.0)).size();
        const qint64 package = QFileInfo(QDir(fx.hlsDir()).filePath(fx.trackIds[2] + ".movpkg/audio.mp4")).size();
        const qint64 art = QFileInfo(QDir(store->artworkDirectory()).filePath(fx.albumId + ".jpg")).size();
        const auto usage = store->storageUsage();
        QCOMPARE(usage.trackBytes, 2 * flac + package);
        QCOMPARE(usage.artworkBytes, art);
        QCOMPARE(usage.metadataBytes, QFileInfo(store->metadataFilePath()).size()
                                          + QFileInfo(store->lyricsStore().filePath(fx.trackIds[0])).size());

        StatusRecorder rec(*store);
        store->deleteDownload(fx.trackIds[0]);
        QCOMPARE(rec.kindsFor(fx.trackIds[0]), QList<K>{K::notStarted});
        QVERIFY(!QFile::exists(QDir(fx.filesDir()).filePath(fx.trackIds[0] + ".flac")));
        QVERIFY(!QFile::exists(store->lyricsStore().filePath(fx.trackIds[0])));
        QVERIFY(!indexOnDisk(fx).value("tracks").toObject().contains(fx.trackIds[0]));
        QVERIFY(store->localArtworkURL(fx.albumId)); // two tracks of the album left
        QVERIFY(indexFileMatchesMemory(*store));
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::notStarted);

        // A stream package that vanished from disk: the record, lyrics and artwork still go.
        QVERIFY(QDir(QDir(fx.hlsDir()).filePath(fx.trackIds[2] + ".movpkg")).removeRecursively());
        store->deleteDownload(fx.trackIds[2]);
        QVERIFY(!store->metadataIndex().tracks.contains(fx.trackIds[2]));
        QVERIFY(store->localArtworkURL(fx.albumId));
        store->deleteDownload(fx.trackIds[1]);
        QVERIFY(!store->localArtworkURL(fx.albumId)); // the last track took the artwork with it

        rec.seen.clear();
        store->deleteDownload("0000000000000000000000000000dead");
        QVERIFY(rec.seen.isEmpty());
    }

    void removeAllEmptiesEverything()
    {
        StoreFixture fx(2, 2.0);
        auto store = fx.makeStore();
        await(store->download(fx.trackIds[0], DownloadQuality::original()));
        await(store->download(fx.trackIds[1], DownloadQuality::transcoded(TranscodeBitRate::n64kbps)), 60000);
        StatusRecorder rec(*store);
        store->removeAllDownloads();
        for (const QString &dir : {fx.filesDir(), fx.hlsDir(), fx.storeDir(), store->artworkDirectory()}) {
            QVERIFY2(QDir(dir).exists(), qPrintable(dir));
            QCOMPARE(filesUnder(dir), QStringList());
        }
        QVERIFY(!QFile::exists(store->metadataFilePath()));
        QVERIFY(store->metadataIndex().tracks.isEmpty());
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::notStarted);
        QCOMPARE(store->downloadStatus(fx.trackIds[1]).kind(), K::notStarted);
        QCOMPARE(rec.seen.size(), 2); // rows learn that the tracks are gone
        const auto usage = store->storageUsage();
        QCOMPARE(usage.trackBytes + usage.artworkBytes + usage.metadataBytes, 0);
        // The same store goes on.
        await(store->download(fx.trackIds[0], DownloadQuality::original()));
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::completed);
    }

    // "Remove all downloads" ends every phase at once, with its request, and a new download of
    // the same track afterwards is never overwritten by the old one's end.
    void removeAllEndsEveryPhase_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("metadata") << "metadata";
        QTest::newRow("artwork") << "artwork";
        QTest::newRow("lyrics") << "lyrics";
        QTest::newRow("playlist entries") << "entries";
    }
    void removeAllEndsEveryPhase()
    {
        QFETCH(QString, phase);
        StoreFixture fx(1);
        const QString id = fx.trackIds[0];
        fx.server.library().setTimedLyrics(id, {{0, "la"}});
        const QString playlist = fx.server.library().addPlaylist("Silent", fx.userId, {id});
        // The request of that phase is never answered.
        const QString silent = phase == "metadata" ? "/Items/" + id
            : phase == "artwork"                   ? "/Items/" + fx.albumId + "/Images/Primary"
            : phase == "lyrics"                    ? "/Audio/" + id + "/Lyrics"
                                                   : "/Playlists/" + playlist + "/Items";
        fx.server.injectFault(silent, Fault{Fault::Kind::Silence}, 1);
        auto store = fx.makeStore();
        std::exception_ptr error;
        bool done = false;
        const QString name = QStringLiteral("Silent");
        const std::optional<QString> noTag;
        auto running = phase == "entries"
            ? background(store->downloadPlaylist(playlist, name, noTag, DownloadQuality::original()), error, done)
            : background(store->download(id, DownloadQuality::original()), error, done);
        QTRY_COMPARE(fx.server.requestsTo(silent).size(), 1);
        StatusRecorder rec(*store);
        store->removeAllDownloads();
        QTRY_VERIFY_WITH_TIMEOUT(done, 3000); // well before any time-out
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const DownloadError &e) {
            QCOMPARE(e.errorCase(), DownloadError::Case::downloadCancelled);
        }
        QVERIFY(store->metadataIndex().tracks.isEmpty());
        QVERIFY(store->metadataIndex().playlists.isEmpty());
        QCOMPARE(filesUnder(fx.storeDir()), QStringList());
        QCOMPARE(store->downloadStatus(id).kind(), K::notStarted);

        // The same track again: its states end in completed, with no failure from the old run.
        await(store->download(id, DownloadQuality::original()));
        spin(100);
        QList<K> expected = kSuccess;
        if (phase != "entries")
            expected.prepend(K::notStarted); // the running download's row learns that it ended
        QCOMPARE(rec.kindsFor(id), expected);
    }

    // A server that claims far more entries than it sends, one a page: the download stops at
    // the first short page instead of asking for ever.
    void pagingStopsOnShortPages_data()
    {
        QTest::addColumn<bool>("favourites");
        QTest::newRow("playlist") << false;
        QTest::newRow("favourites") << true;
    }
    void pagingStopsOnShortPages()
    {
        QFETCH(bool, favourites);
        StoreFixture fx(1);
        const QString playlist = fx.server.library().addPlaylist("Endless", fx.userId, {fx.trackIds[0]});
        const QString path = favourites ? QStringLiteral("/Items") : "/Playlists/" + playlist + "/Items";
        QJsonObject page{{"Items", QJsonArray{QJsonObject{{"Id", fx.trackIds[0]}, {"Type", "Audio"}}}},
                         {"TotalRecordCount", 100000000},
                         {"StartIndex", 0}};
        fx.server.script("GET", path, Response::json(page));
        auto store = fx.makeStore();
        if (favourites) {
            await(store->downloadFavorites(fx.viewId, DownloadQuality::original()));
        } else {
            const QString name = QStringLiteral("Endless");
            const std::optional<QString> noTag;
            await(store->downloadPlaylist(playlist, name, noTag, DownloadQuality::original()));
            QCOMPARE(store->metadataIndex().playlists.value(playlist).trackIds, QStringList{fx.trackIds[0]});
        }
        QCOMPARE(fx.server.requestsTo(path).size(), 1);
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::completed);
    }

    // A server whose total is lower than the entries it has (as a real one can be): only a short
    // page ends the list, so the download keeps every entry.
    void pagingIgnoresALowTotal()
    {
        StoreFixture fx(2);
        standin::ServerQuirks quirks;
        quirks.totalRecordCountShortBy = 200;
        fx.server.library().setQuirks(quirks);
        QStringList entries;
        for (int i = 0; i < 600; ++i)
            entries.append(fx.trackIds[i % 2]);
        const QString playlist = fx.server.library().addPlaylist("Long", fx.userId, entries);
        auto store = fx.makeStore();
        const QString name = QStringLiteral("Long");
        const std::optional<QString> noTag;
        await(store->downloadPlaylist(playlist, name, noTag, DownloadQuality::original()));
        QCOMPARE(fx.server.requestsTo("/Playlists/" + playlist + "/Items").size(), 2);
        QCOMPARE(store->metadataIndex().playlists.value(playlist).trackIds, entries);
    }

    void statusQueries()
    {
        StoreFixture fx(2);
        auto store = fx.makeStore();
        await(store->download(fx.trackIds[0], DownloadQuality::original()));
        // The original file deleted behind the store's back.
        QVERIFY(QFile::remove(QDir(fx.filesDir()).filePath(fx.trackIds[0] + ".flac")));
        const DownloadStatus gone = store->downloadStatus(fx.trackIds[0]);
        QCOMPARE(gone.kind(), K::failed);
        QCOMPARE(gone.errorMessage(), QStringLiteral("Track not found in downloads"));
        QVERIFY_THROWS_EXCEPTION(FileDownloadManager::FileDownloadError, store->localFileURL(fx.trackIds[0]));
        // Downloading it again replaces the record.
        const ReferenceDate before = store->metadataIndex().tracks.value(fx.trackIds[0]).downloadDate;
        QTest::qWait(5);
        await(store->download(fx.trackIds[0], DownloadQuality::original()));
        QCOMPARE(store->downloadStatus(fx.trackIds[0]).kind(), K::completed);
        QVERIFY(store->metadataIndex().tracks.value(fx.trackIds[0]).downloadDate > before);
        QVERIFY(indexFileMatchesMemory(*store));

        // A package without a record is a failure, not a download.
        QDir().mkpath(QDir(fx.hlsDir()).filePath(fx.trackIds[1] + ".movpkg"));
        QCOMPARE(store->downloadStatus(fx.trackIds[1]).kind(), K::failed);
        try {
            store->localFileURL(fx.trackIds[1]);
            QFAIL("no record, no file");
        } catch (const DownloadError &e) {
            QCOMPARE(e.errorCase(), DownloadError::Case::trackNotFound);
        }
    }

    void lyricsBackfill()
    {
        StoreFixture fx(4);
        auto store = fx.makeStore();
        for (const QString &id : fx.trackIds)
            await(store->download(id, DownloadQuality::original()));
        // Track 0: no file; 1: broken file; 2: an empty array (done); 3: no lyrics on the server.
        for (const QString &id : fx.trackIds)
            store->lyricsStore().remove(id);
        fx.server.library().setTimedLyrics(fx.trackIds[0], {{0, "zero"}});
        fx.server.library().setTimedLyrics(fx.trackIds[1], {{0, "one"}});
        QFile broken(store->lyricsStore().filePath(fx.trackIds[1]));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not json");
        broken.close();
        store->lyricsStore().save({}, fx.trackIds[2]);

        auto storage = std::make_shared<LocalStorage>(fx.home.filePath("settings.conf"));
        const QString flag = "downloads.lyricsBackfilled." + fx.base.toString();

        // Offline (no token): no request, no flag.
        auto offline = fx.makeStore(QString());
        fx.server.clearRequests();
        await(offline->backfillLyrics(storage));
        QVERIFY(fx.server.requests().isEmpty());
        QVERIFY(!storage->settingBool(flag));

        // A refused session stops the pass without the flag.
        for (int status : {401, 403}) {
            fx.server.injectFault("/Audio/", Fault{Fault::Kind::Status, status}, 1);
            auto refused = fx.makeStore();
            await(refused->backfillLyrics(storage));
            QVERIFY(!storage->settingBool(flag));
        }

        // A network failure also stops it.
        auto again = fx.makeStore();
        fx.server.injectFault("/Audio/", Fault{Fault::Kind::Drop}, 2);
        await(again->backfillLyrics(storage));
        QVERIFY(!storage->settingBool(flag));
        fx.server.clearFaults();

        fx.server.clearRequests();
        {
            // The caller may let go of its storage while the pass runs: the pass keeps its own.
            auto own = std::make_shared<LocalStorage>(fx.home.filePath("settings.conf"));
            auto pass = again->backfillLyrics(std::move(own));
            await(std::move(pass));
        }
        QCOMPARE(storage->settingBool(flag), std::optional(true));
        QVERIFY(!storage->data(flag)); // a plain Boolean, not JSON bytes
        QCOMPARE(again->lyricsStore().load(fx.trackIds[0])->first().Text, QStringLiteral("zero"));
        QCOMPARE(again->lyricsStore().load(fx.trackIds[1])->first().Text, QStringLiteral("one"));
        QVERIFY(fx.server.requestsTo("/Audio/" + fx.trackIds[2] + "/Lyrics").isEmpty());
        QCOMPARE(fx.server.requestsTo("/Audio/" + fx.trackIds[3] + "/Lyrics").size(), 1);
        QVERIFY(!again->lyricsStore().load(fx.trackIds[3]));

        // Done once per server.
        fx.server.clearRequests();
        await(again->backfillLyrics(storage));
        QVERIFY(fx.server.requests().isEmpty());
    }
};

LIRRA_TEST_CLASS(StoreTest)
#include "tst_store.moc"
