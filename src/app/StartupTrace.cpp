#include "StartupTrace.h"

#include <QPointer>
#include <QQuickWindow>

#include <atomic>
#include <memory>
#include <time.h>

Q_LOGGING_CATEGORY(lirra::lcStartup, "lirra.startup", QtWarningMsg)

namespace lirra {

namespace {

qint64 monotonicMicroseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Shared by the main thread (which builds the pages) and the render thread (which swaps the
// frames; on the threaded render loop frameSwapped comes from there).
struct FrameWatch {
    std::atomic<bool> signedInBuilt{false};
    bool frameHasSignedIn = false; // render thread only
    bool firstFrameMarked = false; // render thread only
    bool builtMarked = false; // main thread only
    bool syncMarked = false; // render thread only
    std::atomic<bool> done{false};
};

} // namespace

void StartupTrace::mark(const char *name)
{
    if (lcStartup().isInfoEnabled())
        qCInfo(lcStartup, "%s %lld", name, static_cast<long long>(monotonicMicroseconds()));
}

void StartupTrace::watch(QQuickWindow *window)
{
    if (!window || !lcStartup().isInfoEnabled())
        return;
    auto watch = std::make_shared<FrameWatch>();
    // The signed-in frame is the first one whose scene holds the built signed-in root (the page
    // loader's item "mainPageWrapper"), whenever and however the loader builds it. Looked at on
    // the main thread just before each frame's scene is taken.
    QPointer<QObject> pageLoader = window->findChild<QObject *>(QStringLiteral("pageLoader"));
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [watch, pageLoader] {
        const auto *page = pageLoader ? pageLoader->property("item").value<QObject *>() : nullptr;
        if (page && page->objectName() == QLatin1String("mainPageWrapper")) {
            watch->signedInBuilt = true;
            if (!watch->builtMarked) {
                watch->builtMarked = true;
                mark("signed-in-built");
            }
        }
    });
    // The main thread waits while the scene is synchronised, so the flag read here is the one the
    // frame's contents were taken with.
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window,
                     [watch] { watch->frameHasSignedIn = watch->signedInBuilt.load(); }, Qt::DirectConnection);
    // The steps of the first signed-in frame: the scene taken over, then drawn.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [watch] {
        if (!watch->syncMarked && watch->signedInBuilt.load()) {
            watch->syncMarked = true;
            mark("signed-in-sync");
        }
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window, [watch] {
        if (watch->frameHasSignedIn && !watch->done)
            mark("signed-in-drawn");
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [watch] {
        if (watch->done)
            return;
        if (!watch->firstFrameMarked) {
            watch->firstFrameMarked = true;
            mark("first-frame");
        }
        if (watch->frameHasSignedIn) {
            watch->done = true;
            mark("signed-in-frame");
        }
    }, Qt::DirectConnection);
}

} // namespace lirra
