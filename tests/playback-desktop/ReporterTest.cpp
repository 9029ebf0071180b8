// Playback reports: the bodies the stand-in server receives from a real engine, field by field.

#include "DesktopFixture.h"

#include "common/TestMain.h"

#include <QDateTime>
#include <QTimeZone>
#include <QJsonArray>
#include <QMutex>
#include <QSet>

using namespace lirra;
using namespace lirra::test::desktop;

namespace {

// Every field a body may carry; the rest must be absent.
QSet<QString> keysOf(const QJsonObject &o)
{
    QSet<QString> keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys.insert(it.key());
    return keys;
}

const QSet<QString> kStartKeys{"CanSeek", "ItemId", "IsMuted", "IsPaused", "MediaSourceId", "PlayMethod", "PlaybackOrder",
                               "PlaybackStartTimeTicks", "PlaySessionId", "PlaylistItemId", "PositionTicks", "RepeatMode",
                               "SessionId", "VolumeLevel"};
const QSet<QString> kProgressKeys{"CanSeek", "ItemId", "IsMuted", "IsPaused", "MediaSourceId", "PlayMethod", "PlaybackOrder",
                                  "PlaySessionId", "PlaylistItemId", "PositionTicks", "RepeatMode", "SessionId", "VolumeLevel"};
const QSet<QString> kStoppedKeys{"Failed", "ItemId", "MediaSourceId", "PlaySessionId", "PlaylistItemId", "PositionTicks",
                                 "SessionId"};

qint64 ticks(const QJsonObject &o)
{
    return qint64(o.value("PositionTicks").toDouble());
}

QStringList g_logged;
QMutex g_logMutex;
QtMessageHandler g_previous = nullptr;
void recordMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_logged.append(QString::fromLatin1(context.category ? context.category : "") + u' ' + message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

class ReporterTest : public QObject
{
    Q_OBJECT

    void checkCommon(const QJsonObject &b, const TrackMetadata &track, const QString &session)
    {
        QCOMPARE(b.value("ItemId").toString(), track.raw.Id);
        QCOMPARE(b.value("MediaSourceId").toString(), track.raw.Id);
        QCOMPARE(b.value("PlaySessionId").toString(), session);
        QCOMPARE(b.value("SessionId").toString(), session);
    }
    // The volume after loudness normalisation, as the player has it.
    int m_volumeLevel = 100;
    void checkPlaying(const QJsonObject &b, bool paused)
    {
        QCOMPARE(b.value("CanSeek").toBool(), true);
        QCOMPARE(b.value("IsMuted").toBool(true), false);
        QCOMPARE(b.value("IsPaused").toBool(!paused), paused);
        QCOMPARE(b.value("PlayMethod").toString(), QString("DirectStream"));
        QCOMPARE(b.value("PlaybackOrder").toString(), QString("Default"));
        QCOMPARE(b.value("RepeatMode").toString(), QString("RepeatNone"));
        QCOMPARE(b.value("VolumeLevel").toInt(), m_volumeLevel);
    }

private Q_SLOTS:
    // Start, the timer's progress, pause, a seek while paused, and the stopped report of a
    // skip, from one run of the engine.
    void bodiesThroughATrack()
    {
        Desktop d;
        QVERIFY(d.start(6.0, 700));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        d.engine->play(d.album, 0, false);
        QVERIFY(waitUntil([&] { return !d.reports("/Sessions/Playing").isEmpty(); }));
        const QString session = d.entryId(0);
        m_volumeLevel = int(d.engine->player().volume() * 100.0f);
        QVERIFY(m_volumeLevel > 0);
        QCOMPARE(session.size(), 36);
        QCOMPARE(session, session.toUpper());

        // Start.
        const QJsonObject start = Desktop::body(d.reports("/Sessions/Playing").first());
        QCOMPARE(keysOf(start), kStartKeys);
        checkCommon(start, d.album[0], session);
        checkPlaying(start, false);
        QCOMPARE(start.value("PlaylistItemId").toString(), QString("playlistItem0"));
        QCOMPARE(ticks(start), 0);
        const qint64 startTicks = qint64(start.value("PlaybackStartTimeTicks").toDouble());
        QCOMPARE(startTicks % 10'000'000, 0);
        QVERIFY(startTicks / 10'000'000 >= before && startTicks / 10'000'000 <= QDateTime::currentSecsSinceEpoch());

        // The timer: progress while playing, position from the player.
        // A slow start may send its first ticks before the sound has gone far.
        QVERIFY(waitUntil([&] {
            const auto sent = d.reports("/Sessions/Playing/Progress");
            return !sent.isEmpty() && ticks(Desktop::body(sent.last())) > 2'000'000;
        }, 5000));
        const QJsonObject tick = Desktop::body(d.reports("/Sessions/Playing/Progress").last());
        QCOMPARE(keysOf(tick), kProgressKeys);
        checkCommon(tick, d.album[0], session);
        checkPlaying(tick, false);
        QCOMPARE(tick.value("PlaylistItemId").toString(), d.album[0].raw.Id);
        QVERIFY2(ticks(tick) > 2'000'000 && ticks(tick) < 30'000'000, qPrintable(QString::number(ticks(tick))));

        // Pause: one progress report, paused, at the player's time; the timer then sends none.
        QVERIFY(waitUntil([&] { return d.position() > 1.2; }));
        d.server.clearRequests();
        d.engine->pause();
        const qint64 pausedAt = qint64(d.position() * 10'000'000);
        QVERIFY(waitUntil([&] { return d.reports("/Sessions/Playing/Progress").size() == 1; }));
        const QJsonObject paused = Desktop::body(d.reports("/Sessions/Playing/Progress").first());
        QCOMPARE(keysOf(paused), kProgressKeys);
        checkCommon(paused, d.album[0], session);
        checkPlaying(paused, true);
        QVERIFY(qAbs(ticks(paused) - pausedAt) < 2'000'000);
        spin(1600);
        QCOMPARE(d.reports("/Sessions/Playing/Progress").size(), 1);

        // A seek while paused reports the target at once, still paused.
        d.server.clearRequests();
        d.engine->seek(3.25);
        QVERIFY(waitUntil([&] { return d.reports("/Sessions/Playing/Progress").size() == 1; }));
        const QJsonObject seeked = Desktop::body(d.reports("/Sessions/Playing/Progress").first());
        checkCommon(seeked, d.album[0], session);
        checkPlaying(seeked, true);
        QCOMPARE(ticks(seeked), 32'500'000);

        // A skip: stopped for the entry left, at its position, then a start for the next one.
        d.engine->resume();
        QVERIFY(d.waitPlaying());
        d.server.clearRequests();
        const double left = d.position();
        d.engine->next();
        QVERIFY(waitUntil([&] { return !d.reports("/Sessions/Playing/Stopped").isEmpty() && !d.reports("/Sessions/Playing").isEmpty(); }));
        const QJsonObject stopped = Desktop::body(d.reports("/Sessions/Playing/Stopped").first());
        QCOMPARE(keysOf(stopped), kStoppedKeys);
        checkCommon(stopped, d.album[0], session);
        QCOMPARE(stopped.value("Failed").toBool(true), false);
        QCOMPARE(stopped.value("PlaylistItemId").toString(), QString("playlistItem0"));
        QVERIFY(qAbs(ticks(stopped) - qint64(left * 10'000'000)) < 3'000'000);
        QVERIFY(ticks(stopped) >= 32'500'000);

        const QJsonObject next = Desktop::body(d.reports("/Sessions/Playing").first());
        checkCommon(next, d.album[1], d.entryId(1));
        QCOMPARE(next.value("PlaylistItemId").toString(), QString("playlistItem1"));
        QVERIFY(d.entryId(1) != session);
        d.engine->stop();
    }

    // At the end of a track the player moves to the prepared next one without a gap: the
    // finished entry is reported stopped near its end and the next one started.
    void gaplessHandOver()
    {
        Desktop d;
        QVERIFY(d.start(2.5, 60000));
        d.engine->play(d.album, 0, false);
        QVERIFY(waitUntil([&] { return d.reports("/Sessions/Playing").size() == 2; }, 15000));
        QVERIFY(waitUntil([&] { return !d.reports("/Sessions/Playing/Stopped").isEmpty(); }));
        m_volumeLevel = int(d.engine->player().volume() * 100.0f);
        const auto starts = d.reports("/Sessions/Playing");
        const QJsonObject first = Desktop::body(starts[0]);
        const QJsonObject second = Desktop::body(starts[1]);
        checkCommon(first, d.album[0], d.entryId(0));
        checkCommon(second, d.album[1], d.entryId(1));
        QCOMPARE(second.value("PlaylistItemId").toString(), QString("playlistItem1"));
        QCOMPARE(ticks(second), 0);
        checkPlaying(second, false);

        const QJsonObject stopped = Desktop::body(d.reports("/Sessions/Playing/Stopped").first());
        QCOMPARE(keysOf(stopped), kStoppedKeys);
        checkCommon(stopped, d.album[0], d.entryId(0));
        QCOMPARE(stopped.value("PlaylistItemId").toString(), QString("playlistItem0"));
        // Reported when the entry is left: at (or just before) its end, never past it.
        QVERIFY2(ticks(stopped) >= 0 && ticks(stopped) <= 25'500'000, qPrintable(QString::number(ticks(stopped))));
        QCOMPARE(d.engine->playlist()->index(), 1);
        d.engine->stop();
    }

    // The mapping of the engine's values onto the wire.
    void bodyValues_data()
    {
        QTest::addColumn<bool>("transcoding");
        QTest::addColumn<LocalStorage::ShuffleMode>("shuffle");
        QTest::addColumn<LocalStorage::LoopMode>("loop");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("repeat");
        QTest::newRow("direct, in order, no repeat")
            << false << LocalStorage::ShuffleMode::off << LocalStorage::LoopMode::off << "DirectStream" << "Default" << "RepeatNone";
        QTest::newRow("transcoded, shuffled, repeat all")
            << true << LocalStorage::ShuffleMode::on << LocalStorage::LoopMode::playlist << "Transcode" << "Shuffle" << "RepeatAll";
        QTest::newRow("repeat one") << false << LocalStorage::ShuffleMode::off << LocalStorage::LoopMode::single
                                    << "DirectStream" << "Default" << "RepeatOne";
    }
    void bodyValues()
    {
        QFETCH(bool, transcoding);
        QFETCH(LocalStorage::ShuffleMode, shuffle);
        QFETCH(LocalStorage::LoopMode, loop);
        QFETCH(QString, method);
        QFETCH(QString, order);
        QFETCH(QString, repeat);
        TrackMetadata t;
        t.raw.Id = "item-9";
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'987, QTimeZone::utc());
        const auto start = json::parse(json::encode(PlaybackReporter::startBody(
                                           {t, transcoding, shuffle, "S-1", 12, loop, 50}, now)))
                               .toObject();
        QCOMPARE(start.value("PlayMethod").toString(), method);
        QCOMPARE(start.value("PlaybackOrder").toString(), order);
        QCOMPARE(start.value("RepeatMode").toString(), repeat);
        QCOMPARE(start.value("PlaylistItemId").toString(), QString("playlistItem12"));
        QCOMPARE(qint64(start.value("PlaybackStartTimeTicks").toDouble()), qint64(1'700'000'000) * 10'000'000);
        QCOMPARE(start.value("VolumeLevel").toInt(), 50);
        const auto progress = json::parse(json::encode(PlaybackReporter::progressBody(
                                              {t, true, transcoding, shuffle, "S-1", 420'000'000, loop, 0})))
                                  .toObject();
        QCOMPARE(progress.value("PlayMethod").toString(), method);
        QCOMPARE(progress.value("PlaybackOrder").toString(), order);
        QCOMPARE(progress.value("RepeatMode").toString(), repeat);
        QCOMPARE(progress.value("PlaylistItemId").toString(), QString("item-9"));
        QCOMPARE(progress.value("VolumeLevel").toInt(), 0);
        QCOMPARE(progress.value("IsPaused").toBool(), true);
    }

    // A report that gets no answer costs one error line; a refused one is logged with its
    // status. Neither line carries the token.
    void failedReportIsLoggedOnce_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no answer") << false << "reportPlaybackStopped failed:";
        QTest::newRow("refused") << true << "Playback report /Sessions/Playing/Stopped answered with status 500";
    }
    void failedReportIsLoggedOnce()
    {
        QFETCH(bool, answered);
        QFETCH(QString, expected);
        // Reports of earlier tests still under way end first (they are never awaited).
        spin(1500);
        Desktop d;
        QVERIFY(d.start(2.5, 60000, 1));
        if (answered)
            d.server.script("POST", "/Sessions/Playing/Stopped", standin::Response::empty(500));
        else
            d.server.injectFault("/Sessions/Playing/Stopped", standin::Fault::drop());
        {
            QMutexLocker lock(&g_logMutex);
            g_logged.clear();
        }
        g_previous = qInstallMessageHandler(recordMessages);
        PlaybackReporter reporter;
        reporter.reportStopped(*d.client, {d.album[0], "SESSION", 0, 10'000'000});
        const bool logged = waitUntil([&] {
            QMutexLocker lock(&g_logMutex);
            return std::any_of(g_logged.cbegin(), g_logged.cend(), [&](const QString &l) { return l.contains(expected); });
        }, 20000);
        spin(100);
        qInstallMessageHandler(g_previous);
        QVERIFY(logged);
        QMutexLocker lock(&g_logMutex);
        int failures = 0;
        for (const QString &line : std::as_const(g_logged)) {
            QVERIFY2(!line.contains(QLatin1String(kToken)), qPrintable(line));
            if (line.contains(expected))
                ++failures;
            if (line.contains("reportPlaybackStopped failed:"))
                QVERIFY2(line.startsWith("lirra.playback.PlaybackReporter"), qPrintable(line));
        }
        QCOMPARE(failures, 1);
    }
};

LIRRA_TEST_CLASS(ReporterTest)
#include "ReporterTest.moc"
