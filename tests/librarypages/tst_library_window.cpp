// The library list pages in the real window over the demo library, signed in through a restored
// login: each page from the sidebar with its count in the subtitle, the artists' selection
// beside the list, a collection's and a genre's albums opened from their rows; the guest who
// owns no playlists (only the favourites tile); and a library without music, where every page
// shows its empty state. With LIRRA_SHOTS_DIR set each step is saved as a picture.

#include "window/WindowSession.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "DemoLibrary.h"
#include "app/AppShell.h"
#include "session/UserContext.h"

#include "api/AccessTokenStore.h"
#include "api/LoginManager.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace lirra;
using namespace lirra::test::window;

class LibraryWindowTest : public QObject, WindowSession
{
    Q_OBJECT

    QString text(const QString &name) const
    {
        QQuickItem *found = w.item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    QString title() const { return text(QStringLiteral("navigationTitle")); }
    QString subtitle() const { return text(QStringLiteral("navigationSubtitle")); }
    void clickItem(const QString &name)
    {
        QQuickItem *target = w.waitFor(name);
        QVERIFY2(target, qPrintable(name));
        w.click(target);
    }
    // The named item inside the page of that name now on screen.
    QQuickItem *onPage(const QString &page, const QString &name) const
    {
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (found)
                return;
            if (item->objectName() == page && shownOnScreen(item)) {
                found = findItem(item, name);
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(w.window->contentItem());
        return found && shownOnScreen(found) ? found : nullptr;
    }
    QQuickItem *waitOnPage(const QString &page, const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = onPage(page, name)) != nullptr; });
        return found;
    }
    void clickOnPage(const QString &page, const QString &name)
    {
        QQuickItem *target = waitOnPage(page, name);
        QVERIFY2(target, qPrintable(page + QLatin1Char('/') + name));
        w.click(target);
    }
    UserContext *userCtx() const { return shell->userContext(); }

    bool start(const QString &userId, const QString &name, const QString &libraryId)
    {
        LocalStorage::LoginConfig config = f->login(userId, name);
        config.libraryId = libraryId;
        LoginManager(f->storage()).saveLogin(config);
        lirra::test::await(AccessTokenStore::saveAccessToken(config.serverURL, userId, f->server.issueToken(userId)));
        f->storage().setActiveLogin({config.serverURL, userId});
        return openSignedIn();
    }
    bool buildDemo()
    {
        standin::DemoOptions options;
        options.dataDir = f->dir.filePath(QStringLiteral("demo"));
        QString error;
        const bool built = standin::buildDemoLibrary(f->server, options, &error);
        if (!built)
            qWarning() << error;
        return built;
    }
    QString demoMusicId() const
    {
        for (const auto &item : f->server.library().items())
            if (item.kind == standin::ItemKind::View && item.name == QStringLiteral("Music") && item.id != f->musicId)
                return item.id;
        return {};
    }
    QString userId(const QString &name) const
    {
        const standin::StandinUser *user = f->server.library().userByName(name);
        return user ? user->id : QString();
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(Views::one); }
    void cleanup() { closeSession(); }

    void demoLibrary()
    {
        QVERIFY(buildDemo());
        QVERIFY(start(userId(QStringLiteral("demo")), QStringLiteral("demo"), demoMusicId()));

        clickItem(QStringLiteral("sidebar_albums"));
        QVERIFY(waitOnPage(QStringLiteral("albumsPage"), QStringLiteral("tileArtwork")));
        QTRY_VERIFY(subtitle().endsWith(QStringLiteral(" albums")));
        QVERIFY(w.waitFor(QStringLiteral("sortMenuButton")));
        w.shot(QStringLiteral("library-1-albums"));
        clickItem(QStringLiteral("sortMenuButton"));
        QVERIFY(w.waitFor(QStringLiteral("sortBy_Name")));
        w.shot(QStringLiteral("library-2-albums-sort-menu"));
        w.key(Qt::Key_Escape);

        clickItem(QStringLiteral("sidebar_artists"));
        QVERIFY(waitOnPage(QStringLiteral("albumArtistsPage"), QStringLiteral("rowArea")));
        QTRY_VERIFY(subtitle().endsWith(QStringLiteral(" artists")));
        QVERIFY(waitOnPage(QStringLiteral("albumArtistsPage"), QStringLiteral("noResults")));
        w.shot(QStringLiteral("library-3-artists"));
        clickOnPage(QStringLiteral("albumArtistsPage"), QStringLiteral("rowArea"));
        QTRY_VERIFY(!onPage(QStringLiteral("albumArtistsPage"), QStringLiteral("noResults")));
        w.shot(QStringLiteral("library-4-artist-selected"));

        clickItem(QStringLiteral("sidebar_playlists"));
        QVERIFY(waitOnPage(QStringLiteral("allPlaylistsPage"), QStringLiteral("favoritesArtwork")));
        QTRY_VERIFY(subtitle().endsWith(QStringLiteral(" playlists")));
        w.shot(QStringLiteral("library-5-playlists"));

        clickItem(QStringLiteral("sidebar_collections"));
        QVERIFY(waitOnPage(QStringLiteral("collectionsPage"), QStringLiteral("rowArea")));
        QTRY_COMPARE(subtitle(), QStringLiteral("2 collections"));
        w.shot(QStringLiteral("library-6-collections"));
        clickOnPage(QStringLiteral("collectionsPage"), QStringLiteral("rowArea"));
        QVERIFY(waitOnPage(QStringLiteral("collectionDetailPage"), QStringLiteral("tileArtwork")));
        QVERIFY(onPage(QStringLiteral("collectionDetailPage"), QStringLiteral("shuffleAllButton")));
        QTRY_VERIFY(subtitle().endsWith(QStringLiteral(" albums")));
        w.shot(QStringLiteral("library-7-collection"));

        clickItem(QStringLiteral("sidebar_genres"));
        QVERIFY(waitOnPage(QStringLiteral("genresPage"), QStringLiteral("rowArea")));
        QTRY_VERIFY(subtitle().endsWith(QStringLiteral(" genres")));
        w.shot(QStringLiteral("library-8-genres"));
        clickOnPage(QStringLiteral("genresPage"), QStringLiteral("rowArea"));
        QVERIFY(waitOnPage(QStringLiteral("genreDetailPage"), QStringLiteral("tileArtwork")));
        w.shot(QStringLiteral("library-9-genre"));
        // Back: the genres page reloads as it comes on screen again.
        const auto genreLoads = f->server.requestsTo(QStringLiteral("/Genres")).size();
        clickItem(QStringLiteral("backButton"));
        QTRY_COMPARE(title(), QStringLiteral("Genres"));
        QTRY_COMPARE(f->server.requestsTo(QStringLiteral("/Genres")).size(), genreLoads + 1);
    }

    // A playlist deleted from its tile's menu leaves the history: Forward no longer reopens
    // it.
    void deletedPlaylistLeavesTheHistory()
    {
        QVERIFY(buildDemo());
        QVERIFY(start(userId(QStringLiteral("demo")), QStringLiteral("demo"), demoMusicId()));
        clickItem(QStringLiteral("sidebar_playlists"));
        QQuickItem *tile = nullptr;
        const auto tileNamed = [&](const QString &name) -> QQuickItem * {
            QQuickItem *grid = onPage(QStringLiteral("allPlaylistsPage"), QStringLiteral("playlistGrid"));
            if (!grid)
                return nullptr;
            // The grid's rows hold its tiles; a row in the reuse pool is not drawn.
            for (QQuickItem *row : grid->property("contentItem").value<QQuickItem *>()->childItems())
                for (QQuickItem *child : row->childItems())
                    if (child->property("title").toString() == name && child->property("row").toInt() >= 0
                        && shownOnScreen(child))
                        return child;
            return nullptr;
        };
        QVERIFY(waitUntil([&] { return (tile = tileNamed(QStringLiteral("Road Trip"))) != nullptr; }));
        w.click(findItem(tile, QStringLiteral("tileArtwork")));
        QTRY_COMPARE(title(), QStringLiteral("Road Trip"));
        clickItem(QStringLiteral("backButton"));
        QTRY_COMPARE(title(), QStringLiteral("Playlists"));
        QVERIFY(w.item(QStringLiteral("forwardButton"))->isEnabled());

        QVERIFY(waitUntil([&] { return (tile = tileNamed(QStringLiteral("Road Trip"))) != nullptr; }));
        // A stack in its transition takes no clicks on its pages.
        QQuickItem *stack = w.item(QStringLiteral("routerView_playlists"))->findChild<QQuickItem *>(QStringLiteral("routerStack"));
        QTRY_VERIFY(!stack->property("busy").toBool());
        w.click(findItem(tile, QStringLiteral("tileArtwork")), Qt::RightButton);
        clickItem(QStringLiteral("menu_delete"));
        clickItem(QStringLiteral("confirmYes"));
        QTRY_VERIFY(!tileNamed(QStringLiteral("Road Trip")));
        QTRY_VERIFY(!w.item(QStringLiteral("forwardButton"))->isEnabled());
        QCOMPARE(title(), QStringLiteral("Playlists"));
    }

    void guestWithoutPlaylists()
    {
        QVERIFY(buildDemo());
        QVERIFY(start(userId(QStringLiteral("guest")), QStringLiteral("guest"), demoMusicId()));
        clickItem(QStringLiteral("sidebar_playlists"));
        QVERIFY(waitOnPage(QStringLiteral("allPlaylistsPage"), QStringLiteral("favoritesArtwork")));
        QTRY_COMPARE(subtitle(), QStringLiteral("1 playlist"));
        QVERIFY(!onPage(QStringLiteral("allPlaylistsPage"), QStringLiteral("tileTitle")) ||
                onPage(QStringLiteral("allPlaylistsPage"), QStringLiteral("tileTitle"))->property("text").toString() == QStringLiteral("Favorites"));
        w.shot(QStringLiteral("library-empty-1-guest-playlists"));
    }

    void libraryWithoutMusic()
    {
        QVERIFY(start(f->aliceId, QStringLiteral("alice"), f->musicId));
        const QList<std::pair<QString, QString>> pages{{"albums", "albumsPage"}, {"artists", "albumArtistsPage"},
                                                       {"collections", "collectionsPage"}, {"genres", "genresPage"}};
        int n = 2;
        for (const auto &[entry, page] : pages) {
            clickItem(QStringLiteral("sidebar_") + entry);
            QQuickItem *empty = waitOnPage(page, QStringLiteral("emptyStateTitle"));
            QVERIFY2(empty, qPrintable(page));
            QVERIFY(!empty->property("text").toString().isEmpty());
            QTRY_VERIFY(subtitle().startsWith(QStringLiteral("0 ")));
            w.shot(QStringLiteral("library-empty-%1-%2").arg(n++).arg(entry));
        }
        // The artists page keeps its right side blank while the list is empty.
        clickItem(QStringLiteral("sidebar_artists"));
        QVERIFY(!onPage(QStringLiteral("albumArtistsPage"), QStringLiteral("noResults")));
    }
};

LIRRA_TEST_CLASS(LibraryWindowTest)
#include "tst_library_window.moc"
