#include "AudioFixture.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace lirra::test::audio;
using lirra::standin::StandinServer;

// The stand-in's media routes over real HTTP: byte ranges, the token, the HLS playlist.
class MediaRoutesTest : public QObject
{
    Q_OBJECT

    StandinServer m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_bytes;

    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray contentRange;
        QByteArray contentType;
    };

    Answer get(const QUrl &url, const QByteArray &range = {})
    {
        QNetworkRequest request(url);
        if (!range.isEmpty())
            request.setRawHeader("Range", range);
        QNetworkReply *reply = m_nam.get(request);
        waitUntil([&] { return reply->isFinished(); }, 10000);
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                 reply->rawHeader("Content-Range"), reply->rawHeader("Content-Type")};
        reply->deleteLater();
        return a;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start() > 0);
        lirra::standin::setMediaAccessTokens(m_server, {QString::fromLatin1(kToken)});
        lirra::standin::setMediaCacheDir(m_server, mediaDir());
        const QString path = tone(AudioFormat::Flac, 3.0, 330);
        m_server.addMediaFile(QStringLiteral("t"), path, "audio/flac");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_bytes = f.readAll();
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("length");
        const qint64 n = 47990; // checked against the file below
        Q_UNUSED(n);
        QTest::newRow("whole") << QByteArray() << 200 << qint64(0) << qint64(-1);
        QTest::newRow("first bytes") << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(100);
        QTest::newRow("open end") << QByteArray("bytes=1000-") << 206 << qint64(1000) << qint64(-1);
        QTest::newRow("suffix") << QByteArray("bytes=-10") << 206 << qint64(-10) << qint64(10);
        QTest::newRow("end past size") << QByteArray("bytes=10-99999999") << 206 << qint64(10) << qint64(-1);
        QTest::newRow("start past size") << QByteArray("bytes=99999999-") << 416 << qint64(0) << qint64(0);
        QTest::newRow("reversed") << QByteArray("bytes=50-10") << 416 << qint64(0) << qint64(0);
    }
    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, from);
        QFETCH(qint64, length);
        const Answer a = get(fileUrl(m_server, QStringLiteral("t")), range);
        QCOMPARE(a.status, status);
        const qint64 size = m_bytes.size();
        if (status == 416) {
            QVERIFY(a.body.isEmpty());
            QCOMPARE(a.contentRange, "bytes */" + QByteArray::number(size));
            return;
        }
        QCOMPARE(a.contentType, QByteArray("audio/flac"));
        const qint64 start = from < 0 ? size + from : from;
        const qint64 len = length < 0 ? size - start : length;
        QCOMPARE(a.body, m_bytes.mid(start, len));
        if (status == 206)
            QCOMPARE(a.contentRange, "bytes " + QByteArray::number(start) + '-' + QByteArray::number(start + len - 1) + '/'
                                         + QByteArray::number(size));
    }

    void tokenAndIds_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("status");
        QTest::newRow("no token") << QUrl(m_server.url().toString() + QStringLiteral("/Items/t/File")) << 401;
        QTest::newRow("bad token") << fileUrl(m_server, QStringLiteral("t"), QStringLiteral("bad")) << 401;
        QTest::newRow("unknown id") << fileUrl(m_server, QStringLiteral("zz")) << 404;
        QTest::newRow("hls bad token") << hlsUrl(m_server, QStringLiteral("t"), QStringLiteral("bad")) << 401;
        QTest::newRow("hls unknown id") << hlsUrl(m_server, QStringLiteral("zz")) << 404;
    }
    void tokenAndIds()
    {
        QFETCH(QUrl, url);
        QFETCH(int, status);
        const Answer a = get(url);
        QCOMPARE(a.status, status);
        QVERIFY(a.body.isEmpty());
    }

    // The playlist names an init segment and segments that carry the playlist's query.
    void hlsPlaylist()
    {
        const QUrl url = hlsUrl(m_server, QStringLiteral("t"));
        const Answer a = get(url);
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.startsWith("#EXTM3U"));
        QVERIFY(a.body.contains("#EXT-X-ENDLIST"));
        const QByteArray query = "?" + url.query(QUrl::FullyEncoded).toUtf8();
        QVERIFY(a.body.contains("#EXT-X-MAP:URI=\"hls1/main/-1.mp4" + query + "\""));
        int segments = 0;
        for (const QByteArray &line : a.body.split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            QVERIFY2(line.endsWith(query), line.constData());
            const Answer seg = get(url.resolved(QUrl::fromEncoded(line)));
            QCOMPARE(seg.status, 200);
            QVERIFY(seg.body.mid(4, 4) == "moof");
            ++segments;
        }
        QVERIFY(segments >= 2);
        const Answer init = get(url.resolved(QUrl::fromEncoded("hls1/main/-1.mp4" + query)));
        QCOMPARE(init.status, 200);
        QCOMPARE(init.body.mid(4, 4), QByteArray("ftyp"));
        QCOMPARE(get(url.resolved(QUrl::fromEncoded("hls1/main/99.mp4" + query))).status, 404);
    }
};

LIRRA_TEST_CLASS(MediaRoutesTest)
#include "MediaRoutesTest.moc"
