// The volume control over a real engine: the symbol for each level, mute and unmute, the steps,
// the player's volume scaled by the loudness factor and capped, and every control (and the
// session's copy) in step.

#include "NowPlayingFixture.h"
#include "common/TestMain.h"

#include "nowplaying/VolumeControlModel.h"
#include "playback/PlaybackSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace lirra;
using namespace lirra::test::nowplaying;

class VolumeTest : public QObject
{
    Q_OBJECT

    static float stored(const Session &s) { return LocalStorage(s.settingsFile()).volume(); }

private Q_SLOTS:
    void symbol_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("0") << 0.0f << "speaker.slash.fill";
        QTest::newRow("0.2") << 0.2f << "speaker.wave.1.fill";
        QTest::newRow("just below 0.33") << 0.3299f << "speaker.wave.1.fill";
        QTest::newRow("0.33") << 0.33f << "speaker.wave.2.fill";
        QTest::newRow("0.66") << 0.66f << "speaker.wave.3.fill";
        QTest::newRow("1") << 1.0f << "speaker.wave.3.fill";
    }
    void symbol()
    {
        QFETCH(float, level);
        QFETCH(QString, symbol);
        QCOMPARE(VolumeControlModel::volumeSymbol(level), symbol);
    }

    // The player's volume is the level times the track's loudness factor, capped at full; the
    // level itself is stored and published unscaled.
    void gains_data()
    {
        QTest::addColumn<bool>("normalize");
        QTest::addColumn<double>("trackGainDb"); // before the default +6 dB boost
        QTest::addColumn<float>("level");
        QTest::addColumn<float>("player");
        QTest::newRow("no normalisation") << false << 0.0 << 0.8f << 0.8f;
        QTest::newRow("factor 1.5 caps at full") << true << 20 * std::log10(1.5) - 6 << 0.8f << 1.0f;
        QTest::newRow("factor 0.5") << true << 20 * std::log10(0.5) - 6 << 0.8f << 0.4f;
        QTest::newRow("factor 0.5 at 0") << true << 20 * std::log10(0.5) - 6 << 0.0f << 0.0f;
    }
    void gains()
    {
        QFETCH(bool, normalize);
        QFETCH(double, trackGainDb);
        QFETCH(float, level);
        QFETCH(float, player);
        Session s;
        QVERIFY(s.start({1, 20}));
        PlaybackSettings(s.settingsFile()).setValue(PlaybackSettings::volumeNormalizationKey, normalize);
        TrackMetadata track = s.album[0];
        track.raw.NormalizationGain = trackGainDb;
        QVERIFY(s.play(0, {track}));
        VolumeControlModel control;
        control.setUserContext(s.context.get());
        control.commitVolume(level);
        QCOMPARE(control.volume(), level);
        QCOMPARE(stored(s), level);
        QCOMPARE(s.context->playbackVolume(), level);
        QVERIFY2(qAbs(s.engine->player().volume() - player) < 1e-4, qPrintable(QString::number(s.engine->player().volume())));

        // The next track's factor picks up the level stored last.
        s.engine->stop();
        QCOMPARE(stored(s), level);
        QVERIFY(qAbs(s.engine->player().volume() - level) < 1e-6);
    }

    // Mute remembers the level; unmute brings it back; a control that never muted unmutes to 0.5.
    void muteAndSteps()
    {
        Session s;
        QVERIFY(s.start({1, 20}));
        VolumeControlModel control;
        control.setUserContext(s.context.get());
        QCOMPARE(control.volume(), 0.5f); // nothing stored yet
        control.commitVolume(0.8f);
        control.toggleMute();
        QCOMPARE(control.volume(), 0.0f);
        QCOMPARE(stored(s), 0.0f);
        QCOMPARE(s.context->playbackVolume(), 0.0f);
        QCOMPARE(s.engine->player().volume(), 0.0f);
        QCOMPARE(control.symbol(), QStringLiteral("speaker.slash.fill"));
        control.toggleMute();
        QCOMPARE(control.volume(), 0.8f);
        QCOMPARE(stored(s), 0.8f);
        QCOMPARE(control.rememberedLevel(), std::optional<float>(0.8f)); // kept after unmuting

        // Each control keeps its own remembered level: unmuting from one that never muted gives 0.5.
        control.toggleMute();
        VolumeControlModel other;
        other.setUserContext(s.context.get());
        QCOMPARE(other.volume(), 0.0f);
        other.toggleMute();
        QCOMPARE(other.volume(), 0.5f);
        QCOMPARE(control.volume(), 0.5f); // in step
        // Level 0 reached by steps is not a mute: unmuting restores the remembered level, or 0.5.
        other.commitVolume(0.05f);
        other.decreaseVolume();
        QCOMPARE(other.volume(), 0.0f);
        QCOMPARE(control.volume(), 0.0f);
        control.toggleMute();
        QCOMPARE(control.volume(), 0.8f);
        QCOMPARE(other.volume(), 0.8f);

        other.commitVolume(0.95f);
        other.increaseVolume();
        QCOMPARE(other.volume(), 1.0f);
        QSignalSpy published(s.context.get(), &UserContext::playbackVolumeChanged);
        QSignalSpy written(s.engine.get(), &PlaybackEngine::volumeLevelChanged);
        other.increaseVolume(); // at full: written again, nothing else changes
        QCOMPARE(other.volume(), 1.0f);
        QCOMPARE(written.size(), 1);
        QCOMPARE(published.size(), 0);
        other.commitVolume(0);
        other.decreaseVolume();
        QCOMPARE(other.volume(), 0.0f);
    }

    // A level set outside the controls (the desktop display goes through the engine) reaches
    // the session's copy and every control; a control made later starts at it.
    void levelFromElsewhere()
    {
        Session s;
        QVERIFY(s.start({1, 20}));
        VolumeControlModel control;
        control.setUserContext(s.context.get());
        s.engine->setVolume(0.3f);
        QCOMPARE(s.context->playbackVolume(), 0.3f);
        QCOMPARE(control.volume(), 0.3f);
        VolumeControlModel later;
        later.setUserContext(s.context.get());
        QCOMPARE(later.volume(), 0.3f);
    }
};

LIRRA_TEST_CLASS(VolumeTest)
#include "tst_volume.moc"
