// The output-device picker with the PulseAudio and its null sinks that scripts/test starts:
// choosing a sink while playing moves the stream (seen with pactl), every picker shows the same
// choice, and a sink that goes away brings playback back to the default with a notice.

#include "NowPlayingFixture.h"
#include "common/PulseAudio.h"
#include "common/TestMain.h"

#include "nowplaying/OutputDevicePickerModel.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::nowplaying;

namespace {

using lirra::test::pactl;
using lirra::test::sinkOfThisProcess;

int rowNamed(const OutputDevicePickerModel &m, const QString &name)
{
    for (int i = 0; i < m.rowCount(); ++i) {
        if (m.data(m.index(i), OutputDevicePickerModel::NameRole).toString() == name)
            return i;
    }
    return -1;
}

QString idOf(const OutputDevicePickerModel &m, const QString &name)
{
    const int row = rowNamed(m, name);
    return row < 0 ? QString() : m.data(m.index(row), OutputDevicePickerModel::DeviceIdRole).toString();
}

// The engine of the session, but playing to the sound server.
struct SoundSession {
    Session s;
    bool start()
    {
        if (!s.start({1, 60}))
            return false;
        PlaybackEngine::Options options;
        options.player = std::make_unique<platform::audio::GstQueuePlayer>(); // the sound server, devices followed
        options.settingsFile = s.settingsFile();
        options.reportIntervalMs = 3600 * 1000;
        s.context.reset();
        s.engine = std::make_unique<PlaybackEngine>(std::move(options));
        s.context = std::make_unique<UserContext>(s.viewId, *s.client, nullptr, UserContext::Options{s.engine.get(), s.settingsFile()});
        return true;
    }
};

} // namespace

class DevicePickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The view sets the session and an empty engine (the session's is meant), in whichever order
    // QML takes them.
    void sessionWithoutAnEngineInEitherOrder_data()
    {
        QTest::addColumn<bool>("engineFirst");
        QTest::newRow("session, then no engine") << false;
        QTest::newRow("no engine, then session") << true;
    }
    void sessionWithoutAnEngineInEitherOrder()
    {
        QFETCH(bool, engineFirst);
        if (!lirra::test::testSoundServer())
            QSKIP("needs the PulseAudio with the null sinks lirra_a and lirra_b that scripts/test starts");
        SoundSession sound;
        QVERIFY(sound.start());
        OutputDevicePickerModel picker;
        if (engineFirst)
            picker.setEngineObject(nullptr);
        picker.setUserContextObject(sound.s.context.get());
        if (!engineFirst)
            picker.setEngineObject(nullptr);
        QCOMPARE(picker.engineObject(), sound.s.engine.get());
        QVERIFY(waitUntil([&] { return rowNamed(picker, QStringLiteral("Lirra-A")) > 0 && rowNamed(picker, QStringLiteral("Lirra-B")) > 0; }, 5000));
    }

    void choosingMovesPlaybackLive()
    {
        if (!lirra::test::testSoundServer())
            QSKIP("needs the PulseAudio with the null sinks lirra_a and lirra_b that scripts/test starts");
        SoundSession sound;
        QVERIFY(sound.start());
        Session &s = sound.s;
        OutputDevicePickerModel bar, fullscreen;
        bar.setUserContextObject(s.context.get());
        fullscreen.setEngine(s.engine.get());
        QVERIFY(waitUntil([&] { return rowNamed(bar, QStringLiteral("Lirra-B")) > 0; }, 5000));
        QCOMPARE(bar.data(bar.index(0), OutputDevicePickerModel::NameRole).toString(), QStringLiteral("System Default"));
        QVERIFY(bar.data(bar.index(0), OutputDevicePickerModel::IsSelectedRole).toBool());
        QVERIFY(!bar.routedElsewhere());
        QVERIFY(bar.hasAudioOutput());

        QVERIFY(s.play(0));
        QVERIFY(waitUntil([&] { return sinkOfThisProcess() == QLatin1String("lirra_a"); }, 5000)); // the default
        QSignalSpy both(&fullscreen, &OutputDevicePickerModel::selectionChanged);
        QVERIFY(bar.choose(idOf(bar, QStringLiteral("Lirra-B"))));
        QVERIFY2(waitUntil([&] { return sinkOfThisProcess() == QLatin1String("lirra_b"); }, 5000), qPrintable(sinkOfThisProcess()));
        QVERIFY(!both.isEmpty());
        QCOMPARE(fullscreen.selectedName(), QStringLiteral("Lirra-B"));
        QVERIFY(fullscreen.data(fullscreen.index(rowNamed(fullscreen, "Lirra-B")), OutputDevicePickerModel::IsSelectedRole).toBool());
        QVERIFY(bar.routedElsewhere() && fullscreen.routedElsewhere()); // tinted: not the default sink
        const double before = s.position();
        QVERIFY(waitUntil([&] { return s.position() > before + 0.3; }, 3000)); // still playing

        // Picking the default sink by name is not "elsewhere"; back to the system default.
        QVERIFY(fullscreen.choose(idOf(fullscreen, QStringLiteral("Lirra-A"))));
        QVERIFY(!bar.routedElsewhere());
        QVERIFY(waitUntil([&] { return sinkOfThisProcess() == QLatin1String("lirra_a"); }, 5000));
        QVERIFY(bar.choose(QString()));
        QCOMPARE(bar.selectedId(), QString());

        QSignalSpy notices(&bar, &OutputDevicePickerModel::notice);
        QVERIFY(!bar.choose(QStringLiteral("pulse:no-such-sink")));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(bar.selectedId(), QString());
    }

    void vanishedSinkFallsBackWithANotice()
    {
        if (!lirra::test::testSoundServer())
            QSKIP("needs the PulseAudio that scripts/test starts");
        const QString pid = QString::number(QCoreApplication::applicationPid());
        const QString name = QStringLiteral("lirra_p") + pid;
        const QString display = QStringLiteral("Lirra-P") + pid;
        const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                      QStringLiteral("sink_name=") + name,
                                      QStringLiteral("sink_properties=device.description=") + display})
                                   .trimmed();
        QVERIFY(!module.isEmpty());
        auto unload = qScopeGuard([&] { pactl({QStringLiteral("unload-module"), module}); });

        SoundSession sound;
        QVERIFY(sound.start());
        Session &s = sound.s;
        OutputDevicePickerModel picker;
        picker.setEngine(s.engine.get());
        QVERIFY(waitUntil([&] { return rowNamed(picker, display) > 0; }, 5000));
        QVERIFY(s.play(0));
        QVERIFY(picker.choose(idOf(picker, display)));
        QVERIFY(waitUntil([&] { return sinkOfThisProcess() == name; }, 5000));
        QVERIFY(picker.routedElsewhere());

        QSignalSpy notices(&picker, &OutputDevicePickerModel::notice);
        pactl({QStringLiteral("unload-module"), module});
        unload.dismiss();
        QVERIFY(waitUntil([&] { return picker.selectedId().isEmpty(); }, 5000));
        QVERIFY(waitUntil([&] { return rowNamed(picker, display) < 0; }, 5000));
        QVERIFY(!notices.isEmpty());
        QVERIFY(notices.first().at(0).toString().contains(QLatin1String("default")));
        QVERIFY(!picker.routedElsewhere());
        QCOMPARE(picker.selectedName(), QStringLiteral("System Default"));
        QVERIFY(waitUntil([&] { return sinkOfThisProcess() == QLatin1String("lirra_a"); }, 5000));
        const double before = s.position();
        QVERIFY(waitUntil([&] { return s.position() > before + 0.3; }, 3000));
    }
};

LIRRA_TEST_CLASS(DevicePickerTest)
#include "tst_devicepicker.moc"
