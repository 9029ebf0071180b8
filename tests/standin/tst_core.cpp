// The stand-in server's core: routing, scripted answers, recorded requests, faults and
// keep-alive, over real HTTP on loopback.

#include "HttpHelper.h"
#include "MediaRoutes.h"
#include "StandinServer.h"
#include "common/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra::standin;
using lirra::test::httpCall;

class StandinCoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void patternsMatchSegmentsAndCaptureValues_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("id");
        QTest::newRow("capture") << "/Items/{id}/File" << "/Items/abc/File" << true << "abc";
        QTest::newRow("case-insensitive literal") << "/Items/{id}/File" << "/items/abc/file" << true << "abc";
        QTest::newRow("extra segment") << "/Items/{id}" << "/Items/abc/File" << false << "";
        QTest::newRow("empty capture") << "/Items/{id}/File" << "/Items//File" << false << "";
        QTest::newRow("other literal") << "/Items/{id}/File" << "/Items/abc/Images" << false << "";
    }
    void patternsMatchSegmentsAndCaptureValues()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(bool, matches);
        QFETCH(QString, id);
        const auto values = StandinServer::matchPattern(pattern, path);
        QCOMPARE(values.has_value(), matches);
        if (matches)
            QCOMPARE(values->value(QStringLiteral("id")), id);
    }

    void scriptsOverrideRoutesForTheirCount()
    {
        StandinServer server;
        QVERIFY(server.start() > 0);
        server.route("GET", QStringLiteral("/Custom/{id}"), [](const ExchangePtr &ex) {
            ex->send(Response::text("route " + ex->request().path.toUtf8(), 200));
        });
        server.script("GET", QStringLiteral("/Custom/x"), Response::text("scripted", 201), 1);
        QNetworkAccessManager nam;
        const QUrl url = server.url().resolved(QUrl(QStringLiteral("/Custom/x")));
        auto first = httpCall(nam, "GET", url);
        QCOMPARE(first.status, 201);
        QCOMPARE(first.body, QByteArray("scripted"));
        auto second = httpCall(nam, "GET", url);
        QCOMPARE(second.status, 200);
        QCOMPARE(second.body, QByteArray("route /Custom/x"));
        auto missing = httpCall(nam, "GET", server.url().resolved(QUrl(QStringLiteral("/Nowhere"))));
        QCOMPARE(missing.status, 404);
    }

    void recordsMethodPathQueryHeadersAndBody()
    {
        StandinServer server;
        QVERIFY(server.start() > 0);
        QNetworkAccessManager nam;
        QUrl url = server.url().resolved(QUrl(QStringLiteral("/Sessions/Playing")));
        url.setQuery(QStringLiteral("ids=a,b&name=x%20y"));
        const QByteArray body = R"({"ItemId":"abc"})";
        httpCall(nam, "POST", url, {{"Content-Type", "application/json"}, {"X-Custom", "one"}}, body);
        const auto recorded = server.requestsTo(QStringLiteral("/Sessions/Playing"));
        QCOMPARE(recorded.size(), 1);
        const RecordedRequest &r = recorded.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.rawQuery, QByteArray("ids=a,b&name=x%20y"));
        QCOMPARE(r.queryItems().at(1).second, QStringLiteral("x y"));
        QCOMPARE(r.header("x-custom"), QByteArray("one"));
        QCOMPARE(r.body, body);
        QVERIFY(r.connectionId > 0);
    }

    void faultsApplyPerPrefix_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("wantStatus");
        QTest::addColumn<bool>("wantTimeout");
        QTest::addColumn<QByteArray>("wantBodyStart");
        QTest::newRow("status") << int(Fault::Kind::Status) << 503 << false << QByteArray("busy");
        QTest::newRow("non-JSON") << int(Fault::Kind::NonJson) << 200 << false << QByteArray("<html>");
        QTest::newRow("drop") << int(Fault::Kind::Drop) << 0 << false << QByteArray();
        QTest::newRow("silence") << int(Fault::Kind::Silence) << 0 << true << QByteArray();
    }
    void faultsApplyPerPrefix()
    {
        QFETCH(int, kind);
        QFETCH(int, wantStatus);
        QFETCH(bool, wantTimeout);
        QFETCH(QByteArray, wantBodyStart);
        StandinServer server;
        QVERIFY(server.start() > 0);
        Fault fault;
        switch (Fault::Kind(kind)) {
        case Fault::Kind::Status: fault = Fault::withStatus(503, "busy"); break;
        case Fault::Kind::NonJson: fault = Fault::nonJson(); break;
        case Fault::Kind::Drop: fault = Fault::drop(); break;
        default: fault = Fault::silence(); break;
        }
        server.injectFault(QStringLiteral("/System/Info/Public"), fault);
        QNetworkAccessManager nam;
        const QUrl faulty = server.url().resolved(QUrl(QStringLiteral("/System/Info/Public")));
        // Another path is untouched while the fault is armed.
        QCOMPARE(httpCall(nam, "GET", server.url().resolved(QUrl(QStringLiteral("/QuickConnect/Enabled")))).status, 200);
        const auto hit = httpCall(nam, "GET", faulty, {}, {}, 700);
        QCOMPARE(hit.status, wantStatus);
        QCOMPARE(hit.timedOut, wantTimeout);
        QVERIFY2(hit.body.startsWith(wantBodyStart), hit.body.constData());
        if (Fault::Kind(kind) == Fault::Kind::Drop)
            QVERIFY(hit.error != QNetworkReply::NoError);
        server.clearFaults();
        const auto after = httpCall(nam, "GET", faulty);
        QCOMPARE(after.status, 200);
        QVERIFY(after.json().isObject());
    }

    void faultCountRunsOut()
    {
        StandinServer server;
        QVERIFY(server.start() > 0);
        server.injectFault(QStringLiteral("/System"), Fault::withStatus(500), 2);
        QNetworkAccessManager nam;
        const QUrl url = server.url().resolved(QUrl(QStringLiteral("/System/Info/Public")));
        QCOMPARE(httpCall(nam, "GET", url).status, 500);
        QCOMPARE(httpCall(nam, "GET", url).status, 500);
        QCOMPARE(httpCall(nam, "GET", url).status, 200);
    }

    void dropMidBodyCutsAStreamedFile()
    {
        StandinServer server;
        QVERIFY(server.start() > 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(60000, 'x'));
        f.close();
        server.addMediaFile(QStringLiteral("x"), path, "audio/flac");
        server.injectFault(QStringLiteral("/Items/x/File"), Fault::dropMidBody(2000));
        QNetworkAccessManager nam;
        const auto cut = httpCall(nam, "GET", server.url().resolved(QUrl(QStringLiteral("/Items/x/File?ApiKey=t"))));
        // The head and the first bytes go out before the close. Qt mostly reports the close as an
        // error, but on a loaded machine it can finish the reply as a short answer (the player's
        // downloads compare the length for that reason).
        QCOMPARE(cut.status, 200);
        QVERIFY2(cut.body.size() <= 2000, QByteArray::number(cut.body.size()).constData());
        server.clearFaults();
        const auto whole = httpCall(nam, "GET", server.url().resolved(QUrl(QStringLiteral("/Items/x/File?ApiKey=t"))));
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.body.size(), 60000);
    }

    // A throttled file trickles in; lifting the throttle sends the rest of a transfer under way.
    void throttledFileTrickles()
    {
        StandinServer server;
        QVERIFY(server.start() > 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray content;
        for (int i = 0; i < 60000; ++i)
            content.append(char('a' + i % 26));
        f.write(content);
        f.close();
        server.addMediaFile(QStringLiteral("x"), path, "audio/flac");
        setMediaThrottle(server, QStringLiteral("x"), 10000);
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(server.url().resolved(QUrl(QStringLiteral("/Items/x/File?ApiKey=t")))));
        QByteArray body;
        QObject::connect(reply, &QIODevice::readyRead, reply, [&] { body += reply->readAll(); });
        QVERIFY(lirra::test::processEventsUntil([&] { return !body.isEmpty(); }, 5000));
        QVERIFY(!reply->isFinished());
        QVERIFY(body.size() < 60000);
        setMediaThrottle(server, QStringLiteral("x"), 0);
        QVERIFY(lirra::test::processEventsUntil([&] { return reply->isFinished(); }, 5000));
        body += reply->readAll();
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(body, content);
        reply->deleteLater();

        // A range of it, throttled too.
        setMediaThrottle(server, QStringLiteral("x"), 1000000);
        const auto part = httpCall(nam, "GET", server.url().resolved(QUrl(QStringLiteral("/Items/x/File?ApiKey=t"))),
                                   {{"Range", "bytes=100-199"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, content.mid(100, 100));
    }

    void delayedAnswerArrivesLate()
    {
        StandinServer server;
        QVERIFY(server.start() > 0);
        server.injectFault(QStringLiteral("/System"), Fault::delay(300));
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        clock.start();
        const auto answer = httpCall(nam, "GET", server.url().resolved(QUrl(QStringLiteral("/System/Info/Public"))));
        QCOMPARE(answer.status, 200);
        QVERIFY(clock.elapsed() >= 290);
    }

    void keepsOneConnectionForSeveralRequests()
    {
        StandinServer server;
        QVERIFY(server.start() > 0);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.url().port());
        QVERIFY(socket.waitForConnected(3000));
        QByteArray received;
        for (int i = 0; i < 3; ++i) {
            socket.write("GET /System/Info/Public HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            const int want = i + 1;
            QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).count("HTTP/1.1 200") == want, 5000);
        }
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(server.connectionCount(), 1);
        const auto recorded = server.requests();
        QCOMPARE(recorded.size(), 3);
        QCOMPARE(recorded.at(0).connectionId, recorded.at(2).connectionId);
    }
};

LIRRA_TEST_CLASS(StandinCoreTest)
#include "tst_core.moc"
