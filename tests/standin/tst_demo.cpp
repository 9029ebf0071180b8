// The demo library: it builds with real audio, signs in with the demo account, keeps its ids
// from one start to the next and serves its tracks' files; its guest owns no playlists; genres
// come with and without artwork; the large library is there on request.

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

namespace {

const QByteArray identity = R"(MediaBrowser Client="Lirra Player",Device="box",DeviceId="D1",Version="1.0")";

struct SignedIn {
    QString userId;
    QList<QPair<QByteArray, QByteArray>> auth;
};

SignedIn signIn(QNetworkAccessManager &nam, const StandinServer &server, const QByteArray &user, const QByteArray &password)
{
    const auto answer = httpCall(nam, "POST", server.url().resolved(QUrl(QStringLiteral("/Users/AuthenticateByName"))),
                                 {{"Authorization", identity}, {"Content-Type", "application/json"}},
                                 R"({"Username":")" + user + R"(","Pw":")" + password + R"("})");
    const QJsonObject o = answer.json().object();
    const QString token = o.value(QStringLiteral("AccessToken")).toString();
    return {o.value(QStringLiteral("User")).toObject().value(QStringLiteral("Id")).toString(),
            {{"Authorization", identity + ",Token=\"" + token.toUtf8() + '"'}}};
}

QJsonObject getItems(QNetworkAccessManager &nam, const StandinServer &server, const SignedIn &who, const QString &path,
                     const QString &query)
{
    QUrl url = server.url().resolved(QUrl(path));
    url.setQuery(QStringLiteral("userId=") + who.userId + (query.isEmpty() ? QString() : QLatin1Char('&') + query));
    return httpCall(nam, "GET", url, who.auth).json().object();
}

QStringList namesOf(const QJsonObject &page)
{
    QStringList out;
    for (const auto &v : page.value(QStringLiteral("Items")).toArray())
        out << v.toObject().value(QStringLiteral("Name")).toString();
    return out;
}

} // namespace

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

    void demoGuestGenresCollectionsAndTheLargeLibrary()
    {
        QTemporaryDir data;
        StandinServer server;
        QVERIFY(server.start() > 0);
        DemoOptions options;
        options.dataDir = data.path();
        options.largeLibrary = true;
        QString error;
        QVERIFY2(buildDemoLibrary(server, options, &error), qPrintable(error));
        QNetworkAccessManager nam;

        // The guest sees the playlists view, but no playlist in it.
        const SignedIn guest = signIn(nam, server, "guest", "guest");
        QVERIFY(!guest.userId.isEmpty());
        const QString playlists = server.library().viewOfKind(QStringLiteral("playlists"));
        QCOMPARE(getItems(nam, server, guest, QStringLiteral("/Items"), QStringLiteral("ParentId=") + playlists)
                     .value(QStringLiteral("TotalRecordCount")).toInt(), 0);
        const SignedIn demo = signIn(nam, server, "demo", "demo");
        QCOMPARE(getItems(nam, server, demo, QStringLiteral("/Items"), QStringLiteral("ParentId=") + playlists)
                     .value(QStringLiteral("TotalRecordCount")).toInt(), 3);
        // "Late Night Mix" holds one song twice, under two entry ids.
        QString mix;
        for (const auto &item : server.library().items())
            if (item.name == QLatin1String("Late Night Mix"))
                mix = item.id;
        const QJsonArray entries = getItems(nam, server, demo, QStringLiteral("/Playlists/%1/Items").arg(mix), QString())
                                       .value(QStringLiteral("Items")).toArray();
        QStringList names, entryIds;
        for (const auto &v : entries) {
            names << v.toObject().value(QStringLiteral("Name")).toString();
            entryIds << v.toObject().value(QStringLiteral("PlaylistItemId")).toString();
        }
        QCOMPARE(names.count(QStringLiteral("Small Hours")), 2);
        QCOMPARE(QSet<QString>(entryIds.begin(), entryIds.end()).size(), 5);

        // Genres of the music library, some with artwork that is served.
        const QString music = server.library().viewOfKind(QStringLiteral("music"));
        const QJsonArray genres = getItems(nam, server, demo, QStringLiteral("/Genres"), QStringLiteral("ParentId=") + music)
                                      .value(QStringLiteral("Items")).toArray();
        QStringList withArtwork, without;
        for (const auto &v : genres) {
            const QJsonObject g = v.toObject();
            (g.value(QStringLiteral("ImageTags")).toObject().contains(QStringLiteral("Primary")) ? withArtwork : without)
                << g.value(QStringLiteral("Name")).toString();
        }
        QCOMPARE(withArtwork, (QStringList{QStringLiteral("Ambient"), QStringLiteral("Jazz"), QStringLiteral("Rock")}));
        QCOMPARE(without, QStringList{QStringLiteral("Folk")});
        const QString ambient = server.library().genreId(QStringLiteral("Ambient"));
        QCOMPARE(httpCall(nam, "GET", server.url().resolved(QUrl(QStringLiteral("/Items/%1/Images/Primary?fillWidth=64").arg(ambient)))).status, 200);

        // Collections list with no parent; a collection lists its albums.
        const QJsonObject collections = getItems(nam, server, demo, QStringLiteral("/Items"),
                                                 QStringLiteral("IncludeItemTypes=BoxSet&Recursive=true&SortBy=SortName"));
        QCOMPARE(namesOf(collections), (QStringList{QStringLiteral("Late Night"), QStringLiteral("Stand-in Essentials")}));
        const QString lateNight = collections.value(QStringLiteral("Items")).toArray().first().toObject().value(QStringLiteral("Id")).toString();
        QCOMPARE(namesOf(getItems(nam, server, demo, QStringLiteral("/Items"),
                                  QStringLiteral("IncludeItemTypes=MusicAlbum&ParentId=%1&Recursive=true&SortBy=SortName").arg(lateNight))),
                 (QStringList{QStringLiteral("Copper Wires"), QStringLiteral("Harbour Songs"), QStringLiteral("Small Hours")}));

        // The large library's counts.
        QString large;
        for (const auto &i : server.library().items())
            if (i.name == QLatin1String("Large Library"))
                large = i.id;
        QVERIFY(!large.isEmpty());
        const auto count = [&](const QString &path, const QString &query) {
            return getItems(nam, server, demo, path, QStringLiteral("ParentId=%1&Limit=1&").arg(large) + query)
                .value(QStringLiteral("TotalRecordCount")).toInt();
        };
        QCOMPARE(count(QStringLiteral("/Items"), QStringLiteral("IncludeItemTypes=Audio&Recursive=true")), kLargeLibraryTracks);
        QCOMPARE(count(QStringLiteral("/Items"), QStringLiteral("IncludeItemTypes=MusicAlbum&Recursive=true")), kLargeLibraryAlbums);
        QCOMPARE(count(QStringLiteral("/Artists/AlbumArtists"), QString()), kLargeLibraryArtists);
    }
};

LIRRA_TEST_CLASS(StandinDemoTest)
#include "tst_demo.moc"
