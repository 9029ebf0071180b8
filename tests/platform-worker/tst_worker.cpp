// Work handed to a worker: where it runs, where the asker resumes, and what reaches the asker
// when the work fails.

#include "platform/worker/Worker.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include <QCoroTimer>
#include <QTest>
#include <QThread>

#include <chrono>
#include <stdexcept>

using namespace lirra;
using namespace std::chrono_literals;

namespace {

struct Seen {
    QThread *worker = nullptr;
    QString workerName;
    QThread *resumedOn = nullptr;
};

QCoro::Task<Seen> askThread(WorkerThread &thread)
{
    auto job = [] { return QThread::currentThread(); };
    QThread *worker = co_await onWorker(thread, std::move(job));
    co_return Seen{worker, worker->objectName(), QThread::currentThread()};
}

QCoro::Task<Seen> askPool()
{
    auto job = [] { return QThread::currentThread(); };
    QThread *worker = co_await onWorker(std::move(job));
    co_return Seen{worker, {}, QThread::currentThread()};
}

// Awaits a timer on the worker's own event loop before it answers.
QCoro::Task<QThread *> waitThere(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_return QThread::currentThread();
}

QCoro::Task<QThread *> failThere()
{
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("failed after a wait");
}

QCoro::Task<int> failing(WorkerThread *thread, int how)
{
    if (how == 0) {
        auto job = []() -> int { throw std::runtime_error("failed at once"); };
        co_return co_await onWorker(std::move(job));
    }
    if (how == 1) {
        auto job = []() -> int { throw std::runtime_error("failed at once"); };
        co_return co_await onWorker(*thread, std::move(job));
    }
    auto job = [] { return failThere(); };
    QThread *t = co_await onWorker(*thread, std::move(job));
    co_return t ? 1 : 0;
}

} // namespace

class WorkerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threadJobsRunOnTheirOwnThread()
    {
        WorkerThread thread(QStringLiteral("TestWorker"));
        const Seen first = test::await(askThread(thread));
        const Seen second = test::await(askThread(thread));
        QVERIFY(first.worker != QThread::currentThread());
        QCOMPARE(first.workerName, QStringLiteral("TestWorker"));
        QCOMPARE(first.resumedOn, QThread::currentThread());
        // Every job of one WorkerThread runs on the same thread.
        QCOMPARE(second.worker, first.worker);
    }

    void poolJobsRunOffTheAsker()
    {
        const Seen seen = test::await(askPool());
        QVERIFY(seen.worker != QThread::currentThread());
        QCOMPARE(seen.resumedOn, QThread::currentThread());
    }

    void taskJobsAwaitOnTheThread()
    {
        WorkerThread thread(QStringLiteral("TestWorker"));
        auto job = [] { return waitThere(30); };
        QThread *ranOn = test::await(onWorker(thread, std::move(job)));
        QVERIFY(ranOn != QThread::currentThread());
        QCOMPARE(ranOn->objectName(), QStringLiteral("TestWorker"));
    }

    void askersOnOtherThreadsResumeThere()
    {
        WorkerThread thread(QStringLiteral("TestWorker"));
        QThread asker;
        asker.start();
        QObject onAsker;
        onAsker.moveToThread(&asker);
        std::atomic<QThread *> resumedOn{nullptr};
        QMetaObject::invokeMethod(&onAsker, [&thread, &resumedOn] {
            auto run = [](WorkerThread &t, std::atomic<QThread *> &out) -> QCoro::Task<void> {
                const Seen seen = co_await askThread(t);
                out = seen.resumedOn;
            };
            auto running = run(thread, resumedOn);
            Q_UNUSED(running);
        });
        QTRY_VERIFY(resumedOn.load() != nullptr);
        QCOMPARE(resumedOn.load(), &asker);
        asker.quit();
        asker.wait();
    }

    void failuresReachTheAsker_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("pool") << 0 << QStringLiteral("failed at once");
        QTest::newRow("thread") << 1 << QStringLiteral("failed at once");
        QTest::newRow("thread, after an await") << 2 << QStringLiteral("failed after a wait");
    }

    void failuresReachTheAsker()
    {
        QFETCH(int, how);
        QFETCH(QString, message);
        WorkerThread thread(QStringLiteral("TestWorker"));
        const auto error = test::awaitError<std::runtime_error>(failing(&thread, how));
        QVERIFY(error.has_value());
        QCOMPARE(QString::fromUtf8(error->what()), message);
    }
};

LIRRA_TEST_CLASS(WorkerTest)
#include "tst_worker.moc"
