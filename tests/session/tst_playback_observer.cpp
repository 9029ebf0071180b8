#include "SessionFixture.h"
#include "common/TestMain.h"
#include "session/PlaybackObserver.h"

#include "playback/PlaybackEngine.h"
#include "platform/network/ManualNetworkPathMonitor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace lirra;
using namespace lirra::test::session;

class PlaybackObserverTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PlaybackEngine> m_engine;
    ScriptedPlayer *m_player = nullptr;

    // An item in the player, so the engine accepts seeks.
    void loadItem()
    {
        m_player->insertItem(platform::audio::PlayerItemPtr::create(QUrl(QStringLiteral("http://127.0.0.1:9/a.flac"))));
    }

private Q_SLOTS:
    void init()
    {
        PlaybackEngine::Options options;
        auto player = std::make_unique<ScriptedPlayer>();
        m_player = player.get();
        options.player = std::move(player);
        options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
        options.settingsFile = m_dir.filePath(QStringLiteral("observer.conf"));
        options.reportIntervalMs = 3600000;
        m_engine = std::make_unique<PlaybackEngine>(std::move(options));
    }

    void cleanup() { m_engine.reset(); }

    void samplesWhileRunning()
    {
        PlaybackObserver observer(0.05, m_engine.get());
        QVERIFY(std::isnan(observer.currentTime()));
        loadItem();
        m_player->setTime(12);
        spin(150);
        QVERIFY(std::isnan(observer.currentTime())); // not started: no samples

        observer.start();
        QCOMPARE(observer.currentTime(), 12.0); // seeded at once
        m_player->setTime(13.5);
        QVERIFY(waitUntil([&] { return observer.currentTime() == 13.5; }, 2000));

        // Twice started is one sampler; one stop ends it.
        observer.start();
        observer.stop();
        QVERIFY(!observer.isRunning());
        m_player->setTime(20);
        spin(200);
        QCOMPARE(observer.currentTime(), 13.5); // the last value stays

        // Started again: seeded from the player before the first periodic value.
        m_player->setTime(21);
        observer.start();
        QCOMPARE(observer.currentTime(), 21.0);
        observer.stop();
        observer.stop(); // harmless
    }

    void unknownTimeAtStartKeepsValue()
    {
        PlaybackObserver observer(0.05, m_engine.get());
        observer.start(); // no item: the player's time is NaN
        QVERIFY(std::isnan(observer.currentTime()));
        spin(150);
        QVERIFY(std::isnan(observer.currentTime()));
    }

    void seekTargetWins()
    {
        PlaybackObserver observer(0.05, m_engine.get());
        loadItem();
        m_player->setTime(5);
        observer.start();
        QCOMPARE(observer.currentTime(), 5.0);

        m_engine->seek(90);
        QCOMPARE(m_engine->isSeeking(), std::optional<double>(90));
        QCOMPARE(observer.currentTime(), 90.0); // at once
        m_player->setTime(7); // the player still reports the old place
        spin(250);
        QCOMPARE(observer.currentTime(), 90.0);

        m_player->finishSeeks();
        QVERIFY(waitUntil([&] { return !m_engine->isSeeking(); }, 2000));
        QVERIFY(waitUntil([&] { return observer.currentTime() == 7.0; }, 2000));
    }

    // A seek under way when the observer is made shows its target before any start.
    void seekUnderWayAtCreation()
    {
        loadItem();
        m_engine->seek(42);
        PlaybackObserver observer(0.5, m_engine.get());
        QCOMPARE(observer.currentTime(), 42.0);
        m_player->finishSeeks();
    }

    void printsWhenReleased()
    {
        StdoutCapture out;
        { PlaybackObserver observer(0.1, m_engine.get()); }
        QCOMPARE(out.lines(), QStringList{quoted("[DEINIT] PlaybackObserver")});
    }
};

LIRRA_TEST_CLASS(PlaybackObserverTest)
#include "tst_playback_observer.moc"
