// The tab-bar main page, built though never chosen here: its tabs from the stored middle tabs,
// each tab's toolbar, the donation sheet, the hand-over between the full-screen player and the
// now-playing sheet when the narrow flag changes, and the offline banner. Shown in a window of
// its own over a signed-in session; its picture goes to LIRRA_SHOTS_DIR.

#include "window/WindowDriver.h"
#include "window/WindowFixture.h"

#include "common/TestMain.h"

#include "app/AppShell.h"
#include "app/CompactNavigationPageViewModel.h"
#include "session/StoredSettings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace lirra;
using namespace lirra::test::window;

namespace {
using Tab = CompactNavigationPageViewModel::Tab;

QStringList describe(const QList<Tab> &tabs)
{
    QStringList out;
    for (const Tab &t : tabs)
        out.append(QStringList{rawValue(t.navItem), t.title, t.symbol, t.page, t.toolbar}.join(QLatin1Char('|')));
    return out;
}
} // namespace

class CompactPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<PlaybackEngine> engine;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<QQmlEngine> qml;
    std::unique_ptr<QQuickWindow> window;

    QQuickItem *item(const QString &name) const { return findItem(window->contentItem(), name); }
    bool shown(const QString &name) const { return shownOnScreen(item(name)); }
    QObject *popup(const QString &name) const { return window->findChild<QObject *>(name); }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

private Q_SLOTS:
    void tabs_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QList<CompactMiddleTab>>("middle");
        QTest::addColumn<QStringList>("expected");
        const QString home = QStringLiteral("home|Home|house|HomePage|home");
        const QString downloads = QStringLiteral("downloads|Downloads|arrow.down.circle|DownloadedPage|downloads");
        QTest::newRow("default: Library") << false << QList<CompactMiddleTab>{CompactMiddleTab::library}
                                          << QStringList{home, QStringLiteral("library|Library|music.note.square.stack.fill|LibraryPage|middle"), downloads};
        QTest::newRow("no middle tabs") << false << QList<CompactMiddleTab>{} << QStringList{home, downloads};
        QTest::newRow("stored order, not the enumeration's")
            << false << QList<CompactMiddleTab>{CompactMiddleTab::songs, CompactMiddleTab::albums}
            << QStringList{home, QStringLiteral("songs|Songs|music.note|SongsPage|middle"),
                           QStringLiteral("albums|Albums|square.stack.fill|AlbumsPage|middle"), downloads};
        QTest::newRow("genres, collections, playlists")
            << false << QList<CompactMiddleTab>{CompactMiddleTab::genres, CompactMiddleTab::collections, CompactMiddleTab::playlists}
            << QStringList{home, QStringLiteral("genres|Genres|guitars.fill|GenresPage|middle"),
                           QStringLiteral("collections|Collections|square.grid.2x2.fill|CollectionsPage|middle"),
                           QStringLiteral("playlists|Playlists|music.note.list|AllPlaylistsPage|middle"), downloads};
        QTest::newRow("offline: Downloads alone") << true << QList<CompactMiddleTab>{CompactMiddleTab::library, CompactMiddleTab::songs}
                                                  << QStringList{downloads};
    }
    void tabs()
    {
        QFETCH(bool, offline);
        QFETCH(QList<CompactMiddleTab>, middle);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(CompactNavigationPageViewModel::tabs(offline, CompactMiddleTabsSelection{middle})), expected);
    }

    void init()
    {
        if (QByteArray(QTest::currentTestFunction()) == "tabs")
            return;
        f = std::make_unique<Fixture>();
        f->saveAlice(true);
        shell = f->makeShell(engine);
        AppShell::setInstance(shell.get());
        shell->restoreSession();
        QVERIFY(waitUntil([&] { return shell->userContext() != nullptr; }, 15000));
        qml = std::make_unique<QQmlEngine>();
        qml->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(qml.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Lirra
            ApplicationWindow {
                width: 800; height: 640; visible: true
                color: Theme.windowBackground
                property alias page: page
                MainPageWrapperViewModel { id: wrapper; appContext: AppShell.context }
                CompactNavigationPage { id: page; objectName: "page"; anchors.fill: parent; wrapper: wrapper; focus: true }
            })",
                          QUrl(QStringLiteral("qrc:/compact-test.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        qml.reset();
        AppShell::setInstance(nullptr);
        shell.reset();
        engine.reset();
        f.reset();
    }

    // The tabs and their toolbars: Home has the donate and search buttons, a middle tab only
    // search, Downloads nothing (and no Ctrl+K there).
    void tabsAndToolbars()
    {
        QTRY_VERIFY(shown(QStringLiteral("compactTabButton_home")));
        QVERIFY(shown(QStringLiteral("compactTabButton_library")));
        QVERIFY(shown(QStringLiteral("compactTabButton_downloads")));
        QVERIFY(!shown(QStringLiteral("compactOfflineBanner")));
        QQuickItem *home = item(QStringLiteral("compactTab_home"));
        QTRY_VERIFY(findItem(home, QStringLiteral("compactDonateButton")) && shownOnScreen(findItem(home, QStringLiteral("compactDonateButton"))));
        QVERIFY(shownOnScreen(findItem(home, QStringLiteral("compactSearchButton"))));
        QCOMPARE(findItem(home, QStringLiteral("compactTitle"))->property("text").toString(), QStringLiteral("Home"));
        lirra::test::spin(200);
        const QString dir = qEnvironmentVariable("LIRRA_SHOTS_DIR");
        if (!dir.isEmpty())
            window->grabWindow().save(dir + QStringLiteral("/compact-layout.png"));

        click(QStringLiteral("compactTabButton_library"));
        QTRY_VERIFY(shown(QStringLiteral("compactTab_library")));
        QQuickItem *library = item(QStringLiteral("compactTab_library"));
        QVERIFY(!shownOnScreen(findItem(library, QStringLiteral("compactDonateButton"))));
        QVERIFY(shownOnScreen(findItem(library, QStringLiteral("compactSearchButton"))));
        QTRY_COMPARE(findItem(library, QStringLiteral("compactTitle"))->property("text").toString(), QStringLiteral("Library"));
        // The selection is the user's choice, kept by the signed-in root.
        auto *vm = item(QStringLiteral("page"))->property("viewModel").value<CompactNavigationPageViewModel *>();
        QCOMPARE(vm->root()->navItemName(), QStringLiteral("library"));

        click(QStringLiteral("compactTabButton_downloads"));
        QTRY_VERIFY(shown(QStringLiteral("compactTab_downloads")));
        QQuickItem *downloads = item(QStringLiteral("compactTab_downloads"));
        QVERIFY(!shownOnScreen(findItem(downloads, QStringLiteral("compactSearchButton"))));
        window->requestActivate();
        QTRY_VERIFY(window->isActive());
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        lirra::test::spin(100);
        QVERIFY(!shell->userContext()->showSearch());

        // A stored list of middle tabs changes the tabs at once.
        shell->context()->settings()->setCompactMiddleTabs({{CompactMiddleTab::songs, CompactMiddleTab::albums}});
        QTRY_VERIFY(shown(QStringLiteral("compactTabButton_songs")));
        QVERIFY(shown(QStringLiteral("compactTabButton_albums")));
        QVERIFY(!item(QStringLiteral("compactTabButton_library")) || !shown(QStringLiteral("compactTabButton_library")));
    }

    void donateAndSearchSheets()
    {
        QTRY_VERIFY(shown(QStringLiteral("compactTab_home")));
        click(QStringLiteral("compactDonateButton"));
        QTRY_VERIFY(popup(QStringLiteral("compactDonateSheet"))->property("opened").toBool());
        QTRY_VERIFY(shown(QStringLiteral("donatePage")) || findItem(popup(QStringLiteral("compactDonateSheet"))->property("contentItem").value<QQuickItem *>(),
                                                                   QStringLiteral("donatePage")));
        window->requestActivate();
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!popup(QStringLiteral("compactDonateSheet"))->property("opened").toBool());

        click(QStringLiteral("compactSearchButton"));
        QTRY_VERIFY(shell->userContext()->showSearch());
        QTRY_VERIFY(popup(QStringLiteral("compactSearchSheet"))->property("opened").toBool());
    }

    // The narrow flag turning on gives the full-screen player's place to the now-playing sheet;
    // turning off gives it back. With the flag on, the overlay never shows.
    void narrowHandOver()
    {
        QObject *page = item(QStringLiteral("page"));
        UserContext *ctx = shell->userContext();
        ctx->setShowFullscreenPlayer(true);
        QTRY_VERIFY(shown(QStringLiteral("compactFullscreenPlayerSlot")));
        page->setProperty("isNarrow", true);
        QTRY_VERIFY(!shown(QStringLiteral("compactFullscreenPlayerSlot")));
        QVERIFY(!ctx->showFullscreenPlayer());
        QTRY_VERIFY(popup(QStringLiteral("compactMiniPlayerSheet"))->property("opened").toBool());

        page->setProperty("isNarrow", false);
        QTRY_VERIFY(!popup(QStringLiteral("compactMiniPlayerSheet"))->property("opened").toBool());
        QVERIFY(ctx->showFullscreenPlayer());
        QTRY_VERIFY(shown(QStringLiteral("compactFullscreenPlayerSlot")));
        ctx->setShowFullscreenPlayer(false);

        page->setProperty("isNarrow", true);
        ctx->setShowFullscreenPlayer(true);
        lirra::test::spin(100);
        QVERIFY(!shown(QStringLiteral("compactFullscreenPlayerSlot")));
        QVERIFY(!popup(QStringLiteral("compactMiniPlayerSheet"))->property("opened").toBool());
    }

    void offlineShowsDownloadsAlone()
    {
        QTRY_VERIFY(shown(QStringLiteral("compactTabButton_home")));
        shell->context()->setIsOfflineMode(true);
        QTRY_VERIFY(shown(QStringLiteral("compactOfflineBanner")));
        QTRY_VERIFY(shown(QStringLiteral("compactTab_downloads")));
        QVERIFY(!item(QStringLiteral("compactTabButton_home")) || !shown(QStringLiteral("compactTabButton_home")));
        QVERIFY(shown(QStringLiteral("compactRetryButton")));
    }
};

LIRRA_TEST_CLASS(CompactPageTest)
#include "tst_compactpage.moc"
