#pragma once

// A closed list page frees thousands of small records at once, and glibc's allocator keeps the
// freed pages of its arenas for the process rather than handing them back: the resident memory
// stays at the peak of the largest list ever shown. releaseFreedMemorySoon() asks for the free
// pages to go back to the system once the closing page and its items are gone (a little later,
// once per burst of closings; nothing still in use is touched).

namespace lirra {

void releaseFreedMemorySoon();

} // namespace lirra
