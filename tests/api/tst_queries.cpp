// Stream and image addresses, and the library queries: every path and query item in order, the
// two playlist branches, and how error answers surface.

#include "ClientFixture.h"
#include "common/TestMain.h"
#include "model/QueryResults.h"

using namespace lirra;
using namespace lirra::test;
using standin::Response;

namespace {

enum class Q {
    items,
    itemsViews,
    albumTracks,
    playlistItems,
    favoriteTracks,
    favoriteTracksRandom,
    lyrics,
    item,
    albumArtists,
    albumArtistsRandomSearchFavourites,
    artistAlbums,
    appearsOn,
    artistTopTracks,
    genres,
    genreTracks,
    genreTracksFavourites,
    collections,
    collectionTracks,
    collectionTracksFavourites,
    instantMix,
    findGenre,
};

const QString U = kUserId;

template <typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

QCoro::Task<void> run(const JellyfinClient &c, Q q)
{
    switch (q) {
    case Q::items: return discard(c.getItems({{"IncludeItemTypes", "MusicAlbum"}, {"Limit", "100"}}));
    case Q::itemsViews: return discard(c.getItems());
    case Q::albumTracks: return discard(c.getAlbumTracks("al1"));
    case Q::playlistItems: return discard(c.getPlaylistItems("pl1", 100, 500));
    case Q::favoriteTracks: return discard(c.getFavoriteTracks("lib1", false, 0, 100));
    case Q::favoriteTracksRandom: return discard(c.getFavoriteTracks("lib1", true, 200, 100));
    case Q::lyrics: return discard(c.getLyrics("tr1"));
    case Q::item: return discard(c.getItem("it1"));
    case Q::albumArtists: return discard(c.getAlbumArtists("lib1", "", 0, 100, false, SortOrder::Ascending, false));
    case Q::albumArtistsRandomSearchFavourites:
        return discard(c.getAlbumArtists("lib1", "AC/DC + co", 20, 50, true, SortOrder::Descending, true));
    case Q::artistAlbums: return discard(c.getArtistAlbums("ar1"));
    case Q::appearsOn: return discard(c.getAppearsOnAlbums("ar1"));
    case Q::artistTopTracks: return discard(c.getArtistTopTracks("ar1", 30));
    case Q::genres: return discard(c.getGenres("lib1", 100, 100));
    case Q::genreTracks: return discard(c.getGenreTracks("lib1", "ge1", false, 200));
    case Q::genreTracksFavourites: return discard(c.getGenreTracks("lib1", "ge1", true, 200));
    case Q::collections: return discard(c.getCollections(0, 100));
    case Q::collectionTracks: return discard(c.getCollectionTracks("co1", false, 200));
    case Q::collectionTracksFavourites: return discard(c.getCollectionTracks("co1", true, 200));
    case Q::instantMix: return discard(c.getInstantMix("it1"));
    case Q::findGenre: return discard(c.findGenre("lib1", "Rock"));
    }
    return discard(c.getItems());
}

QJsonObject anyAnswer(const QString &path)
{
    if (path.endsWith("/Lyrics"))
        return QJsonObject{{"Lyrics", QJsonArray{QJsonObject{{"Text", "la"}}}}, {"Metadata", QJsonObject{}}};
    if (path.startsWith("/Items/") && !path.endsWith("/InstantMix"))
        return itemJson("it1", "One");
    return pageJson({itemJson("g1", "Rock")});
}

QJsonObject view(const QString &id, const char *collectionType)
{
    return itemJson(id, id, QJsonObject{{"CollectionType", collectionType}, {"Type", "CollectionFolder"}});
}

} // namespace

Q_DECLARE_METATYPE(Q)

class QueriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- addresses --------------------------------------------------------------------------

    void streamURL_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("transcode");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<QString>("expected");
        const QString tail = "&audioSampleRate=44100&deviceId=6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B"
                             "&playSessionId=PS-1&segmentContainer=mp4";
        QTest::newRow("320 kbps") << "http://h:8096" << kToken << true << 320000
                                  << "http://h:8096/Audio/tr1/main.m3u8?ApiKey=" + kToken +
                                         "&audioCodec=aac&audioBitRate=320000" + tail;
        QTest::newRow("64 kbps") << "http://h:8096" << kToken << true << 64000
                                 << "http://h:8096/Audio/tr1/main.m3u8?ApiKey=" + kToken +
                                        "&audioCodec=aac&audioBitRate=64000" + tail;
        QTest::newRow("original file") << "http://h:8096" << kToken << false << 128000
                                       << "http://h:8096/Items/tr1/File?ApiKey=" + kToken;
        QTest::newRow("offline: empty token") << "http://h:8096" << "" << false << 128000
                                              << "http://h:8096/Items/tr1/File?ApiKey=";
        QTest::newRow("sub-path kept") << "https://h/jf" << kToken << false << 0
                                       << "https://h/jf/Items/tr1/File?ApiKey=" + kToken;
    }
    void streamURL()
    {
        QFETCH(QString, base);
        QFETCH(QString, token);
        QFETCH(bool, transcode);
        QFETCH(int, bitRate);
        QFETCH(QString, expected);
        JellyfinClient client(configFor(QUrl(base)), testUser(), token, std::nullopt);
        QCOMPARE(client.streamURL("tr1", transcode, bitRate, "PS-1").toString(QUrl::FullyEncoded), expected);
    }

    void streamURLIsFetchable()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items/tr1/File", Response{200, "audio/flac", "fLaC", {}});
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(f.client->streamURL("tr1", false, 0, "x"))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->readAll(), QByteArray("fLaC"));
        QCOMPARE(f.last().query.queryItemValue("ApiKey"), kToken);
        QVERIFY(f.last().header("Authorization").isEmpty());
    }

    void userImageURL_data()
    {
        QTest::addColumn<std::optional<QString>>("tag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no tag") << std::optional<QString>() << QString();
        QTest::newRow("tag") << std::optional<QString>("9f8e")
                             << "http://h/Users/" + U + "/Images/Primary?fillHeight=64&fillWidth=64&quality=96&v=9f8e";
    }
    void userImageURL()
    {
        QFETCH(std::optional<QString>, tag);
        QFETCH(QString, expected);
        JellyfinClient client(configFor(QUrl("http://h")), testUser(tag), kToken, std::nullopt);
        const auto url = client.userImageURL(64);
        QCOMPARE(url.has_value(), !expected.isEmpty());
        if (url)
            QCOMPARE(url->toString(QUrl::FullyEncoded), expected);
    }

    // ---- queries ----------------------------------------------------------------------------

    void query_data()
    {
        QTest::addColumn<Q>("q");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("getItems") << Q::items << "/Items"
                                  << QStringList{"userId=" + U, "IncludeItemTypes=MusicAlbum", "Limit=100"};
        QTest::newRow("getItems, views") << Q::itemsViews << "/Items" << QStringList{"userId=" + U};
        QTest::newRow("getAlbumTracks") << Q::albumTracks << "/Items"
                                        << QStringList{"userId=" + U, "Fields=MediaStreams", "ParentId=al1",
                                                       "SortBy=SortName"};
        QTest::newRow("getPlaylistItems")
            << Q::playlistItems << "/Playlists/pl1/Items"
            << QStringList{"EnableImageTypes=Primary,Backdrop,Banner,Thumb", "Fields=PrimaryImageAspectRatio,MediaStreams",
                           "Limit=500", "StartIndex=100", "UserId=" + U};
        const QStringList favHead{"userId=" + U, "EnableImageTypes=Primary", "Fields=MediaStreams",
                                  "Filters=IsFavorite", "ImageTypeLimit=1", "Limit=100", "MediaTypes=Audio",
                                  "ParentId=lib1", "Recursive=true"};
        QTest::newRow("getFavoriteTracks")
            << Q::favoriteTracks << "/Items"
            << favHead + QStringList{"SortBy=DateCreated,SortName", "SortOrder=Descending", "StartIndex=0"};
        QTest::newRow("getFavoriteTracks, random")
            << Q::favoriteTracksRandom << "/Items"
            << favHead + QStringList{"SortBy=Random", "SortOrder=Descending", "StartIndex=200"};
        QTest::newRow("getLyrics") << Q::lyrics << "/Audio/tr1/Lyrics" << QStringList{};
        QTest::newRow("getItem") << Q::item << "/Items/it1" << QStringList{};
        const QStringList artistsHead{"EnableImageTypes=Primary,Backdrop,Banner,Thumb",
                                      "Fields=PrimaryImageAspectRatio,SortName", "ImageTypeLimit=1"};
        QTest::newRow("getAlbumArtists")
            << Q::albumArtists << "/Artists/AlbumArtists"
            << artistsHead + QStringList{"Limit=100", "MediaTypes=Audio", "ParentId=lib1", "Recursive=true",
                                         "SortBy=SortName", "SortOrder=Ascending", "StartIndex=0", "userId=" + U};
        QTest::newRow("getAlbumArtists, random, search, favourites")
            << Q::albumArtistsRandomSearchFavourites << "/Artists/AlbumArtists"
            << artistsHead + QStringList{"Limit=50", "MediaTypes=Audio", "ParentId=lib1", "Recursive=true",
                                         "SortBy=Random,SortName", "SortOrder=Descending", "StartIndex=20",
                                         "userId=" + U, "SearchTerm=AC/DC + co", "isFavorite=true"};
        const QStringList albumsTail{"EnableImageTypes=Primary,Backdrop,Banner,Thumb",
                                     "Fields=ParentId,PrimaryImageAspectRatio", "IncludeItemTypes=MusicAlbum",
                                     "Limit=100", "Recursive=true", "SortBy=PremiereDate,ProductionYear,SortName",
                                     "SortOrder=Descending,Descending,Ascending", "StartIndex=0"};
        QTest::newRow("getArtistAlbums") << Q::artistAlbums << "/Items"
                                         << QStringList{"userId=" + U, "AlbumArtistIds=ar1"} + albumsTail;
        QTest::newRow("getAppearsOnAlbums") << Q::appearsOn << "/Items"
                                            << QStringList{"userId=" + U, "ContributingArtistIds=ar1"} + albumsTail;
        QTest::newRow("getArtistTopTracks")
            << Q::artistTopTracks << "/Items"
            << QStringList{"userId=" + U, "ArtistIds=ar1", "EnableImageTypes=Primary", "Fields=ParentId,MediaStreams",
                           "ImageTypeLimit=1", "IncludeItemTypes=Audio", "Limit=30", "Recursive=true",
                           "SortBy=PlayCount,SortName", "SortOrder=Descending,Ascending", "StartIndex=0"};
        QTest::newRow("getGenres") << Q::genres << "/Genres"
                                   << QStringList{"EnableImageTypes=Primary", "Fields=PrimaryImageAspectRatio,SortName",
                                                  "ImageTypeLimit=1", "Limit=100", "ParentId=lib1", "SortBy=SortName",
                                                  "SortOrder=Ascending", "StartIndex=100"};
        const QStringList genreTracks{"userId=" + U,      "EnableImageTypes=Primary", "Fields=ParentId,MediaStreams",
                                      "GenreIds=ge1",     "IncludeItemTypes=Audio",   "Limit=200",
                                      "ParentId=lib1",    "Recursive=true",           "SortBy=Random",
                                      "SortOrder=Ascending"};
        QTest::newRow("getGenreTracks") << Q::genreTracks << "/Items" << genreTracks;
        QTest::newRow("getGenreTracks, favourites")
            << Q::genreTracksFavourites << "/Items" << genreTracks + QStringList{"Filters=IsFavorite"};
        QTest::newRow("getCollections")
            << Q::collections << "/Items"
            << QStringList{"userId=" + U, "EnableImageTypes=Primary", "Fields=PrimaryImageAspectRatio,SortName,ChildCount",
                           "ImageTypeLimit=1", "IncludeItemTypes=BoxSet", "Limit=100", "Recursive=true",
                           "SortBy=SortName", "SortOrder=Ascending", "StartIndex=0"};
        const QStringList collectionTracks{"userId=" + U,        "EnableImageTypes=Primary", "Fields=ParentId,MediaStreams",
                                           "IncludeItemTypes=Audio", "Limit=200",             "ParentId=co1",
                                           "Recursive=true",       "SortBy=Random",          "SortOrder=Ascending"};
        QTest::newRow("getCollectionTracks") << Q::collectionTracks << "/Items" << collectionTracks;
        QTest::newRow("getCollectionTracks, favourites")
            << Q::collectionTracksFavourites << "/Items" << collectionTracks + QStringList{"Filters=IsFavorite"};
        QTest::newRow("getInstantMix") << Q::instantMix << "/Items/it1/InstantMix"
                                       << QStringList{"Fields=MediaStreams", "userId=" + U, "limit=200"};
        QTest::newRow("findGenre") << Q::findGenre << "/Genres"
                                   << QStringList{"EnableImageTypes=Primary", "Fields=PrimaryImageAspectRatio,SortName",
                                                  "ImageTypeLimit=1", "Limit=5", "ParentId=lib1", "searchTerm=Rock"};
    }
    void query()
    {
        QFETCH(Q, q);
        QFETCH(QString, path);
        QFETCH(QStringList, items);
        ClientFixture f;
        f.start();
        f.server.script("GET", path, Response::json(anyAnswer(path)));
        await(run(*f.client, q));
        QCOMPARE(f.server.requests().size(), 1);
        const auto r = f.last();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, path);
        QCOMPARE(queryTexts(r), items);
        QVERIFY(r.body.isEmpty());
    }

    void errorAnswers_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<int>("status"); // 0: a decoding error
        // Only a 401 without a body says the session's token is no longer accepted.
        QTest::addColumn<bool>("signInRejected");
        QTest::newRow("400 text, a stale library id") << Response::text("Error processing request.", 400) << 400 << false;
        QTest::newRow("401 empty") << Response::empty(401) << 401 << true;
        QTest::newRow("401 with a body, one action refused") << Response::rawJson("\"Unauthorized access\"", 401) << 401 << false;
        QTest::newRow("403 empty") << Response::empty(403) << 403 << false;
        QTest::newRow("404 empty") << Response::empty(404) << 404 << false;
        QTest::newRow("500 text") << Response::text("boom", 500) << 500 << false;
        QTest::newRow("200 html") << Response{200, "text/html", "<html></html>", {}} << 0 << false;
        QTest::newRow("200 wrong type") << Response::json(QJsonObject{{"Items", 3}}) << 0 << false;
    }
    void errorAnswers()
    {
        QFETCH(Response, response);
        QFETCH(int, status);
        QFETCH(bool, signInRejected);
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items", response);
        if (status == 0) {
            QVERIFY(awaitError<json::JsonError>(f.client->getAlbumTracks("al1")));
        } else {
            const auto error = awaitError<HTTPStatusError>(f.client->getAlbumTracks("al1"));
            QVERIFY(error);
            QCOMPARE(error->status(), status);
            QVERIFY(error->message().contains(QString::number(status)));
            QVERIFY(!error->message().contains(kToken));
        }
        if (status == 401)
            QCOMPARE(awaitError<HTTPStatusError>(f.client->getAlbumTracks("al1"))->message().contains(QStringLiteral("Sign in again")),
                     signInRejected);
        std::exception_ptr thrown;
        try {
            await(f.client->getAlbumTracks("al1"));
        } catch (...) {
            thrown = std::current_exception();
        }
        QVERIFY(thrown);
        QCOMPARE(isSignInRejected(thrown), signInRejected);
    }

    void errorStatusWithARecordIsAPage()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("a", "A")}), 404));
        QCOMPARE(await(f.client->getAlbumTracks("al1")).Items.size(), 1);
    }

    // ---- playlists: views first, then one of two forms ---------------------------------------

    void playlists_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<int>("musicLibraries");
        QTest::addColumn<bool>("withLibrary");
        QTest::addColumn<bool>("libraryIsParent");
        QTest::newRow("12.x, two libraries, library given") << std::optional<QString>("12.0.1") << 2 << true << true;
        QTest::newRow("12.x, one library") << std::optional<QString>("12.0.1") << 1 << true << false;
        QTest::newRow("12.x, no library id") << std::optional<QString>("12.0.1") << 2 << false << false;
        QTest::newRow("10.x, two libraries") << std::optional<QString>("10.10.3") << 2 << true << false;
        QTest::newRow("version unknown") << std::optional<QString>() << 2 << true << false;
    }
    void playlists()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(int, musicLibraries);
        QFETCH(bool, withLibrary);
        QFETCH(bool, libraryIsParent);
        ClientFixture f;
        f.start(version);
        QJsonArray views{view("m1", "music"), view("pv", "playlists"), view("pv2", "playlists")};
        if (musicLibraries > 1)
            views.append(view("m2", "music"));
        views.append(view("x", "somethingnew"));
        // scripts are matched newest first
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("p1", "Mix")}, 40)), 1);
        f.server.script("GET", "/Items", Response::json(pageJson(views)), 1);

        const auto page = await(f.client->getPlaylists(withLibrary ? std::optional<QString>("m2") : std::nullopt,
                                                       {ItemSortBy::DateCreated, ItemSortBy::SortName},
                                                       SortOrder::Descending, 40, 20));
        QCOMPARE(page.StartIndex, 40);
        QCOMPARE(page.Items.first().Id, QString("p1"));
        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(queryTexts(requests.at(0)), QStringList{"userId=" + U});
        QStringList expected{"userId=" + U,
                             "Fields=PrimaryImageAspectRatio,SortName,Path,ChildCount,MediaSourceCount,PrimaryImageAspectRatio",
                             "ImageTypeLimit=1"};
        if (libraryIsParent)
            expected << "IncludeItemTypes=Playlist";
        expected << "Limit=20" << "MediaTypes=Audio,Unknown" << (libraryIsParent ? "ParentId=m2" : "ParentId=pv")
                 << "SortBy=DateCreated,SortName" << "SortOrder=Descending" << "StartIndex=40";
        QCOMPARE(queryTexts(requests.at(1)), expected);
    }

    void playlistsWithoutAPlaylistsView()
    {
        ClientFixture f;
        f.start(QStringLiteral("12.0.0"));
        f.server.script("GET", "/Items", Response::json(pageJson({view("m1", "music"), itemJson("f", "Folder")})));
        const auto page = await(f.client->getPlaylists(QString("m1"), {ItemSortBy::SortName}, SortOrder::Ascending, 0, 100));
        QVERIFY(page.Items.isEmpty());
        QCOMPARE(page.StartIndex, 0);
        QCOMPARE(page.TotalRecordCount, 0);
        QCOMPARE(f.server.requests().size(), 1);
    }

    // ---- artist tracks: albums, then one request per album, in order --------------------------

    void artistTracks()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items", Response::json(pageJson({})), 1);
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("t1", "a"), itemJson("t2", "b")})), 1);
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("al1", "New"), itemJson("al2", "Old")})), 1);
        const QList<AlbumTracks> pairs = await(f.client->getArtistTracks("ar1"));
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs.at(0).album.id(), QString("al1"));
        QCOMPARE(pairs.at(0).tracks.size(), 2);
        // Each track is a library value that knows its album, with no artwork file.
        const TrackMetadata &second = pairs.at(0).tracks.at(1);
        QCOMPARE(second.id(), QString("t2"));
        QVERIFY(second.albumMetadata);
        QCOMPARE(second.albumMetadata->id(), QString("al1"));
        QCOMPARE(second.albumName(), QString("New"));
        QVERIFY(!second.localArtworkUrl);
        QCOMPARE(pairs.at(1).album.id(), QString("al2"));
        QVERIFY(pairs.at(1).tracks.isEmpty());
        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(queryTexts(requests.at(0)),
                 (QStringList{"userId=" + U, "ArtistIds=ar1", "CollapseBoxSetItems=false",
                              "EnableImageTypes=Primary,Backdrop,Banner,Thumb",
                              "Fields=ParentId,PrimaryImageAspectRatio,ParentId,PrimaryImageAspectRatio",
                              "IncludeItemTypes=MusicAlbum", "Limit=100", "Recursive=true",
                              "SortBy=PremiereDate,ProductionYear,Sortname", "SortOrder=Descending,Descending,Ascending",
                              "StartIndex=0"}));
        QCOMPARE(queryTexts(requests.at(2)),
                 (QStringList{"userId=" + U, "Fields=MediaStreams", "ParentId=al2", "SortBy=SortName"}));
    }

    // The artist page's queries give album and track values in the server's order.
    void artistQueriesGiveLibraryValues()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("t9", "Hit"), itemJson("t8", "Other")})), 1);
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("al7", "Guest")})), 1);
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("al2", "B"), itemJson("al1", "A")})), 1);
        const QList<AlbumMetadata> own = await(f.client->getArtistAlbums("ar1"));
        QCOMPARE(own.size(), 2);
        QCOMPARE(own.at(0).id(), QString("al2"));
        QCOMPARE(own.at(1).raw.Name, std::optional<QString>("A"));
        const QList<AlbumMetadata> appearsOn = await(f.client->getAppearsOnAlbums("ar1"));
        QCOMPARE(appearsOn.size(), 1);
        QCOMPARE(appearsOn.at(0).id(), QString("al7"));
        const QList<TrackMetadata> top = await(f.client->getArtistTopTracks("ar1", 30));
        QCOMPARE(top.size(), 2);
        QCOMPARE(top.at(0).id(), QString("t9"));
        QVERIFY(!top.at(0).albumMetadata && !top.at(0).localArtworkUrl);
    }

    void artistTracksFailsAsAWhole()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items", Response::text("boom", 500), 1);
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("t1", "a")})), 1);
        f.server.script("GET", "/Items", Response::json(pageJson({itemJson("al1", "a"), itemJson("al2", "b")})), 1);
        QVERIFY(awaitError<HTTPStatusError>(f.client->getArtistTracks("ar1")));
        QCOMPARE(f.server.requests().size(), 3);
    }

    // ---- genre by name ------------------------------------------------------------------------

    void findGenre_data()
    {
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found"); // empty: notFound
        QTest::newRow("exact match wins") << QStringList{"Rock", "Rock & Roll"} << "Rock & Roll" << "Rock & Roll";
        QTest::newRow("no match: first") << QStringList{"Hard Rock", "Rock Opera"} << "Rock" << "Hard Rock";
        QTest::newRow("letter case only: preferred to the first") << QStringList{"Hard Rock", "ROCK"} << "rock" << "ROCK";
        QTest::newRow("exact beats letter case") << QStringList{"ROCK", "Rock"} << "Rock" << "Rock";
        QTest::newRow("canonically equal") << QStringList{"Pop", QString::fromUtf8("Me\xcc\x81tal")}
                                           << QString::fromUtf8("M\xc3\xa9tal") << QString::fromUtf8("Me\xcc\x81tal");
        QTest::newRow("none") << QStringList{} << "Rock" << "";
    }
    void findGenre()
    {
        QFETCH(QStringList, results);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        ClientFixture f;
        f.start();
        QJsonArray items;
        for (const QString &name : results)
            items.append(itemJson("g-" + QString::number(items.size()), name));
        f.server.script("GET", "/Genres", Response::json(pageJson(items)));
        if (found.isEmpty()) {
            const auto error = awaitError<JellyfinClientErrors>(f.client->findGenre("lib1", asked));
            QVERIFY(error);
            QVERIFY(*error == JellyfinClientErrors::Case::notFound);
            QCOMPARE(error->message(), QString("Not Found"));
        } else {
            QCOMPARE(await(f.client->findGenre("lib1", asked)).Name, std::optional<QString>(found));
        }
    }
};

LIRRA_TEST_CLASS(QueriesTest)
#include "tst_queries.moc"
