// Stream choice, loudness normalisation and the saved playback state, over the scripted player.

#include "EngineFixture.h"
#include "model/Format.h"
#include "common/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using namespace lirra;
using namespace lirra::test::playback;

class EngineChoiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamChoice_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("cellular");
        QTest::addColumn<QString>("codec"); // empty: no audio stream
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("expected"); // file, direct, hls
        QTest::addColumn<int>("bitRate");

        QTest::newRow("never, flac") << "never" << false << "flac" << false << false << "direct" << 0;
        QTest::newRow("never, DSD64") << "never" << false << "DSD64" << false << false << "hls" << 320000;
        QTest::newRow("never, dsd_lsbf") << "never" << false << "dsd_lsbf" << false << false << "hls" << 320000;
        QTest::newRow("never, no stream") << "never" << false << "" << false << false << "direct" << 0;
        QTest::newRow("default mode, cellular dsd") << "" << true << "dsd" << false << false << "hls" << 192000;
        QTest::newRow("cellularOnly on wifi") << "cellularOnly" << false << "flac" << false << false << "direct" << 0;
        QTest::newRow("cellularOnly on cellular") << "cellularOnly" << true << "flac" << false << false << "hls" << 192000;
        QTest::newRow("always on wifi") << "always" << false << "flac" << false << false << "hls" << 320000;
        QTest::newRow("always on cellular") << "always" << true << "flac" << false << false << "hls" << 192000;
        QTest::newRow("downloaded, always, cellular") << "always" << true << "flac" << true << false << "file" << 0;
        QTest::newRow("downloaded, forced") << "never" << false << "flac" << true << true << "hls" << 320000;
        QTest::newRow("forced on cellular") << "never" << true << "flac" << false << true << "hls" << 192000;
        QTest::newRow("unknown mode reads never") << "sometimes" << false << "flac" << false << false << "direct" << 0;
    }
    void streamChoice()
    {
        QFETCH(QString, mode);
        QFETCH(bool, cellular);
        QFETCH(QString, codec);
        QFETCH(bool, downloaded);
        QFETCH(bool, force);
        QFETCH(QString, expected);
        QFETCH(int, bitRate);
        ScriptedEngine f;
        if (!mode.isEmpty())
            f.setting(PlaybackSettings::transcodeModeKey, mode);
        f.network->setCellular(cellular);
        TrackSpec spec{QStringLiteral("t1")};
        if (!codec.isEmpty())
            spec.codec = codec;
        if (downloaded)
            f.local->files.insert(QStringLiteral("t1"), QUrl::fromLocalFile(QStringLiteral("/music/t1.flac")));
        const auto made = await(f.engine->makePlayerItem(makeTrack(spec), QStringLiteral("SESSION-1"), force));
        QVERIFY(made.item);
        const QUrl url = made.item->url();
        QCOMPARE(made.local, expected == u"file");
        QCOMPARE(made.transcoded, expected == u"hls");
        if (expected == u"file") {
            QCOMPARE(url, QUrl::fromLocalFile(QStringLiteral("/music/t1.flac")));
            QVERIFY(made.item->headers().isEmpty());
        } else if (expected == u"direct") {
            QCOMPARE(url.path(), QStringLiteral("/Items/t1/File"));
        } else {
            QCOMPARE(url.path(), QStringLiteral("/Audio/t1/main.m3u8"));
            const QUrlQuery q(url);
            QCOMPARE(q.queryItemValue(QStringLiteral("audioBitRate")), QString::number(bitRate));
            QCOMPARE(q.queryItemValue(QStringLiteral("playSessionId")), QStringLiteral("SESSION-1"));
        }
        // A forced transcode does not ask the store.
        QCOMPARE(f.local->asked.isEmpty(), force);
    }

    void bitRateSettingsApplyToTheNextItem()
    {
        ScriptedEngine f;
        f.setting(PlaybackSettings::transcodeModeKey, QStringLiteral("always"));
        f.setting(PlaybackSettings::transcodeWifiBitRateKey, QStringLiteral("n128kbps"));
        f.setting(PlaybackSettings::transcodeCellularBitRateKey, QStringLiteral("n64kbps"));
        f.engine->play(tracks({"a", "b"}), 0);
        QVERIFY(f.settle());
        QCOMPARE(QUrlQuery(f.engine->currentPlayerItem()->url()).queryItemValue(QStringLiteral("audioBitRate")),
                 QStringLiteral("128000"));
        f.network->setCellular(true);
        const auto playing = f.engine->currentPlayerItem();
        f.engine->next();
        QVERIFY(f.settle());
        QCOMPARE(QUrlQuery(f.engine->queuedNextItem() ? f.engine->queuedNextItem()->url() : f.engine->currentPlayerItem()->url())
                     .queryItemValue(QStringLiteral("audioBitRate")),
                 QStringLiteral("128000")); // b was made before the change
        QVERIFY(playing != f.engine->currentPlayerItem());
        const auto made = await(f.engine->makePlayerItem(track(QStringLiteral("c")), QStringLiteral("S"), false));
        QCOMPARE(QUrlQuery(made.item->url()).queryItemValue(QStringLiteral("audioBitRate")), QStringLiteral("64000"));
    }

    void normalization_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("boost");
        QTest::addColumn<float>("volume");
        QTest::addColumn<bool>("album");         // the queue is two tracks of one album
        QTest::addColumn<QVariant>("gain");      // the track's NormalizationGain
        QTest::addColumn<QVariant>("albumGain"); // the track's AlbumNormalizationGain
        QTest::addColumn<QVariant>("albumItemGain");
        QTest::addColumn<QVariant>("db");        // expected, invalid: none
        QTest::addColumn<float>("playerVolume");

        const QVariant none;
        QTest::newRow("mixed queue") << true << "albumAware" << 6 << 0.5f << false << QVariant(-8.0) << none << none
                                     << QVariant(-2.0) << 0.5f * 0.7943282f;
        QTest::newRow("no gain gets the boost") << true << "albumAware" << 6 << 0.5f << false << none << none << none
                                                << QVariant(6.0) << 0.5f * 1.9952623f;
        QTest::newRow("album gain in an album") << true << "albumAware" << 6 << 0.5f << true << QVariant(-9.0)
                                                << QVariant(-5.0) << none << QVariant(1.0) << 0.5f * 1.1220185f;
        QTest::newRow("album item gain") << true << "albumAware" << 6 << 0.5f << true << QVariant(-9.0) << none
                                         << QVariant(-4.0) << QVariant(2.0) << 0.5f * 1.2589254f;
        QTest::newRow("track mode in an album") << true << "track" << 6 << 0.5f << true << QVariant(-9.0) << QVariant(-5.0)
                                                << none << QVariant(-3.0) << 0.5f * 0.7079458f;
        QTest::newRow("off") << false << "albumAware" << 6 << 0.5f << false << QVariant(-8.0) << none << none << none
                             << 0.5f;
        QTest::newRow("boost 12 capped") << true << "albumAware" << 12 << 0.8f << false << none << none << none
                                         << QVariant(12.0) << 1.0f;
        QTest::newRow("unknown boost reads 6") << true << "albumAware" << 7 << 0.5f << false << QVariant(-6.0) << none
                                               << none << QVariant(0.0) << 0.5f;
    }
    void normalization()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, mode);
        QFETCH(int, boost);
        QFETCH(float, volume);
        QFETCH(bool, album);
        QFETCH(QVariant, gain);
        QFETCH(QVariant, albumGain);
        QFETCH(QVariant, albumItemGain);
        QFETCH(QVariant, db);
        QFETCH(float, playerVolume);
        ScriptedEngine f([&](LocalStorage &s, PlaybackSettings &p) {
            s.setVolume(volume);
            p.setValue(PlaybackSettings::volumeNormalizationKey, enabled);
            p.setValue(PlaybackSettings::volumeNormalizationModeKey, mode);
            p.setValue(PlaybackSettings::volumeNormalizationBoostKey, boost);
        });
        TrackSpec spec{QStringLiteral("t1"), QStringLiteral("al")};
        if (gain.isValid())
            spec.gain = gain.toDouble();
        if (albumGain.isValid())
            spec.albumGain = albumGain.toDouble();
        if (albumItemGain.isValid())
            spec.albumItemGain = albumItemGain.toDouble();
        QList<TrackMetadata> list{makeTrack(spec)};
        list.append(album ? track(QStringLiteral("t2"), QStringLiteral("al")) : track(QStringLiteral("t2"), QStringLiteral("other")));
        f.engine->play(list, 0, false);
        QVERIFY(f.settle());
        const auto got = f.engine->effectiveNormalizationDb(list[0]);
        QCOMPARE(got.has_value(), db.isValid());
        if (got)
            QVERIFY2(qAbs(*got - db.toDouble()) < 1e-9, qPrintable(QString::number(*got)));
        QVERIFY2(qAbs(f.player->volume() - playerVolume) < 1e-4, qPrintable(QString::number(f.player->volume())));

        f.engine->stop();
        QCOMPARE(f.engine->normalizationGainFactor(), 1.0f);
        QCOMPARE(f.player->volume(), std::min(volume, 1.0f));
    }

    void singleTrackQueueUsesTrackGain()
    {
        ScriptedEngine f;
        TrackSpec spec{QStringLiteral("t1"), QStringLiteral("al")};
        spec.gain = -9.0;
        spec.albumGain = -5.0;
        f.engine->play({makeTrack(spec)}, 0);
        QCOMPARE(*f.engine->normalizationGain(makeTrack(spec)), -9.0);
    }

    void volumeControl()
    {
        ScriptedEngine f;
        TrackSpec spec{QStringLiteral("t1")};
        spec.gain = -6.0; // with the 6 dB boost: factor 1
        f.engine->play({makeTrack(spec)}, 0);
        QVERIFY(f.settle());
        f.engine->setVolume(0.3f);
        QCOMPARE(LocalStorage(f.settingsFile).volume(), 0.3f);
        QVERIFY(qAbs(f.player->volume() - 0.3f) < 1e-6);
    }

    // ---- saved state -------------------------------------------------------------------------

    void savedStateKeysAndValues()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b", "c"}), 1, false);
        QVERIFY(f.settle());
        const QString key = f.key();
        QVERIFY(key.startsWith(QLatin1String("playbackState.")));
        QCOMPARE(key, QStringLiteral("playbackState.")
                          + QString::fromLatin1(QByteArray("http://server.test:8096").toBase64()) + QStringLiteral(".user-1"));
        f.player->setTime(95.2);
        f.engine->reportTick();
        auto bytes = f.saved();
        QVERIFY(bytes);
        const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
        QCOMPARE(o.keys(), (QStringList{"index", "positionSeconds", "tracks"}));
        QCOMPARE(o.value(QLatin1String("index")).toInt(), 1);
        QCOMPARE(o.value(QLatin1String("positionSeconds")).toDouble(), 95.2);
        const QJsonArray t = o.value(QLatin1String("tracks")).toArray();
        QCOMPARE(t.size(), 3);
        QCOMPARE(t.at(2).toObject().value(QLatin1String("raw")).toObject().value(QLatin1String("Id")).toString(),
                 QStringLiteral("c"));

        // Non-finite times are stored as 0.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            f.player->setTime(bad);
            f.engine->persistState();
            bytes = f.saved();
            QVERIFY(bytes);
            QCOMPARE(json::decode<PersistedPlaybackState>(*bytes).positionSeconds, 0.0);
        }

        // Two servers with the same user: two keys.
        QVERIFY(LocalStorage::playbackStateKey(QUrl(QStringLiteral("http://a.test")), QStringLiteral("u"))
                != LocalStorage::playbackStateKey(QUrl(QStringLiteral("http://b.test")), QStringLiteral("u")));

        // Stopping removes it.
        f.engine->stop();
        QVERIFY(!f.saved());
    }

    // A burst of saves followed by a stop never leaves a saved state behind.
    void savesAndRemovalsAreOrdered()
    {
        ScriptedEngine f;
        QList<TrackMetadata> many;
        for (int i = 0; i < 3000; ++i)
            many.append(track(QStringLiteral("t%1").arg(i)));
        f.engine->play(many, 0, false);
        QVERIFY(f.settle());
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 20; ++i)
                f.engine->persistState();
            f.engine->stop();
            QVERIFY(!f.saved());
            f.engine->play(many, 0, false);
            QVERIFY(f.settle());
        }
    }

    void restore()
    {
        ScriptedEngine seed;
        seed.engine->play(tracks({"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10", "t11"}), 4, false);
        QVERIFY(seed.settle());
        seed.player->setTime(95.2);
        seed.engine->persistState();
        seed.engine->flushPersistedState();
        const QByteArray stored = *seed.saved();

        ScriptedEngine f([&](LocalStorage &s, PlaybackSettings &) {
            LocalStorage(PlaybackEngine::defaultStateFile(s.fileName())).setData(seed.key(), stored);
        });
        f.local->files.insert(QStringLiteral("t4"), QUrl::fromLocalFile(QStringLiteral("/music/t4.flac")));
        int changes = 0;
        f.engine->onTrackChanged = [&](const TrackMetadata &) { ++changes; };
        f.engine->restorePersistedState(false);
        QCOMPARE(f.engine->playlist()->size(), 12);
        QCOMPARE(f.engine->playlist()->index(), 4);
        QCOMPARE(f.engine->duration(), 240.0);
        QVERIFY(f.settle());
        QVERIFY(f.engine->isCurrentTrackLocal());
        QCOMPARE(f.player->seeks, QList<double>{95.2});
        QVERIFY(!f.player->wantsPlaying());
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/t5/")));
        QCOMPARE(f.display->events, (QStringList{"play t4", "pause 95.2"}));
        QVERIFY(f.reporter->starts.isEmpty());
        QVERIFY(f.reporter->stopped.isEmpty());
        QCOMPARE(changes, 0);
    }

    void restoreEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("keptStored");
        const QByteArray t = R"({"raw":{"Id":"a"}})";
        QTest::newRow("index past the end") << QByteArray(R"({"tracks":[)" + t + R"(],"index":1,"positionSeconds":0})") << false;
        QTest::newRow("negative index") << QByteArray(R"({"tracks":[)" + t + R"(],"index":-1,"positionSeconds":0})") << false;
        QTest::newRow("no tracks") << QByteArray(R"({"tracks":[],"index":0,"positionSeconds":0})") << false;
        QTest::newRow("undecodable") << QByteArray(R"({"tracks":"nope"})") << true;
        QTest::newRow("not json") << QByteArray("garbage") << true;
    }
    void restoreEdgeCases()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, keptStored);
        ScriptedEngine f;
        f.engine->play(tracks({"p", "q"}), 0, false);
        QVERIFY(f.settle());
        f.engine->flushPersistedState();
        LocalStorage(f.engine->stateFileName()).setData(f.key(), stored);
        f.engine->restorePersistedState(false);
        QVERIFY(f.settle());
        // The playing queue is untouched either way.
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"p", "q"}));
        QVERIFY(f.reporter->stopped.isEmpty());
        const auto now = f.saved();
        QCOMPARE(bool(now), keptStored);
        if (keptStored)
            QCOMPARE(*now, stored);
    }

    void restoreOverAPlayingQueueReportsItStopped()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"p", "q"}), 0, false);
        QVERIFY(f.settle());
        f.engine->flushPersistedState();
        LocalStorage(f.engine->stateFileName()).setData(f.key(), R"({"tracks":[{"raw":{"Id":"r"}}],"index":0,"positionSeconds":0})");
        f.engine->restorePersistedState(false);
        QCOMPARE(f.reporter->stopped.size(), 1);
        QCOMPARE(f.reporter->stopped[0].track.raw.Id, QStringLiteral("p"));
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->trackIds(), QStringList{"r"});
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/r/")));
        QCOMPARE(f.player->items().size(), 1);
        QVERIFY(f.player->seeks.isEmpty()); // position 0: no seek

        // The restored track is shown paused: its fallback reload stays paused too.
        f.player->setTime(12);
        f.player->fail(f.engine->currentPlayerItem());
        QVERIFY(f.settle());
        QVERIFY(f.engine->isCurrentItemTranscoded());
        QVERIFY(!f.player->wantsPlaying());
    }

    void noSavedStateKeepsPlaying()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"p", "q"}), 0, false);
        QVERIFY(f.settle());
        f.engine->stop();
        f.engine->play(tracks({"p", "q"}), 0, false);
        QVERIFY(f.settle());
        f.engine->flushPersistedState();
        LocalStorage(f.engine->stateFileName()).remove(f.key());
        f.engine->restorePersistedState(false);
        QVERIFY(f.player->wantsPlaying());
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"p", "q"}));
    }

    void formatTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "00:00";
        QTest::newRow("under a minute") << 59.9 << "00:59";
        QTest::newRow("minutes") << 3725.0 << "62:05";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "00:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "00:00";
    }
    void formatTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(lirra::formatTime(seconds), expected);
    }

    void ticks()
    {
        QCOMPARE(lirra::playback::secondsToTicks(239.5), qint64(2395000000));
        QCOMPARE(lirra::playback::secondsToTicks(std::numeric_limits<double>::quiet_NaN()), 0);
        QCOMPARE(lirra::playback::secondsToTicks(1e300), std::numeric_limits<qint64>::max());
    }
};

LIRRA_TEST_CLASS(EngineChoiceTest)
#include "EngineChoiceTest.moc"
