#pragma once

// A closed list page frees thousands of small records at once, and glibc's allocator keeps the
// freed pages of its arenas for the process rather than handing them back: the resident memory
// stays at the peak of the largest list ever shown. The page's tiles and rows also leave the
// renderer caches of what they drew (graphics pipelines), which a software renderer keeps in
// main memory, and script objects and compiled types nothing uses any more.
// releaseFreedMemorySoon() asks the windows to drop those caches, the engine to collect them,
// and the free pages to go back to the system once the closing page and its items are gone (a
// little later, once per burst of closings; nothing still in use is touched, and what the
// windows still draw is made again for their next frame).

namespace lirra {

void releaseFreedMemorySoon();

} // namespace lirra
