#include "WindowDriver.h"
#include "WindowFixture.h"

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

using namespace lirra;
using namespace lirra::test::window;

// Home and the search sheet in the real window over the demo library, signed in through a
// restored login: the sections and a tile that opens its album; Ctrl+K, typing, a result that
// closes the sheet and opens its album; Home coming back on screen loads again.
class HomeWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<PlaybackEngine> engine;
    std::unique_ptr<AppShell> shell;
    WindowDriver w;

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

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(Views::one); }
    void cleanup()
    {
        w.reset();
        AppShell::setInstance(nullptr);
        shell.reset();
        engine.reset();
        f.reset();
    }

    void homeAndSearch()
    {
        standin::DemoOptions options;
        options.dataDir = f->dir.filePath(QStringLiteral("demo"));
        QString error;
        QVERIFY2(standin::buildDemoLibrary(f->server, options, &error), qPrintable(error));
        const standin::StandinUser *demo = f->server.library().userByName(QStringLiteral("demo"));
        QVERIFY(demo);
        QString musicId;
        for (const auto &item : f->server.library().items())
            if (item.kind == standin::ItemKind::View && item.name == QStringLiteral("Music") && item.id != f->musicId)
                musicId = item.id;
        LocalStorage::LoginConfig config = f->login(demo->id, QStringLiteral("demo"));
        config.libraryId = musicId;
        LoginManager(f->storage()).saveLogin(config);
        lirra::test::await(AccessTokenStore::saveAccessToken(config.serverURL, demo->id, f->server.issueToken(demo->id)));
        f->storage().setActiveLogin({config.serverURL, demo->id});
        shell = f->makeShell(engine);
        AppShell::setInstance(shell.get());
        QVERIFY(w.load() && w.waitFor(QStringLiteral("navigationPage")));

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
};

LIRRA_TEST_CLASS(HomeWindowTest)
#include "tst_home_window.moc"
