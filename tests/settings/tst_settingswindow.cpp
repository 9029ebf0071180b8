// The settings window in the real application: opened by Ctrl+, over a signed-in session on
// the stand-in server; every row writes its stored setting in its stored form and the session
// sees it at once; the library picker lists only music libraries and switches the session;
// remove-all asks first; the compact tab chooser keeps at most three tabs.

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"
#include "window/WindowSession.h"

#include "downloads/JellyfinDownloadManager.h"
#include "session/UserContext.h"
#include "settings/SettingsPageViewModel.h"
#include "settings/TabsSettingsPageViewModel.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::window;

class SettingsWindowTest : public QObject, WindowSession
{
    Q_OBJECT

    // Signed in (with her picture if `picture`), with the settings window open on `tab`.
    bool open(const QString &tab = QStringLiteral("general"), bool picture = false)
    {
        auto config = f->saveAlice(true);
        if (picture) {
            config.user.PrimaryImageTag = QStringLiteral("avatar-1");
            LoginManager(f->storage()).saveLogin(config);
            f->server.library().setUserImage(f->aliceId, true);
        }
        f->server.syncMediaTokens();
        if (!openSignedIn())
            return false;
        w.window->requestActivate();
        if (!QTest::qWaitForWindowActive(w.window))
            return false;
        w.key(Qt::Key_Comma, Qt::ControlModifier);
        if (!processEventsUntil([&] { return settingsWindow() != nullptr; }, 10000))
            return false;
        if (!QTest::qWaitForWindowExposed(settingsWindow()))
            return false;
        click(item(QStringLiteral("settingsTab_") + tab));
        return processEventsUntil([&] { return item(tab + QStringLiteral("Settings")) != nullptr; }, 5000);
    }
    QQuickWindow *settingsWindow() const
    {
        for (QWindow *win : QGuiApplication::topLevelWindows())
            if (win->objectName() == QLatin1String("SettingsWindow") && win->isVisible())
                return qobject_cast<QQuickWindow *>(win);
        return nullptr;
    }
    QQuickItem *item(const QString &name) const
    {
        QQuickWindow *win = settingsWindow();
        if (!win)
            return nullptr;
        QQuickItem *root = win->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return findItem(root, name);
    }
    void click(QQuickItem *target) const
    {
        if (!target)
            return;
        QSignalSpy drawn(settingsWindow(), &QQuickWindow::frameSwapped);
        settingsWindow()->update();
        drawn.wait(500);
        QTest::mouseClick(settingsWindow(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    bool showing(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) const { QTest::keyClick(settingsWindow(), k, m); }
    LocalStorage stored() const { return LocalStorage(f->dir.filePath(QStringLiteral("settings.conf"))); }
    void shot(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("LIRRA_SHOTS_DIR");
        if (dir.isEmpty() || !settingsWindow())
            return;
        spin(300);
        QDir().mkpath(dir);
        settingsWindow()->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { closeSession(); }

    // Each row writes its key in the key's stored form, and the session's own binding of the
    // key (the main window's) sees the new value at once.
    void rowsWriteTheirKeys_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("control"); // a switch (clicked) or a picker (Down, or Up when "-")
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("sessionProperty");
        QTest::newRow("notifications") << "general" << "notificationsRowSwitch" << "enableNotification" << QVariant(true) << "enableNotification";
        QTest::newRow("stats for nerds") << "general" << "statsForNerdsRowSwitch" << "statsForNerds" << QVariant(false) << "statsForNerds";
        QTest::newRow("download quality") << "offline" << "downloadQualityRowPicker" << "offline.download.quality" << QVariant("transcoded_n320kbps") << "offlineDownloadQuality";
        QTest::newRow("sync tracks") << "offline" << "syncTracksRowSwitch" << "offline.autodownload.favorited.track" << QVariant(true) << "autoDownloadFavoritedTrack";
        QTest::newRow("sync albums") << "offline" << "syncAlbumsRowSwitch" << "offline.autodownload.favorited.album" << QVariant(true) << "autoDownloadFavoritedAlbum";
        QTest::newRow("transcode") << "stream" << "-transcodeRowPicker" << "transcode.mode" << QVariant("cellularOnly") << "transcodeMode";
        QTest::newRow("wifi bit rate") << "stream" << "wifiBitRateRowPicker" << "transcode.wifi.bitrate" << QVariant("n256kbps") << "transcodeWifiBitRate";
        QTest::newRow("cellular bit rate") << "stream" << "cellularBitRateRowPicker" << "transcode.cellular.bitrate" << QVariant("n128kbps") << "transcodeCellularBitRate";
        QTest::newRow("normalization") << "stream" << "normalizationRowSwitch" << "playback.volumeNormalization" << QVariant(false) << "volumeNormalization";
        QTest::newRow("normalize by") << "stream" << "normalizationModeRowPicker" << "playback.volumeNormalizationMode" << QVariant("track") << "volumeNormalizationMode";
        QTest::newRow("boost") << "stream" << "boostRowPicker" << "playback.volumeNormalizationBoost" << QVariant(9) << "volumeNormalizationBoost";
        QTest::newRow("target language") << "lyrics" << "targetLanguageRowPicker" << "lyrics.translation.language" << QVariant("de") << "lyricsTranslationLanguage";
        QTest::newRow("server lyrics") << "lyrics" << "serverSourceRowSwitch" << "lyrics.source.server" << QVariant(false) << "lyricsSourceServer";
    }
    void rowsWriteTheirKeys()
    {
        QFETCH(QString, tab);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        QFETCH(QString, sessionProperty);
        QVERIFY(open(tab));
        QVERIFY(!stored().contains(key)); // nothing is written until a row changes
        const bool up = control.startsWith('-');
        QQuickItem *target = item(up ? control.mid(1) : control);
        QVERIFY2(target, qPrintable(control));
        if (control.endsWith(QLatin1String("Switch"))) {
            click(target);
        } else {
            target->forceActiveFocus(Qt::TabFocusReason);
            this->key(up ? Qt::Key_Up : Qt::Key_Down);
        }
        QTRY_VERIFY(stored().contains(key));
        if (expected.typeId() == QMetaType::Bool)
            QCOMPARE(stored().settingBool(key), std::optional<bool>(expected.toBool()));
        else if (expected.typeId() == QMetaType::Int)
            QCOMPARE(stored().settingInteger(key), std::optional<qint64>(expected.toInt()));
        else
            QCOMPARE(stored().settingText(key), std::optional<QString>(expected.toString()));
        // The main window's session reads the same value now.
        QCOMPARE(shell->userContext()->settings()->property(qPrintable(sessionProperty)), expected);
    }

    // Tabs by click, Ctrl+Tab and arrow keys; the tab is stored and comes back with the window;
    // Escape closes an open dialog first, then the window. One picture per tab.
    void tabsAndKeys()
    {
        QVERIFY(open(QStringLiteral("general")));
        shot(QStringLiteral("settings-general"));
        key(Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(item(QStringLiteral("offlineSettings")));
        QCOMPARE(stored().settingText(QStringLiteral("settings.tab")), std::optional<QString>(QStringLiteral("offline")));
        shot(QStringLiteral("settings-offline"));
        QQuickItem *streamTab = item(QStringLiteral("settingsTab_stream"));
        click(streamTab);
        QTRY_VERIFY(item(QStringLiteral("streamSettings")));
        shot(QStringLiteral("settings-stream"));
        streamTab->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Right);
        QTRY_VERIFY(item(QStringLiteral("lyricsSettings")));
        shot(QStringLiteral("settings-lyrics"));
        key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(item(QStringLiteral("streamSettings")));

        // Escape: an open picker first, then the open dialog, then the window.
        QQuickItem *picker = item(QStringLiteral("transcodeRowPicker"));
        picker->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QTRY_VERIFY(picker->property("popup").value<QObject *>()->property("opened").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!picker->property("popup").value<QObject *>()->property("visible").toBool());
        QVERIFY(settingsWindow());
        click(item(QStringLiteral("settingsTab_offline")));
        QTRY_VERIFY(item(QStringLiteral("removeAllButton")));
        click(item(QStringLiteral("removeAllButton")));
        QTRY_VERIFY(showing(QStringLiteral("confirmNo")));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!showing(QStringLiteral("confirmNo")));
        QVERIFY(settingsWindow());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!settingsWindow());

        // Opened again, it shows the stored tab.
        w.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        w.key(Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(settingsWindow());
        QTRY_VERIFY(item(QStringLiteral("offlineSettings")));
    }

    // The store's figures, and removing everything only after "Yes".
    void removeAllAfterConfirmation()
    {
        auto &lib = f->server.library();
        standin::AlbumSpec album;
        album.viewId = f->musicId;
        album.name = QStringLiteral("Figures");
        const QString albumId = lib.addAlbum(album);
        standin::TrackSpec t;
        t.albumId = albumId;
        t.name = QStringLiteral("Counting");
        t.seconds = 2;
        const QString trackId = lib.addTrack(t);
        f->server.addMediaFile(trackId, generatedTone(QStringLiteral("settings"), standin::AudioFormat::Flac, 2.0, 500), "audio/flac");
        QVERIFY(open(QStringLiteral("offline")));
        const auto store = shell->userContext()->downloader();
        await(store->download(trackId, DownloadQuality::original()));
        QTRY_VERIFY(item(QStringLiteral("trackBytes"))->property("text").toString() != SettingsPageViewModel::formatBytes(0));
        const QString before = item(QStringLiteral("trackBytes"))->property("text").toString();
        shot(QStringLiteral("settings-offline-with-downloads"));

        click(item(QStringLiteral("removeAllButton")));
        QTRY_VERIFY(showing(QStringLiteral("confirmNo")));
        click(item(QStringLiteral("confirmNo")));
        QTRY_VERIFY(!showing(QStringLiteral("confirmNo")));
        QCOMPARE(store->metadataIndex().tracks.size(), 1);
        QCOMPARE(item(QStringLiteral("trackBytes"))->property("text").toString(), before);

        click(item(QStringLiteral("removeAllButton")));
        QTRY_VERIFY(showing(QStringLiteral("confirmYes")));
        click(item(QStringLiteral("confirmYes")));
        QTRY_VERIFY(store->metadataIndex().tracks.isEmpty());
        QTRY_COMPARE(item(QStringLiteral("trackBytes"))->property("text").toString(), SettingsPageViewModel::formatBytes(0));
        QVERIFY(findItem(settingsWindow()->contentItem(), QStringLiteral("offlineSettings")));
    }

    // "Metadata and Lyrics" follows the lyric files too: a deletion removes them after the index
    // is written, and the figure drops with them.
    void metadataFigureCountsTheLyrics()
    {
        auto &lib = f->server.library();
        standin::AlbumSpec album;
        album.viewId = f->musicId;
        album.name = QStringLiteral("Words");
        const QString albumId = lib.addAlbum(album);
        standin::TrackSpec t;
        t.albumId = albumId;
        t.name = QStringLiteral("Long Song");
        t.seconds = 2;
        const QString trackId = lib.addTrack(t);
        f->server.addMediaFile(trackId, generatedTone(QStringLiteral("settings"), standin::AudioFormat::Flac, 2.0, 500), "audio/flac");
        QJsonArray lines;
        for (int i = 0; i < 2000; ++i)
            lines.append(QJsonObject{{"Text", QStringLiteral("A line of the long song, number %1").arg(i)}});
        lib.setLyrics(trackId, lines);
        QVERIFY(open(QStringLiteral("offline")));
        const auto store = shell->userContext()->downloader();
        const auto shown = [this] { return item(QStringLiteral("metadataBytes"))->property("text").toString(); };
        await(store->download(trackId, DownloadQuality::original()));
        QVERIFY(store->storageUsage().metadataBytes > 50000);
        QTRY_COMPARE(shown(), SettingsPageViewModel::formatBytes(store->storageUsage().metadataBytes));

        store->deleteDownload(trackId);
        QVERIFY(store->storageUsage().metadataBytes < 1000);
        QTRY_COMPARE(shown(), SettingsPageViewModel::formatBytes(store->storageUsage().metadataBytes));
    }

    // Only music libraries are offered; choosing another saves it with the login and builds the
    // session again for it.
    void libraryPicker()
    {
        QVERIFY(open(QStringLiteral("general")));
        QQuickItem *picker = item(QStringLiteral("libraryRowPicker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->isEnabled());
        QCOMPARE(picker->property("count").toInt(), 2); // Music, Live Recordings; no films
        QCOMPARE(picker->property("currentText").toString(), QStringLiteral("Music"));
        // The user's views: "/Items" with the user id alone.
        const auto views = [this] {
            int n = 0;
            for (const auto &r : f->server.requestsTo(QStringLiteral("/Items")))
                n += r.queryItems().size() == 1;
            return n;
        };
        // The main window's home page once its load has ended (its last section looks the views
        // up for the playlists).
        const auto homeLoaded = [this] {
            QQuickItem *home = w.item(QStringLiteral("homePage"));
            QObject *vm = home ? home->property("viewModel").value<QObject *>() : nullptr;
            bool asked = false;
            for (const auto &r : f->server.requestsTo(QStringLiteral("/Items")))
                asked = asked || r.query.queryItemValue(QStringLiteral("SortBy")) == QLatin1String("DatePlayed,SortName");
            return vm && asked && !vm->property("isLoading").toBool();
        };
        QTRY_VERIFY(homeLoaded());
        f->server.clearRequests();
        picker->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Down);
        QTRY_COMPARE(shell->libraryId(), f->liveId);
        QTRY_VERIFY(shell->userContext() && shell->userContext()->libraryId() == f->liveId);
        QCOMPARE(LoginManager(f->storage()).currentLogin()->libraryId, f->liveId);
        // The switch asks for the views once, for the new home page; the picker keeps its list
        // and the window knows the library's name from it.
        QTRY_VERIFY(homeLoaded());
        QCOMPARE(views(), 1);
        QCOMPARE(shell->libraryName(), QStringLiteral("Live Recordings"));
        QCOMPARE(picker->property("count").toInt(), 2);
    }

    // Add Server in the saved-servers sheet signs out: the window stops showing the account and
    // the library at once, as the main window shows the sign-in page.
    void followsTheSessionOut()
    {
        QVERIFY(open(QStringLiteral("general")));
        QQuickItem *account = item(QStringLiteral("accountRow"));
        QVERIFY(account);
        QCOMPARE(account->property("label").toString(), QStringLiteral("alice"));
        QVERIFY(!account->property("detail").toString().isEmpty());
        QVERIFY(showing(QStringLiteral("libraryRow")));
        QTRY_COMPARE(item(QStringLiteral("libraryRowPicker"))->property("currentText").toString(), QStringLiteral("Music"));

        click(item(QStringLiteral("accountButton")));
        QTRY_VERIFY(showing(QStringLiteral("addServerButton")));
        click(item(QStringLiteral("addServerButton")));
        QVERIFY(w.waitFor(QStringLiteral("serverField")));
        QTRY_COMPARE(account->property("label").toString(), QStringLiteral("Not signed in"));
        QCOMPARE(account->property("detail").toString(), QString());
        QVERIFY(!showing(QStringLiteral("libraryRow")));
        QVERIFY(!item(QStringLiteral("customHeadersButton"))->isEnabled());
    }

    // The account row shows the user's picture, drawn round, in place of the person symbol.
    void accountPicture()
    {
        QVERIFY(open(QStringLiteral("general"), true));
        QQuickItem *picture = item(QStringLiteral("settingsAvatar"));
        QVERIFY(picture);
        QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QVERIFY(showing(QStringLiteral("settingsAvatarRound")));
        QVERIFY(!showing(QStringLiteral("settingsAvatarSymbol")));
        shot(QStringLiteral("settings-general-picture"));
    }

    // The general tab's sheets: each page gets what it shows from the tab, and its Done button
    // (or Escape) closes the sheet while the settings window stays.
    void generalSheets_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("done");
        QTest::newRow("saved servers, Done") << "accountButton" << "loginConfigPage" << "doneButton";
        QTest::newRow("custom headers, Done") << "customHeadersButton" << "customHeadersPage" << "doneButton";
        QTest::newRow("custom headers, Escape") << "customHeadersButton" << "customHeadersPage" << "";
        QTest::newRow("compact tabs, Escape") << "compactTabsButton" << "tabsSettingsPage" << "";
    }
    void generalSheets()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(QString, done);
        QVERIFY(open(QStringLiteral("general")));
        click(item(button));
        QTRY_VERIFY(showing(page));
        QQuickItem *shown = item(page);
        if (page == QLatin1String("customHeadersPage"))
            QCOMPARE(shown->property("serverURL").toString(), f->httpURL());
        if (page == QLatin1String("tabsSettingsPage")) {
            QVERIFY(shown->property("settings").value<QObject *>());
            QTRY_VERIFY(!shown->property("viewModel").value<QObject *>()->property("rows").toList().isEmpty());
        }
        if (done.isEmpty())
            key(Qt::Key_Escape);
        else
            click(findItem(shown, done));
        QTRY_VERIFY(!showing(page));
        QVERIFY(settingsWindow());
        QVERIFY(showing(QStringLiteral("generalSettings")));
    }

    // At most three middle tabs; turning one off removes it; a fourth is refused.
    void compactTabs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("after");
        QTest::newRow("add") << "library" << "albums" << true << "library,albums";
        QTest::newRow("add third") << "library,albums" << "songs" << true << "library,albums,songs";
        QTest::newRow("fourth refused") << "library,albums,songs" << "genres" << true << "library,albums,songs";
        QTest::newRow("already on") << "library,albums" << "albums" << true << "library,albums";
        QTest::newRow("remove") << "library,albums,songs" << "albums" << false << "library,songs";
        QTest::newRow("remove absent") << "library" << "genres" << false << "library";
        QTest::newRow("remove last") << "library" << "library" << false << "";
    }
    void compactTabs()
    {
        QFETCH(QString, stored);
        QFETCH(QString, tab);
        QFETCH(bool, enabled);
        QFETCH(QString, after);
        StoredSettings settings(f->dir.filePath(QStringLiteral("tabs.conf")));
        settings.setCompactMiddleTabs(CompactMiddleTabsSelection::fromRawValue(stored));
        TabsSettingsPageViewModel vm;
        vm.setSettings(&settings);
        vm.setTabEnabled(tab, enabled);
        QCOMPARE(settings.compactMiddleTabs().rawValue(), after);
        // A row can be turned on only while fewer than three are on.
        const int on = int(settings.compactMiddleTabs().tabs.size());
        for (const QVariant &row : vm.rows()) {
            const QVariantMap r = row.toMap();
            QCOMPARE(r.value("canEnable").toBool(), r.value("enabled").toBool() || on < 3);
        }
    }
};

LIRRA_TEST_CLASS(SettingsWindowTest)
#include "tst_settingswindow.moc"
