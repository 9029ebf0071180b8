// The stand-in server's sign-in side: public information, token checks, sign-in by password
// and the Quick Connect flow, with the statuses and bodies a real server answers.

#include "HttpHelper.h"
#include "StandinServer.h"
#include "common/TestMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace lirra::standin;
using lirra::test::httpCall;

namespace {

const QByteArray kIdentity = R"(MediaBrowser Client="Lirra Player",Device="box",DeviceId="D1",Version="1.0")";

QByteArray withToken(const QString &token)
{
    return kIdentity + ",Token=\"" + token.toUtf8() + '"';
}

bool isId(const QString &id)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(id).hasMatch();
}

} // namespace

class StandinSignInTest : public QObject
{
    Q_OBJECT
private:
    StandinServer *server = nullptr;
    QNetworkAccessManager *nam = nullptr;
    QString aliceId;

    QUrl at(const QString &path) const { return server->url().resolved(QUrl(path)); }

private Q_SLOTS:
    void init()
    {
        server = new StandinServer;
        QVERIFY(server->start() > 0);
        nam = new QNetworkAccessManager;
        aliceId = server->library().addUser(QStringLiteral("Alice"), QStringLiteral("secret"));
        server->library().addUser(QStringLiteral("Bob"), QStringLiteral("pw"), true);
    }
    void cleanup()
    {
        delete nam;
        delete server;
    }

    void publicInfoNamesServerAndVersion()
    {
        server->library().setServerVersion(QStringLiteral("12.0.0"));
        const auto a = httpCall(*nam, "GET", at(QStringLiteral("/System/Info/Public")));
        QCOMPARE(a.status, 200);
        const QJsonObject o = a.json().object();
        QCOMPARE(o.value(QStringLiteral("Version")).toString(), QStringLiteral("12.0.0"));
        QVERIFY(!o.value(QStringLiteral("ServerName")).toString().isEmpty());
        QVERIFY(isId(o.value(QStringLiteral("Id")).toString()));
    }

    void signInByName_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("textBody");
        QTest::newRow("right") << "Alice" << "secret" << 200 << false;
        QTest::newRow("name in other case") << "alice" << "secret" << 200 << false;
        QTest::newRow("wrong password") << "Alice" << "nope" << 401 << true;
        QTest::newRow("unknown user") << "Carol" << "secret" << 401 << true;
        QTest::newRow("disabled") << "Bob" << "pw" << 403 << true;
        QTest::newRow("no user name") << "" << "" << 400 << true;
    }
    void signInByName()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(bool, textBody);
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("Username"), user}, {QStringLiteral("Pw"), password}}).toJson();
        const auto a = httpCall(*nam, "POST", at(QStringLiteral("/Users/AuthenticateByName")),
                                {{"Authorization", kIdentity}, {"Content-Type", "application/json"}}, body);
        QCOMPARE(a.status, status);
        if (textBody) {
            QVERIFY(a.contentType.startsWith("text/plain"));
            QVERIFY(!a.body.isEmpty());
            QVERIFY(!a.json().isObject());
            return;
        }
        const QJsonObject o = a.json().object();
        const QString token = o.value(QStringLiteral("AccessToken")).toString();
        QVERIFY(isId(token));
        QCOMPARE(o.value(QStringLiteral("User")).toObject().value(QStringLiteral("Id")).toString(), aliceId);
        // The new token opens the signed-in calls.
        QCOMPARE(httpCall(*nam, "GET", at(QStringLiteral("/System/Info")), {{"Authorization", withToken(token)}}).status, 200);
    }

    void tokenCheckAcceptsEveryTokenFormAndRefusesWithEmptyBody()
    {
        const QString token = server->issueToken(aliceId);
        const QUrl info = at(QStringLiteral("/System/Info"));
        QCOMPARE(httpCall(*nam, "GET", info, {{"Authorization", withToken(token)}}).status, 200);
        // A proxy's login joined in front of the value gives the server no token; beside it, in
        // "X-Emby-Authorization", the token is read.
        QCOMPARE(httpCall(*nam, "GET", info, {{"Authorization", "Basic abc, " + withToken(token)}}).status, 401);
        QCOMPARE(httpCall(*nam, "GET", info, {{"Authorization", "Basic abc"}, {"X-Emby-Authorization", withToken(token)}}).status,
                 200);
        QCOMPARE(httpCall(*nam, "GET", info, {{"X-Emby-Token", token.toUtf8()}}).status, 200);
        QUrl withKey = info;
        withKey.setQuery(QStringLiteral("ApiKey=") + token);
        QCOMPARE(httpCall(*nam, "GET", withKey).status, 200);
        withKey.setQuery(QStringLiteral("api_key=") + token);
        QCOMPARE(httpCall(*nam, "GET", withKey).status, 200);

        for (const QByteArray &auth : {withToken(QStringLiteral("0123456789abcdef0123456789abcdef")), withToken(QString()), kIdentity}) {
            const auto refused = httpCall(*nam, "GET", info, {{"Authorization", auth}});
            QCOMPARE(refused.status, 401);
            QVERIFY(refused.body.isEmpty());
        }
        // A disabled account's tokens stop working.
        server->library().setUserDisabled(aliceId, true);
        QCOMPARE(httpCall(*nam, "GET", info, {{"Authorization", withToken(token)}}).status, 401);
    }

    void quickConnectFlowSignsInOnceAfterApproval()
    {
        QCOMPARE(httpCall(*nam, "GET", at(QStringLiteral("/QuickConnect/Enabled"))).body, QByteArray("true"));
        const auto started = httpCall(*nam, "POST", at(QStringLiteral("/QuickConnect/Initiate")), {{"Authorization", kIdentity}});
        QCOMPARE(started.status, 200);
        const QJsonObject result = started.json().object();
        const QString secret = result.value(QStringLiteral("Secret")).toString();
        const QString code = result.value(QStringLiteral("Code")).toString();
        QVERIFY(!secret.isEmpty());
        QCOMPARE(code.size(), 6);
        QCOMPARE(result.value(QStringLiteral("Authenticated")).toBool(true), false);

        QUrl state = at(QStringLiteral("/QuickConnect/Connect"));
        state.setQuery(QStringLiteral("secret=") + secret);
        QCOMPARE(httpCall(*nam, "GET", state).json().object().value(QStringLiteral("Authenticated")).toBool(true), false);

        const QByteArray dto = QJsonDocument(QJsonObject{{QStringLiteral("Secret"), secret}}).toJson();
        const QList<QPair<QByteArray, QByteArray>> json = {{"Authorization", kIdentity}, {"Content-Type", "application/json"}};
        QCOMPARE(httpCall(*nam, "POST", at(QStringLiteral("/Users/AuthenticateWithQuickConnect")), json, dto).status, 401);

        QVERIFY(!server->library().approveQuickConnect(QStringLiteral("no-such-code"), aliceId));
        QVERIFY(server->library().approveQuickConnect(code, aliceId));
        QCOMPARE(httpCall(*nam, "GET", state).json().object().value(QStringLiteral("Authenticated")).toBool(), true);

        const auto signedIn = httpCall(*nam, "POST", at(QStringLiteral("/Users/AuthenticateWithQuickConnect")), json, dto);
        QCOMPARE(signedIn.status, 200);
        QCOMPARE(signedIn.json().object().value(QStringLiteral("User")).toObject().value(QStringLiteral("Id")).toString(), aliceId);
        // The secret is spent.
        const auto again = httpCall(*nam, "POST", at(QStringLiteral("/Users/AuthenticateWithQuickConnect")), json, dto);
        QCOMPARE(again.status, 404);
    }

    void unknownSecretAnswersJsonString()
    {
        QUrl state = at(QStringLiteral("/QuickConnect/Connect"));
        state.setQuery(QStringLiteral("secret=nothing"));
        const auto a = httpCall(*nam, "GET", state);
        QCOMPARE(a.status, 404);
        QCOMPARE(a.body, QByteArray("\"Unknown secret\""));
        QVERIFY(a.contentType.startsWith("application/json"));
    }

    void disabledQuickConnect()
    {
        server->library().setQuickConnectEnabled(false);
        QCOMPARE(httpCall(*nam, "GET", at(QStringLiteral("/QuickConnect/Enabled"))).body, QByteArray("false"));
        QCOMPARE(httpCall(*nam, "POST", at(QStringLiteral("/QuickConnect/Initiate"))).status, 401);
    }
};

LIRRA_TEST_CLASS(StandinSignInTest)
#include "tst_signin.moc"
