#include "StartupWarmUp.h"
#include "platform/audio/GstInit.h"
#include "StartupTrace.h"

#include <fontconfig/fontconfig.h>
#include <gst/gst.h>

#include <QByteArray>
#include <QGuiApplication>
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
Worker g_fonts;
Worker g_display;
bool g_xlibThreaded = false;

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

// Whether the window will draw with GLX on an X display, Qt's default there.
bool windowUsesGlx()
{
    if (!windowUsesGraphicsDriver() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return false;
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    return integration.isEmpty() || integration == "xcb_glx";
}

// Fontconfig reads its configuration and font caches the first time the window asks for a font,
// on the main thread. Here that happens beforehand, with one rule of our own: the symbol font's
// web copies (WOFF, WOFF2, installed beside its TrueType file) are left out. They name the same
// family, fontconfig prefers them, and FreeType unpacks a WOFF2 file each time it opens it.
void warmUpFonts()
{
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return;
    static const char rules[] = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                                "<fontconfig><selectfont><rejectfont>"
                                "<glob>*/MaterialIcons-Regular.woff</glob><glob>*/MaterialIcons-Regular.woff2</glob>"
                                "</rejectfont></selectfont></fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules), FcFalse);
    // Current for the life of the process: it is never destroyed.
    if (FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
}

// Mesa sets up its GLX state for a display (the server's frame-buffer configurations, the
// driver's screen) at the first GLX call on it: the window's creation, on the main thread. Here
// the first call is made on the application's own display while the main thread goes on. Mesa
// guards that set-up against a second caller, and Xlib is thread-safe once XInitThreads ran.
void warmUpDisplay(void *display)
{
    void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    void *gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!x11 || !gl)
        return;
    using DefaultScreen = int (*)(void *);
    using Free = int (*)(void *);
    using GetFBConfigs = void **(*)(void *, int, int *);
    const auto defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(x11, "XDefaultScreen"));
    const auto xFree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    const auto getFBConfigs = reinterpret_cast<GetFBConfigs>(dlsym(gl, "glXGetFBConfigs"));
    if (!defaultScreen || !xFree || !getFBConfigs)
        return;
    int count = 0;
    if (void **configs = getFBConfigs(display, defaultScreen(display), &count))
        xFree(configs);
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
    // Xlib will be used from more than one thread: this must come before any other Xlib call.
    if (windowUsesGlx()) {
        if (void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) {
            if (const auto initThreads = reinterpret_cast<int (*)()>(dlsym(x11, "XInitThreads")))
                g_xlibThreaded = initThreads() != 0;
        }
    }
    g_fonts.thread = std::thread([] {
        warmUpFonts();
        StartupTrace::mark("fonts-warm");
    });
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

void StartupWarmUp::prepareDisplay()
{
    std::lock_guard locker(g_lock);
    if (!g_xlibThreaded || g_display.thread.joinable())
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    void *display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    g_display.thread = std::thread([display] {
        // After the driver's libraries, so that they load once.
        if (g_graphics.thread.joinable())
            g_graphics.thread.join();
        warmUpDisplay(display);
        StartupTrace::mark("display-warm");
    });
}

void StartupWarmUp::waitForDisplay()
{
    std::lock_guard locker(g_lock);
    if (g_display.thread.joinable())
        g_display.thread.join();
}

void StartupWarmUp::waitForFonts()
{
    std::lock_guard locker(g_lock);
    if (g_fonts.thread.joinable())
        g_fonts.thread.join();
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
    for (Worker *worker : {&g_display, &g_audio, &g_graphics, &g_fonts}) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

} // namespace lirra
