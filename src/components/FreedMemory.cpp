#include "FreedMemory.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lirra {

void releaseFreedMemorySoon()
{
#if defined(__GLIBC__)
    static bool pending = false;
    if (pending || !QCoreApplication::instance())
        return;
    pending = true;
    // After the page's deferred deletions (its items, the view's pooled delegates) have run.
    QTimer::singleShot(250, QCoreApplication::instance(), [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}

} // namespace lirra
