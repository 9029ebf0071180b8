#pragma once

// Starts the real `lirra` binary the way a desktop does, so that its own start-up (the warm-up
// workers, the single-instance hand-over, the restore of the saved login) is what a test runs.
//
//   AppHome home;                       // a temporary home: config, data, cache, documents
//   home.saveLogin(serverURL, userId, userName, token, libraryId);   // optional: starts signed in
//   AppProcess player(home);
//   QVERIFY(player.start());
//   QVERIFY(player.waitForMpris());     // signed in, the session's parts up
//   ...
//   QVERIFY(player.quit());             // ends it (SIGTERM, then SIGKILL)
//
// The process draws with xcb on the test session's display (DISPLAY of scripts/test) and uses
// the session's bus, keyring and sound server; its home is the AppHome's, its runtime folder the
// session's (so one player at a time: the folder's CMakeLists.txt holds the locks). Every wait
// runs this process's event loop (a stand-in server in this process keeps answering) and grows
// with LIRRA_TEST_TIMEOUT_SCALE. Everything the process prints is kept (output()) and shown
// with a failing check by describe(). Ask the running player over D-Bus with plain messages
// (QDBusMessage, as tst_startup.cpp does), not QDBusInterface: its introspection blocks this
// process, and with it the stand-in, on every call.
//
// Switches of the binary meant for these tests (documented where they are made):
//   LIRRA_TEST_DEVICE_PICKER=1   src/app/DevicePickerProbe.h: prints the output-device picker's
//                                rows on each change, takes a row's id on standard input (send()).
//   LIRRA_WARM_UP=0              src/app/StartupWarmUp.h: no start-up warm-up worker.

#include "common/TestSupport.h"

#include "api/AccessTokenStore.h"
#include "api/LocalStorage.h"
#include "api/LoginManager.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <signal.h>

namespace lirra::test::app {

// The binary's home: its settings are "<home>/config/lirra/lirra.conf" (QSettings' own place for
// the application and organisation "lirra"), its saved playback state beside them.
class AppHome
{
public:
    AppHome()
    {
        for (const char *folder : {"home", "config/lirra", "data", "cache"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(folder)));
    }

    QString path(const QString &relative = {}) const { return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative); }
    QString settingsFile() const { return path(QStringLiteral("config/lirra/lirra.conf")); }
    QString playbackStateFile() const { return path(QStringLiteral("config/lirra/lirra-playback-state.conf")); }

    // The environment the binary starts with: this one's, less its home and Qt platform.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // A login saved as the active one, with its token in the keyring: the binary starts signed
    // in to `serverURL` as `userId` in the library `libraryId`.
    void saveLogin(const QString &serverURL, const QString &userId, const QString &userName, const QString &token,
                   const QString &libraryId) const
    {
        LocalStorage storage(settingsFile());
        LocalStorage::LoginConfig config;
        config.serverURL = serverURL;
        config.libraryId = libraryId;
        config.user.Id = userId;
        config.user.Name = userName;
        LoginManager(storage).saveLogin(config);
        lirra::test::await(AccessTokenStore::saveAccessToken(serverURL, userId, token));
        storage.setActiveLogin({serverURL, userId});
    }

private:
    QTemporaryDir m_dir;
};

// One run of the binary.
class AppProcess
{
public:
    static QString binary() { return QStringLiteral(LIRRA_APP_BINARY); }
    static QString mprisName() { return QStringLiteral("org.mpris.MediaPlayer2.lirra"); }

    // What the run is: a player that shows its window until the test ends it, or a launch that
    // hands over to a running player and ends by itself.
    enum class Kind { player, handOver };

    explicit AppProcess(const AppHome &home, const QHash<QString, QString> &extraEnvironment = {}, Kind kind = Kind::player)
    {
        QProcessEnvironment env = home.environment();
        // With the sanitizers, the slow unwinding on every allocation deadlocks in the unwinder's
        // own lock when the software GL driver's JIT registers its code, and the render thread
        // hangs: a player that draws unwinds fast. A launch that ends by itself draws nothing and
        // keeps the full stacks its leak report is matched against the suppressions with.
        if (kind == Kind::player && env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=1"));
        for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it)
            env.insert(it.key(), it.value());
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home.path());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_output += m_process.readAll(); });
    }
    ~AppProcess() { quit(); }
    AppProcess(const AppProcess &) = delete;
    AppProcess &operator=(const AppProcess &) = delete;

    bool start(const QStringList &arguments = {})
    {
        m_process.start(binary(), arguments);
        return m_process.waitForStarted(scaledTimeout(10000));
    }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }

    // Until the process ends by itself.
    bool waitForExit(int timeoutMs = 20000)
    {
        return processEventsUntil([this] { return !isRunning(); }, timeoutMs);
    }
    // Ended by itself with this status (not by a signal).
    bool exitedWith(int status) const
    {
        return !isRunning() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == status;
    }

    // Until the player serves MPRIS on the session bus: it is signed in and its session is up.
    bool waitForMpris(int timeoutMs = 30000)
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        return processEventsUntil([&] { return !isRunning() || bus->isServiceRegistered(mprisName()); }, timeoutMs)
               && isRunning();
    }

    // Writes to its standard input (LIRRA_TEST_DEVICE_PICKER reads choices there).
    void send(const QByteArray &line) { m_process.write(line.endsWith('\n') ? line : line + '\n'); }

    // Until the output holds `text`.
    bool waitForOutput(const QByteArray &text, int timeoutMs = 20000)
    {
        return processEventsUntil([&] { return output().contains(text); }, timeoutMs);
    }

    QByteArray output() const
    {
        const_cast<AppProcess *>(this)->m_output += const_cast<QProcess &>(m_process).readAll();
        return m_output;
    }

    // How it ended and what it printed, for a failing check.
    QByteArray describe() const
    {
        QByteArray state = isRunning() ? QByteArray("running")
                         : m_process.exitStatus() == QProcess::CrashExit
                             ? "killed by a signal"
                             : "exited with status " + QByteArray::number(m_process.exitCode());
        return state + "; its output:\n" + output().right(6000);
    }

    // Ends the process: SIGTERM, then SIGKILL; true when it is gone.
    bool quit()
    {
        if (!isRunning())
            return true;
        m_process.terminate();
        if (!processEventsUntil([this] { return !isRunning(); }, 10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        return !isRunning();
    }
    // Ends it at once, as a crash or a power cut would (nothing it holds is flushed).
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(scaledTimeout(5000));
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace lirra::test::app
