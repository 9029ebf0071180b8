#include "WindowFixture.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "session/signin/LoginPageViewModel.h"

#include "api/JellyfinClientErrors.h"
#include "api/LoginManager.h"
#include "api/NetworkError.h"

#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::window;
using Step = LoginPageViewModel::Step;

namespace {

const QString localConnectText = QStringLiteral(
    "Cannot connect to local server. Please make sure you allowed local network access and try again.");
const QString localTimeoutText = QStringLiteral(
    "Connection timed out. Please check that the server is running and you've allowed local network access.");
const QString noLibraryText = QStringLiteral("There's no music library in Jellyfin Server");

int connectRequests(const standin::StandinServer &server, const QString &secret = {})
{
    int n = 0;
    for (const auto &r : server.requestsTo(QStringLiteral("/QuickConnect/Connect")))
        if (secret.isEmpty() || r.query.queryItemValue(QStringLiteral("secret")) == secret)
            ++n;
    return n;
}

} // namespace

class SignInViewModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<LoginPageViewModel> vm;
    FakeClock clock;

    void makeFixture(Views views = Views::two)
    {
        vm.reset();
        f = std::make_unique<Fixture>(views);
        clock = FakeClock();
        vm = std::make_unique<LoginPageViewModel>();
        vm->setAppContext(f->context.get());
        vm->setClock(&clock);
    }

    // Runs the server check for `text` to its end.
    void check(const QString &text)
    {
        vm->setServerURL(text);
        lirra::test::await(vm->connect());
    }

    void toPasswordStep()
    {
        check(f->address());
        QCOMPARE(vm->stepKind(), Step::authMethodSelection);
        vm->choosePassword();
        QCOMPARE(vm->stepKind(), Step::usernamePassword);
    }

    void startQuickConnect()
    {
        check(f->address());
        const QDateTime started = clock.now();
        vm->chooseQuickConnect();
        QVERIFY(waitUntil([&] { return vm->stepKind() == Step::quickConnect; }));
        QVERIFY(!vm->isLoading());
        QCOMPARE(vm->quickConnectExpiresAt(), started.addSecs(180));
    }

private Q_SLOTS:
    void init() { makeFixture(); }
    void cleanup()
    {
        vm.reset();
        f.reset();
    }

    void serverCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("serverURL"); // after the check; "%1" is the port
        QTest::addColumn<QString>("error");     // "*": any non-empty text
        QTest::newRow("empty") << "" << int(Step::serverEntry) << "" << "Invalid Server URL";
        QTest::newRow("spaces only") << "   " << int(Step::serverEntry) << "   " << "Invalid Server URL";
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << int(Step::serverEntry) << "ftp://127.0.0.1" << "Invalid Server URL";
        QTest::newRow("no scheme: https fails, http answers")
            << "127.0.0.1:%1" << int(Step::authMethodSelection) << "http://127.0.0.1:%1" << "";
        QTest::newRow("http with trailing slashes")
            << " http://127.0.0.1:%1// " << int(Step::authMethodSelection) << "http://127.0.0.1:%1" << "";
        QTest::newRow("https only: no http form tried")
            << "https://127.0.0.1:%1" << int(Step::serverEntry) << "https://127.0.0.1:%1" << "*";
        QTest::newRow("local host refusing both forms")
            << "localhost:1" << int(Step::serverEntry) << "localhost:1" << localConnectText;
        QTest::newRow("loopback address is not local")
            << "127.0.0.1:1" << int(Step::serverEntry) << "127.0.0.1:1" << NetworkError(QNetworkReply::ConnectionRefusedError).message();
    }
    void serverCheck()
    {
        QFETCH(QString, text);
        QFETCH(int, step);
        QFETCH(QString, serverURL);
        QFETCH(QString, error);
        const QString port = QString::number(f->port);
        text.replace(QLatin1String("%1"), port);
        serverURL.replace(QLatin1String("%1"), port);
        QSignalSpy loading(vm.get(), &LoginPageViewModel::isLoadingChanged);
        check(text);
        QCOMPARE(int(vm->stepKind()), step);
        QCOMPARE(vm->serverURL(), serverURL);
        if (error == QLatin1String("*"))
            QVERIFY(!vm->errorMessage().isEmpty());
        else
            QCOMPARE(vm->errorMessage(), error);
        QVERIFY(!vm->isLoading());
        // An address that does not normalise never starts loading.
        if (error == QLatin1String("Invalid Server URL"))
            QCOMPARE(loading.count(), 0);
        if (step == int(Step::authMethodSelection)) {
            QCOMPARE(vm->serverInfo().url.toString(), serverURL);
            QCOMPARE(vm->serverName(), f->server.library().serverName());
            QCOMPARE(vm->serverVersion(), QStringLiteral("10.10.7"));
            QVERIFY(vm->quickConnectEnabled());
        }
    }

    void serverAnswers()
    {
        // Not a Jellyfin server: the not-a-server text, typed text kept.
        f->server.script("GET", QStringLiteral("/System/Info/Public"), standin::Response::text("nope", 404));
        check(f->httpURL());
        QCOMPARE(vm->stepKind(), Step::serverEntry);
        QCOMPARE(vm->errorMessage(), JellyfinClientErrors::notJellyfinServer().message());

        // Information without a name or version; Quick Connect off: straight to the password form.
        f->server.clearScripts();
        f->server.script("GET", QStringLiteral("/System/Info/Public"),
                         standin::Response::json(QJsonObject{{QStringLiteral("Version"), QStringLiteral("10.9.1")}}));
        f->server.library().setQuickConnectEnabled(false);
        f->server.clearRequests();
        check(f->httpURL());
        QCOMPARE(vm->stepKind(), Step::usernamePassword);
        QCOMPARE(vm->serverName(), QStringLiteral("Jellyfin Server"));
        QCOMPARE(vm->serverVersion(), QStringLiteral("10.9.1"));
        QVERIFY(!vm->quickConnectEnabled());
        QCOMPARE(vm->errorMessage(), QString());
        // Back from the password form goes to the server step when there is no Quick Connect.
        vm->back();
        QCOMPARE(vm->stepKind(), Step::serverEntry);
    }

    void returnWhileCheckRunsIsIgnored()
    {
        f->server.injectFault(QStringLiteral("/System/Info/Public"), standin::Fault::delay(300), 1);
        vm->setServerURL(f->httpURL());
        vm->submitServer();
        QVERIFY(vm->isLoading());
        vm->submitServer();
        vm->submitServer();
        QVERIFY(waitUntil([&] { return vm->stepKind() == Step::authMethodSelection && !vm->isLoading(); }));
        QCOMPARE(f->server.requestsTo(QStringLiteral("/System/Info/Public")).size(), 1);
    }

    void localNetwork_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("local");
        QTest::newRow("192.168.") << "192.168.1.20:8096" << true;
        QTest::newRow("10.") << "http://10.0.0.5" << true;
        QTest::newRow("172. any second octet") << "172.99.1.1" << true;
        QTest::newRow("name beginning 10.") << "10.example.com" << true;
        QTest::newRow("localhost") << "localhost:8096" << true;
        QTest::newRow(".local") << "jelly.local" << true;
        QTest::newRow("loopback address") << "127.0.0.1" << false;
        QTest::newRow("IPv6 loopback") << "http://[::1]:8096" << false;
        QTest::newRow("public name") << "music.example.com" << false;
        QTest::newRow("does not normalise") << "ftp://192.168.1.1" << false;
    }
    void localNetwork()
    {
        QFETCH(QString, text);
        QFETCH(bool, local);
        vm->setServerURL(text);
        QCOMPARE(vm->isLocalNetworkHost(), local);
    }

    void errorTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected"); // "own": the error's own message
        QTest::newRow("local refused") << "192.168.1.5" << int(QNetworkReply::ConnectionRefusedError) << localConnectText;
        QTest::newRow("local host not found") << "nas.local" << int(QNetworkReply::HostNotFoundError) << localConnectText;
        QTest::newRow("local connection lost") << "10.1.1.1" << int(QNetworkReply::RemoteHostClosedError) << localConnectText;
        QTest::newRow("local timed out") << "172.16.0.2" << int(QNetworkReply::TimeoutError) << localTimeoutText;
        QTest::newRow("local certificate") << "https://192.168.1.5" << int(QNetworkReply::SslHandshakeFailedError) << "own";
        QTest::newRow("remote refused") << "music.example.com" << int(QNetworkReply::ConnectionRefusedError) << "own";
        QTest::newRow("remote timed out") << "music.example.com" << int(QNetworkReply::TimeoutError) << "own";
    }
    void errorTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, expected);
        vm->setServerURL(text);
        const NetworkError error{QNetworkReply::NetworkError(code)};
        QCOMPARE(vm->errorText(std::make_exception_ptr(error)), expected == QLatin1String("own") ? error.message() : expected);
        // The client's own errors pass their text through, local or not.
        QCOMPARE(vm->errorText(std::make_exception_ptr(JellyfinClientErrors::authorizationFailure())),
                 QStringLiteral("Incorrect username or password"));
    }

    void passwordSignIn_data()
    {
        QTest::addColumn<int>("views");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("wrong password (401)") << int(Views::two) << "alice" << "wrong"
                                              << "Incorrect username or password" << int(Step::usernamePassword) << false;
        QTest::newRow("disabled account (403)")
            << int(Views::two) << "bob" << "pw"
            << "This account is disabled or locked. Ask the server's administrator to enable it."
            << int(Step::usernamePassword) << false;
        QTest::newRow("empty user name (400)") << int(Views::two) << "" << "" << "Enter your user name to sign in."
                                               << int(Step::usernamePassword) << false;
        QTest::newRow("no music library") << int(Views::none) << "alice" << "secret" << noLibraryText
                                          << int(Step::usernamePassword) << false;
        QTest::newRow("one music library: done at once") << int(Views::one) << "alice" << "secret" << ""
                                                         << int(Step::usernamePassword) << true;
        QTest::newRow("several: choose one") << int(Views::two) << "alice" << "secret" << ""
                                             << int(Step::librarySelection) << false;
    }
    void passwordSignIn()
    {
        QFETCH(int, views);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(int, step);
        QFETCH(bool, signedIn);
        makeFixture(Views(views));
        toPasswordStep();
        vm->setUsername(username);
        vm->setPassword(password);
        lirra::test::await(vm->signInWithPassword());
        QVERIFY(waitUntil([&] { return !signedIn || f->context->stage().isLoggedIn(); }));
        QCOMPARE(vm->errorMessage(), error);
        QVERIFY(!vm->isLoading());
        QCOMPARE(f->context->stage().isLoggedIn(), signedIn);
        if (!signedIn)
            QCOMPARE(int(vm->stepKind()), step);
        if (!signedIn && step != int(Step::librarySelection)) {
            // Nothing is stored before a library is found.
            QVERIFY(f->storage().loginConfigs().logins.isEmpty());
            QVERIFY(!f->storage().activeLogin());
        }
        if (signedIn) {
            QCOMPARE(f->context->stage().libraryId(), f->musicId);
            QVERIFY(!f->context->isOfflineMode());
            const auto logins = f->storage().loginConfigs().logins;
            QCOMPARE(logins.size(), 1);
            QCOMPARE(logins.first().libraryId, f->musicId);
            QCOMPARE(logins.first().serverURL, f->httpURL());
        }
        if (step == int(Step::librarySelection) && !signedIn) {
            QCOMPARE(vm->libraries().size(), 2);
            QCOMPARE(vm->libraries().at(0).name, QStringLiteral("Music"));
            QCOMPARE(vm->libraries().at(1).name, QStringLiteral("Live Recordings"));
            QVERIFY(vm->hasPendingClient());
        }
    }

    void libraryChoice()
    {
        toPasswordStep();
        vm->setUsername(QStringLiteral("alice"));
        vm->setPassword(QStringLiteral("secret"));
        lirra::test::await(vm->signInWithPassword());
        QCOMPARE(vm->stepKind(), Step::librarySelection);

        // Back drops the client: a row can no longer complete with it.
        vm->back();
        QCOMPARE(vm->stepKind(), Step::authMethodSelection);
        QVERIFY(!vm->hasPendingClient());
        vm->chooseLibrary(f->liveId);
        QVERIFY(!f->context->stage().isLoggedIn());

        vm->choosePassword();
        lirra::test::await(vm->signInWithPassword());
        QCOMPARE(vm->stepKind(), Step::librarySelection);
        QSignalSpy notRemembered(vm.get(), &LoginPageViewModel::loginNotRemembered);
        vm->chooseLibrary(f->liveId);
        QVERIFY(waitUntil([&] { return f->context->stage().isLoggedIn(); }));
        QCOMPARE(f->context->stage().libraryId(), f->liveId);
        QCOMPARE(notRemembered.count(), 0);
        const auto active = f->storage().activeLogin();
        QVERIFY(active);
        QCOMPARE(active->serverURL, f->httpURL());
        QCOMPARE(active->userId, f->aliceId);
        const auto token = lirra::test::await(AccessTokenStore::loadAccessToken(f->httpURL(), f->aliceId));
        QVERIFY(token);
        QCOMPARE(*token, f->context->stage().client()->accessToken());
        QCOMPARE(f->server.library().userForToken(*token), std::optional<QString>(f->aliceId));
    }

    void loginNotSavedStillSignsIn()
    {
        // A saved-logins value this version cannot read must not be overwritten; the session
        // goes on and the user is told the login will not be remembered.
        makeFixture(Views::one);
        f->storage().setData(LocalStorage::loginConfigsKey, QByteArrayLiteral("{\"future\":true}"));
        toPasswordStep();
        vm->setUsername(QStringLiteral("alice"));
        vm->setPassword(QStringLiteral("secret"));
        QSignalSpy notRemembered(vm.get(), &LoginPageViewModel::loginNotRemembered);
        lirra::test::await(vm->signInWithPassword());
        QVERIFY(waitUntil([&] { return f->context->stage().isLoggedIn(); }));
        QCOMPARE(notRemembered.count(), 1);
        QVERIFY(!notRemembered.first().first().toString().isEmpty());
        QCOMPARE(f->storage().data(LocalStorage::loginConfigsKey), std::optional<QByteArray>(QByteArrayLiteral("{\"future\":true}")));
    }

    void quickConnectExpires()
    {
        startQuickConnect();
        QVERIFY(vm->quickConnectSecondsLeft() > 170);
        QVERIFY(!vm->quickConnectCode().isEmpty());
        QVERIFY(waitUntil([&] { return vm->stepKind() == Step::authMethodSelection; }, 60000));
        QCOMPARE(vm->errorMessage(), QStringLiteral("Quick Connect session timed out. Please try again."));
        // One state request a second for the whole lifetime, each after a 1-second pause.
        QCOMPARE(clock.pauses.size(), 180);
        QVERIFY(std::all_of(clock.pauses.cbegin(), clock.pauses.cend(), [](int ms) { return ms == 1000; }));
        QCOMPARE(connectRequests(f->server), 180);
        QVERIFY(!f->context->stage().isLoggedIn());

        // A new start gets a new code and a new lifetime.
        const QString oldSecret = vm->quickConnectSecret();
        vm->chooseQuickConnect();
        QVERIFY(waitUntil([&] { return vm->stepKind() == Step::quickConnect; }));
        QVERIFY(vm->quickConnectSecret() != oldSecret);
        QVERIFY(vm->quickConnectSecondsLeft() > 170);
        QCOMPARE(vm->errorMessage(), QString());
    }

    void quickConnectApproval_data()
    {
        QTest::addColumn<int>("approveAt"); // the state request whose answer carries the approval
        QTest::addColumn<int>("views");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("error");
        QTest::newRow("third request, several libraries") << 3 << int(Views::two) << int(Step::librarySelection) << "";
        QTest::newRow("request after the lifetime ran out") << 180 << int(Views::two) << int(Step::librarySelection) << "";
        QTest::newRow("one library: signed in") << 2 << int(Views::one) << int(Step::quickConnect) << "";
        QTest::newRow("no music library") << 2 << int(Views::none) << int(Step::authMethodSelection) << noLibraryText;
    }
    void quickConnectApproval()
    {
        QFETCH(int, approveAt);
        QFETCH(int, views);
        QFETCH(int, step);
        QFETCH(QString, error);
        makeFixture(Views(views));
        int seen = 0;
        // Approve just before the chosen request is answered.
        connect(&f->server, &standin::StandinServer::requestReceived, vm.get(), [&](const standin::RecordedRequest &r) {
            if (r.path == QLatin1String("/QuickConnect/Connect") && ++seen == approveAt)
                f->server.library().approveQuickConnect(vm->quickConnectCode(), f->aliceId);
        });
        startQuickConnect();
        if (step == int(Step::quickConnect)) {
            QVERIFY(waitUntil([&] { return f->context->stage().isLoggedIn(); }, 60000));
            QCOMPARE(f->context->stage().libraryId(), f->musicId);
            QCOMPARE(f->context->stage().client()->user().Id, f->aliceId);
            return;
        }
        QVERIFY(waitUntil([&] { return int(vm->stepKind()) == step; }, 60000));
        QCOMPARE(vm->errorMessage(), error);
        QCOMPARE(seen, approveAt);
        QVERIFY(!f->context->stage().isLoggedIn());
        waitUntil([] { return false; }, 50);
        QCOMPARE(connectRequests(f->server), approveAt);
    }

    void quickConnectBackCancels()
    {
        f->server.injectFault(QStringLiteral("/QuickConnect/Connect"), standin::Fault::delay(200));
        startQuickConnect();
        QVERIFY(waitUntil([&] { return connectRequests(f->server) == 1; }));
        vm->back(); // while the state request is in flight
        QCOMPARE(vm->stepKind(), Step::authMethodSelection);
        waitUntil([] { return false; }, 600);
        QCOMPARE(vm->stepKind(), Step::authMethodSelection);
        QCOMPARE(vm->errorMessage(), QString());
        QCOMPARE(connectRequests(f->server), 1);
    }

    void secondStartCancelsFirst()
    {
        check(f->address());
        f->server.injectFault(QStringLiteral("/QuickConnect/Initiate"), standin::Fault::delay(100), 1);
        auto first = vm->startQuickConnect();
        auto second = vm->startQuickConnect();
        lirra::test::await(std::move(first));
        lirra::test::await(std::move(second));
        QCOMPARE(vm->stepKind(), Step::quickConnect);
        const QString secret = vm->quickConnectSecret();
        QVERIFY(waitUntil([&] { return connectRequests(f->server) >= 5; }));
        // Only the newest code is polled.
        QCOMPARE(connectRequests(f->server, secret), connectRequests(f->server));
        vm->cancelPoll();
    }

    void quickConnectFailure()
    {
        startQuickConnect();
        f->server.injectFault(QStringLiteral("/QuickConnect/Connect"), standin::Fault::drop());
        QVERIFY(waitUntil([&] { return vm->stepKind() == Step::authMethodSelection; }, 30000));
        QCOMPARE(vm->errorMessage(), NetworkError(QNetworkReply::RemoteHostClosedError).message());
    }

    void reauthentication_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server answers") << true;
        QTest::newRow("server does not answer") << false;
    }
    void reauthentication()
    {
        QFETCH(bool, reachable);
        const auto login = f->login(f->aliceId, QStringLiteral("alice"),
                                    reachable ? f->httpURL() : QStringLiteral("http://127.0.0.1:1"));
        f->context->setPendingReauthentication(login);
        vm->setPassword(QStringLiteral("left over"));
        QSignalSpy focus(vm.get(), &LoginPageViewModel::focusRequested);
        vm->resume();
        // Taken over once: cleared before the check starts.
        QVERIFY(!f->context->pendingReauthentication());
        QCOMPARE(focus.value(0).value(0).toString(), QStringLiteral("serverURL"));
        QCOMPARE(vm->username(), QStringLiteral("alice"));
        QCOMPARE(vm->password(), QString());
        QVERIFY(waitUntil([&] { return !vm->isLoading() && (vm->stepKind() != Step::serverEntry || !vm->errorMessage().isEmpty()); }));
        waitUntil([] { return false; }, 20);
        if (reachable) {
            QCOMPARE(vm->stepKind(), Step::authMethodSelection);
            QVERIFY(vm->sessionExpired());
            QCOMPARE(vm->serverURL(), f->httpURL());
            // Going back to the server step hides the notice.
            vm->back();
            QVERIFY(!vm->sessionExpired());
        } else {
            QCOMPARE(vm->stepKind(), Step::serverEntry);
            QVERIFY(!vm->sessionExpired());
            QVERIFY(!vm->errorMessage().isEmpty());
        }
        vm->resume();
        QCOMPARE(vm->username(), QStringLiteral("alice"));
    }

    void savedLoginWithoutToken()
    {
        // A saved login whose token is gone: the row's sign-in fails, re-authentication follows.
        LoginManager(f->storage()).saveLogin(f->login(QStringLiteral("no-token-user"), QStringLiteral("carol")));
        LoginManager(f->storage()).saveLogin(f->login(f->bobId, QStringLiteral("bob")));
        const QVariantList rows = vm->savedAccounts();
        QCOMPARE(rows.size(), 2);
        const QString id = rows.first().toMap().value(QStringLiteral("id")).toString();
        vm->signInWithSavedLogin(id);
        QCOMPARE(vm->quickLoginLoadingId(), id);
        vm->signInWithSavedLogin(rows.last().toMap().value(QStringLiteral("id")).toString()); // ignored
        QCOMPARE(vm->quickLoginLoadingId(), id);
        QVERIFY(waitUntil([&] { return vm->quickLoginLoadingId().isEmpty(); }));
        QCOMPARE(vm->stepKind(), Step::authMethodSelection);
        QVERIFY(vm->sessionExpired());
        QCOMPARE(vm->username(), QStringLiteral("carol"));
        QVERIFY(!f->context->stage().isLoggedIn());
    }

    void savedAccountRows()
    {
        auto withImage = f->login(f->aliceId, QStringLiteral("alice"));
        withImage.user.PrimaryImageTag = QStringLiteral("tag1");
        auto nameless = f->login(QStringLiteral("u2"), QString(), QStringLiteral("not a url"));
        nameless.user.Name.reset();
        LoginManager(f->storage()).saveLogin(withImage);
        LoginManager(f->storage()).saveLogin(nameless);
        const QVariantList rows = vm->savedAccounts();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value(QStringLiteral("avatarURL")).toString(),
                 f->httpURL() + QStringLiteral("/Users/") + f->aliceId
                     + QStringLiteral("/Images/Primary?fillHeight=64&fillWidth=64&quality=96&v=tag1"));
        QCOMPARE(rows[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("u2"));
        QCOMPARE(rows[1].toMap().value(QStringLiteral("avatarURL")).toString(), QString());
    }
};

LIRRA_TEST_CLASS(SignInViewModelTest)
#include "tst_signin.moc"
