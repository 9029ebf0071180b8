#pragma once

// Loads GStreamer, its registry and the playback plugins on a worker thread while the window
// loads, so the session's audio pipeline is quick to build when the saved login comes back.
// Only library loading happens there: no element leaves the thread and nothing is played.

namespace lirra {

class StartupWarmUp
{
public:
    // Starts the worker once; later calls do nothing.
    static void start();
    // Waits for the worker to end (before the application exits).
    static void wait();
};

} // namespace lirra
