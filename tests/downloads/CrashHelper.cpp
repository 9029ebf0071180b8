// A helper process for the crash tests: when the test executable is started with
// LIRRA_DOWNLOADS_CRASH_HELPER set, it runs one track download in a store and never returns;
// the test kills it with SIGKILL at the moment under test. Nothing here runs otherwise.
//
// Environment: LIRRA_DOWNLOADS_CRASH_HELPER = "before-index" (stop after the audio is in place,
// before the record is written) or "mid-file" (the server stalls mid-body); LIRRA_CH_SERVER,
// LIRRA_CH_TOKEN, LIRRA_CH_USER, LIRRA_CH_TRACK, LIRRA_CH_HOME.

#include "downloads/JellyfinDownloadManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

int runHelper()
{
    int argc = 1;
    char name[] = "crash-helper";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString mode = env("LIRRA_DOWNLOADS_CRASH_HELPER");
    const QString home = env("LIRRA_CH_HOME");
    lirra::ClientConfiguration config{QUrl(env("LIRRA_CH_SERVER")), QStringLiteral("Lirra Player"),
                                      QStringLiteral("helper"), QStringLiteral("DEVICE-0002"), QStringLiteral("0.1.0")};
    lirra::JellyfinClient client(config, lirra::User{env("LIRRA_CH_USER"), std::nullopt, std::nullopt}, env("LIRRA_CH_TOKEN"));
    lirra::JellyfinDownloadManager store(client,
                                         std::make_unique<lirra::HLSDownloadManager>(QDir(home).filePath("HLSDownloads")),
                                         std::make_unique<lirra::FileDownloadManager>(QDir(home).filePath("FileDownloads")),
                                         QDir(home).filePath("JellyfinDownloads"));
    store.setBeforeIndexSaveHookForTesting([mode](const QString &) {
        if (mode == QLatin1String("before-index")) {
            std::fputs("READY\n", stdout);
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
    });
    const QString trackId = env("LIRRA_CH_TRACK");
    auto task = store.download(trackId, lirra::DownloadQuality::original());
    std::fputs("STARTED\n", stdout);
    std::fflush(stdout);
    app.exec();
    return 0;
}

const int helperRan = [] {
    if (qEnvironmentVariableIsEmpty("LIRRA_DOWNLOADS_CRASH_HELPER"))
        return 0;
    std::_Exit(runHelper());
}();

} // namespace
