#include "GstInit.h"

#include <gst/gst.h>

#include <dlfcn.h>
#include <mutex>

namespace lirra::platform::audio {

void initGStreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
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
