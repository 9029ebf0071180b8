#include "WindowFixture.h"

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"
#include "common/Playerctl.h"
#include "common/TestSupport.h"

#include "app/AppShell.h"
#include "settings/CustomHeadersPageViewModel.h"
#include "session/signin/LoginConfigPageViewModel.h"

#include "api/CustomHeaders.h"
#include "api/LoginManager.h"
#include "downloads/JellyfinDownloadManager.h"
#include "platform/audio/GstQueuePlayer.h"
#include "playback/PlaybackEngine.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::window;

// The saved-servers sheet, the start-up restore and the custom-header editor.
class ShellTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<PlaybackEngine> engine;

    std::unique_ptr<AppShell> makeShell() { return f->makeShell(engine); }

    // A saved login of alice with a token the server knows.
    LocalStorage::LoginConfig saveAlice(bool active, QString token = {}, const QString &url = {})
    {
        return f->saveAlice(active, std::move(token), url);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        f.reset();
        engine.reset();
    }

    void savedServers()
    {
        LoginManager manager(f->storage());
        const auto a = f->login(QStringLiteral("ua"), QStringLiteral("Ann"));
        auto b = f->login(QStringLiteral("ub"), QString());
        b.user.Name.reset();
        const auto c = f->login(QStringLiteral("uc"), QStringLiteral("Cy"), QStringLiteral("http://other.example"));
        manager.saveLogin(a);
        manager.saveLogin(b);
        manager.saveLogin(c);
        f->storage().setActiveLogin({b.serverURL, b.user.Id});
        f->context->setStage(AppStage::anoymous());

        LoginConfigPageViewModel vm;
        vm.setAppContext(f->context.get());
        QVariantList rows = vm.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("ub")); // no name: the id
        QVERIFY(rows[1].toMap().value(QStringLiteral("active")).toBool());
        QVERIFY(!rows[0].toMap().value(QStringLiteral("active")).toBool());

        vm.moveToTop(c.id());
        QCOMPARE(f->storage().loginConfigs().logins.first().id(), c.id());
        vm.moveToTop(c.id()); // already first: same order again
        QCOMPARE(f->storage().loginConfigs().logins.size(), 3);
        QCOMPARE(vm.configs().first().id(), c.id());

        // Tapping the active row does nothing.
        vm.switchTo(b.id());
        QVERIFY(!vm.switchingId());

        // Deleting an inactive login leaves the stage alone; deleting the active one signs out.
        QSignalSpy stage(f->context.get(), &AppContext::stageChanged);
        lirra::test::await(vm.runDelete(a));
        QCOMPARE(stage.count(), 0);
        QCOMPARE(vm.configs().size(), 2);
        lirra::test::await(vm.runDelete(b));
        QCOMPARE(stage.count(), 1);
        QCOMPARE(f->context->stageCase(), AppContext::Stage::anoymous);
        QVERIFY(!f->storage().activeLogin());
        QCOMPARE(f->storage().loginConfigs().logins.size(), 1);

        // Add Server keeps every saved login.
        vm.addServer();
        QCOMPARE(f->storage().loginConfigs().logins.size(), 1);
        QCOMPARE(f->context->stageCase(), AppContext::Stage::anoymous);
    }

    void switchLogins_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::newRow("token accepted: signed in, sheet closes") << true;
        QTest::newRow("no token: re-authentication") << false;
    }
    void switchLogins()
    {
        QFETCH(bool, withToken);
        auto shell = makeShell();
        LocalStorage::LoginConfig login = f->login(QStringLiteral("someone"), QStringLiteral("someone"));
        if (withToken) {
            login = saveAlice(false);
        } else {
            LoginManager(f->storage()).saveLogin(login);
            lirra::test::await(AccessTokenStore::deleteAccessToken(login.serverURL, login.user.Id));
        }
        const auto other = f->login(QStringLiteral("current"), QStringLiteral("current"));
        LoginManager(f->storage()).saveLogin(other);
        f->storage().setActiveLogin({other.serverURL, other.user.Id});

        LoginConfigPageViewModel vm;
        vm.setAppContext(f->context.get());
        QSignalSpy dismissed(&vm, &LoginConfigPageViewModel::dismissRequested);
        vm.switchTo(login.id());
        QCOMPARE(vm.switchingId(), std::optional<QString>(login.id()));
        vm.switchTo(other.id()); // ignored while a switch runs
        QVERIFY(waitUntil([&] { return !vm.switchingId(); }));
        if (withToken) {
            QCOMPARE(dismissed.count(), 1);
            QCOMPARE(f->context->stageCase(), AppContext::Stage::loggedIn);
            QCOMPARE(shell->userName(), QStringLiteral("alice"));
            QVERIFY(shell->userContext());
            QCOMPARE(f->storage().activeLogin()->userId, f->aliceId);
        } else {
            QCOMPARE(dismissed.count(), 0);
            QCOMPARE(f->context->stageCase(), AppContext::Stage::anoymous);
            QVERIFY(!f->storage().activeLogin());
            QVERIFY(f->context->pendingReauthentication());
            QCOMPARE(f->context->pendingReauthentication()->id(), login.id());
        }
    }

    void startupRestore_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("offline");
        QTest::newRow("no saved login") << "none" << int(AppContext::Stage::anoymous) << false;
        QTest::newRow("no token") << "no-token" << int(AppContext::Stage::anoymous) << false;
        QTest::newRow("token accepted") << "valid" << int(AppContext::Stage::loggedIn) << false;
        QTest::newRow("server silent: offline") << "silent" << int(AppContext::Stage::loggedIn) << true;
        QTest::newRow("token revoked") << "revoked" << int(AppContext::Stage::anoymous) << false;
        // An empty token is no token, as for a saved account's sign-in: not an offline session.
        QTest::newRow("empty token, server silent") << "empty-token" << int(AppContext::Stage::anoymous) << false;
    }
    void startupRestore()
    {
        QFETCH(QString, setup);
        QFETCH(int, stage);
        QFETCH(bool, offline);
        if (setup != QLatin1String("none")) {
            saveAlice(true);
            if (setup == QLatin1String("no-token"))
                lirra::test::await(AccessTokenStore::deleteAccessToken(f->httpURL(), f->aliceId));
            if (setup == QLatin1String("revoked"))
                f->server.library().revokeAllTokens();
            if (setup == QLatin1String("empty-token"))
                lirra::test::await(AccessTokenStore::saveAccessToken(f->httpURL(), f->aliceId, QString()));
            if (setup == QLatin1String("silent") || setup == QLatin1String("empty-token")) {
                f->server.injectFault(QStringLiteral("/System/Info/Public"), standin::Fault::silence());
                // Seen at an earlier online start.
                f->storage().setLibraryName(f->musicId, QStringLiteral("Music"));
            }
        }
        auto shell = makeShell();
        QSignalSpy changes(f->context.get(), &AppContext::stageChanged);
        shell->restoreSession();
        QVERIFY(waitUntil([&] { return f->context->stageCase() != AppContext::Stage::pending; }));
        QCOMPARE(int(f->context->stageCase()), stage);
        QCOMPARE(f->context->isOfflineMode(), offline);
        QCOMPARE(changes.count(), 1);
        if (setup == QLatin1String("none") || setup.endsWith(QLatin1String("-token")))
            QCOMPARE(f->server.requests().size(), 0);
        if (stage == int(AppContext::Stage::loggedIn)) {
            QCOMPARE(shell->sessionIdentity(), f->musicId + QLatin1Char('_') + f->aliceId + (offline ? "_1" : "_0"));
            QCOMPARE(f->context->stage().client()->accessToken().isEmpty(), offline);
            QVERIFY(shell->userContext());
            // The library by its name, never its raw id: asked of the server online (and kept
            // for offline starts), the kept one offline.
            QTRY_COMPARE(shell->libraryName(), QStringLiteral("Music"));
            QCOMPARE(f->storage().libraryName(f->musicId), QStringLiteral("Music"));
        }
        // Once per launch.
        shell->restoreSession();
        waitUntil([] { return false; }, 50);
        QCOMPARE(changes.count(), 1);
        // The saved login, pointer and token stay as they were.
        if (setup != QLatin1String("none")) {
            QVERIFY(f->storage().activeLogin());
            QCOMPARE(f->storage().loginConfigs().logins.size(), 1);
        }
    }

    // The application's engine shows itself on the desktop once a session exists, and only then.
    void nowPlayingDisplayComesWithTheFirstSession()
    {
        const auto mprisNames = [] {
            QStringList names = QDBusConnection::sessionBus().interface()->registeredServiceNames().value();
            return names.filter(QStringLiteral("org.mpris.MediaPlayer2.lirra"));
        };
        saveAlice(true);
        {
            auto shell = f->makeShell(engine, true);
            QVERIFY(mprisNames().isEmpty());
            shell->restoreSession();
            QVERIFY(waitUntil([&] { return f->context->stage().isLoggedIn(); }));
            QVERIFY(waitUntil([&] { return !mprisNames().isEmpty(); }));
            const auto status = lirra::test::playerctl({QStringLiteral("status")});
            QCOMPARE(status.exitCode, 0);
            QCOMPARE(status.out, QStringLiteral("Stopped"));
        }
        // The shell takes the display with it; the engine lives on without it.
        QVERIFY(waitUntil([&] { return mprisNames().isEmpty(); }));
    }

    // The online stage and the offline flag's change may arrive in either order: the context is
    // built from the stage's client and store all the same.
    void reconnectBuildsNewSession_data()
    {
        QTest::addColumn<bool>("stageFirst");
        QTest::newRow("flag, then stage (Retry)") << false;
        QTest::newRow("stage, then flag") << true;
    }
    void reconnectBuildsNewSession()
    {
        QFETCH(bool, stageFirst);
        const QString token = f->server.issueToken(f->aliceId);
        saveAlice(true, token);
        f->server.injectFault(QStringLiteral("/System/Info/Public"), standin::Fault::silence());
        auto shell = makeShell();
        shell->restoreSession();
        QVERIFY(waitUntil([&] { return f->context->stage().isLoggedIn(); }));
        QVERIFY(shell->sessionIdentity().endsWith(QLatin1String("_1")));
        const QPointer<UserContext> offline = shell->userContext();
        QVERIFY(offline);

        // Back online: a new identity, so a new UserContext; the old one is gone. The new one is
        // built from the online stage (the flag changes first), not from the offline one.
        f->server.clearFaults();
        if (stageFirst) {
            const AppStage stage = f->context->stage();
            const JellyfinClient &was = *stage.client();
            const JellyfinClient online(was.config(), was.user(), token, std::nullopt);
            f->context->setStage(AppStage::loggedIn(stage.libraryId(), online, f->context->makeDownloadStore(online)));
            f->context->setIsOfflineMode(false);
        } else {
            lirra::test::await(f->context->reconnect());
        }
        QVERIFY(!f->context->isOfflineMode());
        QVERIFY(shell->sessionIdentity().endsWith(QLatin1String("_0")));
        QVERIFY(shell->userContext());
        QVERIFY(shell->userContext() != offline.data());
        QVERIFY(!offline);
        QCOMPARE(shell->userContext()->client().accessToken(), token);
        QCOMPARE(shell->userContext()->downloader(), f->context->stage().downloader());
        QVERIFY(shell->userContext()->downloader()->isCurrentOwner());
        // Once the event loop has run too (where the flag's change is looked at).
        waitUntil([] { return false; }, 50);
        QCOMPARE(shell->userContext()->client().accessToken(), token);

        // The same session again keeps its UserContext.
        const QPointer<UserContext> online = shell->userContext();
        f->context->setStage(f->context->stage());
        QCOMPARE(shell->userContext(), online.data());
    }

    // The same user and library at a second address of the same server: a new client and
    // store, so a new UserContext; the first store was retired by the second.
    void anotherAddressOfTheSameServer()
    {
        saveAlice(true);
        const auto other = saveAlice(false, {}, QStringLiteral("http://localhost:%1").arg(f->port));
        auto shell = makeShell();
        shell->restoreSession();
        QVERIFY(waitUntil([&] { return f->context->stage().isLoggedIn() && shell->userContext(); }));
        const QString identity = shell->sessionIdentity();
        const QPointer<UserContext> first = shell->userContext();

        QVERIFY(lirra::test::await(f->context->signIn(other)));
        QCOMPARE(shell->sessionIdentity(), identity);
        QVERIFY(shell->userContext());
        QVERIFY(!first);
        QCOMPARE(shell->userContext()->downloader(), f->context->stage().downloader());
        QVERIFY(shell->userContext()->downloader()->isCurrentOwner());
        QCOMPARE(shell->userContext()->client().config().serverURL.host(), QStringLiteral("localhost"));
    }

    // Another library or offline mode on the same account is a new UserContext, and what plays
    // goes on: the new context does not take up the saved queue.
    void sameAccountKeepsPlaying_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("another library") << false;
        QTest::newRow("offline") << true;
    }
    void sameAccountKeepsPlaying()
    {
        QFETCH(bool, offline);
        auto &library = f->server.library();
        const QString albumId = library.addAlbum(f->musicId, QStringLiteral("Sines"), {});
        TrackMetadata track;
        track.raw.Id = library.addTrack(albumId, QStringLiteral("Long Tone"), 1, 20);
        track.raw.Name = QStringLiteral("Long Tone");
        track.raw.AlbumId = albumId;
        track.raw.RunTimeTicks = qint64(20) * 10'000'000;
        f->server.addMediaFile(track.raw.Id,
                               lirra::test::generatedTone(QStringLiteral("window"), standin::AudioFormat::Flac, 20, 330),
                               "audio/flac");
        saveAlice(true);
        auto shell = makeShell();
        shell->restoreSession();
        QVERIFY(waitUntil([&] { return f->context->stage().isLoggedIn() && shell->userContext(); }));

        shell->userContext()->engine().play({track}, 0);
        QVERIFY(waitUntil([&] { return engine->isPlaying() && engine->player().currentTime() > 0.2; }));
        // What a restore would find: the queue as saved now.
        engine->persistState();
        engine->flushPersistedState();
        const QUuid entry = engine->playlist()->current()->id;
        const QPointer<UserContext> before = shell->userContext();

        const AppStage stage = f->context->stage();
        if (offline) {
            const JellyfinClient &client = *stage.client();
            f->context->setIsOfflineMode(true);
            f->context->setStage(AppStage::loggedIn(f->musicId, JellyfinClient(client.config(), client.user(), QString(), std::nullopt),
                                                    stage.downloader()));
        } else {
            f->context->setStage(AppStage::loggedIn(f->liveId, *stage.client(), stage.downloader()));
        }
        QVERIFY(waitUntil([&] { return shell->userContext() && shell->userContext() != before.data(); }));
        const double position = engine->player().currentTime();
        QVERIFY(waitUntil([&] { return engine->player().currentTime() > position + 0.3; }));
        QVERIFY(engine->isPlaying());
        QCOMPARE(engine->playlist()->current()->id, entry);
        QCOMPARE(engine->libraryId(), std::optional<QString>(offline ? f->musicId : f->liveId));
        QCOMPARE(engine->client()->accessToken().isEmpty(), offline);
    }

    void customHeaders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("state");
        QTest::newRow("plain header") << "X-Proxy-Token" << "abc" << "valid";
        QTest::newRow("spaces trimmed") << "  X-Proxy-Token " << " abc " << "valid";
        QTest::newRow("name with a space") << "X Proxy" << "abc" << "invalid";
        QTest::newRow("value with a line break") << "X-Proxy-Token" << "a\nb" << "invalid";
        QTest::newRow("value with an escape") << "X-Proxy-Token" << "a\x1b[2Jb" << "invalid";
        QTest::newRow("value with a tab inside") << "X-Proxy-Token" << "a\tb" << "valid";
        QTest::newRow("value only") << "" << "abc" << "invalid";
        QTest::newRow("nothing typed") << "" << "" << "empty";
    }
    void customHeaders()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, state);
        const QUrl url(f->httpURL());
        lirra::test::await(CustomHeaders::setHeaders({}, url));
        CustomHeadersPageViewModel vm;
        vm.setServerURLText(url.toString());
        QVERIFY(vm.hasServer());
        QCOMPARE(vm.rows().size(), 0);
        vm.addHeader();
        vm.setName(0, QStringLiteral("X-Kept"));
        vm.setValue(0, QStringLiteral("1"));
        lirra::test::await(vm.store());
        vm.addHeader();
        vm.setName(1, name);
        vm.setValue(1, value);
        lirra::test::await(vm.store());
        QVERIFY(waitUntil([&] { return !CustomHeaders::headers(url).isEmpty(); }));
        QCOMPARE(vm.rows().at(1).toMap().value(QStringLiteral("state")).toString(), state);
        const auto stored = CustomHeaders::headers(url);
        QCOMPARE(stored.size(), state == QLatin1String("valid") ? 2 : 1);
        QCOMPARE(stored.first().name, QStringLiteral("X-Kept"));

        // A new editor for the same server starts from what was stored.
        CustomHeadersPageViewModel again;
        again.setServerURLText(url.toString());
        QCOMPARE(again.headers(), stored);
        again.removeHeader(0);
        lirra::test::await(again.store());
        QCOMPARE(CustomHeaders::headers(url).size(), stored.size() - 1);
        lirra::test::await(CustomHeaders::setHeaders({}, url));
    }
};

LIRRA_TEST_CLASS(ShellTest)
#include "tst_shell.moc"
