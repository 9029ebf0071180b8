// The offline pages and the settings window in the real main window: the downloads page with
// downloads made by the store from the stand-in server, its album page, the display mode from
// the toolbar; the settings window by its shortcut, its tabs by click and key, Escape; and the
// same downloads with the server stopped, played from the files.

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"
#include "window/WindowSession.h"

#include "downloads/JellyfinDownloadManager.h"
#include "session/UserContext.h"

#include <QGuiApplication>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::window;

class OfflineWindowTest : public QObject, WindowSession
{
    Q_OBJECT

    QString albumId, playlistId;
    QStringList trackIds;

    bool start()
    {
        f->saveAlice(true);
        f->server.syncMediaTokens();
        return openSignedIn();
    }
    void stop()
    {
        w.reset();
        AppShell::setInstance(nullptr);
        shell.reset();
        engine.reset();
    }
    UserContext *userCtx() const { return shell->userContext(); }
    QString text(const QString &name) const
    {
        QQuickItem *found = w.item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    static QString tileText(QQuickItem *tile, const QString &name)
    {
        QQuickItem *found = tile ? findItem(tile, name) : nullptr;
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    void clickItem(const QString &name)
    {
        QQuickItem *target = w.waitFor(name);
        QVERIFY2(target, qPrintable(name));
        w.click(target);
    }
    // The settings window once it is shown.
    QQuickWindow *settingsWindow() const
    {
        for (QWindow *win : QGuiApplication::topLevelWindows())
            if (win->objectName() == QLatin1String("SettingsWindow") && win->isVisible())
                return qobject_cast<QQuickWindow *>(win);
        return nullptr;
    }
    QQuickItem *inSettings(const QString &name) const
    {
        QQuickWindow *win = settingsWindow();
        return win ? findItem(win->contentItem(), name) : nullptr;
    }
    void shotOf(QQuickWindow *win, const QString &name) const
    {
        const QString dir = qEnvironmentVariable("LIRRA_SHOTS_DIR");
        if (dir.isEmpty() || !win)
            return;
        spin(300);
        QDir().mkpath(dir);
        win->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    void clickIn(QQuickWindow *win, QQuickItem *target) const
    {
        QVERIFY(target);
        spin(50);
        QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<Fixture>();
        auto &lib = f->server.library();
        const QString artist = lib.addArtist(QStringLiteral("Night Owls"));
        standin::AlbumSpec album;
        album.viewId = f->musicId;
        album.name = QStringLiteral("Midnight Sketches");
        album.albumArtistIds = {artist};
        album.productionYear = 2021;
        albumId = lib.addAlbum(album);
        const QString tone = generatedTone(QStringLiteral("offlinewindow"), standin::AudioFormat::Flac, 4.0, 440);
        trackIds.clear();
        for (const QString &name : {QStringLiteral("First Light"), QStringLiteral("Quiet Hours"), QStringLiteral("Last Bus")}) {
            standin::TrackSpec t;
            t.albumId = albumId;
            t.name = name;
            t.indexNumber = int(trackIds.size()) + 1;
            t.seconds = 4;
            const QString id = lib.addTrack(t);
            f->server.addMediaFile(id, tone, "audio/flac");
            trackIds << id;
        }
        playlistId = lib.addPlaylist(QStringLiteral("Late & Loud"), f->aliceId, {trackIds.at(2), trackIds.at(0)});
    }
    void cleanup() { closeSession(); }

    void downloadsOnlineThenOffline()
    {
        QVERIFY(start());
        const auto store = userCtx()->downloader();
        QList<BaseItemDto> items;
        for (const QString &id : trackIds)
            items << await(userCtx()->client().getItem(id));
        await(store->downloadAlbumTracks(items, DownloadQuality::original()));
        await(store->downloadPlaylist(playlistId, QStringLiteral("Late & Loud"), std::nullopt, DownloadQuality::original()));
        QCOMPARE(store->metadataIndex().tracks.size(), 3);

        clickItem(QStringLiteral("sidebar_downloads"));
        QQuickItem *grid = w.waitFor(QStringLiteral("downloadedGrid"));
        QVERIFY(grid);
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        w.shot(QStringLiteral("offline-1-downloads-albums"));

        // The toolbar's menu writes the display mode the page lists by.
        userCtx()->settings()->setDownloadsDisplayMode(DownloadedDisplayMode::playlists);
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        w.shot(QStringLiteral("offline-2-downloads-playlists"));
        userCtx()->settings()->setDownloadsDisplayMode(DownloadedDisplayMode::albums);
        QTRY_COMPARE(grid->property("count").toInt(), 1);

        // A tile opens the album page, titled by the router.
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = qobject_cast<QQuickItem *>(grid->property("currentItem").value<QObject *>())) != nullptr);
        w.click(tile);
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Midnight Sketches"));
        QCOMPARE(text(QStringLiteral("navigationSubtitle")), QStringLiteral("Night Owls"));
        QTRY_VERIFY(!w.item(QStringLiteral("routerStack"))->property("busy").toBool());
        QVERIFY(w.waitFor(QStringLiteral("offlineTrackList")));
        QTRY_COMPARE(w.item(QStringLiteral("offlineTrackList"))->property("count").toInt(), 3);
        w.shot(QStringLiteral("offline-3-album"));

        // The settings window by its shortcut: the tabs by click and by key, the choice stored,
        // Escape closes it.
        w.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        w.key(Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(settingsWindow());
        QQuickWindow *win = settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        for (const QString &tab : {QStringLiteral("general"), QStringLiteral("offline"), QStringLiteral("stream"),
                                   QStringLiteral("lyrics")}) {
            clickIn(win, inSettings(QStringLiteral("settingsTab_") + tab));
            QTRY_VERIFY(inSettings(tab + QStringLiteral("Settings")));
            QCOMPARE(f->storage().settingText(QStringLiteral("settings.tab")).value_or(QStringLiteral("general")), tab);
            shotOf(win, QStringLiteral("settings-") + tab);
        }
        QTest::keyClick(win, Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(inSettings(QStringLiteral("generalSettings")));
        QTest::keyClick(win, Qt::Key_Escape);
        QTRY_VERIFY(!settingsWindow());

        // Offline: the same downloads, played from the files.
        stop();
        f->stopServer();
        AppContext::Options options; // a new launch over the same settings and documents
        options.settingsFile = f->dir.filePath(QStringLiteral("settings.conf"));
        options.documentsFolder = f->dir.filePath(QStringLiteral("Documents"));
        f->context = std::make_unique<AppContext>(QStringLiteral("window test"), options);
        QVERIFY(start());
        QVERIFY(f->context->isOfflineMode());
        QVERIFY(w.waitFor(QStringLiteral("offlineBanner")));
        QVERIFY(!w.shown(QStringLiteral("sidebar_home")));
        grid = w.waitFor(QStringLiteral("downloadedGrid"));
        QVERIFY(grid);
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        w.shot(QStringLiteral("offline-4-offline-downloads"));
        QTRY_VERIFY((tile = qobject_cast<QQuickItem *>(grid->property("currentItem").value<QObject *>())) != nullptr);
        w.click(tile);
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Midnight Sketches"));
        QVERIFY(w.waitFor(QStringLiteral("offlinePlayButton")));
        QTRY_VERIFY(w.item(QStringLiteral("offlinePlayButton"))->isEnabled());
        // A stack takes no clicks while it pushes.
        QTRY_VERIFY(!w.item(QStringLiteral("routerStack"))->property("busy").toBool());
        clickItem(QStringLiteral("offlinePlayButton"));
        QTRY_VERIFY(engine->isPlaying());
        QCOMPARE(engine->playlist()->trackIds(), trackIds);
        w.shot(QStringLiteral("offline-5-offline-album-playing"));

        // Removing the album from its tile: its menu, the question, then the notice; the tile goes.
        engine->stop();
        clickItem(QStringLiteral("backButton"));
        QTRY_VERIFY(w.shown(QStringLiteral("downloadedGrid")));
        QTRY_VERIFY(!w.item(QStringLiteral("routerStack"))->property("busy").toBool());
        QTRY_VERIFY((tile = qobject_cast<QQuickItem *>(grid->property("currentItem").value<QObject *>())) != nullptr);
        w.click(tile, Qt::RightButton);
        clickItem(QStringLiteral("menu_removeDownload"));
        QVERIFY(w.waitFor(QStringLiteral("confirmYes")));
        QCOMPARE(text(QStringLiteral("confirmText")),
                 QStringLiteral("Remove the downloaded album “Midnight Sketches” (3 songs) from this computer?"));
        w.shot(QStringLiteral("offline-6-remove-question"));
        QCOMPARE(userCtx()->downloader()->metadataIndex().tracks.size(), 3); // nothing yet
        clickItem(QStringLiteral("confirmYes"));
        QTRY_COMPARE(grid->property("count").toInt(), 0);
        QVERIFY(userCtx()->downloader()->metadataIndex().tracks.isEmpty());
        QTRY_COMPARE(text(QStringLiteral("noticeText")), QStringLiteral("Removed “Midnight Sketches” (3 songs)."));
        QCOMPARE(w.item(QStringLiteral("noticeToast"))->property("failure").toBool(), false);
        QVERIFY(w.waitFor(QStringLiteral("downloadedEmptyState")));
        w.shot(QStringLiteral("offline-7-removed"));
    }

    // The only playlist removed, then the albums shown: the first tile reads, asks about and
    // opens the same album.
    void removeThenSwitchMode()
    {
        QVERIFY(start());
        const auto store = userCtx()->downloader();
        QList<BaseItemDto> items;
        for (const QString &id : trackIds)
            items << await(userCtx()->client().getItem(id));
        await(store->downloadAlbumTracks(items, DownloadQuality::original()));
        await(store->downloadPlaylist(playlistId, QStringLiteral("Late & Loud"), std::nullopt, DownloadQuality::original()));
        userCtx()->settings()->setDownloadsDisplayMode(DownloadedDisplayMode::playlists);

        clickItem(QStringLiteral("sidebar_downloads"));
        QQuickItem *grid = w.waitFor(QStringLiteral("downloadedGrid"));
        QVERIFY(grid);
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = qobject_cast<QQuickItem *>(grid->property("currentItem").value<QObject *>())) != nullptr);
        QTRY_COMPARE(tileText(tile, QStringLiteral("tileTitle")), QStringLiteral("Late & Loud"));
        w.click(tile, Qt::RightButton);
        clickItem(QStringLiteral("menu_removeDownload"));
        QVERIFY(w.waitFor(QStringLiteral("confirmYes")));
        clickItem(QStringLiteral("confirmYes"));
        QTRY_COMPARE(grid->property("count").toInt(), 0);
        QVERIFY(w.waitFor(QStringLiteral("downloadedEmptyState")));
        QVERIFY(store->metadataIndex().playlists.isEmpty());
        QTRY_VERIFY(!w.shown(QStringLiteral("confirmYes")));

        userCtx()->settings()->setDownloadsDisplayMode(DownloadedDisplayMode::albums);
        QTRY_COMPARE(grid->property("count").toInt(), 1);
        QTRY_VERIFY(w.shown(QStringLiteral("downloadedGrid")));
        QTRY_VERIFY((tile = qobject_cast<QQuickItem *>(grid->property("currentItem").value<QObject *>())) != nullptr);
        QTRY_COMPARE(tileText(tile, QStringLiteral("tileTitle")), QStringLiteral("Midnight Sketches"));
        QVERIFY2(!tileText(tile, QStringLiteral("tileSubtitle")).contains(QStringLiteral("song")),
                 qPrintable(tileText(tile, QStringLiteral("tileSubtitle"))));
        QCOMPARE(tile->property("title").toString(), QStringLiteral("Midnight Sketches"));
        QCOMPARE(tile->property("itemId").toString(), albumId);
        w.shot(QStringLiteral("offline-8-albums-after-removal"));

        // Its menu asks about that album; no is no.
        w.click(tile, Qt::RightButton);
        clickItem(QStringLiteral("menu_removeDownload"));
        QVERIFY(w.waitFor(QStringLiteral("confirmNo")));
        QCOMPARE(text(QStringLiteral("confirmText")),
                 QStringLiteral("Remove the downloaded album “Midnight Sketches” (3 songs) from this computer?"));
        clickItem(QStringLiteral("confirmNo"));
        QTRY_VERIFY(!w.shown(QStringLiteral("confirmNo")));
        QCOMPARE(store->metadataIndex().tracks.size(), 3);

        // A click opens it.
        w.click(tile);
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Midnight Sketches"));
    }
};

LIRRA_TEST_CLASS(OfflineWindowTest)
#include "tst_offlinewindow.moc"
