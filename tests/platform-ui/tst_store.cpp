#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "platform/store/StoreService.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QCoroTimer>
#include <stdexcept>

using lirra::StoreService;
using lirra::StoreTransaction;

namespace {
struct Flags : lirra::DonationFlags {
    bool restored = false;
    std::optional<bool> hasDonated;
    bool donationStateRestored() const override { return restored; }
    void setDonationStateRestored(bool v) override { restored = v; }
    void setHasDonated(bool v) override { hasDonated = v; }
};

// Flags that write through to a record the test keeps after dropping them.
struct RecordingFlags : lirra::DonationFlags {
    std::shared_ptr<Flags> record = std::make_shared<Flags>();
    bool donationStateRestored() const override { return record->restored; }
    void setDonationStateRestored(bool v) override { record->restored = v; }
    void setHasDonated(bool v) override { record->hasDonated = v; }
};

QCoro::Task<QList<StoreTransaction>> answerLater(QList<StoreTransaction> history, int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    co_return history;
}

// A store with a history of its own; the real one on this platform never has one.
class ScriptedStore : public StoreService
{
public:
    QList<StoreTransaction> history;
    bool fail = false;
    int reads = 0;
    int answerAfterMs = 0; // 0: at once
    QCoro::Task<QList<StoreTransaction>> transactionHistory() override
    {
        ++reads;
        if (answerAfterMs > 0)
            return answerLater(history, answerAfterMs);
        return answerNow();
    }

private:
    QCoro::Task<QList<StoreTransaction>> answerNow()
    {
        if (fail)
            throw std::runtime_error("store went away");
        co_return history;
    }
};
} // namespace

class StoreServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noStoreBehindIt()
    {
        StoreService store;
        QVERIFY(lirra::test::await(store.transactionHistory()).isEmpty());
        QVERIFY(lirra::test::await(store.products(QStringList(StoreService::donationProductIDs().values()))).isEmpty());
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("review request")));
        store.requestReview();
    }

    void firstLaunchWithTheRealStoreMarksRestoredOnly()
    {
        StoreService store;
        auto flags = std::make_shared<Flags>();
        lirra::test::await(store.restoreDonationState(flags));
        QVERIFY(flags->restored);
        QVERIFY(!flags->hasDonated.has_value());
    }

    void restore_data()
    {
        QTest::addColumn<QList<StoreTransaction>>("history");
        QTest::addColumn<bool>("restoredBefore");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("donated");
        QTest::addColumn<int>("reads");
        const StoreTransaction d2{QStringLiteral("com.orvane_works.lirra_player.donation_2"), true};
        const StoreTransaction other{QStringLiteral("com.example.other"), true};
        const StoreTransaction unverified{QStringLiteral("com.orvane_works.lirra_player.donation_1"), false};
        QTest::newRow("no purchases") << QList<StoreTransaction>{} << false << false << false << 1;
        QTest::newRow("verified donation") << QList<StoreTransaction>{other, d2} << false << false << true << 1;
        QTest::newRow("only unverified donation") << QList<StoreTransaction>{unverified} << false << false << false << 1;
        QTest::newRow("other products only") << QList<StoreTransaction>{other} << false << false << false << 1;
        QTest::newRow("already restored") << QList<StoreTransaction>{d2} << true << false << false << 0;
        QTest::newRow("history fails") << QList<StoreTransaction>{d2} << false << true << false << 1;
    }
    void restore()
    {
        QFETCH(QList<StoreTransaction>, history);
        QFETCH(bool, restoredBefore);
        QFETCH(bool, fail);
        QFETCH(bool, donated);
        QFETCH(int, reads);
        ScriptedStore store;
        store.history = history;
        store.fail = fail;
        auto flags = std::make_shared<Flags>();
        flags->restored = restoredBefore;
        if (fail)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("purchase history could not be read")));
        lirra::test::await(store.restoreDonationState(flags));
        QVERIFY(flags->restored);
        QCOMPARE(flags->hasDonated.value_or(false), donated);
        QCOMPARE(store.reads, reads);
    }

    // The caller (the application shell) may go away while the store is asked: the running
    // restore keeps the flags it writes to, and lets go of them when it ends.
    void restoreOutlivesItsCaller()
    {
        auto store = std::make_unique<ScriptedStore>();
        store->history = {{QStringLiteral("com.orvane_works.lirra_player.donation_3"), true}};
        store->answerAfterMs = 30;
        auto flags = std::make_shared<RecordingFlags>();
        const std::shared_ptr<Flags> record = flags->record;
        const std::weak_ptr<RecordingFlags> watch = flags;
        {
            // Started and let go, as the shell does.
            auto task = store->restoreDonationState(std::move(flags));
        }
        store.reset();
        QVERIFY(record->restored);
        QVERIFY(lirra::test::processEventsUntil([&] { return record->hasDonated.has_value(); }, 5000));
        QCOMPARE(*record->hasDonated, true);
        QVERIFY(lirra::test::processEventsUntil([&] { return watch.expired(); }, 5000));
    }
};

LIRRA_TEST_CLASS(StoreServiceTest)
#include "tst_store.moc"
