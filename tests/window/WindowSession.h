#pragma once

// The player signed in and its real main window up, for the tests that drive the whole window: a
// shell over a real engine made from the fixture, the delegate (menus, tray, mini-player panel)
// when a test wants it, and the order in which they go again. A window test class derives from
// it beside QObject, makes `f` in init() and calls closeSession() in cleanup().

#include "WindowDriver.h"
#include "WindowFixture.h"

#include "app/AppDelegate.h"
#include "app/AppShell.h"
#include "app/MiniPlayerPanelController.h"

#include "model/TrackMetadata.h"

namespace lirra::test::window {

class WindowSession
{
protected:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<PlaybackEngine> engine;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<AppDelegate> delegate;
    WindowDriver w;
    QList<TrackMetadata> album;

    // The login of `userId` in `libraryId` saved with a token the server issued, as the login the
    // start-up restores.
    void saveActiveLogin(const QString &userId, const QString &name, const QString &libraryId)
    {
        LocalStorage::LoginConfig config = f->login(userId, name);
        config.libraryId = libraryId;
        LoginManager(f->storage()).saveLogin(config);
        lirra::test::await(AccessTokenStore::saveAccessToken(config.serverURL, userId, f->server.issueToken(userId)));
        f->storage().setActiveLogin({config.serverURL, userId});
    }

    // The shell over a real engine, as the application's one instance; it restores the active login.
    void startShell(bool systemNowPlaying = false)
    {
        shell = f->makeShell(engine, systemNowPlaying);
        AppShell::setInstance(shell.get());
    }
    // The delegate over the shell, as the application's one instance; `panelStorage`: the
    // mini-player panel keeps its place in the fixture's storage.
    void startDelegate(bool panelStorage = true)
    {
        delegate = std::make_unique<AppDelegate>(shell.get());
        AppDelegate::setInstance(delegate.get());
        if (panelStorage)
            MiniPlayerPanelController::shared()->setStorage(&f->storage());
    }
    // The main window loaded and on its navigation page.
    bool openWindow() { return w.load() && w.waitFor(QStringLiteral("navigationPage")); }
    // The shell and the window; false when the window does not come up.
    bool openSignedIn(bool systemNowPlaying = false)
    {
        startShell(systemNowPlaying);
        return openWindow();
    }
    // `album` from its first track, once the engine plays.
    bool playAlbum()
    {
        engine->play(album, 0, false);
        return waitUntil([&] { return engine->isPlaying(); }, 15000);
    }

    // The window first, then the delegate, the shell, the engine and the fixture.
    void closeSession()
    {
        if (engine)
            engine->stop();
        w.reset();
        if (delegate) {
            MiniPlayerPanelController::shared()->setStorage(nullptr);
            AppDelegate::setInstance(nullptr);
            delegate.reset();
        }
        AppShell::setInstance(nullptr);
        shell.reset();
        engine.reset();
        f.reset();
        album.clear();
    }
};

} // namespace lirra::test::window
