// The drag-to-reorder of a list on its own, over a plain ListModel, with real mouse and key
// events: where a dragged row lands (also between rows and below rows that stay put), the line
// that shows it, the scrolling near an edge, and Alt+Up / Alt+Down.

#include "QmlScene.h"
#include "common/TestMain.h"

#include <QTest>

namespace {

// Five rows "A".."E" of 40 px, `spacing` apart, in a 300 px list; `extra` goes into the
// ListReorder.
QByteArray scene(int rows, int spacing, const QByteArray &extra = {})
{
    return "ListModel { id: rows; Component.onCompleted: { for (let i = 0; i < " + QByteArray::number(rows)
           + "; ++i) append({ name: String.fromCharCode(65 + i) }) } }\n"
             "ListView { id: list; objectName: 'list'; width: 300; height: 300; clip: true; focus: true;"
             " spacing: " + QByteArray::number(spacing) + "; model: rows;"
             " Keys.onPressed: (event) => reorder.keyPressed(event);"
             " delegate: Item { id: row; required property int index; required property string name;"
             "  objectName: 'row' + name; width: 300; height: 40;"
             "  DragHandle { objectName: 'handle' + row.name; anchors.right: parent.right;"
             "   onMoved: (y) => reorder.dragOver(row.index, y); onFinished: reorder.dropDragged(row.index) } } }\n"
             "ListReorder { id: reorder; objectName: 'reorder'; anchors.fill: list; view: list;"
             " function move(from: int, to: int): bool { rows.move(from, to, 1); return true } " + extra + " }\n";
}

QString order(const QmlScene &s)
{
    auto *list = s.find("list");
    QString out;
    const int n = list->property("count").toInt();
    for (int i = 0; i < n; ++i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        out += item ? item->property("name").toString() : QStringLiteral("?");
    }
    return out;
}

QQuickItem *row(const QmlScene &s, const QString &name)
{
    for (QQuickItem *item : s.root->findChildren<QQuickItem *>()) {
        if (item->objectName() == name)
            return item;
    }
    // Delegates have no QObject parent: search the visual tree.
    QList<QQuickItem *> todo{s.root.get()};
    while (!todo.isEmpty()) {
        QQuickItem *item = todo.takeFirst();
        if (item->objectName() == name)
            return item;
        todo.append(item->childItems());
    }
    return nullptr;
}

// Presses the handle of row `name`, moves in steps to scene y `toY`, and checks the line
// while it is held; then releases.
bool drag(QmlScene &s, const QString &name, int toY, bool lineShown = true)
{
    QQuickItem *handle = row(s, QStringLiteral("handle") + name);
    if (!handle)
        return false;
    const QPoint start = s.centreOf(handle);
    const QPoint end(start.x(), toY);
    QTest::mousePress(&s.window, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(&s.window, start + (end - start) * i / 10);
    const bool shown = s.find("dropLine")->isVisible();
    QTest::mouseRelease(&s.window, Qt::LeftButton, {}, end);
    return shown == lineShown && !s.find("dropLine")->isVisible();
}

} // namespace

class ListReorderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropLandsOnTheRowUnderThePointer_data()
    {
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<int>("toY");
        QTest::addColumn<QString>("expected");

        // Rows are 40 px: with no spacing row n spans [40n, 40n + 40).
        QTest::newRow("down") << 0 << QByteArray() << "A" << 100 << "BCADE";
        QTest::newRow("up") << 0 << QByteArray() << "D" << 20 << "DABCE";
        QTest::newRow("below the last row") << 0 << QByteArray() << "B" << 280 << "ACDEB";
        // With 20 px between rows, row n spans [60n, 60n + 40): y 110 is in the gap above C.
        QTest::newRow("between two rows: the one below") << 20 << QByteArray() << "A" << 110 << "BCADE";
        QTest::newRow("onto a row that stays put") << 0 << QByteArray("firstMovableRow: 1") << "D" << 20 << "ADBCE";
    }

    void dropLandsOnTheRowUnderThePointer()
    {
        QFETCH(int, spacing);
        QFETCH(QByteArray, extra);
        QFETCH(QString, dragged);
        QFETCH(int, toY);
        QFETCH(QString, expected);
        QmlScene s;
        QVERIFY2(s.load(scene(5, spacing, extra)), qPrintable(s.error));
        QTRY_COMPARE(order(s), QStringLiteral("ABCDE"));
        QVERIFY(drag(s, dragged, toY));
        QTRY_COMPARE(order(s), expected);
    }

    void rowsThatStayPutDoNotDrag()
    {
        QmlScene s;
        QVERIFY2(s.load(scene(5, 0, "firstMovableRow: 1")), qPrintable(s.error));
        QTRY_COMPARE(order(s), QStringLiteral("ABCDE"));
        QVERIFY(drag(s, QStringLiteral("A"), 140, false));
        QCOMPARE(order(s), QStringLiteral("ABCDE"));
    }

    // Held near the bottom edge, the list scrolls on, so a row can go past what was shown.
    void nearTheEdgeTheListScrolls()
    {
        QmlScene s;
        QVERIFY2(s.load(scene(30, 0)), qPrintable(s.error));
        QQuickItem *list = s.find("list");
        QTRY_COMPARE(list->property("count").toInt(), 30);
        const QPoint start = s.centreOf(row(s, QStringLiteral("handleB")));
        const QPoint edge(start.x(), 290);
        QTest::mousePress(&s.window, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(&s.window, start + (edge - start) * i / 10);
        for (int i = 0; i < 20; ++i)
            QTest::mouseMove(&s.window, edge + QPoint(0, i % 2));
        const qreal scrolled = list->property("contentY").toReal();
        QTest::mouseRelease(&s.window, Qt::LeftButton, {}, edge);
        QVERIFY2(scrolled > 100, qPrintable(QString::number(scrolled)));
        // It landed on the row at the bottom of what was shown then, beyond the first screen.
        QTRY_VERIFY(order(s).indexOf(QLatin1Char('B')) > 7);
    }

    void altArrowsMoveTheCurrentRow_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("currentAfter");

        QTest::newRow("down") << QByteArray() << 1 << int(Qt::Key_Down) << "ACBDE" << 2;
        QTest::newRow("up") << QByteArray() << 1 << int(Qt::Key_Up) << "BACDE" << 0;
        QTest::newRow("up from the top") << QByteArray() << 0 << int(Qt::Key_Up) << "ABCDE" << 0;
        QTest::newRow("down from the bottom") << QByteArray() << 4 << int(Qt::Key_Down) << "ABCDE" << 4;
        QTest::newRow("up onto a row that stays put") << QByteArray("firstMovableRow: 1") << 1 << int(Qt::Key_Up) << "ABCDE" << 1;
        QTest::newRow("a row that stays put") << QByteArray("firstMovableRow: 1") << 0 << int(Qt::Key_Down) << "ABCDE" << 0;
        QTest::newRow("refused") << QByteArray("refused") << 1 << int(Qt::Key_Down) << "ABCDE" << 1;
    }

    void altArrowsMoveTheCurrentRow()
    {
        QFETCH(QByteArray, extra);
        QFETCH(int, current);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(int, currentAfter);
        QmlScene s;
        QByteArray body = scene(5, 0, extra);
        if (extra == "refused")
            body.replace("rows.move(from, to, 1); return true", "return false").replace(" refused }", " }");
        QVERIFY2(s.load(body), qPrintable(s.error));
        QQuickItem *list = s.find("list");
        QTRY_COMPARE(order(s), QStringLiteral("ABCDE"));
        list->setProperty("currentIndex", current);
        list->forceActiveFocus();
        QTRY_VERIFY(list->hasActiveFocus());
        QTest::keyClick(&s.window, Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(order(s), expected);
        QCOMPARE(list->property("currentIndex").toInt(), currentAfter);
    }
};

LIRRA_TEST_CLASS(ListReorderTest)
#include "tst_listreorder.moc"
