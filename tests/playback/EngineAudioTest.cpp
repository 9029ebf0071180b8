// The engine over the real audio layer (GStreamer into a counting sink) and the stand-in server
// on loopback: gapless album playback under each repeat mode, downloaded files, and the
// fallback from a failing direct stream to the transcoded one.

#include "EngineFixture.h"
#include "common/TestMain.h"

#include "MediaGenerator.h"
#include "MediaRoutes.h"
#include "StandinServer.h"
#include "common/GeneratedMedia.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/GstQueuePlayer.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>
#include <QTest>

using namespace lirra;
using namespace lirra::test::playback;
using lirra::platform::audio::CountingSink;
using lirra::platform::audio::GstQueuePlayer;
using lirra::platform::audio::GstQueuePlayerOptions;
using lirra::standin::AudioFormat;
using lirra::standin::Fault;
using lirra::standin::StandinServer;

namespace {

QString mediaDir()
{
    return lirra::test::testMediaDir(QStringLiteral("playback"));
}

QString tone(AudioFormat format, double seconds, double hz)
{
    return lirra::test::generatedTone(QStringLiteral("playback"), format, seconds, hz);
}

} // namespace

class EngineAudioTest : public QObject
{
    Q_OBJECT

    StandinServer m_server;
    QTemporaryDir m_tmp;

    struct Rig {
        CountingSink sink;
        std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
        std::shared_ptr<FakeLocalSource> local = std::make_shared<FakeLocalSource>();
        std::unique_ptr<PlaybackEngine> engine;
        GstQueuePlayer *player = nullptr;
        QString settingsFile;
        QString key;

        Rig(StandinServer &server, const QString &settings, LocalStorage::LoopMode loop, bool realTime,
            int networkTimeoutMs = 3000)
            : sink(realTime), settingsFile(settings)
        {
            LocalStorage storage(settings);
            storage.setLoopMode(loop);
            GstQueuePlayerOptions o;
            o.sinkFactory = sink.factory();
            o.networkTimeoutMs = networkTimeoutMs;
            o.timeUpdateIntervalMs = 50;
            o.monitorDevices = false;
            auto p = std::make_unique<GstQueuePlayer>(o);
            player = p.get();
            PlaybackEngine::Options options;
            options.player = std::move(p);
            options.settingsFile = settings;
            options.reportIntervalMs = 3600 * 1000;
            engine = std::make_unique<PlaybackEngine>(std::move(options));
            engine->setReporting(reporter);
            const auto client = makeClient(server.url());
            engine->configure(client, local, QStringLiteral("lib"));
            key = LocalStorage::playbackStateKey(client.config().serverURL, client.user().Id);
        }
    };

    QList<TrackMetadata> album(const QStringList &ids, double seconds)
    {
        QList<TrackMetadata> out;
        for (const auto &id : ids) {
            TrackSpec spec{id, QStringLiteral("album-1")};
            spec.runTimeTicks = qint64(seconds * 10000000);
            spec.codec = QStringLiteral("pcm_s16le");
            out.append(makeTrack(spec));
        }
        return out;
    }

    QString settingsFile(const char *name) { return m_tmp.filePath(QString::fromLatin1(name) + QStringLiteral(".conf")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QVERIFY(m_server.start() > 0);
        lirra::standin::setMediaAccessTokens(m_server, {QString::fromLatin1(kToken)});
        lirra::standin::setMediaCacheDir(m_server, mediaDir());
        const QList<QPair<QString, double>> tones{{"a", 440}, {"b", 550}, {"c", 660}};
        for (const auto &t : tones)
            m_server.addMediaFile(t.first, tone(AudioFormat::Wav, 1.0, t.second), "audio/wav");
        m_server.addMediaFile(QStringLiteral("a3"), tone(AudioFormat::Wav, 2.5, 440), "audio/wav");
        m_server.addMediaFile(QStringLiteral("b3"), tone(AudioFormat::Wav, 2.5, 550), "audio/wav");
        m_server.addMediaFile(QStringLiteral("c3"), tone(AudioFormat::Wav, 2.5, 660), "audio/wav");
        m_server.addMediaFile(QStringLiteral("long"), tone(AudioFormat::Flac, 4.0, 330), "audio/flac");
        const QString wav = tone(AudioFormat::Wav, 1.0, 770), flac = tone(AudioFormat::Flac, 1.0, 880);
        for (int i = 0; i < 20; ++i)
            m_server.addMediaFile(QStringLiteral("s%1").arg(i), i % 2 ? flac : wav, i % 2 ? "audio/flac" : "audio/wav");
    }

    void init()
    {
        m_server.clearRequests();
        m_server.clearFaults();
    }
    void cleanup()
    {
        // Probes of a player that is gone may still be asking the server.
        QThreadPool::globalInstance()->waitForDone(5000);
        spin(50);
    }

    // Three tracks of one album play back to back, each exactly once and sample-exact, and the
    // engine stops at the end: queue gone, saved state removed.
    void albumPlaysThroughAndStops()
    {
        Rig rig(m_server, settingsFile("album"), LocalStorage::LoopMode::off, true);
        // Items the player held behind the current one; a track that starts as one of them was
        // handed over without a gap.
        QSet<PlayerItem *> queuedBehind;
        connect(rig.player, &QueuePlayer::itemsChanged, this, [&] {
            const auto items = rig.player->items();
            for (qsizetype i = 1; i < items.size(); ++i)
                queuedBehind.insert(items[i].data());
        });
        QStringList changed;
        QList<bool> gapless;
        rig.engine->onTrackChanged = [&](const TrackMetadata &t) {
            changed.append(t.raw.Id);
            gapless.append(queuedBehind.contains(rig.engine->currentPlayerItem().data()));
        };
        rig.engine->play(album({"a3", "b3", "c3"}, 2.5), 0, false);
        QVERIFY(waitUntil([&] { return rig.engine->isPlaying(); }, 5000));
        QVERIFY2(waitUntil([&] { return !rig.engine->playlist(); }, 20000), "the album ends");
        QCOMPARE(changed, (QStringList{"a3", "b3", "c3"}));
        QCOMPARE(gapless, (QList<bool>{false, true, true}));
        QCOMPARE(rig.sink.framesPerStream(), (QList<qint64>{110250, 110250, 110250}));
        QCOMPARE(rig.reporter->starts.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rig.reporter->starts[i].queueIndex, qint64(i));
        QCOMPARE(rig.reporter->stopped.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rig.reporter->stopped[i].queueIndex, qint64(i));
            QCOMPARE(rig.reporter->stopped[i].positionTicks, qint64(25000000)); // each at its end
        }
        QVERIFY(rig.player->items().isEmpty());
        QVERIFY(!rig.engine->isPlaying());
        rig.engine->flushPersistedState();
        QVERIFY(!LocalStorage(rig.engine->stateFileName()).contains(rig.key));
        // Every media request went to the original files.
        for (const auto &r : m_server.requests())
            QVERIFY2(r.path.endsWith(QLatin1String("/File")), qPrintable(r.path));
    }

    void repeatAllWraps()
    {
        Rig rig(m_server, settingsFile("all"), LocalStorage::LoopMode::playlist, false);
        rig.engine->play(album({"a", "b", "c"}, 1.0), 0, false);
        QVERIFY2(waitUntil([&] { return rig.reporter->starts.size() >= 5; }, 15000), "wraps to the start");
        QCOMPARE(rig.reporter->starts[3].queueIndex, 0);
        QCOMPARE(rig.reporter->starts[3].track.raw.Id, QStringLiteral("a"));
        QCOMPARE(rig.reporter->starts[4].track.raw.Id, QStringLiteral("b"));
        QVERIFY(waitUntil([&] { return rig.sink.framesPerStream().size() >= 5; }, 5000));
        rig.engine->stop();
        const auto frames = rig.sink.framesPerStream();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(frames[i], 44100);
    }

    void repeatOneRepeats()
    {
        Rig rig(m_server, settingsFile("one"), LocalStorage::LoopMode::single, false);
        rig.engine->play(album({"a", "b"}, 1.0), 0, false);
        QVERIFY2(waitUntil([&] { return rig.reporter->starts.size() >= 3; }, 15000), "repeats the track");
        rig.engine->stop();
        const int starts = rig.reporter->starts.size();
        for (const auto &s : std::as_const(rig.reporter->starts)) {
            QCOMPARE(s.track.raw.Id, QStringLiteral("a"));
            QCOMPARE(s.queueIndex, 0);
        }
        QVERIFY(rig.reporter->stopped.size() >= 2);
        // Repeats of one address count as one stream: every repeat but the last played whole,
        // and never a piece of the next track.
        const qint64 total = rig.sink.totalFrames();
        QVERIFY2(total >= qint64(starts - 1) * 44100 && total <= qint64(starts) * 44100,
                 qPrintable(QStringLiteral("%1 frames for %2 starts").arg(total).arg(starts)));
        QVERIFY(m_server.requestsTo(QStringLiteral("/Items/b/File")).isEmpty());
    }

    // A downloaded track plays from its file; the next one streams.
    void downloadedTrackPlaysFromDisk()
    {
        Rig rig(m_server, settingsFile("local"), LocalStorage::LoopMode::off, false);
        rig.local->files.insert(QStringLiteral("a"), QUrl::fromLocalFile(tone(AudioFormat::Wav, 1.0, 440)));
        bool localSeen = false;
        connect(rig.engine.get(), &PlaybackEngine::isCurrentTrackLocalChanged, this,
                [&] { localSeen = localSeen || rig.engine->isCurrentTrackLocal(); });
        rig.engine->play(album({"a", "b"}, 1.0), 0, false);
        QVERIFY(waitUntil([&] { return !rig.engine->playlist(); }, 15000));
        QVERIFY(localSeen);
        QCOMPARE(rig.sink.framesPerStream(), (QList<qint64>{44100, 44100}));
        QVERIFY(m_server.requestsTo(QStringLiteral("/Items/a/File")).isEmpty());
        QVERIFY(!m_server.requestsTo(QStringLiteral("/Items/b/File")).isEmpty());
    }

    // A direct stream that stops answering is retried as the transcoded stream at the position
    // it reached, playing or paused as it was.
    void failingDirectStreamIsRetriedTranscoded_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("playing") << true;
        QTest::newRow("paused") << false;
    }
    void failingDirectStreamIsRetriedTranscoded()
    {
        QFETCH(bool, playing);
        lirra::standin::setMediaStallAfter(m_server, QStringLiteral("long"), 30000);
        auto clear = qScopeGuard([&] { lirra::standin::setMediaStallAfter(m_server, QStringLiteral("long"), -1); });
        Rig rig(m_server, settingsFile(playing ? "fail-playing" : "fail-paused"), LocalStorage::LoopMode::off, true, 1500);
        TrackSpec spec{QStringLiteral("long")};
        spec.runTimeTicks = 40000000;
        spec.codec = QStringLiteral("flac");
        rig.engine->play({makeTrack(spec)}, 0, false);
        QVERIFY(waitUntil([&] { return rig.player->currentTime() > 0.3; }, 5000));
        if (!playing)
            rig.engine->pause();
        const double reached = rig.player->currentTime();
        QVERIFY2(waitUntil([&] { return rig.engine->isCurrentItemTranscoded(); }, 15000), "reloaded transcoded");
        QVERIFY(rig.engine->currentPlayerItem()->url().path().endsWith(QLatin1String("/Audio/long/main.m3u8")));
        QCOMPARE(rig.engine->playlist()->index(), 0);
        QVERIFY(waitUntil([&] { return rig.engine->pendingWork() == 0; }, 10000));
        if (playing) {
            QVERIFY(waitUntil([&] { return rig.engine->isPlaying(); }, 5000));
            QVERIFY2(rig.player->currentTime() >= reached - 0.05, qPrintable(QString::number(rig.player->currentTime())));
            QCOMPARE(rig.reporter->starts.size(), 2); // the reload plays again
        } else {
            spin(300);
            QVERIFY(!rig.engine->isPlaying());
            QVERIFY2(qAbs(rig.player->currentTime() - reached) < 0.3,
                     qPrintable(QStringLiteral("%1 vs %2").arg(rig.player->currentTime()).arg(reached)));
            QCOMPARE(rig.reporter->starts.size(), 1);
        }
        QVERIFY(rig.reporter->stopped.isEmpty()); // the same entry continues
        QVERIFY(!m_server.requestsTo(QStringLiteral("/Audio/long/main.m3u8")).isEmpty());
        rig.engine->stop();
    }

    // A session of twenty songs, the next one always queued behind the playing one: each
    // song's file is asked for once, and one song played twice is asked for once per play.
    void eachFileIsFetchedOncePerPlay()
    {
        Rig rig(m_server, settingsFile("once"), LocalStorage::LoopMode::off, false);
        QStringList ids;
        for (int i = 0; i < 20; ++i)
            ids << QStringLiteral("s%1").arg(i);
        ids << QStringLiteral("s3");
        rig.engine->play(album(ids, 1.0), 0, false);
        QVERIFY2(waitUntil([&] { return !rig.engine->playlist(); }, 60000), "the session ends");
        QCOMPARE(rig.sink.framesPerStream().size(), ids.size());
        for (int i = 0; i < 20; ++i) {
            const QString path = QStringLiteral("/Items/s%1/File").arg(i);
            QCOMPARE(m_server.requestsTo(path).size(), i == 3 ? 2 : 1);
        }
    }

    // A failing stream skips its entry only when the server still answers; when the server or
    // the network is gone, the queue holds at the entry that failed, keeps its saved state,
    // says why, and plays on from there once asked after the server is back.
    void serverOutageHoldsTheQueue_data()
    {
        QTest::addColumn<QString>("outage");
        QTest::newRow("that item answers 500") << "item";
        QTest::newRow("every request refused") << "refused";
        QTest::newRow("every connection dropped") << "dropped";
    }
    void serverOutageHoldsTheQueue()
    {
        QFETCH(QString, outage);
        const bool itemOnly = outage == QLatin1String("item");
        auto restore = qScopeGuard([&] {
            m_server.clearFaults();
            m_server.resumeListening();
        });
        // Repeat all, so nothing but the fault can end the queue.
        Rig rig(m_server, settingsFile(qPrintable(QStringLiteral("outage-") + outage)),
                itemOnly ? LocalStorage::LoopMode::off : LocalStorage::LoopMode::playlist, !itemOnly);
        QStringList notices;
        connect(rig.engine.get(), &PlaybackEngine::playbackNotice, this, [&](const QString &m) { notices << m; });

        if (itemOnly) {
            m_server.injectFault(QStringLiteral("/Items/b3/"), Fault::withStatus(500));
            m_server.injectFault(QStringLiteral("/Audio/b3/"), Fault::withStatus(500));
            rig.engine->play(album({"a3", "b3", "c3"}, 2.5), 0, false);
            QVERIFY2(waitUntil([&] { return !rig.engine->playlist(); }, 30000), "the queue plays to its end");
            QCOMPARE(rig.sink.framesPerStream(), (QList<qint64>{110250, 110250})); // a and c
            QVERIFY(notices.isEmpty());
            return;
        }

        rig.engine->play(album({"a3", "b3", "c3"}, 2.5), 0, false);
        QVERIFY(waitUntil([&] { return rig.engine->isPlaying() && rig.player->currentTime() > 0.5; }, 10000));
        if (outage == QLatin1String("refused"))
            m_server.stopListening();
        else
            m_server.injectFault(QStringLiteral("/"), Fault::drop());
        QVERIFY2(waitUntil([&] { return !notices.isEmpty(); }, 30000), "the outage is told");
        QVERIFY(notices.first().contains(QLatin1String("server")));
        QVERIFY(rig.engine->playlist());
        QCOMPARE(rig.engine->playlist()->size(), 3);
        const qint64 held = rig.engine->playlist()->index();
        QVERIFY2(held <= 1, qPrintable(QString::number(held))); // no running through the queue
        QVERIFY(!rig.engine->isPlaying());
        QVERIFY(rig.player->items().isEmpty());
        spin(500);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(rig.engine->playlist()->index(), held);
        rig.engine->flushPersistedState();
        const auto saved = LocalStorage(rig.engine->stateFileName()).data(rig.key);
        QVERIFY(saved);
        const auto state = json::decode<PersistedPlaybackState>(*saved);
        QCOMPARE(state.tracks.size(), 3);
        QCOMPARE(state.index, held);

        // Back again: Play goes on with the entry that failed.
        restore.dismiss();
        m_server.clearFaults();
        QVERIFY(m_server.resumeListening());
        const int startsBefore = rig.reporter->starts.size();
        rig.engine->resume();
        QVERIFY2(waitUntil([&] { return rig.engine->isPlaying() && rig.reporter->starts.size() > startsBefore; }, 15000),
                 "plays on");
        QCOMPARE(rig.reporter->starts.last().queueIndex, held);
        QVERIFY(rig.engine->currentPlayerItem());
        rig.engine->stop();
    }
};

LIRRA_TEST_CLASS(EngineAudioTest)
#include "EngineAudioTest.moc"
