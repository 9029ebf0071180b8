// The file downloader and the stream package downloader against the stand-in over real HTTP.

#include "DownloadFixture.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "api/CustomHeaders.h"
#include "api/NetworkError.h"
#include "downloads/FileDownloadManager.h"
#include "downloads/HLSDownloadManager.h"

#include <QFileInfo>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using standin::Fault;
using standin::Response;

namespace {
const QString kTrack = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
const QString kOther = QStringLiteral("aaaabbbbccccddddeeeeffff00001111");
} // namespace

class FileDownloaderTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServerFixture> fx;
    std::unique_ptr<QTemporaryDir> home;
    QString dir;

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<ServerFixture>();
        home = std::make_unique<QTemporaryDir>();
        dir = home->filePath(QStringLiteral("FileDownloads"));
    }
    void cleanup()
    {
        CustomHeaders::resetCacheForTesting();
        fx.reset();
        home.reset();
    }

    void extensionRule_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("extension");
        QTest::newRow("quoted capitals") << QByteArray("attachment; filename=\"Song.FLAC\"") << QByteArray("audio/mp4") << "FLAC";
        QTest::newRow("single quotes") << QByteArray("inline;filename='a b.mp3'") << QByteArray() << "mp3";
        QTest::newRow("no extension falls back to type") << QByteArray("attachment; filename=\"Song\"") << QByteArray("audio/mp4") << "m4a";
        QTest::newRow("extended form does not match") << QByteArray("attachment; filename*=UTF-8''a.flac") << QByteArray("audio/mpeg") << "mp3";
        QTest::newRow("path in name keeps last component") << QByteArray("attachment; filename=\"../../evil/x.ogg\"") << QByteArray() << "ogg";
        QTest::newRow("unsafe extension ignored") << QByteArray("attachment; filename=\"x.fl/ac\"") << QByteArray("audio/flac") << "flac";
        QTest::newRow("overlong extension ignored") << QByteArray("attachment; filename=\"x.abcdefghijklmnopqrstuvwxyz\"") << QByteArray() << "audio";
        QTest::newRow("type with parameters") << QByteArray() << QByteArray("Audio/FLAC; charset=binary") << "flac";
        QTest::newRow("unknown type") << QByteArray() << QByteArray("audio/x-flac") << "audio";
        QTest::newRow("nothing") << QByteArray() << QByteArray() << "audio";
        // After a followed redirect Qt may join the redirect's type to the answer's.
        QTest::newRow("redirect's type joined in front") << QByteArray() << QByteArray("text/plain, audio/flac") << "flac";
    }
    void extensionRule()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QByteArray, type);
        QFETCH(QString, extension);
        QCOMPARE(FileDownloadManager::extensionFor(disposition, type), extension);
    }

    void nonAudioTypes_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("nonAudio");
        QTest::newRow("web page") << QByteArray("text/html; charset=utf-8") << true;
        QTest::newRow("json") << QByteArray("application/json") << true;
        QTest::newRow("audio") << QByteArray("audio/flac") << false;
        QTest::newRow("a redirect's text joined before audio") << QByteArray("text/plain, audio/flac") << false;
        QTest::newRow("audio joined before a web page") << QByteArray("audio/flac, text/html") << true;
    }
    void nonAudioTypes()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, nonAudio);
        QCOMPARE(FileDownloadManager::isNonAudioContentType(type), nonAudio);
    }

    void downloadsWholeFileWithCustomHeadersAndNoAuthorization()
    {
        const QString source = toneFile();
        fx->server.addMediaFile(kTrack, source, "audio/flac");
        const QList<CustomHeaders::Header> headers{
            CustomHeaders::Header{QUuid::createUuid(), QStringLiteral("X-Proxy-Key"), QStringLiteral("proxy-value")}};
        await(CustomHeaders::setHeaders(headers, fx->base));
        FileDownloadManager manager(dir);
        const QString name = await(manager.download(kTrack, fx->fileURL(kTrack)));
        QCOMPARE(name, kTrack + ".flac");
        QCOMPARE(readAll(QDir(dir).filePath(name)), readAll(source));
        QCOMPARE(filesUnder(dir), QStringList{name});
        QCOMPARE(manager.totalSize(), QFileInfo(source).size());

        const auto requests = fx->server.requestsTo("/Items/" + kTrack + "/File");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].header("X-Proxy-Key"), QByteArray("proxy-value"));
        QVERIFY(requests[0].header("Authorization").isEmpty());

        // A second download replaces the file in place.
        QCOMPARE(await(manager.download(kTrack, fx->fileURL(kTrack))), name);
        QCOMPARE(filesUnder(dir), QStringList{name});
    }

    void failuresLeaveNoFinalName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << "404" << "Download failed: Unexpected server response";
        QTest::newRow("500") << "500" << "Download failed: Unexpected server response";
        QTest::newRow("web page with 200") << "html" << "Download failed: The server did not send an audio file";
        QTest::newRow("dropped mid-file") << "drop" << QString();
        QTest::newRow("full disk") << "disk" << "File system error occurred: No space left on device";
        // The library names the file's size: half of it is no download, whatever the answer says.
        QTest::newRow("half the file, its length announced") << "half" << "short";
        QTest::newRow("body ended by closing, cut short") << "closed" << "short";
    }
    void failuresLeaveNoFinalName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString source = toneFile(standin::AudioFormat::Wav, 4.0);
        fx->server.addMediaFile(kTrack, source, "audio/wav");
        const QString path = "/Items/" + kTrack + "/File";
        FileDownloadManager manager(dir);
        if (kind == "404")
            fx->server.injectFault(path, Fault{Fault::Kind::Status, 404}, 1);
        else if (kind == "500")
            fx->server.injectFault(path, Fault{Fault::Kind::Status, 500, 0, 0, "Internal error"}, 1);
        else if (kind == "html")
            fx->server.script("GET", path, Response{200, "text/html", "<html><body>Sign in</body></html>", {}}, 1);
        else if (kind == "disk")
            manager.setWriteLimitForTesting(100000);
        const qint64 size = QFileInfo(source).size();
        if (kind == "half" || kind == "closed")
            standin::setMediaCutShort(fx->server, kTrack, size / 2, kind == "half");
        if (message == "short")
            message = QStringLiteral("Download failed: The server sent %1 of the file's %2 bytes").arg(size / 2).arg(size);
        addDroppingFileRoute(fx->server, 200000);
        QUrl url = fx->fileURL(kTrack);
        if (kind == "drop")
            url.setPath("/Drop/" + kTrack + "/File");

        bool threw = false;
        try {
            await(manager.download(kTrack, url, size));
        } catch (const lirra::Error &e) {
            threw = true;
            if (!message.isEmpty())
                QCOMPARE(e.message(), message);
            QVERIFY2(!e.message().contains("secret-token"), qPrintable(e.message()));
        }
        QVERIFY(threw);
        QCOMPARE(filesUnder(dir), QStringList());
        QVERIFY(!manager.isDownloading(kTrack));

        // The next attempt succeeds.
        manager.setWriteLimitForTesting(-1);
        standin::setMediaCutShort(fx->server, kTrack, -1);
        QCOMPARE(await(manager.download(kTrack, fx->fileURL(kTrack), size)), kTrack + ".wav");
        QCOMPARE(readAll(QDir(dir).filePath(kTrack + ".wav")), readAll(source));
    }

    void secondDownloadOfIdInFlightFailsAtOnceAndCancelEnds()
    {
        fx->server.addMediaFile(kTrack, toneFile(standin::AudioFormat::Wav, 4.0), "audio/wav");
        standin::setMediaStallAfter(fx->server, kTrack, 50000);
        FileDownloadManager manager(dir);
        std::exception_ptr firstError;
        bool firstDone = false;
        auto first = background(manager.download(kTrack, fx->fileURL(kTrack)), firstError, firstDone);
        QTRY_VERIFY(QDir(dir + "/.partial").exists(kTrack));
        QVERIFY(manager.isDownloading(kTrack));

        const auto second = awaitError<FileDownloadManager::FileDownloadError>(manager.download(kTrack, fx->fileURL(kTrack)), 2000);
        QVERIFY(second);
        QCOMPARE(second->message(), QStringLiteral("Download failed: A download of this item is already running"));

        manager.cancelAll();
        QTRY_VERIFY(firstDone);
        try {
            std::rethrow_exception(firstError);
        } catch (const FileDownloadManager::FileDownloadError &e) {
            QVERIFY(e.isCancellation());
        }
        QCOMPARE(filesUnder(dir), QStringList());
    }

    void stalledServerTimesOut()
    {
        fx->server.addMediaFile(kTrack, toneFile(standin::AudioFormat::Wav, 4.0), "audio/wav");
        standin::setMediaStallAfter(fx->server, kTrack, 30000);
        FileDownloadManager manager(dir);
        manager.setTransferTimeout(500);
        const auto e = awaitError<NetworkError>(manager.download(kTrack, fx->fileURL(kTrack)));
        QVERIFY(e && e->isTimeout());
        QCOMPARE(filesUnder(dir), QStringList());
    }

    void deleteAndSize()
    {
        FileDownloadManager manager(dir);
        QCOMPARE(manager.totalSize(), 0);
        QVERIFY_THROWS_EXCEPTION(FileDownloadManager::FileDownloadError, manager.deleteFile(kTrack + ".flac"));
        QVERIFY_THROWS_EXCEPTION(FileDownloadManager::FileDownloadError, manager.deleteFile("../metadata.json"));
        QFile f(QDir(dir).filePath(kTrack + ".flac"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1234, 'x'));
        f.close();
        QCOMPARE(manager.totalSize(), 1234);
        manager.deleteFile(kTrack + ".flac");
        QCOMPARE(manager.totalSize(), 0);
        QCOMPARE(FileDownloadManager(home->filePath("missing")).totalSize(), 0);
    }

    // The custom headers may hold a proxy's secret: a redirect is followed on the same server
    // only, and one to another server fails with a clear error.
    void redirectsStayOnTheServer_data()
    {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("same server: followed") << true;
        QTest::newRow("another server: refused") << false;
    }
    void redirectsStayOnTheServer()
    {
        QFETCH(bool, sameOrigin);
        const QString source = toneFile();
        fx->server.addMediaFile(kOther, source, "audio/flac");
        const QList<CustomHeaders::Header> headers{
            CustomHeaders::Header{QUuid::createUuid(), QStringLiteral("X-Proxy-Key"), QStringLiteral("proxy-value")}};
        await(CustomHeaders::setHeaders(headers, fx->base));
        ServerFixture elsewhere;
        elsewhere.server.addMediaFile(kOther, source, "audio/flac");
        QUrl target = (sameOrigin ? fx->base : elsewhere.base).resolved(QUrl("/Items/" + kOther + "/File"));
        target.setQuery(fx->fileURL(kOther).query());
        fx->server.script("GET", "/Items/" + kTrack + "/File", Response{302, "text/plain", "", {{"Location", target.toEncoded()}}});
        FileDownloadManager manager(dir);
        if (sameOrigin) {
            QCOMPARE(await(manager.download(kTrack, fx->fileURL(kTrack))), kTrack + ".flac");
            QCOMPARE(fx->server.requestsTo("/Items/" + kOther + "/File").first().header("X-Proxy-Key"), QByteArray("proxy-value"));
        } else {
            const auto e = awaitError<NetworkError>(manager.download(kTrack, fx->fileURL(kTrack)));
            QVERIFY(e);
            QCOMPARE(e->code(), QNetworkReply::InsecureRedirectError);
            QVERIFY2(e->message().contains("redirected the request to another address"), qPrintable(e->message()));
            QCOMPARE(filesUnder(dir), QStringList());
        }
        QVERIFY(elsewhere.server.requests().isEmpty());
    }

    void refusesIdThatIsNotAPlainName_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent folder") << "../escape";
        QTest::newRow("resource path") << ":escape";
    }
    void refusesIdThatIsNotAPlainName()
    {
        QFETCH(QString, id);
        FileDownloadManager manager(dir);
        const QString escaping = id;
        const auto e = awaitError<FileDownloadManager::FileDownloadError>(manager.download(escaping, fx->fileURL(kTrack)));
        QVERIFY(e);
        QVERIFY(fx->server.requests().isEmpty());
    }
};

class StreamPackageDownloaderTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServerFixture> fx;
    std::unique_ptr<QTemporaryDir> home;
    QString dir;

    QString packageFile(const QString &id) const { return QDir(dir).filePath(id + ".movpkg/audio.mp4"); }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<ServerFixture>();
        home = std::make_unique<QTemporaryDir>();
        dir = home->filePath(QStringLiteral("HLSDownloads"));
    }
    void cleanup()
    {
        CustomHeaders::resetCacheForTesting();
        fx.reset();
        home.reset();
    }

    void downloadsPlayablePackageWithHeadersOnEveryPiece()
    {
        fx->server.addMediaFile(kTrack, toneFile(standin::AudioFormat::Flac, 7.0), "audio/flac");
        const QList<CustomHeaders::Header> headers{
            CustomHeaders::Header{QUuid::createUuid(), QStringLiteral("X-Proxy-Key"), QStringLiteral("proxy-value")}};
        await(CustomHeaders::setHeaders(headers, fx->base));
        HLSDownloadManager manager(dir);
        QCOMPARE(manager.downloadState(kTrack), HLSDownloadManager::DownloadState::none);
        const std::optional<QString> title = QStringLiteral("Title");
        await(manager.download(kTrack, fx->hlsURL(kTrack), title), 60000);
        QVERIFY(manager.hasAsset(kTrack));
        QCOMPARE(manager.downloadState(kTrack), HLSDownloadManager::DownloadState::completed);
        QCOMPARE(filesUnder(dir), QStringList{kTrack + ".movpkg/audio.mp4"});
        QCOMPARE(manager.localURL(kTrack), QUrl::fromLocalFile(QDir(dir).filePath(kTrack + ".movpkg")));
        QCOMPARE(HLSDownloadManager::mediaFilePath(manager.localURL(kTrack).toLocalFile()), packageFile(kTrack));

        // playlist + init segment + at least three segments, each with the custom header
        const auto requests = fx->server.requests();
        QVERIFY(requests.size() >= 5);
        qint64 bodyBytes = 0;
        for (const auto &r : requests) {
            QCOMPARE(r.header("X-Proxy-Key"), QByteArray("proxy-value"));
            QVERIFY(r.header("Authorization").isEmpty());
            QVERIFY(r.path.startsWith("/Audio/" + kTrack));
        }
        Q_UNUSED(bodyBytes);
        QCOMPARE(manager.totalSize(), QFileInfo(packageFile(kTrack)).size());

        QString output;
        QVERIFY2(playsWithPlaybin(packageFile(kTrack), &output), qPrintable(output));

        // Present: no request at all.
        fx->server.clearRequests();
        await(manager.download(kTrack, fx->hlsURL(kTrack)));
        QVERIFY(fx->server.requests().isEmpty());
    }

    void segmentFaultsLeaveNoPackage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("404 on a segment") << "404";
        QTest::newRow("500 on a segment") << "500";
        QTest::newRow("500 on the init segment") << "init500";
        QTest::newRow("web page as a segment") << "html";
        QTest::newRow("dropped mid-segment") << "drop";
        QTest::newRow("playlist that is not a playlist") << "notplaylist";
        QTest::newRow("full disk") << "disk";
    }
    void segmentFaultsLeaveNoPackage()
    {
        QFETCH(QString, kind);
        fx->server.addMediaFile(kTrack, toneFile(standin::AudioFormat::Flac, 7.0), "audio/flac");
        HLSDownloadManager manager(dir);
        const QString seg = "/Audio/" + kTrack + "/hls1/main/1.mp4";
        if (kind == "404")
            fx->server.injectFault(seg, Fault{Fault::Kind::Status, 404}, 1);
        else if (kind == "500")
            fx->server.injectFault(seg, Fault{Fault::Kind::Status, 500}, 1);
        else if (kind == "init500")
            fx->server.injectFault("/Audio/" + kTrack + "/hls1/main/-1.mp4", Fault{Fault::Kind::Status, 500}, 1);
        else if (kind == "html")
            fx->server.script("GET", seg, Response{200, "text/html", "<html><body>Proxy login</body></html>", {}}, 1);
        else if (kind == "drop")
            fx->server.injectFault(seg, Fault{Fault::Kind::DropMidBody, 0, 0, 1000}, -1);
        else if (kind == "notplaylist")
            fx->server.injectFault("/Audio/" + kTrack + "/main.m3u8", Fault{Fault::Kind::NonJson}, 1);
        else if (kind == "disk")
            manager.setWriteLimitForTesting(20000);

        bool threw = false;
        try {
            await(manager.download(kTrack, fx->hlsURL(kTrack)), 60000);
        } catch (const lirra::Error &e) {
            threw = true;
            QVERIFY2(!e.message().contains("secret-token"), qPrintable(e.message()));
        }
        QVERIFY(threw);
        QVERIFY(!manager.hasAsset(kTrack));
        QCOMPARE(filesUnder(dir), QStringList());
        QCOMPARE(manager.downloadState(kTrack), HLSDownloadManager::DownloadState::failed);

        manager.setWriteLimitForTesting(-1);
        fx->server.clearFaults();
        await(manager.download(kTrack, fx->hlsURL(kTrack)), 60000);
        QCOMPARE(manager.downloadState(kTrack), HLSDownloadManager::DownloadState::completed);
        QVERIFY(playsWithPlaybin(packageFile(kTrack)));
    }

    // Every piece carries the custom headers and the token: a playlist or segment redirected to
    // another server is not followed.
    void redirectsStayOnTheServer_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("the playlist") << "playlist";
        QTest::newRow("a segment") << "segment";
    }
    void redirectsStayOnTheServer()
    {
        QFETCH(QString, piece);
        fx->server.addMediaFile(kTrack, toneFile(standin::AudioFormat::Flac, 7.0), "audio/flac");
        const QList<CustomHeaders::Header> headers{
            CustomHeaders::Header{QUuid::createUuid(), QStringLiteral("X-Proxy-Key"), QStringLiteral("proxy-value")}};
        await(CustomHeaders::setHeaders(headers, fx->base));
        ServerFixture elsewhere;
        const QString path = piece == "playlist" ? "/Audio/" + kTrack + "/main.m3u8" : "/Audio/" + kTrack + "/hls1/main/1.mp4";
        QUrl target = elsewhere.base.resolved(QUrl(path));
        target.setQuery(fx->hlsURL(kTrack).query());
        fx->server.script("GET", path, Response{302, "text/plain", "", {{"Location", target.toEncoded()}}});
        HLSDownloadManager manager(dir);
        const auto e = awaitError<NetworkError>(manager.download(kTrack, fx->hlsURL(kTrack)), 60000);
        QVERIFY(e);
        QCOMPARE(e->code(), QNetworkReply::InsecureRedirectError);
        QVERIFY(elsewhere.server.requests().isEmpty());
        QVERIFY(!manager.hasAsset(kTrack));
        QCOMPARE(filesUnder(dir), QStringList());
    }

    // A playlist may name its pieces by full address: one on another server is never asked for.
    void playlistNamingAnotherServerIsRefused_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("a segment") << "segment";
        QTest::newRow("the init segment") << "init";
        QTest::newRow("a variant playlist") << "variant";
    }
    void playlistNamingAnotherServerIsRefused()
    {
        QFETCH(QString, piece);
        ServerFixture elsewhere;
        const QString other = elsewhere.base.resolved(QUrl("/Audio/x/")).toString();
        QByteArray body;
        if (piece == "segment")
            body = "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + other.toUtf8() + "1.mp4\n#EXT-X-ENDLIST\n";
        else if (piece == "init")
            body = "#EXTM3U\n#EXT-X-MAP:URI=\"" + other.toUtf8() + "-1.mp4\"\n#EXTINF:3,\nhls1/main/1.mp4\n#EXT-X-ENDLIST\n";
        else
            body = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000\n" + other.toUtf8() + "main.m3u8\n";
        fx->server.script("GET", "/Audio/" + kTrack + "/main.m3u8", Response{200, "application/vnd.apple.mpegurl", body, {}});
        HLSDownloadManager manager(dir);
        const auto e = awaitError<HLSDownloadManager::HLSDownloadError>(manager.download(kTrack, fx->hlsURL(kTrack)), 60000);
        QVERIFY(e);
        QVERIFY2(e->message().contains("another server"), qPrintable(e->message()));
        QVERIFY(elsewhere.server.requests().isEmpty());
        QCOMPARE(filesUnder(dir), QStringList());
    }

    void urlAndIdChecks()
    {
        HLSDownloadManager manager(dir);
        const auto invalid = awaitError<HLSDownloadManager::HLSDownloadError>(
            manager.download(kTrack, QUrl::fromLocalFile("/tmp/stream")));
        QVERIFY(invalid);
        QCOMPARE(invalid->message(), QStringLiteral("Invalid HLS stream URL"));
        for (const QString &escaping : {QStringLiteral("a/../../b"), QStringLiteral(":b")})
            QVERIFY(awaitError<HLSDownloadManager::HLSDownloadError>(manager.download(escaping, fx->hlsURL(kTrack))));
        QVERIFY(fx->server.requests().isEmpty());
    }

    void deleteRemoveAllAndLocalURL()
    {
        HLSDownloadManager manager(dir);
        try {
            manager.localURL(kTrack);
            QFAIL("no package, no URL");
        } catch (const HLSDownloadManager::HLSDownloadError &e) {
            QCOMPARE(e.message(), QStringLiteral("Downloaded asset file not found"));
        }
        try {
            manager.deleteAsset(kTrack);
            QFAIL("deleting a missing package is an error");
        } catch (const HLSDownloadManager::HLSDownloadError &e) {
            QCOMPARE(e.errorCase(), HLSDownloadManager::HLSDownloadError::Case::fileSystemError);
            QCOMPARE(e.message(), QStringLiteral("File system error occurred"));
        }
        QDir().mkpath(QDir(dir).filePath(kTrack + ".movpkg"));
        QFile f(packageFile(kTrack));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(500, 'x'));
        f.close();
        QDir().mkpath(QDir(dir).filePath(kOther + ".movpkg"));
        QCOMPARE(manager.totalSize(), 500);
        manager.deleteAsset(kTrack);
        QVERIFY(!manager.hasAsset(kTrack));
        manager.removeAll();
        QVERIFY(QDir(dir).exists());
        QCOMPARE(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());

        HLSDownloadManager missing(home->filePath("none"));
        QDir(home->filePath("none")).removeRecursively();
        missing.removeAll();
        QVERIFY(!QDir(home->filePath("none")).exists());
    }
};

LIRRA_TEST_CLASS(FileDownloaderTest)
LIRRA_TEST_CLASS(StreamPackageDownloaderTest)
#include "tst_downloaders.moc"
