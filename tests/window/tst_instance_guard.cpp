// One player per desktop session: a launch in the same session hands over to the running player,
// a launch in another session of the same user (another runtime folder or display) runs its own.

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/InstanceGuard.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra;

class InstanceGuardTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString runtime(const char *name) const
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    }

private Q_SLOTS:
    void sessionsMeetOnlyTheirOwnPlayer_data()
    {
        QTest::addColumn<QString>("runtimeDir");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("handsOver");
        QTest::newRow("the same session") << "one" << ":1" << true;
        QTest::newRow("another session's runtime folder") << "two" << ":1" << false;
        QTest::newRow("another display of the same runtime folder") << "one" << ":2" << false;
    }
    void sessionsMeetOnlyTheirOwnPlayer()
    {
        QFETCH(QString, runtimeDir);
        QFETCH(QString, display);
        QFETCH(bool, handsOver);
        InstanceGuard running(InstanceGuard::socketName(runtime("one"), QStringLiteral(":1"), QStringLiteral("ada")));
        QVERIFY(running.listen());
        QVERIFY(running.name().startsWith(runtime("one") + QLatin1Char('/')));
        QSignalSpy raised(&running, &InstanceGuard::raiseRequested);

        const InstanceGuard launch(InstanceGuard::socketName(runtime(qPrintable(runtimeDir)), display, QStringLiteral("ada")));
        QCOMPARE(launch.handOver(), handsOver);
        if (handsOver)
            QVERIFY(raised.wait(5000));
        else
            QVERIFY(!raised.wait(200));
    }

    // A socket left by a player that died does not keep the next one from serving.
    void socketOfADeadPlayerIsReplaced()
    {
        const QString name = InstanceGuard::socketName(runtime("stale"), QStringLiteral("wayland-0"), QStringLiteral("ada"));
        // What a crash leaves: the socket's file, with nobody behind it.
        QFile stale(name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        InstanceGuard next(name);
        QVERIFY(!next.handOver());
        QVERIFY(next.listen());
        QSignalSpy raised(&next, &InstanceGuard::raiseRequested);
        QVERIFY(InstanceGuard(name).handOver());
        QVERIFY(raised.wait(5000));
    }

    void displayNamesStayPlain()
    {
        const QString name = InstanceGuard::socketName(runtime("plain"), QStringLiteral("host/../x:10.0"), QStringLiteral("ada"));
        QCOMPARE(QFileInfo(name).dir().absolutePath(), QDir(runtime("plain")).absolutePath());
        QCOMPARE(QFileInfo(name).fileName(), QStringLiteral("lirra-host_.._x_10.0.socket"));
        // Without a runtime folder the name carries the user as well.
        QCOMPARE(InstanceGuard::socketName(QString(), QStringLiteral(":0"), QStringLiteral("ada")), QStringLiteral("lirra-ada-_0"));
    }
};

LIRRA_TEST_CLASS(InstanceGuardTest)
#include "tst_instance_guard.moc"
