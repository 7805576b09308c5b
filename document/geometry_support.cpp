/*
 * Matches colours to the entries of a colour table by linear search, and spares repeated searches
 * in two ways: a map worked out in advance for pictures with colour tables, and a cache filled on
 * demand for 24-bit pixels. The cache keeps only a pointer to its table, so the table must stay in
 * place and unchanged while lookups go on. The work buffer is separate and keeps its global memory
 * locked until it is destroyed.
 */
#include "document/geometry_support.h"

#include "platform/kernel.h"

#include <cstring>

namespace geometry {

int NearestTableIndex(const RGBQUAD* table, int n, int red, int green, int blue) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < n; ++i) {
        int dr = table[i].rgbRed - red, dg = table[i].rgbGreen - green,
            db = table[i].rgbBlue - blue;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

void BuildNearestMap(const RGBQUAD* from, int fromCount, const RGBQUAD* to, int toCount,
                     uint8_t map[256]) {
    std::memset(map, 0, 256);
    // Equal tables need no search, and each index maps to itself even when a colour occurs twice;
    // the search would move the later one to the lowest index.
    if (fromCount == toCount && std::memcmp(from, to, size_t(fromCount) * 4) == 0) {
        for (int k = 0; k < fromCount; ++k)
            map[k] = uint8_t(k);
        return;
    }
    for (int k = 0; k < fromCount && k < 256; ++k)
        map[k] = uint8_t(
            NearestTableIndex(to, toCount, from[k].rgbRed, from[k].rgbGreen, from[k].rgbBlue));
}

NearestColorCache::NearestColorCache(const RGBQUAD* t, int n) : table(t), count(n) {
    // A key can never be 0xFFFFFFFF, so that marks an empty slot.
    std::memset(keys, 0xFF, sizeof keys);
    std::memset(values, 0, sizeof values);
}

uint8_t NearestColorCache::Lookup(uint8_t blue, uint8_t green, uint8_t red) {
    uint32_t key = uint32_t(blue) | (uint32_t(green) << 8) | (uint32_t(red) << 16);
    // The shift leaves 12 bits, one of 4096 slots. Two colours sharing a slot replace each other,
    // which costs another search but cannot give a wrong entry, as the whole key is compared.
    uint32_t slot = ((key * 2654435761u) >> 20) & (kSlots - 1);
    if (keys[slot] != key) {
        keys[slot] = key;
        values[slot] = uint8_t(NearestTableIndex(table, count, red, green, blue));
    }
    return values[slot];
}

WorkBuffer::WorkBuffer(uint64_t size) {
    handle = GlobalAlloc(GHND, size ? size : 1);
    if (!handle) return;
    bytes = static_cast<uint8_t*>(GlobalLock(handle));
    if (!bytes) {
        GlobalFree(handle);
        handle = nullptr;
    }
}

WorkBuffer::~WorkBuffer() {
    if (!handle) return;
    GlobalUnlock(handle);
    GlobalFree(handle);
}

} // namespace geometry
