// The engine over the scripted player: queue operations, advance by loop mode, failure
// fallback, transport, and the rulings on stale work and positions from views.

#include "EngineFixture.h"
#include "common/TestMain.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::playback;

class EngineQueueTest : public QObject
{
    Q_OBJECT

    static QStringList ids(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out.append(QStringLiteral("t%1").arg(i));
        return out;
    }

private Q_SLOTS:
    void newEngine()
    {
        ScriptedEngine f([](LocalStorage &s, PlaybackSettings &) { s.setData(LocalStorage::shuffleModeKey, "\"on\""); });
        QVERIFY(!f.engine->playlist());
        QVERIFY(std::isnan(f.engine->duration()));
        QVERIFY(!f.engine->isPlaying());
        QVERIFY(!f.engine->isCurrentTrackLocal());
        QCOMPARE(f.engine->normalizationGainFactor(), 1.0f);
        QCOMPARE(f.player->volume(), 0.5f);
        QCOMPARE(f.engine->shuffleMode(), LocalStorage::ShuffleMode::on);
        QCOMPARE(f.engine->loopMode(), LocalStorage::LoopMode::off);

        ScriptedEngine g([](LocalStorage &s, PlaybackSettings &) {
            s.setData(LocalStorage::shuffleModeKey, "\"sideways\"");
            s.setVolume(0.8f);
        });
        QCOMPARE(g.engine->shuffleMode(), LocalStorage::ShuffleMode::off);
        QCOMPARE(g.player->volume(), 0.8f);
    }

    void playLoadsAndQueuesNext()
    {
        ScriptedEngine f;
        QStringList changed;
        f.engine->onTrackChanged = [&](const TrackMetadata &t) { changed.append(t.raw.Id); };
        f.engine->play(tracks(ids(3)), 1, false);
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->index(), 1);
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/t1/File")));
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/t2/File")));
        QCOMPARE(f.player->items().size(), 2);
        QVERIFY(f.engine->isPlaying());
        QVERIFY(f.engine->isPlaybackIntended());
        QCOMPARE(f.engine->duration(), 240.0);
        QCOMPARE(changed, QStringList{"t1"});
        QCOMPARE(f.reporter->starts.size(), 1);
        QCOMPARE(f.reporter->starts[0].queueIndex, 1);
        QCOMPARE(f.reporter->starts[0].sessionId, Playlist::idText(f.engine->playlist()->current()->id));
        QCOMPARE(f.display->events, QStringList{"play t1"});
        QVERIFY(f.player->seeks.isEmpty()); // start 0 does not seek
    }

    void playEdgeCases()
    {
        ScriptedEngine f;
        f.engine->play({}, 0);
        f.engine->play(tracks(ids(3)), 3);
        f.engine->play(tracks(ids(3)), -1);
        QVERIFY(f.settle());
        QVERIFY(!f.engine->playlist());
        QVERIFY(f.history->records.isEmpty());

        // A track without a run time has an unknown duration.
        TrackSpec spec{QStringLiteral("x")};
        spec.runTimeTicks.reset();
        f.engine->play({makeTrack(spec)}, 0);
        QVERIFY(f.settle());
        QVERIFY(std::isnan(f.engine->duration()));
        QVERIFY(!f.engine->queuedNextItem()); // last entry: nothing queued
    }

    void shuffleKeepsChosenTrackFirst()
    {
        ScriptedEngine f([](LocalStorage &s, PlaybackSettings &) { s.setShuffleMode(LocalStorage::ShuffleMode::on); });
        const QStringList list = ids(10);
        bool differed = false;
        for (int round = 0; round < 5; ++round) {
            f.engine->play(tracks(list), 3);
            const auto order = f.engine->playlist()->trackIds();
            QCOMPARE(order.first(), QStringLiteral("t3"));
            QCOMPARE(f.engine->playlist()->index(), 0);
            QStringList sorted = order;
            sorted.sort();
            QStringList expected = list;
            expected.sort();
            QCOMPARE(sorted, expected);
            differed = differed || order.mid(1) != QStringList(list.mid(0, 3) + list.mid(4));
        }
        QVERIFY(differed);
        f.engine->play(tracks(list), 3, false); // explicit false wins over the mode
        QCOMPARE(f.engine->playlist()->trackIds(), list);
        QCOMPARE(f.engine->playlist()->index(), 3);
    }

    void replacingTheQueue()
    {
        ScriptedEngine f;
        f.engine->play(tracks(ids(3)), 0, false);
        QVERIFY(f.settle());
        f.player->setTime(42.5);
        const QString oldSession = Playlist::idText(f.engine->playlist()->current()->id);

        // The same list from another track: a stopped report, no history entry.
        f.engine->play(tracks(ids(3)), 2, false);
        QCOMPARE(f.reporter->stopped.size(), 1);
        QCOMPARE(f.reporter->stopped[0].sessionId, oldSession);
        QCOMPARE(f.reporter->stopped[0].positionTicks, 425000000);
        QVERIFY(f.history->records.isEmpty());
        QVERIFY(f.settle());
        f.player->setTime(7);

        // A different list: archived with its index and position.
        f.engine->play(tracks({"x", "y"}), 0, false);
        QCOMPARE(f.reporter->stopped.size(), 2);
        QCOMPARE(f.history->records.size(), 1);
        QCOMPARE(f.history->records[0].ids, ids(3));
        QCOMPARE(f.history->records[0].index, 2);
        QCOMPARE(f.history->records[0].position, 7.0);
        QVERIFY(f.settle());
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/x/File")));
    }

    void playNextAndLater()
    {
        ScriptedEngine f;
        // Without a queue: like play from the first track.
        f.engine->playNext(tracks({"a", "b"}));
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"a", "b"}));
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/b/")));
        const auto queuedB = f.engine->queuedNextItem();

        // Only the current track: nothing changes, nothing is re-queued.
        int announcements = 0;
        connect(f.engine.get(), &PlaybackEngine::objectWillChange, this, [&] { ++announcements; });
        f.engine->playNext(tracks({"a"}));
        QVERIFY(f.settle());
        QVERIFY(announcements >= 1);
        QCOMPARE(f.engine->queuedNextItem(), queuedB);

        // Later, with a next entry: the queued item stays.
        f.engine->playLater(tracks({"c"}));
        QVERIFY(f.settle());
        QCOMPARE(f.engine->queuedNextItem(), queuedB);
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"a", "b", "c"}));

        // Next: a new next entry, so the queued item is replaced.
        f.engine->playNext(tracks({"d"}));
        QVERIFY(f.settle());
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/d/")));
        QVERIFY(!f.player->items().contains(queuedB));
        QCOMPARE(f.player->items().size(), 2);
    }

    void playLaterAtLastEntryQueuesIt()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a"}), 0);
        QVERIFY(f.settle());
        QVERIFY(!f.engine->queuedNextItem());
        f.engine->playLater(tracks({"z"}));
        QVERIFY(f.settle());
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/z/")));
    }

    void moveAndRemoveUpNext()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b", "c", "d"}), 0, false);
        QVERIFY(f.settle());
        f.engine->flushPersistedState();
        LocalStorage(f.engine->stateFileName()).remove(f.key());

        f.engine->moveUpNext(QSet<int>{0}, 3); // b to the end
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"a", "c", "d", "b"}));
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/c/")));
        QVERIFY(f.saved()); // saved in every case

        f.engine->removeUpNext(QSet<int>{0, 1, 2});
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->trackIds(), QStringList{"a"});
        QVERIFY(!f.engine->queuedNextItem());
        QCOMPARE(f.player->items().size(), 1);
    }

    // Views name rows by entry id; the id is looked up when the action runs.
    void positionsById()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b", "c", "d"}), 0, false);
        QVERIFY(f.settle());
        const auto rows = f.engine->playlist()->upNext(); // b, c, d
        f.engine->removeUpNext(QList<QUuid>{rows[0].id});  // b goes
        f.engine->removeUpNext(QList<QUuid>{rows[0].id});  // already gone: ignored
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"a", "c", "d"}));
        f.engine->moveUpNext(QList<QUuid>{rows[2].id}, rows[1].id); // d before c
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"a", "d", "c"}));
        f.engine->moveUpNext(QList<QUuid>{rows[1].id}, rows[0].id); // before a vanished row: ignored
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"a", "d", "c"}));
        f.engine->moveUpNext(QList<QUuid>{rows[2].id}, std::nullopt); // d to the end
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"a", "c", "d"}));
        f.engine->playUpNext(rows[0].id); // gone: nothing
        QCOMPARE(f.engine->playlist()->index(), 0);
        f.engine->playUpNext(rows[2].id);
        QCOMPARE(f.engine->playlist()->index(), 2);
        f.engine->playUpNext(5);  // out of range: nothing
        f.engine->playUpNext(-1);
        QCOMPARE(f.engine->playlist()->index(), 2);
        QVERIFY(f.settle());
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/d/")));
    }

    void playUpNextSkips()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b", "c", "d"}), 0, false);
        QVERIFY(f.settle());
        int nexts = 0;
        f.engine->onNext = [&] { ++nexts; };
        f.engine->playUpNext(2);
        QCOMPARE(f.reporter->stopped.size(), 1);
        QCOMPARE(f.reporter->stopped[0].track.raw.Id, QStringLiteral("a"));
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->index(), 3);
        QCOMPARE(f.engine->playlist()->size(), 4);
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/d/")));
        QCOMPARE(nexts, 0);
    }

    // Previous steps one entry back (the first entry restarts) and reports the entry it leaves.
    void previous_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expectedIndex");
        QTest::newRow("first entry restarts") << 0 << 0;
        QTest::newRow("fourth entry to the third") << 3 << 2;
    }
    void previous()
    {
        QFETCH(int, start);
        QFETCH(int, expectedIndex);
        ScriptedEngine f;
        f.engine->play(tracks(ids(5)), start, false);
        QVERIFY(f.settle());
        f.player->setTime(42);
        f.engine->pause();
        int nexts = 0;
        f.engine->onNext = [&] { ++nexts; };
        const QString left = f.engine->playlist()->current()->itemId();
        const int startsBefore = int(f.reporter->starts.size());

        f.engine->previous();
        QCOMPARE(f.reporter->stopped.size(), 1);
        QCOMPARE(f.reporter->stopped[0].track.raw.Id, left);
        QCOMPARE(f.reporter->stopped[0].queueIndex, qint64(start));
        QCOMPARE(f.reporter->stopped[0].positionTicks, qint64(420000000));
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->index(), qint64(expectedIndex));
        QVERIFY(f.currentUrl().contains(QStringLiteral("/Items/t%1/").arg(expectedIndex)));
        QVERIFY(f.player->wantsPlaying()); // plays also when it was paused
        QCOMPARE(f.player->currentTime(), 0.0);
        QCOMPARE(f.reporter->starts.size(), startsBefore + 1);
        QCOMPARE(nexts, 0); // not a listened song

        // Without a queue nothing happens.
        ScriptedEngine g;
        g.engine->previous();
        QVERIFY(!g.engine->playlist());
        QVERIFY(g.reporter->stopped.isEmpty());
    }

    // A list the server gives first starts once per key while it is in flight.
    void secondStartWhileInFlightIsIgnored()
    {
        ScriptedEngine f;
        int fetches = 0;
        auto slowFetch = [&fetches](QStringList ids) {
            return [&fetches, ids]() -> QCoro::Task<QList<TrackMetadata>> {
                ++fetches;
                co_await QCoro::sleepFor(std::chrono::milliseconds(50));
                co_return tracks(ids);
            };
        };
        auto first = f.engine->playFetched(QStringLiteral("random:album"), slowFetch({"r1", "r2"}));
        QVERIFY(f.engine->isFetchInFlight(QStringLiteral("random:album")));
        auto second = f.engine->playFetched(QStringLiteral("random:album"), slowFetch({"x1"}));
        await(std::move(second)); // returns at once
        QCOMPARE(fetches, 1);
        await(std::move(first));
        QVERIFY(!f.engine->isFetchInFlight(QStringLiteral("random:album")));
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"r1", "r2"}));

        // Once the first ended the same key starts again; a failed fetch changes nothing, is
        // thrown on and frees its key.
        await(f.engine->playFetched(QStringLiteral("random:album"), slowFetch({"r3"})));
        QCOMPARE(fetches, 2);
        QCOMPARE(f.engine->playlist()->trackIds(), QStringList{"r3"});
        auto failing = []() -> QCoro::Task<QList<TrackMetadata>> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw lirra::Error(QStringLiteral("offline"));
        };
        QVERIFY(lirra::test::awaitError<lirra::Error>(f.engine->playFetched(QStringLiteral("mix"), failing)));
        QVERIFY(!f.engine->isFetchInFlight(QStringLiteral("mix")));
        QCOMPARE(f.engine->playlist()->trackIds(), QStringList{"r3"});
    }

    // Advance at a track end and on a command, by loop mode.
    void advance_data()
    {
        QTest::addColumn<int>("loop");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("expectedIndex"); // -1: stopped
        QTest::addColumn<bool>("handedOver");   // the queued item became current without a load

        QTest::newRow("off, end, middle") << 0 << 0 << true << 1 << true;
        QTest::newRow("off, command, middle") << 0 << 0 << false << 1 << true;
        QTest::newRow("off, end, last") << 0 << 2 << true << -1 << false;
        QTest::newRow("off, command, last") << 0 << 2 << false << -1 << false;
        QTest::newRow("all, end, last") << 1 << 2 << true << 0 << false;
        QTest::newRow("all, end, middle") << 1 << 1 << true << 2 << true;
        QTest::newRow("one, end") << 2 << 1 << true << 1 << false;
        QTest::newRow("one, command") << 2 << 1 << false << 1 << false;
    }
    void advance()
    {
        QFETCH(int, loop);
        QFETCH(int, start);
        QFETCH(bool, automatic);
        QFETCH(int, expectedIndex);
        QFETCH(bool, handedOver);
        ScriptedEngine f([&](LocalStorage &s, PlaybackSettings &) { s.setLoopMode(LocalStorage::LoopMode(loop)); });
        QStringList events;
        bool stoppedCalled = false;
        f.engine->onNext = [&] { events.append(QStringLiteral("next")); };
        f.engine->onTrackChanged = [&](const TrackMetadata &t) { events.append(t.raw.Id); };
        f.engine->onPlaybackStopped = [&] { stoppedCalled = true; };
        f.engine->play(tracks({"a", "b", "c"}), start, false);
        QVERIFY(f.settle());
        const auto queued = f.engine->queuedNextItem();
        const QString leftSession = Playlist::idText(f.engine->playlist()->current()->id);
        events.clear();
        f.player->setTime(100);
        if (automatic)
            f.player->finishCurrent();
        else
            f.engine->next();
        QVERIFY(f.settle());

        QCOMPARE(f.reporter->stopped.size(), 1);
        QCOMPARE(f.reporter->stopped[0].sessionId, leftSession);
        QCOMPARE(f.reporter->stopped[0].queueIndex, qint64(start));
        QCOMPARE(events.value(0), QStringLiteral("next"));
        if (expectedIndex < 0) {
            QVERIFY(!f.engine->playlist());
            QVERIFY(stoppedCalled);
            QVERIFY(std::isnan(f.engine->duration()));
            QVERIFY(f.player->items().isEmpty());
            QCOMPARE(f.display->events.last(), QStringLiteral("stop"));
            QVERIFY(!f.saved());
            return;
        }
        QCOMPARE(f.engine->playlist()->index(), qint64(expectedIndex));
        const QString expectedTrack = f.engine->playlist()->current()->itemId();
        QVERIFY(f.currentUrl().contains(QStringLiteral("/Items/%1/").arg(expectedTrack)));
        QCOMPARE(events.count(expectedTrack), 1); // onTrackChanged once
        QCOMPARE(f.reporter->starts.last().queueIndex, qint64(expectedIndex));
        QCOMPARE(f.engine->currentPlayerItem() == queued, handedOver);
        QCOMPARE(f.player->advances, (handedOver && !automatic) ? 1 : 0);
        QCOMPARE(f.player->items().first(), f.engine->currentPlayerItem());
        const bool hasNext = expectedIndex < 2 && loop != 2; // repeat one queues nothing
        QCOMPARE(bool(f.engine->queuedNextItem()), hasNext);
    }

    // At a natural end the player already plays the next track (or nothing): the stopped report
    // is about the entry left, at its final position.
    void trackEndReportsTheEntryLeft()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        const auto a = f.engine->currentPlayerItem();
        f.player->setTime(239.9);
        f.player->finishCurrent(); // b is current in the player now, at 0 s
        QCOMPARE(f.reporter->stopped.size(), 1);
        QCOMPARE(f.reporter->stopped[0].track.raw.Id, QStringLiteral("a"));
        QCOMPARE(f.reporter->stopped[0].queueIndex, 0);
        QCOMPARE(f.reporter->stopped[0].positionTicks, qint64(2400000000)); // its full length
        QVERIFY(f.settle());

        // The last entry ends with nothing behind it: still reported.
        f.player->finishCurrent();
        QCOMPARE(f.reporter->stopped.size(), 2);
        QCOMPARE(f.reporter->stopped[1].track.raw.Id, QStringLiteral("b"));
        QCOMPARE(f.reporter->stopped[1].queueIndex, 1);
        QVERIFY(!f.engine->playlist());

        // An end for an item that is no longer current does nothing.
        ScriptedEngine g;
        g.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(g.settle());
        Q_EMIT g.player->itemDidPlayToEnd(a);
        QCOMPARE(g.reporter->stopped.size(), 0);
        QCOMPARE(g.engine->playlist()->index(), 0);
    }

    void twoQuickNextCommands()
    {
        ScriptedEngine f;
        f.local->delayMs = 30; // every item takes a while to make
        f.engine->play(tracks(ids(5)), 0, false);
        QVERIFY(f.settle());
        f.engine->next();
        f.engine->next();
        f.engine->next();
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->index(), 3);
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/t3/")));
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/t4/")));
        QCOMPARE(f.player->items().size(), 2);
        QCOMPARE(f.player->items().first(), f.engine->currentPlayerItem());
    }

    // A load whose item arrives after the queue moved on is dropped.
    void staleLoadIsDropped()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        f.local->delayMs = 80;
        f.engine->play(tracks({"slow"}), 0, false);
        spin(10);
        f.local->delayMs = 0;
        f.engine->play(tracks({"fast"}), 0, false);
        QVERIFY(f.settle());
        spin(150);
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/fast/")));
        QCOMPARE(f.player->items().size(), 1);
        QCOMPARE(f.reporter->starts.last().track.raw.Id, QStringLiteral("fast"));
        for (const auto &s : std::as_const(f.reporter->starts))
            QVERIFY(s.track.raw.Id != u"slow");
    }

    void staleLookAheadIsDropped()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b", "c"}), 0, false);
        QVERIFY(f.settle());
        f.local->delayMs = 60;
        f.engine->playNext(tracks({"x"})); // look-ahead for x starts, slowly
        spin(90);                           // the re-queue task has started
        f.local->delayMs = 0;
        f.engine->playNext(tracks({"y"}));
        QVERIFY(f.settle());
        spin(100);
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/y/")));
        QCOMPARE(f.player->items().size(), 2);
    }

    // The failure fallback, for the current and the queued item.
    void failure_data()
    {
        QTest::addColumn<bool>("queuedFails");
        QTest::addColumn<bool>("transcoded"); // the failing item was a transcoded stream
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("last");
        QTest::newRow("direct current, playing") << false << false << true << false;
        QTest::newRow("direct current, paused") << false << false << false << false;
        QTest::newRow("transcoded current, middle") << false << true << true << false;
        QTest::newRow("transcoded current, last") << false << true << true << true;
        QTest::newRow("direct queued") << true << false << true << false;
        QTest::newRow("transcoded queued") << true << true << true << false;
    }
    void failure()
    {
        QFETCH(bool, queuedFails);
        QFETCH(bool, transcoded);
        QFETCH(bool, playing);
        QFETCH(bool, last);
        ScriptedEngine f([&](LocalStorage &s, PlaybackSettings &p) {
            s.setLoopMode(LocalStorage::LoopMode::playlist); // plays no part in the fallback
            if (transcoded)
                p.setValue(PlaybackSettings::transcodeModeKey, QStringLiteral("always"));
        });
        f.engine->play(tracks({"a", "b", "c"}), last ? 2 : 0, false);
        QVERIFY(f.settle());
        if (!playing)
            f.engine->pause();
        f.player->setTime(73.4);
        const qint64 startIndex = f.engine->playlist()->index();

        if (queuedFails) {
            const auto queued = f.engine->queuedNextItem();
            f.player->fail(queued);
            QVERIFY(!f.player->items().contains(queued));
            QVERIFY(!f.engine->queuedNextItem());
            QVERIFY(f.settle());
            if (transcoded) {
                QVERIFY(!f.engine->queuedNextItem()); // not rebuilt
            } else {
                QVERIFY(f.queuedUrl().contains(QLatin1String("/Audio/b/main.m3u8")));
                QVERIFY(f.engine->isQueuedNextItemTranscoded());
            }
            QCOMPARE(f.engine->playlist()->index(), startIndex);
            QCOMPARE(f.reporter->stopped.size(), 0);
            return;
        }

        const int startsBefore = f.reporter->starts.size();
        int changes = 0;
        f.engine->onTrackChanged = [&](const TrackMetadata &) { ++changes; };
        f.player->fail(f.engine->currentPlayerItem());
        QVERIFY(f.settle());
        if (!transcoded) {
            // The same entry again, transcoded, at the failure position, playing or paused as before.
            QCOMPARE(f.engine->playlist()->index(), startIndex);
            QVERIFY(f.currentUrl().contains(QLatin1String("/Audio/a/main.m3u8")));
            QVERIFY(f.engine->isCurrentItemTranscoded());
            QVERIFY(!f.player->seeks.isEmpty());
            QCOMPARE(f.player->lastSeek(), 73.4);
            QCOMPARE(f.player->wantsPlaying(), playing);
            QCOMPARE(f.reporter->stopped.size(), 0);
            QCOMPARE(changes, 0);
            QCOMPARE(f.reporter->starts.size(), startsBefore + (playing ? 1 : 0));
            return;
        }
        QCOMPARE(f.reporter->stopped.size(), 1);
        if (last) {
            QVERIFY(!f.engine->playlist()); // no wrap, even under repeat all
            return;
        }
        QCOMPARE(f.engine->playlist()->index(), startIndex + 1);
        QVERIFY(f.currentUrl().contains(QLatin1String("/b/")));
    }

    void failureOfAForgottenItemIsIgnored()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        auto stray = PlayerItemPtr::create(QUrl(QStringLiteral("http://elsewhere/x")));
        f.player->fail(stray);
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->index(), 0);
        QVERIFY(f.currentUrl().contains(QLatin1String("/Items/a/File")));
    }

    void transport()
    {
        ScriptedEngine f;
        // Without a queue: the player and the display are told, nothing is reported.
        f.engine->resume();
        QCOMPARE(f.player->plays, 1);
        QVERIFY(f.reporter->progress.isEmpty());
        QCOMPARE(f.display->events.last(), QStringLiteral("resume nan"));

        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        f.player->setTime(12);
        f.engine->pause();
        f.engine->pause();
        QCOMPARE(f.reporter->progress.size(), 2);
        QVERIFY(f.reporter->progress[1].paused);
        QCOMPARE(f.reporter->progress[1].positionTicks, 120000000);
        QVERIFY(!f.engine->isPlaybackIntended());
        QVERIFY(!f.engine->isPlaying());
        f.engine->resume();
        QVERIFY(!f.reporter->progress.last().paused);
        QVERIFY(f.engine->isPlaying());
    }

    void seek_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("expected");
        QTest::newRow("past the end") << 300.0 << 239.5;
        QTest::newRow("inside") << 12.5 << 12.5;
        QTest::newRow("negative") << -5.0 << 0.0;
    }
    void seek()
    {
        QFETCH(double, target);
        QFETCH(double, expected);
        ScriptedEngine f;
        f.engine->play(tracks({"a"}), 0, false);
        QVERIFY(f.settle());
        f.engine->pause();
        f.player->seekMode = ScriptedQueuePlayer::SeekMode::Hang;
        f.engine->seek(target);
        QCOMPARE(f.engine->isSeeking(), std::optional<double>(expected));
        QCOMPARE(f.player->lastSeek(), expected);
        QVERIFY(f.reporter->progress.last().paused);
        QCOMPARE(f.reporter->progress.last().positionTicks, qint64(expected * 10000000));
        QCOMPARE(f.display->events.last(), QStringLiteral("resume %1").arg(expected));
        f.player->completeHangingSeek();
        QVERIFY(waitUntil([&] { return !f.engine->isSeeking(); }));
    }

    void seekEdgeCases()
    {
        ScriptedEngine f;
        f.engine->seek(10); // no item: nothing but the log line
        QVERIFY(f.player->seeks.isEmpty());
        f.engine->play(tracks({"a"}), 0, false);
        QVERIFY(f.settle());

        // Two seeks: only the newest completion clears the target.
        f.player->seekMode = ScriptedQueuePlayer::SeekMode::Hang;
        f.engine->seek(10);
        f.engine->seek(20);
        f.player->completeHangingSeek(false); // the first, interrupted
        spin(80);
        QCOMPARE(f.engine->isSeeking(), std::optional<double>(20));
        f.player->completeHangingSeek();
        QVERIFY(waitUntil([&] { return !f.engine->isSeeking(); }));

        // A refused seek counts as done.
        f.player->seekMode = ScriptedQueuePlayer::SeekMode::Refuse;
        f.engine->seek(30);
        QVERIFY(waitUntil([&] { return !f.engine->isSeeking(); }));

        // A duration the player does not know yet: the track's run time clamps.
        f.player->setDuration(std::numeric_limits<double>::quiet_NaN());
        f.player->seekMode = ScriptedQueuePlayer::SeekMode::Complete;
        f.engine->seek(1000);
        QCOMPARE(f.player->lastSeek(), 239.5);
        f.engine->seek(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(f.player->lastSeek(), 239.5);
    }

    // The start seek of a load gives up after its time-out instead of stalling the load.
    void startSeekTimesOut()
    {
        ScriptedEngine f;
        f.player->seekMode = ScriptedQueuePlayer::SeekMode::Hang;
        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        f.engine->load(true, true, 50); // the fallback's reload at a position
        QVERIFY(f.settle(3000));
        QVERIFY(f.player->wantsPlaying());
        QVERIFY(f.engine->queuedNextItem());
        QCOMPARE(f.player->lastSeek(), 50.0);
    }

    void modes()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b", "c"}), 0, false);
        const auto order = f.engine->playlist()->trackIds();
        f.engine->toggleShuffle();
        QCOMPARE(f.engine->shuffleMode(), LocalStorage::ShuffleMode::on);
        QCOMPARE(LocalStorage(f.settingsFile).data(LocalStorage::shuffleModeKey), QByteArray("\"on\""));
        f.engine->toggleShuffle();
        QCOMPARE(LocalStorage(f.settingsFile).data(LocalStorage::shuffleModeKey), QByteArray("\"off\""));
        QCOMPARE(f.engine->playlist()->trackIds(), order);
        const QList<QByteArray> loops{"\"playlist\"", "\"single\"", "\"off\""};
        for (const auto &expected : loops) {
            f.engine->cycleLoopMode();
            QCOMPARE(LocalStorage(f.settingsFile).data(LocalStorage::loopModeKey), expected);
        }
        QCOMPARE(f.engine->loopMode(), LocalStorage::LoopMode::off);
    }

    // Repeat one holds no look-ahead, so the player never runs on into the next track.
    void repeatOneHoldsNoLookAhead()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        QVERIFY(f.engine->queuedNextItem());
        f.engine->cycleLoopMode(); // all
        QVERIFY(f.settle());
        QVERIFY(f.engine->queuedNextItem());
        f.engine->cycleLoopMode(); // one
        QVERIFY(f.settle());
        QVERIFY(!f.engine->queuedNextItem());
        QCOMPARE(f.player->items().size(), 1);
        f.engine->cycleLoopMode(); // off
        QVERIFY(f.settle());
        QVERIFY(f.queuedUrl().contains(QLatin1String("/Items/b/")));
    }

    void reportTick()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        f.player->setVolume(0.755f);
        f.player->setTime(std::numeric_limits<double>::quiet_NaN());
        f.engine->reportTick();
        QCOMPARE(f.reporter->progress.size(), 1);
        QCOMPARE(f.reporter->progress[0].positionTicks, 0);
        QCOMPARE(f.reporter->progress[0].volumeLevel, 75);
        QVERIFY(!f.reporter->progress[0].paused);

        f.engine->pause();
        const int before = f.reporter->progress.size();
        f.engine->reportTick(); // paused: nothing
        QCOMPARE(f.reporter->progress.size(), before);

        // Playing without a bound client: nothing either.
        ScriptedEngine unbound({}, false);
        unbound.player->play();
        unbound.engine->reportTick();
        QVERIFY(unbound.reporter->progress.isEmpty());
    }

    void reportedTranscodingFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("cellular");
        QTest::addColumn<bool>("expected");
        QTest::newRow("always") << "always" << false << true;
        QTest::newRow("cellularOnly on wifi") << "cellularOnly" << false << false;
        QTest::newRow("cellularOnly on cellular") << "cellularOnly" << true << true;
        QTest::newRow("never") << "never" << true << false;
    }
    void reportedTranscodingFollowsTheSetting()
    {
        QFETCH(QString, mode);
        QFETCH(bool, cellular);
        QFETCH(bool, expected);
        ScriptedEngine f;
        f.local->files.insert(QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/music/a.flac")));
        f.setting(PlaybackSettings::transcodeModeKey, mode);
        f.network->setCellular(cellular);
        f.engine->play(tracks({"a"}), 0);
        QVERIFY(f.settle());
        QVERIFY(f.engine->isCurrentTrackLocal()); // a downloaded file, yet reported by the setting
        QCOMPARE(f.reporter->starts.last().transcoding, expected);
    }

    void instantMixAndHistory()
    {
        ScriptedEngine f;
        // A mix whose request fails leaves everything as it was.
        await(f.engine->instantMix(makeClient(QUrl(QStringLiteral("http://127.0.0.1:9"))), QStringLiteral("x")));
        QVERIFY(!f.engine->playlist());

        // An archived queue comes back at its track and position; its entry leaves the history.
        const QUuid archived = QUuid::createUuid();
        f.history->archived.insert(archived, tracks({"h1", "h2", "h3"}));
        await(f.engine->restoreFromHistory(archived, 1, 95.5));
        QVERIFY(f.settle());
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"h1", "h2", "h3"}));
        QCOMPARE(f.engine->playlist()->index(), 1);
        QCOMPARE(f.player->lastSeek(), 95.5);
        QVERIFY(f.player->wantsPlaying());
        QCOMPARE(f.history->removed, QList<QUuid>{archived});

        // An unreadable one (missing, or an index outside it) is removed and changes nothing.
        const QUuid broken = QUuid::createUuid();
        f.history->archived.insert(broken, tracks({"z"}));
        await(f.engine->restoreFromHistory(broken, 4, 0));
        await(f.engine->restoreFromHistory(QUuid::createUuid(), 0, 0));
        QCOMPARE(f.history->removed.size(), 3);
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"h1", "h2", "h3"}));

        // One whose file is there but cannot be read now stays, and the user is told.
        const QUuid later = QUuid::createUuid();
        f.history->archived.insert(later, tracks({"l1", "l2"}));
        f.history->unreadable.insert(later);
        QSignalSpy told(f.engine.get(), &PlaybackEngine::queueHistoryRestoreFailed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read now"));
        await(f.engine->restoreFromHistory(later, 0, 0));
        QCOMPARE(f.history->removed.size(), 3);
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.first().first().toString(), QStringLiteral("The disk did not answer."));
        QCOMPARE(f.engine->playlist()->trackIds(), (QStringList{"h1", "h2", "h3"}));
    }

    void configureBindsTheHistoryAccount()
    {
        ScriptedEngine f;
        QCOMPARE(f.history->accounts, QStringList{"http://server.test:8096|user-1"});
    }

    // Another account signs in while a queue plays: the old queue is reported with the old
    // client, saved under the old account and stopped; nothing goes on under the new one.
    void sessionChangeToAnotherAccount()
    {
        ScriptedEngine f;
        f.engine->play(tracks({"a", "b"}), 0, false);
        QVERIFY(f.settle());
        f.player->setTime(33);
        f.reporter->clients.clear();
        const QUrl other(QStringLiteral("http://other.test"));
        f.engine->configure(makeClient(other, QStringLiteral("user-2")), f.local, QStringLiteral("lib2"));
        QCOMPARE(f.reporter->clients, QStringList{"stopped:user-1"});
        QVERIFY(!f.engine->playlist());
        QVERIFY(f.player->items().isEmpty());
        const auto old = f.saved();
        QVERIFY(old); // the old account finds its queue again
        const auto state = json::decode<PersistedPlaybackState>(*old);
        QCOMPARE(state.positionSeconds, 33.0);
        f.engine->flushPersistedState();
        QVERIFY(!LocalStorage(f.engine->stateFileName()).contains(LocalStorage::playbackStateKey(other, QStringLiteral("user-2"))));

        // The same account again (another library): playback goes on.
        f.engine->play(tracks({"c", "d"}), 0, false);
        QVERIFY(f.settle());
        f.engine->configure(makeClient(other, QStringLiteral("user-2")), f.local, QStringLiteral("lib3"));
        QVERIFY(f.engine->playlist());
        QCOMPARE(f.engine->libraryId(), std::optional<QString>(QStringLiteral("lib3")));
        QVERIFY(f.currentUrl().startsWith(other.toString()));
    }

    // The "[PLAY]" line names the item and the mode, never the address with its token.
    void playLogHasNoToken()
    {
        static QStringList lines;
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("lirra.playback.*=true"));
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            lines.append(m);
        });
        {
            ScriptedEngine f;
            f.engine->play(tracks({"a", "b"}), 0, false);
            QVERIFY(f.settle());
            f.player->fail(f.engine->currentPlayerItem());
            QVERIFY(f.settle());
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QStringList plays;
        for (const auto &l : std::as_const(lines)) {
            QVERIFY2(!l.contains(QLatin1String(kToken)), qPrintable(l));
            if (l.startsWith(QLatin1String("[PLAY]")))
                plays.append(l);
        }
        QVERIFY(plays.contains(QStringLiteral("[PLAY] a (direct)")));
        QVERIFY(plays.contains(QStringLiteral("[PLAY] a (transcoded)")));
    }

    // Until the audio libraries are in, the engine's player only keeps what it is asked: a play
    // asked for meanwhile starts once they are, a pause meanwhile holds it, and a restored
    // track starts from its saved position.
    void playWaitsForTheAudioLibraries_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("plays");
        QTest::addColumn<double>("startsAt");
        QTest::newRow("play") << "play" << true << 0.0;
        QTest::newRow("play, then pause") << "play-pause" << false << 0.0;
        QTest::newRow("restored at 42 s, then resume") << "restore" << true << 42.0;
    }
    void playWaitsForTheAudioLibraries()
    {
        QFETCH(QString, asked);
        QFETCH(bool, plays);
        QFETCH(double, startsAt);
        ScriptedEngine f({}, true, true);
        if (asked == QLatin1String("restore")) {
            PersistedPlaybackState state;
            state.tracks = tracks({"a", "b"});
            state.index = 0;
            state.positionSeconds = startsAt;
            LocalStorage(f.engine->stateFileName()).setData(f.key(), json::encode(state));
            f.engine->restorePersistedState(false);
            QVERIFY(f.settle());
            QCOMPARE(f.engine->player().currentTime(), startsAt);
            f.engine->resume();
        } else {
            f.engine->play(tracks({"a", "b"}), 0, false);
            if (asked == QLatin1String("play-pause")) {
                QVERIFY(f.settle());
                f.engine->pause();
            }
        }
        QVERIFY(f.settle());
        QVERIFY(!f.engine->isPlaying());
        QCOMPARE(f.player->items().size(), 0); // not built yet

        f.deferred->makeReady();
        QVERIFY(f.settle());
        QVERIFY(f.player->currentItem());
        QCOMPARE(f.player->currentItem(), f.engine->currentPlayerItem());
        QVERIFY(f.player->currentItem()->url().toString().contains(QLatin1String("/Items/a/")));
        QTRY_COMPARE(f.engine->isPlaying(), plays);
        QCOMPARE(f.player->rate() > 0, plays);
        if (startsAt > 0)
            QCOMPARE(f.player->seeks, QList<double>{startsAt});
        // From now on everything passes through.
        f.engine->next();
        QVERIFY(f.settle());
        QVERIFY(f.player->currentItem()->url().toString().contains(QLatin1String("/Items/b/")));
    }
};

LIRRA_TEST_CLASS(EngineQueueTest)
#include "EngineQueueTest.moc"
