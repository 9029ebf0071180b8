#include "StartupWarmUp.h"

#include <gst/gst.h>

#include <mutex>
#include <thread>

namespace lirra {

namespace {

std::mutex g_lock;
bool g_started = false;
// Joined at exit at the latest, whichever way main returns.
struct Worker {
    std::thread thread;
    ~Worker()
    {
        if (thread.joinable())
            thread.join();
    }
} g_worker;

void warmUp()
{
    // gst_init is serialised internally: a main-thread call meanwhile waits for this one.
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // Making (and dropping) the elements the player uses loads their plugins and libraries.
    for (const char *name : {"playbin", "identity", "pulsesink"}) {
        if (GstElement *element = gst_element_factory_make(name, nullptr)) {
            gst_object_ref_sink(element);
            gst_object_unref(element);
        }
    }
}

} // namespace

void StartupWarmUp::start()
{
    std::lock_guard locker(g_lock);
    if (g_started)
        return;
    g_started = true;
    g_worker.thread = std::thread(warmUp);
}

void StartupWarmUp::wait()
{
    std::lock_guard locker(g_lock);
    if (g_worker.thread.joinable())
        g_worker.thread.join();
}

} // namespace lirra
