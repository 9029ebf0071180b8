// The time line: the seek bar's fill for every bound, the drag against a real engine (one seek
// on release, none after a track change or a cancel), the texts, and the audio-format line.

#include "NowPlayingFixture.h"
#include "common/TestMain.h"

#include "nowplaying/AudioFormatLine.h"
#include "nowplaying/SeekDragModel.h"
#include "nowplaying/SliderMath.h"
#include "playback/PlaybackSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace lirra;
using namespace lirra::test::nowplaying;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::nan("");
} // namespace

class TimelineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fill_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("expected");
        QTest::newRow("zero") << 0.0 << 240.0 << 0.0;
        QTest::newRow("half") << 120.0 << 240.0 << 0.5;
        QTest::newRow("at the bound") << 240.0 << 240.0 << 1.0;
        QTest::newRow("above the bound") << 300.0 << 240.0 << 1.0;
        QTest::newRow("negative") << -5.0 << 240.0 << 0.0;
        QTest::newRow("unknown duration") << 30.0 << inf << 0.0;
        QTest::newRow("duration zero") << 0.0 << 0.0 << 0.0;
        QTest::newRow("duration zero, value above") << 3.0 << 0.0 << 0.0;
        QTest::newRow("duration NaN") << 3.0 << notANumber << 0.0;
        QTest::newRow("value NaN") << notANumber << 240.0 << 0.0;
    }
    void fill()
    {
        QFETCH(double, value);
        QFETCH(double, upper);
        QFETCH(double, expected);
        QCOMPARE(SliderMath::fraction(value, 0, upper), expected);
    }

    void pointer_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("expected");
        QTest::newRow("middle of 300 over 240") << 150.0 << 300.0 << 240.0 << 120.0;
        QTest::newRow("left edge") << 0.0 << 300.0 << 240.0 << 0.0;
        QTest::newRow("past the right edge") << 420.0 << 300.0 << 240.0 << 240.0;
        QTest::newRow("past the left edge") << -30.0 << 300.0 << 240.0 << 0.0;
        QTest::newRow("no width") << 10.0 << 0.0 << 240.0 << 0.0;
        QTest::newRow("unknown duration") << 150.0 << 300.0 << inf << 0.0;
    }
    void pointer()
    {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(double, upper);
        QFETCH(double, expected);
        QCOMPARE(SliderMath::valueAt(x, width, upper), expected);
    }

    // Nothing playing: "00:00" twice, an empty disabled bar, no seek from a drag.
    void nothingPlaying()
    {
        Session s;
        QVERIFY(s.start({1, 20}));
        SeekDragModel line;
        line.setUserContext(s.context.get());
        line.setActive(true);
        QCOMPARE(line.elapsedText(), QStringLiteral("00:00"));
        QCOMPARE(line.totalText(), QStringLiteral("00:00"));
        QCOMPARE(line.remainingText(), QStringLiteral("\u221200:00"));
        QCOMPARE(line.fraction(), 0.0);
        QVERIFY(std::isinf(line.upperBound()));
        QVERIFY(!line.isEnabled());
        line.dragTo(10);
        QVERIFY(!line.isDragging());
        QCOMPARE(line.audioFormatLine(), QString());
    }

    // The queue plays to its end: both times go back to "00:00" and the bar is disabled.
    void queueEnds()
    {
        Session s;
        QVERIFY(s.start({1, 3}));
        SeekDragModel line;
        line.setInterval(0.05);
        line.setUserContext(s.context.get());
        line.setActive(true);
        QVERIFY(s.play(0));
        QVERIFY(waitUntil([&] { return line.elapsedText() == QLatin1String("00:02"); }));
        QCOMPARE(line.totalText(), QStringLiteral("00:03"));
        QVERIFY(waitUntil([&] { return s.currentId().isEmpty(); }));
        spin(200); // samples after the end change nothing
        QCOMPARE(line.elapsedText(), QStringLiteral("00:00"));
        QCOMPARE(line.totalText(), QStringLiteral("00:00"));
        QCOMPARE(line.remainingText(), QStringLiteral("\u221200:00"));
        QCOMPARE(line.fraction(), 0.0);
        QVERIFY(!line.isEnabled());
    }

    // A drag shows the dragged time and leaves the player alone; the release seeks once.
    void dragThenRelease()
    {
        Session s;
        QVERIFY(s.start({2, 90}));
        SeekDragModel line;
        line.setInterval(0.05);
        line.setUserContext(s.context.get());
        line.setActive(true);
        QVERIFY(s.play(0));
        QVERIFY(waitUntil([&] { return line.isEnabled(); }));
        QCOMPARE(line.totalText(), QStringLiteral("01:30"));

        line.dragToFraction(0.5);
        QVERIFY(line.isDragging());
        line.dragTo(75);
        QCOMPARE(line.elapsedText(), QStringLiteral("01:15"));
        QCOMPARE(line.remainingText(), QStringLiteral("\u221200:15"));
        QCOMPARE(line.fraction(), 75.0 / 90.0);
        spin(150);
        QVERIFY(s.position() < 5); // untouched while dragging
        QVERIFY(!s.engine->isSeeking());
        QCOMPARE(line.elapsedText(), QStringLiteral("01:15")); // samples do not move the thumb

        line.release();
        QVERIFY(!line.isDragging());
        QVERIFY(s.engine->isSeeking());
        QCOMPARE(*s.engine->isSeeking(), 75.0);
        QCOMPARE(line.elapsedText(), QStringLiteral("01:15")); // the seek target at once
        QVERIFY(waitUntil([&] { return !s.engine->isSeeking() && s.position() >= 75; }));
        line.release(); // a second release without a drag does nothing
        QVERIFY(!s.engine->isSeeking());
    }

    // The drag's entry is gone at release (the track changed): no seek, the drag ends at once.
    void dragThenTrackChange()
    {
        Session s;
        QVERIFY(s.start({2, 90}));
        SeekDragModel line;
        line.setUserContext(s.context.get());
        line.setActive(true);
        QVERIFY(s.play(0));
        QVERIFY(waitUntil([&] { return line.isEnabled(); }));
        line.dragTo(60);
        s.engine->next(false);
        QVERIFY(!line.isDragging());
        QVERIFY(waitUntil([&] { return s.engine->playlist()->index() == 1 && s.waitPlaying(); }));
        line.release();
        QVERIFY(!s.engine->isSeeking());
        spin(200);
        QVERIFY(s.position() < 10);

        // A cancelled gesture seeks nothing either.
        line.dragTo(40);
        line.cancel();
        QVERIFY(!line.isDragging());
        line.release();
        QVERIFY(!s.engine->isSeeking());
    }

    // The format line: transcoding by setting and network, else the stream's own facts.
    void formatLine_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("cellular");
        QTest::addColumn<QString>("expected");
        QTest::newRow("never") << "never" << false << "FLAC \u00b7 44.1 kHz \u00b7 Stereo";
        QTest::newRow("always, Wi-Fi 256") << "always" << false << "AAC \u00b7 44.1 kHz \u00b7 Stereo \u00b7 256 kbps";
        QTest::newRow("cellular only on cellular") << "cellularOnly" << true << "AAC \u00b7 44.1 kHz \u00b7 Stereo \u00b7 64 kbps";
        QTest::newRow("cellular only on Wi-Fi") << "cellularOnly" << false << "FLAC \u00b7 44.1 kHz \u00b7 Stereo";
    }
    void formatLine()
    {
        QFETCH(QString, mode);
        QFETCH(bool, cellular);
        QFETCH(QString, expected);
        Session s;
        QVERIFY(s.start({1, 20}));
        PlaybackSettings settings(s.settingsFile());
        settings.setValue(PlaybackSettings::transcodeWifiBitRateKey, QStringLiteral("n256kbps"));
        settings.setValue(PlaybackSettings::transcodeCellularBitRateKey, QStringLiteral("n64kbps"));
        // The format line reads the mode as drawn; the stream itself is always the direct file here.
        QVERIFY(s.play(0));
        settings.setValue(PlaybackSettings::transcodeModeKey, mode);
        s.network->setCellular(cellular);
        SeekDragModel line;
        line.setUserContext(s.context.get());
        QCOMPARE(line.audioFormatLine(), expected);
        s.context->settings()->setStatsForNerds(false);
        QCOMPARE(line.audioFormatLine(), QString());
    }

    void streamFacts_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<qint64>("channels");
        QTest::addColumn<QString>("expected");
        QTest::newRow("48 kHz") << "flac" << qint64(48000) << qint64(2) << "FLAC \u00b7 48 kHz \u00b7 Stereo";
        QTest::newRow("88.2 kHz") << "flac" << qint64(88200) << qint64(1) << "FLAC \u00b7 88.2 kHz \u00b7 Mono";
        QTest::newRow("11.0 kHz") << "" << qint64(11025) << qint64(-1) << "11.0 kHz";
        QTest::newRow("22.1 kHz") << "" << qint64(22050) << qint64(-1) << "22.1 kHz";
        QTest::newRow("47,999 Hz") << "" << qint64(47999) << qint64(-1) << "48.0 kHz";
        QTest::newRow("6 channels") << "" << qint64(-1) << qint64(6) << "6ch";
        QTest::newRow("0 channels") << "" << qint64(-1) << qint64(0) << "0ch";
        QTest::newRow("codec only") << "mp3" << qint64(-1) << qint64(-1) << "MP3";
        QTest::newRow("nothing") << "" << qint64(-1) << qint64(-1) << "";
    }
    void streamFacts()
    {
        QFETCH(QString, codec);
        QFETCH(qint64, rate);
        QFETCH(qint64, channels);
        QFETCH(QString, expected);
        MediaStream stream;
        if (!codec.isEmpty())
            stream.Codec = codec;
        if (rate >= 0)
            stream.SampleRate = rate;
        if (channels >= 0)
            stream.Channels = channels;
        QCOMPARE(audioStreamFacts(stream).value_or(QString()), expected);
    }
};

LIRRA_TEST_CLASS(TimelineTest)
#include "tst_timeline.moc"
