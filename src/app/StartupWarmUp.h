#pragma once

// Loads, on threads of their own while the main thread builds the window, what the window and
// the session would otherwise load on the main thread: the graphics driver the window draws with
// and its state for the application's X display, the font configuration, GStreamer with its
// registry and the playback and device plugins, and Qt's network reachability plugin. No element
// or display made there leaves those threads, nothing is drawn and nothing is played.
//
// LIRRA_WARM_UP=0 in the environment turns it off (read by start(), before the application
// object and its settings exist): no worker starts, and everything loads where it is first used.

#include <functional>

class QObject;

namespace lirra {

class StartupWarmUp
{
public:
    // Starts the workers once, unless LIRRA_WARM_UP=0; later calls do nothing.
    static void start();
    // Once the application object exists: sets up the graphics driver for its X display (when the
    // window will draw with GLX there; waitForDisplay() before the first window is made), starts
    // loading GStreamer and loads the plugins the session's start will ask Qt for.
    static void applicationCreated();
    static void waitForDisplay();
    // After the first window is made: undoes what waitForDisplay() set up for its creation.
    static void windowCreated();
    // Waits for the font configuration (before the first font is asked for).
    static void waitForFonts();
    // Whether the audio libraries are in (always, when they are not being loaded here).
    static bool audioReady();
    // Calls `done` on `context`'s thread, queued, once the audio libraries are in; not at all
    // when `context` is gone by then.
    static void whenAudioReady(QObject *context, std::function<void()> done);
    // Waits for every worker to end (before the application exits).
    static void wait();
};

} // namespace lirra
