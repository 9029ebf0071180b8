#include "AudioFixture.h"
#include "platform/audio/GstInit.h"
#include "platform/audio/HeapTrim.h"
#include "common/TestMain.h"
#include "platform/audio/CountingSink.h"

#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <gst/gst.h>
#include <gst/gsttracer.h>

#include <atomic>

using namespace lirra::test::audio;

namespace {

// Counts the GStreamer messages alive in the process, through the tracing hooks.
std::atomic<qint64> g_liveMessages{0};

struct MessageCounter {
    GstTracer parent;
};
struct MessageCounterClass {
    GstTracerClass parent_class;
};

void onMiniObjectCreated(GObject *, GstClockTime, GstMiniObject *object)
{
    if (GST_IS_MESSAGE(object))
        ++g_liveMessages;
}

void onMiniObjectDestroyed(GObject *, GstClockTime, GstMiniObject *object)
{
    if (GST_IS_MESSAGE(object))
        --g_liveMessages;
}

G_DEFINE_TYPE(MessageCounter, message_counter, GST_TYPE_TRACER)

void message_counter_class_init(MessageCounterClass *) {}

void message_counter_init(MessageCounter *self)
{
    gst_tracing_register_hook(GST_TRACER(self), "mini-object-created", G_CALLBACK(onMiniObjectCreated));
    gst_tracing_register_hook(GST_TRACER(self), "mini-object-destroyed", G_CALLBACK(onMiniObjectDestroyed));
}

} // namespace

// What the queue player leaves behind and what it takes for whom, across its threads.
class PlayerLifetimeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        lirra::platform::audio::initGStreamer();
        // The hooks hold the tracer for the rest of the process.
        g_object_new(message_counter_get_type(), nullptr);
    }

    // A player destroyed while its pipeline's messages still wait for the main thread frees them.
    void messagesInFlightAreFreedWithThePlayer()
    {
        const QUrl url = QUrl::fromLocalFile(tone(AudioFormat::Flac, 1.0, 440));
        lirra::test::spin(100);
        const qint64 before = g_liveMessages.load();
        {
            CountingSink sink(true);
            GstQueuePlayer player(countingOptions(sink));
            player.insertItem(PlayerItemPtr::create(url));
            player.play();
            // The streaming threads post stream start, preroll and duration meanwhile; none of
            // them reaches the event loop before the player goes.
            QThread::msleep(400);
        }
        QVERIFY2(waitUntil([&] { return g_liveMessages.load() <= before; }, 3000),
                 qPrintable(QStringLiteral("%1 messages left behind").arg(g_liveMessages.load() - before)));
    }

    // An item that leaves the player while its hand-over is still on its way to the main
    // thread, and a new item at the very address the old one had: the hand-over is not taken
    // for the new item, which plays from its own start.
    void handOverIsNeverTakenForALaterItemAtTheSameAddress()
    {
        // B and then C live in the same storage, so the address repeats for certain.
        alignas(PlayerItem) static unsigned char storage[sizeof(PlayerItem)];
        bool bGone = false;
        auto inStorage = [](const QUrl &url, bool *gone) {
            return PlayerItemPtr(new (storage) PlayerItem(url), [gone](PlayerItem *p) {
                p->~PlayerItem();
                if (gone)
                    *gone = true;
            });
        };

        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        Recorder rec(player);
        auto a = PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Flac, 0.5, 440)));
        auto b = inStorage(QUrl::fromLocalFile(tone(AudioFormat::Flac, 2.0, 550)), &bGone);
        const QUrl cUrl = QUrl::fromLocalFile(tone(AudioFormat::Wav, 1.0, 660));
        player.insertItem(a);
        player.insertItem(b, a);
        QVERIFY(waitUntil([&] { return a->status() == PlayerItem::Status::ReadyToPlay && b->status() == PlayerItem::Status::ReadyToPlay; },
                          5000));
        player.play();
        // A ends and B's audio starts while the main thread looks away.
        QThread::msleep(1200);
        player.removeItem(b);
        b.reset();
        QVERIFY2(bGone, "nothing may hold the removed item");
        auto c = inStorage(cUrl, nullptr);
        player.insertItem(c, a);
        QVERIFY(waitUntil([&] { return rec.ended.contains(c.data()) || !rec.failed.isEmpty(); }, 8000));
        QVERIFY(rec.failed.isEmpty());
        QCOMPARE(rec.ended, (QList<PlayerItem *>{a.data(), c.data()}));
        QCOMPARE(sink.framesPerStream().first(), 22050);
        QCOMPARE(sink.framesPerStream().last(), 44100); // all of C, and none of B in its place
        player.removeAllItems();
        c.reset();
    }

    // What the streams of the tracks that left freed goes back to the system a moment later:
    // tracks skipped one after another within that moment give one trim, and nothing is
    // trimmed while no track leaves.
    void heapTrimmedAfterTracksLeave()
    {
        std::atomic<int> trims{0};
        lirra::platform::audio::HeapTrim::setForTesting([&trims] { ++trims; }, 2500);
        const auto restore = qScopeGuard([] { lirra::platform::audio::HeapTrim::setForTesting({}, 0); });
        CountingSink sink(true);
        GstQueuePlayer player(countingOptions(sink));
        QList<PlayerItemPtr> items;
        for (double hz : {440.0, 550.0, 660.0, 770.0})
            items.append(PlayerItemPtr::create(QUrl::fromLocalFile(tone(AudioFormat::Flac, 8.0, hz))));
        for (const auto &item : items)
            player.insertItem(item);
        player.play();
        QVERIFY(waitUntil([&] { return player.currentTime() > 0.05; }, 5000));
        QTest::qWait(1000);
        QCOMPARE(trims.load(), 0); // nothing left the player yet

        for (int skip = 0; skip < 3; ++skip) {
            player.advanceToNextItem();
            QVERIFY(waitUntil([&] { return player.currentTime() > 0.05; }, 5000));
        }
        QVERIFY(waitUntil([&] { return trims.load() > 0; }, 5000));
        QTest::qWait(3000);
        QCOMPARE(trims.load(), 1);
        player.removeAllItems();
    }
};

LIRRA_TEST_CLASS(PlayerLifetimeTest)
#include "PlayerLifetimeTest.moc"
