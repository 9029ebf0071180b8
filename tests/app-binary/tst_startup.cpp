// The real binary as it starts on a desktop: a second launch hands over to the running player
// and ends cleanly, a restored track plays when asked, and the output-device picker offers the
// session's sinks.

#include "AppBinary.h"

#include "common/GeneratedMedia.h"
#include "common/PulseAudio.h"
#include "common/TestMain.h"
#include "StandinServer.h"

#include "api/Json.h"
#include "playback/PersistedPlaybackState.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::app;

namespace {

// A stand-in server with one user and a music library holding an album of one-minute tones.
struct Library {
    Library()
    {
        port = server.start();
        auto &lib = server.library();
        userId = lib.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        musicId = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        const QString artist = lib.addArtist(QStringLiteral("Tone Quartet"));
        const QString albumId = lib.addAlbum(musicId, QStringLiteral("Sine Studies"), {artist});
        for (int i = 0; i < 2; ++i) {
            const QString title = QStringLiteral("Study %1").arg(i + 1);
            const QString id = server.library().addTrack(albumId, title, i + 1, 60, {artist});
            server.addMediaFile(id, generatedTone(QStringLiteral("app-binary"), standin::AudioFormat::Flac, 60, 330 + 110 * i),
                                "audio/flac");
            TrackMetadata t;
            t.raw.Id = id;
            t.raw.Name = title;
            t.raw.AlbumId = albumId;
            t.raw.Album = QStringLiteral("Sine Studies");
            t.raw.ArtistItems = QList<NameGuidPair>{{artist, QStringLiteral("Tone Quartet")}};
            t.raw.RunTimeTicks = qint64(60) * 10'000'000;
            tracks.append(t);
        }
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    // A home whose player starts signed in to this library.
    void signIn(const AppHome &home) { home.saveLogin(url(), userId, QStringLiteral("alice"), server.issueToken(userId), musicId); }

    standin::StandinServer server;
    quint16 port = 0;
    QString userId, musicId;
    QList<TrackMetadata> tracks;
};

// Plain calls (no introspection), answered while this event loop runs: the stand-in in this
// process must keep serving the player meanwhile.
QDBusMessage mprisCall(const QString &interface, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(AppProcess::mprisName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, scaledTimeout(5000));
    processEventsUntil([&] { return pending.isFinished(); }, 6000);
    return pending.reply();
}

QDBusMessage mprisPlay()
{
    return mprisCall(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Play"));
}

QVariant mprisProperty(const char *name)
{
    const QDBusMessage reply = mprisCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                         {QStringLiteral("org.mpris.MediaPlayer2.Player"), QString::fromLatin1(name)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

double mprisPositionSeconds()
{
    const QVariant v = mprisProperty("Position");
    return v.isValid() ? v.toLongLong() / 1e6 : -1;
}

// The sink inputs of process `pid` as pactl lists them (one block each).
QStringList sinkInputsOf(qint64 pid)
{
    QStringList out;
    for (const QString &block : pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}).split(QStringLiteral("Sink Input #"))) {
        if (block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid)))
            out.append(block);
    }
    return out;
}

// The name of the sink that process `pid` plays on (its first sink input), or empty.
QString sinkOf(qint64 pid)
{
    const QStringList inputs = sinkInputsOf(pid);
    if (inputs.isEmpty())
        return {};
    QString index;
    for (const QString &line : inputs.first().split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("Sink: ")))
            index = line.trimmed().mid(6).trimmed();
    }
    for (const QString &line : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).split(QLatin1Char('\n'))) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() > 1 && cols[0] == index)
            return cols[1];
    }
    return {};
}

// The rows ("name\tid") of the now-playing bar's picker as the binary printed them last
// (LIRRA_TEST_DEVICE_PICKER).
QStringList pickerRows(const QByteArray &output)
{
    static const QByteArray mark("lirra-device-picker devicePicker: ");
    QStringList rows;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(mark))
            rows = QString::fromUtf8(line.mid(mark.size())).split(QLatin1Char('|'));
    }
    return rows;
}

bool playsSound(qint64 pid)
{
    for (const QString &block : sinkInputsOf(pid)) {
        if (block.contains(QLatin1String("Corked: no")))
            return true;
    }
    return false;
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("the binary tests need the test session's display (scripts/test)");
    }

    // A second launch shows the running player and ends with status 0, each time: nothing it
    // started on its workers outlives the application object.
    void secondLaunchHandsOverAndEnds()
    {
        Library library;
        AppHome home;
        library.signIn(home);
        AppProcess running(home);
        QVERIFY(running.start());
        QVERIFY2(running.waitForMpris(), running.describe().constData());
        for (int launch = 0; launch < 5; ++launch) {
            AppProcess second(home, {}, AppProcess::Kind::handOver);
            QVERIFY(second.start());
            QVERIFY2(second.waitForExit(), second.describe().constData());
            QVERIFY2(second.exitedWith(0), (QByteArray::number(launch + 1) + ". launch: " + second.describe()).constData());
            QVERIFY2(running.isRunning(), running.describe().constData());
        }
    }

    // The saved queue and position come back paused (also after the player was killed), and
    // Play goes on from there with sound, however long the track was shown paused.
    void restoredTrackPlaysOnPlay_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("a saved state") << "saved";
        QTest::newRow("after a player that played was killed") << "killed";
    }
    void restoredTrackPlaysOnPlay()
    {
        QFETCH(QString, before);
        if (!testSoundServer())
            QSKIP("needs the test session's sound server");
        Library library;
        AppHome home;
        library.signIn(home);
        const double saved = 20;
        writeState(home, library, saved);
        if (before != QLatin1String("saved")) {
            // A player that restored that state, played on from it and was then stopped.
            AppProcess first(home);
            QVERIFY(first.start());
            QVERIFY2(first.waitForMpris(), first.describe().constData());
            QVERIFY(processEventsUntil([&] { return std::abs(mprisPositionSeconds() - saved) < 1; }, 20000));
            mprisPlay();
            QVERIFY2(processEventsUntil([&] { return mprisPositionSeconds() > saved + 3; }, 10000), first.describe().constData());
            first.killHard();
        }

        AppProcess player(home);
        QVERIFY(player.start());
        QVERIFY2(player.waitForMpris(), player.describe().constData());
        QVERIFY2(processEventsUntil([&] { return mprisProperty("PlaybackStatus").toString() == QLatin1String("Paused")
                                                && mprisPositionSeconds() >= saved - 0.5; }, 20000),
                 qPrintable(QStringLiteral("position %1 s; ").arg(mprisPositionSeconds()) + QString::fromUtf8(player.describe())));
        const double restored = mprisPositionSeconds();
        // The listener takes a while before pressing Play: the restored track stays paused. A
        // sound stream held that long used to start only after as long a silence.
        test::spin(5000);

        const QDBusMessage played = mprisPlay();
        QVERIFY2(played.type() == QDBusMessage::ReplyMessage, qPrintable(played.errorMessage()));
        // The test's idle null sink takes up to two seconds to start any new stream.
        QVERIFY2(processEventsUntil([&] { return mprisPositionSeconds() > restored + 1; }, 4000),
                 qPrintable(QStringLiteral("restored %1 s, now %2 s; ").arg(restored).arg(mprisPositionSeconds())
                            + QString::fromUtf8(player.output().right(1500))));
        QCOMPARE(mprisProperty("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVERIFY2(processEventsUntil([&] { return playsSound(player.pid()); }, 5000),
                 qPrintable(sinkInputsOf(player.pid()).join(QStringLiteral("\n---\n"))));
    }

    // With no GStreamer registry yet (the first start after installing, or after a GStreamer
    // update) and a library on the plugin path that takes seconds to open, Home's first rows draw
    // before the audio libraries are in, and a play asked for meanwhile starts once they are.
    void playAskedWhileTheAudioLibrariesLoadStartsOnceTheyAreIn()
    {
        if (!testSoundServer())
            QSKIP("needs the test session's sound server");
        if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            QSKIP("the sanitizer build's window is slower than the slow library's scan");
        Library library;
        AppHome home;
        library.signIn(home);
        const double saved = 10;
        writeState(home, library, saved);
        AppProcess player(home, {{QStringLiteral("GST_REGISTRY"), home.path(QStringLiteral("registry.bin"))},
                                 {QStringLiteral("GST_PLUGIN_PATH"), QStringLiteral(LIRRA_SLOW_PLUGIN_DIR)},
                                 {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lirra.startup.info=true")}});
        const auto marks = [&] {
            QList<QByteArray> out;
            for (const QByteArray &line : player.output().split('\n')) {
                const qsizetype at = line.indexOf("lirra.startup: ");
                if (at >= 0)
                    out.append(line.mid(at + 15).trimmed().split(' ').value(0));
            }
            return out;
        };
        QVERIFY(player.start());
        QVERIFY2(player.waitForMpris(), player.describe().constData());
        // The restored track is shown paused at its place while the libraries still load.
        QVERIFY2(processEventsUntil([&] { return mprisProperty("PlaybackStatus").toString() == QLatin1String("Paused")
                                                && std::abs(mprisPositionSeconds() - saved) < 0.5; }, 20000),
                 player.describe().constData());
        QVERIFY2(!marks().contains("audio-warm"), marks().join(' ').constData());
        const QDBusMessage played = mprisPlay();
        QVERIFY2(played.type() == QDBusMessage::ReplyMessage, qPrintable(played.errorMessage()));
        QVERIFY2(player.waitForOutput("audio-warm", 60000), player.describe().constData());
        QVERIFY2(processEventsUntil([&] { return mprisPositionSeconds() > saved + 1; }, 10000),
                 qPrintable(QStringLiteral("now %1 s; ").arg(mprisPositionSeconds()) + QString::fromUtf8(player.describe())));
        QCOMPARE(mprisProperty("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVERIFY2(processEventsUntil([&] { return playsSound(player.pid()); }, 5000),
                 qPrintable(sinkInputsOf(player.pid()).join(QStringLiteral("\n---\n"))));
        // Home's rows were on screen before the libraries were in.
        QVERIFY2(processEventsUntil([&] { return marks().contains("rows-frame"); }, 10000), marks().join(' ').constData());
        const QList<QByteArray> seen = marks();
        QVERIFY2(seen.indexOf("rows-frame") < seen.indexOf("audio-warm"), seen.join(' ').constData());
    }

    // The picker lists the system default and both sinks of the test session, and a choice moves
    // the playing stream.
    void outputPickerListsTheSessionSinks()
    {
        if (!testSoundServer())
            QSKIP("needs the test session's sound server");
        Library library;
        AppHome home;
        library.signIn(home);
        writeState(home, library, 5);
        AppProcess player(home, {{QStringLiteral("LIRRA_TEST_DEVICE_PICKER"), QStringLiteral("1")}});
        QVERIFY(player.start());
        QVERIFY2(player.waitForMpris(), player.describe().constData());
        const QStringList expected{QStringLiteral("System Default\t"), QStringLiteral("Lirra-A\tpulse:lirra_a"),
                                   QStringLiteral("Lirra-B\tpulse:lirra_b")};
        const auto listed = [&] {
            const QStringList rows = pickerRows(player.output());
            return !rows.isEmpty() && rows.first() == expected.first() && rows.contains(expected.at(1))
                   && rows.contains(expected.at(2));
        };
        QVERIFY2(processEventsUntil(listed, 10000), qPrintable(pickerRows(player.output()).join(QStringLiteral(" | "))));
        QCOMPARE(pickerRows(player.output()).size(), 3);

        QVERIFY(processEventsUntil([] { return mprisProperty("PlaybackStatus").toString() == QLatin1String("Paused"); }, 20000));
        mprisPlay();
        QVERIFY2(processEventsUntil([&] { return playsSound(player.pid()) && sinkOf(player.pid()) == QLatin1String("lirra_a"); }, 10000),
                 qPrintable(sinkInputsOf(player.pid()).join(QStringLiteral("\n---\n"))));
        player.send("pulse:lirra_b");
        QVERIFY2(player.waitForOutput("lirra-device-picker: chose pulse:lirra_b"), player.describe().constData());
        QVERIFY2(processEventsUntil([&] { return sinkOf(player.pid()) == QLatin1String("lirra_b") && playsSound(player.pid()); }, 10000),
                 qPrintable(sinkInputsOf(player.pid()).join(QStringLiteral("\n---\n"))));
    }

private:
    static void writeState(const AppHome &home, const Library &library, double positionSeconds)
    {
        PersistedPlaybackState state;
        state.tracks = library.tracks;
        state.index = 0;
        state.positionSeconds = positionSeconds;
        LocalStorage(home.playbackStateFile())
            .setData(LocalStorage::playbackStateKey(library.url(), library.userId), json::encode(state));
    }
};

LIRRA_TEST_CLASS(StartupTest)
#include "tst_startup.moc"
