// The start-up warm-up switch of the real binary: with LIRRA_WARM_UP=0 no worker starts and the
// player still comes up and plays; without it the workers run.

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

QVariant mprisCall(const QString &interface, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(AppProcess::mprisName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, scaledTimeout(5000));
    processEventsUntil([&] { return pending.isFinished(); }, 6000);
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first();
}

QVariant mprisProperty(const char *name)
{
    const QVariant v = mprisCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                 {QStringLiteral("org.mpris.MediaPlayer2.Player"), QString::fromLatin1(name)});
    return v.isValid() ? v.value<QDBusVariant>().variant() : QVariant();
}

double positionSeconds()
{
    const QVariant v = mprisProperty("Position");
    return v.isValid() ? v.toLongLong() / 1e6 : -1;
}

// The marks each worker leaves when it has done its work.
const QList<QByteArray> kWorkerMarks{"fonts-warm", "graphics-warm", "display-warm", "audio-warm"};

bool hasMark(const QByteArray &output, const QByteArray &mark)
{
    return output.contains("lirra.startup: " + mark + ' ');
}

} // namespace

class WarmUpTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("the binary tests need the test session's display (scripts/test)");
    }

    void switchTurnsTheWorkersOff_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("workersRun");
        QTest::newRow("unset") << QString() << true;
        QTest::newRow("on") << QStringLiteral("1") << true;
        QTest::newRow("off") << QStringLiteral("0") << false;
    }

    void switchTurnsTheWorkersOff()
    {
        QFETCH(QString, setting);
        QFETCH(bool, workersRun);
        if (!testSoundServer())
            QSKIP("needs the test session's sound server");

        standin::StandinServer server;
        const quint16 port = server.start();
        auto &lib = server.library();
        const QString userId = lib.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        const QString musicId = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        const QString artist = lib.addArtist(QStringLiteral("Tone Quartet"));
        const QString albumId = lib.addAlbum(musicId, QStringLiteral("Sine Studies"), {artist});
        const QString trackId = lib.addTrack(albumId, QStringLiteral("Study 1"), 1, 60, {artist});
        server.addMediaFile(trackId, generatedTone(QStringLiteral("app-binary"), standin::AudioFormat::Flac, 60, 330),
                            "audio/flac");
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(port);

        AppHome home;
        home.saveLogin(url, userId, QStringLiteral("alice"), server.issueToken(userId), musicId);
        PersistedPlaybackState state;
        TrackMetadata t;
        t.raw.Id = trackId;
        t.raw.Name = QStringLiteral("Study 1");
        t.raw.AlbumId = albumId;
        t.raw.Album = QStringLiteral("Sine Studies");
        t.raw.RunTimeTicks = qint64(60) * 10'000'000;
        state.tracks = {t};
        state.index = 0;
        state.positionSeconds = 5;
        LocalStorage(home.playbackStateFile()).setData(LocalStorage::playbackStateKey(url, userId), json::encode(state));

        QHash<QString, QString> env{{QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lirra.startup.info=true")}};
        if (!setting.isNull())
            env.insert(QStringLiteral("LIRRA_WARM_UP"), setting);
        AppProcess player(home, env);
        QVERIFY(player.start());
        QVERIFY2(player.waitForMpris(), player.describe().constData());
        // The saved queue is back, paused.
        QVERIFY2(processEventsUntil([] { return mprisProperty("PlaybackStatus").toString() == QLatin1String("Paused")
                                                && positionSeconds() >= 4.5; }, 20000),
                 qPrintable(mprisProperty("PlaybackStatus").toString() + QStringLiteral(" at %1 s").arg(positionSeconds())));

        mprisCall(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Play"));
        // The test's idle null sink takes up to two seconds to start any new stream.
        QVERIFY2(processEventsUntil([] { return positionSeconds() > 6; }, 15000),
                 qPrintable(QStringLiteral("position %1 s; ").arg(positionSeconds()) + QString::fromUtf8(player.describe())));

        const QByteArray output = player.output();
        if (workersRun) {
            // The fonts and the audio libraries load on workers wherever the player draws.
            QVERIFY2(hasMark(output, "fonts-warm"), output.constData());
            QVERIFY2(hasMark(output, "audio-warm"), output.constData());
        } else {
            for (const QByteArray &mark : kWorkerMarks)
                QVERIFY2(!hasMark(output, mark), (mark + " in:\n" + output).constData());
        }
    }
};

LIRRA_TEST_CLASS(WarmUpTest)
#include "tst_warmup.moc"
