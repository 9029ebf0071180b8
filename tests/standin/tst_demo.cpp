// The demo library: it builds with real audio, signs in with the demo account, keeps its ids
// from one start to the next and serves its tracks' files.

#include "DemoLibrary.h"
#include "HttpHelper.h"
#include "StandinServer.h"
#include "common/TestMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra::standin;
using lirra::test::httpCall;

class StandinDemoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void demoLibrarySignsInAndServesItsTracks()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        StandinServer server;
        QVERIFY(server.start() > 0);
        QString error;
        QVERIFY2(buildDemoLibrary(server, {data.path()}, &error), qPrintable(error));

        QNetworkAccessManager nam;
        const QByteArray identity = R"(MediaBrowser Client="Lirra Player",Device="box",DeviceId="D1",Version="1.0")";
        const auto signedIn = httpCall(nam, "POST", server.url().resolved(QUrl(QStringLiteral("/Users/AuthenticateByName"))),
                                       {{"Authorization", identity}, {"Content-Type", "application/json"}},
                                       R"({"Username":"demo","Pw":"demo"})");
        QCOMPARE(signedIn.status, 200);
        const QString token = signedIn.json().object().value(QStringLiteral("AccessToken")).toString();
        const QString userId = signedIn.json().object().value(QStringLiteral("User")).toObject().value(QStringLiteral("Id")).toString();
        const QList<QPair<QByteArray, QByteArray>> auth = {{"Authorization", identity + ",Token=\"" + token.toUtf8() + '"'}};

        QUrl views = server.url().resolved(QUrl(QStringLiteral("/Items")));
        views.setQuery(QStringLiteral("userId=") + userId);
        QStringList kinds;
        for (const auto &v : httpCall(nam, "GET", views, auth).json().object().value(QStringLiteral("Items")).toArray())
            kinds << v.toObject().value(QStringLiteral("CollectionType")).toString();
        QCOMPARE(kinds.count(QStringLiteral("music")), 2);
        QVERIFY(kinds.contains(QStringLiteral("playlists")));

        QUrl songs = server.url().resolved(QUrl(QStringLiteral("/Items")));
        songs.setQuery(QStringLiteral("userId=%1&IncludeItemTypes=Audio&Recursive=true&SortBy=SortName").arg(userId));
        const QJsonArray tracks = httpCall(nam, "GET", songs, auth).json().object().value(QStringLiteral("Items")).toArray();
        QVERIFY(tracks.size() >= 12);
        int withLyrics = 0;
        for (const auto &t : tracks)
            withLyrics += t.toObject().value(QStringLiteral("HasLyrics")).toBool() ? 1 : 0;
        QVERIFY(withLyrics >= 1);

        // Every track has a real file behind it.
        const QString first = tracks.first().toObject().value(QStringLiteral("Id")).toString();
        const auto media = server.mediaFile(first);
        QVERIFY(media.has_value());
        QVERIFY(QFileInfo(media->path).size() > 1000);
        QUrl file = server.url().resolved(QUrl(QStringLiteral("/Items/%1/File").arg(first)));
        file.setQuery(QStringLiteral("ApiKey=") + token);
        const auto served = httpCall(nam, "GET", file);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body.size(), QFileInfo(media->path).size());

        // A second start over the same data folder gives the same ids.
        StandinServer again;
        QVERIFY(buildDemoLibrary(again, {data.path()}, &error));
        QVERIFY(again.library().item(first) != nullptr);
        QCOMPARE(again.library().userByName(QStringLiteral("demo"))->id, userId);
    }
};

LIRRA_TEST_CLASS(StandinDemoTest)
#include "tst_demo.moc"
