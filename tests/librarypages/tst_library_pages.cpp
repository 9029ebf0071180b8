// The list pages loaded offscreen through the Lirra module over a session with the stand-in,
// driven by object name with real clicks: the sort menu changes the query, scrolling to the end
// asks for the next page, the empty states, the playlists' favourites tile and new-playlist
// sheet, the artists' selection beside the list, a genre row opening its page, the shuffle
// buttons. With LIRRA_SHOTS set (a folder) each page is also saved as a picture.

#include "PagesFixture.h"
#include "common/TestMain.h"
#include "components/QmlScene.h"

#include "pages/library/PagedListViewModel.h"
#include "session/Router.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlExtensionPlugin>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::pages;

namespace {

struct PageScene {
    PagesFixture fx;
    QmlScene qml;
    Router router;

    PageScene() { fx.userCtx->setCurrentRouter(&router); }

    // `page` is the component ("AlbumsPage"); `extra` goes inside it.
    bool load(const QByteArray &page, const QByteArray &extra = {})
    {
        qml.engine.rootContext()->setContextProperty(QStringLiteral("session"), fx.userCtx.get());
        qml.window.resize(1000, 700);
        const QByteArray body = "Rectangle { anchors.fill: parent; color: Theme.windowBackground }\n" + page
                                + " { objectName: 'page'; anchors.fill: parent; userContext: session; " + extra + " }";
        if (!qml.load(body)) {
            qWarning() << qml.error;
            return false;
        }
        QTest::mouseMove(&qml.window, QPoint(999, 699));
        return true;
    }
    QObject *vm() const { return qml.find<QQuickItem>(QStringLiteral("page"))->property("viewModel").value<QObject *>(); }
    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == name && item->isVisible())
                out << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(qml.window.contentItem());
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
            return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
        });
        return out;
    }
    QQuickItem *waitFor(const QString &name)
    {
        QQuickItem *item = nullptr;
        waitUntil([&] {
            const auto found = all(name);
            item = found.isEmpty() ? nullptr : found.first();
            return item && item->width() > 0;
        });
        return item;
    }
    [[nodiscard]] bool click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        if (!item)
            return false;
        QTest::mouseClick(&qml.window, button, {}, qml.centreOf(item));
        return true;
    }
    bool popupOpen(const QString &name, QObject *under = nullptr) const
    {
        QObject *popup = (under ? under : qml.root.get())->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }
    // An entry of an open menu (found under `under`), once the menu has settled.
    QQuickItem *menuItem(QObject *under, const QString &menu, const QString &name)
    {
        QQuickItem *item = nullptr;
        QPointF last(-1, -1);
        waitUntil([&] {
            if (!popupOpen(menu, under))
                return false;
            item = under->findChild<QQuickItem *>(name);
            if (!item || !item->isVisible() || item->width() <= 0)
                return false;
            const QPointF at = item->mapToScene({});
            const bool settled = at == last;
            last = at;
            return settled;
        });
        return item;
    }
    bool settled() const
    {
        const int state = vm()->property("state").toInt();
        return state == int(PagedListViewModel::State::success) || state == int(PagedListViewModel::State::error);
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("LIRRA_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        QDir().mkpath(folder);
        qml.window.grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

} // namespace

class LibraryPagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void albumsSortMenuAndPaging()
    {
        PageScene s;
        s.fx.addAlbums(148);
        QVERIFY(s.load("AlbumsPage"));
        QVERIFY(s.waitFor(QStringLiteral("tileArtwork")));
        QVERIFY(waitUntil([&] { return s.settled(); }));
        QCOMPARE(s.qml.find<QQuickItem>(QStringLiteral("page"))->property("subtitle").toString(), QStringLiteral("150 albums"));
        QCOMPARE(s.fx.queries(QStringLiteral("/Items")).size(), 1);

        // Scrolling to the end asks for the next page at 100, with the same sort.
        auto *grid = s.qml.root->findChild<QQuickItem *>(QStringLiteral("albumGrid"));
        QVERIFY(grid);
        const qreal top = grid->property("contentY").toReal();
        QVERIFY(QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, 99), Q_ARG(int, 0)));
        grid->setProperty("currentIndex", 99);
        QVERIFY(waitUntil([&] { return s.fx.queries(QStringLiteral("/Items")).size() == 2 && s.settled(); }));
        const Query next = s.fx.queries(QStringLiteral("/Items")).at(1);
        QCOMPARE(PagesFixture::value(next, QStringLiteral("StartIndex")), QStringLiteral("100"));
        QCOMPARE(PagesFixture::value(next, QStringLiteral("SortBy")), QStringLiteral("DateCreated,SortName"));
        QCOMPARE(grid->property("count").toInt(), 150);

        // The sort menu: "Name" reloads in name order.
        QQuickItem *page = s.qml.find<QQuickItem>(QStringLiteral("page"));
        QQmlComponent toolbar(&s.qml.engine, page->property("toolbarSource").toUrl());
        QVERIFY2(toolbar.isReady(), qPrintable(toolbar.errorString()));
        std::unique_ptr<QObject> made(toolbar.createWithInitialProperties({{QStringLiteral("page"), QVariant::fromValue(page)}}));
        auto *menus = qobject_cast<QQuickItem *>(made.get());
        QVERIFY(menus);
        menus->setParentItem(s.qml.root.get());
        menus->setPosition(QPointF(600, 10));
        QVERIFY(s.click(menus->findChild<QQuickItem *>(QStringLiteral("sortMenuButton"))));
        QQuickItem *byName = s.menuItem(menus, QStringLiteral("sortMenu"), QStringLiteral("sortBy_Name"));
        QVERIFY(byName);
        QVERIFY(s.click(byName));
        QVERIFY(waitUntil([&] { return s.fx.queries(QStringLiteral("/Items")).size() == 3 && s.settled(); }));
        QCOMPARE(PagesFixture::value(s.fx.queries(QStringLiteral("/Items")).at(2), QStringLiteral("SortBy")), QStringLiteral("SortName"));
        // The reload starts again from the first page.
        QCOMPARE(PagesFixture::value(s.fx.queries(QStringLiteral("/Items")).at(2), QStringLiteral("StartIndex")), QStringLiteral("0"));
        QCOMPARE(s.vm()->property("sortBy").toString(), QStringLiteral("Name"));
        // The new order shows from its top, its first tile the current one.
        QCOMPARE(grid->property("contentY").toReal(), top);
        QCOMPARE(grid->property("currentIndex").toInt(), 0);
    }

    void emptyStates_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("collections") << QByteArray("CollectionsPage") << "No Collections";
        QTest::newRow("genres") << QByteArray("GenresPage") << "No Genres";
        QTest::newRow("favourite albums") << QByteArray("AlbumsPage") << "No Favorite Albums";
    }
    void emptyStates()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, title);
        PageScene s;
        s.fx.setSetting(QStringLiteral("albumFilterFavorites"), true);
        QVERIFY(s.load(page));
        QQuickItem *shown = s.waitFor(QStringLiteral("emptyStateTitle"));
        QVERIFY(shown);
        QCOMPARE(shown->property("text").toString(), title);
        s.shot(QStringLiteral("empty-") + QString::fromLatin1(page));
    }

    void genreRowOpensItsPage()
    {
        PageScene s;
        s.fx.server.library().addAlbum(s.fx.viewId, QStringLiteral("Rocker"), {s.fx.toneId}, 2001, {QStringLiteral("Rock")});
        QVERIFY(s.load("GenresPage"));
        QQuickItem *row = s.waitFor(QStringLiteral("rowArea"));
        QVERIFY(row);
        QVERIFY(s.click(row));
        QVERIFY(waitUntil([&] { return s.router.depth() == 1; }));
        const auto *genre = std::get_if<GenreMetadata>(&s.router.path().first());
        QVERIFY(genre);
        QCOMPARE(genre->raw.Name.value_or(QString()), QStringLiteral("Rock"));
    }

    void playlistsLeadWithFavouritesAndReloadAfterTheSheet()
    {
        PageScene s;
        QVERIFY(s.load("AllPlaylistsPage"));
        QVERIFY(s.waitFor(QStringLiteral("favoritesArtwork")));
        QVERIFY(waitUntil([&] { return s.all(QStringLiteral("tileArtwork")).size() == 3; }));
        QCOMPARE(s.qml.find<QQuickItem>(QStringLiteral("page"))->property("subtitle").toString(), QStringLiteral("3 playlists"));
        QVERIFY(s.click(s.all(QStringLiteral("tileArtwork")).first()));
        QVERIFY(waitUntil([&] { return s.router.depth() == 1; }));
        QVERIFY(std::holds_alternative<FavoritesRoute>(s.router.path().first()));

        const int before = int(s.fx.queries(QStringLiteral("/Items")).size());
        QQuickItem *page = s.qml.find<QQuickItem>(QStringLiteral("page"));
        page->setProperty("showAddPlaylistPopover", true);
        QVERIFY(waitUntil([&] { return s.popupOpen(QStringLiteral("addPlaylistSheet")); }));
        QTest::keyClick(&s.qml.window, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !page->property("showAddPlaylistPopover").toBool(); }));
        QVERIFY(waitUntil([&] { return s.fx.queries(QStringLiteral("/Items")).size() > before; }));
    }

    void artistsShowTheClickedArtistBesideTheList()
    {
        PageScene s;
        QVERIFY(s.load("AlbumArtistsPage"));
        QQuickItem *row = s.waitFor(QStringLiteral("rowArea"));
        QVERIFY(row);
        QVERIFY(s.waitFor(QStringLiteral("noResults")));
        QVERIFY(s.click(row));
        QVERIFY(waitUntil([&] { return s.all(QStringLiteral("noResults")).isEmpty(); }));
        QCOMPARE(s.vm()->property("selectedArtistName").toString(), QStringLiteral("The Tones"));
        QCOMPARE(s.router.depth(), 0); // shown beside the list, not pushed
        // The embedded artist page (or, until it is built, its stand-in naming the artist).
        QQuickItem *pane = s.qml.root->findChild<QQuickItem *>(QStringLiteral("artistDetailPane"));
        QVERIFY(waitUntil([&] {
            auto *loader = pane->findChild<QQuickItem *>(QStringLiteral("embeddedArtistPage"));
            return loader && loader->property("item").value<QObject *>() != nullptr;
        }));
        s.shot(QStringLiteral("artists-selected"));
    }

    void collectionShuffleAllPlays()
    {
        PageScene s;
        const QString box = s.fx.server.library().addCollection(QStringLiteral("Box"), {s.fx.albumId});
        const BaseItemDto item = s.fx.item(box);
        s.qml.engine.rootContext()->setContextProperty(QStringLiteral("boxRoute"), QVariant::fromValue(Route(CollectionMetadata{item})));
        QVERIFY(s.load("CollectionDetailPage", "destination: ({ route: boxRoute })"));
        QVERIFY(s.waitFor(QStringLiteral("tileArtwork")));
        QVERIFY(s.click(s.waitFor(QStringLiteral("shuffleAllButton"))));
        QVERIFY(waitUntil([&] { return s.fx.queueIds().size() == 3; }));
        QStringList queued = s.fx.queueIds();
        QStringList expected = s.fx.albumTrackIds;
        std::sort(queued.begin(), queued.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(queued, expected);
    }
};

LIRRA_TEST_CLASS(LibraryPagesTest)
#include "tst_library_pages.moc"
