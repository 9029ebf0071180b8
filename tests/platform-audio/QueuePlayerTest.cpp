#include "AudioFixture.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"
#include "platform/audio/CountingSink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace lirra::test::audio;
using lirra::standin::Fault;
using lirra::standin::StandinServer;

class QueuePlayerTest : public QObject
{
    Q_OBJECT

    StandinServer m_server;
    QTemporaryDir m_tmp;
    QString m_flac3; // 3 s FLAC, for seeking and real-time playback

    static void checkReadable(const QString &message)
    {
        QVERIFY2(!message.isEmpty(), "a failure needs a message");
        QVERIFY2(!message.contains(QLatin1String(kToken)), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("http"), Qt::CaseInsensitive) || message.contains(QLatin1String("HTTP ")),
                 qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("127.0.0.1")), qPrintable(message));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QVERIFY(m_server.start() > 0);
        lirra::standin::setMediaAccessTokens(m_server, {QString::fromLatin1(kToken)});
        lirra::standin::setMediaCacheDir(m_server, mediaDir());
        m_flac3 = tone(AudioFormat::Flac, 3.0, 330);
        m_server.addMediaFile(QStringLiteral("flac3"), m_flac3, "audio/flac");

        // A FLAC cut to a third of its length, and bytes that are no audio at all.
        QFile whole(m_flac3);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        const QString truncated = m_tmp.filePath(QStringLiteral("truncated.flac"));
        QFile t(truncated);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(bytes.left(bytes.size() / 3));
        t.close();
        m_server.addMediaFile(QStringLiteral("truncated"), truncated, "audio/flac");
        const QString junk = m_tmp.filePath(QStringLiteral("junk.flac"));
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            j.write(QByteArray::number(i * 7919 % 65521).repeated(7));
        j.close();
        m_server.addMediaFile(QStringLiteral("junk"), junk, "audio/flac");
    }

    void init()
    {
        m_server.clearFaults();
        m_server.clearRequests();
    }

    // Two one-second tracks through the queue: each stream reaches the sink with exactly its
    // own frames, and each item's end is reported once, in order.
    void handsOverSampleExact_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("overHttp");
        QTest::addColumn<bool>("hls"); // transcoded by the stand-in to AAC in fragmented MP4
        QTest::newRow("wav local") << int(AudioFormat::Wav) << false << false;
        QTest::newRow("flac local") << int(AudioFormat::Flac) << false << false;
        QTest::newRow("mp3 local") << int(AudioFormat::Mp3) << false << false;
        QTest::newRow("vorbis local") << int(AudioFormat::Vorbis) << false << false;
        QTest::newRow("wav http") << int(AudioFormat::Wav) << true << false;
        QTest::newRow("flac http") << int(AudioFormat::Flac) << true << false;
        QTest::newRow("mp3 http") << int(AudioFormat::Mp3) << true << false;
        QTest::newRow("vorbis http") << int(AudioFormat::Vorbis) << true << false;
        QTest::newRow("hls") << int(AudioFormat::Flac) << true << true;
    }
    void handsOverSampleExact()
    {
        QFETCH(int, format);
        QFETCH(bool, overHttp);
        QFETCH(bool, hls);
        const auto fmt = AudioFormat(format);
        const QString a = tone(fmt, 1.0, 440), b = tone(fmt, 1.0, 660);
        const QString idA = QStringLiteral("a%1").arg(format), idB = QStringLiteral("b%1").arg(format);
        // A second is no whole number of MP3, Vorbis or AAC frames: each end is cut where the
        // stream says it is.
        m_server.addMediaFile(idA, a, lirra::standin::audioFormatContentType(fmt));
        m_server.addMediaFile(idB, b, lirra::standin::audioFormatContentType(fmt));

        CountingSink sink;
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        auto url = [&](const QString &id, const QString &path) {
            return hls ? hlsUrl(m_server, id) : overHttp ? fileUrl(m_server, id) : QUrl::fromLocalFile(path);
        };
        auto itemA = PlayerItemPtr::create(url(idA, a), overHttp ? kHeaders : HttpHeaders());
        auto itemB = PlayerItemPtr::create(url(idB, b), overHttp ? kHeaders : HttpHeaders());
        player.insertItem(itemA);
        player.insertItem(itemB, itemA);
        QCOMPARE(player.items().size(), 2);
        player.play();
        QCOMPARE(player.rate(), 1.0);
        QVERIFY2(waitUntil([&] { return rec.ended.size() == 2 || !rec.failed.isEmpty(); }, 15000), "both tracks end");
        QVERIFY2(rec.failed.isEmpty(), qPrintable(rec.failed.value(0).second));
        QCOMPARE(rec.ended, (QList<PlayerItem *>{itemA.data(), itemB.data()}));
        QCOMPARE(sink.framesPerStream(), (QList<qint64>{44100, 44100}));
        QCOMPARE(player.rate(), 0.0);
        QVERIFY(player.items().isEmpty());
        QVERIFY(std::isnan(player.currentTime()));
        if (overHttp) {
            const auto requests = m_server.requests();
            QVERIFY(!requests.isEmpty());
            for (const auto &r : requests)
                QVERIFY2(carriesHeaders(r), qPrintable(r.path));
        }
    }

    // Short tracks queued three deep hand over one after another, each played exactly once, even
    // when playbin asks for the next address before the last hand-over reached the main thread.
    void handsOverThreeInARow()
    {
        CountingSink sink;
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        QList<PlayerItemPtr> items;
        for (double hz : {440.0, 550.0, 660.0})
            items.append(PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Flac, 0.5, hz))));
        for (const auto &item : items)
            player.insertItem(item);
        player.play();
        QVERIFY(waitUntil([&] { return rec.ended.size() == 3 || !rec.failed.isEmpty(); }, 10000));
        QVERIFY(rec.failed.isEmpty());
        QCOMPARE(rec.ended, (QList<PlayerItem *>{items[0].data(), items[1].data(), items[2].data()}));
        QCOMPARE(sink.framesPerStream(), (QList<qint64>{22050, 22050, 22050}));
    }

    // Right after a hand-over the pipeline still answers with the position where the previous
    // stream ended: the item that took over starts from zero, not from the other track's end
    // (which the bar would show, and a save would keep as where the new track stood).
    void handedOverItemStartsFromZero()
    {
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        QList<PlayerItemPtr> items;
        for (double hz : {440.0, 550.0, 660.0})
            items.append(PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Flac, 2.0, hz))));
        for (const auto &item : items)
            player.insertItem(item);
        QList<double> atTakeOver;
        connect(&player, &QueuePlayer::currentItemChanged, this, [&] {
            if (player.currentItem())
                atTakeOver.append(player.currentTime());
        });
        Recorder rec(player);
        player.play();
        QVERIFY(waitUntil([&] { return rec.ended.size() == 3 || !rec.failed.isEmpty(); }, 15000));
        QVERIFY(rec.failed.isEmpty());
        QCOMPARE(atTakeOver.size(), 2);
        for (double t : std::as_const(atTakeOver))
            QVERIFY2(t < 0.5, qPrintable(QString::number(t)));
    }

    // The HLS stream reaches the server through the relay: the playlist, the init segment and
    // every segment carry the custom headers and the token, and each is asked for once (what
    // the relay fetched ahead is what the player reads).
    void hlsCarriesHeadersOnEverySegment()
    {
        m_server.addMediaFile(QStringLiteral("hls3"), m_flac3, "audio/flac");
        CountingSink sink;
        GstQueuePlayer player(countingOptions(sink, 8000));
        Recorder rec(player);
        auto item = PlayerItemPtr::create(hlsUrl(m_server, QStringLiteral("hls3")), kHeaders);
        player.insertItem(item);
        player.play();
        QVERIFY2(waitUntil([&] { return !rec.ended.isEmpty() || !rec.failed.isEmpty(); }, 30000), "the stream ends");
        QVERIFY2(rec.failed.isEmpty(), qPrintable(rec.failed.value(0).second));
        // Exactly the track: the edit list skips the AAC priming, the playlist's length cuts the
        // last frame's padding.
        QCOMPARE(sink.totalFrames(), 3 * 44100);

        const auto requests = m_server.requests();
        QStringList paths;
        for (const auto &r : requests) {
            paths << r.path;
            QVERIFY2(carriesHeaders(r), qPrintable(r.path));
            QCOMPARE(r.query.queryItemValue(QStringLiteral("ApiKey")), QString::fromLatin1(kToken));
        }
        for (const char *path : {"/Audio/hls3/main.m3u8", "/Audio/hls3/hls1/main/-1.mp4", "/Audio/hls3/hls1/main/0.mp4",
                                 "/Audio/hls3/hls1/main/1.mp4"})
            QVERIFY2(paths.count(QLatin1String(path)) == 1, path);
    }

    // A broken next track that is read ahead (a file, a relayed stream) fails while the current
    // one still plays, before any hand-over.
    void queuedItemFailsEarly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("faultPath"); // answered 500
        QTest::newRow("junk file") << QStringLiteral("junk") << QString();
        QTest::newRow("relayed stream of an unknown item") << QStringLiteral("nope") << QString();
        QTest::newRow("relayed stream, server error") << QStringLiteral("flac3") << QStringLiteral("/Audio/flac3/");
    }
    void queuedItemFailsEarly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, faultPath);
        CountingSink sink(true); // real time, so the current track lasts its 3 s
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        auto current = PlayerItemPtr::create(QUrl::fromLocalFile(m_flac3));
        player.insertItem(current);
        player.play();
        QVERIFY(waitUntil([&] { return current->status() == PlayerItem::Status::ReadyToPlay; }, 5000));
        if (!faultPath.isEmpty())
            m_server.injectFault(faultPath, Fault::withStatus(500));
        auto next = kind == QLatin1String("junk")
                        ? PlayerItemPtr::create(QUrl::fromLocalFile(m_tmp.filePath(QStringLiteral("junk.flac"))))
                        : PlayerItemPtr::create(hlsUrl(m_server, kind), kHeaders);
        player.insertItem(next, current);
        QVERIFY2(waitUntil([&] { return !rec.failed.isEmpty(); }, 2500), "the queued item fails within 2.5 s");
        QCOMPARE(rec.failed.first().first, next.data());
        checkReadable(rec.failed.first().second);
        QCOMPARE(next->status(), PlayerItem::Status::Failed);
        QVERIFY(rec.ended.isEmpty());
        QCOMPARE(player.currentItem(), current);
        QCOMPARE(player.rate(), 1.0);
        // The engine drops it; the current track plays on to its end.
        player.removeItem(next);
        QVERIFY(waitUntil([&] { return !rec.ended.isEmpty(); }, 6000));
        QCOMPARE(rec.ended.first(), current.data());
        QVERIFY2(qAbs(current->currentTime() - 3.0) < 0.01, qPrintable(QString::number(current->currentTime()))); // at its end
    }

    // The server's file of a queued track is not opened ahead of time (each opening fetches it
    // whole): it is asked for once, when it takes over, and plays whole.
    void queuedDirectStreamIsOpenedOnce()
    {
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        auto current = PlayerItemPtr::create(QUrl::fromLocalFile(m_flac3));
        auto next = PlayerItemPtr::create(fileUrl(m_server, QStringLiteral("flac3")), kHeaders);
        player.insertItem(current);
        player.insertItem(next, current);
        player.play();
        QVERIFY(waitUntil([&] { return current->status() == PlayerItem::Status::ReadyToPlay; }, 5000));
        lirra::test::spin(1000);
        QVERIFY(m_server.requestsTo(QStringLiteral("/Items/flac3/File")).isEmpty());
        QVERIFY2(waitUntil([&] { return rec.ended.size() == 2 || !rec.failed.isEmpty(); }, 12000), "both tracks end");
        QVERIFY2(rec.failed.isEmpty(), qPrintable(rec.failed.value(0).second));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/Items/flac3/File")).size(), 1);
        QCOMPARE(sink.framesPerStream(), (QList<qint64>{3 * 44100, 3 * 44100}));
    }

    // Emptying the player never waits on the server: the next track's request, handed to the
    // pipeline as the current one drained, is still unanswered (the stand-in answers from this
    // thread), and the player lets it go at once.
    void emptyingDoesNotWaitForTheServer()
    {
        m_server.injectFault(QStringLiteral("/Items/flac3/"), Fault::delay(2000));
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink, 8000));
        Recorder rec(player);
        auto current = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Wav, 1.0, 440)));
        auto next = PlayerItemPtr::create(fileUrl(m_server, QStringLiteral("flac3")), kHeaders);
        player.insertItem(current);
        player.insertItem(next, current);
        player.play();
        QVERIFY(waitUntil([&] { return !m_server.requestsTo(QStringLiteral("/Items/flac3/File")).isEmpty(); }, 5000));
        QElapsedTimer waited;
        waited.start();
        player.removeAllItems();
        QVERIFY2(waited.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(waited.elapsed())));
        QVERIFY(player.items().isEmpty());
        // The player plays on with what it is given next.
        auto good = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Wav, 1.0, 550)));
        player.insertItem(good);
        player.play();
        QVERIFY(waitUntil([&] { return rec.ended.contains(good.data()); }, 5000));
    }

    // A queued server stream that breaks as it takes over fails alone: the current item is
    // reported as played to its end, not as cut short.
    void queuedItemBreakingAtTheHandOverEndsTheCurrentOne()
    {
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        m_server.injectFault(QStringLiteral("/Items/flac3/"), Fault::withStatus(404));
        auto current = PlayerItemPtr::create(QUrl::fromLocalFile(m_flac3));
        auto next = PlayerItemPtr::create(fileUrl(m_server, QStringLiteral("flac3")), kHeaders);
        player.insertItem(current);
        player.insertItem(next, current);
        player.play();
        QVERIFY(waitUntil([&] { return !rec.failed.isEmpty() && !rec.ended.isEmpty(); }, 8000));
        QCOMPARE(rec.failed.size(), 1);
        QCOMPARE(rec.failed.first().first, next.data());
        QCOMPARE(rec.ended, (QList<PlayerItem *>{current.data()}));
        QCOMPARE(current->status(), PlayerItem::Status::ReadyToPlay);
        QVERIFY(!next->failureMayBeTheServer()); // the server answered: the track is at fault
    }

    // Each kind of broken stream becomes the current item's failure in bounded time, and the
    // player then plays the next item it is given.
    void currentItemFailures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("fault"); // -1 none, else Fault::Kind
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stall");
        QTest::addColumn<QString>("expect"); // a word of the message
        QTest::addColumn<bool>("server");    // the server or the network may be to blame
        const QString t = QString::fromLatin1(kToken);
        QTest::newRow("404") << QStringLiteral("missing") << t << -1 << 0 << false << QStringLiteral("404") << false;
        QTest::newRow("401") << QStringLiteral("flac3") << QStringLiteral("wrong") << -1 << 0 << false << QStringLiteral("401")
                             << false;
        QTest::newRow("500") << QStringLiteral("flac3") << t << int(Fault::Kind::Status) << 500 << false << QStringLiteral("500")
                             << true;
        QTest::newRow("html body") << QStringLiteral("flac3") << t << int(Fault::Kind::NonJson) << 0 << false
                                   << QStringLiteral("format") << false;
        QTest::newRow("truncated file") << QStringLiteral("truncated") << t << -1 << 0 << false << QStringLiteral("incomplete")
                                        << true;
        QTest::newRow("junk bytes") << QStringLiteral("junk") << t << -1 << 0 << false << QStringLiteral("format") << false;
        QTest::newRow("dropped mid-body") << QStringLiteral("flac3") << t << int(Fault::Kind::DropMidBody) << 0 << false
                                          << QString() << true;
        QTest::newRow("connection dropped") << QStringLiteral("flac3") << t << int(Fault::Kind::Drop) << 0 << false
                                            << QString() << true;
        QTest::newRow("stops answering") << QStringLiteral("flac3") << t << -1 << 0 << true << QStringLiteral("broke off")
                                         << true;
    }
    void currentItemFailures()
    {
        QFETCH(QString, id);
        QFETCH(QString, token);
        QFETCH(int, fault);
        QFETCH(int, status);
        QFETCH(bool, stall);
        QFETCH(QString, expect);
        QFETCH(bool, server);
        if (fault >= 0) {
            Fault f;
            f.kind = Fault::Kind(fault);
            f.status = status;
            f.dropAfterBytes = 8000;
            if (f.kind == Fault::Kind::DropMidBody) {
                // Dropped once, then refused: the source's resumption cannot rescue it.
                m_server.injectFault(QStringLiteral("/Items/%1/").arg(id), Fault{Fault::Kind::Status, 500});
                m_server.injectFault(QStringLiteral("/Items/%1/").arg(id), f, 1);
            } else {
                m_server.injectFault(QStringLiteral("/Items/%1/").arg(id), f);
            }
        }
        if (stall)
            lirra::standin::setMediaStallAfter(m_server, id, 20000);
        auto clearStall = qScopeGuard([&] { lirra::standin::setMediaStallAfter(m_server, id, -1); });

        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink, 2000));
        Recorder rec(player);
        auto item = PlayerItemPtr::create(fileUrl(m_server, id, token), kHeaders);
        player.insertItem(item);
        player.play();
        QVERIFY2(waitUntil([&] { return !rec.failed.isEmpty() || !rec.ended.isEmpty(); }, 12000), "a failure within 12 s");
        QVERIFY2(rec.ended.isEmpty(), "a broken stream must not count as played to its end");
        QCOMPARE(rec.failed.first().first, item.data());
        const QString message = rec.failed.first().second;
        checkReadable(message);
        if (!expect.isEmpty())
            QVERIFY2(message.contains(expect), qPrintable(message));
        QCOMPARE(item->status(), PlayerItem::Status::Failed);
        QCOMPARE(item->errorMessage(), message);
        QCOMPARE(item->failureMayBeTheServer(), server);
        QCOMPARE(player.rate(), 0.0);
        // Waiting on the network never flipped the rate; only the failure ends playing.
        QCOMPARE(rec.rates, (QList<double>{1.0, 0.0}));
        if (stall) // what arrived was played: the item keeps the position it failed at
            QVERIFY2(item->currentTime() > 0.5, qPrintable(QString::number(item->currentTime())));

        // Ready for the next load.
        m_server.clearFaults();
        clearStall.dismiss();
        lirra::standin::setMediaStallAfter(m_server, id, -1);
        player.removeAllItems();
        auto good = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Wav, 1.0, 440)));
        player.insertItem(good);
        player.play();
        QVERIFY(waitUntil([&] { return rec.ended.contains(good.data()); }, 5000));
    }

    // Faults of a transcoded stream reach the item through the relay: on the playlist and on a
    // segment in the middle.
    void hlsFailures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<int>("fault");
        const QString t = QString::fromLatin1(kToken);
        QTest::newRow("playlist 401") << QStringLiteral("hls3") << QStringLiteral("bad") << QString() << 0;
        QTest::newRow("unknown id") << QStringLiteral("none") << t << QString() << 0;
        QTest::newRow("segment 500") << QStringLiteral("hls3") << t << QStringLiteral("/Audio/hls3/hls1/main/1.mp4")
                                     << int(Fault::Kind::Status);
        // What the relay fetches ahead for the first audio fails there as well.
        QTest::newRow("first segment 500") << QStringLiteral("hls3") << t << QStringLiteral("/Audio/hls3/hls1/main/0.mp4")
                                           << int(Fault::Kind::Status);
        QTest::newRow("init segment dropped") << QStringLiteral("hls3") << t
                                              << QStringLiteral("/Audio/hls3/hls1/main/-1.mp4") << int(Fault::Kind::Drop);
        QTest::newRow("segment dropped") << QStringLiteral("hls3") << t << QStringLiteral("/Audio/hls3/hls1/main/1.mp4")
                                         << int(Fault::Kind::Drop);
    }
    void hlsFailures()
    {
        QFETCH(QString, id);
        QFETCH(QString, token);
        QFETCH(QString, faultPath);
        QFETCH(int, fault);
        m_server.addMediaFile(QStringLiteral("hls3"), m_flac3, "audio/flac");
        if (!faultPath.isEmpty()) {
            Fault f;
            f.kind = Fault::Kind(fault);
            f.status = 500;
            m_server.injectFault(faultPath, f);
        }
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink, 2000));
        Recorder rec(player);
        auto item = PlayerItemPtr::create(hlsUrl(m_server, id, token), kHeaders);
        player.insertItem(item);
        player.play();
        QVERIFY2(waitUntil([&] { return !rec.failed.isEmpty() || !rec.ended.isEmpty(); }, 15000), "a failure within 15 s");
        QVERIFY(rec.ended.isEmpty());
        QCOMPARE(rec.failed.first().first, item.data());
        checkReadable(rec.failed.first().second);
        QCOMPARE(player.rate(), 0.0);
    }

    // Seeks complete: at once when refused, after the move otherwise, also before the item is
    // ready; a newer seek interrupts an older one.
    void seekCompletes()
    {
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        QVERIFY(!lirra::test::await(player.seek(1.0), 1000)); // nothing to seek in

        auto item = PlayerItemPtr::create(QUrl::fromLocalFile(m_flac3));
        player.insertItem(item);
        // Before the item is ready: the seek runs when it is.
        QVERIFY(lirra::test::await(player.seek(1.0), 5000));
        QVERIFY2(qAbs(player.currentTime() - 1.0) < 0.05, qPrintable(QString::number(player.currentTime())));
        QVERIFY(qAbs(player.duration() - 3.0) < 0.01);

        player.play();
        QVERIFY(lirra::test::await(player.seek(2.0), 5000));
        QVERIFY2(player.currentTime() >= 1.95 && player.currentTime() < 2.5, qPrintable(QString::number(player.currentTime())));

        // Two at once: the first is interrupted, the second lands.
        auto first = player.seek(0.5);
        auto second = player.seek(1.5);
        QVERIFY(!lirra::test::await(std::move(first), 5000));
        QVERIFY(lirra::test::await(std::move(second), 5000));
        QVERIFY2(qAbs(player.currentTime() - 1.5) < 0.3, qPrintable(QString::number(player.currentTime())));

        QVERIFY(!lirra::test::await(player.seek(std::nan("")), 1000));
        // A seek past the end lands at the end.
        QVERIFY(lirra::test::await(player.seek(99.0), 5000));
    }

    // Seeking through HTTP ranges and through HLS segments.
    void seeksOverNetwork_data()
    {
        QTest::addColumn<bool>("hls");
        QTest::newRow("direct") << false;
        QTest::newRow("hls") << true;
    }
    void seeksOverNetwork()
    {
        QFETCH(bool, hls);
        m_server.addMediaFile(QStringLiteral("hls3"), m_flac3, "audio/flac");
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink, 8000));
        auto item = PlayerItemPtr::create(hls ? hlsUrl(m_server, QStringLiteral("hls3")) : fileUrl(m_server, QStringLiteral("flac3")),
                                          kHeaders);
        player.insertItem(item);
        QVERIFY(waitUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; }, 10000));
        QVERIFY(lirra::test::await(player.seek(2.2), 10000));
        QVERIFY2(qAbs(player.currentTime() - 2.2) < 0.3, qPrintable(QString::number(player.currentTime())));
        for (const auto &r : m_server.requests())
            QVERIFY2(carriesHeaders(r), qPrintable(r.path));
    }

    // Playing, pausing, volume and time: the rate follows the intention, time is NaN without an item.
    void transportAndTime()
    {
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        QVERIFY(std::isnan(player.currentTime()));
        QVERIFY(std::isnan(player.duration()));
        QCOMPARE(player.rate(), 0.0);
        player.setVolume(1.7f);
        QCOMPARE(player.volume(), 1.0f);
        player.setVolume(-1.0f);
        QCOMPARE(player.volume(), 0.0f);
        player.setVolume(0.25f);
        QCOMPARE(player.volume(), 0.25f);

        auto item = PlayerItemPtr::create(QUrl::fromLocalFile(m_flac3));
        player.insertItem(item);
        QVERIFY(waitUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; }, 5000));
        QCOMPARE(player.rate(), 0.0);
        QVERIFY(qAbs(player.duration() - 3.0) < 0.01);
        QCOMPARE(player.currentTime(), 0.0);
        player.play();
        QCOMPARE(player.rate(), 1.0);
        QVERIFY(waitUntil([&] { return player.currentTime() > 0.4; }, 3000));
        player.pause();
        QCOMPARE(player.rate(), 0.0);
        QTest::qWait(150);
        const double pausedAt = player.currentTime();
        QTest::qWait(300);
        QVERIFY2(qAbs(player.currentTime() - pausedAt) < 0.03, "time stands while paused");
        QCOMPARE(rec.rates, (QList<double>{1.0, 0.0}));
        player.play();
        QVERIFY(waitUntil([&] { return !rec.ended.isEmpty(); }, 5000));
        QCOMPARE(rec.rates, (QList<double>{1.0, 0.0, 1.0, 0.0}));
    }

    // Queue operations: insert behind, advance, remove, remove all.
    void queueOperations()
    {
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        auto a = PlayerItemPtr::create(QUrl::fromLocalFile(m_flac3));
        auto b = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Flac, 1.0, 660)));
        auto c = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Wav, 1.0, 440)));
        player.insertItem(a);
        player.insertItem(c, a);
        player.insertItem(b, a);
        player.insertItem(b, a); // already there
        QCOMPARE(player.items(), (QList<PlayerItemPtr>{a, b, c}));
        player.play();
        QVERIFY(waitUntil([&] { return b->status() == PlayerItem::Status::ReadyToPlay; }, 5000)); // probed
        player.advanceToNextItem();
        QCOMPARE(player.currentItem(), b);
        QVERIFY(rec.ended.isEmpty()); // advancing is no end of a track
        player.removeItem(c);
        QCOMPARE(player.items(), (QList<PlayerItemPtr>{b}));
        QVERIFY(waitUntil([&] { return !rec.ended.isEmpty(); }, 5000));
        QCOMPARE(rec.ended, (QList<PlayerItem *>{b.data()}));
        QCOMPARE(player.rate(), 0.0);

        player.insertItem(a);
        player.insertItem(b);
        player.removeAllItems();
        QVERIFY(player.items().isEmpty());
        QVERIFY(std::isnan(player.duration()));
    }

    // A downloaded stream package ("<id>.movpkg/audio.mp4") plays; an incomplete one fails.
    void playsStreamPackage()
    {
        lirra::standin::HlsPackage package;
        QString error;
        QVERIFY2(lirra::standin::packageHls(m_flac3, m_tmp.filePath(QStringLiteral("pkgsrc")), 1.0, &package, &error),
                 qPrintable(error));
        const QString pkgDir = m_tmp.filePath(QStringLiteral("0123abcd.movpkg"));
        QVERIFY(QDir().mkpath(pkgDir));
        QFile out(pkgDir + QStringLiteral("/audio.mp4"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        auto append = [&](const QString &name) {
            QFile f(QDir(package.dir).filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            out.write(f.readAll());
        };
        append(package.initFileName);
        for (const auto &s : package.segments)
            append(s.fileName);
        out.close();

        CountingSink sink;
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        auto item = PlayerItemPtr::create(QUrl::fromLocalFile(pkgDir));
        auto missing = PlayerItemPtr::create(QUrl::fromLocalFile(m_tmp.filePath(QStringLiteral("gone.movpkg"))));
        player.insertItem(item);
        player.insertItem(missing, item);
        player.play();
        QVERIFY(waitUntil([&] { return !rec.ended.isEmpty() && !rec.failed.isEmpty(); }, 10000));
        QCOMPARE(rec.ended.first(), item.data());
        QCOMPARE(rec.failed.first().first, missing.data());
        QVERIFY(rec.failed.first().second.contains(QLatin1String("incomplete")));
        checkReadable(rec.failed.first().second);
        QVERIFY(qAbs(sink.totalFrames() - 3 * 44100) < 4096);
    }
};

LIRRA_TEST_CLASS(QueuePlayerTest)
#include "QueuePlayerTest.moc"
