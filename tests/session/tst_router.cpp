#include "common/TestMain.h"
#include "session/Router.h"

#include <QSignalSpy>
#include <QTest>

using namespace lirra;

Q_DECLARE_METATYPE(lirra::Route)

namespace {

BaseItemDto item(const QString &id, std::optional<QString> name = std::nullopt)
{
    BaseItemDto dto;
    dto.Id = id;
    dto.Name = std::move(name);
    return dto;
}

AlbumMetadata album(const QString &id, std::optional<QString> name = std::nullopt)
{
    return AlbumMetadata{item(id, std::move(name))};
}

DownloadedPlaylist downloaded(const QString &id, const QString &name)
{
    DownloadedPlaylist p;
    p.playlistId = id;
    p.name = name;
    return p;
}

} // namespace

class RouterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routeEquality_data()
    {
        QTest::addColumn<Route>("a");
        QTest::addColumn<Route>("b");
        QTest::addColumn<bool>("equal");

        QTest::newRow("album same id, other name") << Route(album("a1", "One")) << Route(album("a1", "Other")) << true;
        QTest::newRow("album other id") << Route(album("a1")) << Route(album("a2")) << false;
        QTest::newRow("artist same id") << Route(ArtistMetadata{item("x", "A")}) << Route(ArtistMetadata{item("x", "B")}) << true;
        QTest::newRow("artist other id") << Route(ArtistMetadata{item("x")}) << Route(ArtistMetadata{item("y")}) << false;
        QTest::newRow("genre same id") << Route(GenreMetadata{item("g")}) << Route(GenreMetadata{item("g", "Jazz")}) << true;
        QTest::newRow("genre other id") << Route(GenreMetadata{item("g")}) << Route(GenreMetadata{item("h")}) << false;
        QTest::newRow("collection same id") << Route(CollectionMetadata{item("c")}) << Route(CollectionMetadata{item("c")}) << true;
        QTest::newRow("collection other id") << Route(CollectionMetadata{item("c")}) << Route(CollectionMetadata{item("d")}) << false;
        QTest::newRow("playlist same id") << Route(PlaylistMetadata(item("p", "A"))) << Route(PlaylistMetadata(item("p", "B"))) << true;
        QTest::newRow("playlist other id") << Route(PlaylistMetadata(item("p"))) << Route(PlaylistMetadata(item("q"))) << false;
        QTest::newRow("favorites always") << Route(FavoritesRoute{}) << Route(FavoritesRoute{}) << true;
        QTest::newRow("album track same") << Route(AlbumTrackRoute{album("a1", "X"), "t1"})
                                          << Route(AlbumTrackRoute{album("a1", "Y"), "t1"}) << true;
        QTest::newRow("album track other track") << Route(AlbumTrackRoute{album("a1"), "t1"})
                                                 << Route(AlbumTrackRoute{album("a1"), "t2"}) << false;
        QTest::newRow("album track other album") << Route(AlbumTrackRoute{album("a1"), "t1"})
                                                 << Route(AlbumTrackRoute{album("a2"), "t1"}) << false;
        QTest::newRow("category same") << Route(LibraryCategoryRoute::genres) << Route(LibraryCategoryRoute::genres) << true;
        QTest::newRow("category other") << Route(LibraryCategoryRoute::genres) << Route(LibraryCategoryRoute::songs) << false;
        QTest::newRow("offline album same") << Route(OfflineAlbumDetailWrapper{album("a1"), "a1"})
                                            << Route(OfflineAlbumDetailWrapper{album("a1", "N"), "a1"}) << true;
        QTest::newRow("offline album other album id") << Route(OfflineAlbumDetailWrapper{album("a1"), "a1"})
                                                      << Route(OfflineAlbumDetailWrapper{album("a1"), "b1"}) << false;
        QTest::newRow("offline playlist same id") << Route(OfflinePlaylistDetailWrapper{downloaded("p1", "A")})
                                                  << Route(OfflinePlaylistDetailWrapper{downloaded("p1", "B")}) << true;
        QTest::newRow("offline playlist other id") << Route(OfflinePlaylistDetailWrapper{downloaded("p1", "A")})
                                                   << Route(OfflinePlaylistDetailWrapper{downloaded("p2", "A")}) << false;
        // The same server id in two kinds of route opens two different pages.
        QTest::newRow("album vs artist, same id") << Route(album("z")) << Route(ArtistMetadata{item("z")}) << false;
        QTest::newRow("album vs offline album") << Route(album("z")) << Route(OfflineAlbumDetailWrapper{album("z"), "z"}) << false;
    }

    void routeEquality()
    {
        QFETCH(Route, a);
        QFETCH(Route, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        if (equal)
            QCOMPARE(qHash(a, 7), qHash(b, 7));
    }

    void hashesSeparateKinds()
    {
        QSet<size_t> hashes;
        const QList<Route> routes{album("z"), ArtistMetadata{item("z")}, GenreMetadata{item("z")},
                                  CollectionMetadata{item("z")}, PlaylistMetadata(item("z"))};
        for (const Route &r : routes)
            hashes.insert(qHash(r, 0));
        QCOMPARE(hashes.size(), routes.size());
    }

    void categoryFromRawValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("artists") << "artists" << int(LibraryCategoryRoute::artists);
        QTest::newRow("albums") << "albums" << int(LibraryCategoryRoute::albums);
        QTest::newRow("songs") << "songs" << int(LibraryCategoryRoute::songs);
        QTest::newRow("playlists") << "playlists" << int(LibraryCategoryRoute::playlists);
        QTest::newRow("genres") << "genres" << int(LibraryCategoryRoute::genres);
        QTest::newRow("collections") << "collections" << int(LibraryCategoryRoute::collections);
        QTest::newRow("capitalised") << "Genres" << -1;
        QTest::newRow("singular") << "genre" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void categoryFromRawValue()
    {
        QFETCH(QString, raw);
        QFETCH(int, expected);
        const auto category = libraryCategoryRouteFromRawValue(raw);
        QCOMPARE(category ? int(*category) : -1, expected);
        if (category)
            QCOMPARE(rawValue(*category), raw);
    }

    void pathIsAListOfPushes()
    {
        Router router;
        QSignalSpy changed(&router, &Router::pathChanged);
        QCOMPARE(router.depth(), 0);
        router.push(album("a1"));
        router.push(album("a1"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(router.depth(), 2);
        QVERIFY(router.path().at(0) == router.path().at(1));
        router.push(FavoritesRoute{});
        router.push(FavoritesRoute{});
        QCOMPARE(router.depth(), 4);

        // Back to the root, then one push: that page alone is on the path.
        router.setPath({});
        router.goBack(); // nothing left: harmless
        router.push(ArtistMetadata{item("x")});
        QCOMPARE(router.depth(), 1);
        QVERIFY(router.path().first() == Route(ArtistMetadata{item("x")}));
        router.goBack();
        QCOMPARE(router.depth(), 0);
    }

    // Going back keeps the pages left behind for going forward, until a push or another path.
    void forwardHistory()
    {
        Router router;
        router.push(album("a1"));
        router.push(album("a2"));
        router.push(album("a3"));
        router.goBack();
        router.goBack();
        QVERIFY(router.canGoForward());
        router.goForward();
        QCOMPARE(router.depth(), 2);
        QVERIFY(router.path().last() == Route(album("a2")));

        // The stack's own back writes a shorter path: the same pages ahead.
        router.setPath({album("a1")});
        router.goForward();
        router.goForward();
        QCOMPARE(router.depth(), 3);
        QVERIFY(!router.canGoForward());
        router.goForward(); // nothing ahead: harmless
        QCOMPARE(router.depth(), 3);

        router.goBack();
        router.push(FavoritesRoute{});
        QVERIFY(!router.canGoForward());
        router.goBack();
        router.setPath({album("x")}); // not a shortening: a new history
        QVERIFY(!router.canGoForward());

        // The QML form of a page, and nothing outside the path.
        QCOMPARE(router.destinationAt(0).value("component").toString(), QStringLiteral("AlbumDetailPage"));
        QVERIFY(router.destinationAt(1).isEmpty());
        QVERIFY(router.destinationAt(-1).isEmpty());
    }

    // A deleted item's pages leave the path and the pages ahead; the others keep their keys,
    // so the stack rebuilds only from the first page that changed.
    void forgetDeletedItem()
    {
        const Route playlist = PlaylistMetadata{item("p1", QStringLiteral("Road Trip"))};
        Router router;
        router.push(album("a1"));
        router.push(playlist);
        router.push(album("a2"));
        router.push(AlbumTrackRoute{album("p1"), "t1"}); // another kind, the same id: also its page
        const int a1 = router.keyAt(0), a2 = router.keyAt(2);
        QCOMPARE(router.destinationAt(2).value("key").toInt(), a2);
        router.goBack();
        router.goBack();
        QSignalSpy changed(&router, &Router::pathChanged);

        router.forget(QStringLiteral("p1"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(router.depth(), 1);
        QCOMPARE(router.keyAt(0), a1);
        router.goForward();
        QCOMPARE(router.depth(), 2);
        QVERIFY(router.path().last() == Route(album("a2")));
        QCOMPARE(router.keyAt(1), a2);
        QVERIFY(!router.canGoForward());

        // Nothing of it left, or no id at all: no change.
        router.forget(QStringLiteral("p1"));
        router.forget(QString());
        QCOMPARE(changed.count(), 2);

        // The current page itself: the one before it is on top.
        router.push(playlist);
        router.forget(QStringLiteral("p1"));
        QCOMPARE(router.depth(), 2);
        QVERIFY(router.path().last() == Route(album("a2")));

        // Keys stay with their pages through back, forward and a shortening; a page pushed
        // again is a new page.
        router.goBack();
        router.goForward();
        QCOMPARE(router.keyAt(1), a2);
        router.setPath({album("a1")});
        router.push(album("a2"));
        QCOMPARE(router.keyAt(0), a1);
        QVERIFY(router.keyAt(1) != a2);
        QCOMPARE(router.keyAt(2), -1);
        // Another path keeps the keys of the pages both begin with.
        const int again = router.keyAt(1);
        router.setPath({album("a1"), album("a3")});
        QCOMPARE(router.keyAt(0), a1);
        QVERIFY(router.keyAt(1) != again);
    }

    // Back to the root at once: the pages left lie ahead, nearest first.
    void popToRoot()
    {
        Router router;
        QSignalSpy changed(&router, &Router::pathChanged);
        router.popToRoot(); // at the root already: no change
        QCOMPARE(changed.count(), 0);
        router.push(album("a1"));
        router.push(album("a2"));
        router.popToRoot();
        QCOMPARE(changed.count(), 3);
        QCOMPARE(router.depth(), 0);
        router.goForward();
        QVERIFY(router.path().last() == Route(album("a1")));
        router.goForward();
        QVERIFY(router.path().last() == Route(album("a2")));
    }

    void destinationTable_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QVariant>("title"); // invalid: none set
        QTest::addColumn<QVariant>("subtitle");
        QTest::addColumn<bool>("inlineTitle");
        QTest::addColumn<QVariantMap>("arguments");

        const QVariant none;
        QTest::newRow("album") << Route(album("a1", "Blue")) << "AlbumDetailPage" << QVariant("Blue") << none << false
                               << QVariantMap{{"focusedTrackId", QVariant()}};
        QTest::newRow("album without name") << Route(album("a1")) << "AlbumDetailPage" << QVariant("Unknown") << none
                                            << false << QVariantMap{{"focusedTrackId", QVariant()}};
        QTest::newRow("album track") << Route(AlbumTrackRoute{album("a1", "Blue"), "t9"}) << "AlbumDetailPage"
                                     << QVariant("Blue") << none << false << QVariantMap{{"focusedTrackId", "t9"}};
        QTest::newRow("artist") << Route(ArtistMetadata{item("x", "Nina")}) << "ArtistPage" << QVariant("Nina") << none
                                << false << QVariantMap{{"isEmbedded", false}};
        QTest::newRow("genre") << Route(GenreMetadata{item("g")}) << "GenreDetailPage" << QVariant("Unknown") << none
                               << false << QVariantMap{};
        QTest::newRow("collection") << Route(CollectionMetadata{item("c", "Box")}) << "CollectionDetailPage"
                                    << QVariant("Box") << none << false << QVariantMap{};
        QTest::newRow("favorites") << Route(FavoritesRoute{}) << "PlayListPage" << QVariant("Favorites") << none << false
                                   << QVariantMap{{"variant", "favorite"}};
        QTest::newRow("playlist sets its own title") << Route(PlaylistMetadata(item("p", "Mix"))) << "PlayListPage"
                                                     << none << none << false << QVariantMap{{"variant", "playlist"}};
        BaseItemDto offline = item("a1", "Kind of Blue");
        offline.AlbumArtist = QStringLiteral("Miles Davis");
        QTest::newRow("offline album") << Route(OfflineAlbumDetailWrapper{AlbumMetadata{offline}, "a1"})
                                       << "OfflineAlbumDetailPage" << QVariant("Kind of Blue") << QVariant("Miles Davis")
                                       << false << QVariantMap{{"albumId", "a1"}};
        QTest::newRow("offline album without artist") << Route(OfflineAlbumDetailWrapper{album("a1"), "a1"})
                                                      << "OfflineAlbumDetailPage" << QVariant("Unknown")
                                                      << QVariant("Unknown") << false << QVariantMap{{"albumId", "a1"}};
        QTest::newRow("offline playlist") << Route(OfflinePlaylistDetailWrapper{downloaded("p1", "Road trip")})
                                          << "OfflinePlaylistDetailPage" << QVariant("Road trip") << none << false
                                          << QVariantMap{};
        const struct {
            LibraryCategoryRoute c;
            const char *page;
            const char *title;
        } categories[] = {{LibraryCategoryRoute::artists, "AlbumArtistsPage", "Artists"},
                          {LibraryCategoryRoute::albums, "AlbumsPage", "Albums"},
                          {LibraryCategoryRoute::songs, "SongsPage", "Songs"},
                          {LibraryCategoryRoute::playlists, "AllPlaylistsPage", "Playlists"},
                          {LibraryCategoryRoute::genres, "GenresPage", "Genres"},
                          {LibraryCategoryRoute::collections, "CollectionsPage", "Collections"}};
        for (const auto &c : categories)
            QTest::addRow("category %s", c.title) << Route(c.c) << c.page << QVariant(c.title) << none << true
                                                  << QVariantMap{{"category", rawValue(c.c)}};
    }

    void destinationTable()
    {
        QFETCH(Route, route);
        QFETCH(QString, component);
        QFETCH(QVariant, title);
        QFETCH(QVariant, subtitle);
        QFETCH(bool, inlineTitle);
        QFETCH(QVariantMap, arguments);
        const Destination d = destinationFor(route);
        QCOMPARE(d.component, component);
        QCOMPARE(d.title ? QVariant(*d.title) : QVariant(), title);
        QCOMPARE(d.subtitle ? QVariant(*d.subtitle) : QVariant(), subtitle);
        QCOMPARE(d.inlineTitle, inlineTitle);
        QCOMPARE(d.arguments, arguments);
        QVERIFY(d.route == route);
    }
};

LIRRA_TEST_CLASS(RouterTest)
#include "tst_router.moc"
