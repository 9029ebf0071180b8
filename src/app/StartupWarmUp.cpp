#include "StartupWarmUp.h"
#include "platform/audio/GstInit.h"
#include "StartupTrace.h"

#include <gst/gst.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
};
Worker g_graphics;
Worker g_audio;

std::vector<std::string> loadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string> *>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// Whether the window will draw with the system's graphics driver (not the platforms that draw in
// memory).
bool windowUsesGraphicsDriver()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (const char *inMemory : {"offscreen", "minimal", "vnc", "linuxfb"}) {
        if (platform.startsWith(inMemory))
            return false;
    }
    return qgetenv("QT_QUICK_BACKEND") != "software";
}

// Loading the graphics driver (for Mesa its shared driver file and LLVM) is the longest single
// step of a window's set-up and happens on the main thread while it builds the window. Here the
// driver is opened once through EGL without any display (the render node's driver, the one the
// window will use), every library that brought in is held, and the display is let go, so the
// window's own set-up finds them loaded. Nothing is drawn and nothing crosses threads.
void warmUpGraphics()
{
    void *egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!egl)
        return;
    using GetPlatformDisplay = void *(*)(unsigned, void *, const intptr_t *);
    using Initialize = unsigned (*)(void *, int *, int *);
    using Terminate = unsigned (*)(void *);
    using ReleaseThread = unsigned (*)();
    const auto getPlatformDisplay = reinterpret_cast<GetPlatformDisplay>(dlsym(egl, "eglGetPlatformDisplay"));
    const auto initialize = reinterpret_cast<Initialize>(dlsym(egl, "eglInitialize"));
    const auto terminate = reinterpret_cast<Terminate>(dlsym(egl, "eglTerminate"));
    const auto releaseThread = reinterpret_cast<ReleaseThread>(dlsym(egl, "eglReleaseThread"));
    if (!getPlatformDisplay || !initialize || !terminate)
        return;
    const std::vector<std::string> before = loadedLibraries();
    constexpr unsigned platformSurfacelessMesa = 0x31DD; // EGL_PLATFORM_SURFACELESS_MESA
    void *display = getPlatformDisplay(platformSurfacelessMesa, nullptr, nullptr);
    if (!display)
        return;
    if (initialize(display, nullptr, nullptr)) {
        // Held, so that letting the display go does not unload the driver again.
        for (const std::string &name : loadedLibraries()) {
            if (std::find(before.begin(), before.end(), name) == before.end())
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        }
        terminate(display);
    }
    if (releaseThread)
        releaseThread();
}

void warmUpAudio()
{
    // gst_init is serialised internally: a main-thread call meanwhile waits for this one.
    platform::audio::initGStreamer();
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
    if (windowUsesGraphicsDriver()) {
        g_graphics.thread = std::thread([] {
            warmUpGraphics();
            StartupTrace::mark("graphics-warm");
        });
    }
    g_audio.thread = std::thread([] {
        warmUpAudio();
        StartupTrace::mark("audio-warm");
    });
}

void StartupWarmUp::waitForAudio()
{
    std::lock_guard locker(g_lock);
    if (g_audio.thread.joinable())
        g_audio.thread.join();
}

void StartupWarmUp::wait()
{
    std::lock_guard locker(g_lock);
    if (g_audio.thread.joinable())
        g_audio.thread.join();
    if (g_graphics.thread.joinable())
        g_graphics.thread.join();
}

} // namespace lirra
