#include "AudioFixture.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "platform/audio/HlsRelay.h"

#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

using namespace lirra::test::audio;
using lirra::platform::audio::HlsRelay;
using lirra::standin::StandinServer;

// The HLS relay over a real loopback socket: what the first audio needs (playlist, init segment,
// first segment) goes out on one connection when the client keeps it, and the connection ends
// after an answer when the client asks for that; where each stream's audio begins and ends is
// read off what passes.
class HlsRelayTest : public QObject
{
    Q_OBJECT

    StandinServer m_server;

    struct Answer {
        int status = 0;
        QByteArray head;
        QByteArray body;
    };

    // One answer read from `socket` (its length from Content-Length); status 0 when none came.
    static Answer readAnswer(QTcpSocket &socket, QByteArray &buffer)
    {
        Answer a;
        qsizetype end = -1;
        waitUntil([&] {
            buffer += socket.readAll();
            end = buffer.indexOf("\r\n\r\n");
            return end >= 0 || socket.state() != QAbstractSocket::ConnectedState;
        }, 10000);
        if (end < 0)
            return a;
        a.head = buffer.left(end);
        buffer.remove(0, end + 4);
        a.status = a.head.split(' ').value(1).toInt();
        qsizetype length = 0;
        for (const QByteArray &line : a.head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        waitUntil([&] {
            buffer += socket.readAll();
            return buffer.size() >= length || socket.state() != QAbstractSocket::ConnectedState;
        }, 10000);
        a.body = buffer.left(length);
        buffer.remove(0, length);
        return a;
    }

    // One loopback connection to the relay that serves `url`.
    static bool connectTo(QTcpSocket &socket, const QUrl &url)
    {
        socket.connectToHost(url.host(), quint16(url.port()));
        return waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }

    static void ask(QTcpSocket &socket, const QUrl &url, const QByteArray &extra = {})
    {
        socket.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     + extra + "\r\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start() > 0);
        lirra::standin::setMediaAccessTokens(m_server, {QString::fromLatin1(kToken)});
        lirra::standin::setMediaCacheDir(m_server, mediaDir());
        m_server.addMediaFile(QStringLiteral("t"), tone(lirra::standin::AudioFormat::Flac, 8.0, 330), "audio/flac");
    }

    void firstAudioOnOneConnection_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept") << QByteArray() << true;
        QTest::newRow("Connection: close") << QByteArray("Connection: close\r\n") << false;
    }
    void firstAudioOnOneConnection()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, kept);
        HlsRelay &relay = HlsRelay::instance();
        const QUrl playlist = relay.registerStream(hlsUrl(m_server, QStringLiteral("t")), {}, 10000);
        QVERIFY(playlist.isValid());
        const auto unregister = qScopeGuard([&] { relay.unregisterStream(playlist); });

        QTcpSocket socket;
        QVERIFY(connectTo(socket, playlist));
        QByteArray buffer;
        ask(socket, playlist, extra);
        const Answer list = readAnswer(socket, buffer);
        QCOMPARE(list.status, 200);
        QVERIFY2(list.body.startsWith("#EXTM3U"), list.body.left(200).constData());
        QVERIFY(list.head.toLower().contains("connection: close") != kept);
        if (!kept) {
            QVERIFY(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
            return;
        }
        // The init segment and the first media segment, asked for on the same connection.
        QList<QUrl> parts;
        for (const QByteArray &raw : list.body.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith("#EXT-X-MAP:")) {
                const qsizetype at = line.indexOf("URI=\"") + 5;
                parts << playlist.resolved(QUrl::fromEncoded(line.mid(at, line.indexOf('"', at) - at)));
            } else if (!line.isEmpty() && !line.startsWith('#')) {
                parts << playlist.resolved(QUrl::fromEncoded(line));
                break;
            }
        }
        QCOMPARE(parts.size(), 2);
        for (const QUrl &part : std::as_const(parts)) {
            ask(socket, part);
            const Answer a = readAnswer(socket, buffer);
            QCOMPARE(a.status, 200);
            QVERIFY(!a.body.isEmpty());
        }
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    }

    // The player trims each stream to what the relay saw: the stand-in's init segment carries the
    // edit list or not as asked, and either way the track begins after the encoder's one frame of
    // priming and lasts the playlist's length.
    void timingOfEachInitForm_data()
    {
        QTest::addColumn<bool>("editList");
        QTest::newRow("with edit list") << true;
        QTest::newRow("without edit list") << false;
    }
    void timingOfEachInitForm()
    {
        QFETCH(bool, editList);
        lirra::standin::setHlsEditList(m_server, editList);
        const auto restore = qScopeGuard([&] { lirra::standin::setHlsEditList(m_server, true); });
        HlsRelay &relay = HlsRelay::instance();
        const QUrl playlist = relay.registerStream(hlsUrl(m_server, QStringLiteral("t")), {}, 10000);
        QVERIFY(playlist.isValid());
        const auto unregister = qScopeGuard([&] { relay.unregisterStream(playlist); });

        QTcpSocket socket;
        QVERIFY(connectTo(socket, playlist));
        QByteArray buffer;
        ask(socket, playlist);
        const Answer list = readAnswer(socket, buffer);
        QCOMPARE(list.status, 200);
        const qsizetype at = list.body.indexOf("URI=\"") + 5;
        QVERIFY(at >= 5);
        ask(socket, playlist.resolved(QUrl::fromEncoded(list.body.mid(at, list.body.indexOf('"', at) - at))));
        const Answer init = readAnswer(socket, buffer);
        QCOMPARE(init.status, 200);
        QCOMPARE(init.body.mid(4, 4), QByteArray("ftyp"));
        QCOMPARE(init.body.contains("elst"), editList);

        const auto timing = relay.streamTiming(playlist);
        QVERIFY(timing);
        QCOMPARE(qRound(timing->startSeconds * 44100), 1024);
        QCOMPARE(qRound(timing->durationSeconds * 44100), 8 * 44100);
    }
};

LIRRA_TEST_CLASS(HlsRelayTest)
#include "HlsRelayTest.moc"
