// Global memory blocks held locked while in use, and copies of blocks.
#pragma once
#include "platform/kernel.h"

#include <cstdint>

// Allocates and locks a zeroed block; null (and a null handle) when either fails.
void* AllocLockedBlock(uint64_t bytes, HGLOBAL& handle);
// Unlocks and frees the block, and clears the handle.
void FreeLockedBlock(HGLOBAL& handle);
// A new block with the bytes of `handle`, or null.
HGLOBAL DuplicateBlock(HGLOBAL handle);
