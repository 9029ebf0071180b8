#pragma once

// Gives the heap's free pages back to the system a moment after a track leaves the player.
// Every stream runs on threads of its own (source, demuxer, decoder, output), and glibc serves
// such threads from arenas of their own; what a finished stream frees stays in those arenas as
// free but resident memory, a little more with each track. malloc_trim hands the free pages of
// every arena back. It runs a little after a track leaves, on a worker thread, and at most once
// per wait: skipping through tracks costs one trim every few seconds, and the main thread never
// waits for it.

#include <functional>

namespace lirra::platform::audio {

class HeapTrim
{
public:
    static constexpr int kWaitMs = 2000;

    // Asks for a trim; the first ask starts the wait of kWaitMs, later ones join it. Main thread
    // only.
    static void soon();
    // Tests: what runs in place of malloc_trim and the wait; an empty function restores both.
    static void setForTesting(std::function<void()> trim, int waitMs);
};

} // namespace lirra::platform::audio
