// The state of one quantizer (one conversion), shared by its source files (counting and
// median cut, inverse map and row mapping), and handed to every function that reads or
// changes it. Nothing outside color/quantizer_*.cpp includes this.
#pragma once
#include "color/quantizer.h"

#include <cstdint>
#include <cstddef>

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

// The distinct colours counted so far, up to 256 (a palette can hold no more): when a
// picture has no more colours than its palette, the palette takes them exactly. Keys
// are 0x01RRGGBB (0 marks a free slot).
struct ColourSet {
    static constexpr int kSlots = 1024;
    uint32_t slots[kSlots];
    uint32_t keys[256];
    int count = 0;
    bool overflow = false;    // more than 256 colours seen: the set is given up
    uint32_t cellKey[kCells]; // the first key added in each 5-bit cell (0: none)
};

// Colour key of red, green, blue as the colour set and the exact lookup keep it.
inline uint32_t KeyOf(int red, int green, int blue) {
    return 0x01000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
}
inline int HashSlot(uint32_t key) {
    return int((key * 2654435761u) >> 22); // 10 bits: ColourSet::kSlots
}
inline int CellOfKey(uint32_t key) {
    return CellOf(int(key >> 16) & 255, int(key >> 8) & 255, int(key & 255));
}

// How the current colour map is looked up: through the 5-bit cells (the map was built by
// the median cut or installed), by exact colour (the map holds every colour that was
// counted), or through the finer 6-bit cells of a refined map.
enum class Lookup { Cells, Exact, Fine };

// Exact lookup: colour key -> index, for the colours of an exact map. Most cells hold
// one colour of such a map; that colour and its index are kept per cell, and the hash
// table answers for the others.
struct ExactIndex {
    uint32_t keys[ColourSet::kSlots];
    uint8_t index[ColourSet::kSlots];
    uint32_t cellKey[kCells];
    uint8_t cellIndex[kCells];
    uint16_t cellsUsed[256];
    int cellCount = 0;
};
inline int ExactIndexIn(const ExactIndex& e, uint32_t key) {
    int cell = CellOfKey(key);
    if (e.cellKey[cell] == key) return e.cellIndex[cell];
    for (int s = HashSlot(key);; s = (s + 1) & (ColourSet::kSlots - 1)) {
        if (e.keys[s] == key) return e.index[s];
        if (!e.keys[s]) return -1;
    }
}

// The finer histogram gathered for a refined palette: 128x128x128 cells (7 bits a
// component) with the pixel count and the sums of the pixels' components, so that each
// cell's mean is known.
constexpr int kFineSide = 128;
constexpr int kFineCells = kFineSide * kFineSide * kFineSide;
struct FineCell {
    uint32_t count, red, green, blue;
};
inline int FineCellOf(int red, int green, int blue) {
    return ((red & 0xFE) << 13) | ((green & 0xFE) << 6) | (blue >> 1);
}
// The inverse map of a refined colour map, exact for every colour: over cells of 4x4x4
// values, filled lazily by blocks of 4x4x4 cells (a block's cells are adjacent, as
// dithered values mostly stay near each other). A cell where only one entry can be
// nearest to any of its colours holds that entry's index; the others (marked in their
// block's `shared` bits) hold their candidates in increasing order in `listAt`: two or
// three of them there (kInlineList, the count in bits 24-25, the indices in the bytes
// below), more as the place in `lists` of a count and the indices. The arrays read for
// most colours stay small.
constexpr int kLookupCells = 64 * 64 * 64;
constexpr uint32_t kInlineList = 0x80000000u;
struct FineMap {
    uint8_t index[kLookupCells];   // block * 64 + cell within the block
    uint64_t shared[4096];         // per block, a bit per cell with candidates
    uint32_t listAt[kLookupCells]; // of cells with candidates
    uint8_t filled[4096];          // per block
    bool complete;                 // every block filled
    int red[256], green[256], blue[256];
    uint8_t* lists = nullptr; // malloc'd
    size_t listBytes = 0, listCapacity = 0;
};
inline int FineBlockOf(int red, int green, int blue) {
    return ((red >> 4) << 8) | ((green >> 4) << 4) | (blue >> 4);
}
inline int FineSlotOf(int block, int red, int green, int blue) {
    return (block << 6) | (((red >> 2) & 3) << 4) | (((green >> 2) & 3) << 2) | ((blue >> 2) & 3);
}
// The nearest of a cell's candidates (the earlier entry keeps a tie). Branch-free: which
// candidate wins is hard to predict.
inline int NearestOfList(const FineMap* map, uint32_t at, int red, int green, int blue) {
    auto distance = [=](int i) {
        int dr = red - map->red[i], dg = green - map->green[i], db = blue - map->blue[i];
        return dr * dr + dg * dg + db * db;
    };
    if (at & kInlineList) {
        int best = int(at & 255), bestDist = distance(best);
        int i = int((at >> 8) & 255), d = distance(i);
        best = d < bestDist ? i : best;
        bestDist = d < bestDist ? d : bestDist;
        if (((at >> 24) & 3) == 3) {
            i = int((at >> 16) & 255);
            d = distance(i);
            best = d < bestDist ? i : best;
        }
        return best;
    }
    const uint8_t* list = map->lists + at;
    int best = 0, bestDist = INT32_MAX;
    for (int j = 1; j <= list[0]; ++j) {
        int i = list[j], d = distance(i);
        bool closer = d < bestDist;
        best = closer ? i : best;
        bestDist = closer ? d : bestDist;
    }
    return best;
}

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

    // Distinct colours of the counted pixels; for palette sources, which source entries
    // have been added to it since the source palette was set.
    ColourSet distinct;
    bool sourceSeen[256];

    Lookup lookup = Lookup::Cells;
    ExactIndex exact;

    // Refinement (the RefinePalette setting, read when counting starts): the finer
    // histogram, the pixels counted per source entry not yet added to it, and the exact
    // inverse map of a refined colour map.
    bool refine = false;
    FineCell* fine = nullptr;
    bool fineUsed = false;
    unsigned fineRows = 0; // rows counted into it
    uint64_t sourceCounts[256];
    bool sourceCounted = false;
    FineMap* fineMap = nullptr;

    // Error buffer: (width + 2) slots of red, green, blue errors times 16, sized per row.
    int16_t* errors = nullptr;
    int errorSlots = 0; // slots allocated
    bool rightToLeft = false;
};

// Empties the store (an empty store is both an empty histogram and an empty cache).
void ClearStore(State& q);
// Adds the counting lanes into the store's cells.
void MergeCountLanes(State& q);
// Prepares the store for lookups in the current map.
inline void UseStoreAsCache(State& q) {
    if (q.store == Store::Counts) ClearStore(q);
    q.store = Store::Cache;
}
// Colour tracking (quantizer_exact.cpp): forgets the counted colours; adds those of a
// row; the exact colour map when the counted colours fit in n entries (false otherwise);
// the index of a colour in an exact map, or -1.
void ForgetDistinctColours(State& q);
void TrackRgbRow(State& q, const uint8_t* bgrRow, int width);
void TrackIndexRow(State& q, const uint8_t* indexRow, int width);
bool SelectExactColors(State& q, int n);
inline int ExactIndexOf(State& q, uint32_t key) {
    return ExactIndexIn(q.exact, key);
}

// Refinement (quantizer_refine.cpp): starts the finer histogram when the setting asks
// for it; counts rows into it; adds the pixels counted per source entry; refines the
// colour map SelectColors has just built; the finer inverse map of a colour; frees it all.
void BeginFineCounting(State& q);
void FineRgbRow(State& q, const uint8_t* bgrRow, int width);
void FineIndexRow(State& q, const uint8_t* indexRow, int width);
void FlushSourceCounts(State& q);
void ForgetFineCounts(State& q);
bool RefineColorMap(State& q);
void FreeRefinement(State& q);
// True when every block of the refined map is filled: lookups then only read it, and can
// run on several threads at once.
bool FineMapComplete(State& q);
// Fills a block of the finer map; returns the index of the given colour.
int FillFineBlock(State& q, int red, int green, int blue);
// The index in a map whose block of the colour is filled.
inline int FilledFineIndex(const FineMap* map, int red, int green, int blue) {
    int block = FineBlockOf(red, green, blue);
    int slot = FineSlotOf(block, red, green, blue);
    if (!((map->shared[block] >> (slot & 63)) & 1)) return map->index[slot];
    return NearestOfList(map, map->listAt[slot], red, green, blue);
}
inline int FineIndex(State& q, int red, int green, int blue) {
    const FineMap* map = q.fineMap;
    int block = FineBlockOf(red, green, blue);
    if (!map->filled[block]) return FillFineBlock(q, red, green, blue);
    int slot = FineSlotOf(block, red, green, blue);
    if (!((map->shared[block] >> (slot & 63)) & 1)) return map->index[slot];
    return NearestOfList(map, map->listAt[slot], red, green, blue);
}
// Index of the nearest entry of a refined map.
inline int FineLookup(State& q, int red, int green, int blue) {
    return FineIndex(q, red, green, blue);
}

// Forgets the mapped indices of the source palette (the map or the cache changed).
void ForgetSourceIndices(State& q);
// Fills the 4x4x4-cell block that holds the given cell; returns the cell's value.
int FillInverseBlock(State& q, int cell);
// Inverse-map value (index + 1) of a cell, filling its block on first use.
inline int LookupCell(State& q, int cell) {
    int v = q.cells[cell];
    return v ? v : FillInverseBlock(q, cell);
}

} // namespace quantizer_detail
