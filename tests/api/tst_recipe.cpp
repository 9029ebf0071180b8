// The request recipe over real HTTP: headers and their order, the "Authorization" value, custom
// headers, URL and query forming, time-outs and transport failures.

#include "ClientFixture.h"
#include "api/CustomHeaders.h"
#include "common/TestMain.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include "api/HTTPClient.h"
#include "api/NetworkError.h"
#include <cmath>

using namespace lirra;
using namespace lirra::test;
using standin::Fault;
using standin::Response;

namespace {

enum class Call { signedIn, signedInNoToken, byName, quickConnectEnabled, tokenCheck, publicInfo, probe };

QString authValue(const QString &token, bool withToken)
{
    QString v = QStringLiteral("MediaBrowser Client=\"Lirra Player\",Device=\"Test-Box\","
                               "DeviceId=\"6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B\",Version=\"1.2.3\"");
    if (withToken)
        v += QStringLiteral(",Token=\"%1\"").arg(token);
    return v;
}

// The recipe's own headers, in the order they arrived.
QStringList recipeHeaders(const standin::RecordedRequest &r)
{
    QStringList out;
    for (const auto &h : r.headers) {
        const QByteArray n = h.first.toLower();
        if (n == "accept" || n == "content-type" || n == "authorization")
            out.append(QString::fromUtf8(h.first.toLower() + ": " + h.second));
    }
    return out;
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

Q_DECLARE_METATYPE(Call)

class RecipeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void authorizationValue_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("token") << std::optional<QString>(kToken) << authValue(kToken, true);
        QTest::newRow("empty token keeps the field") << std::optional<QString>(QString()) << authValue({}, true);
        QTest::newRow("no token") << std::optional<QString>() << authValue({}, false);
    }
    void authorizationValue()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, expected);
        const QString value = JellyfinClient::authorizationHeader(configFor(QUrl("http://h")), token);
        QCOMPARE(value, expected);
        // the one space is the one after the scheme, and the one inside the client's name
        QCOMPARE(value.count(QLatin1Char(' ')), 2);
    }

    void headersOnTheWire_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        const QString json = QStringLiteral("application/json");
        QTest::newRow("signed-in client")
            << Call::signedIn << "/Items/abc"
            << QStringList{"accept: " + json, "content-type: " + json, "authorization: " + authValue(kToken, true)};
        QTest::newRow("offline client sends an empty token")
            << Call::signedInNoToken << "/Items/abc"
            << QStringList{"accept: " + json, "content-type: " + json, "authorization: " + authValue({}, true)};
        QTest::newRow("sign-in by name")
            << Call::byName << "/Users/AuthenticateByName"
            << QStringList{"accept: " + json, "content-type: " + json, "authorization: " + authValue({}, false)};
        QTest::newRow("quick connect")
            << Call::quickConnectEnabled << "/QuickConnect/Enabled"
            << QStringList{"accept: " + json, "authorization: " + authValue({}, false)};
        QTest::newRow("token check") << Call::tokenCheck << "/System/Info"
                                     << QStringList{"accept: " + json, "authorization: " + authValue(kToken, true)};
        QTest::newRow("public information") << Call::publicInfo << "/System/Info/Public"
                                            << QStringList{"accept: " + json};
        QTest::newRow("probe") << Call::probe << "/System/Info/Public" << QStringList{};
    }
    void headersOnTheWire()
    {
        QFETCH(Call, call);
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        ClientFixture f;
        f.start(QStringLiteral("10.10.7"), call == Call::signedInNoToken ? QString() : kToken);
        const auto config = configFor(f.server.url());
        f.server.script("GET", "/Items/abc", Response::json(itemJson("abc", "x")));
        f.server.script("POST", "/Users/AuthenticateByName", Response::text("no", 401));
        f.server.script("GET", "/QuickConnect/Enabled", Response::json(true));
        f.server.script("GET", "/System/Info", Response::json(QJsonObject{}));
        f.server.script("GET", "/System/Info/Public", Response::json(QJsonObject{{"Version", "10.10.7"}}));
        switch (call) {
        case Call::signedIn:
        case Call::signedInNoToken:
            await(f.client->getItem("abc"));
            break;
        case Call::byName:
            QVERIFY(awaitError<JellyfinClientErrors>(
                JellyfinClient::authenticateByName(config, "ada", "pw", std::nullopt)));
            break;
        case Call::quickConnectEnabled:
            QVERIFY(await(JellyfinClient::isQuickConnectEnabled(config)));
            break;
        case Call::tokenCheck:
            QVERIFY(await(JellyfinClient::validateAccessToken(config, kToken)));
            break;
        case Call::publicInfo:
            await(JellyfinClient::getPublicSystemInfo(f.server.url()));
            break;
        case Call::probe:
            QVERIFY(await(JellyfinClient::probeServer(f.server.url())));
            break;
        }
        QCOMPARE(f.server.requests().size(), 1);
        const auto r = f.last();
        QCOMPARE(r.path, path);
        QCOMPARE(recipeHeaders(r), expected);
    }

    void customHeadersComeFirst()
    {
        ClientFixture f;
        f.start();
        const QUrl url = f.server.url();
        auto header = [](const char *n, const char *v) {
            CustomHeaders::Header h;
            h.name = QString::fromUtf8(n);
            h.value = QString::fromUtf8(v);
            return h;
        };
        await(CustomHeaders::setHeaders({header("Accept", "text/html"), header("Authorization", "Basic cHJveHk6cHc="),
                                         header("X-Proxy-Key", "k1")},
                                        url));
        f.server.script("GET", "/Items/abc", Response::json(itemJson("abc", "x")));
        await(f.client->getItem("abc"));
        // the probe carries the custom headers too, and nothing of its own
        f.server.script("GET", "/System/Info/Public", Response::json(QJsonObject{}));
        await(JellyfinClient::probeServer(url));
        await(CustomHeaders::setHeaders({}, url));

        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), 2);
        const auto &r = requests.at(0);
        QCOMPARE(r.header("X-Proxy-Key"), QByteArray("k1"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        // A proxy's own login goes as set; the client's value travels where the server also
        // reads it, so the token still reaches the server.
        QCOMPARE(r.header("Authorization"), QByteArray("Basic cHJveHk6cHc="));
        QCOMPARE(QString::fromUtf8(r.header("X-Emby-Authorization")), authValue(kToken, true));
        QCOMPARE(standin::StandinServer::requestToken(r), kToken);
        int accepts = 0;
        for (const auto &h : r.headers)
            accepts += h.first.compare("Accept", Qt::CaseInsensitive) == 0;
        QCOMPARE(accepts, 1);
        const auto &probe = requests.at(1);
        QCOMPARE(probe.header("Accept"), QByteArray("text/html"));
        QCOMPARE(probe.header("Authorization"), QByteArray("Basic cHJveHk6cHc="));
    }

    void queryValuesKeepTheirMeaning()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items", Response::json(pageJson({})));
        await(f.client->getItems({{"SearchTerm", "C++ & co=1 #2"}, {"Ids", "a,b"}, {"Bare", std::nullopt}, {"Empty", ""}}));
        const auto r = f.last();
        QCOMPARE(r.rawQuery, QByteArray("userId=" + kUserId.toLatin1() +
                                        "&SearchTerm=C%2B%2B%20%26%20co%3D1%20%232&Ids=a,b&Bare&Empty="));
        QCOMPARE(r.query.queryItemValue("SearchTerm", QUrl::FullyDecoded), QString("C++ & co=1 #2"));
    }

    void baseAddressWithSubPath_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("sub-path") << "/jellyfin";
        QTest::newRow("sub-path with trailing slash") << "/jellyfin/";
    }
    void baseAddressWithSubPath()
    {
        QFETCH(QString, base);
        standin::StandinServer server;
        QVERIFY(server.start());
        QUrl url = server.url();
        url.setPath(base);
        JellyfinClient client(configFor(url), testUser(), kToken, std::nullopt);
        server.script("GET", "/jellyfin/Items/a1", Response::json(itemJson("a1", "x")));
        QCOMPARE(await(client.getItem("a1")).Id, QString("a1"));
        QCOMPARE(server.requests().last().path, QString("/jellyfin/Items/a1"));
        QVERIFY(server.requests().last().rawQuery.isEmpty());
    }

    void idsStayOnePathSegment()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items/../Users", Response::json(itemJson("x", "x")));
        const auto error = awaitError<HTTPStatusError>(f.client->getItem("../Users?x=1"));
        QVERIFY(error);
        QCOMPARE(error->status(), 404);
        QCOMPARE(f.last().path, QString("/Items/../Users?x=1"));
        QVERIFY(f.last().rawQuery.isEmpty());
    }

    void idleTimeouts_data()
    {
        QTest::addColumn<bool>("probe");
        QTest::addColumn<int>("timeoutMs");
        // The sanitizer build stretches the request's time-out, not the probe's.
        QTest::newRow("request, 10 s") << false << HTTPClient::kDefaultTimeoutMs;
        QTest::newRow("probe, 2 s") << true << HTTPClient::kProbeTimeoutMs;
    }
    void idleTimeouts()
    {
        QFETCH(bool, probe);
        QFETCH(int, timeoutMs);
        ClientFixture f;
        f.start();
        Fault silence;
        silence.kind = Fault::Kind::Silence;
        f.server.injectFault("/", silence);
        QElapsedTimer clock;
        clock.start();
        if (probe) {
            QVERIFY(!await(JellyfinClient::probeServer(f.server.url()), 8000));
        } else {
            const auto error = awaitError<NetworkError>(f.client->getItem("abc"), timeoutMs + 6000);
            QVERIFY(error);
            QVERIFY(error->isTimeout());
            QCOMPARE(error->message(), QString("The server did not answer in time."));
        }
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms >= timeoutMs - 100 && ms < timeoutMs + 3000, QByteArray::number(ms));
    }

    void transportFailures_data()
    {
        QTest::addColumn<int>("fault"); // -1: nothing listens
        QTest::addColumn<QNetworkReply::NetworkError>("code");
        QTest::newRow("refused") << -1 << QNetworkReply::ConnectionRefusedError;
        QTest::newRow("dropped") << int(Fault::Kind::Drop) << QNetworkReply::RemoteHostClosedError;
    }
    void transportFailures()
    {
        QFETCH(int, fault);
        QFETCH(QNetworkReply::NetworkError, code);
        ClientFixture f;
        f.start();
        std::optional<JellyfinClient> client = f.client;
        if (fault < 0) {
            QUrl dead(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
            client.emplace(configFor(dead), testUser(), kToken, std::nullopt);
        } else {
            Fault ft;
            ft.kind = Fault::Kind(fault);
            f.server.injectFault("/", ft);
        }
        const auto error = awaitError<NetworkError>(client->getItem("abc"));
        QVERIFY(error);
        QCOMPARE(error->code(), code);
        QVERIFY(!error->message().contains(kToken));
        QVERIFY(!error->message().contains("127.0.0.1"));
        QVERIFY(!error->message().isEmpty());
    }

    // An answer is read whole: past the bound it is refused with a clear error, whether its
    // length was announced or it only kept coming.
    void answersHaveABound_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::addColumn<int>("size");
        QTest::newRow("announced length past the bound") << true << 3 * 1024 * 1024;
        QTest::newRow("unannounced length past the bound") << false << 3 * 1024 * 1024;
        QTest::newRow("within the bound") << true << 512 * 1024;
    }
    void answersHaveABound()
    {
        QFETCH(bool, announced);
        QFETCH(int, size);
        HTTPClient::setMaxAnswerBytesForTesting(1024 * 1024);
        auto restore = qScopeGuard([] { HTTPClient::setMaxAnswerBytesForTesting(0); });
        // A JSON item padded with spaces to the size.
        const QByteArray body = QJsonDocument(itemJson("abc", "x")).toJson() + QByteArray(size, ' ');
        ClientFixture f;
        f.start();
        QTcpServer raw; // sends the body until it closes, with no length
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        connect(&raw, &QTcpServer::newConnection, &raw, [&raw, body] {
            QTcpSocket *socket = raw.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
                socket->write(body);
                socket->disconnectFromHost();
            });
        });
        std::optional<JellyfinClient> client = f.client;
        if (announced)
            f.server.script("GET", "/Items/abc", Response::rawJson(body));
        else
            client.emplace(configFor(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(raw.serverPort()))), testUser(), kToken,
                           std::nullopt);
        if (size < 1024 * 1024) {
            QCOMPARE(await(client->getItem("abc")).Id, QString("abc"));
            return;
        }
        const auto error = awaitError<AnswerTooLargeError>(client->getItem("abc"));
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("The server's answer was larger than 1 MB, far more than any real "
                                                  "answer holds, so it was not read."));
    }

    // A page holding more items than any real answer fails with a clear error before its records
    // are built, whatever its byte size.
    void pagesHaveAnItemBound_data()
    {
        QTest::addColumn<int>("items");
        QTest::newRow("within the bound") << 10;
        QTest::newRow("past the bound") << 11;
    }
    void pagesHaveAnItemBound()
    {
        QFETCH(int, items);
        JellyfinClient::setMaxAnswerItemsForTesting(10);
        auto restore = qScopeGuard([] { JellyfinClient::setMaxAnswerItemsForTesting(0); });
        QJsonArray page;
        for (int i = 0; i < items; ++i)
            page.append(itemJson(QStringLiteral("i%1").arg(i), QStringLiteral("x")));
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items", Response::json(pageJson(page)));
        if (items <= 10) {
            QCOMPARE(await(f.client->getItems({{QStringLiteral("Limit"), QStringLiteral("50")}})).Items.size(), items);
            return;
        }
        const auto error = awaitError<TooManyItemsError>(f.client->getItems({{QStringLiteral("Limit"), QStringLiteral("50")}}));
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("The server's answer held more than 10 items, far more than any real "
                                                  "answer holds, so it was not read."));
    }

    void redirectsStayOnTheServer_data()
    {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("same origin: followed") << true;
        QTest::newRow("other origin: refused, nothing sent there") << false;
    }
    void redirectsStayOnTheServer()
    {
        QFETCH(bool, sameOrigin);
        ClientFixture f;
        f.start();
        standin::StandinServer other;
        QVERIFY(other.start());
        const QUrl target = (sameOrigin ? f.server.url() : other.url()).resolved(QUrl(QStringLiteral("/Items/moved")));
        Response redirect = Response::empty(307);
        redirect.headers.append({QByteArrayLiteral("Location"), target.toEncoded()});
        f.server.script("GET", "/Items/abc", redirect);
        f.server.script("GET", "/Items/moved", Response::json(itemJson("abc", "x")));
        other.script("GET", "/Items/moved", Response::json(itemJson("abc", "x")));
        if (sameOrigin) {
            QCOMPARE(await(f.client->getItem("abc")).Id, QString("abc"));
            QCOMPARE(f.last().path, QString("/Items/moved"));
            QVERIFY(f.last().header("Authorization").contains("Token="));
        } else {
            const auto error = awaitError<NetworkError>(f.client->getItem("abc"));
            QVERIFY(error);
            QCOMPARE(error->code(), QNetworkReply::InsecureRedirectError);
        }
        QVERIFY(other.requests().isEmpty());
    }

    void handleOutlivesItsCaller()
    {
        ClientFixture f;
        f.start();
        Fault delay;
        delay.kind = Fault::Kind::Delay;
        delay.delayMs = 200;
        f.server.injectFault("/Items", delay);
        f.server.script("GET", "/Items/abc", Response::json(itemJson("abc", "kept")));
        QCoro::Task<BaseItemDto> task = [&] {
            JellyfinClient shortLived = *f.client;
            f.client.reset();
            return shortLived.getItem("abc");
        }();
        QCOMPARE(await(std::move(task)).Name, std::optional<QString>("kept"));
    }

    void nonFiniteNumbersSendNothing()
    {
        ClientFixture f;
        f.start();
        PlaybackProgressInfo info;
        info.ItemId = "abc";
        BaseItemDto item;
        item.Id = "abc";
        item.NormalizationGain = std::nan("");
        info.Item = item;
        QVERIFY(awaitError<json::JsonError>(f.client->reportPlaybackProgress(info)));
        QVERIFY(f.server.requests().isEmpty());
    }

    void serverMajorVersion_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<std::optional<int>>("major");
        QTest::newRow("10.10.7") << std::optional<QString>("10.10.7") << std::optional<int>(10);
        QTest::newRow("12") << std::optional<QString>("12") << std::optional<int>(12);
        QTest::newRow(".12.1") << std::optional<QString>(".12.1") << std::optional<int>(12);
        QTest::newRow("letters") << std::optional<QString>("beta") << std::optional<int>();
        QTest::newRow("signed") << std::optional<QString>("+10.1") << std::optional<int>();
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<int>();
        QTest::newRow("dots only") << std::optional<QString>("..") << std::optional<int>();
        QTest::newRow("none") << std::optional<QString>() << std::optional<int>();
    }
    void serverMajorVersion()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(std::optional<int>, major);
        JellyfinClient client(configFor(QUrl("http://h")), testUser(), kToken, version);
        QCOMPARE(client.serverMajorVersion(), major);
        QCOMPARE(client.serverVersion(), version);
    }

    void connectionsAreReused()
    {
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Items/abc", Response::json(itemJson("abc", "x")));
        for (int i = 0; i < 5; ++i)
            await(f.client->getItem("abc"));
        QCOMPARE(f.server.connectionCount(), 1);
    }
};

LIRRA_TEST_CLASS(RecipeTest)
#include "tst_recipe.moc"
