// The rows a tile grid draws: how many rows a list of tiles makes in its columns as tiles come
// and go, the current tile kept on its item, and a row's slice following its tiles (pages
// appended to a short last row, tiles taken before it, changed tiles, a recycled row's new
// first tile), each model checked by QAbstractItemModelTester.

#include "common/TestMain.h"

#include "components/TileRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

using namespace lirra;

namespace {

QStringList letters(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString(QChar('a' + i));
    return out;
}

// What a slice shows, joined: "cde".
QString shown(const TileRowSlice &slice)
{
    QString out;
    for (int i = 0; i < slice.rowCount(); ++i)
        out += slice.data(slice.index(i), Qt::DisplayRole).toString();
    return out;
}

} // namespace

class TileRowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsFollowTheTilesAndColumns()
    {
        QStringListModel source(letters(7));
        TileRows rows;
        QAbstractItemModelTester tester(&rows);
        rows.setColumns(3);
        rows.setSource(&source);
        QCOMPARE(rows.rowCount(), 3); // 3 + 3 + 1
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

        // A page appended: rows added at the end, nothing reset (the view keeps its place).
        source.insertRows(7, 5);
        QCOMPARE(rows.rowCount(), 4);
        source.removeRows(0, 9);
        QCOMPARE(rows.rowCount(), 1);
        source.insertRows(0, 11);
        QCOMPARE(rows.rowCount(), 5);
        rows.setColumns(5); // a wider window
        QCOMPARE(rows.rowCount(), 3);
        rows.setColumns(1);
        QCOMPARE(rows.rowCount(), 14);
        QCOMPARE(reset.count(), 0);

        source.removeRows(0, 14);
        QCOMPARE(rows.rowCount(), 0);
        QCOMPARE(rows.current(), -1);
    }

    void currentStaysOnItsTile_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("change"); // +at,n inserts; -at,n removes
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("expectedRow"); // in 3 columns

        QTest::newRow("tiles added after it") << 4 << "+6,3" << 4 << 1;
        QTest::newRow("tiles added before it") << 4 << "+0,3" << 7 << 2;
        QTest::newRow("tiles added at it") << 4 << "+4,1" << 5 << 1;
        QTest::newRow("tiles taken before it") << 4 << "-1,2" << 2 << 0;
        QTest::newRow("tiles taken after it") << 4 << "-5,1" << 4 << 1;
        QTest::newRow("its own tile taken") << 4 << "-3,2" << 3 << 1;
        QTest::newRow("the last tile taken while current") << 5 << "-5,1" << 4 << 1;
        QTest::newRow("every tile taken") << 2 << "-0,6" << -1 << -1;
        QTest::newRow("set past the end") << 99 << "" << 5 << 1;
    }
    void currentStaysOnItsTile()
    {
        QFETCH(int, current);
        QFETCH(QString, change);
        QStringListModel source(letters(6));
        TileRows rows;
        rows.setColumns(3);
        rows.setSource(&source);
        QCOMPARE(rows.current(), 0); // a filled list starts on its first tile
        rows.setCurrent(current);
        if (!change.isEmpty()) {
            const QStringList parts = change.mid(1).split(QLatin1Char(','));
            const int at = parts.at(0).toInt(), n = parts.at(1).toInt();
            if (change.startsWith(QLatin1Char('+')))
                source.insertRows(at, n);
            else
                source.removeRows(at, n);
        }
        QTEST(rows.current(), "expected");
        QTEST(rows.currentRow(), "expectedRow");
    }

    void emptyListThatFillsStartsOnItsFirstTile()
    {
        QStringListModel source;
        TileRows rows;
        rows.setSource(&source);
        QCOMPARE(rows.current(), -1);
        rows.setCurrent(3); // nothing to be current on
        QCOMPARE(rows.current(), -1);
        QSignalSpy current(&rows, &TileRows::currentChanged);
        source.setStringList(letters(2)); // a reset
        QCOMPARE(rows.current(), 0);
        QCOMPARE(current.count(), 1);
        source.removeRows(0, 2);
        source.insertRows(0, 4);
        QCOMPARE(rows.current(), 0);
    }

    void columnsMoveTheCurrentRow()
    {
        QStringListModel source(letters(12));
        TileRows rows;
        rows.setColumns(4);
        rows.setSource(&source);
        rows.setCurrent(9);
        QCOMPARE(rows.currentRow(), 2);
        QSignalSpy current(&rows, &TileRows::currentChanged);
        rows.setColumns(3);
        QCOMPARE(rows.current(), 9);
        QCOMPARE(rows.currentRow(), 3);
        QCOMPARE(current.count(), 1);
    }

    void sliceFollowsItsTiles()
    {
        QStringListModel source(letters(7));
        TileRowSlice slice;
        QAbstractItemModelTester tester(&slice);
        slice.setSource(&source);
        slice.setSize(3);
        slice.setFirst(6);
        QCOMPARE(shown(slice), QStringLiteral("g")); // the short last row
        QCOMPARE(slice.roleNames(), source.roleNames());

        // The next page fills it: tiles added, none reset.
        QSignalSpy reset(&slice, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&slice, &QAbstractItemModel::rowsInserted);
        source.insertRows(7, 4);
        source.setData(source.index(7), QStringLiteral("h"));
        source.setData(source.index(8), QStringLiteral("i"));
        QCOMPARE(shown(slice), QStringLiteral("ghi"));
        QCOMPARE(inserted.count(), 1);

        // A row before it taken: its tiles move up, each told it changed.
        QSignalSpy changed(&slice, &QAbstractItemModel::dataChanged);
        source.removeRows(0, 1);
        QCOMPARE(shown(slice), QStringLiteral("hi"));
        QVERIFY(!changed.isEmpty());

        // Recycled for another row: the same tiles show the new row's.
        changed.clear();
        slice.setFirst(0);
        QCOMPARE(shown(slice), QStringLiteral("bcd"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);

        // A changed tile is told to its own row only; one outside the slice to none.
        changed.clear();
        source.setData(source.index(1), QStringLiteral("C"));
        source.setData(source.index(5), QStringLiteral("X"));
        QCOMPARE(shown(slice), QStringLiteral("bCd"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);

        slice.setSize(2);
        QCOMPARE(shown(slice), QStringLiteral("bC"));
        QCOMPARE(reset.count(), 0);

        // Another model: the slice starts over.
        QStringListModel other(QStringList{QStringLiteral("z")});
        slice.setSource(&other);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(shown(slice), QStringLiteral("z"));
    }
};

LIRRA_TEST_CLASS(TileRowsTest)
#include "tst_tilerows.moc"
