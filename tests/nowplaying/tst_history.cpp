// The "Previous Queues" rows over the real queue history in a temporary folder: what a row
// shows, restore (the sheet closes at once, the queue comes back at its track and position, the
// replaced queue arrives on top), removal one by one and several at once, and the relative
// dates.

#include "NowPlayingFixture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "nowplaying/QueueHistoryModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::nowplaying;

namespace {

QStringList titles(const QueueHistoryModel &m)
{
    return roleTexts(m, QueueHistoryModel::TitleRole);
}

QString idAt(const QueueHistoryModel &m, int row)
{
    return m.data(m.index(row), QueueHistoryModel::EntryIdRole).toString();
}

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

    // Three archived queues: [t1 t2 t3] at t2, [t3] and [t4 t1] at t4, newest first.
    static void archiveThree(Session &s)
    {
        const auto &a = s.album;
        s.engine->play({a[0], a[1], a[2]}, 1, false);
        QVERIFY(s.waitPlaying());
        s.engine->seek(12);
        QVERIFY(waitUntil([&] { return !s.engine->isSeeking() && s.position() >= 12; }));
        s.engine->play({a[2]}, 0, false);
        QVERIFY(s.waitPlaying());
        s.engine->play({a[3], a[0]}, 0, false);
        QVERIFY(s.waitPlaying());
        s.engine->play({a[1]}, 0, false);
        QVERIFY(s.waitPlaying());
        QCOMPARE(s.history->count(), 3);
    }

private Q_SLOTS:
    void rowsShowTheArchivedQueues()
    {
        Session s;
        QVERIFY(s.start({4, 30}));
        QueueHistoryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUserContext(s.context.get());
        QVERIFY(model.isEmpty());
        archiveThree(s);
        QCOMPARE(model.count(), 3);
        QCOMPARE(titles(model), (QStringList{"Tone 4", "Tone 3", "Tone 2"}));
        QCOMPARE(model.data(model.index(0), QueueHistoryModel::ArtistRole).toString(), QStringLiteral("Ada"));
        QCOMPARE(model.data(model.index(0), QueueHistoryModel::CountTextRole).toString(), QStringLiteral("2 songs"));
        QCOMPARE(model.data(model.index(1), QueueHistoryModel::CountTextRole).toString(), QStringLiteral("1 song"));
        QCOMPARE(model.data(model.index(0), QueueHistoryModel::DateTextRole).toString(), QStringLiteral("now"));
        const QUrl art = model.data(model.index(0), QueueHistoryModel::ArtworkUrlRole).toUrl();
        QVERIFY(art.toString().startsWith(s.server.url().toString()));
        QVERIFY(art.query().contains(QLatin1String("96")));
    }

    // A click closes the sheet at once; the queue then plays from the saved track and position,
    // the restored entry leaves and the replaced queue is on top.
    void restore()
    {
        Session s;
        QVERIFY(s.start({4, 30}));
        archiveThree(s);
        QueueHistoryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUserContext(s.context.get());
        QSignalSpy dismiss(&model, &QueueHistoryModel::dismissRequested);
        const QString oldest = idAt(model, 2);
        model.restore(oldest);
        QCOMPARE(dismiss.size(), 1);
        QVERIFY(waitUntil([&] { return s.currentId() == s.album[1].raw.Id && s.engine->playlist()->size() == 3; }));
        QCOMPARE(s.engine->playlist()->index(), 1);
        QVERIFY(s.waitPlaying());
        QVERIFY2(s.position() >= 11.5, qPrintable(QString::number(s.position())));
        QCOMPARE(titles(model), (QStringList{"Tone 2", "Tone 4", "Tone 3"})); // [t2] on top
        for (int i = 0; i < model.rowCount(); ++i)
            QVERIFY(idAt(model, i) != oldest);
    }

    // An entry whose file has gone is dropped on restore and nothing else changes.
    void restoreOfAMissingQueue()
    {
        Session s;
        QVERIFY(s.start({4, 30}));
        archiveThree(s);
        QueueHistoryModel model;
        model.setUserContext(s.context.get());
        s.history->waitForFileWork();
        const QString id = idAt(model, 0);
        QVERIFY(QFile::remove(s.historyFolder() + QLatin1Char('/') + id + QStringLiteral(".json")));
        const QString playing = s.currentId();
        model.restore(id);
        QVERIFY(waitUntil([&] { return model.count() == 2; }));
        QCOMPARE(s.currentId(), playing);
        QCOMPARE(s.engine->playlist()->size(), 1);
    }

    // An entry whose file is there but cannot be read now stays for a later try, and the user
    // is told through the session's notices (the sheet has closed by then).
    void restoreOfAnUnreadableQueue()
    {
        Session s;
        QVERIFY(s.start({4, 30}));
        archiveThree(s);
        QueueHistoryModel model;
        model.setUserContext(s.context.get());
        s.history->waitForFileWork();
        const QString id = idAt(model, 1);
        const QString file = s.historyFolder() + QLatin1Char('/') + id + QStringLiteral(".json");
        // A folder where the file should be cannot be read as one, also by root.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        QSignalSpy notices(ActionNotices::of(s.context.get()), &ActionNotices::posted);
        QSignalSpy dismiss(&model, &QueueHistoryModel::dismissRequested);
        const QString playing = s.currentId();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read"));
        model.restore(id);
        QCOMPARE(dismiss.size(), 1);
        QVERIFY(notices.wait(5000));
        QVERIFY(!notices.first().at(0).toString().isEmpty());
        QCOMPARE(model.count(), 3);
        QCOMPARE(idAt(model, 1), id);
        QCOMPARE(s.currentId(), playing);
    }

    void removal()
    {
        Session s;
        QVERIFY(s.start({4, 30}));
        archiveThree(s);
        QueueHistoryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUserContext(s.context.get());
        const QString middle = idAt(model, 1);
        model.deleteRows({0, 2, 7}); // a row outside the list is ignored
        QCOMPARE(model.count(), 1);
        QCOMPARE(idAt(model, 0), middle);
        QCOMPARE(model.lastNotices().removes, 1);
        model.removeEntry(middle);
        QVERIFY(model.isEmpty());
        // Gone from the disk as well: a fresh history over the folder finds nothing.
        s.history->waitForFileWork();
        QueueHistory fresh;
        fresh.setDirectory(s.historyFolder());
        QCOMPARE(fresh.count(), 0);
    }

    void relativeDates_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("now") << qint64(20) << "now";
        QTest::newRow("one minute") << qint64(61) << "1 minute ago";
        QTest::newRow("minutes") << qint64(5 * 60 + 10) << "5 minutes ago";
        QTest::newRow("hours") << qint64(3 * 3600) << "3 hours ago";
        QTest::newRow("yesterday") << qint64(30 * 3600) << "yesterday";
        QTest::newRow("days") << qint64(4 * 86400) << "4 days ago";
        QTest::newRow("last week") << qint64(9 * 86400) << "last week";
        QTest::newRow("weeks") << qint64(20 * 86400) << "2 weeks ago";
        QTest::newRow("months") << qint64(100 * 86400) << "3 months ago";
        QTest::newRow("last year") << qint64(400 * 86400) << "last year";
        QTest::newRow("future") << qint64(-2 * 3600) << "in 2 hours";
    }
    void relativeDates()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // Noon, so day boundaries fall where the table expects them.
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
        QCOMPARE(QueueHistoryModel::relativeDateText(now.addSecs(-secondsAgo), now), expected);
    }
};

LIRRA_TEST_CLASS(HistoryTest)
#include "tst_history.moc"
