// Not a GStreamer plugin: a library that takes its time to load, so that GStreamer's registry
// scan (which opens every library on its plugin path) is slow enough to watch the player's
// start-up while it runs.

#include <chrono>
#include <thread>

namespace {
struct SlowToLoad {
    SlowToLoad() { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }
} slowToLoad;
} // namespace
