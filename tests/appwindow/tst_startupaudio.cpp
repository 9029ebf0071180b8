// The real `lirra` binary with a saved login and no GStreamer registry yet (the first start after
// installing, or after a GStreamer update): the window, the signed-in page and Home's rows draw
// while the audio libraries load.

#include "common/TestMain.h"

#include "DemoLibrary.h"
#include "StandinServer.h"
#include "api/AccessTokenStore.h"
#include "api/LocalStorage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace lirra;

class StartupAudioTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowDrawsWhileTheAudioLibrariesLoad()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display");
        // The instrumented player draws its first frame long after the slow library's scan has
        // ended, so the order this test looks at cannot show there.
        if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            QSKIP("the sanitizer build's window is slower than the slow library's scan");
        QTemporaryDir dir;
        for (const char *sub : {"home", "config/lirra", "data", "cache", "runtime"})
            QVERIFY(QDir().mkpath(dir.filePath(QString::fromLatin1(sub))));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        standin::StandinServer server;
        standin::DemoOptions demo;
        demo.dataDir = dir.filePath(QStringLiteral("standin"));
        QString error;
        QVERIFY2(standin::buildDemoLibrary(server, demo, &error), qPrintable(error));
        QVERIFY(server.start());
        const QString userId = server.library().userByName(demo.userName)->id;
        {
            LocalStorage storage(dir.filePath(QStringLiteral("config/lirra/lirra.conf")));
            LocalStorage::LoginConfig login;
            login.serverURL = server.url().toString();
            login.libraryId = server.library().viewOfKind(QStringLiteral("music"));
            login.user.Id = userId;
            login.user.Name = demo.userName;
            storage.setLoginConfigs({login});
            storage.setActiveLogin({login.serverURL, userId});
        }
        test::await(AccessTokenStore::saveAccessToken(server.url().toString(), userId, server.issueToken(userId)));

        // The stand-in answers from its own thread while this one waits on the player.
        QThread serverThread;
        server.moveToThread(&serverThread);
        serverThread.start();
        auto stopServer = qScopeGuard([&] {
            serverThread.quit();
            serverThread.wait();
        });

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        // No registry: GStreamer builds it while the player starts.
        env.insert(QStringLiteral("GST_REGISTRY"), dir.filePath(QStringLiteral("registry.bin")));
        // A library the scan takes seconds to open: the libraries are in well after the window
        // could draw, however fast this machine scans the rest.
        env.insert(QStringLiteral("GST_PLUGIN_PATH"), QStringLiteral(LIRRA_SLOW_PLUGIN_DIR));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lirra.startup.info=true"));

        QProcess player;
        player.setProcessEnvironment(env);
        player.setStandardOutputFile(QProcess::nullDevice());
        QList<QByteArray> marks;
        QByteArray pending;
        connect(&player, &QProcess::readyReadStandardError, &player, [&] {
            pending += player.readAllStandardError();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                const qsizetype at = line.indexOf("lirra.startup: ");
                if (at >= 0)
                    marks.append(line.mid(at + 15).trimmed().split(' ').value(0));
            }
        });
        player.start(QStringLiteral(LIRRA_PLAYER));
        auto stopPlayer = qScopeGuard([&] {
            player.terminate();
            if (!player.waitForFinished(5000))
                player.kill();
            player.waitForFinished(3000);
        });
        QVERIFY(player.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(marks.contains("signed-in-frame") || player.state() == QProcess::NotRunning, 60000);
        QVERIFY2(marks.contains("signed-in-frame"), marks.join(' ').constData());
        // The first frame, the session and Home's first rows came before the audio libraries were in.
        QTRY_VERIFY_WITH_TIMEOUT(marks.contains("rows-frame") || player.state() == QProcess::NotRunning, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(marks.contains("audio-warm") || player.state() == QProcess::NotRunning, 60000);
        for (const char *before : {"first-frame", "user-context", "rows-frame"})
            QVERIFY2(marks.indexOf(before) >= 0 && marks.indexOf(before) < marks.indexOf("audio-warm"), marks.join(' ').constData());
    }
};

LIRRA_TEST_CLASS(StartupAudioTest)
#include "tst_startupaudio.moc"
