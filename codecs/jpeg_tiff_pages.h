// Large pages for a freshly created picture block that a decoder is about to fill.
//
// A new block of many megabytes is untouched memory: filling it takes one page fault
// per 4 KiB page, which costs as much as decoding a JPEG. Asking for transparent huge
// pages first makes that cost vanish. Only a hint: nothing changes where the kernel
// does not offer them.
#pragma once
#include <cstdint>
#include <sys/mman.h>

inline void PreferLargePages(void* start, uint64_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (bytes < 2 * kHuge) return;
    uintptr_t first = (reinterpret_cast<uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kHuge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}
