/*
 * Wraps global memory so that callers get a locked pointer together with its handle, and a failure
 * leaves no block behind.
 */
#include "base/global_blocks.h"

#include <cstring>

void* AllocLockedBlock(uint64_t bytes, HGLOBAL& handle) {
    handle = GlobalAlloc(GHND, bytes);
    if (!handle) return nullptr;
    void* p = GlobalLock(handle);
    if (!p) {
        GlobalFree(handle);
        // The handle is cleared along with the block, so a later FreeLockedBlock does nothing.
        handle = nullptr;
    }
    return p;
}

void FreeLockedBlock(HGLOBAL& handle) {
    if (!handle) return;
    GlobalUnlock(handle);
    GlobalFree(handle);
    handle = nullptr;
}

HGLOBAL DuplicateBlock(HGLOBAL handle) {
    if (!handle) return nullptr;
    uint64_t n = GlobalSize(handle);
    HGLOBAL copy = GlobalAlloc(GHND, n);
    if (!copy) return nullptr;
    void* dst = GlobalLock(copy);
    void* src = GlobalLock(handle);
    if (dst && src) std::memcpy(dst, src, size_t(n));
    GlobalUnlock(handle);
    GlobalUnlock(copy);
    // Both locks are released before a copy that was never filled is freed.
    if (!dst || !src) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}
