#include "WindowSession.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "DemoLibrary.h"
#include "app/AppShell.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include "api/AccessTokenStore.h"
#include "api/LoginManager.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

using namespace lirra;
using namespace lirra::test::window;

// Home and the search sheet in the real window over the demo library, signed in through a
// restored login: the sections and a tile that opens its album; Ctrl+K, typing, a result that
// closes the sheet and opens its album; Home coming back on screen loads again.
class HomeWindowTest : public QObject, WindowSession
{
    Q_OBJECT


    QString title() const
    {
        QQuickItem *found = w.item(QStringLiteral("navigationTitle"));
        return found ? found->property("text").toString() : QString();
    }
    UserContext *userCtx() const { return shell->userContext(); }
    QObject *object(const QString &name) const { return w.window->findChild<QObject *>(name); }
    // The sheets exist while they are presented.
    bool sheetOpen(const QString &name) const
    {
        QObject *sheet = object(name);
        return sheet && sheet->property("opened").toBool();
    }
    QQuickItem *rowOf(const QString &list, int row) const
    {
        QQuickItem *view = w.item(list);
        QQuickItem *item = nullptr;
        if (view)
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        return item;
    }
    int homeLoads() const
    {
        int n = 0;
        for (const auto &r : f->server.requestsTo(QStringLiteral("/Items")))
            n += r.query.queryItemValue(QStringLiteral("SortBy")) == QStringLiteral("DatePlayed,SortName");
        return n;
    }

    // The demo library's user signed in through a restored login, the window on Home.
    bool startDemo()
    {
        standin::DemoOptions options;
        options.dataDir = f->dir.filePath(QStringLiteral("demo"));
        QString error;
        if (!standin::buildDemoLibrary(f->server, options, &error)) {
            qWarning() << error;
            return false;
        }
        const standin::StandinUser *demo = f->server.library().userByName(QStringLiteral("demo"));
        if (!demo)
            return false;
        QString musicId;
        for (const auto &item : f->server.library().items())
            if (item.kind == standin::ItemKind::View && item.name == QStringLiteral("Music") && item.id != f->musicId)
                musicId = item.id;
        saveActiveLogin(demo->id, QStringLiteral("demo"), musicId);
        return openSignedIn();
    }
    QQuickItem *focused() const { return w.window->activeFocusItem(); }
    // A focus ring inside the item is drawn.
    static bool ringShown(QQuickItem *item)
    {
        if (!item)
            return false;
        if (item->objectName() == QLatin1String("focusRing") && shownOnScreen(item))
            return true;
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(), [](QQuickItem *child) { return ringShown(child); });
    }
    static bool isInside(QQuickItem *item, QQuickItem *scope)
    {
        for (QQuickItem *i = item; i; i = i->parentItem())
            if (i == scope)
                return true;
        return false;
    }
    // The item lies whole inside the view's visible area.
    static bool wholeIn(QQuickItem *item, QQuickItem *view)
    {
        const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
        return QRectF(0, 0, view->width(), view->height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r);
    }
    // The shelf's tile that has the keyboard focus; none when the focus is elsewhere.
    QQuickItem *focusedTile(const QString &shelf) const
    {
        QQuickItem *view = w.item(shelf);
        for (QQuickItem *i = focused(); i && view; i = i->parentItem())
            if (i->parentItem() && i->parentItem()->parentItem() == view)
                return i; // the view's content item holds the tiles
        return nullptr;
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(Views::one); }
    void cleanup() { closeSession(); }

    void homeAndSearch()
    {
        QVERIFY(startDemo());

        // Home with the demo library's sections.
        QTRY_COMPARE(title(), QStringLiteral("Home"));
        QTRY_VERIFY(rowOf(QStringLiteral("newAlbumsShelf"), 0));
        QVERIFY(w.waitFor(QStringLiteral("section_recentPlaylists")));
        QVERIFY(!w.shown(QStringLiteral("homeEmptyState")));
        lirra::test::spin(300); // the artwork's first frames
        w.shot(QStringLiteral("home-1-demo"));
        const int loads = homeLoads();
        QCOMPARE(loads, 1);

        // The shelf's menu is made at the first secondary click and Escape closes it.
        QVERIFY(!w.item(QStringLiteral("menu_play")));
        w.click(rowOf(QStringLiteral("newAlbumsShelf"), 0), Qt::RightButton);
        QTRY_VERIFY(w.shown(QStringLiteral("menu_play")));
        w.shot(QStringLiteral("home-1-shelf-menu"));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.shown(QStringLiteral("menu_play")));

        // A tile opens its album; coming back loads Home again.
        QQuickItem *tile = rowOf(QStringLiteral("newAlbumsShelf"), 0);
        const QString firstAlbum = tile->property("title").toString();
        w.click(tile);
        QTRY_COMPARE(title(), firstAlbum);
        w.click(w.waitFor(QStringLiteral("backButton")));
        QTRY_COMPARE(title(), QStringLiteral("Home"));
        QTRY_COMPARE(homeLoads(), loads + 1);

        // Ctrl+K, a typed term, a result.
        w.key(Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(sheetOpen(QStringLiteral("searchSheet")));
        QTRY_VERIFY(w.item(QStringLiteral("searchField")) && w.item(QStringLiteral("searchField"))->hasActiveFocus());
        QTRY_VERIFY(rowOf(QStringLiteral("songsShelf"), 0));
        lirra::test::spin(300);
        w.shot(QStringLiteral("home-2-search-default"));
        w.keys(QStringLiteral("lan"));
        QTRY_VERIFY(rowOf(QStringLiteral("songsShelf"), 0)
                    && rowOf(QStringLiteral("songsShelf"), 0)->property("title").toString().contains(QStringLiteral("Lan")));
        lirra::test::spin(300);
        w.shot(QStringLiteral("home-3-search-typed"));
        w.click(rowOf(QStringLiteral("songsShelf"), 0));
        QTRY_VERIFY(!userCtx()->showSearch());
        QTRY_VERIFY(!sheetOpen(QStringLiteral("searchSheet")));
        QTRY_VERIFY(title() != QStringLiteral("Home"));
        QCOMPARE(userCtx()->currentRouter()->depth(), 1);
        QVERIFY(std::holds_alternative<AlbumTrackRoute>(userCtx()->currentRouter()->path().first()));
    }

    // As a keyboard user and a mouse user drive Home and an album: no ring after a click, a
    // ring and a tile brought into view for each Tab along a shelf, the opened album takes the
    // focus, and the sidebar entry of the section on screen goes back to its root.
    void keyboardAndPointer()
    {
        QVERIFY(startDemo());
        QTRY_VERIFY(rowOf(QStringLiteral("newAlbumsShelf"), 0));
        QQuickItem *shelf = w.item(QStringLiteral("newAlbumsShelf"));
        QVERIFY(shelf->property("count").toInt() >= 6); // more tiles than the shelf shows
        w.settle();
        // After a click (on the title, which does nothing), no ring anywhere: the shelves'
        // first tiles included.
        w.click(w.item(QStringLiteral("navigationTitle")));
        QVERIFY(!ringShown(w.window->contentItem()));
        // Albums chosen with the mouse: its grid's first tile takes the focus, without a ring.
        w.click(w.item(QStringLiteral("sidebar_albums")));
        QTRY_VERIFY(focused() && focused()->property("title").isValid() && focused()->property("index").toInt() == 0);
        w.settle();
        QVERIFY(!ringShown(w.window->contentItem()));
        w.click(w.item(QStringLiteral("sidebar_home")));
        QTRY_COMPARE(title(), QStringLiteral("Home"));
        QTRY_VERIFY(rowOf(QStringLiteral("newAlbumsShelf"), 0));
        shelf = w.item(QStringLiteral("newAlbumsShelf"));

        // Tab on until a tile of the shelf takes the focus, then along the shelf past its right
        // edge: each tile reached shows its ring, whole in the shelf's view.
        for (int i = 0; i < 60 && !focusedTile(QStringLiteral("newAlbumsShelf")); ++i)
            w.key(Qt::Key_Tab);
        QQuickItem *tile = focusedTile(QStringLiteral("newAlbumsShelf"));
        QVERIFY(tile);
        const qreal startX = shelf->property("contentX").toReal();
        QString lastTitle;
        for (int i = 0; i < shelf->property("count").toInt() && tile; ++i) {
            w.settle();
            QVERIFY2(ringShown(tile), qPrintable(tile->property("title").toString()));
            QVERIFY2(wholeIn(tile, shelf), qPrintable(tile->property("title").toString()));
            QCOMPARE(shelf->property("currentIndex").toInt(), tile->property("index").toInt());
            lastTitle = tile->property("title").toString();
            if (tile->property("index").toInt() >= 5)
                break;
            w.key(Qt::Key_Tab);
            tile = focusedTile(QStringLiteral("newAlbumsShelf"));
        }
        QVERIFY(tile);
        QVERIFY(shelf->property("contentX").toReal() > startX);
        w.shot(QStringLiteral("home-4-tab-along-shelf"));

        // Return opens that album, and the page takes the focus on its first control.
        w.key(Qt::Key_Return);
        QTRY_COMPARE(title(), lastTitle);
        QQuickItem *album = w.waitFor(QStringLiteral("albumPlayButton"));
        QVERIFY(album);
        QQuickItem *albumPage = w.item(QStringLiteral("albumDetailPage"));
        QTRY_VERIFY(focused() && focused() != albumPage && isInside(focused(), albumPage));
        int presses = 0;
        while (focused() != album && presses < 5) {
            w.key(Qt::Key_Tab);
            ++presses;
        }
        QCOMPARE(focused(), album);
        QVERIFY(ringShown(album));
        w.shot(QStringLiteral("home-5-album-keyboard"));

        // A click on a track row: the row has the focus but no ring; Down moves on, with it.
        QQuickItem *row = rowOf(QStringLiteral("albumTrackList"), 0);
        QVERIFY(row);
        // A stack in its transition takes no clicks on its pages.
        QQuickItem *homeStack = w.item(QStringLiteral("routerView_home"))->findChild<QQuickItem *>(QStringLiteral("routerStack"));
        QTRY_VERIFY(!homeStack->property("busy").toBool());
        w.click(row);
        QTRY_VERIFY(row->hasActiveFocus());
        QVERIFY(!ringShown(row));
        QVERIFY(!ringShown(album));
        w.key(Qt::Key_Down);
        QTRY_VERIFY(rowOf(QStringLiteral("albumTrackList"), 1)->hasActiveFocus());
        QVERIFY(ringShown(rowOf(QStringLiteral("albumTrackList"), 1)));

        // Home chosen again while on screen: back to Home's root, the album ahead.
        w.click(w.item(QStringLiteral("sidebar_home")));
        QTRY_COMPARE(title(), QStringLiteral("Home"));
        QVERIFY(w.item(QStringLiteral("forwardButton"))->isEnabled());
        QVERIFY(!w.item(QStringLiteral("backButton"))->isEnabled());

        // With the mouse: a clicked tile opens its album without any ring, and the focus is in
        // the page all the same.
        QQuickItem *first = nullptr;
        QTRY_VERIFY([&] {
            for (int i = 0; i < shelf->property("count").toInt() && !first; ++i)
                if (QQuickItem *t = rowOf(QStringLiteral("newAlbumsShelf"), i); t && wholeIn(t, shelf))
                    first = t;
            return first != nullptr;
        }());
        QVERIFY(!ringShown(first));
        const QString firstTitle = first->property("title").toString();
        QTRY_VERIFY(!homeStack->property("busy").toBool());
        w.click(first);
        QTRY_COMPARE(title(), firstTitle);
        QQuickItem *play = w.waitFor(QStringLiteral("albumPlayButton"));
        QVERIFY(play);
        albumPage = w.item(QStringLiteral("albumDetailPage"));
        QTRY_VERIFY(focused() && focused() != albumPage && isInside(focused(), albumPage));
        QVERIFY(!ringShown(focused()));
        w.shot(QStringLiteral("home-6-album-pointer"));
    }
};

LIRRA_TEST_CLASS(HomeWindowTest)
#include "tst_home_window.moc"
