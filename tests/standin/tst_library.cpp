// The stand-in server's library side: views, pages, sorting and filters, the playlist query's
// two server-version branches, playlist editing that later reads show (and its 10.10 forms),
// favourites, lyrics,
// images, instant mixes and the large generated library.

#include "HttpHelper.h"
#include "StandinServer.h"
#include "common/TestMain.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using namespace lirra::standin;
using lirra::test::httpCall;
using lirra::test::HttpAnswer;

namespace {

QStringList namesOf(const QJsonObject &page)
{
    QStringList out;
    for (const auto &v : page.value(QStringLiteral("Items")).toArray())
        out.append(v.toObject().value(QStringLiteral("Name")).toString());
    return out;
}

} // namespace

class StandinLibraryTest : public QObject
{
    Q_OBJECT
private:
    StandinServer *server = nullptr;
    QNetworkAccessManager *nam = nullptr;
    QString userId, otherUserId, token;
    QString music, books, rock, jazz, artistA, artistB, guest;
    QString albumA1, albumA2, albumB1;
    QStringList tracks; // in insertion order

    HttpAnswer get(const QString &path, const QList<QPair<QString, QString>> &query = {}, const QString &as = {},
                   int timeoutMs = 5000)
    {
        QUrl url = server->url().resolved(QUrl(path));
        QUrlQuery q;
        q.setQueryItems(query);
        if (!query.isEmpty())
            url.setQuery(q);
        return httpCall(*nam, "GET", url, {{"Authorization", auth(as)}}, {}, timeoutMs);
    }
    HttpAnswer send(const QByteArray &method, const QString &path, const QList<QPair<QString, QString>> &query = {},
                    const QJsonObject &body = {})
    {
        QUrl url = server->url().resolved(QUrl(path));
        QUrlQuery q;
        q.setQueryItems(query);
        if (!query.isEmpty())
            url.setQuery(q);
        return httpCall(*nam, method, url, {{"Authorization", auth({})}, {"Content-Type", "application/json"}},
                        body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
    }
    QByteArray auth(const QString &as) const
    {
        return "MediaBrowser Client=\"Lirra Player\",Device=\"box\",DeviceId=\"D1\",Version=\"1.0\",Token=\""
               + (as.isEmpty() ? token : as).toUtf8() + '"';
    }

private Q_SLOTS:
    void init()
    {
        server = new StandinServer;
        QVERIFY(server->start() > 0);
        nam = new QNetworkAccessManager;
        StandinLibrary &lib = server->library();
        userId = lib.addUser(QStringLiteral("alice"), QStringLiteral("pw"));
        otherUserId = lib.addUser(QStringLiteral("bob"), QStringLiteral("pw"));
        token = server->issueToken(userId);
        music = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        books = lib.addView(QStringLiteral("Books"), QStringLiteral("music"));
        lib.addView(QStringLiteral("Films"), QStringLiteral("movies"));
        artistA = lib.addArtist(QStringLiteral("The Aardvarks"));
        artistB = lib.addArtist(QStringLiteral("Beta Band"));
        guest = lib.addArtist(QStringLiteral("Guest"));
        albumA1 = lib.addAlbum(music, QStringLiteral("Zebra"), {artistA}, 2001, {QStringLiteral("Rock")});
        albumA2 = lib.addAlbum(music, QStringLiteral("Apple"), {artistA}, 2010, {QStringLiteral("Jazz")});
        albumB1 = lib.addAlbum(books, QStringLiteral("Middle"), {artistB}, 2005, {QStringLiteral("Rock")});
        tracks.clear();
        tracks << lib.addTrack(albumA1, QStringLiteral("Two"), 2) << lib.addTrack(albumA1, QStringLiteral("One"), 1)
               << lib.addTrack(albumA2, QStringLiteral("Solo"), 1, 180, {guest})
               << lib.addTrack(albumB1, QStringLiteral("Chapter"), 1);
        rock = lib.genreId(QStringLiteral("Rock"));
        jazz = lib.genreId(QStringLiteral("Jazz"));
    }
    void cleanup()
    {
        delete nam;
        delete server;
    }

    void itemsWithOnlyUserIdAreTheViews()
    {
        const auto a = get(QStringLiteral("/Items"), {{QStringLiteral("userId"), userId}});
        QCOMPARE(a.status, 200);
        const QJsonObject page = a.json().object();
        QCOMPARE(namesOf(page), (QStringList{QStringLiteral("Music"), QStringLiteral("Books"), QStringLiteral("Films")}));
        QCOMPARE(page.value(QStringLiteral("TotalRecordCount")).toInt(), 3);
        QCOMPARE(page.value(QStringLiteral("StartIndex")).toInt(), 0);
        const QJsonObject view = page.value(QStringLiteral("Items")).toArray().first().toObject();
        QCOMPARE(view.value(QStringLiteral("CollectionType")).toString(), QStringLiteral("music"));
        QVERIFY(view.contains(QStringLiteral("ChannelId")) && view.value(QStringLiteral("ChannelId")).isNull());
    }

    void trackRecordLooksLikeAServers()
    {
        const auto a = get(QStringLiteral("/Items/") + tracks.at(2));
        QCOMPARE(a.status, 200);
        const QJsonObject t = a.json().object();
        QCOMPARE(t.value(QStringLiteral("Id")).toString(), tracks.at(2));
        QCOMPARE(t.value(QStringLiteral("Type")).toString(), QStringLiteral("Audio"));
        QCOMPARE(t.value(QStringLiteral("AlbumId")).toString(), albumA2);
        QCOMPARE(t.value(QStringLiteral("ArtistItems")).toArray().first().toObject().value(QStringLiteral("Name")).toString(), QStringLiteral("Guest"));
        QCOMPARE(t.value(QStringLiteral("AlbumArtists")).toArray().first().toObject().value(QStringLiteral("Id")).toString(), artistA);
        QVERIFY(t.value(QStringLiteral("ImageTags")).isObject());
        QVERIFY(!t.value(QStringLiteral("AlbumPrimaryImageTag")).toString().isEmpty());
        QCOMPARE(t.value(QStringLiteral("RunTimeTicks")).toInteger(), qint64(180) * 10000000);
        const QJsonObject data = t.value(QStringLiteral("UserData")).toObject();
        QVERIFY(data.contains(QStringLiteral("IsFavorite")) && data.contains(QStringLiteral("PlayCount")));
        const QJsonObject stream = t.value(QStringLiteral("MediaStreams")).toArray().first().toObject();
        QCOMPARE(stream.value(QStringLiteral("Type")).toString(), QStringLiteral("Audio"));
        QCOMPARE(stream.value(QStringLiteral("Codec")).toString(), QStringLiteral("flac"));
        QVERIFY(t.keys().size() >= 40);
        QVERIFY(t.value(QStringLiteral("ChannelId")).isNull());
        QCOMPARE(get(QStringLiteral("/Items/0123456789abcdef0123456789abcdef")).status, 404);
    }

    void pagesHonourStartLimitSortAndFilters_data()
    {
        using Query = QList<QPair<QString, QString>>;
        QTest::addColumn<Query>("query");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("total");
        const auto tracksOf = [&](Query extra) {
            Query q{{QStringLiteral("userId"), QString()}, {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                    {QStringLiteral("Recursive"), QStringLiteral("true")}};
            return q + extra;
        };
        QTest::newRow("albums by name") << Query{{QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")}, {QStringLiteral("ParentId"), QStringLiteral("music")},
                                                 {QStringLiteral("Recursive"), QStringLiteral("true")}, {QStringLiteral("SortBy"), QStringLiteral("SortName")},
                                                 {QStringLiteral("SortOrder"), QStringLiteral("Ascending")}}
                                         << QStringList{QStringLiteral("Apple"), QStringLiteral("Zebra")} << 2;
        QTest::newRow("albums newest first") << Query{{QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")}, {QStringLiteral("ParentId"), QStringLiteral("music")},
                                                      {QStringLiteral("Recursive"), QStringLiteral("true")}, {QStringLiteral("SortBy"), QStringLiteral("ProductionYear,SortName")},
                                                      {QStringLiteral("SortOrder"), QStringLiteral("Descending")}}
                                              << QStringList{QStringLiteral("Apple"), QStringLiteral("Zebra")} << 2;
        QTest::newRow("page two") << tracksOf({{QStringLiteral("SortBy"), QStringLiteral("SortName")}, {QStringLiteral("StartIndex"), QStringLiteral("1")},
                                               {QStringLiteral("Limit"), QStringLiteral("2")}})
                                  << QStringList{QStringLiteral("One"), QStringLiteral("Solo")} << 4;
        QTest::newRow("search") << tracksOf({{QStringLiteral("SearchTerm"), QStringLiteral("o")}, {QStringLiteral("SortBy"), QStringLiteral("SortName")}})
                                << QStringList{QStringLiteral("One"), QStringLiteral("Solo"), QStringLiteral("Two")} << 3;
        QTest::newRow("genre") << tracksOf({{QStringLiteral("GenreIds"), QStringLiteral("jazz")}}) << QStringList{QStringLiteral("Solo")} << 1;
        QTest::newRow("favourites") << tracksOf({{QStringLiteral("Filters"), QStringLiteral("IsFavorite")}}) << QStringList{QStringLiteral("Chapter")} << 1;
        QTest::newRow("artist") << tracksOf({{QStringLiteral("ArtistIds"), QStringLiteral("guest")}}) << QStringList{QStringLiteral("Solo")} << 1;
        QTest::newRow("ids") << Query{{QStringLiteral("Ids"), QStringLiteral("t3,t0")}} << QStringList{QStringLiteral("Chapter"), QStringLiteral("Two")} << 2;
        QTest::newRow("album tracks in album order") << Query{{QStringLiteral("ParentId"), QStringLiteral("a1")}} << QStringList{QStringLiteral("One"), QStringLiteral("Two")} << 2;
        QTest::newRow("appears on") << Query{{QStringLiteral("ContributingArtistIds"), QStringLiteral("guest")}, {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
                                             {QStringLiteral("Recursive"), QStringLiteral("true")}}
                                     << QStringList{QStringLiteral("Apple")} << 1;
        QTest::newRow("unknown items ignored") << Query{{QStringLiteral("ParentId"), QStringLiteral("a1")}, {QStringLiteral("Whatever"), QStringLiteral("1")}}
                                               << QStringList{QStringLiteral("One"), QStringLiteral("Two")} << 2;
    }
    void pagesHonourStartLimitSortAndFilters()
    {
        using Query = QList<QPair<QString, QString>>;
        QFETCH(Query, query);
        QFETCH(QStringList, names);
        QFETCH(int, total);
        server->library().setFavorite(userId, tracks.at(3), true);
        const QHash<QString, QString> symbols = {{QStringLiteral("music"), music}, {QStringLiteral("jazz"), jazz},
                                                 {QStringLiteral("guest"), guest}, {QStringLiteral("a1"), albumA1},
                                                 {QStringLiteral("t3,t0"), tracks.at(3) + QLatin1Char(',') + tracks.at(0)}};
        for (auto &item : query) {
            item.second = symbols.value(item.second, item.second);
            if (item.first == QLatin1String("userId"))
                item.second = userId;
        }
        const QJsonObject page = get(QStringLiteral("/Items"), query).json().object();
        QCOMPARE(namesOf(page), names);
        QCOMPARE(page.value(QStringLiteral("TotalRecordCount")).toInt(), total);
    }

    void staleParentIdAnswers400Text()
    {
        const auto a = get(QStringLiteral("/Items"), {{QStringLiteral("userId"), userId}, {QStringLiteral("ParentId"), QStringLiteral("0123456789abcdef0123456789abcdef")}});
        QCOMPARE(a.status, 400);
        QVERIFY(a.contentType.startsWith("text/plain"));
        QCOMPARE(get(QStringLiteral("/Artists/AlbumArtists"), {{QStringLiteral("ParentId"), QStringLiteral("0123456789abcdef0123456789abcdef")}}).status, 400);
    }

    void albumArtistsAndGenresAreScopedToTheLibrary()
    {
        const QJsonObject artists = get(QStringLiteral("/Artists/AlbumArtists"),
                                        {{QStringLiteral("ParentId"), music}, {QStringLiteral("SortBy"), QStringLiteral("SortName")},
                                         {QStringLiteral("SortOrder"), QStringLiteral("Ascending")}, {QStringLiteral("userId"), userId}})
                                        .json().object();
        QCOMPARE(namesOf(artists), QStringList{QStringLiteral("The Aardvarks")}); // the guest is no album artist
        server->library().setFavorite(userId, artistB, true);
        const QJsonObject favourites = get(QStringLiteral("/Artists/AlbumArtists"), {{QStringLiteral("isFavorite"), QStringLiteral("true")}}).json().object();
        QCOMPARE(namesOf(favourites), QStringList{QStringLiteral("Beta Band")});
        const QJsonObject genres = get(QStringLiteral("/Genres"), {{QStringLiteral("ParentId"), books}, {QStringLiteral("searchTerm"), QStringLiteral("ro")}}).json().object();
        QCOMPARE(namesOf(genres), QStringList{QStringLiteral("Rock")});
    }

    void playlistsFollowTheServerVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("inLibrary");
        QTest::newRow("10.x keeps playlists in their own view") << "10.10.7" << 0;
        QTest::newRow("12.x lists them inside the library") << "12.0.0" << 1;
    }
    void playlistsFollowTheServerVersion()
    {
        QFETCH(QString, version);
        QFETCH(int, inLibrary);
        StandinLibrary &lib = server->library();
        lib.setServerVersion(version);
        lib.addPlaylist(QStringLiteral("Mine"), userId, {tracks.at(0)});
        lib.addPlaylist(QStringLiteral("Theirs"), otherUserId, {tracks.at(1)});
        lib.addPlaylist(QStringLiteral("Shared"), otherUserId, {tracks.at(3)}, true);
        const QString playlistsView = lib.viewOfKind(QStringLiteral("playlists"));
        const QJsonObject inView = get(QStringLiteral("/Items"), {{QStringLiteral("userId"), userId}, {QStringLiteral("ParentId"), playlistsView},
                                                                  {QStringLiteral("SortBy"), QStringLiteral("SortName")}})
                                       .json().object();
        QCOMPARE(namesOf(inView), (QStringList{QStringLiteral("Mine"), QStringLiteral("Shared")}));
        const QJsonObject scoped = get(QStringLiteral("/Items"), {{QStringLiteral("userId"), userId}, {QStringLiteral("IncludeItemTypes"), QStringLiteral("Playlist")},
                                                                  {QStringLiteral("ParentId"), music}})
                                       .json().object();
        QCOMPARE(scoped.value(QStringLiteral("TotalRecordCount")).toInt(), inLibrary);
    }

    void playlistEditsShowInLaterReads()
    {
        const auto created = send("POST", QStringLiteral("/Playlists"), {},
                                  QJsonObject{{QStringLiteral("Name"), QStringLiteral("Trip")},
                                              {QStringLiteral("Ids"), QJsonArray{tracks.at(0), tracks.at(1)}},
                                              {QStringLiteral("UserId"), userId},
                                              {QStringLiteral("MediaType"), QStringLiteral("Audio")},
                                              {QStringLiteral("IsPublic"), false}});
        QCOMPARE(created.status, 200);
        const QString id = created.json().object().value(QStringLiteral("Id")).toString();
        QCOMPARE(send("POST", QStringLiteral("/Playlists/%1/Items").arg(id), {{QStringLiteral("ids"), tracks.at(2) + QLatin1Char(',') + tracks.at(3)}, {QStringLiteral("userId"), userId}}).status, 204);

        auto entries = [&] {
            return get(QStringLiteral("/Playlists/%1/Items").arg(id), {{QStringLiteral("StartIndex"), QStringLiteral("0")}, {QStringLiteral("Limit"), QStringLiteral("100")},
                                                                        {QStringLiteral("UserId"), userId}})
                .json().object();
        };
        QJsonObject page = entries();
        QCOMPARE(namesOf(page), (QStringList{QStringLiteral("Two"), QStringLiteral("One"), QStringLiteral("Solo"), QStringLiteral("Chapter")}));
        const QJsonArray items = page.value(QStringLiteral("Items")).toArray();
        const QString entryOfSolo = items.at(2).toObject().value(QStringLiteral("PlaylistItemId")).toString();
        const QString entryOfTwo = items.at(0).toObject().value(QStringLiteral("PlaylistItemId")).toString();
        QVERIFY(!entryOfSolo.isEmpty() && entryOfSolo != entryOfTwo);

        QCOMPARE(send("POST", QStringLiteral("/Playlists/%1/Items/%2/Move/0").arg(id, entryOfSolo)).status, 204);
        QCOMPARE(send("DELETE", QStringLiteral("/Playlists/%1/Items").arg(id), {{QStringLiteral("entryIds"), entryOfTwo}}).status, 204);
        QCOMPARE(send("POST", QStringLiteral("/Playlists/%1").arg(id), {}, QJsonObject{{QStringLiteral("Name"), QStringLiteral("Road")}, {QStringLiteral("IsPublic"), true}}).status, 204);
        page = entries();
        QCOMPARE(namesOf(page), (QStringList{QStringLiteral("Solo"), QStringLiteral("One"), QStringLiteral("Chapter")}));
        QCOMPARE(get(QStringLiteral("/Playlists/") + id).json().object().value(QStringLiteral("OpenAccess")).toBool(), true);
        QCOMPARE(get(QStringLiteral("/Items/") + id).json().object().value(QStringLiteral("Name")).toString(), QStringLiteral("Road"));

        // Unknown entries are errors; the playlist stays as it was.
        QCOMPARE(send("POST", QStringLiteral("/Playlists/%1/Items/%2/Move/1").arg(id, entryOfTwo)).status, 400);
        QCOMPARE(send("DELETE", QStringLiteral("/Playlists/%1/Items").arg(id), {{QStringLiteral("entryIds"), QStringLiteral("nope")}}).status, 400);
        QCOMPARE(entries().value(QStringLiteral("TotalRecordCount")).toInt(), 3);

        QCOMPARE(send("DELETE", QStringLiteral("/Items/") + id).status, 204);
        QCOMPARE(get(QStringLiteral("/Playlists/") + id).status, 404);
    }

    void anotherUsersPlaylistCannotBeEdited()
    {
        const QString theirs = server->library().addPlaylist(QStringLiteral("Theirs"), otherUserId, {tracks.at(0)}, true);
        QCOMPARE(send("POST", QStringLiteral("/Playlists/%1/Items").arg(theirs), {{QStringLiteral("ids"), tracks.at(1)}}).status, 403);
        QCOMPARE(send("DELETE", QStringLiteral("/Items/") + theirs).status, 403);
        QCOMPARE(server->library().playlistEntries(theirs).size(), 1);
    }

    // The 10.10 move rule, from the list A,B,C: the results its switch must give.
    void jellyfin1010Moves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("order");
        QTest::newRow("C to 1") << 2 << 1 << 204 << "ACB";
        QTest::newRow("C to 0: never at the top") << 2 << 0 << 204 << "ACB";
        QTest::newRow("A to 1: one further") << 0 << 1 << 204 << "BCA";
        QTest::newRow("A to 2") << 0 << 2 << 204 << "BCA";
        QTest::newRow("B to 5: out of range") << 1 << 5 << 500 << "ABC";
        QTest::newRow("B to 1: its own place") << 1 << 1 << 204 << "ABC";
    }
    void jellyfin1010Moves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, status);
        QFETCH(QString, order);
        StandinLibrary &lib = server->library();
        lib.setQuirks(ServerQuirks::jellyfin1010());
        const QStringList abc{tracks.at(0), tracks.at(1), tracks.at(2)};
        const QString id = lib.addPlaylist(QStringLiteral("ABC"), userId, abc);
        const QString entry = lib.playlistEntries(id).at(from).entryId;
        QCOMPARE(entry, abc.at(from)); // the entry id is the song's
        QCOMPARE(send("POST", QStringLiteral("/Playlists/%1/Items/%2/Move/%3").arg(id, entry).arg(to)).status, status);
        QString got;
        for (const auto &e : lib.playlistEntries(id))
            got += QChar(char16_t(u'A' + abc.indexOf(e.itemId)));
        QCOMPARE(got, order);
    }

    // The rest of 10.10's playlist calls and answers, each behind its switch.
    void jellyfin1010PlaylistsAndAnswers()
    {
        StandinLibrary &lib = server->library();
        // A playlist made before the switch: its entries are renamed to their songs.
        const QString id = lib.addPlaylist(QStringLiteral("Twice"), userId, {tracks.at(0), tracks.at(1), tracks.at(0)});
        lib.setQuirks(ServerQuirks::jellyfin1010());
        const auto page = get(QStringLiteral("/Playlists/%1/Items").arg(id)).json().object();
        QStringList entryIds;
        for (const auto &v : page.value(QStringLiteral("Items")).toArray())
            entryIds << v.toObject().value(QStringLiteral("PlaylistItemId")).toString();
        QCOMPARE(entryIds, (QStringList{tracks.at(0), tracks.at(1), tracks.at(0)}));

        // Adding skips what is there and repeats within the request, and says 204 either way.
        const QString ids = QStringList{tracks.at(1), tracks.at(2), tracks.at(2)}.join(QLatin1Char(','));
        QCOMPARE(send("POST", QStringLiteral("/Playlists/%1/Items").arg(id), {{QStringLiteral("ids"), ids}}).status, 204);
        QCOMPARE(lib.playlistEntries(id).size(), 4);
        QCOMPARE(lib.playlistEntries(id).last().itemId, tracks.at(2));

        // Removing "one copy" removes both; an unknown entry changes nothing, and says 204.
        QCOMPARE(send("DELETE", QStringLiteral("/Playlists/%1/Items").arg(id), {{QStringLiteral("entryIds"), tracks.at(0)}}).status, 204);
        QCOMPARE(send("DELETE", QStringLiteral("/Playlists/%1/Items").arg(id), {{QStringLiteral("entryIds"), QStringLiteral("nope")}}).status, 204);
        QStringList left;
        for (const auto &e : lib.playlistEntries(id))
            left << e.itemId;
        QCOMPARE(left, (QStringList{tracks.at(1), tracks.at(2)}));

        // A playlist of someone else: 401 with a body, not 403.
        const QString theirs = lib.addPlaylist(QStringLiteral("Theirs"), otherUserId, {tracks.at(0)}, true);
        const auto refused = send("DELETE", QStringLiteral("/Items/") + theirs);
        QCOMPARE(refused.status, 401);
        QCOMPARE(refused.body, QByteArray("\"Unauthorized access\""));
        QVERIFY(lib.item(theirs));

        // A total lower than the items: the pages still hold every item.
        ServerQuirks shortTotal;
        shortTotal.totalRecordCountShortBy = 2;
        lib.setQuirks(shortTotal);
        const auto all = get(QStringLiteral("/Items"), {{QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                                                        {QStringLiteral("Recursive"), QStringLiteral("true")}})
                             .json()
                             .object();
        QCOMPARE(all.value(QStringLiteral("Items")).toArray().size(), 4);
        QCOMPARE(all.value(QStringLiteral("TotalRecordCount")).toInt(), 2);
    }

    void favouritesAreKeptPerUser()
    {
        const auto marked = send("POST", QStringLiteral("/UserFavoriteItems/") + albumA1);
        QCOMPARE(marked.status, 200);
        QCOMPARE(marked.json().object().value(QStringLiteral("IsFavorite")).toBool(), true);
        QVERIFY(server->library().isFavorite(userId, albumA1));
        QVERIFY(!server->library().isFavorite(otherUserId, albumA1));
        QCOMPARE(get(QStringLiteral("/Items/") + albumA1).json().object().value(QStringLiteral("UserData")).toObject().value(QStringLiteral("IsFavorite")).toBool(), true);
        QCOMPARE(send("DELETE", QStringLiteral("/UserFavoriteItems/") + albumA1).status, 200);
        QVERIFY(!server->library().isFavorite(userId, albumA1));
        QCOMPARE(send("POST", QStringLiteral("/UserFavoriteItems/0123456789abcdef0123456789abcdef")).status, 404);
    }

    void laterPagesSeeChangesMadeMeanwhile()
    {
        const QList<QPair<QString, QString>> query = {{QStringLiteral("userId"), userId}, {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                                                      {QStringLiteral("Recursive"), QStringLiteral("true")}, {QStringLiteral("Filters"), QStringLiteral("IsFavorite")},
                                                      {QStringLiteral("SortBy"), QStringLiteral("SortName")}, {QStringLiteral("Limit"), QStringLiteral("1")}};
        QCOMPARE(get(QStringLiteral("/Items"), query).json().object().value(QStringLiteral("TotalRecordCount")).toInt(), 0);
        QCOMPARE(send("POST", QStringLiteral("/UserFavoriteItems/") + tracks.at(0)).status, 200);
        QCOMPARE(get(QStringLiteral("/Items"), query).json().object().value(QStringLiteral("TotalRecordCount")).toInt(), 1);
        QCOMPARE(get(QStringLiteral("/Items"), {{QStringLiteral("ParentId"), albumA1}}).json().object().value(QStringLiteral("TotalRecordCount")).toInt(), 2);
        server->library().addTrack(albumA1, QStringLiteral("Three"), 3);
        const QJsonObject all = get(QStringLiteral("/Items"), {{QStringLiteral("ParentId"), albumA1}}).json().object();
        QCOMPARE(namesOf(all), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    }

    void lyricsAnswerTimedLinesOr404()
    {
        server->library().setTimedLyrics(tracks.at(0), {{0, QStringLiteral("first")}, {1500, QStringLiteral("second")}});
        const QJsonObject o = get(QStringLiteral("/Audio/%1/Lyrics").arg(tracks.at(0))).json().object();
        const QJsonArray lines = o.value(QStringLiteral("Lyrics")).toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1).toObject().value(QStringLiteral("Start")).toInteger(), qint64(15000000));
        QCOMPARE(lines.at(1).toObject().value(QStringLiteral("Text")).toString(), QStringLiteral("second"));
        QCOMPARE(get(QStringLiteral("/Audio/%1/Lyrics").arg(tracks.at(1))).status, 404);
    }

    void imagesAreRealPicturesOfTheAskedSize()
    {
        const auto a = httpCall(*nam, "GET", server->url().resolved(QUrl(QStringLiteral("/Items/%1/Images/Primary?fillHeight=64&fillWidth=64&quality=96&v=x").arg(albumA1))));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.contentType, QByteArray("image/jpeg"));
        const QImage image = QImage::fromData(a.body);
        QCOMPARE(image.size(), QSize(64, 64));
        // A track without artwork of its own has none to serve.
        QCOMPARE(httpCall(*nam, "GET", server->url().resolved(QUrl(QStringLiteral("/Items/%1/Images/Primary").arg(tracks.at(0))))).status, 404);
    }

    void instantMixStartsWithTheSeedAndHonoursTheLimit()
    {
        const QJsonObject mix = get(QStringLiteral("/Items/%1/InstantMix").arg(tracks.at(0)),
                                    {{QStringLiteral("Fields"), QStringLiteral("MediaStreams")}, {QStringLiteral("userId"), userId}, {QStringLiteral("limit"), QStringLiteral("2")}})
                                    .json().object();
        const QJsonArray items = mix.value(QStringLiteral("Items")).toArray();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.first().toObject().value(QStringLiteral("Id")).toString(), tracks.at(0));
    }

    void reportsNeedATokenAndAnswer204()
    {
        const QByteArray body = "{\"ItemId\":\"x\",\"PositionTicks\":0}";
        const QUrl url = server->url().resolved(QUrl(QStringLiteral("/Sessions/Playing/Progress")));
        QCOMPARE(httpCall(*nam, "POST", url, {{"Authorization", auth({})}, {"Content-Type", "application/json"}}, body).status, 204);
        QCOMPARE(httpCall(*nam, "POST", url, {{"Content-Type", "application/json"}}, body).status, 401);
        QCOMPARE(server->requestsTo(QStringLiteral("/Sessions/Playing/Progress")).first().body, body);

        // A start report counts a play, as the server does.
        const QByteArray start = "{\"ItemId\":\"" + tracks.at(1).toUtf8() + "\",\"PositionTicks\":0}";
        QCOMPARE(httpCall(*nam, "POST", server->url().resolved(QUrl(QStringLiteral("/Sessions/Playing"))),
                          {{"Authorization", auth({})}, {"Content-Type", "application/json"}}, start).status, 204);
        QCOMPARE(server->library().playCount(userId, tracks.at(1)), 1);
        QVERIFY(!server->library().lastPlayedDate(userId, tracks.at(1)).isEmpty());
        QCOMPARE(httpCall(*nam, "POST", url, {{"Authorization", auth({})}, {"Content-Type", "application/json"}}, "{not json").status, 400);
    }

    void largeLibraryPagesThroughEveryTrack()
    {
        const QString view = server->library().generateLargeLibrary(5000, 500, 200);
        int seen = 0;
        int total = -1;
        QSet<QString> ids;
        while (total < 0 || seen < total) {
            const QJsonObject page = get(QStringLiteral("/Items"), {{QStringLiteral("userId"), userId}, {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                                                                    {QStringLiteral("ParentId"), view}, {QStringLiteral("Recursive"), QStringLiteral("true")},
                                                                    {QStringLiteral("SortBy"), QStringLiteral("SortName")}, {QStringLiteral("StartIndex"), QString::number(seen)},
                                                                    {QStringLiteral("Limit"), QStringLiteral("1000")}},
                                         {}, 30000) // a page of 1000 out of 5000 sorted ones
                                         .json().object();
            total = page.value(QStringLiteral("TotalRecordCount")).toInt();
            QCOMPARE(page.value(QStringLiteral("StartIndex")).toInt(), seen);
            const QJsonArray items = page.value(QStringLiteral("Items")).toArray();
            QVERIFY(!items.isEmpty());
            for (const auto &v : items)
                ids.insert(v.toObject().value(QStringLiteral("Id")).toString());
            seen += int(items.size());
        }
        QCOMPARE(total, 5000);
        QCOMPARE(ids.size(), 5000);
        const QJsonObject albums = get(QStringLiteral("/Artists/AlbumArtists"), {{QStringLiteral("ParentId"), view}, {QStringLiteral("Limit"), QStringLiteral("1")}}).json().object();
        QCOMPARE(albums.value(QStringLiteral("TotalRecordCount")).toInt(), 200);
    }
};

LIRRA_TEST_CLASS(StandinLibraryTest)
#include "tst_library.moc"
