#include "platform/MemoryPolicy.h"

#include <malloc.h>

void setMemoryPolicy() {
    constexpr int kMappedFromBytes = 256 * 1024;
    // Setting one bound stops the allocator adjusting the other too: the free memory at the top
    // of the heap goes back to the system past 1 MB rather than past its first 128 KB, where the
    // heap shrank and grew again all through a recompute (4.5 s became 6.9 s).
    constexpr int kTrimmedPastBytes = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimmedPastBytes);
}
