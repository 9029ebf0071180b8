#include "GstInit.h"

#include <gst/gst.h>

#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <mutex>

namespace lirra::platform::audio {

void initGStreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Every stream runs on threads of its own, and glibc would give each new thread an arena
        // of its own (up to eight per core): what one track's threads free then waits in arenas
        // the next track's threads never use, and the process grows with every track. A few
        // shared arenas let the next stream reuse that memory. MALLOC_ARENA_MAX, when set, wins.
        if (!std::getenv("MALLOC_ARENA_MAX"))
            mallopt(M_ARENA_MAX, 4);
        // souphttpsrc uses whichever libsoup the process already holds, else libsoup 3. With
        // libsoup 3 (GStreamer 1.22), its session thread can close a stream of a source that is
        // being stopped and crash the process; with libsoup 2 it does not. The handle is kept for
        // the life of the process; without libsoup 2 the source falls back to 3.
        if (!dlopen("libsoup-3.0.so.0", RTLD_NOW | RTLD_NOLOAD))
            dlopen("libsoup-2.4.so.1", RTLD_NOW | RTLD_GLOBAL);
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
    });
}

} // namespace lirra::platform::audio
