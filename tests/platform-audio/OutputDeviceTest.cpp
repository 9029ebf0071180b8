#include "AudioFixture.h"
#include "common/PulseAudio.h"
#include "common/TestMain.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace lirra::test::audio;

namespace {

using lirra::test::pactl;
using lirra::test::sinkOfThisProcess;

QString deviceNamed(const QueuePlayer &player, const QString &displayName)
{
    for (const auto &d : player.outputDevices()) {
        if (d.displayName == displayName)
            return d.id;
    }
    return {};
}

} // namespace

class OutputDeviceTest : public QObject
{
    Q_OBJECT

    bool soundServer() const { return lirra::test::testSoundServer(); }

private Q_SLOTS:
    // The stream moves between the two null sinks as the device is chosen, while playing.
    void selectionMovesTheStream()
    {
        if (!soundServer())
            QSKIP("needs the PulseAudio with the null sinks lirra_a and lirra_b that scripts/test starts");
        GstQueuePlayer player;
        QVERIFY(waitUntil([&] { return !deviceNamed(player, QStringLiteral("Lirra-B")).isEmpty(); }, 3000));
        QVERIFY(player.hasAudioOutput());
        const QString a = deviceNamed(player, QStringLiteral("Lirra-A"));
        const QString b = deviceNamed(player, QStringLiteral("Lirra-B"));
        QVERIFY(!a.isEmpty());
        QVERIFY(!player.setOutputDevice(QStringLiteral("pulse:no-such-sink")));

        QSignalSpy changed(&player, &QueuePlayer::outputDeviceChanged);
        QVERIFY(player.setOutputDevice(b));
        QCOMPARE(player.outputDeviceId(), b);
        QCOMPARE(changed.size(), 1);
        auto item = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Flac, 8.0, 220)));
        player.insertItem(item);
        player.play();
        QVERIFY(waitUntil([&] { return sinkOfThisProcess() == QLatin1String("lirra_b"); }, 5000));

        QVERIFY(player.setOutputDevice(a));
        QVERIFY2(waitUntil([&] { return sinkOfThisProcess() == QLatin1String("lirra_a"); }, 5000),
                 qPrintable(sinkOfThisProcess()));
        QCOMPARE(player.rate(), 1.0);
        QVERIFY(player.setOutputDevice(b));
        QVERIFY(waitUntil([&] { return sinkOfThisProcess() == QLatin1String("lirra_b"); }, 5000));
        const double before = player.currentTime();
        QVERIFY(waitUntil([&] { return player.currentTime() > before + 0.3; }, 3000)); // still playing
    }

    // A chosen device that disappears: back to the default, with a notice, still playing.
    void vanishedDeviceFallsBackToDefault()
    {
        if (!soundServer())
            QSKIP("needs the PulseAudio that scripts/test starts");
        const QString name = QStringLiteral("lirra_t%1").arg(QCoreApplication::applicationPid());
        const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                      QStringLiteral("sink_name=") + name,
                                      QStringLiteral("sink_properties=device.description=Lirra-T%1").arg(QCoreApplication::applicationPid())})
                                   .trimmed();
        QVERIFY(!module.isEmpty());
        auto unload = qScopeGuard([&] { pactl({QStringLiteral("unload-module"), module}); });

        GstQueuePlayer player;
        Recorder rec(player);
        const QString display = QStringLiteral("Lirra-T%1").arg(QCoreApplication::applicationPid());
        QVERIFY(waitUntil([&] { return !deviceNamed(player, display).isEmpty(); }, 5000));
        QVERIFY(player.setOutputDevice(deviceNamed(player, display)));
        auto item = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Flac, 8.0, 220)));
        player.insertItem(item);
        player.play();
        QVERIFY(waitUntil([&] { return sinkOfThisProcess() == name; }, 5000));

        QSignalSpy devices(&player, &QueuePlayer::outputDevicesChanged);
        pactl({QStringLiteral("unload-module"), module});
        unload.dismiss();
        QVERIFY(waitUntil([&] { return player.outputDeviceId().isEmpty(); }, 5000));
        QVERIFY(!devices.isEmpty());
        QVERIFY(deviceNamed(player, display).isEmpty());
        QCOMPARE(rec.notices.size(), 1);
        QVERIFY(rec.notices.first().contains(QLatin1String("default")));
        QVERIFY(waitUntil([&] { return sinkOfThisProcess().startsWith(QLatin1String("lirra_")) && sinkOfThisProcess() != name; }, 5000));
        QCOMPARE(player.rate(), 1.0);
        const double before = player.currentTime();
        QVERIFY(waitUntil([&] { return player.currentTime() > before + 0.3; }, 3000));
        QVERIFY(rec.failed.isEmpty());
    }
};

LIRRA_TEST_CLASS(OutputDeviceTest)

// Without any sound server or card, playback is not pretended: the player says there is no output.
class NoOutputTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saysSoWhenNoOutputExists()
    {
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/lirra-no-pulse");
        auto restore = qScopeGuard([&] {
            if (saved.isEmpty())
                qunsetenv("PULSE_SERVER");
            else
                qputenv("PULSE_SERVER", saved);
        });
        GstQueuePlayer player;
        if (!player.outputDevices().isEmpty())
            QSKIP("this machine has an audio device besides the sound server");
        Recorder rec(player);
        QVERIFY(!player.hasAudioOutput());
        auto item = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Wav, 1.0, 440)));
        player.insertItem(item);
        player.play();
        QVERIFY(!rec.notices.isEmpty());
        QCOMPARE(rec.notices.first(), GstQueuePlayer::noOutputMessage());
        QVERIFY(!player.hasAudioOutput());
    }
};

LIRRA_TEST_CLASS(NoOutputTest)
#include "OutputDeviceTest.moc"
