// The state of the one quantizer, shared by its source files (counting and median cut,
// inverse map and row mapping). Nothing outside color/quantizer_*.cpp includes this.
#pragma once
#include "color/quantizer.h"

#include <cstdint>

namespace quantizer_detail {

constexpr int kCells = 32 * 32 * 32;

// Cell of the 32x32x32 store for a colour: [red >> 3][green >> 3][blue >> 3].
inline int CellOf(int red, int green, int blue) {
    return ((red & 0xF8) << 7) | ((green & 0xF8) << 2) | (blue >> 3);
}

// What the shared store holds at the moment. Counts and cache values share the same
// 16-bit cells, so every reader must know which of the two it is looking at: a count
// read as "index v - 1" gives indices beyond the map.
enum class Store { Empty, Counts, Cache };

// Counting spreads neighbouring pixels over several saturating histograms, so that
// runs of one colour do not wait on their own stores; SelectColors adds them up
// (saturated counts add up to the saturated total).
constexpr int kCountLanes = 4;

struct State {
    uint16_t cells[kCells];
    Store store = Store::Empty;
    uint16_t lanes[kCountLanes - 1][kCells];
    bool lanesUsed = false;

    RGBQUAD map[256];
    int count = 0;

    RGBQUAD sourcePalette[256];
    // Cell of every source-palette entry and, lazily, its mapped index (-1 = unknown).
    uint16_t sourceCell[256];
    int16_t sourceIndex[256];

    const uint8_t* remap = nullptr;

    // Error buffer: (width + 2) slots of red, green, blue errors times 16, sized per row.
    int16_t* errors = nullptr;
    int errorSlots = 0; // slots allocated
    bool rightToLeft = false;
};

State& Q();

// Empties the store (an empty store is both an empty histogram and an empty cache).
void ClearStore();
// Adds the counting lanes into the store's cells.
void MergeCountLanes();
// Prepares the store for lookups in the current map.
inline void UseStoreAsCache() {
    if (Q().store == Store::Counts) ClearStore();
    Q().store = Store::Cache;
}
// Forgets the mapped indices of the source palette (the map or the cache changed).
void ForgetSourceIndices();
// Fills the 4x4x4-cell block that holds the given cell; returns the cell's value.
int FillInverseBlock(int cell);
// Inverse-map value (index + 1) of a cell, filling its block on first use.
inline int LookupCell(int cell) {
    int v = Q().cells[cell];
    return v ? v : FillInverseBlock(cell);
}

} // namespace quantizer_detail
