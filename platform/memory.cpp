// Global memory blocks with lock counts, a size ceiling and failure injection.
#include "platform/kernel.h"
#include "platform/steering.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

struct HGLOBAL__ {
    uint64_t magic;
    uint64_t size;
    int lockCount;
    void* bytes;
};

namespace {
constexpr uint64_t kMagic = 0x7461'6d73'6f42'6c6bULL;
uint64_t ceilingOverride = 0;
uint64_t pictureOverride = 0;
int failNext = 0;
uint64_t failFrom = 0;
// The bytes of every live block, and the most they may come to (0: no bound). Blocks
// may be made and freed on worker threads.
std::atomic<uint64_t> heldBytes{0};
uint64_t heldCeiling = 0;

uint64_t PhysicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return (pages > 0 && pageSize > 0) ? uint64_t(pages) * uint64_t(pageSize) : (uint64_t(2) << 30);
}

uint64_t DefaultCeiling() {
    // Physical memory less a quarter, capped at 8 GiB a block: enough for a
    // 65535 x 32768 true-colour picture, never more than the machine can back.
    uint64_t phys = PhysicalMemory();
    uint64_t ceiling = phys - phys / 4;
    const uint64_t cap = uint64_t(8) << 30;
    return ceiling < cap ? ceiling : cap;
}

// `replaced`: the bytes of a block that the new size replaces.
bool Refused(uint64_t bytes, uint64_t replaced = 0) {
    if (failNext > 0) {
        --failNext;
        return true;
    }
    if (failFrom && bytes >= failFrom) return true;
    if (heldCeiling && heldBytes.load() - replaced + bytes > heldCeiling) return true;
    return bytes > AllocationCeiling();
}

// A block of many megabytes is untouched memory that a decoder is about to fill: one
// page fault per 4 KiB page costs as much as decoding a JPEG. Asking for transparent
// huge pages makes that cost vanish; only a hint, nothing changes where the kernel
// does not offer them.
void PreferLargePages(void* start, uint64_t bytes) {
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

HGLOBAL__* Valid(HGLOBAL h) {
    return (h && h->magic == kMagic) ? h : nullptr;
}
} // namespace

uint64_t AllocationCeiling() {
    static const uint64_t computed = DefaultCeiling();
    return ceilingOverride ? ceilingOverride : computed;
}
void SetAllocationCeiling(uint64_t bytes) { ceilingOverride = bytes; }

uint64_t DefaultPictureMemoryCeiling() {
    // A file of a few kilobytes can claim a picture of gigabytes: by default one picture
    // takes at most a quarter of the machine, and never more than 2 GiB.
    static const uint64_t computed = std::min<uint64_t>(PhysicalMemory() / 4, uint64_t(2) << 30);
    return computed;
}

uint64_t PictureMemoryCeiling() {
    uint64_t picture = pictureOverride ? pictureOverride : DefaultPictureMemoryCeiling();
    return std::min(picture, AllocationCeiling());
}
void SetPictureMemoryCeiling(uint64_t bytes) { pictureOverride = bytes; }

void SetHeldMemoryCeiling(uint64_t bytes) { heldCeiling = bytes; }

uint64_t HeldMemoryLeft() {
    if (!heldCeiling) return UINT64_MAX;
    const uint64_t held = heldBytes.load();
    return held < heldCeiling ? heldCeiling - held : 0;
}

HGLOBAL GlobalAlloc(UINT flags, uint64_t bytes) {
    if (Refused(bytes)) return nullptr;
    size_t n = bytes ? size_t(bytes) : 1;
    void* p = (flags & GMEM_ZEROINIT) ? std::calloc(1, n) : std::malloc(n);
    if (!p) return nullptr;
    PreferLargePages(p, n);
    auto* h = new (std::nothrow) HGLOBAL__{kMagic, bytes, 0, p};
    if (!h) std::free(p);
    else heldBytes += bytes;
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, uint64_t bytes, UINT flags) {
    HGLOBAL__* h = Valid(block);
    if (!h || Refused(bytes, h->size)) return nullptr;
    size_t n = bytes ? size_t(bytes) : 1;
    void* p = std::realloc(h->bytes, n);
    if (!p) return nullptr;
    heldBytes += bytes;
    heldBytes -= h->size;
    if ((flags & GMEM_ZEROINIT) && bytes > h->size)
        std::memset(static_cast<char*>(p) + h->size, 0, size_t(bytes - h->size));
    h->bytes = p;
    h->size = bytes;
    return h;
}

void* GlobalLock(HGLOBAL block) {
    HGLOBAL__* h = Valid(block);
    if (!h) return nullptr;
    if (h->lockCount < 255) ++h->lockCount;
    return h->bytes;
}

BOOL GlobalUnlock(HGLOBAL block) {
    HGLOBAL__* h = Valid(block);
    if (!h || h->lockCount == 0) return FALSE;
    --h->lockCount;
    return h->lockCount > 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    HGLOBAL__* h = Valid(block);
    if (!h) return block;
    h->magic = 0;
    heldBytes -= h->size;
    std::free(h->bytes);
    delete h;
    return nullptr;
}

uint64_t GlobalSize(HGLOBAL block) {
    HGLOBAL__* h = Valid(block);
    return h ? h->size : 0;
}

UINT GlobalFlags(HGLOBAL block) {
    HGLOBAL__* h = Valid(block);
    return h ? UINT(h->lockCount) & GMEM_LOCKCOUNT : 0;
}

namespace steering {
void FailNextAllocations(int n) { failNext = n; }
void FailAllocationsFrom(uint64_t bytes) { failFrom = bytes; }
void ResetAllocationFailures() {
    failNext = 0;
    failFrom = 0;
    ceilingOverride = 0;
}
} // namespace steering
