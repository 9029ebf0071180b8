#include "StartupTrace.h"

#include <QPointer>
#include <QQuickItem>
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
    std::atomic<bool> signInBuilt{false};
    std::atomic<bool> rowsBuilt{false};
    bool frameHasSignIn = false; // render thread only
    bool frameHasRows = false; // render thread only
    bool signInMarked = false; // render thread only
    bool rowsMarked = false; // render thread only
    bool frameHasSignedIn = false; // render thread only
    bool firstFrameMarked = false; // render thread only
    bool builtMarked = false; // main thread only
    bool syncMarked = false; // render thread only
    bool signedInMarked = false; // render thread only
    std::atomic<bool> done{false};
};

// Pages live in the visual tree (loaders and stacks parent them to their items), not always
// under the window as QObjects.
QQuickItem *findItem(QQuickItem *item, QLatin1String name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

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
    // The sign-in frame is the first one that holds the sign-in page; the rows frame the first
    // one whose Home shows library tiles (the rows a user waits for after a launch).
    QPointer<QQuickItem> rowsShelf;
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [watch, pageLoader, window, rowsShelf]() mutable {
        const auto *page = pageLoader ? pageLoader->property("item").value<QObject *>() : nullptr;
        if (page && page->objectName() == QLatin1String("loginPage"))
            watch->signInBuilt = true;
        if (page && page->objectName() == QLatin1String("mainPageWrapper")) {
            watch->signedInBuilt = true;
            if (!watch->builtMarked) {
                watch->builtMarked = true;
                mark("signed-in-built");
            }
            if (!watch->rowsBuilt) {
                if (!rowsShelf)
                    rowsShelf = findItem(window->contentItem(), QLatin1String("newAlbumsShelf"));
                if (rowsShelf && rowsShelf->property("count").toInt() > 0 && rowsShelf->property("visible").toBool())
                    watch->rowsBuilt = true;
            }
        }
    });
    // The main thread waits while the scene is synchronised, so the flags read here are the ones
    // the frame's contents were taken with.
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [watch] {
        watch->frameHasSignedIn = watch->signedInBuilt.load();
        watch->frameHasSignIn = watch->signInBuilt.load();
        watch->frameHasRows = watch->rowsBuilt.load();
    }, Qt::DirectConnection);
    // The steps of the first signed-in frame: the scene taken over, then drawn.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [watch] {
        if (!watch->syncMarked && watch->signedInBuilt.load()) {
            watch->syncMarked = true;
            mark("signed-in-sync");
        }
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window, [watch] {
        if (watch->frameHasSignedIn && !watch->signedInMarked)
            mark("signed-in-drawn");
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [watch] {
        if (watch->done)
            return;
        if (!watch->firstFrameMarked) {
            watch->firstFrameMarked = true;
            mark("first-frame");
        }
        if (watch->frameHasSignIn && !watch->signInMarked) {
            watch->signInMarked = true;
            mark("sign-in-frame");
        }
        if (watch->frameHasSignedIn && !watch->signedInMarked) {
            watch->signedInMarked = true;
            mark("signed-in-frame");
        }
        if (watch->frameHasRows && !watch->rowsMarked) {
            watch->rowsMarked = true;
            watch->done = true;
            mark("rows-frame");
        }
    }, Qt::DirectConnection);
}

} // namespace lirra
