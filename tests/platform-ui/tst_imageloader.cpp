#include "common/TestMain.h"
#include "common/TestImages.h"

#include "platform/imagecache/ImageLoader.h"
#include "StandinServer.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using lirra::ImageDiskCache;
using lirra::ImageNetworkAccessManagerFactory;
using lirra::standin::Response;
using lirra::standin::StandinServer;

namespace {
QByteArray pngBytes()
{
    return lirra::test::pngBytes(QSize(4, 4), Qt::magenta, QImage::Format_ARGB32);
}

struct Fetched {
    QByteArray body;
    bool fromCache = false;
    int status = 0;
};

Fetched fetch(QNetworkAccessManager &nam, const QUrl &url)
{
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    Fetched f;
    f.body = reply->readAll();
    f.fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return f;
}
} // namespace

class ImageLoaderTest : public QObject
{
    Q_OBJECT

    StandinServer *server = nullptr;
    QTemporaryDir *cacheDir = nullptr;
    std::unique_ptr<ImageNetworkAccessManagerFactory> factory;
    const QString imagePath = QStringLiteral("/Items/album1/Images/Primary");

    QUrl imageUrl(const QString &path) const
    {
        QUrl u = server->url();
        u.setPath(path);
        u.setQuery(QStringLiteral("fillWidth=64&tag=abc"));
        return u;
    }

private Q_SLOTS:
    void init()
    {
        server = new StandinServer;
        QVERIFY(server->start() != 0);
        cacheDir = new QTemporaryDir;
        const quint16 port = server->url().port();
        // Only the stand-in's own address gets its headers, as a real server key would.
        factory = std::make_unique<ImageNetworkAccessManagerFactory>(
            cacheDir->path(), [port](const QUrl &url) -> lirra::HeaderList {
                if (url.host() == QLatin1String("127.0.0.1") && url.port() == port)
                    return {{"X-Proxy-Token", "s3cret"}, {"X-Tenant", "music"}};
                return {};
            });
    }
    void cleanup()
    {
        factory.reset();
        delete server;
        server = nullptr;
        delete cacheDir;
        cacheDir = nullptr;
    }

    void sendsCustomHeadersAndCachesOnDisk_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::newRow("no cache headers") << QByteArray();
        QTest::newRow("server says no-cache") << QByteArray("no-cache");
        QTest::newRow("server says max-age=0, must-revalidate") << QByteArray("max-age=0, must-revalidate");
    }
    void sendsCustomHeadersAndCachesOnDisk()
    {
        QFETCH(QByteArray, cacheControl);
        Response r{200, "image/png", pngBytes(), {}};
        if (!cacheControl.isEmpty())
            r.headers.append({"Cache-Control", cacheControl});
        server->script("GET", imagePath, r);

        std::unique_ptr<QNetworkAccessManager> first(factory->create(nullptr));
        const Fetched a = fetch(*first, imageUrl(imagePath));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, pngBytes());
        QVERIFY(!a.fromCache);
        const auto seen = server->requestsTo(imagePath);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().header("X-Proxy-Token"), QByteArray("s3cret"));
        QCOMPARE(seen.first().header("X-Tenant"), QByteArray("music"));

        // Another manager on the same folder (QML makes one per loader thread).
        std::unique_ptr<QNetworkAccessManager> second(factory->create(nullptr));
        const Fetched b = fetch(*second, imageUrl(imagePath));
        QCOMPARE(b.body, pngBytes());
        QVERIFY(b.fromCache);
        QCOMPARE(server->requestsTo(imagePath).size(), 1);
    }

    void entriesExpireAfterThirtyDays()
    {
        server->script("GET", imagePath, Response{200, "image/png", pngBytes(), {}});
        std::unique_ptr<QNetworkAccessManager> nam(factory->create(nullptr));
        QCOMPARE(fetch(*nam, imageUrl(imagePath)).status, 200);

        ImageDiskCache cache(cacheDir->path());
        QNetworkCacheMetaData meta = cache.metaData(imageUrl(imagePath));
        QVERIFY(meta.isValid());
        const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(meta.expirationDate());
        QVERIFY2(qAbs(lifetime - 30LL * 24 * 3600) < 120, qPrintable(QString::number(lifetime)));

        // The same entry once its 30 days are over: not used, fetched again. (A plain disk cache
        // writes the backdated entry; ours would give any stored entry a fresh lifetime.)
        QNetworkDiskCache plain;
        plain.setCacheDirectory(cacheDir->path());
        meta.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(-1));
        plain.updateMetaData(meta);
        QVERIFY(!ImageDiskCache(cacheDir->path()).metaData(imageUrl(imagePath)).isValid());
        std::unique_ptr<QNetworkAccessManager> later(factory->create(nullptr));
        const Fetched again = fetch(*later, imageUrl(imagePath));
        QVERIFY(!again.fromCache);
        QCOMPARE(again.body, pngBytes());
        QCOMPARE(server->requestsTo(imagePath).size(), 2);
    }

    void otherHostsGetNoCustomHeaders()
    {
        // The same stand-in reached by another name is another server.
        server->script("GET", imagePath, Response{200, "image/png", pngBytes(), {}});
        QUrl other = imageUrl(imagePath);
        other.setHost(QStringLiteral("localhost"));
        std::unique_ptr<QNetworkAccessManager> nam(factory->create(nullptr));
        const Fetched f = fetch(*nam, other);
        if (f.status != 200)
            QSKIP("localhost does not reach the loopback stand-in here");
        const auto seen = server->requestsTo(imagePath);
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first().header("X-Proxy-Token").isEmpty());
    }

    void customHeadersNeverFollowARedirectToAnotherOrigin()
    {
        StandinServer elsewhere;
        QVERIFY(elsewhere.start() != 0);
        QUrl target = elsewhere.url();
        target.setPath(imagePath);
        elsewhere.script("GET", imagePath, Response{200, "image/png", pngBytes(), {}});
        server->script("GET", imagePath, Response{302, "text/plain", "", {{"Location", target.toEncoded()}}});
        std::unique_ptr<QNetworkAccessManager> nam(factory->create(nullptr));
        const Fetched f = fetch(*nam, imageUrl(imagePath));
        QVERIFY(f.body.isEmpty());
        QCOMPARE(server->requestsTo(imagePath).size(), 1);
        QVERIFY(elsewhere.requestsTo(imagePath).isEmpty());
    }

    void failuresAndNonImagesAreNotForcedIntoTheCache_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::newRow("404 image") << 404 << QByteArray("image/png") << QByteArray("x") << QByteArray("no-cache");
        QTest::newRow("json no-cache") << 200 << QByteArray("application/json") << QByteArray("x") << QByteArray("no-cache");
        // A proxy's or captive portal's page sent as an image.
        QTest::newRow("web page as image/jpeg") << 200 << QByteArray("image/jpeg")
                                                << QByteArray("<html><body>Sign in to the network</body></html>")
                                                << QByteArray();
        QTest::newRow("image cut short") << 200 << QByteArray("image/png") << pngBytes().left(20) << QByteArray();
    }
    void failuresAndNonImagesAreNotForcedIntoTheCache()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, cacheControl);
        lirra::standin::HeaderList headers;
        if (!cacheControl.isEmpty())
            headers.append({"Cache-Control", cacheControl});
        // The newest script answers first: the bad answer twice, then the real image.
        server->script("GET", imagePath, Response{200, "image/png", pngBytes(), {}});
        server->script("GET", imagePath, Response{status, contentType, body, headers}, 2);
        std::unique_ptr<QNetworkAccessManager> a(factory->create(nullptr));
        QCOMPARE(fetch(*a, imageUrl(imagePath)).body, body);
        std::unique_ptr<QNetworkAccessManager> b(factory->create(nullptr));
        const Fetched again = fetch(*b, imageUrl(imagePath));
        QVERIFY(!again.fromCache);
        QCOMPARE(server->requestsTo(imagePath).size(), 2);

        // The real image, once it comes, is kept.
        const Fetched real = fetch(*b, imageUrl(imagePath));
        QCOMPARE(real.body, pngBytes());
        std::unique_ptr<QNetworkAccessManager> c(factory->create(nullptr));
        const Fetched kept = fetch(*c, imageUrl(imagePath));
        QVERIFY(kept.fromCache);
        QCOMPARE(kept.body, pngBytes());
        QCOMPARE(server->requestsTo(imagePath).size(), 3);
    }

    void qmlImageLoadsThroughTheFactory()
    {
        server->script("GET", imagePath, Response{200, "image/png", pngBytes(), {}});
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(factory.get());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { cache: false }\n", QUrl());
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{"source", imageUrl(imagePath)}}));
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, 10000);
        QCOMPARE(image->property("sourceSize").toSize(), QSize(4, 4));
        const auto seen = server->requestsTo(imagePath);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().header("X-Proxy-Token"), QByteArray("s3cret"));
        image.reset();
        engine.setNetworkAccessManagerFactory(nullptr);
    }
};

LIRRA_TEST_CLASS(ImageLoaderTest)
#include "tst_imageloader.moc"
