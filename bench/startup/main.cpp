// bench_startup: how long the real `lirra` binary takes, from the moment it is started as a user
// starts it (a saved login in a fresh home, its token in the keyring, the stand-in's demo library
// on loopback), to its first frame and to the first frame of the signed-in page, beside a bare
// Qt Quick window started the same way on the same X display; then the resident memory of the
// player after it has idled for a second.
//
// The player reports its frames on the logging category "lirra.startup" (off unless asked for);
// every figure is counted from just before the process is started. The display is $DISPLAY when
// set, else a private Xvfb. The token lives in the keyring: run it inside a session with a
// Secret Service (dbus-run-session with an unlocked gnome-keyring, as scripts/test does).
// Then up to three launches with no GStreamer registry yet (a fresh GST_REGISTRY each), whose
// first frame must not wait for the audio libraries ("no registry ...").
// Usage: bench_startup [runs]   (default 7; one more of each runs first, uncounted)
// LIRRA_STARTUP_PLAYER runs another program in the player's place (a profiler wrapping it).

#include "DemoLibrary.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"

#include "api/AccessTokenStore.h"
#include "api/LocalStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <time.h>

namespace {

qint64 monotonicMicroseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct Run {
    QHash<QByteArray, double> marks; // ms since the process was started
    qint64 rssKiB = -1;
    bool notSignedIn = false;
};

// Starts one child and collects its "lirra.startup: <mark> <µs>" lines until `last` arrives;
// then, when asked, waits a second and reads the child's resident memory before ending it.
Run launch(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
           const QByteArray &last, bool takeRss)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    Run run;
    QByteArray pending;
    bool finished = false;
    qint64 started = 0;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        pending += process.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            const qsizetype at = line.indexOf("lirra.startup: ");
            if (at < 0)
                continue;
            const QList<QByteArray> parts = line.mid(at + 15).trimmed().split(' ');
            if (parts.size() == 2)
                run.marks.insert(parts[0], double(parts[1].toLongLong() - started) / 1000.0);
        }
    });
    QObject::connect(&process, &QProcess::finished, [&] { finished = true; });
    started = monotonicMicroseconds();
    process.start(program, arguments);
    lirra::bench::waitUntil([&] { return finished || run.marks.contains(last); }, 30000, 5);
    if (takeRss && run.marks.contains(last)) {
        lirra::bench::waitUntil([&] { return finished; }, 1000, 50);
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    run.rssKiB = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    return run;
}

// A private X display: Xvfb tells its number on the given descriptor (here its standard output).
bool startXvfb(QProcess &xvfb, QString *display)
{
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    QByteArray out;
    const bool ok = lirra::bench::waitUntil([&] {
        xvfb.waitForReadyRead(10);
        out += xvfb.readAllStandardOutput();
        return out.contains('\n') || xvfb.state() == QProcess::NotRunning;
    }, 10000, 10);
    if (!ok || !out.contains('\n'))
        return false;
    *display = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    return true;
}

double medianOf(const QList<Run> &runs, const QByteArray &mark)
{
    QList<double> values;
    for (const Run &r : runs)
        if (r.marks.contains(mark))
            values.append(r.marks.value(mark));
    return lirra::bench::median(values, -1.0);
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("n/a") : QString::number(value, 'f', 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char **argv)
{
    // The player's home: the saved login goes where the player looks for it.
    QTemporaryDir home;
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    for (const char *sub : {"home", "config", "data", "cache", "runtime"})
        QDir().mkpath(home.filePath(QString::fromLatin1(sub)));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

    QCoreApplication app(argc, argv);
    // The player's names, so LocalStorage here opens the player's own settings file.
    QCoreApplication::setOrganizationName(QStringLiteral("lirra"));
    QCoreApplication::setApplicationName(QStringLiteral("lirra"));
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 7;

    lirra::standin::StandinServer server;
    server.start();
    lirra::standin::DemoOptions demo;
    demo.dataDir = home.filePath(QStringLiteral("standin"));
    QString error;
    if (!lirra::standin::buildDemoLibrary(server, demo, &error)) {
        std::fprintf(stderr, "The demo library could not be built: %s\n", qPrintable(error));
        return 1;
    }
    const QString userId = server.library().userByName(demo.userName)->id;
    const QString libraryId = server.library().viewOfKind(QStringLiteral("music"));
    const QString token = server.issueToken(userId);
    {
        lirra::LocalStorage storage;
        lirra::LocalStorage::LoginConfig login;
        login.serverURL = server.url().toString();
        login.libraryId = libraryId;
        login.user.Id = userId;
        login.user.Name = demo.userName;
        storage.setLoginConfigs({login});
        storage.setActiveLogin({login.serverURL, userId});
    }
    bool tokenSaved = false;
    {
        bool done = false;
        auto save = [&]() -> QCoro::Task<void> {
            try {
                co_await lirra::AccessTokenStore::saveAccessToken(server.url().toString(), userId, token);
                tokenSaved = true;
            } catch (const std::exception &) {
            }
            done = true;
        };
        auto task = save();
        lirra::bench::runUntil(done);
    }
    if (!tokenSaved) {
        std::fprintf(stderr, "The keyring did not take the token: run inside a session with a Secret Service.\n");
        return 1;
    }

    QProcess xvfb;
    QString display = qEnvironmentVariable("DISPLAY");
    const bool ownDisplay = display.isEmpty();
    if (ownDisplay && !startXvfb(xvfb, &display)) {
        std::fprintf(stderr, "No X display: set DISPLAY or install Xvfb.\n");
        return 1;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lirra.startup.info=true"));

    // The server answers from this process while the children run, so serve from a thread.
    QThread serverThread;
    server.moveToThread(&serverThread);
    serverThread.start();

    const QString player = qEnvironmentVariable("LIRRA_STARTUP_PLAYER", QStringLiteral(LIRRA_BINARY));
    const QString bareWindow = QStringLiteral(LIRRA_BARE_WINDOW);
    QList<Run> bare, signedIn;
    bool notSignedIn = false;
    for (int i = 0; i <= runs; ++i) {
        const Run b = launch(bareWindow, {}, env, "first-frame", false);
        const Run p = launch(player, {}, env, "signed-in-frame", true);
        if (!p.marks.contains("signed-in-frame"))
            notSignedIn = true;
        if (i == 0)
            continue; // the first of each fills the caches a user's machine has warm
        bare.append(b);
        signedIn.append(p);
    }
    // The first start after installing, or after a GStreamer update: no registry yet, so
    // GStreamer builds one while the player starts. The window must draw meanwhile.
    QList<Run> noRegistry;
    for (int i = 0; i < std::min(runs, 3); ++i) {
        QProcessEnvironment fresh = env;
        fresh.insert(QStringLiteral("GST_REGISTRY"), home.filePath(QStringLiteral("registry-%1.bin").arg(i)));
        noRegistry.append(launch(player, {}, fresh, "signed-in-frame", false));
    }
    serverThread.quit();
    serverThread.wait();
    if (ownDisplay) {
        xvfb.terminate();
        xvfb.waitForFinished(3000);
    }

    QList<qint64> rss;
    for (const Run &r : signedIn)
        if (r.rssKiB > 0)
            rss.append(r.rssKiB);
    const double bareMs = medianOf(bare, "first-frame");
    const double signedInMs = medianOf(signedIn, "signed-in-frame");

    QTextStream out(stdout);
    if (notSignedIn)
        out << "some launches never showed the signed-in page\n";
    out << "runs: " << runs << " of each, medians\n";
    out << "player marks (ms from start):";
    for (const char *mark : {"main", "graphics-warm", "display-warm", "fonts-warm", "audio-warm", "application", "fonts", "restore-started", "tray",
                             "engine", "window-compiled", "window-loaded", "session-start", "user-context", "session-built", "signed-in-built",
                             "signed-in-sync", "signed-in-drawn", "first-frame"})
        out << ' ' << mark << ' ' << QString::number(medianOf(signedIn, mark), 'f', 1);
    out << '\n';
    out << "platform: xcb (" << (ownDisplay ? "private Xvfb " : "") << display << ")\n";
    out << "bare first frame: " << ms(bareMs) << '\n';
    out << "start-up page first frame: " << ms(medianOf(signedIn, "first-frame")) << '\n';
    out << "signed-in frame: " << ms(signedInMs) << '\n';
    out << "idle rss after sign-in: "
        << (rss.isEmpty() ? QStringLiteral("n/a") : QString::number(lirra::bench::median(rss, qint64(0)) / 1024.0, 'f', 1) + QStringLiteral(" MB"))
        << '\n';
    out << "no registry first frame: " << ms(medianOf(noRegistry, "first-frame")) << '\n';
    out << "no registry audio warm: " << ms(medianOf(noRegistry, "audio-warm")) << '\n';
    out << "no registry signed-in frame: " << ms(medianOf(noRegistry, "signed-in-frame")) << '\n';
    if (bareMs > 0 && signedInMs > 0)
        out << "ratio signed-in/bare: " << QString::number(signedInMs / bareMs, 'f', 2) << '\n';
    return 0;
}
