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

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

// The songs page and the playlist page in the real window over the demo library, signed in
// through a restored login: the count in the toolbar's subtitle, the sort menu in the toolbar,
// a playlist that lists a song twice, the page reloading when it comes back on screen, the
// editor, the favourites, an empty playlist, deleting a playlist from the editor; and the empty
// songs page of a library without music.
class SongListWindowTest : public QObject, WindowSession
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
    // Pages pushed on a stack have no QObject parent: their sheets are found by what they show.
    // The named item inside the page of that name now on screen (hidden sections and pages
    // under the top one hold items of the same names).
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
    bool waitOnPage(const QString &page, const QString &name)
    {
        return waitUntil([&] { return onPage(page, name) != nullptr; });
    }
    UserContext *userCtx() const { return shell->userContext(); }
    QObject *object(const QString &name) const { return w.window->findChild<QObject *>(name); }
    bool popupOpen(const QString &name) const
    {
        QObject *popup = object(name);
        return popup && popup->property("opened").toBool();
    }

    // Signs in as `user` of `libraryId` through a saved login restored at start.
    bool start(const QString &userId, const QString &name, const QString &libraryId)
    {
        saveActiveLogin(userId, name, libraryId);
        return openSignedIn();
    }
    QString demoMusicId() const
    {
        for (const auto &item : f->server.library().items())
            if (item.kind == standin::ItemKind::View && item.name == QStringLiteral("Music") && item.id != f->musicId)
                return item.id;
        return {};
    }
    QString itemNamed(const QString &name) const
    {
        for (const auto &item : f->server.library().items())
            if (item.name == name)
                return item.id;
        return {};
    }
    BaseItemDto serverItem(const QString &id) const { return lirra::test::await(userCtx()->client().getItem(id)); }
    int playlistLoads(const QString &id) const
    {
        int n = 0;
        for (const auto &r : f->server.requestsTo(QStringLiteral("/Playlists/%1/Items").arg(id)))
            n += r.method == "GET" && r.query.queryItemValue(QStringLiteral("Limit")) == QStringLiteral("100");
        return n;
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(Views::one); }
    void cleanup() { closeSession(); }

    void demoLibrary()
    {
        standin::DemoOptions options;
        options.dataDir = f->dir.filePath(QStringLiteral("demo"));
        QString error;
        QVERIFY2(standin::buildDemoLibrary(f->server, options, &error), qPrintable(error));
        const standin::StandinUser *demo = f->server.library().userByName(QStringLiteral("demo"));
        QVERIFY(demo);
        QVERIFY(start(demo->id, QStringLiteral("demo"), demoMusicId()));

        // All songs, with their count; the sort menu from the toolbar.
        clickItem(QStringLiteral("sidebar_songs"));
        QVERIFY(w.waitFor(QStringLiteral("songsPage")));
        QTRY_COMPARE(title(), QStringLiteral("Songs"));
        QTRY_VERIFY(subtitle().endsWith(QStringLiteral(" songs")));
        QVERIFY(w.waitFor(QStringLiteral("trackTitle")));
        w.shot(QStringLiteral("songs-1-list"));
        clickItem(QStringLiteral("songsSortButton"));
        QTRY_VERIFY(popupOpen(QStringLiteral("songsSortMenu")));
        QVERIFY(w.waitFor(QStringLiteral("sortBy_Name")));
        w.shot(QStringLiteral("songs-2-sort-menu"));
        clickItem(QStringLiteral("sortBy_Name"));
        QTRY_VERIFY(!popupOpen(QStringLiteral("songsSortMenu")));
        clickItem(QStringLiteral("songsFilterButton"));
        clickItem(QStringLiteral("filterFavoritesItem"));
        QTRY_VERIFY(!popupOpen(QStringLiteral("songsFilterMenu")));
        w.shot(QStringLiteral("songs-3-favourites-by-name"));

        // A playlist that lists a song twice shows each entry as a row.
        clickItem(QStringLiteral("sidebar_playlists"));
        const QString mixId = itemNamed(QStringLiteral("Late Night Mix"));
        pushToCurrentRouter(userCtx(), PlaylistMetadata{serverItem(mixId)});
        QVERIFY(w.waitFor(QStringLiteral("playListPage")));
        QTRY_COMPARE(title(), QStringLiteral("Late Night Mix"));
        QTRY_COMPARE(subtitle(), QStringLiteral("5 songs"));
        QVERIFY(waitOnPage(QStringLiteral("playListPage"), QStringLiteral("footerText")));
        QVERIFY(onPage(QStringLiteral("playListPage"), QStringLiteral("footerText"))->property("text").toString().startsWith(QStringLiteral("5 songs")));
        w.shot(QStringLiteral("playlist-1-page"));

        // Back on screen after a page on top of it: the first page is asked for again.
        const int loads = playlistLoads(mixId);
        pushToCurrentRouter(userCtx(), AlbumMetadata{namedItem(QStringLiteral("a1"), QStringLiteral("Somewhere"))});
        QTRY_COMPARE(title(), QStringLiteral("Somewhere"));
        clickItem(QStringLiteral("backButton"));
        QTRY_COMPARE(title(), QStringLiteral("Late Night Mix"));
        QTRY_COMPARE(playlistLoads(mixId), loads + 1);

        // The "…" menu and the editor (Escape closes it and sends nothing).
        clickItem(QStringLiteral("playlistMoreButton"));
        QTRY_VERIFY(popupOpen(QStringLiteral("playlistMoreMenu")));
        QVERIFY(w.waitFor(QStringLiteral("menu_editPlaylist")));
        w.shot(QStringLiteral("playlist-2-more-menu"));
        clickItem(QStringLiteral("menu_editPlaylist"));
        QVERIFY(w.waitFor(QStringLiteral("editorTrackList")));
        w.shot(QStringLiteral("playlist-3-editor"));
        w.key(Qt::Key_Escape);
        QVERIFY(w.waitGone(QStringLiteral("editorTrackList")));

        // The favourites and an empty playlist.
        pushToCurrentRouter(userCtx(), FavoritesRoute{});
        QTRY_COMPARE(title(), QStringLiteral("Favorites"));
        QVERIFY(waitOnPage(QStringLiteral("playListPage"), QStringLiteral("favoritesCover")));
        QVERIFY(!w.item(QStringLiteral("playlistMoreButton")) || !w.shown(QStringLiteral("playlistMoreButton")));
        QVERIFY(waitOnPage(QStringLiteral("playListPage"), QStringLiteral("trackTitle")));
        w.shot(QStringLiteral("playlist-4-favourites"));
        const QString emptyId = itemNamed(QStringLiteral("Saved for Later"));
        pushToCurrentRouter(userCtx(), PlaylistMetadata{serverItem(emptyId)});
        QTRY_COMPARE(title(), QStringLiteral("Saved for Later"));
        QVERIFY(waitOnPage(QStringLiteral("playListPage"), QStringLiteral("playlistEmptyState")));
        QVERIFY(!onPage(QStringLiteral("playListPage"), QStringLiteral("playButtons")));
        w.shot(QStringLiteral("playlist-5-empty"));

        // Deleting it from the editor leaves the page.
        const int depth = userCtx()->currentRouter()->depth();
        clickItem(QStringLiteral("playlistMoreButton"));
        clickItem(QStringLiteral("menu_editPlaylist"));
        clickItem(QStringLiteral("deletePlaylistButton"));
        QVERIFY(w.waitFor(QStringLiteral("confirmYes")));
        w.shot(QStringLiteral("playlist-6-delete-question"));
        clickItem(QStringLiteral("confirmYes"));
        QTRY_COMPARE(userCtx()->currentRouter()->depth(), depth - 1);
        QTRY_COMPARE(title(), QStringLiteral("Favorites"));
        QVERIFY(!f->server.library().item(emptyId));
    }

    // A library without music: the songs page's error state after a failed load, then its
    // empty state and a count of 0.
    void emptyLibrary()
    {
        QVERIFY(start(f->aliceId, QStringLiteral("alice"), f->musicId));
        // The first load fails: the page says so and offers Try Again.
        f->server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500));
        clickItem(QStringLiteral("sidebar_songs"));
        QVERIFY(waitOnPage(QStringLiteral("songsPage"), QStringLiteral("songsErrorState")));
        w.shot(QStringLiteral("songs-5-failed"));
        f->server.clearFaults();
        w.click(onPage(QStringLiteral("songsErrorState"), QStringLiteral("emptyStateAction")));
        QVERIFY(w.waitFor(QStringLiteral("songsEmptyState")));
        QCOMPARE(text(QStringLiteral("emptyStateTitle")), QStringLiteral("No Songs"));
        QTRY_COMPARE(subtitle(), QStringLiteral("0 songs"));
        w.shot(QStringLiteral("songs-4-empty"));
    }
};

LIRRA_TEST_CLASS(SongListWindowTest)
#include "tst_songlist_window.moc"
