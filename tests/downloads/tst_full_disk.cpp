// The store on a full disk: each step runs in a child whose files cannot grow past a limit, so
// the writes fail for real. What was on disk stays, and the failure says why.

#include "StoreFixture.h"
#include "api/AtomicFile.h"
#include "common/LimitedChild.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include <QTest>
#include <cstdio>

using namespace lirra;
using namespace lirra::test;
using DownloadError = JellyfinDownloadManager::DownloadError;

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// One store step with LIRRA_FD_* from the parent; prints "ok" or "failed: <message>", then
// "status: <kind>" of the track.
LIRRA_CHILD_ACTION("store-step", [] {
    const QString home = env("LIRRA_FD_HOME");
    ClientConfiguration config{QUrl(env("LIRRA_FD_SERVER")), QStringLiteral("Lirra Player"), QStringLiteral("child"),
                               QStringLiteral("DEVICE-0003"), QStringLiteral("0.1.0")};
    JellyfinClient client(config, User{env("LIRRA_FD_USER"), std::nullopt, std::nullopt}, env("LIRRA_FD_TOKEN"));
    JellyfinDownloadManager store(client, std::make_unique<HLSDownloadManager>(QDir(home).filePath("HLSDownloads")),
                                  std::make_unique<FileDownloadManager>(QDir(home).filePath("FileDownloads")),
                                  QDir(home).filePath("JellyfinDownloads"));
    const QString step = env("LIRRA_FD_STEP");
    const QString track = env("LIRRA_FD_TRACK");
    const QString server = env("LIRRA_FD_SERVER");
    limitFileSizes();
    try {
        if (step == "delete-track") {
            store.deleteDownload(track);
        } else if (step == "delete-playlist") {
            store.deletePlaylist(env("LIRRA_FD_PLAYLIST"));
        } else if (step == "record-track") {
            await(store.download(track, DownloadQuality::original()));
        } else if (step == "record-playlist") {
            const QString playlist = env("LIRRA_FD_PLAYLIST"), name = QStringLiteral("Full");
            const std::optional<QString> noTag;
            await(store.downloadPlaylist(playlist, name, noTag, DownloadQuality::original()));
        } else if (step == "lyrics") {
            QList<LyricLine> lines;
            for (int i = 0; i < 400; ++i)
                lines.append(LyricLine{QStringLiteral("a line of the song, number %1").arg(i), std::nullopt});
            store.lyricsStore().save(lines, track);
        } else if (step == "artwork") {
            const std::optional<QString> album = env("LIRRA_FD_ALBUM"), tag = QStringLiteral("t");
            await(store.downloadArtwork(album, tag));
        } else if (step == "file") {
            QUrl url(server + "/Items/" + track + "/File");
            url.setQuery("ApiKey=" + env("LIRRA_FD_TOKEN"));
            await(store.fileDownloadManager()->download(track, url));
        } else if (step == "stream") {
            await(store.download(track, DownloadQuality::transcoded(TranscodeBitRate::n320kbps)), 60000);
        }
        std::printf("ok\n");
    } catch (const lirra::Error &e) {
        std::printf("failed: %s\n", qPrintable(e.message()));
    }
    std::printf("status: %d\n", int(store.downloadStatus(track).kind()));
    return 0;
})

} // namespace

class FullDiskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedWritesKeepWhatIsOnDisk_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("messageStart");
        // A track's audio is under 10 KB.
        QTest::newRow("deleting a track") << "delete-track" << qint64(300) << "Failed to save the download index: ";
        QTest::newRow("deleting a playlist") << "delete-playlist" << qint64(300) << "Failed to save the download index: ";
        QTest::newRow("recording a track") << "record-track" << qint64(12000) << "Failed to save the download index: ";
        QTest::newRow("recording a playlist") << "record-playlist" << qint64(12000) << "Failed to save the download index: ";
        QTest::newRow("lyrics") << "lyrics" << qint64(4000) << "The lyrics could not be saved: ";
        QTest::newRow("artwork") << "artwork" << qint64(100) << "Failed to download album artwork: ";
        QTest::newRow("original file") << "file" << qint64(12000) << "File system error occurred: ";
        QTest::newRow("stream package") << "stream" << qint64(12000) << "Failed to download HLS stream: ";
    }
    void failedWritesKeepWhatIsOnDisk()
    {
        QFETCH(QString, step);
        QFETCH(qint64, limit);
        QFETCH(QString, messageStart);
        StoreFixture fx(0);
        const QString small = toneFile(standin::AudioFormat::Wav, 0.05);
        const QString big = toneFile(standin::AudioFormat::Flac, 4.0);
        QStringList ids;
        for (int i = 0; i < 3; ++i)
            ids << fx.addTrack(QStringLiteral("Song %1").arg(i), i + 1, i == 2 && (step == "file" || step == "stream") ? big : small);
        fx.server.library().setTimedLyrics(ids[0], {{0, "kept"}});
        const QString playlist = fx.server.library().addPlaylist("Full", fx.userId, {ids[2]});
        {
            auto store = fx.makeStore();
            await(store->download(ids[0], DownloadQuality::original()));
            await(store->download(ids[1], DownloadQuality::original()));
            if (step == "delete-playlist") {
                const QString name = QStringLiteral("Full");
                const std::optional<QString> noTag;
                await(store->downloadPlaylist(playlist, name, noTag, DownloadQuality::original()));
            }
        }
        // Recording a track: many more records, so the index is larger than the track's audio.
        // Otherwise the index stays small, under Qt's 16 KB write buffer (where a buffered write
        // fails only at flush).
        auto index = json::decode<DownloadMetadataIndex>(readAll(QDir(fx.storeDir()).filePath("metadata.json")));
        const bool large = step.startsWith("record-");
        for (int i = 0; i < (large ? 40 : 0); ++i) {
            DownloadedTrack t = index.tracks.value(ids[1]);
            t.trackId = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('f'));
            t.originalFilePath = t.trackId + ".wav";
            index.tracks.insert(t.trackId, t);
        }
        QVERIFY(writeFileAtomically(QDir(fx.storeDir()).filePath("metadata.json"), json::encode(index)));
        const QString indexPath = QDir(fx.storeDir()).filePath("metadata.json");
        const QByteArray indexBefore = readAll(indexPath);
        QVERIFY(large ? indexBefore.size() > 15000 : indexBefore.size() < 16384);
        const QString lyricsPath = QDir(fx.storeDir()).filePath("lyrics/" + ids[0] + ".json");
        const QByteArray lyricsBefore = readAll(lyricsPath);
        QVERIFY(!lyricsBefore.isEmpty());
        const QString artwork = QDir(fx.storeDir()).filePath("artwork/" + fx.albumId + ".jpg");
        if (step == "artwork")
            QVERIFY(QFile::remove(artwork));
        const QStringList filesBefore = filesUnder(fx.filesDir());

        const QString track = step == "delete-track" || step == "lyrics" ? ids[0] : ids[2];
        const ChildOutcome child = runLimitedChild("store-step", limit,
                                                   {{"LIRRA_FD_HOME", fx.documents()},
                                                    {"LIRRA_FD_SERVER", fx.base.toString()},
                                                    {"LIRRA_FD_TOKEN", fx.token},
                                                    {"LIRRA_FD_USER", fx.userId},
                                                    {"LIRRA_FD_STEP", step},
                                                    {"LIRRA_FD_TRACK", track},
                                                    {"LIRRA_FD_ALBUM", fx.albumId},
                                                    {"LIRRA_FD_PLAYLIST", playlist}});
        QVERIFY(child.finished);
        const QList<QByteArray> lines = child.output.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QString message = QString::fromUtf8(lines[0]);
        QVERIFY2(message.startsWith("failed: " + messageStart), qPrintable(message));
        // The system's reason, not "Unknown error".
        QVERIFY2(message.endsWith("File too large"), qPrintable(message));

        QCOMPARE(readAll(indexPath), indexBefore);
        QCOMPARE(readAll(lyricsPath), lyricsBefore);
        QCOMPARE(QDir(fx.storeDir()).entryList({"metadata.json*"}, QDir::Files | QDir::Hidden), QStringList{"metadata.json"});
        if (step == "artwork")
            QVERIFY(!QFile::exists(artwork));
        const QStringList filesAfter = filesUnder(fx.filesDir());
        if (step == "delete-track") {
            // The audio went first; the record on disk now points at nothing, and the child said so.
            for (const QString &f : filesAfter)
                QVERIFY(!f.startsWith(ids[0]));
            QCOMPARE(lines[1], QByteArray("status: ") + QByteArray::number(int(DownloadStatus::Kind::failed)));
        } else if (step == "stream") {
            QCOMPARE(lines[1], QByteArray("status: ") + QByteArray::number(int(DownloadStatus::Kind::failed)));
        } else if (step == "record-track" || step == "record-playlist") {
            // The track's audio without a record is not kept; a playlist whose record could not
            // be written starts none of its tracks.
            QCOMPARE(lines[1], QByteArray("status: ") + QByteArray::number(int(DownloadStatus::Kind::notStarted)));
            QCOMPARE(filesAfter, filesBefore);
        }
        if (step == "file" || step == "stream") {
            QCOMPARE(filesAfter, filesBefore); // no partial file left either
            QCOMPARE(filesUnder(fx.hlsDir()), QStringList());
        }

        // The next start reads the index as it was.
        auto reopened = fx.makeStore();
        QCOMPARE(reopened->metadataIndex().tracks.size(), index.tracks.size());
        QCOMPARE(reopened->metadataIndex().playlists.size(), index.playlists.size());
    }
};

LIRRA_TEST_CLASS(FullDiskTest)
#include "tst_full_disk.moc"
