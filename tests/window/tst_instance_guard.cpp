// One player per desktop session: a launch in the same session hands over to the running player,
// a launch in another session of the same user (another runtime folder or display) runs its own.
// Without a private runtime folder the socket lives in a folder of the user's own, and nothing of
// another user's (a folder, a socket) is ever used.

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lirra;

class InstanceGuardTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString runtime(const char *name) const
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The system's temporary folder for this test: a fresh folder of its own (TMPDIR).
    struct TempFolder {
        QTemporaryDir dir;
        QByteArray saved = qgetenv("TMPDIR");
        TempFolder() { qputenv("TMPDIR", QFile::encodeName(dir.path())); }
        ~TempFolder()
        {
            if (saved.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", saved);
        }
        QString own() const { return dir.filePath(QStringLiteral("lirra-%1").arg(::geteuid())); }
    };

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
        InstanceGuard running(InstanceGuard::socketName(runtime("one"), QStringLiteral(":1")));
        QVERIFY(running.listen());
        QVERIFY(running.name().startsWith(runtime("one") + QLatin1Char('/')));
        QSignalSpy raised(&running, &InstanceGuard::raiseRequested);

        const InstanceGuard launch(InstanceGuard::socketName(runtime(qPrintable(runtimeDir)), display));
        QCOMPARE(launch.handOver(), handsOver);
        if (handsOver)
            QVERIFY(raised.wait(5000));
        else
            QVERIFY(!raised.wait(200));
    }

    // A socket left by a player that died does not keep the next one from serving.
    void socketOfADeadPlayerIsReplaced()
    {
        const QString name = InstanceGuard::socketName(runtime("stale"), QStringLiteral("wayland-0"));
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
        const QString name = InstanceGuard::socketName(runtime("plain"), QStringLiteral("host/../x:10.0"));
        QCOMPARE(QFileInfo(name).dir().absolutePath(), QDir(runtime("plain")).absolutePath());
        QCOMPARE(QFileInfo(name).fileName(), QStringLiteral("lirra-host_.._x_10.0.socket"));
    }

    // Without a runtime folder of the user's alone the socket goes in "lirra-<uid>" in the
    // temporary folder, made private; what another user made or may enter there is not used.
    void fallbackFolderIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("runtimeDir");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("usable");
        QTest::newRow("no runtime folder, none made yet") << "" << "missing" << true;
        QTest::newRow("a runtime folder open to others") << "open" << "missing" << true;
        QTest::newRow("a runtime folder that is not there") << "gone" << "missing" << true;
        QTest::newRow("the user's own folder from before") << "" << "private" << true;
        QTest::newRow("a folder open to others") << "" << "open" << false;
        QTest::newRow("a link to a private folder") << "" << "link" << false;
        QTest::newRow("another user's folder") << "" << "foreign" << false;
    }
    void fallbackFolderIsTheUsersOwn()
    {
        QFETCH(QString, runtimeDir);
        QFETCH(QString, found);
        QFETCH(bool, usable);
        TempFolder temp;
        QString runtimePath;
        if (runtimeDir == QLatin1String("open")) {
            runtimePath = temp.dir.filePath(QStringLiteral("runtime"));
            QVERIFY(QDir().mkpath(runtimePath));
            QVERIFY(::chmod(QFile::encodeName(runtimePath).constData(), 0755) == 0);
        } else if (runtimeDir == QLatin1String("gone")) {
            runtimePath = temp.dir.filePath(QStringLiteral("no-such-folder"));
        }
        const QByteArray own = QFile::encodeName(temp.own());
        if (found == QLatin1String("private")) {
            QVERIFY(::mkdir(own.constData(), 0700) == 0);
        } else if (found == QLatin1String("open")) {
            QVERIFY(::mkdir(own.constData(), 0700) == 0);
            QVERIFY(::chmod(own.constData(), 0777) == 0);
        } else if (found == QLatin1String("link")) {
            const QString target = temp.dir.filePath(QStringLiteral("elsewhere"));
            QVERIFY(::mkdir(QFile::encodeName(target).constData(), 0700) == 0);
            QVERIFY(QFile::link(target, temp.own()));
        } else if (found == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("making a folder of another user needs root");
            QVERIFY(::mkdir(own.constData(), 0700) == 0);
            QVERIFY(::chown(own.constData(), 65534, 65534) == 0);
        }

        const QString name = InstanceGuard::socketName(runtimePath, QStringLiteral(":0"));
        if (!usable) {
            // The player then runs on its own rather than hand over to, or wait on, a stranger.
            QVERIFY2(name.isEmpty(), qPrintable(name));
            InstanceGuard guard(name);
            QVERIFY(!guard.handOver());
            QVERIFY(!guard.listen());
            return;
        }
        QCOMPARE(name, QDir(temp.own()).filePath(QStringLiteral("lirra-_0.socket")));
        struct stat info {};
        QVERIFY(::lstat(own.constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        InstanceGuard running(name);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &InstanceGuard::raiseRequested);
        QVERIFY(InstanceGuard(name).handOver());
        QVERIFY(raised.wait(5000));
    }

    // A socket at the session's name that another user serves is not told anything: the launch
    // goes on to serve the name itself.
    void noHandOverToAnotherUsersSocket()
    {
        if (::geteuid() != 0)
            QSKIP("serving a socket as another user needs root");
        const QString name = InstanceGuard::socketName(runtime("foreign"), QStringLiteral(":3"));
        // Bound here, listened on as user 65534: its peers see that user.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        auto closeListener = qScopeGuard([listener] { ::close(listener); });
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
        QVERIFY(::seteuid(65534) == 0);
        const int listened = ::listen(listener, 4);
        QVERIFY(::seteuid(0) == 0);
        QVERIFY(listened == 0);

        InstanceGuard launch(name);
        QVERIFY(!launch.handOver());
        QVERIFY(launch.listen());
        QSignalSpy raised(&launch, &InstanceGuard::raiseRequested);
        QVERIFY(InstanceGuard(name).handOver());
        QVERIFY(raised.wait(5000));
    }
};

LIRRA_TEST_CLASS(InstanceGuardTest)
#include "tst_instance_guard.moc"
