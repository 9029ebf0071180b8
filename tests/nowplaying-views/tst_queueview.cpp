// The queue panel and the "Previous Queues" sheet loaded offscreen over a real session, driven
// by object names, clicks, drags and keys.

#include "ViewScene.h"
#include "common/TestMain.h"

#include "nowplaying/QueueListModel.h"

#include <QQuickItem>
#include <QTest>

using namespace lirra;
using namespace lirra::test::nowplaying;

namespace {

QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

QStringList queueIds(const Session &s)
{
    return s.engine->playlist()->trackIds();
}

} // namespace

class QueueViewTest : public QObject
{
    Q_OBJECT

    static QByteArray panel()
    {
        return "QueueList { objectName: 'panel'; width: 400; height: 600; userContext: ctx }";
    }

private Q_SLOTS:
    // Nothing queued: the empty text and the history button; a queue shows its sections.
    void sectionsAndEmptyState()
    {
        ViewScene v;
        QVERIFY(v.start({4, 60}, QSize(400, 600)));
        QVERIFY2(v.load(panel()), qPrintable(v.scene.error));
        QVERIFY(v.find("queueEmptyState")->isVisible());
        QVERIFY(v.find("emptyHistoryButton")->isVisible());
        v.shot("queue-empty");

        QVERIFY(v.session.play(1));
        QQuickItem *list = v.find("queueListView");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QVERIFY(!v.find("queueEmptyState")->isVisible());
        QTRY_VERIFY(v.find("queueFooterHistory"));
        QVERIFY(v.find("queueFooterHistory")->isVisible());
        // One heading over the playing row, one over the rows after it, as wide as the list.
        QStringList headings;
        for (QQuickItem *heading : list->findChildren<QQuickItem *>("queueSectionHeader")) {
            if (!heading->isVisible())
                continue; // kept by the view for reuse
            QCOMPARE(heading->parentItem()->width(), list->width());
            headings.append(heading->property("text").toString());
        }
        headings.sort();
        QCOMPARE(headings, (QStringList{QStringLiteral("Now Playing"), QStringLiteral("Up Next")}));

        // A click on the last row jumps there; the queue keeps its order.
        QQuickItem *last = rowAt(list, 2);
        QVERIFY(last);
        QVERIFY(v.click(last));
        QTRY_COMPARE(v.session.engine->playlist()->index(), 3);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QCOMPARE(v.session.engine->playlist()->size(), 4);
    }

    // A long queue scrolls; its end holds the previous-queues row.
    void longQueue()
    {
        ViewScene v;
        QVERIFY(v.start({4, 60}, QSize(400, 600)));
        QVERIFY2(v.load(panel()), qPrintable(v.scene.error));
        QList<TrackMetadata> queue;
        for (int i = 0; i < 60; ++i)
            queue.append(v.session.album[i % 4]);
        QVERIFY(v.session.play(0, queue));
        QQuickItem *list = v.find("queueListView");
        QTRY_COMPARE(list->property("count").toInt(), 60);
        v.shot("queue-long");
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(v.find("queueFooterHistory") && v.find("queueFooterHistory")->isVisible());
        v.shot("queue-long-end");
    }

    // Ctrl+click chooses rows, Delete removes them in one call; Alt+Down moves the focused row.
    void chooseDeleteAndMoveByKeys()
    {
        ViewScene v;
        QVERIFY(v.start({4, 60}, QSize(400, 600)));
        QVERIFY2(v.load(panel()), qPrintable(v.scene.error));
        const QList<TrackMetadata> queue = {v.session.album[0], v.session.album[1], v.session.album[2], v.session.album[3]};
        QVERIFY(v.session.play(0, queue));
        QQuickItem *list = v.find("queueListView");
        QTRY_COMPARE(list->property("count").toInt(), 4);
        auto *model = list->property("model").value<QueueListModel *>();
        QVERIFY(model);

        QVERIFY(v.click(rowAt(list, 1), Qt::LeftButton, Qt::ControlModifier));
        QVERIFY(v.click(rowAt(list, 3), Qt::LeftButton, Qt::ControlModifier));
        QCOMPARE(model->selectedCount(), 2);
        QCOMPARE(v.session.engine->playlist()->index(), 0); // choosing plays nothing
        list->forceActiveFocus();
        v.key(Qt::Key_Delete);
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QCOMPARE(queueIds(v.session), (QStringList{queue[0].raw.Id, queue[2].raw.Id}));

        // Back to four, then move the second row down with the keyboard.
        v.session.engine->playLater({queue[1], queue[3]});
        QTRY_COMPARE(list->property("count").toInt(), 4);
        list->setProperty("currentIndex", 1);
        v.key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(queueIds(v.session), (QStringList{queue[0].raw.Id, queue[1].raw.Id, queue[2].raw.Id, queue[3].raw.Id}));
        v.shot("queue-four");
    }

    // Dragging a row by its handle onto another row moves it there.
    void dragToReorder()
    {
        ViewScene v;
        QVERIFY(v.start({4, 60}, QSize(400, 600)));
        QVERIFY2(v.load(panel()), qPrintable(v.scene.error));
        const QList<TrackMetadata> queue = {v.session.album[0], v.session.album[1], v.session.album[2], v.session.album[3]};
        QVERIFY(v.session.play(0, queue));
        QQuickItem *list = v.find("queueListView");
        QTRY_COMPARE(list->property("count").toInt(), 4);
        QQuickItem *from = rowAt(list, 1);
        QQuickItem *handle = from->findChild<QQuickItem *>("dragHandle");
        QVERIFY(handle && handle->isVisible());
        const QPoint start = v.scene.centreOf(handle);
        const QPoint end = QPoint(start.x(), v.scene.centreOf(rowAt(list, 3)).y());
        QTest::mousePress(&v.scene.window, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(&v.scene.window, start + (end - start) * i / 10);
        QTRY_VERIFY(v.find("dropLine")->isVisible());
        QTest::mouseRelease(&v.scene.window, Qt::LeftButton, {}, end);
        QTRY_COMPARE(queueIds(v.session), (QStringList{queue[0].raw.Id, queue[2].raw.Id, queue[3].raw.Id, queue[1].raw.Id}));
        QVERIFY(!v.find("dropLine")->isVisible());
    }

    // The row menu removes the row it was opened on.
    void rowMenuRemoves()
    {
        ViewScene v;
        QVERIFY(v.start({3, 60}, QSize(400, 600)));
        QVERIFY2(v.load(panel()), qPrintable(v.scene.error));
        QVERIFY(v.session.play(0));
        QQuickItem *list = v.find("queueListView");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QVERIFY(v.click(rowAt(list, 1), Qt::RightButton));
        QTRY_VERIFY(v.find("menu_removeFromQueue"));
        QVERIFY(v.settled(v.find("menu_removeFromQueue")));
        QVERIFY(v.click(v.find("menu_removeFromQueue")));
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QCOMPARE(queueIds(v.session), (QStringList{v.session.album[0].raw.Id, v.session.album[2].raw.Id}));
    }

    // The previous queues: the sheet opens from the panel, a click restores and closes it,
    // Escape closes it, and with none it explains itself.
    void historySheet()
    {
        ViewScene v;
        QVERIFY(v.start({4, 60}, QSize(700, 700)));
        QVERIFY2(v.load(panel()), qPrintable(v.scene.error));
        QVERIFY(v.click(v.find("emptyHistoryButton")->findChild<QQuickItem *>("previousQueuesButton")));
        QTRY_VERIFY(v.find("historyEmptyState") && v.find("historyEmptyState")->isVisible());
        v.shot("history-empty");
        v.key(Qt::Key_Escape);
        QTRY_VERIFY(!v.find("historyEmptyState") || !v.find("historyEmptyState")->isVisible());

        const auto &a = v.session.album;
        QVERIFY(v.session.play(2, {a[0], a[1], a[2]}));
        QVERIFY(v.session.play(0, {a[3]}));
        QVERIFY(v.session.play(0, {a[1], a[0]}));
        QTRY_VERIFY(v.find("queueFooterHistory"));
        QVERIFY(v.click(v.find("queueFooterHistory")->findChild<QQuickItem *>("previousQueuesButton")));
        QTRY_VERIFY(v.find("historyRow:1"));
        v.shot("history-two");
        QVERIFY(v.click(v.find("historyRow:1")));
        // Closed at once; the queue of three comes back at its third track.
        QTRY_VERIFY(!v.find("historyRow:1") || !v.find("historyRow:1")->isVisible());
        QTRY_COMPARE(v.session.currentId(), a[2].raw.Id);
        QCOMPARE(v.session.engine->playlist()->size(), 3);
        QCOMPARE(v.session.history->count(), 2); // the replaced one on top, the other kept
    }
};

LIRRA_TEST_CLASS(QueueViewTest)
#include "tst_queueview.moc"
