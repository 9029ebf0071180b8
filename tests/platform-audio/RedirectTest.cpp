#include "AudioFixture.h"
#include "common/TestMain.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/MediaErrors.h"

#include <QTest>

using namespace lirra::test::audio;
using lirra::standin::Response;
using lirra::standin::StandinServer;

// Media requests carry the server's token and the user's custom headers: a redirect is followed
// on the same server only, and one to another server fails the item with its own message while
// that server sees nothing at all.
class RedirectTest : public QObject
{
    Q_OBJECT

    StandinServer m_server;
    StandinServer m_elsewhere; // records whatever reaches it
    QString m_flac1, m_flac3;

    // A 302 from `path` on the server to the same path's target on `to`, keeping the token.
    void redirect(const QString &path, const StandinServer &to, const QString &targetPath)
    {
        QUrl target = to.url();
        target.setPath(targetPath);
        target.setQuery(QStringLiteral("ApiKey=") + QLatin1String(kToken));
        Response r = Response::empty(302);
        r.headers.append({"Location", &to == &m_server ? target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                                                       : target.toEncoded()});
        m_server.script("GET", path, r);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start() > 0);
        QVERIFY(m_elsewhere.start() > 0);
        for (StandinServer *s : {&m_server, &m_elsewhere}) {
            lirra::standin::setMediaAccessTokens(*s, {QString::fromLatin1(kToken)});
            lirra::standin::setMediaCacheDir(*s, mediaDir());
        }
        m_flac1 = tone(AudioFormat::Flac, 1.0, 660);
        m_flac3 = tone(AudioFormat::Flac, 3.0, 330);
        for (StandinServer *s : {&m_server, &m_elsewhere}) {
            s->addMediaFile(QStringLiteral("one"), m_flac1, "audio/flac");
            s->addMediaFile(QStringLiteral("three"), m_flac3, "audio/flac");
        }
    }

    void init()
    {
        m_server.clearScripts();
        m_server.clearRequests();
        m_elsewhere.clearRequests();
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("queued");     // the item waits behind a playing one
        QTest::addColumn<QString>("route");   // the path that redirects
        QTest::addColumn<QString>("target");  // where it points
        QTest::addColumn<bool>("elsewhere");  // to the second server
        QTest::addColumn<bool>("hls");
        const QString moved = QStringLiteral("/Items/moved/File"), one = QStringLiteral("/Items/one/File");
        QTest::newRow("direct stream, same server") << false << moved << one << false << false;
        QTest::newRow("direct stream, another server") << false << moved << one << true << false;
        QTest::newRow("queued direct stream, same server") << true << moved << one << false << false;
        QTest::newRow("queued direct stream, another server") << true << moved << one << true << false;
        QTest::newRow("hls playlist, same server")
            << false << QStringLiteral("/Audio/moved/main.m3u8") << QStringLiteral("/Audio/one/main.m3u8") << false << true;
        QTest::newRow("hls playlist, another server")
            << false << QStringLiteral("/Audio/moved/main.m3u8") << QStringLiteral("/Audio/one/main.m3u8") << true << true;
        QTest::newRow("hls segment, another server") << false << QStringLiteral("/Audio/one/hls1/main/0.mp4")
                                                     << QStringLiteral("/Audio/one/hls1/main/0.mp4") << true << true;
    }
    void redirects()
    {
        QFETCH(bool, queued);
        QFETCH(QString, route);
        QFETCH(QString, target);
        QFETCH(bool, elsewhere);
        QFETCH(bool, hls);
        redirect(route, elsewhere ? m_elsewhere : m_server, target);
        const QString id = route.section(QLatin1Char('/'), 2, 2);
        const QUrl url = hls ? hlsUrl(m_server, id) : fileUrl(m_server, id);

        CountingSink sink(queued);
        GstQueuePlayer player(countingOptions(sink, 4000));
        Recorder rec(player);
        auto item = PlayerItemPtr::create(url, kHeaders);
        PlayerItemPtr first;
        if (queued) {
            first = PlayerItemPtr::create(QUrl::fromLocalFile(m_flac3));
            player.insertItem(first);
            player.insertItem(item, first);
        } else {
            player.insertItem(item);
        }
        player.play();

        if (elsewhere) {
            QVERIFY2(waitUntil([&] { return !rec.failed.isEmpty() || rec.ended.contains(item.data()); }, 15000), "a failure");
            QCOMPARE(rec.failed.first().first, item.data());
            QCOMPARE(rec.failed.first().second, MediaErrors::redirectedElsewhere());
            if (queued) { // found out as it takes over; the track before it plays to its end
                QVERIFY(waitUntil([&] { return !rec.ended.isEmpty(); }, 8000));
                QCOMPARE(rec.ended, (QList<PlayerItem *>{first.data()}));
                QVERIFY2(qAbs(first->currentTime() - 3.0) < 0.05, qPrintable(QString::number(first->currentTime())));
            }
            QVERIFY2(m_elsewhere.requests().isEmpty(), qPrintable(m_elsewhere.requests().value(0).path));
        } else {
            QVERIFY2(waitUntil([&] { return !rec.failed.isEmpty() || rec.ended.contains(item.data()); }, 15000), "the end");
            QVERIFY2(rec.failed.isEmpty(), qPrintable(rec.failed.value(0).second));
            if (!hls)
                QCOMPARE(sink.framesPerStream().last(), 44100);
            bool reachedTarget = false;
            int redirected = 0;
            for (const auto &r : m_server.requests()) {
                QVERIFY2(carriesHeaders(r), qPrintable(r.path));
                reachedTarget = reachedTarget || r.path == target;
                redirected += r.path == route ? 1 : 0;
            }
            QVERIFY(reachedTarget);
            // Followed once. A queued item meets the redirect as it takes over; when the end of
            // the track before it comes first, the player opens it afresh and meets it once more
            // (an answer without audio). The audio itself comes once either way.
            if (!hls) {
                QVERIFY2(redirected >= 1 && redirected <= (queued ? 2 : 1), qPrintable(QString::number(redirected)));
                int fetched = 0;
                for (const auto &r : m_server.requests())
                    fetched += r.path == target ? 1 : 0;
                QCOMPARE(fetched, 1);
            }
        }
    }

    // A playlist that names a segment on another server: the relay never fetches it there.
    void playlistEntriesOnAnotherServerAreNotFetched()
    {
        QUrl segment = m_elsewhere.url();
        segment.setPath(QStringLiteral("/Audio/one/hls1/main/0.mp4"));
        segment.setQuery(QStringLiteral("ApiKey=") + QLatin1String(kToken));
        const QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                                    "#EXT-X-MAP:URI=\"hls1/main/-1.mp4?ApiKey=" + QByteArray(kToken) + "\"\n"
                                    "#EXTINF:1.000000,\n" + segment.toEncoded() + "\n#EXT-X-ENDLIST\n";
        m_server.script("GET", QStringLiteral("/Audio/one/main.m3u8"), Response{200, "application/vnd.apple.mpegurl", playlist, {}});
        CountingSink sink;
        GstQueuePlayer player(countingOptions(sink, 4000));
        Recorder rec(player);
        auto item = PlayerItemPtr::create(hlsUrl(m_server, QStringLiteral("one")), kHeaders);
        player.insertItem(item);
        player.play();
        QVERIFY(waitUntil([&] { return !rec.failed.isEmpty() || !rec.ended.isEmpty(); }, 15000));
        QCOMPARE(rec.failed.value(0).second, MediaErrors::redirectedElsewhere());
        QVERIFY2(m_elsewhere.requests().isEmpty(), qPrintable(m_elsewhere.requests().value(0).path));
    }
};

LIRRA_TEST_CLASS(RedirectTest)
#include "RedirectTest.moc"
