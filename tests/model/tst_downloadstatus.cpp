#include "common/TestMain.h"
#include "model/DownloadStatusPublisher.h"
#include "api/LirraError.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>
#include <stdexcept>

using namespace lirra;

namespace {
struct Received {
    QString trackId;
    DownloadStatus::Kind kind;
    bool onMainThread;
    QString message;
};

void listen(DownloadStatusPublisher &publisher, QList<Received> &out)
{
    QObject::connect(&publisher, &DownloadStatusPublisher::statusPublished, &publisher,
                     [&out](const QString &id, const DownloadStatus &s) {
                         out.append({id, s.kind(), QThread::currentThread() == qApp->thread(), s.errorMessage()});
                     });
}
} // namespace

class DownloadStatusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainThreadDeliversAtOnce()
    {
        DownloadStatusPublisher publisher;
        QList<Received> got;
        listen(publisher, got);
        publisher.publish("a", DownloadStatus::completed());
        publisher.publish("a", DownloadStatus::completed());
        QCOMPARE(got.size(), 2); // before publish returned, and nothing merged
        QCOMPARE(got.at(1).kind, DownloadStatus::Kind::completed);
    }

    void workerThreadArrivesOnMainInOrder()
    {
        DownloadStatusPublisher publisher;
        QList<Received> got;
        listen(publisher, got);
        const QList<DownloadStatus::Kind> stages{DownloadStatus::Kind::downloadingMetadata, DownloadStatus::Kind::downloadingArtwork,
                                                 DownloadStatus::Kind::downloadingTrack, DownloadStatus::Kind::completed};
        std::unique_ptr<QThread> worker(QThread::create([&publisher] {
            for (int i = 0; i < 100; ++i) {
                const QString id = QStringLiteral("t%1").arg(i);
                publisher.publish(id, DownloadStatus::downloadingMetadata());
                publisher.publish(id, DownloadStatus::downloadingArtwork());
                publisher.publish(id, DownloadStatus::downloadingTrack());
                publisher.publish(id, DownloadStatus::completed());
            }
            publisher.publish("bad", DownloadStatus::failed(std::make_exception_ptr(Error("The disk is full."))));
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QVERIFY(got.isEmpty()); // queued: nothing arrives until the main thread runs its events
        QTRY_COMPARE(got.size(), 401);
        for (int i = 0; i < 400; ++i) {
            QCOMPARE(got.at(i).trackId, QStringLiteral("t%1").arg(i / 4));
            QCOMPARE(got.at(i).kind, stages.at(i % 4));
            QVERIFY(got.at(i).onMainThread);
        }
        QCOMPARE(got.last().kind, DownloadStatus::Kind::failed);
        QCOMPARE(got.last().message, QStringLiteral("The disk is full."));
        QVERIFY(got.last().onMainThread);
    }

    void publisherMadeOnWorkerStillDeliversOnMain()
    {
        std::unique_ptr<DownloadStatusPublisher> publisher;
        std::unique_ptr<QThread> worker(QThread::create([&publisher] {
            publisher = std::make_unique<DownloadStatusPublisher>();
            publisher->publish("a", DownloadStatus::downloadingTrack());
        }));
        QList<Received> got;
        worker->start();
        QVERIFY(worker->wait(10000));
        QCOMPARE(publisher->thread(), qApp->thread());
        listen(*publisher, got);
        publisher->publish("b", DownloadStatus::notStarted());
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(got.at(0).trackId, QStringLiteral("b")); // published on main: delivered at once
        QCOMPARE(got.at(1).trackId, QStringLiteral("a"));
        QVERIFY(got.at(1).onMainThread);
    }

    void pendingPairsDieWithThePublisher()
    {
        auto publisher = std::make_unique<DownloadStatusPublisher>();
        QList<Received> got;
        listen(*publisher, got);
        std::unique_ptr<QThread> worker(QThread::create([&publisher] { publisher->publish("a", DownloadStatus::completed()); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        publisher.reset();
        QTest::qWait(20);
        QVERIFY(got.isEmpty());
    }

    void failedStatusMessages()
    {
        QCOMPARE(DownloadStatus::failed(std::make_exception_ptr(Error("Not enough space."))).errorMessage(),
                 QStringLiteral("Not enough space."));
        QCOMPARE(DownloadStatus::failed(std::make_exception_ptr(std::runtime_error("low-level detail"))).errorMessage(),
                 QStringLiteral("The download failed."));
        QVERIFY(DownloadStatus().kind() == DownloadStatus::Kind::notStarted);
        QVERIFY(DownloadStatus::downloadingArtwork().isDownloading());
        QVERIFY(!DownloadStatus::completed().isDownloading());
    }
};

LIRRA_TEST_CLASS(DownloadStatusTest)
#include "tst_downloadstatus.moc"
