#include "StartupWarmUp.h"
#include "platform/audio/GstInit.h"
#include "StartupTrace.h"

#include <fontconfig/fontconfig.h>
#include <gst/gst.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QVersionNumber>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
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
Worker g_plugins;
bool g_xlibThreaded = false;
// Set by the graphics worker when Qt's own threaded-rendering check would pass on this display.
std::atomic<bool> g_threadedRenderingChecked{false};
bool g_sanityCheckSkipped = false;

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

// Keeps every library loaded since `before` in memory, so that letting a display go does not
// unload the driver again.
void holdLibrariesLoadedSince(const std::vector<std::string> &before)
{
    for (const std::string &name : loadedLibraries()) {
        if (std::find(before.begin(), before.end(), name) == before.end())
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    }
}

void *libX11()
{
    static void *const library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return library;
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
        holdLibrariesLoadedSince(before);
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
//
// With checkThreadedRendering, the check Qt's GLX integration makes before Qt Quick may draw on a
// thread of its own: Qt opens a throw-away context on the main thread only to read the driver's
// names. The same context is opened here (on a display of this worker's own, on the same X
// server) and Qt's rules are applied to the same names: no Chromium renderer, no llvmpipe or
// nouveau vendor, no Mesa older than 20 behind a Mesa GLX client. Only when they pass may the
// main thread skip Qt's own check; otherwise Qt checks as usual.
bool warmUpDisplay(void *display, bool checkThreadedRendering)
{
    void *x11 = libX11();
    void *gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!x11 || !gl)
        return false;
    using DefaultScreen = int (*)(void *);
    using Free = int (*)(void *);
    using GetFBConfigs = void **(*)(void *, int, int *);
    using ChooseFBConfig = void **(*)(void *, int, const int *, int *);
    using CreateNewContext = void *(*)(void *, void *, int, void *, int);
    using CreatePbuffer = unsigned long (*)(void *, void *, const int *);
    using DestroyPbuffer = void (*)(void *, unsigned long);
    using DestroyContext = void (*)(void *, void *);
    using MakeContextCurrent = int (*)(void *, unsigned long, unsigned long, void *);
    using GetClientString = const char *(*)(void *, int);
    using GetString = const unsigned char *(*)(unsigned);
    const auto defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(x11, "XDefaultScreen"));
    const auto xFree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    const auto getFBConfigs = reinterpret_cast<GetFBConfigs>(dlsym(gl, "glXGetFBConfigs"));
    const auto chooseFBConfig = reinterpret_cast<ChooseFBConfig>(dlsym(gl, "glXChooseFBConfig"));
    const auto createNewContext = reinterpret_cast<CreateNewContext>(dlsym(gl, "glXCreateNewContext"));
    const auto createPbuffer = reinterpret_cast<CreatePbuffer>(dlsym(gl, "glXCreatePbuffer"));
    const auto destroyPbuffer = reinterpret_cast<DestroyPbuffer>(dlsym(gl, "glXDestroyPbuffer"));
    const auto destroyContext = reinterpret_cast<DestroyContext>(dlsym(gl, "glXDestroyContext"));
    const auto makeContextCurrent = reinterpret_cast<MakeContextCurrent>(dlsym(gl, "glXMakeContextCurrent"));
    const auto getClientString = reinterpret_cast<GetClientString>(dlsym(gl, "glXGetClientString"));
    const auto getString = reinterpret_cast<GetString>(dlsym(gl, "glGetString"));
    if (!defaultScreen || !xFree || !getFBConfigs)
        return false;
    const int screen = defaultScreen(display);
    int count = 0;
    if (void **configs = getFBConfigs(display, screen, &count))
        xFree(configs);
    if (!checkThreadedRendering)
        return false;
    if (!chooseFBConfig || !createNewContext || !createPbuffer || !destroyPbuffer || !destroyContext
        || !makeContextCurrent || !getClientString || !getString)
        return false;

    constexpr int glxVendor = 1, glxDrawableType = 0x8010, glxPbufferBit = 0x4, glxRenderType = 0x8011,
                  glxRgbaBit = 0x1, glxRgbaType = 0x8014, glxPbufferWidth = 0x8041, glxPbufferHeight = 0x8040;
    constexpr unsigned glVendor = 0x1F00, glRenderer = 0x1F01, glVersion = 0x1F02;
    const char *client = getClientString(display, glxVendor);
    const std::string clientVendor(client ? client : "");
    bool passed = false;
    const int configAttributes[] = {glxDrawableType, glxPbufferBit, glxRenderType, glxRgbaBit, 0};
    void **configs = chooseFBConfig(display, screen, configAttributes, &count);
    if (configs && count > 0) {
        const int pbufferAttributes[] = {glxPbufferWidth, 1, glxPbufferHeight, 1, 0};
        void *context = createNewContext(display, configs[0], glxRgbaType, nullptr, 1);
        const unsigned long pbuffer = context ? createPbuffer(display, configs[0], pbufferAttributes) : 0;
        if (context && pbuffer && makeContextCurrent(display, pbuffer, pbuffer, context)) {
            const auto text = [&](unsigned name) {
                const unsigned char *v = getString(name);
                return std::string(v ? reinterpret_cast<const char *>(v) : "");
            };
            const std::string vendor = text(glVendor), renderer = text(glRenderer), version = text(glVersion);
            passed = !vendor.empty() && !renderer.empty() && renderer.find("Chromium") == std::string::npos
                     && vendor.find("llvmpipe") == std::string::npos && vendor.find("nouveau") == std::string::npos;
            if (passed && clientVendor.find("Mesa Project") != std::string::npos) {
                const QRegularExpressionMatch mesa =
                    QRegularExpression(QStringLiteral("Mesa (\\d+)")).match(QString::fromStdString(version));
                passed = mesa.hasMatch() && mesa.captured(1).toInt() >= 20;
            }
            makeContextCurrent(display, 0, 0, nullptr);
        }
        if (pbuffer)
            destroyPbuffer(display, pbuffer);
        if (context)
            destroyContext(display, context);
    }
    if (configs)
        xFree(configs);
    return passed;
}

// The threaded-rendering check on a display of this worker's own, which also loads the driver
// the window will use (its libraries are held, as in warmUpGraphics, when that display goes).
void checkGlx()
{
    void *x11 = libX11();
    if (!x11)
        return;
    const auto openDisplay = reinterpret_cast<void *(*)(const char *)>(dlsym(x11, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XCloseDisplay"));
    if (!openDisplay || !closeDisplay)
        return;
    const std::vector<std::string> before = loadedLibraries();
    void *display = openDisplay(nullptr);
    if (!display)
        return;
    g_threadedRenderingChecked = warmUpDisplay(display, true);
    holdLibrariesLoadedSince(before);
    closeDisplay(display);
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
    // The output-device monitor's providers (those that list audio sinks): their plugins only.
    GList *providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList *item = providers; item; item = item->next) {
        auto *factory = static_cast<GstDeviceProviderFactory *>(item->data);
        if (!gst_device_provider_factory_has_classes(factory, "Audio/Sink"))
            continue;
        if (GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
            gst_object_unref(loaded);
    }
    gst_plugin_feature_list_free(providers);
}

// The plugins Qt loads by folder when the session starts (the network reachability backend):
// their libraries only, so that Qt's own load finds them in memory.
void warmUpPlugins(const std::vector<std::string> &files)
{
    for (const std::string &file : files)
        dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
}

// Whether the audio worker runs, and who waits for it to end (apart from g_lock: that is held
// while workers are joined).
std::mutex g_audioLock;
bool g_audioLoading = false;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_audioWaiters;

void startAudio()
{
    {
        std::lock_guard locker(g_audioLock);
        g_audioLoading = true;
    }
    g_audio.thread = std::thread([] {
        warmUpAudio();
        StartupTrace::mark("audio-warm");
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiters;
        {
            std::lock_guard locker(g_audioLock);
            g_audioLoading = false;
            waiters.swap(g_audioWaiters);
        }
        // Posted to the application and checked there: the context may go on the main thread.
        QCoreApplication *app = QCoreApplication::instance();
        for (auto &[context, done] : waiters) {
            if (app)
                QMetaObject::invokeMethod(app, [context = context, done = std::move(done)] {
                    if (context)
                        done();
                }, Qt::QueuedConnection);
        }
    });
}

} // namespace

void StartupWarmUp::start()
{
    std::lock_guard locker(g_lock);
    if (g_started || qEnvironmentVariable("LIRRA_WARM_UP") == QLatin1String("0"))
        return;
    g_started = true;
    // Xlib will be used from more than one thread: this must come before any other Xlib call.
    if (windowUsesGlx()) {
        if (void *x11 = libX11()) {
            if (const auto initThreads = reinterpret_cast<int (*)()>(dlsym(x11, "XInitThreads")))
                g_xlibThreaded = initThreads() != 0;
        }
    }
    g_fonts.thread = std::thread([] {
        warmUpFonts();
        StartupTrace::mark("fonts-warm");
    });
    if (g_xlibThreaded) {
        g_graphics.thread = std::thread([] {
            checkGlx();
            StartupTrace::mark("graphics-warm");
        });
    } else if (windowUsesGraphicsDriver()) {
        g_graphics.thread = std::thread([] {
            warmUpGraphics();
            StartupTrace::mark("graphics-warm");
        });
    }
}

void StartupWarmUp::applicationCreated()
{
    std::lock_guard locker(g_lock);
    if (!g_started || g_plugins.thread.joinable())
        return;
    std::vector<std::string> plugins;
    const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/networkinformation"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.so")}, QDir::Files))
        plugins.push_back(QFile::encodeName(file.absoluteFilePath()).toStdString());
    g_plugins.thread = std::thread([plugins = std::move(plugins)] { warmUpPlugins(plugins); });
    // GStreamer's libraries load after the application object's own (the loader takes one
    // library at a time): the session needs them only once the window is up.
    startAudio();

    if (!g_xlibThreaded)
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    void *display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    g_display.thread = std::thread([display] {
        warmUpDisplay(display, false);
        StartupTrace::mark("display-warm");
    });
}

void StartupWarmUp::waitForDisplay()
{
    std::lock_guard locker(g_lock);
    if (g_display.thread.joinable())
        g_display.thread.join();
    if (g_graphics.thread.joinable())
        g_graphics.thread.join();
    // The rules repeated here are those of Qt 6.4; another Qt makes its own check.
    const QVersionNumber qt = QLibraryInfo::version();
    if (g_threadedRenderingChecked && qt.majorVersion() == 6 && qt.minorVersion() == 4
        && !qEnvironmentVariableIsSet("QT_OPENGL_NO_SANITY_CHECK") && QGuiApplication::platformName() == QLatin1String("xcb")) {
        qputenv("QT_OPENGL_NO_SANITY_CHECK", "1");
        g_sanityCheckSkipped = true;
    }
}

void StartupWarmUp::windowCreated()
{
    std::lock_guard locker(g_lock);
    // Qt reads it once, when the first window is made; the programs the player starts must not
    // inherit it.
    if (g_sanityCheckSkipped) {
        qunsetenv("QT_OPENGL_NO_SANITY_CHECK");
        g_sanityCheckSkipped = false;
    }
}

void StartupWarmUp::waitForFonts()
{
    std::lock_guard locker(g_lock);
    if (g_fonts.thread.joinable())
        g_fonts.thread.join();
}

bool StartupWarmUp::audioReady()
{
    std::lock_guard locker(g_audioLock);
    return !g_audioLoading;
}

void StartupWarmUp::whenAudioReady(QObject *context, std::function<void()> done)
{
    {
        std::lock_guard locker(g_audioLock);
        if (g_audioLoading) {
            g_audioWaiters.emplace_back(context, std::move(done));
            return;
        }
    }
    QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
}

void StartupWarmUp::wait()
{
    std::lock_guard locker(g_lock);
    for (Worker *worker : {&g_display, &g_plugins, &g_audio, &g_graphics, &g_fonts}) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

} // namespace lirra
