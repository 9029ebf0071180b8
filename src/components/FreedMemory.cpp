#include "FreedMemory.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lirra {

void releaseFreedMemorySoon()
{
    static bool pending = false;
    if (pending || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    pending = true;
    // After the page's deferred deletions (its items, the view's pooled delegates) have run.
    QTimer::singleShot(250, QCoreApplication::instance(), [] {
        pending = false;
        QSet<QQmlEngine *> engines;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
                quick->releaseResources();
                if (QQmlEngine *engine = qmlEngine(quick))
                    engines.insert(engine);
            }
        }
        // The closed page's script objects, then the compiled types no object uses any more (a
        // page opened again is made from the compiled cache).
        for (QQmlEngine *engine : std::as_const(engines)) {
            engine->collectGarbage();
            engine->trimComponentCache();
        }
#if defined(__GLIBC__)
        // The render thread drops its caches on its next turn.
        QTimer::singleShot(200, QCoreApplication::instance(), [] { malloc_trim(0); });
#endif
    });
}

} // namespace lirra
