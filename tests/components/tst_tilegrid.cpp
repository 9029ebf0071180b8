// The tile grid loaded offscreen over a real tile model and driven by real keys: scrolling keeps
// its tiles and shows each the tile of its own row, every tile coming into view is reported (the
// next-page trigger), another model shows none of the old one's tiles, and the arrows move the
// current tile across columns and rows with its focus ring, bringing it into view.

#include "InertTile.h"
#include "QmlScene.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "components/TileListModel.h"
#include "session/UserContext.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace lirra;
using namespace lirra::test;

namespace {

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return processEventsUntil(done, timeoutMs);
}

// A tile with only a title, "<prefix> <n>".
struct NamedTile : InertTile {
    QString name;
    explicit NamedTile(QString n) : name(std::move(n)) {}
    QString id() const override { return name; }
    QString title() const override { return name; }
};

QList<TileListModel::Tile> named(const QString &prefix, int n)
{
    QList<TileListModel::Tile> out;
    for (int i = 0; i < n; ++i)
        out.append({std::make_shared<NamedTile>(QStringLiteral("%1 %2").arg(prefix).arg(i)), false});
    return out;
}

QQuickItem *inside(QQuickItem *item, const QString &name)
{
    return QmlScene::inside(item, name);
}

// A 900 x 700 window holding a TileGrid ("grid") of `tiles` (four columns).
struct GridScene {
    TileListModel tiles;
    TileListModel other;
    QmlScene qml;
    QQuickItem *grid = nullptr;

    bool load(int count)
    {
        tiles.setTiles(named(QStringLiteral("A"), count));
        other.setTiles(named(QStringLiteral("B"), count));
        qml.engine.rootContext()->setContextProperty(QStringLiteral("tileModel"), &tiles);
        qml.window.resize(900, 700);
        if (!qml.load("TileGrid { objectName: 'grid'; anchors.fill: parent; tiles: tileModel }")) {
            qWarning() << qml.error;
            return false;
        }
        grid = qml.find(QStringLiteral("grid"));
        return grid && settled();
    }
    bool settled()
    {
        return waitUntil([&] { return !QQuickTest::qIsPolishScheduled(&qml.window) && !onScreen().isEmpty(); });
    }
    // The tiles drawn inside the grid's bounds (the rows in the reuse pool are hidden).
    QList<QQuickItem *> onScreen() const
    {
        QList<QQuickItem *> out;
        const QRectF view = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
        const auto drawn = [](QQuickItem *item) {
            for (; item; item = item->parentItem())
                if (!item->isVisible())
                    return false;
            return true;
        };
        for (QQuickItem *row : grid->property("contentItem").value<QQuickItem *>()->childItems())
            for (QQuickItem *tile : row->childItems())
                if (inside(tile, QStringLiteral("tileTitle")) && drawn(tile)
                    && view.intersects(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()))))
                    out << tile;
        return out;
    }
    static QString title(QQuickItem *tile) { return inside(tile, QStringLiteral("tileTitle"))->property("text").toString(); }
    // Every tile on screen shows the tile of its own row of `prefix`'s model.
    static bool showsOwnRows(const QList<QQuickItem *> &shown, const QString &prefix)
    {
        for (QQuickItem *tile : shown)
            if (title(tile) != QStringLiteral("%1 %2").arg(prefix).arg(tile->property("row").toInt()))
                return false;
        return !shown.isEmpty();
    }
    void key(Qt::Key k) { QTest::keyClick(&qml.window, k); }
};

} // namespace

class TileGridTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scrollingKeepsTheTilesAndReportsEachRow()
    {
        int destroyed = 0;
        GridScene s;
        QVERIFY(s.load(300));
        QSignalSpy shown(s.grid, SIGNAL(tileShown(int)));
        QSet<QQuickItem *> tiles;
        QObject watching; // gone before the scene: its tiles' last destruction is not counted
        QSet<int> reported; // the first rows were reported as the grid was built
        for (QQuickItem *tile : s.onScreen())
            reported.insert(tile->property("row").toInt());
        const qreal end = s.grid->property("contentHeight").toReal() - s.grid->height();
        for (qreal y = 0; y <= end + 150; y += 150) {
            s.grid->setProperty("contentY", std::min(y, end));
            QVERIFY(s.settled());
            const QList<QQuickItem *> now = s.onScreen();
            QVERIFY2(GridScene::showsOwnRows(now, QStringLiteral("A")), qPrintable(QString::number(y)));
            for (QQuickItem *tile : now)
                if (!tiles.contains(tile)) {
                    tiles.insert(tile);
                    connect(tile, &QObject::destroyed, &watching, [&] { ++destroyed; });
                }
        }
        for (const QList<QVariant> &args : std::as_const(shown))
            reported.insert(args.at(0).toInt());
        // Every tile was reported as it came into view, shown by the few tiles built at the start.
        QCOMPARE(reported.size(), 300);
        QVERIFY2(tiles.size() <= 40, qPrintable(QStringLiteral("%1 tiles, %2 destroyed").arg(tiles.size()).arg(destroyed)));
        QCOMPARE(destroyed, 0);
        QCOMPARE(s.grid->property("count").toInt(), 300);
    }

    void anotherModelShowsOnlyItsOwnTiles()
    {
        GridScene s;
        QVERIFY(s.load(120));
        // Rows into the reuse pool, then back to the top.
        s.grid->setProperty("contentY", 2000);
        QVERIFY(s.settled());
        s.grid->setProperty("contentY", 0);
        QVERIFY(s.settled());
        s.grid->setProperty("tiles", QVariant::fromValue<QObject *>(&s.other));
        QVERIFY(waitUntil([&] { return s.settled() && GridScene::showsOwnRows(s.onScreen(), QStringLiteral("B")); }));
        s.grid->setProperty("contentY", 1000);
        QVERIFY(s.settled());
        QVERIFY(GridScene::showsOwnRows(s.onScreen(), QStringLiteral("B")));
    }

    void anotherWidthKeepsTheTopTile()
    {
        GridScene s;
        QVERIFY(s.load(300));
        QVERIFY(QMetaObject::invokeMethod(s.grid, "positionViewAtIndex", Q_ARG(int, 80), Q_ARG(int, 0)));
        QVERIFY(s.settled());
        const auto topRow = [&] {
            int top = 1 << 30;
            for (QQuickItem *tile : s.onScreen())
                top = std::min(top, tile->property("row").toInt());
            return top;
        };
        QCOMPARE(topRow(), 80);
        s.qml.window.resize(1300, 700); // six columns
        QVERIFY(waitUntil([&] { return s.grid->property("columns").toInt() == 6 && s.settled() && topRow() == 78; }));
        QVERIFY(GridScene::showsOwnRows(s.onScreen(), QStringLiteral("A")));
        s.qml.window.resize(700, 700); // three
        QVERIFY(waitUntil([&] { return s.grid->property("columns").toInt() == 3 && s.settled() && topRow() == 78; }));
    }

    void arrowsMoveTheCurrentTile_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("expected");

        using K = QList<int>;
        QTest::newRow("right") << 0 << K{Qt::Key_Right} << 1;
        QTest::newRow("down a row") << 1 << K{Qt::Key_Down} << 5;
        QTest::newRow("left from a row's start to the row above") << 4 << K{Qt::Key_Left} << 3;
        QTest::newRow("up") << 6 << K{Qt::Key_Up} << 2;
        QTest::newRow("up in the first row stays") << 2 << K{Qt::Key_Up} << 2;
        QTest::newRow("left at the first tile stays") << 0 << K{Qt::Key_Left} << 0;
        QTest::newRow("right at the last tile stays") << 41 << K{Qt::Key_Right} << 41;
        QTest::newRow("down with no tile below stays") << 39 << K{Qt::Key_Down} << 39;
        // Out of view: the tile is built, takes the focus and is scrolled into view.
        QTest::newRow("down past the view") << 0 << K(8, Qt::Key_Down) << 32;
        QTest::newRow("and back up") << 40 << K(9, Qt::Key_Up) << 4;
    }
    void arrowsMoveTheCurrentTile()
    {
        QFETCH(int, from);
        QFETCH(QList<int>, keys);
        QFETCH(int, expected);
        GridScene s;
        QVERIFY(s.load(42)); // 10 rows of 4 and a short one
        QCOMPARE(s.grid->property("columns").toInt(), 4);
        QCOMPARE(s.grid->property("currentIndex").toInt(), 0);
        s.grid->forceActiveFocus();
        if (from >= 4) {
            QVERIFY(QMetaObject::invokeMethod(s.grid, "positionViewAtIndex", Q_ARG(int, from), Q_ARG(int, 0)));
            QVERIFY(s.settled());
        }
        s.grid->setProperty("currentIndex", from);
        for (int k : std::as_const(keys))
            s.key(Qt::Key(k));
        QCOMPARE(s.grid->property("currentIndex").toInt(), expected);
        QQuickItem *tile = nullptr;
        QVERIFY(waitUntil([&] {
            tile = s.grid->property("currentItem").value<QQuickItem *>();
            return tile && tile->property("row").toInt() == expected && tile->hasActiveFocus();
        }));
        QCOMPARE(GridScene::title(tile), QStringLiteral("A %1").arg(expected));
        QVERIFY(inside(tile, QStringLiteral("focusRing"))->isVisible());
        QVERIFY(s.settled());
        QVERIFY(s.onScreen().contains(tile));
        const QRectF view = s.grid->mapRectToScene(QRectF(0, 0, s.grid->width(), s.grid->height()));
        QVERIFY(view.contains(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()))));
    }
};

LIRRA_TEST_CLASS(TileGridTest)
#include "tst_tilegrid.moc"
