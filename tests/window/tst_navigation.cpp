#include "WindowSession.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/AppShell.h"

#include <QDir>
#include <QFile>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

// The signed-in main page in the real window, offscreen, driven by object names, clicks and
// keys. The saved login is restored at start, as after a relaunch.
class NavigationPageTest : public QObject, WindowSession
{
    Q_OBJECT

    // Alice's saved login (with her picture) restored into the window; offline when the server
    // is stopped first.
    bool start(bool online)
    {
        auto config = f->saveAlice(true);
        config.user.PrimaryImageTag = QStringLiteral("avatar-1");
        LoginManager(f->storage()).saveLogin(config);
        f->server.library().setUserImage(f->aliceId, true);
        if (!online)
            f->stopServer();
        return openSignedIn() && f->context->isOfflineMode() == !online;
    }
    UserContext *userCtx() const { return shell->userContext(); }
    QObject *object(const QString &name) const { return w.window->findChild<QObject *>(name); }
    QString text(const QString &name) const
    {
        QQuickItem *found = w.item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    QString title() const { return text(QStringLiteral("navigationTitle")); }
    // The placeholder title shown inside an item, or inside a sheet's content.
    QString titleIn(QQuickItem *scope) const
    {
        QQuickItem *found = findItem(scope, QStringLiteral("placeholderTitle"));
        return found ? found->property("text").toString() : QString();
    }
    QString sheetTitle(const QString &sheet) const
    {
        QObject *popup = object(sheet);
        return popup ? titleIn(popup->property("contentItem").value<QQuickItem *>()) : QString();
    }
    bool sheetOpen(const QString &name) const
    {
        QObject *sheet = object(name);
        return sheet && sheet->property("opened").toBool();
    }
    void clickItem(const QString &name)
    {
        QQuickItem *target = w.waitFor(name);
        QVERIFY2(target, qPrintable(name));
        w.click(target);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { closeSession(); }

    // The sidebar's order, one stack per entry kept across switches, back and forward by
    // button, key and mouse, arrow keys along the sidebar, and the user's picture.
    void sectionsKeepTheirHistory()
    {
        QVERIFY(start(true));
        const QStringList order{"home", "downloads", "albums", "artists", "songs", "playlists", "collections", "genres"};
        qreal lastY = -1;
        for (const QString &entry : order) {
            QQuickItem *row = w.waitFor(QStringLiteral("sidebar_") + entry);
            QVERIFY2(row, qPrintable(entry));
            const qreal y = row->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(y > lastY, qPrintable(entry));
            lastY = y;
        }
        QCOMPARE(title(), QStringLiteral("Home"));
        QTRY_COMPARE(w.item(QStringLiteral("avatarImage"))->property("status").toInt(), 1); // Image.Ready
        w.shot(QStringLiteral("nav-1-home"));

        clickItem(QStringLiteral("sidebar_albums"));
        QTRY_COMPARE(title(), QStringLiteral("Albums"));
        QVERIFY(!w.item(QStringLiteral("backButton"))->isEnabled());
        pushToCurrentRouter(userCtx(), AlbumMetadata{namedItem("a1", "Blue Train")});
        QTRY_COMPARE(title(), QStringLiteral("Blue Train"));
        QTRY_VERIFY(w.item(QStringLiteral("backButton"))->isEnabled());
        w.shot(QStringLiteral("nav-2-album-pushed"));

        clickItem(QStringLiteral("sidebar_home"));
        QTRY_COMPARE(title(), QStringLiteral("Home"));
        pushToCurrentRouter(userCtx(), ArtistMetadata{namedItem("r1", "Nina Simone")});
        QTRY_COMPARE(title(), QStringLiteral("Nina Simone"));

        // Albums again: its page is still on its stack.
        clickItem(QStringLiteral("sidebar_albums"));
        QTRY_COMPARE(title(), QStringLiteral("Blue Train"));
        clickItem(QStringLiteral("backButton"));
        QTRY_COMPARE(title(), QStringLiteral("Albums"));
        clickItem(QStringLiteral("forwardButton"));
        QTRY_COMPARE(title(), QStringLiteral("Blue Train"));
        w.key(Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(title(), QStringLiteral("Albums"));
        w.key(Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE(title(), QStringLiteral("Blue Train"));
        // A stack in its transition takes no clicks on its pages (the albums grid is one).
        QQuickItem *albumsStack = w.item(QStringLiteral("routerView_albums"))->findChild<QQuickItem *>(QStringLiteral("routerStack"));
        QTRY_VERIFY(!albumsStack->property("busy").toBool());
        w.click(w.item(QStringLiteral("sections")), Qt::BackButton);
        QTRY_COMPARE(title(), QStringLiteral("Albums"));

        // Home kept its artist page meanwhile.
        clickItem(QStringLiteral("sidebar_home"));
        QTRY_COMPARE(title(), QStringLiteral("Nina Simone"));

        // Arrow keys walk the sidebar from the focused entry.
        QQuickItem *songs = w.item(QStringLiteral("sidebar_songs"));
        songs->forceActiveFocus(Qt::TabFocusReason);
        w.key(Qt::Key_Down);
        QTRY_COMPARE(title(), QStringLiteral("Playlists"));
        QTRY_VERIFY(w.item(QStringLiteral("sidebar_playlists"))->hasActiveFocus());
        w.key(Qt::Key_Up);
        w.key(Qt::Key_Up);
        QTRY_COMPARE(title(), QStringLiteral("Artists"));
        w.shot(QStringLiteral("nav-3-artists-focused"));
    }

    // A sign-in the server no longer accepts (a 401 without a body): Home and the artists say
    // so where their loads fail and offer the sign-in, which opens filled with the account and
    // expecting the session's renewal; the downloads stay.
    void rejectedSignInIsOfferedWhereTheLoadsFail()
    {
        QVERIFY(start(true));
        QTRY_COMPARE(title(), QStringLiteral("Home"));
        const QString files = f->dir.filePath(QStringLiteral("Documents/FileDownloads"));
        QVERIFY(QDir().mkpath(files));
        QFile kept(QDir(files).filePath(QStringLiteral("kept.flac")));
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("fLaC") == 4);
        kept.close();
        f->server.library().revokeAllTokens();

        clickItem(QStringLiteral("sidebar_artists"));
        QTRY_COMPARE(title(), QStringLiteral("Artists"));
        QTRY_VERIFY(w.shown(QStringLiteral("artistsLoadError")));
        QVERIFY(!w.shown(QStringLiteral("noResults")));
        QVERIFY(w.item(QStringLiteral("artistsLoadErrorText"))->property("text").toString().contains(QStringLiteral("401")));
        QVERIFY(shownOnScreen(findItem(w.item(QStringLiteral("artistsLoadError")), QStringLiteral("signInAgainButton"))));
        // The notice of the failed load offers it too (as for every list and action).
        QTRY_VERIFY(w.shown(QStringLiteral("noticeSignInButton")));
        w.shot(QStringLiteral("nav-6-artists-sign-in-again"));

        clickItem(QStringLiteral("sidebar_home"));
        QTRY_COMPARE(title(), QStringLiteral("Home"));
        QQuickItem *home = w.item(QStringLiteral("homePage"));
        QTRY_VERIFY(shownOnScreen(findItem(home, QStringLiteral("signInAgainButton"))));
        w.shot(QStringLiteral("nav-7-home-sign-in-again"));
        w.click(findItem(home, QStringLiteral("signInAgainButton")));

        QQuickItem *login = w.waitFor(QStringLiteral("loginPage"));
        QVERIFY(login);
        QObject *vm = login->property("viewModel").value<QObject *>();
        QVERIFY(vm);
        QCOMPARE(vm->property("username").toString(), QStringLiteral("alice"));
        QCOMPARE(vm->property("serverURL").toString(), f->login(f->aliceId, QStringLiteral("alice")).serverURL);
        QTRY_VERIFY(vm->property("step").toString() != QLatin1String("serverEntry"));
        QVERIFY(vm->property("sessionExpired").toBool());
        QVERIFY(QFile::exists(QDir(files).filePath(QStringLiteral("kept.flac"))));
        QCOMPARE(f->storage().loginConfigs().logins.size(), 1);
    }

    // The search sheet's panel is built once: its default selection is asked for once.
    void searchSheetAsksForItsDefaultsOnce()
    {
        QVERIFY(start(true));
        // Home's own album shelves ask alike: its load ends first.
        QTRY_VERIFY([this] {
            QQuickItem *home = w.item(QStringLiteral("homePage"));
            QObject *vm = home ? home->property("viewModel").value<QObject *>() : nullptr;
            bool asked = false;
            for (const auto &r : f->server.requestsTo(QStringLiteral("/Items")))
                asked = asked || r.query.queryItemValue(QStringLiteral("SortBy")) == QLatin1String("DatePlayed,SortName");
            return vm && asked && !vm->property("isLoading").toBool();
        }());
        clickItem(QStringLiteral("sidebar_genres"));
        QTRY_COMPARE(title(), QStringLiteral("Genres"));
        const auto searchQuery = [this](const QString &type) {
            int n = 0;
            for (const auto &r : f->server.requestsTo(QStringLiteral("/Items"))) {
                if (r.query.queryItemValue(QStringLiteral("IncludeItemTypes")) == type
                    && r.query.queryItemValue(QStringLiteral("Limit")) == QLatin1String("20"))
                    ++n;
            }
            return n;
        };
        f->server.clearRequests();
        clickItem(QStringLiteral("searchButton"));
        QTRY_VERIFY(sheetOpen(QStringLiteral("searchSheet")));
        // The songs come last, after the albums and the artists.
        QTRY_VERIFY(searchQuery(QStringLiteral("Audio")) >= 1);
        QCOMPARE(searchQuery(QStringLiteral("MusicAlbum")), 1);
        QCOMPARE(searchQuery(QStringLiteral("Audio")), 1);
    }

    // Ctrl+K opens the search sheet where the section offers Search, Escape closes it; the
    // donate button opens its sheet on Home.
    void sheets()
    {
        QVERIFY(start(true));
        w.key(Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(sheetOpen(QStringLiteral("searchSheet")));
        QVERIFY(userCtx()->showSearch());
        // The search field takes the keyboard at once.
        QTRY_VERIFY(w.item(QStringLiteral("searchField")) && w.item(QStringLiteral("searchField"))->hasActiveFocus());
        w.shot(QStringLiteral("nav-4-search-sheet"));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen(QStringLiteral("searchSheet")));
        QVERIFY(!userCtx()->showSearch());

        // The Search button too, and the sheet's close button.
        clickItem(QStringLiteral("sidebar_genres"));
        clickItem(QStringLiteral("searchButton"));
        QTRY_VERIFY(sheetOpen(QStringLiteral("searchSheet")));
        clickItem(QStringLiteral("sheetCloseButton"));
        QTRY_VERIFY(!sheetOpen(QStringLiteral("searchSheet")));
        QVERIFY(!userCtx()->showSearch());

        // Downloads has no Search, so no Ctrl+K.
        clickItem(QStringLiteral("sidebar_downloads"));
        QTRY_COMPARE(title(), QStringLiteral("Downloads"));
        QVERIFY(!w.shown(QStringLiteral("searchButton")));
        w.key(Qt::Key_K, Qt::ControlModifier);
        lirra::test::spin(100);
        QVERIFY(!userCtx()->showSearch());

        clickItem(QStringLiteral("sidebar_home"));
        clickItem(QStringLiteral("donateButton"));
        QTRY_VERIFY(sheetOpen(QStringLiteral("donateSheet")));
        // The donation page itself (built), with its own title.
        const auto donateTitle = [&] {
            QObject *popup = object(QStringLiteral("donateSheet"));
            QQuickItem *found = popup ? findItem(popup->property("contentItem").value<QQuickItem *>(), QStringLiteral("donateTitle")) : nullptr;
            return found ? found->property("text").toString() : QString();
        };
        QTRY_COMPARE(donateTitle(), QStringLiteral("Support the App"));
        w.shot(QStringLiteral("nav-5-donate-sheet"));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen(QStringLiteral("donateSheet")));
    }

    // The Downloads menu shows the stored mode and changes it.
    void downloadsDisplayMode()
    {
        QVERIFY(start(true));
        clickItem(QStringLiteral("sidebar_downloads"));
        QQuickItem *button = w.waitFor(QStringLiteral("displayModeButton"));
        QVERIFY(button);
        QCOMPARE(button->property("symbol").toString(), QStringLiteral("square.stack"));
        w.click(button);
        QQuickItem *playlists = w.waitFor(QStringLiteral("displayModePlaylists"));
        QVERIFY(playlists);
        w.shot(QStringLiteral("nav-6-downloads-menu"));
        w.click(playlists);
        QTRY_COMPARE(button->property("symbol").toString(), QStringLiteral("music.note.list"));
        QCOMPARE(userCtx()->settings()->downloadsDisplayMode(), DownloadedDisplayMode::playlists);
    }

    // Offline: the banner over Downloads alone; Retry spins while the server stays silent, and
    // once it answers the window comes back online on Home.
    void offlineBannerRetry()
    {
        QVERIFY(start(false));
        QVERIFY(w.waitFor(QStringLiteral("offlineBanner")));
        QVERIFY(w.shown(QStringLiteral("sidebar_downloads")));
        QVERIFY(!w.shown(QStringLiteral("sidebar_home")));
        QVERIFY(!w.shown(QStringLiteral("searchButton")));
        QCOMPARE(title(), QStringLiteral("Downloads"));
        w.shot(QStringLiteral("nav-7-offline"));

        QVERIFY(f->restartServer());
        f->server.injectFault(QStringLiteral("/System/Info/Public"), standin::Fault::silence());
        clickItem(QStringLiteral("retryButton"));
        QVERIFY(w.waitFor(QStringLiteral("retrySpinner")));
        QVERIFY(!w.item(QStringLiteral("retryButton"))->isEnabled());
        w.shot(QStringLiteral("nav-8-retrying"));
        QVERIFY(w.waitGone(QStringLiteral("retrySpinner")));
        QVERIFY(w.shown(QStringLiteral("offlineBanner")));
        QVERIFY(w.item(QStringLiteral("retryButton"))->isEnabled());

        f->server.clearFaults();
        clickItem(QStringLiteral("retryButton"));
        QVERIFY(w.waitFor(QStringLiteral("sidebar_home")));
        QVERIFY(!f->context->isOfflineMode());
        QVERIFY(!w.shown(QStringLiteral("offlineBanner")));
        QTRY_COMPARE(title(), QStringLiteral("Home"));
    }

    // The full-screen player's place covers the window and hides the toolbar; the bar's place
    // knows the selected section's frame.
    void overlaySlots()
    {
        QVERIFY(start(true));
        QQuickItem *sections = w.waitFor(QStringLiteral("sections"));
        QQuickItem *barSlot = w.item(QStringLiteral("nowPlayingBarSlot"));
        QVERIFY(sections && barSlot);
        const QRectF frame = barSlot->property("contentFrame").toRectF();
        const QPointF origin = sections->mapToItem(barSlot, QPointF(0, 0));
        QCOMPARE(frame, QRectF(origin, QSizeF(sections->width(), sections->height())));
        QVERIFY(frame.left() >= 220);
        QCOMPARE(frame.right(), barSlot->width());

        userCtx()->setShowFullscreenPlayer(true);
        QVERIFY(w.waitFor(QStringLiteral("fullscreenPlayerSlot")));
        QVERIFY(!w.shown(QStringLiteral("toolbar")));
        QTRY_VERIFY(w.item(QStringLiteral("fullscreenPlayerPage")));
        w.shot(QStringLiteral("nav-9-fullscreen-slot"));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!userCtx()->showFullscreenPlayer());
        QVERIFY(w.waitFor(QStringLiteral("toolbar")));
    }
};

LIRRA_TEST_CLASS(NavigationPageTest)
#include "tst_navigation.moc"
