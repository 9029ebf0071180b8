#pragma once

// Loads, on threads of their own while the main thread builds the window, what the window and
// the session would otherwise load on the main thread: the graphics driver the window draws with,
// and GStreamer with its registry and the playback plugins. Only libraries are loaded there: no
// element or display leaves those threads, nothing is drawn and nothing is played.

namespace lirra {

class StartupWarmUp
{
public:
    // Starts the workers once; later calls do nothing.
    static void start();
    // Waits for the audio libraries (before the session's engine builds GStreamer elements).
    static void waitForAudio();
    // Waits for every worker to end (before the application exits).
    static void wait();
};

} // namespace lirra
