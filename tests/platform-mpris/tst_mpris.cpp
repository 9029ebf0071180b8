#include "common/Playerctl.h"
#include "common/TestSupport.h"
#include "common/TestMain.h"
#include "platform/mpris/MprisService.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");

using Run = lirra::test::PlayerctlRun;
using lirra::test::playerctl;

// A call from the watcher's own connection, answered while the loop keeps running.
QDBusMessage call(const QDBusConnection &c, const QString &service, const QString &interface, const QString &method,
                  const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, MprisService::objectPath(), interface, method);
    m.setArguments(args);
    QDBusPendingCall pending = c.asyncCall(m, 5000);
    QDeadlineTimer deadline(6000);
    while (!pending.isFinished() && !deadline.hasExpired())
        lirra::test::waitForEvents(20);
    return pending.reply();
}

QVariant getProperty(const QDBusConnection &c, const QString &service, const QString &interface, const QString &name)
{
    const QDBusMessage reply = call(c, service, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariantMap toMap(const QVariant &v)
{
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

MprisTrack sampleTrack()
{
    MprisTrack t;
    t.id = QStringLiteral("4f2c9d0e8b7a41d6a3c5e9f1b2d4c6a8");
    t.title = QStringLiteral("Night & Day <live>");
    t.artists = {QStringLiteral("Ella"), QStringLiteral("Louis")};
    t.album = QStringLiteral("Duets");
    t.lengthMicroseconds = 215'500'000;
    t.artUrl = QUrl::fromLocalFile(QStringLiteral("/tmp/lirra art/cover.jpg"));
    return t;
}

} // namespace

// Records the signals other connections see from the service.
class BusRecorder : public QObject
{
    Q_OBJECT
public:
    QList<std::pair<QString, QVariantMap>> changes;
    QList<qlonglong> seeks;

public Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        changes.append({interface, changed});
    }
    void seeked(qlonglong position) { seeks.append(position); }
};

class MprisServiceTest : public QObject
{
    Q_OBJECT

    MprisService *m_service = nullptr;
    QDBusConnection m_watcher{QString()};
    BusRecorder m_recorder;

    QString name() const { return m_service->serviceName(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside scripts/test (private session bus)");
        m_service = new MprisService(this);
        QVERIFY(m_service->start());
        QCOMPARE(m_service->serviceName(), QStringLiteral("org.mpris.MediaPlayer2.lirra"));
        QVERIFY(m_service->start()); // a second start changes nothing

        m_watcher = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
        QVERIFY(m_watcher.isConnected());
        const QString sender = QDBusConnection::sessionBus().baseService();
        QVERIFY(m_watcher.connect(sender, MprisService::objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("PropertiesChanged"), &m_recorder,
                                  SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(m_watcher.connect(sender, MprisService::objectPath(), PlayerInterface, QStringLiteral("Seeked"),
                                  &m_recorder, SLOT(seeked(qlonglong))));
    }

    void init()
    {
        m_service->setTrack(sampleTrack());
        m_service->setPlaybackStatus(MprisService::PlaybackStatus::Paused);
        m_service->setPositionSource({});
        QTest::qWait(50);
        m_recorder.changes.clear();
        m_recorder.seeks.clear();
    }

    void rootInterface()
    {
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("Identity")).toString(), QStringLiteral("Lirra Player"));
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("DesktopEntry")).toString(), QStringLiteral("lirra"));
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("CanQuit")).toBool(), false);
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("HasTrackList")).toBool(), false);
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("SupportedUriSchemes")).toStringList(), QStringList());
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("SupportedMimeTypes")).toStringList(), QStringList());
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("CanRaise")).toBool(), false);

        int raised = 0;
        m_service->setRaiseHandler([&raised] { ++raised; });
        QTRY_COMPARE(m_recorder.changes.size(), 1);
        QCOMPARE(m_recorder.changes[0].first, RootInterface);
        QCOMPARE(m_recorder.changes[0].second.value(QStringLiteral("CanRaise")).toBool(), true);
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("CanRaise")).toBool(), true);
        QCOMPARE(call(m_watcher, name(), RootInterface, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(raised, 1);
        m_service->setRaiseHandler({});
        QCOMPARE(getProperty(m_watcher, name(), RootInterface, QStringLiteral("CanRaise")).toBool(), false);
    }

    void metadataReadsBack()
    {
        const Run r = playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                                 QStringLiteral("{{mpris:trackid}}|{{xesam:title}}|{{xesam:artist}}|{{xesam:album}}|"
                                                "{{mpris:length}}|{{mpris:artUrl}}")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("'/org/mpris/MediaPlayer2/Track/4f2c9d0e8b7a41d6a3c5e9f1b2d4c6a8'|Night & Day <live>|"
                                       "Ella, Louis|Duets|215500000|file:///tmp/lirra%20art/cover.jpg"));

        // The wire types MPRIS requires: an object path, a list of artists, a 64-bit length.
        const QDBusMessage reply = call(m_watcher, name(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {PlayerInterface, QStringLiteral("Metadata")});
        QCOMPARE(reply.signature(), QStringLiteral("v"));
        const QVariantMap m = toMap(reply.arguments().constFirst().value<QDBusVariant>().variant());
        QVERIFY(m.value(QStringLiteral("mpris:trackid")).canConvert<QDBusObjectPath>());
        QCOMPARE(m.value(QStringLiteral("mpris:trackid")).metaType(), QMetaType::fromType<QDBusObjectPath>());
        QCOMPARE(m.value(QStringLiteral("xesam:artist")).metaType(), QMetaType::fromType<QStringList>());
        QCOMPARE(m.value(QStringLiteral("mpris:length")).metaType(), QMetaType::fromType<qlonglong>());
    }

    void metadataChangesAreAnnounced()
    {
        MprisTrack next = sampleTrack();
        next.id = QStringLiteral("second");
        next.title = QStringLiteral("Second");
        next.artUrl.clear();
        next.lengthMicroseconds = 0;
        m_service->setTrack(next);
        m_service->setPlaybackStatus(MprisService::PlaybackStatus::Playing);
        QTRY_COMPARE(m_recorder.changes.size(), 2);
        QCOMPARE(m_recorder.changes[0].first, PlayerInterface);
        const QVariantMap announced = toMap(m_recorder.changes[0].second.value(QStringLiteral("Metadata")));
        QCOMPARE(announced.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Second"));
        QCOMPARE(announced.value(QStringLiteral("mpris:length")).toLongLong(), 0);
        QVERIFY(!announced.contains(QStringLiteral("mpris:artUrl")));
        QCOMPARE(m_recorder.changes[1].second.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));

        // Artwork for an earlier track is refused, the current track's is published.
        QVERIFY(!m_service->setArtUrl(sampleTrack().id, QUrl::fromLocalFile(QStringLiteral("/tmp/old.jpg"))));
        QVERIFY(!m_service->setArtUrl(QStringLiteral("second"), QUrl(QStringLiteral("http://server/img?api_key=secret"))));
        QVERIFY(m_service->setArtUrl(QStringLiteral("second"), QUrl::fromLocalFile(QStringLiteral("/tmp/new.jpg"))));
        QTRY_COMPARE(m_recorder.changes.size(), 3);
        QCOMPARE(toMap(m_recorder.changes[2].second.value(QStringLiteral("Metadata"))).value(QStringLiteral("mpris:artUrl")).toString(),
                 QStringLiteral("file:///tmp/new.jpg"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")}).out, QStringLiteral("file:///tmp/new.jpg"));
        // Artwork handed over with the track must be a local file too.
        next.artUrl = QUrl(QStringLiteral("https://server/Items/x/Images/Primary?api_key=secret"));
        m_service->setTrack(next);
        QVERIFY(!m_service->track()->artUrl.isValid());
    }

    void clearedTrackHasNoIdentity()
    {
        m_service->clearTrack();
        m_service->setPlaybackStatus(MprisService::PlaybackStatus::Stopped);
        const QVariantMap m = toMap(getProperty(m_watcher, name(), PlayerInterface, QStringLiteral("Metadata")));
        QCOMPARE(m.size(), 1);
        QCOMPARE(qvariant_cast<QDBusObjectPath>(m.value(QStringLiteral("mpris:trackid"))).path(),
                 QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        QCOMPARE(playerctl({QStringLiteral("status")}).out, QStringLiteral("Stopped"));
        // A late artwork download after the stop brings nothing back.
        QVERIFY(!m_service->setArtUrl(sampleTrack().id, QUrl::fromLocalFile(QStringLiteral("/tmp/late.jpg"))));
        QVERIFY(!m_service->track());
    }

    void statusReadsBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("playing") << int(MprisService::PlaybackStatus::Playing) << "Playing";
        QTest::newRow("paused") << int(MprisService::PlaybackStatus::Paused) << "Paused";
        QTest::newRow("stopped") << int(MprisService::PlaybackStatus::Stopped) << "Stopped";
    }
    void statusReadsBack()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        m_service->setPlaybackStatus(MprisService::PlaybackStatus(status));
        const Run r = playerctl({QStringLiteral("status")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, text);
    }

    void commandsArriveAsSignals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("play-pause") << QStringList{"play-pause"} << QByteArray(SIGNAL(playPauseRequested()));
        QTest::newRow("play") << QStringList{"play"} << QByteArray(SIGNAL(playRequested()));
        QTest::newRow("pause") << QStringList{"pause"} << QByteArray(SIGNAL(pauseRequested()));
        QTest::newRow("next") << QStringList{"next"} << QByteArray(SIGNAL(nextRequested()));
        QTest::newRow("previous") << QStringList{"previous"} << QByteArray(SIGNAL(previousRequested()));
        QTest::newRow("position 42") << QStringList{"position", "42"} << QByteArray(SIGNAL(setPositionRequested(double)));
        QTest::newRow("volume") << QStringList{"volume", "0.3"} << QByteArray(SIGNAL(volumeChangeRequested(double)));
    }
    void commandsArriveAsSignals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, signal);
        const QByteArray all[] = {SIGNAL(playPauseRequested()), SIGNAL(playRequested()), SIGNAL(pauseRequested()),
                                  SIGNAL(nextRequested()), SIGNAL(previousRequested()),
                                  SIGNAL(setPositionRequested(double)), SIGNAL(volumeChangeRequested(double))};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const QByteArray &s : all)
            spies.push_back(std::make_unique<QSignalSpy>(m_service, s.constData()));

        const Run r = playerctl(args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        for (size_t i = 0; i < std::size(all); ++i)
            QCOMPARE(spies[i]->count(), all[i] == signal ? 1 : 0);
        if (args.first() == QLatin1String("position"))
            QCOMPARE(spies[5]->at(0).at(0).toDouble(), 42.0);
        if (args.first() == QLatin1String("volume"))
            QCOMPARE(spies[6]->at(0).at(0).toDouble(), 0.3);
    }

    void positionIsReadOnDemand()
    {
        double now = 12.5;
        m_service->setPositionSource([&now] { return now; });
        QCOMPARE(playerctl({QStringLiteral("position")}).out.toDouble(), 12.5);
        now = 80.25;
        QCOMPARE(getProperty(m_watcher, name(), PlayerInterface, QStringLiteral("Position")).toLongLong(), 80'250'000);
        now = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(getProperty(m_watcher, name(), PlayerInterface, QStringLiteral("Position")).toLongLong(), 0);
        // Position never travels in PropertiesChanged.
        for (const auto &c : m_recorder.changes)
            QVERIFY(!c.second.contains(QStringLiteral("Position")));
    }

    void jumpEmitsSeeked()
    {
        m_service->notifySeeked(42.5);
        QTRY_COMPARE(m_recorder.seeks.size(), 1);
        QCOMPARE(m_recorder.seeks[0], 42'500'000);
        // Without a position source the last jump is the position.
        QCOMPARE(playerctl({QStringLiteral("position")}).out.toDouble(), 42.5);
    }

    void setPositionIsChecked_data()
    {
        QTest::addColumn<QString>("trackPath");
        QTest::addColumn<qlonglong>("position");
        QTest::addColumn<bool>("accepted");
        const QString current = MprisTrack::objectPath(sampleTrack().id).path();
        QTest::newRow("current track") << current << qlonglong(42'000'000) << true;
        QTest::newRow("at the end") << current << qlonglong(215'500'000) << true;
        QTest::newRow("stale track") << MprisTrack::objectPath(QStringLiteral("earlier")).path() << qlonglong(42'000'000) << false;
        QTest::newRow("no track") << MprisTrack::noTrackPath().path() << qlonglong(1'000'000) << false;
        QTest::newRow("negative") << current << qlonglong(-1) << false;
        QTest::newRow("past the end") << current << qlonglong(215'500'001) << false;
    }
    void setPositionIsChecked()
    {
        QFETCH(QString, trackPath);
        QFETCH(qlonglong, position);
        QFETCH(bool, accepted);
        QSignalSpy spy(m_service, &MprisService::setPositionRequested);
        const QDBusMessage reply = call(m_watcher, name(), PlayerInterface, QStringLiteral("SetPosition"),
                                        {QVariant::fromValue(QDBusObjectPath(trackPath)), QVariant::fromValue(position)});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(spy.count(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(spy.at(0).at(0).toDouble(), position / 1e6);
    }

    void unsupportedMethodsChangeNothing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("Stop") << "Stop" << QVariantList{};
        QTest::newRow("Seek") << "Seek" << QVariantList{QVariant::fromValue(qlonglong(5'000'000))};
        QTest::newRow("OpenUri") << "OpenUri" << QVariantList{QStringLiteral("file:///tmp/a.flac")};
    }
    void unsupportedMethodsChangeNothing()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, args);
        QSignalSpy pos(m_service, &MprisService::setPositionRequested);
        QSignalSpy pause(m_service, &MprisService::pauseRequested);
        const QDBusMessage reply = call(m_watcher, name(), PlayerInterface, method, args);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
        QCOMPARE(pos.count() + pause.count(), 0);
        QCOMPARE(m_service->playbackStatus(), MprisService::PlaybackStatus::Paused);
        QCOMPARE(getProperty(m_watcher, name(), PlayerInterface, QStringLiteral("CanSeek")).toBool(), true);
        QCOMPARE(getProperty(m_watcher, name(), PlayerInterface, QStringLiteral("CanControl")).toBool(), true);
        QCOMPARE(getProperty(m_watcher, name(), PlayerInterface, QStringLiteral("Rate")).toDouble(), 1.0);
    }

    void trackIdsBecomeValidDistinctPaths_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("hex id") << "4f2c9d0e8b7a41d6" << "/org/mpris/MediaPlayer2/Track/4f2c9d0e8b7a41d6";
        QTest::newRow("dashes") << "a-b" << "/org/mpris/MediaPlayer2/Track/a_2Db";
        QTest::newRow("slashes and dots") << "../../x" << "/org/mpris/MediaPlayer2/Track/_2E_2E_2F_2E_2E_2Fx";
        QTest::newRow("underscore") << "a_2D" << "/org/mpris/MediaPlayer2/Track/a_5F2D";
        QTest::newRow("unicode") << QString::fromUtf8("é") << "/org/mpris/MediaPlayer2/Track/_C3_A9";
        QTest::newRow("empty") << "" << "/org/mpris/MediaPlayer2/Track/_";
    }
    void trackIdsBecomeValidDistinctPaths()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QCOMPARE(MprisTrack::objectPath(id).path(), path);
        static const QRegularExpression valid(QStringLiteral("^(/[A-Za-z0-9_]+)+$"));
        QVERIFY(valid.match(path).hasMatch());
    }

    void takenNameGetsInstanceSuffix()
    {
        QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        {
            MprisService other(second);
            QVERIFY(other.start());
            const QString expected = QStringLiteral("org.mpris.MediaPlayer2.lirra.instance%1").arg(QCoreApplication::applicationPid());
            QCOMPARE(other.serviceName(), expected);
            QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(expected).value());
            MprisTrack t = sampleTrack();
            t.title = QStringLiteral("Other instance");
            other.setTrack(t);
            const Run r = [&] {
                Run out;
                QProcess p;
                p.start(QStringLiteral("playerctl"), {QStringLiteral("-l")});
                p.waitForStarted();
                QDeadlineTimer d(10000);
                while (p.state() != QProcess::NotRunning && !d.hasExpired())
                    lirra::test::waitForEvents(20);
                out.out = QString::fromUtf8(p.readAllStandardOutput());
                return out;
            }();
            QVERIFY2(r.out.contains(QStringLiteral("lirra.instance%1").arg(QCoreApplication::applicationPid())), qPrintable(r.out));
        }
        // Leaving releases the name.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
                         QStringLiteral("org.mpris.MediaPlayer2.lirra.instance%1").arg(QCoreApplication::applicationPid())).value());
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    void noBusRunsWithout()
    {
        QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/lirra-bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        MprisService offline(none);
        QVERIFY(!offline.start());
        QVERIFY(!offline.isRegistered());
        offline.setTrack(sampleTrack());
        offline.setPlaybackStatus(MprisService::PlaybackStatus::Playing);
        offline.notifySeeked(3);
        QCOMPARE(offline.positionMicroseconds(), 3'000'000);
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

LIRRA_TEST_CLASS(MprisServiceTest)
#include "tst_mpris.moc"
