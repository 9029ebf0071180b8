#include "WindowFixture.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/MainPageWrapperViewModel.h"
#include "app/NavigationPageViewModel.h"
#include "app/PageTable.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace lirra;
using namespace lirra::test::window;

namespace {

AlbumMetadata album(const QString &id, const QString &name)
{
    return AlbumMetadata{namedItem(id, name)};
}

NavItem nav(const QString &raw)
{
    return *navItemFromRawValue(raw);
}

} // namespace

// The signed-in root's layout choice and the sidebar page's state, without a window: over a
// session restored from a saved login against the stand-in server.
class NavigationModelsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<PlaybackEngine> engine;
    std::unique_ptr<AppShell> shell;

    // Restores the saved login; `online` false stops the server first, so the session is offline.
    bool restore(bool online)
    {
        if (!f->storage().activeLogin())
            f->saveAlice(true);
        if (!online)
            f->stopServer();
        shell = f->makeShell(engine);
        shell->restoreSession();
        return waitUntil([&] { return f->context->stage().isLoggedIn(); }) && shell->userContext()
            && f->context->isOfflineMode() == !online;
    }

    struct Page {
        std::unique_ptr<MainPageWrapperViewModel> wrapper = std::make_unique<MainPageWrapperViewModel>();
        std::unique_ptr<NavigationPageViewModel> vm = std::make_unique<NavigationPageViewModel>();
    };
    Page makePage()
    {
        Page page;
        page.wrapper->setAppContext(f->context.get());
        page.vm->setRoot(page.wrapper.get());
        page.vm->setUserContext(shell->userContext());
        return page;
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        shell.reset();
        engine.reset();
        f.reset();
    }

    void sidebarCorrection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("shown");
        QTest::newRow("home") << "home" << false << "home";
        QTest::newRow("library has no tab: albums") << "library" << false << "albums";
        QTest::newRow("songs") << "songs" << false << "songs";
        QTest::newRow("downloads") << "downloads" << false << "downloads";
        QTest::newRow("offline home") << "home" << true << "downloads";
        QTest::newRow("offline library") << "library" << true << "downloads";
    }
    void sidebarCorrection()
    {
        QFETCH(QString, stored);
        QFETCH(bool, offline);
        QFETCH(QString, shown);
        QCOMPARE(rawValue(MainPageWrapperViewModel::sidebarNavItem(nav(stored), offline)), shown);
    }

    void compactCorrection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("middleTabs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no middle tabs: songs falls back to home") << "songs" << false << "" << "home";
        QTest::newRow("library tab: songs falls back to library") << "songs" << false << "library" << "library";
        QTest::newRow("songs is a middle tab") << "songs" << false << "albums,songs" << "songs";
        QTest::newRow("home is always there") << "home" << false << "" << "home";
        QTest::newRow("downloads is always there") << "downloads" << false << "genres" << "downloads";
        QTest::newRow("library without its tab") << "library" << false << "albums" << "home";
        QTest::newRow("offline") << "albums" << true << "albums" << "downloads";
    }
    void compactCorrection()
    {
        QFETCH(QString, stored);
        QFETCH(bool, offline);
        QFETCH(QString, middleTabs);
        QFETCH(QString, shown);
        const auto tabs = CompactMiddleTabsSelection::fromRawValue(middleTabs);
        QCOMPARE(rawValue(MainPageWrapperViewModel::compactNavItem(nav(stored), offline, tabs)), shown);
    }

    // The root keeps the user's choice; the layouts read it corrected, and the correction
    // follows the stored middle tabs at once.
    void rootStoresTheChoiceUnchanged()
    {
        MainPageWrapperViewModel wrapper;
        wrapper.setAppContext(f->context.get());
        QCOMPARE(wrapper.navItem(), NavItem::home);
        QVERIFY(!wrapper.isNarrow());
        QVERIFY(!wrapper.usesTabBarLayout());
        wrapper.setNavItemName(QStringLiteral("library"));
        QCOMPARE(wrapper.navItemName(), QStringLiteral("library"));
        QCOMPARE(wrapper.sidebarNavItemName(), QStringLiteral("albums"));
        QCOMPARE(wrapper.compactNavItemName(), QStringLiteral("library"));
        wrapper.setNavItemName(QStringLiteral("Library")); // no such destination: ignored
        QCOMPARE(wrapper.navItemName(), QStringLiteral("library"));

        wrapper.setNavItem(NavItem::songs);
        QSignalSpy changed(&wrapper, &MainPageWrapperViewModel::navItemChanged);
        f->context->settings()->setCompactMiddleTabs({{CompactMiddleTab::songs}});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(wrapper.compactNavItem(), NavItem::songs);
        f->context->settings()->setCompactMiddleTabs({});
        QCOMPARE(wrapper.compactNavItem(), NavItem::home);
        QCOMPARE(wrapper.navItem(), NavItem::songs);
    }

    void sidebarEntries_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("online") << true
                                << QStringList{"home", "downloads", "albums", "artists", "songs", "playlists",
                                               "collections", "genres"};
        QTest::newRow("offline: downloads alone") << false << QStringList{"downloads"};
    }
    void sidebarEntries()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, sections);
        QVERIFY(restore(online));
        Page page = makePage();
        QCOMPARE(page.vm->sections(), sections);
        QCOMPARE(page.vm->isOfflineMode(), !online);
        QCOMPARE(page.vm->navItemName(), online ? QStringLiteral("home") : QStringLiteral("downloads"));
        // The "Library" header stands before Albums, and only with the section.
        const QVariantList entries = page.vm->sidebarEntries();
        QCOMPARE(entries.size(), sections.size() + (online ? 1 : 0));
        if (online) {
            QCOMPARE(entries.at(2).toMap().value("header").toString(), QStringLiteral("Library"));
            QCOMPARE(entries.at(3).toMap().value("title").toString(), QStringLiteral("Albums"));
            QCOMPARE(entries.at(3).toMap().value("symbol").toString(), QStringLiteral("square.stack"));
        }
        // Offline, picking Home is stored but the page stays on Downloads.
        page.vm->select(NavItem::home);
        QCOMPARE(page.wrapper->navItem(), NavItem::home);
        QCOMPARE(page.vm->navItem(), online ? NavItem::home : NavItem::downloads);
    }

    // Each entry has its own stack, kept while another one is shown; the one on screen is the
    // user context's current router, so pushes from outside land on it.
    void sectionsKeepTheirStacks()
    {
        QVERIFY(restore(true));
        Page page = makePage();
        UserContext *userCtx = shell->userContext();
        Router *home = page.vm->routerFor(NavItem::home);
        QCOMPARE(userCtx->currentRouter(), home);

        page.vm->select(NavItem::albums);
        Router *albums = page.vm->routerFor(NavItem::albums);
        QVERIFY(albums != home);
        QCOMPARE(userCtx->currentRouter(), albums);
        pushToCurrentRouter(userCtx, album("a1", "Blue"));
        pushToCurrentRouter(userCtx, album("a2", "Green"));

        page.vm->select(NavItem::downloads);
        pushToCurrentRouter(userCtx, FavoritesRoute{});
        QCOMPARE(page.vm->routerFor(NavItem::downloads)->depth(), 1);
        QCOMPARE(albums->depth(), 2);
        QCOMPARE(home->depth(), 0);

        // Back on Albums: its history as it was, back and forward through it.
        page.vm->select(NavItem::albums);
        QCOMPARE(userCtx->currentRouter(), albums);
        QCOMPARE(albums->destinationAt(1).value("title").toString(), QStringLiteral("Green"));
        albums->goBack();
        albums->goBack();
        QVERIFY(!albums->canGoBack());
        QVERIFY(albums->canGoForward());
        albums->goForward();
        QCOMPARE(albums->depth(), 1);
        QCOMPARE(albums->destinationAt(0).value("title").toString(), QStringLiteral("Blue"));

        // Albums chosen again while on screen: back to its root page, the pages left ahead.
        page.vm->select(NavItem::albums);
        QCOMPARE(albums->depth(), 0);
        QCOMPARE(userCtx->currentRouter(), albums);
        albums->goForward();
        QCOMPARE(albums->destinationAt(0).value("title").toString(), QStringLiteral("Blue"));

        // A deleted item's pages leave every entry's history, the ones ahead too.
        page.vm->routerFor(NavItem::home)->push(album("a2", "Green"));
        userCtx->announceDeleted(QStringLiteral("a2"));
        QCOMPARE(home->depth(), 0);
        QCOMPARE(albums->depth(), 1);
        QVERIFY(!albums->canGoForward());

        // A router the page made never outlives it in the user context.
        page = Page{};
        QCOMPARE(userCtx->currentRouter(), nullptr);
    }

    void toolbarPerEntry_data()
    {
        QTest::addColumn<QString>("navItem");
        QTest::addColumn<bool>("hasDonated");
        QTest::addColumn<bool>("donate");
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("displayMode");
        QTest::newRow("home") << "home" << false << true << true << false;
        QTest::newRow("home after a donation") << "home" << true << false << true << false;
        QTest::newRow("albums") << "albums" << false << false << true << false;
        QTest::newRow("genres") << "genres" << false << false << true << false;
        QTest::newRow("downloads") << "downloads" << false << false << false << true;
    }
    void toolbarPerEntry()
    {
        QFETCH(QString, navItem);
        QFETCH(bool, hasDonated);
        QFETCH(bool, donate);
        QFETCH(bool, search);
        QFETCH(bool, displayMode);
        QVERIFY(restore(true));
        Page page = makePage();
        page.vm->setHasDonated(hasDonated);
        page.vm->select(navItem);
        QCOMPARE(page.vm->showsDonateButton(), donate);
        QCOMPARE(page.vm->showsSearchButton(), search);
        QCOMPARE(page.vm->showsDisplayModeMenu(), displayMode);
        // Search (and its Ctrl+K) exists only where the entry offers it.
        QCOMPARE(page.vm->openSearch(), search);
        QCOMPARE(shell->userContext()->showSearch(), search);
    }

    // Retry against a server that is down, then up again: the button is busy for the attempt
    // only, and the session comes back online once the server answers.
    void retryReconnects()
    {
        QVERIFY(restore(false));
        Page page = makePage();
        QVERIFY(page.vm->isOfflineMode());
        QSignalSpy retrying(page.vm.get(), &NavigationPageViewModel::isRetryingChanged);

        page.vm->retry();
        QVERIFY(page.vm->isRetrying());
        page.vm->retry(); // one attempt at a time
        QVERIFY(waitUntil([&] { return !page.vm->isRetrying(); }));
        QCOMPARE(retrying.count(), 2);
        QVERIFY(page.vm->isOfflineMode());
        QVERIFY(f->context->stage().isLoggedIn());

        QVERIFY(f->restartServer());
        QSignalSpy offlineChanged(page.vm.get(), &NavigationPageViewModel::isOfflineModeChanged);
        lirra::test::await(page.vm->retryConnection());
        QVERIFY(!f->context->isOfflineMode());
        QVERIFY(!page.vm->isOfflineMode());
        QVERIFY(offlineChanged.count() >= 1);
        QVERIFY(!page.vm->isRetrying());
        QVERIFY(shell->sessionIdentity().endsWith(QLatin1String("_0")));
    }

    // The page closes while its Retry still runs: the attempt ends without touching it.
    void retryOutlivesThePage()
    {
        QVERIFY(restore(false));
        f->restartServer();
        f->server.injectFault(QStringLiteral("/System/Info/Public"), standin::Fault::delay(300), 1);
        auto page = std::make_unique<Page>(makePage());
        auto task = page->vm->retryConnection();
        page.reset();
        lirra::test::await(std::move(task));
        QVERIFY(!f->context->isOfflineMode());
    }

    void avatarAndName_data()
    {
        QTest::addColumn<QVariant>("imageTag");
        QTest::addColumn<QVariant>("name");
        QTest::newRow("image and name") << QVariant("t1") << QVariant("alice");
        QTest::newRow("no image") << QVariant() << QVariant("alice");
        QTest::newRow("no name") << QVariant("t1") << QVariant();
    }
    void avatarAndName()
    {
        QFETCH(QVariant, imageTag);
        QFETCH(QVariant, name);
        auto config = f->saveAlice(true);
        config.user.PrimaryImageTag = imageTag.isValid() ? std::optional(imageTag.toString()) : std::nullopt;
        config.user.Name = name.isValid() ? std::optional(name.toString()) : std::nullopt;
        LoginManager(f->storage()).saveLogin(config);
        QVERIFY(restore(true));
        Page page = makePage();
        QCOMPARE(page.vm->userName(), name.toString());
        const QUrl avatar = page.vm->avatarURL();
        if (!imageTag.isValid()) {
            QVERIFY(avatar.isEmpty());
            return;
        }
        QCOMPARE(avatar.path(), QStringLiteral("/Users/%1/Images/Primary").arg(f->aliceId));
        const QUrlQuery query(avatar);
        QCOMPARE(query.queryItemValue(QStringLiteral("fillWidth")), QStringLiteral("64"));
        QCOMPARE(query.queryItemValue(QStringLiteral("fillHeight")), QStringLiteral("64"));
        QCOMPARE(query.queryItemValue(QStringLiteral("v")), QStringLiteral("t1"));
    }

    // The Downloads menu writes the setting the downloads page reads, and survives a restart.
    void downloadsDisplayMode()
    {
        QVERIFY(restore(true));
        Page page = makePage();
        QCOMPARE(page.vm->downloadsDisplayMode(), QStringLiteral("albums"));
        QCOMPARE(page.vm->displayModeSymbol(), QStringLiteral("square.stack"));
        StoredSettings other(f->dir.filePath(QStringLiteral("settings.conf")));
        QSignalSpy seen(&other, &StoredSettings::downloadsDisplayModeChanged);
        page.vm->setDownloadsDisplayMode(QStringLiteral("playlists"));
        QCOMPARE(seen.count(), 1);
        QCOMPARE(other.downloadsDisplayMode(), DownloadedDisplayMode::playlists);
        QCOMPARE(page.vm->displayModeSymbol(), QStringLiteral("music.note.list"));
        page.vm->setDownloadsDisplayMode(QStringLiteral("singles")); // not a mode: ignored
        QCOMPARE(page.vm->downloadsDisplayMode(), QStringLiteral("playlists"));
        // Stored as its raw text, like every text setting.
        QCOMPARE(f->storage().settingText(QStringLiteral("downloads.displayMode")), QStringLiteral("playlists"));
        QVERIFY(!f->storage().data(QStringLiteral("downloads.displayMode")));
    }

    // A built page is found at its path; others fall back to the placeholder; every root page
    // is in the table.
    void pageTable()
    {
        PageTable pages;
        QVERIFY(pages.isBuilt(QStringLiteral("AlbumDetailPage")));
        QCOMPARE(pages.pageSource(QStringLiteral("AlbumDetailPage")), QUrl(QStringLiteral("qrc:/Lirra/pages/detail/AlbumDetailPage.qml")));
        QCOMPARE(pages.pageSource(QStringLiteral("NoSuchPage")), PageTable::placeholder());
        QVERIFY(pages.sourceOf(QStringLiteral("NoSuchPage")).isEmpty());
        for (NavItem item : allCases<NavItem>())
            QVERIFY2(!PageTable::tablePath(rootPage(item)).isEmpty(), qPrintable(rootPage(item)));
        for (const char *name : {"AlbumDetailPage", "ArtistPage", "GenreDetailPage", "CollectionDetailPage",
                                 "PlayListPage", "OfflineAlbumDetailPage", "OfflinePlaylistDetailPage", "AlbumArtistsPage"})
            QVERIFY2(!PageTable::tablePath(QString::fromLatin1(name)).isEmpty(), name);
    }
};

LIRRA_TEST_CLASS(NavigationModelsTest)
#include "tst_navigation_models.moc"
