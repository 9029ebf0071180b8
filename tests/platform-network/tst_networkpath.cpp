#include "common/TestMain.h"
#include "platform/network/ManualNetworkPathMonitor.h"
#include "platform/network/SystemNetworkPathMonitor.h"

#include <QSignalSpy>
#include <QTest>

using namespace lirra;

class NetworkPathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The machine's real backend: it loads, and without a cellular modem the path is not cellular.
    void systemMonitorLoadsAndReadsNotCellular()
    {
        SystemNetworkPathMonitor monitor;
        QVERIFY2(!monitor.backendName().isEmpty(), "no QNetworkInformation backend loaded");
        QCOMPARE(monitor.isCellular(), false);
        // A second monitor shares the loaded backend.
        SystemNetworkPathMonitor second;
        QCOMPARE(second.backendName(), monitor.backendName());
    }

    void manualMonitorSignalsOnlyRealChanges()
    {
        ManualNetworkPathMonitor monitor;
        NetworkPathMonitor &base = monitor;
        QSignalSpy spy(&base, &NetworkPathMonitor::isCellularChanged);
        QCOMPARE(base.isCellular(), false);
        monitor.setCellular(false);
        QCOMPARE(spy.count(), 0);
        monitor.setCellular(true);
        monitor.setCellular(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(base.isCellular(), true);
        QCOMPARE(base.property("isCellular").toBool(), true);
        monitor.setCellular(false);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        QCOMPARE(ManualNetworkPathMonitor(true).isCellular(), true);
    }
};

LIRRA_TEST_CLASS(NetworkPathTest)
#include "tst_networkpath.moc"
