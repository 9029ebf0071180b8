// Server checks and sign-in: every status path of the probe, the public information check, the
// token check, sign-in by name and the four Quick Connect calls.

#include "ClientFixture.h"
#include "common/TestMain.h"

#include <QTcpServer>

using namespace lirra;
using namespace lirra::test;
using standin::Response;

namespace {

QUrl deadAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

QJsonObject authResult(const QString &token)
{
    return QJsonObject{{"User", QJsonObject{{"Id", kUserId}, {"Name", "ada"}, {"ServerId", "f00d"},
                                            {"HasPassword", true}, {"PrimaryImageTag", QJsonValue::Null}}},
                       {"AccessToken", token},
                       {"ServerId", "f00d"},
                       {"SessionInfo", QJsonObject{{"Id", "s1"}}}};
}

// A row's answer: a scripted response, or no server at all.
struct Answer {
    bool listening = true;
    Response response;
};

Answer respond(Response r)
{
    return {true, std::move(r)};
}
const Answer nobody{false, {}};

// The sign-in call that answers at `path`, with an empty name and password and the secret "s".
QCoro::Task<void> signInCall(QString path, ClientConfiguration config)
{
    if (path == QLatin1String("/Users/AuthenticateByName"))
        co_await JellyfinClient::authenticateByName(config, QString(), QString(), std::nullopt);
    else if (path == QLatin1String("/QuickConnect/Initiate"))
        co_await JellyfinClient::initiateQuickConnect(config);
    else if (path == QLatin1String("/QuickConnect/Connect"))
        co_await JellyfinClient::getQuickConnectState(config, QStringLiteral("s"));
    else
        co_await JellyfinClient::authenticateWithQuickConnect(config, QStringLiteral("s"), std::nullopt);
}

} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(lirra::standin::Response)

class SignInTest : public QObject
{
    Q_OBJECT

    // Runs `call` against a server scripted with `answer` on `method` `path`.
    template <typename F>
    static auto against(const Answer &answer, const QByteArray &method, const QString &path, standin::StandinServer &server,
                        F call)
    {
        if (!answer.listening)
            return call(deadAddress());
        server.script(method, path, answer.response);
        return call(server.url());
    }

private Q_SLOTS:
    void probe_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<std::optional<QString>>("version");
        QTest::newRow("200 record") << respond(Response::json(QJsonObject{{"ServerName", "Den"}, {"Version", "10.10.7"}}))
                                    << true << std::optional<QString>("10.10.7");
        QTest::newRow("200 html page still answers") << respond(Response{200, "text/html", "<html></html>", {}}) << true
                                                     << std::optional<QString>();
        QTest::newRow("404") << respond(Response::empty(404)) << false << std::optional<QString>();
        QTest::newRow("500 with a record") << respond(Response::json(QJsonObject{{"Version", "1"}}, 500)) << false
                                           << std::optional<QString>();
        QTest::newRow("nobody listening") << nobody << false << std::optional<QString>();
    }
    void probe()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, answers);
        QFETCH(std::optional<QString>, version);
        standin::StandinServer server;
        QVERIFY(server.start());
        const auto result = await(against(answer, "GET", "/System/Info/Public", server,
                                          [](QUrl url) { return JellyfinClient::probeServer(url); }));
        QCOMPARE(result.has_value(), answers);
        if (result)
            QCOMPARE(result->Version, version);
    }

    void publicSystemInfo_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("failure"); // "", "notJellyfinServer", "network"
        QTest::addColumn<std::optional<QString>>("name");
        QTest::newRow("name and version")
            << respond(Response::json(QJsonObject{{"ServerName", "Den"}, {"Version", "10.10.7"}, {"Id", "f00d"}})) << ""
            << std::optional<QString>("Den");
        QTest::newRow("version only") << respond(Response::json(QJsonObject{{"Version", "10.10.7"}})) << ""
                                      << std::optional<QString>();
        QTest::newRow("neither field") << respond(Response::json(QJsonObject{{"Id", "x"}})) << "notJellyfinServer"
                                       << std::optional<QString>();
        QTest::newRow("html page") << respond(Response{200, "text/html", "<html></html>", {}}) << "notJellyfinServer"
                                   << std::optional<QString>();
        QTest::newRow("wrong type") << respond(Response::json(QJsonObject{{"Version", 10}})) << "notJellyfinServer"
                                    << std::optional<QString>();
        QTest::newRow("404") << respond(Response::empty(404)) << "notJellyfinServer" << std::optional<QString>();
        QTest::newRow("nobody listening") << nobody << "network" << std::optional<QString>();
    }
    void publicSystemInfo()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, failure);
        QFETCH(std::optional<QString>, name);
        standin::StandinServer server;
        QVERIFY(server.start());
        auto task = against(answer, "GET", "/System/Info/Public", server,
                            [](QUrl url) { return JellyfinClient::getPublicSystemInfo(url); });
        if (failure.isEmpty()) {
            QCOMPARE(await(std::move(task)).ServerName, name);
        } else if (failure == "network") {
            QVERIFY(awaitError<NetworkError>(std::move(task)));
        } else {
            const auto error = awaitError<JellyfinClientErrors>(std::move(task));
            QVERIFY(error);
            QVERIFY(*error == JellyfinClientErrors::Case::notJellyfinServer);
            QCOMPARE(error->message(),
                     QString("No Jellyfin server answered at this address. Check the URL and try again."));
        }
    }

    void validateAccessToken_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("valid");
        QTest::newRow("200") << respond(Response::json(QJsonObject{{"Id", "f00d"}})) << true;
        QTest::newRow("200, body not read") << respond(Response::text("fine", 200)) << true;
        QTest::newRow("401 empty") << respond(Response::empty(401)) << false;
        QTest::newRow("500") << respond(Response::text("boom", 500)) << false;
        QTest::newRow("nobody listening") << nobody << false;
    }
    void validateAccessToken()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, valid);
        standin::StandinServer server;
        QVERIFY(server.start());
        const bool result = await(against(answer, "GET", "/System/Info", server, [](QUrl url) {
            return JellyfinClient::validateAccessToken(configFor(url), kToken);
        }));
        QCOMPARE(result, valid);
        if (answer.listening)
            QVERIFY(server.requests().last().header("Authorization").endsWith(",Token=\"" + kToken.toLatin1() + "\""));
    }

    void authenticateByName_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("failure"); // "", "authorizationFailure", "status", "json", "network"
        QTest::addColumn<std::optional<QString>>("version");
        QTest::newRow("200") << respond(Response::json(authResult("tok-1"))) << "" << std::optional<QString>("10.10.7");
        QTest::newRow("200, no version known") << respond(Response::json(authResult("tok-1"))) << ""
                                               << std::optional<QString>();
        QTest::newRow("401 wrong password") << respond(Response::text("Error processing request.", 401))
                                            << "authorizationFailure" << std::optional<QString>();
        // (the statuses with texts of their own are in signInErrorTexts)
        QTest::newRow("500 text") << respond(Response::text("boom", 500)) << "status" << std::optional<QString>();
        // only 401 is looked at: a body that is the result signs in, whatever the status
        QTest::newRow("500 with a result") << respond(Response::json(authResult("tok-1"), 500)) << ""
                                           << std::optional<QString>("10.10.7");
        QTest::newRow("no token in the result") << respond(Response::json(QJsonObject{{"User", QJsonObject{{"Id", "x"}}}}))
                                                << "json" << std::optional<QString>();
        QTest::newRow("nobody listening") << nobody << "network" << std::optional<QString>();
    }
    void authenticateByName()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, failure);
        QFETCH(std::optional<QString>, version);
        standin::StandinServer server;
        QVERIFY(server.start());
        auto task = against(answer, "POST", "/Users/AuthenticateByName", server, [&](QUrl url) {
            return JellyfinClient::authenticateByName(configFor(url), " ada ", "", version);
        });
        if (failure.isEmpty()) {
            const JellyfinClient client = await(std::move(task));
            QCOMPARE(client.accessToken(), QString("tok-1"));
            QCOMPARE(client.user().Id, kUserId);
            QCOMPARE(client.serverVersion(), version);
            QCOMPARE(client.config(), configFor(server.url()));
        } else if (failure == "authorizationFailure") {
            const auto error = awaitError<JellyfinClientErrors>(std::move(task));
            QVERIFY(error);
            QVERIFY(*error == JellyfinClientErrors::Case::authorizationFailure);
            QCOMPARE(error->message(), QString("Incorrect username or password"));
        } else if (failure == "status") {
            const auto error = awaitError<HTTPStatusError>(std::move(task));
            QVERIFY(error);
            QVERIFY(error->message().startsWith("Signing in failed."));
        } else if (failure == "json") {
            QVERIFY(awaitError<json::JsonError>(std::move(task)));
        } else {
            QVERIFY(awaitError<NetworkError>(std::move(task)));
        }
        if (answer.listening) {
            // name and password as typed, nothing trimmed, an empty password still written
            QCOMPARE(QJsonDocument::fromJson(server.requests().last().body).object(),
                     (QJsonObject{{"Username", " ada "}, {"Pw", ""}}));
        }
    }

    void newClientWorks()
    {
        standin::StandinServer server;
        QVERIFY(server.start());
        server.script("POST", "/Users/AuthenticateByName", Response::json(authResult("tok-9")));
        server.script("GET", "/Items/a1", Response::json(itemJson("a1", "x")));
        const JellyfinClient client =
            await(JellyfinClient::authenticateByName(configFor(server.url()), "ada", "pw", QString("12.0.1")));
        await(client.getItem("a1"));
        QVERIFY(server.requests().last().header("Authorization").endsWith(",Token=\"tok-9\""));
    }

    void quickConnectEnabled_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("true") << respond(Response::rawJson("true")) << true;
        QTest::newRow("True, any case") << respond(Response::rawJson("True")) << true;
        QTest::newRow("false") << respond(Response::rawJson("false")) << false;
        QTest::newRow("true and a line break") << respond(Response::rawJson("true\n")) << false;
        QTest::newRow("not UTF-8") << respond(Response::rawJson("tr\xff" "ue")) << false;
        QTest::newRow("401") << respond(Response::rawJson("true", 401)) << false;
        QTest::newRow("nobody listening") << nobody << false;
    }
    void quickConnectEnabled()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, enabled);
        standin::StandinServer server;
        QVERIFY(server.start());
        QCOMPARE(await(against(answer, "GET", "/QuickConnect/Enabled", server,
                               [](QUrl url) { return JellyfinClient::isQuickConnectEnabled(configFor(url)); })),
                 enabled);
    }

    void quickConnectFlow()
    {
        standin::StandinServer server;
        QVERIFY(server.start());
        const auto config = configFor(server.url());
        const QJsonObject pending{{"Authenticated", false}, {"Secret", "s+cret/1"}, {"Code", "123456"},
                                  {"DeviceId", "x"}, {"DateAdded", "2024-01-01T00:00:00Z"}};
        QJsonObject approved = pending;
        approved["Authenticated"] = true;
        server.script("POST", "/QuickConnect/Initiate", Response::json(pending));
        server.script("GET", "/QuickConnect/Connect", Response::json(approved));
        server.script("POST", "/Users/AuthenticateWithQuickConnect", Response::json(authResult("tok-qc")));

        const QuickConnectResult started = await(JellyfinClient::initiateQuickConnect(config));
        QCOMPARE(started.Code, QString("123456"));
        QVERIFY(!started.Authenticated);
        auto initiate = server.requests().last();
        QCOMPARE(initiate.method, QByteArray("POST"));
        QVERIFY(initiate.body.isEmpty());
        QVERIFY(initiate.header("Content-Type").isEmpty());

        const QuickConnectResult state = await(JellyfinClient::getQuickConnectState(config, started.Secret));
        QVERIFY(state.Authenticated);
        QCOMPARE(server.requests().last().rawQuery, QByteArray("secret=s%2Bcret%2F1"));

        const JellyfinClient client =
            await(JellyfinClient::authenticateWithQuickConnect(config, started.Secret, std::nullopt));
        QCOMPARE(client.accessToken(), QString("tok-qc"));
        QCOMPARE(client.serverVersion(), std::optional<QString>());
        const auto signIn = server.requests().last();
        QCOMPARE(signIn.body, QByteArray(R"({"Secret":"s+cret/1"})"));
        QCOMPARE(signIn.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!signIn.header("Authorization").contains("Token="));
    }

    // Each sign-in error answer that has its own text, as the page shows it.
    void signInErrorTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("text");
        const QString userName = QStringLiteral("Enter your user name to sign in.");
        const QString disabled =
            QStringLiteral("This account is disabled or locked. Ask the server's administrator to enable it.");
        const QString off =
            QStringLiteral("Quick Connect is turned off on this server. Sign in with your user name and password.");
        const QString expired =
            QStringLiteral("This Quick Connect code has expired. Start Quick Connect again to get a new code.");
        QTest::newRow("password, empty user name (400)")
            << "/Users/AuthenticateByName" << Response::text("Error processing request.", 400) << userName;
        QTest::newRow("password, account disabled or locked (403)")
            << "/Users/AuthenticateByName"
            << Response::text("The user account is disabled. Please consult with your administrator.", 403) << disabled;
        QTest::newRow("password, server fault (500)")
            << "/Users/AuthenticateByName" << Response::text("boom", 500)
            << "Signing in failed. The server had a problem (status 500). Try again later.";
        QTest::newRow("start, Quick Connect off (401)")
            << "/QuickConnect/Initiate" << Response::text("Quick connect is disabled", 401) << off;
        QTest::newRow("poll, Quick Connect switched off (401)")
            << "/QuickConnect/Connect" << Response::text("Quick connect is disabled", 401) << off;
        QTest::newRow("poll, code expired (404)")
            << "/QuickConnect/Connect" << Response::json(QJsonValue("Unknown secret"), 404) << expired;
        QTest::newRow("approved sign-in, Quick Connect switched off (401)")
            << "/Users/AuthenticateWithQuickConnect" << Response::text("Quick connect is disabled", 401) << off;
        QTest::newRow("approved sign-in, code expired (404)")
            << "/Users/AuthenticateWithQuickConnect" << Response::json(QJsonValue("Unknown secret"), 404) << expired;
        QTest::newRow("approved sign-in, account disabled (403)")
            << "/Users/AuthenticateWithQuickConnect"
            << Response::text("The user account is disabled. Please consult with your administrator.", 403) << disabled;
    }
    void signInErrorTexts()
    {
        QFETCH(QString, path);
        QFETCH(Response, response);
        QFETCH(QString, text);
        standin::StandinServer server;
        QVERIFY(server.start());
        const auto config = configFor(server.url());
        server.script(path == "/QuickConnect/Connect" ? "GET" : "POST", path, response);
        const auto error = awaitError<HTTPStatusError>(signInCall(path, config));
        QVERIFY(error);
        QCOMPARE(error->message(), text);
    }

    void quickConnectFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Response>("response");
        QTest::addColumn<int>("status"); // 0: a decoding error; -1: no error, the status is not looked at
        QTest::newRow("initiate, 401 when disabled")
            << "/QuickConnect/Initiate" << Response::text("Quick connect is disabled", 401) << 401;
        QTest::newRow("state, unknown secret")
            << "/QuickConnect/Connect" << Response::json(QJsonValue("Unknown secret"), 404) << 404;
        QTest::newRow("state, record without code")
            << "/QuickConnect/Connect" << Response::json(QJsonObject{{"Authenticated", true}, {"Secret", "s"}}) << 0;
        QTest::newRow("sign-in, 400") << "/Users/AuthenticateWithQuickConnect" << Response::text("bad", 400) << 400;
        QTest::newRow("state, error status with a record")
            << "/QuickConnect/Connect"
            << Response::json(QJsonObject{{"Authenticated", false}, {"Secret", "s"}, {"Code", "1"}}, 500) << -1;
        QTest::newRow("sign-in, error status with a result")
            << "/Users/AuthenticateWithQuickConnect" << Response::json(authResult("tok-qc"), 403) << -1;
    }
    void quickConnectFailures()
    {
        QFETCH(QString, path);
        QFETCH(Response, response);
        QFETCH(int, status);
        standin::StandinServer server;
        QVERIFY(server.start());
        const auto config = configFor(server.url());
        server.script(path == "/QuickConnect/Connect" ? "GET" : "POST", path, response);
        auto call = [&] { return signInCall(path, config); };
        if (status == -1) {
            await(call());
        } else if (status == 0) {
            QVERIFY(awaitError<json::JsonError>(call()));
        } else {
            const auto error = awaitError<HTTPStatusError>(call());
            QVERIFY(error);
            QCOMPARE(error->status(), status);
        }
    }
};

LIRRA_TEST_CLASS(SignInTest)
#include "tst_signin.moc"
