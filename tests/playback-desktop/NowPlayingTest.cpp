// The desktop's now-playing display over MPRIS on the private session bus, with playerctl as
// the client, and a real engine behind it.

#include "DesktopFixture.h"

#include "playback/SystemNowPlayingSyncer.h"
#include "platform/mpris/MprisService.h"

#include "common/Playerctl.h"
#include "common/TestMain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QImageReader>
#include <QSignalSpy>

using namespace lirra;
using namespace lirra::test::desktop;
using Status = SystemNowPlayingSyncer::CommandStatus;

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

using Run = lirra::test::PlayerctlRun;
using lirra::test::playerctl;

QString status()
{
    return playerctl({QStringLiteral("status")}).out;
}

// trackid|title|artist|album|length|artUrl
QString metadata()
{
    return playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                      QStringLiteral("{{mpris:trackid}}|{{xesam:title}}|{{xesam:artist}}|{{xesam:album}}|{{mpris:length}}|{{mpris:artUrl}}")})
        .out;
}

class SeekRecorder : public QObject
{
    Q_OBJECT
public:
    QList<qlonglong> seeks;
public Q_SLOTS:
    void seeked(qlonglong position) { seeks.append(position); }
};

// Records what the commands ask of the engine.
struct CommandDouble : RemoteCommandTarget {
    bool engine = true, queue = true, item = true, playing = false, intended = false;
    QStringList asked;
    bool alive() const override { return engine; }
    bool hasQueue() const override { return queue; }
    bool hasCurrentItem() const override { return item; }
    bool isPlaying() const override { return playing; }
    bool isPlaybackIntended() const override { return intended; }
    double position() const override { return 3.0; }
    void resume() override { asked << "resume"; }
    void pause() override { asked << "pause"; }
    void next() override { asked << "next"; }
    void previous() override { asked << "previous"; }
    void seek(double s) override { asked << QStringLiteral("seek %1").arg(s); }
};

} // namespace

class NowPlayingTest : public QObject
{
    Q_OBJECT

    Desktop m_desktop;
    MprisService *m_service = nullptr;
    std::shared_ptr<SystemNowPlayingSyncer> m_syncer;
    QTemporaryDir m_artwork;
    QDBusConnection m_watcher{QString()};
    SeekRecorder m_seeks;

    PlaybackEngine &engine() { return *m_desktop.engine; }
    const TrackMetadata &track(int i) const { return m_desktop.album[i]; }

    QString expectedMetadata(int i, const QString &artUrl) const
    {
        // playerctl quotes object paths.
        return u'\'' + MprisTrack::objectPath(track(i).raw.Id).path() + QStringLiteral("'|") + *track(i).raw.Name + QStringLiteral("|The Tones|Sines|60000000|") + artUrl;
    }
    QString artUrlOf(int i) const
    {
        const auto current = m_service->track();
        return current && current->id == track(i).raw.Id ? current->artUrl.toString() : QString();
    }
    bool waitStatus(const QString &expected)
    {
        return waitUntil([&] { return status() == expected; }, 8000);
    }
    QVariantMap busMetadata()
    {
        QDBusMessage m = QDBusMessage::createMethodCall(m_service->serviceName(), MprisService::objectPath(),
                                                        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        m.setArguments({PlayerInterface, QStringLiteral("Metadata")});
        QDBusPendingCall pending = m_watcher.asyncCall(m, 5000);
        waitUntil([&] { return pending.isFinished(); }, 6000);
        const QDBusMessage reply = pending.reply();
        if (reply.arguments().isEmpty())
            return {};
        const QVariant v = reply.arguments().constFirst().value<QDBusVariant>().variant();
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    }
    // Plays the album from its first track and waits for the first track's artwork.
    void playAlbum()
    {
        QSignalSpy art(m_syncer.get(), &SystemNowPlayingSyncer::artworkFinished);
        engine().play(m_desktop.album, 0, false);
        QVERIFY(m_desktop.waitPlaying());
        QVERIFY(art.count() > 0 || art.wait(10000));
        QCOMPARE(art.first().at(1).toBool(), true);
        QVERIFY(waitStatus("Playing"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside scripts/test (private session bus)");
        QVERIFY(m_artwork.isValid());
        QVERIFY(m_desktop.start(60.0, 60000));
        m_service = new MprisService(this);
        QVERIFY(m_service->start());
        m_syncer = SystemNowPlayingSyncer::install(engine(), m_service);
        m_syncer->setArtworkFolder(m_artwork.filePath(QStringLiteral("art")));

        m_watcher = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
        QVERIFY(m_watcher.isConnected());
        QVERIFY(m_watcher.connect(QDBusConnection::sessionBus().baseService(), MprisService::objectPath(), PlayerInterface,
                                  QStringLiteral("Seeked"), &m_seeks, SLOT(seeked(qlonglong))));
    }

    void init()
    {
        m_desktop.server.clearFaults();
        m_seeks.seeks.clear();
    }
    void cleanup() { engine().stop(); }

    // Every command through playerctl, and what the display shows after each.
    void commandsAndMetadata()
    {
        playAlbum();
        const QString art = artUrlOf(0);
        QVERIFY(!art.isEmpty());
        const QString artFile = QUrl(art).toLocalFile();
        QCOMPARE(QFileInfo(artFile).absolutePath(), QDir(m_syncer->artworkFolder()).absolutePath());
        QCOMPARE(QFileInfo(artFile).completeBaseName(), SystemNowPlayingSyncer::artworkFileStem(track(0).raw.Id));
        QVERIFY(!artFile.contains(track(0).raw.Id)); // named by a digest, not by the server's id
        QVERIFY(!QImageReader(artFile).read().isNull());
        QCOMPARE(metadata(), expectedMetadata(0, art));

        // Pause and play; title, artist, album, length and artwork stay.
        QCOMPARE(playerctl({"play-pause"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return !engine().isPlaying(); }));
        QVERIFY(waitStatus("Paused"));
        QCOMPARE(metadata(), expectedMetadata(0, art));
        QCOMPARE(m_syncer->pauseCommand(), Status::commandFailed); // already paused
        QCOMPARE(playerctl({"play"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return engine().isPlaying(); }));
        QVERIFY(waitStatus("Playing"));
        QCOMPARE(m_syncer->playCommand(), Status::commandFailed); // already playing
        QVERIFY(engine().isPlaying());
        QCOMPARE(playerctl({"pause"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return !engine().isPlaying(); }));
        QVERIFY(waitStatus("Paused"));

        // A seek while paused jumps, announces it, and stays paused.
        QCOMPARE(playerctl({"position", "42"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return qAbs(m_desktop.position() - 42.0) < 0.3; }));
        QVERIFY(waitUntil([&] { return !m_seeks.seeks.isEmpty(); }));
        QCOMPARE(m_seeks.seeks.last(), qlonglong(42'000'000));
        QCOMPARE(status(), QString("Paused"));
        QVERIFY(!engine().isPlaying());
        QVERIFY(qAbs(playerctl({"position"}).out.toDouble() - 42.0) < 0.3);
        QCOMPARE(metadata(), expectedMetadata(0, art));

        // A seek while playing.
        QCOMPARE(playerctl({"play-pause"}).exitCode, 0);
        QVERIFY(waitStatus("Playing"));
        m_seeks.seeks.clear();
        QCOMPARE(playerctl({"position", "20"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return !m_seeks.seeks.isEmpty(); }));
        QCOMPARE(m_seeks.seeks.last(), qlonglong(20'000'000));
        QVERIFY(waitUntil([&] { return m_desktop.position() >= 20.0 && m_desktop.position() < 22.0; }));
        QCOMPARE(status(), QString("Playing"));

        // What the player has no command for is refused and changes nothing.
        QVERIFY(playerctl({"stop"}).exitCode != 0);
        QVERIFY(playerctl({"position", "5+"}).exitCode != 0); // Seek by offset
        QVERIFY(playerctl({"open", "file:///nothing.flac"}).exitCode != 0);
        QCOMPARE(status(), QString("Playing"));
        QVERIFY(engine().isPlaying() && m_desktop.position() >= 20.0 && m_desktop.position() < 23.0);

        // A stale track id is ignored.
        const QString stale = MprisTrack::objectPath(track(1).raw.Id).path();
        QDBusMessage setPosition = QDBusMessage::createMethodCall(m_service->serviceName(), MprisService::objectPath(),
                                                                  PlayerInterface, QStringLiteral("SetPosition"));
        setPosition.setArguments({QVariant::fromValue(QDBusObjectPath(stale)), qlonglong(50'000'000)});
        QDBusPendingCall pending = m_watcher.asyncCall(setPosition);
        QVERIFY(waitUntil([&] { return pending.isFinished(); }));
        spin(200);
        QVERIFY(m_desktop.position() < 30.0);

        // Next and previous.
        QSignalSpy artSpy(m_syncer.get(), &SystemNowPlayingSyncer::artworkFinished);
        QCOMPARE(playerctl({"next"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return engine().playlist()->index() == 1 && engine().isPlaying(); }));
        QVERIFY(artSpy.count() > 0 || artSpy.wait(10000));
        QCOMPARE(metadata(), expectedMetadata(1, artUrlOf(1)));
        QVERIFY(!artUrlOf(1).isEmpty() && artUrlOf(1) != art);
        QCOMPARE(status(), QString("Playing"));

        QCOMPARE(playerctl({"previous"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return engine().playlist()->index() == 0 && engine().isPlaying(); }));
        QVERIFY(waitUntil([&] { return metadata() == expectedMetadata(0, artUrlOf(0)) && !artUrlOf(0).isEmpty(); }));

        // Previous at the first entry plays it again from the start.
        engine().seek(30);
        QVERIFY(waitUntil([&] { return m_desktop.position() >= 30.0; }));
        QCOMPARE(playerctl({"previous"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return engine().isPlaying() && m_desktop.position() < 5.0; }));
        QCOMPARE(engine().playlist()->index(), 0);
        QVERIFY(waitStatus("Playing"));

        // Stop: no track, no identity.
        engine().stop();
        QVERIFY(waitStatus("Stopped"));
        QVERIFY(!m_syncer->trackId());
        const QVariantMap cleared = busMetadata();
        QCOMPARE(cleared.keys(), QStringList{"mpris:trackid"});
        QCOMPARE(cleared.value("mpris:trackid").value<QDBusObjectPath>(), MprisTrack::noTrackPath());
    }

    // The display's volume is the volume controls' level, both ways: written from the desktop it
    // is stored and applied like a control's change; set by a control it shows on the bus.
    void volumeBothWays()
    {
        QSignalSpy levels(&engine(), &PlaybackEngine::volumeLevelChanged);
        QCOMPARE(playerctl({"volume", "0.3"}).exitCode, 0);
        QVERIFY(waitUntil([&] { return !levels.isEmpty(); }));
        QCOMPARE(levels.last().at(0).toFloat(), 0.3f);
        QCOMPARE(engine().volumeLevel(), 0.3f);
        QCOMPARE(LocalStorage(m_desktop.dir.filePath(QStringLiteral("settings.conf"))).volume(), 0.3f);
        QVERIFY(qAbs(engine().player().volume() - 0.3f) < 1e-6);
        QVERIFY(waitUntil([&] { return qAbs(playerctl({"volume"}).out.toDouble() - 0.3) < 1e-3; }));

        QCOMPARE(playerctl({"volume", "1.7"}).exitCode, 0); // above full: full
        QVERIFY(waitUntil([&] { return engine().volumeLevel() == 1.0f; }));

        engine().setVolume(0.65f);
        QVERIFY(waitUntil([&] { return qAbs(playerctl({"volume"}).out.toDouble() - 0.65) < 1e-3; }));
        QCOMPARE(m_syncer->changeVolumeCommand(std::nan("")), Status::commandFailed);
        QCOMPARE(engine().volumeLevel(), 0.65f);
    }

    // Without a queue every command but a position change fails; with no item that one does
    // nothing and succeeds.
    void commandsWithoutQueue()
    {
        QVERIFY(!engine().hasPlaylist());
        QCOMPARE(m_syncer->playCommand(), Status::commandFailed);
        QCOMPARE(m_syncer->pauseCommand(), Status::commandFailed);
        QCOMPARE(m_syncer->togglePlayPauseCommand(), Status::commandFailed);
        QCOMPARE(m_syncer->nextTrackCommand(), Status::commandFailed);
        QCOMPARE(m_syncer->previousTrackCommand(), Status::commandFailed);
        QCOMPARE(m_syncer->changePlaybackPositionCommand(10), Status::success);
        QCOMPARE(playerctl({"play-pause"}).exitCode, 0);
        spin(300);
        QVERIFY(!engine().hasPlaylist());
        QCOMPARE(status(), QString("Stopped"));
    }

    // Artwork that ends after the display moved on is dropped.
    void lateArtwork_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("after stop") << true;
        QTest::newRow("after a skip") << false;
    }
    void lateArtwork()
    {
        QFETCH(bool, stopFirst);
        QSignalSpy art(m_syncer.get(), &SystemNowPlayingSyncer::artworkFinished);
        m_desktop.server.injectFault(QStringLiteral("/Items/") + track(0).raw.Id + QStringLiteral("/Images"),
                                     standin::Fault::delay(1500));
        engine().play(m_desktop.album, 0, false);
        QVERIFY(m_desktop.waitPlaying());
        if (stopFirst)
            engine().stop();
        else
            engine().next();
        QVERIFY(waitUntil([&] {
            return std::any_of(art.cbegin(), art.cend(), [&](const QList<QVariant> &a) { return a.at(0).toString() == track(0).raw.Id; });
        }));
        for (const auto &a : std::as_const(art)) {
            if (a.at(0).toString() == track(0).raw.Id)
                QCOMPARE(a.at(1).toBool(), false);
        }
        const QVariantMap shown = busMetadata();
        if (stopFirst) {
            QCOMPARE(shown.keys(), QStringList{"mpris:trackid"});
        } else {
            QCOMPARE(shown.value("mpris:trackid").value<QDBusObjectPath>(), MprisTrack::objectPath(track(1).raw.Id));
            QVERIFY(waitUntil([&] { return !artUrlOf(1).isEmpty(); }));
            QCOMPARE(QFileInfo(QUrl(artUrlOf(1)).toLocalFile()).completeBaseName(),
                     SystemNowPlayingSyncer::artworkFileStem(track(1).raw.Id));
        }
    }

    // Artwork that is not an image, or that never arrives: metadata without artUrl.
    void artworkFailures_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::newRow("not an image") << false;
        QTest::newRow("connection dropped") << true;
    }
    void artworkFailures()
    {
        QFETCH(bool, transport);
        const QString images = QStringLiteral("/Items/") + track(0).raw.Id + QStringLiteral("/Images");
        if (transport) {
            m_desktop.server.injectFault(images, standin::Fault::drop());
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^artwork download failed: no answer from http://127.0.0.1:\\d+/Items/"));
        } else {
            m_desktop.server.injectFault(images, standin::Fault::withStatus(200, "<html>not a picture</html>", "image/jpeg"));
        }
        QSignalSpy art(m_syncer.get(), &SystemNowPlayingSyncer::artworkFinished);
        engine().play(m_desktop.album, 0, false);
        QVERIFY(m_desktop.waitPlaying());
        QVERIFY(art.count() > 0 || art.wait(20000));
        QCOMPARE(art.first().at(1).toBool(), false);
        const QVariantMap shown = busMetadata();
        QCOMPARE(shown.value("xesam:title").toString(), *track(0).raw.Name);
        QVERIFY(!shown.contains("mpris:artUrl"));
    }

    // The display's own rules, driven through its seam with a double behind the commands.
    void displayRules()
    {
        MprisService service(QDBusConnection::sessionBus()); // not registered: nothing on the bus
        SystemNowPlayingSyncer syncer(&service);
        syncer.setArtworkFolder(m_artwork.filePath(QStringLiteral("rules")));
        auto target = std::make_shared<CommandDouble>();
        syncer.setupRemoteCommands(target);

        TrackMetadata t = track(0);
        t.raw.RunTimeTicks.reset();
        syncer.play(t, std::nullopt);
        QCOMPARE(service.track()->lengthMicroseconds, 0); // no run time: length 0
        QCOMPARE(service.playbackStatus(), MprisService::PlaybackStatus::Playing);
        syncer.pause(42.5);
        QCOMPARE(service.playbackStatus(), MprisService::PlaybackStatus::Paused);
        QCOMPARE(service.track()->title, *t.raw.Name);

        // A seek while paused (the engine calls resume) keeps it paused.
        syncer.resume(10);
        QCOMPARE(service.playbackStatus(), MprisService::PlaybackStatus::Paused);
        target->intended = true;
        syncer.resume(10);
        QCOMPARE(service.playbackStatus(), MprisService::PlaybackStatus::Playing);
        // A resume with no current item changes nothing.
        syncer.pause(11);
        target->item = false;
        syncer.resume(11);
        QCOMPARE(service.playbackStatus(), MprisService::PlaybackStatus::Paused);

        // What each command asks of the engine.
        target->item = true;
        target->playing = true;
        QCOMPARE(syncer.togglePlayPauseCommand(), Status::success);
        QCOMPARE(syncer.pauseCommand(), Status::success);
        target->playing = false;
        QCOMPARE(syncer.togglePlayPauseCommand(), Status::success);
        QCOMPARE(syncer.playCommand(), Status::success);
        QCOMPARE(syncer.nextTrackCommand(), Status::success);
        QCOMPARE(syncer.previousTrackCommand(), Status::success);
        QCOMPARE(syncer.changePlaybackPositionCommand(12.5), Status::success);
        QCOMPARE(target->asked, (QStringList{"pause", "pause", "resume", "resume", "next", "previous", "seek 12.5"}));

        // The engine gone: every command fails.
        target->engine = false;
        QCOMPARE(syncer.changePlaybackPositionCommand(1), Status::commandFailed);
        QCOMPARE(syncer.togglePlayPauseCommand(), Status::commandFailed);
        {
            PlaybackEngine::Options options;
            options.player = std::make_unique<platform::audio::GstQueuePlayer>();
            auto gone = std::make_unique<PlaybackEngine>(std::move(options));
            syncer.setupRemoteCommands(engineRemoteCommands(*gone));
        }
        QCOMPARE(syncer.changePlaybackPositionCommand(1), Status::commandFailed);

        syncer.stop();
        QVERIFY(!syncer.trackId());
        QVERIFY(!service.track());
        QCOMPARE(service.playbackStatus(), MprisService::PlaybackStatus::Stopped);
    }
};

LIRRA_TEST_CLASS(NowPlayingTest)
#include "NowPlayingTest.moc"
