// bench_startup: how long from process start to the first frame of the start-up page, and to
// the first frame of the signed-in page with a saved login against a loopback stand-in server,
// beside a bare Qt Quick window started the same way in the same run; then the resident memory
// of the signed-in process after it has idled for a second.
//
// The saved login's token lives in the keyring: run it inside a session with a Secret Service
// (scripts/test's private session, or dbus-run-session with an unlocked gnome-keyring).
// Usage: bench_startup [runs]   (default 5)

#include "StandinServer.h"
#include "common/BenchSupport.h"

#include "app/AppShell.h"
#include "app/StartupWarmUp.h"

#include "api/AccessTokenStore.h"
#include "api/CustomHeaders.h"
#include "platform/icons/Fonts.h"
#include "platform/imagecache/ImageLoader.h"
#include "api/LocalStorage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void emitLine(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Child: a bare window with one rectangle.
int runBare(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1100, 720);
    window.setColor(Qt::black);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        emitLine("first-frame " + QByteArray::number(nowMs()));
        QCoreApplication::quit();
    }, Qt::SingleShotConnection);
    window.show();
    return app.exec();
}

// Child: the player's own window over the given settings.
int runApp(int argc, char **argv, const QString &settingsFile, const QString &documents)
{
    lirra::StartupWarmUp::start(); // as main does
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lirra"));
    app.setOrganizationName(QStringLiteral("lirra"));
    lirra::installFonts(); // as main does
    lirra::AppContext::Options options;
    options.settingsFile = settingsFile;
    options.documentsFolder = documents;
    lirra::AppContext context(QStringLiteral("bench"), options);
    lirra::AppShell::Options shellOptions;
    shellOptions.settingsFile = settingsFile;
    lirra::AppShell shell(&context, shellOptions);
    lirra::AppShell::setInstance(&shell);

    QObject::connect(&context, &lirra::AppContext::stageChanged, &app, [&] {
        // Connected after the shell's own handler, so this is after the session's UserContext.
        if (context.stage().isLoggedIn())
            emitLine("stage-signed-in " + QByteArray::number(nowMs()));
    });
    emitLine("context-ready " + QByteArray::number(nowMs()));
    auto headers = lirra::CustomHeaders::load(); // as main does
    Q_UNUSED(headers);
    shell.restoreSession(); // as main does, before the window loads
    lirra::ImageNetworkAccessManagerFactory imageLoader({}, &lirra::CustomHeaders::headersFor);
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&imageLoader);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Lirra/app/Main.qml")));
    emitLine("window-loaded " + QByteArray::number(nowMs()));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 2;
    bool firstFrame = false;
    bool signedInShown = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!firstFrame) {
            firstFrame = true;
            emitLine("first-frame " + QByteArray::number(nowMs()));
        }
        if (!signedInShown && shell.stageName() == QLatin1String("loggedIn")) {
            signedInShown = true;
            emitLine("signed-in-frame " + QByteArray::number(nowMs()));
            QTimer::singleShot(1000, &app, [&] {
                emitLine("rss-kib " + QByteArray::number(lirra::bench::currentRssKb()));
                QCoreApplication::quit();
            });
        }
    });
    QObject::connect(&shell, &lirra::AppShell::stageChanged, &app, [&] {
        if (shell.stageName() == QLatin1String("anoymous")) {
            emitLine("not-signed-in");
            QCoreApplication::quit();
        }
        window->update();
    });
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(3); });
    const int status = app.exec();
    lirra::AppShell::setInstance(nullptr);
    lirra::StartupWarmUp::wait();
    return status;
}

struct Run {
    qint64 contextReady = -1;
    qint64 windowLoaded = -1;
    qint64 stageSignedIn = -1;
    qint64 firstFrame = -1;
    qint64 signedIn = -1;
    qint64 rssKiB = -1;
};

Run launch(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = nowMs();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(30000);
    Run run;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        if (parts[0] == "context-ready")
            run.contextReady = parts[1].toLongLong() - started;
        else if (parts[0] == "window-loaded")
            run.windowLoaded = parts[1].toLongLong() - started;
        else if (parts[0] == "stage-signed-in")
            run.stageSignedIn = parts[1].toLongLong() - started;
        else if (parts[0] == "first-frame")
            run.firstFrame = parts[1].toLongLong() - started;
        else if (parts[0] == "signed-in-frame")
            run.signedIn = parts[1].toLongLong() - started;
        else if (parts[0] == "rss-kib")
            run.rssKiB = parts[1].toLongLong();
    }
    return run;
}

// Failed runs (-1) do not count.
qint64 median(QList<qint64> values)
{
    values.removeAll(-1);
    return lirra::bench::median(values, qint64(-1));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--app") == 0)
        return runApp(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 5;

    lirra::standin::StandinServer server;
    server.start();
    const QString userId = server.library().addUser(QStringLiteral("bench"), QStringLiteral("bench"));
    const QString libraryId = server.library().addView(QStringLiteral("Music"), QStringLiteral("music"));
    const QString token = server.issueToken(userId);

    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("settings.conf"));
    {
        lirra::LocalStorage storage(settingsFile);
        lirra::LocalStorage::LoginConfig login;
        login.serverURL = server.url().toString();
        login.libraryId = libraryId;
        login.user.Id = userId;
        login.user.Name = QStringLiteral("bench");
        storage.setLoginConfigs({login});
        storage.setActiveLogin({login.serverURL, userId});
    }
    bool tokenSaved = false;
    {
        auto save = [&]() -> QCoro::Task<void> {
            try {
                co_await lirra::AccessTokenStore::saveAccessToken(server.url().toString(), userId, token);
                tokenSaved = true;
            } catch (const std::exception &) {
            }
            QCoreApplication::quit();
        };
        auto task = save();
        app.exec();
    }
    if (!tokenSaved)
        emitLine("The keyring did not take the token: the signed-in figures need a Secret Service.");

    // The server answers from this process while the children run, so serve from a thread.
    QThread serverThread;
    server.moveToThread(&serverThread);
    serverThread.start();

    QList<qint64> bare, first, signedIn, rss, contextReady, windowLoaded, stageSignedIn;
    for (int i = 0; i < runs; ++i) {
        bare.append(launch({QStringLiteral("--bare")}).firstFrame);
        const Run run = launch({QStringLiteral("--app"), settingsFile, dir.filePath(QStringLiteral("Documents"))});
        first.append(run.firstFrame);
        contextReady.append(run.contextReady);
        windowLoaded.append(run.windowLoaded);
        stageSignedIn.append(run.stageSignedIn);
        signedIn.append(run.signedIn);
        rss.append(run.rssKiB);
    }
    serverThread.quit();
    serverThread.wait();

    const qint64 bareMs = median(bare);
    const qint64 firstMs = median(first);
    const qint64 signedInMs = median(signedIn);
    QTextStream out(stdout);
    out << "runs: " << runs << " (medians)\n";
    out << "bare Qt Quick window, first frame:        " << bareMs << " ms\n";
    out << "player, first frame of the start-up page: " << firstMs << " ms\n";
    out << "player, signed-in page with saved login:  " << signedInMs << " ms\n";
    out << "  of which: context ready " << median(contextReady) << " ms, window loaded " << median(windowLoaded)
        << " ms, stage signed in (session built) " << median(stageSignedIn) << " ms\n";
    if (bareMs > 0 && signedInMs > 0)
        out << "ratio signed-in / bare: " << QString::number(double(signedInMs) / double(bareMs), 'f', 2)
            << " (target below 2.00)\n";
    out << "idle resident memory after sign-in: " << (median(rss) > 0 ? QString::number(median(rss) / 1024.0, 'f', 1) + QStringLiteral(" MiB") : QStringLiteral("n/a")) << "\n";
    return 0;
}
