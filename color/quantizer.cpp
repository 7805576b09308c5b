// The quantizer's state, colour counting, median cut and the colour map.
#include "color/quantizer_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace quantizer_detail {

// The cells hold either pixel counts or cached map indices, so everything derived from them is
// dropped in the same step. The lanes are zeroed only when `lanesUsed` is set, so code that writes
// to them must set that flag or stale counts survive.
void ClearStore(State& q) {
    std::memset(q.cells, 0, sizeof q.cells);
    if (q.lanesUsed) std::memset(q.lanes, 0, sizeof q.lanes);
    q.lanesUsed = false;
    q.store = Store::Empty;
    ForgetSourceIndices(q);
    ForgetDistinctColours(q);
    ForgetFineCounts(q);
}

// Folds the counting lanes into `cells`, the only array the median cut reads, so this has to run
// before a cut. Counting may go on afterwards, because BeginCounting sets `lanesUsed` again.
void MergeCountLanes(State& q) {
    if (!q.lanesUsed) return;
    for (int c = 0; c < kCells; ++c) {
        unsigned sum = q.cells[c];
        for (int l = 0; l < kCountLanes - 1; ++l)
            sum += q.lanes[l][c];
        // The sum saturates instead of wrapping: 65000 + 400 + 400 + 0 is stored as 65535, where
        // wrapping would leave 264 and make a heavy colour look rare.
        q.cells[c] = uint16_t(sum < 65535u ? sum : 65535u);
    }
    // Without this a second merge would add the same pixels again.
    std::memset(q.lanes, 0, sizeof q.lanes);
    q.lanesUsed = false;
}

// -1 marks a palette index that has not been mapped yet; SourceIndex looks it up again on first
// use.
void ForgetSourceIndices(State& q) {
    std::fill(std::begin(q.sourceIndex), std::end(q.sourceIndex), -1);
}

} // namespace quantizer_detail

using namespace quantizer_detail;

namespace {

// A dithered row needs width + 2 slots, so rows of up to 4000 pixels fit before PrepareDither has
// to grow the buffer.
constexpr int kInitialErrorSlots = 4002;

// Clamp table indexed -256 ... 511.
struct ClampTableStorage {
    // Position i stands for the value i - 256: position 100 (-156) holds 0, position 300 holds 44
    // and position 600 (344) holds 255.
    uint8_t values[768];
    constexpr ClampTableStorage() : values{} {
        for (int i = 0; i < 768; ++i)
            values[i] = uint8_t(std::clamp(i - 256, 0, 255));
    }
};
constexpr ClampTableStorage clampTable;

// --- Boxes of the median cut --------------------------------------------------------

struct Box {
    // Bounds are inclusive 5-bit cell coordinates, 0 to 31, not 8-bit colour values.
    int16_t redMin, redMax, greenMin, greenMax, blueMin, blueMax;
    int32_t population; // non-empty cells inside the bounds
};
// The boxes of one median cut.
struct Boxes {
    // A fixed array, so the pointer PickBox returns stays valid while MedianCut fills the next
    // slot.
    Box at[256];
    int count = 0;
};

// Red takes the top five bits of the index, green the middle and blue the low ones: (1, 2, 3) is
// 1024 + 64 + 3 = 1091.
inline uint16_t Cell(State& q, int r, int g, int b) {
    return q.cells[(r << 10) | (g << 5) | b];
}

// True when a plane of one axis holds a populated cell inside the box's other bounds.
bool RedPlaneUsed(State& q, const Box& bx, int r) {
    for (int g = bx.greenMin; g <= bx.greenMax; ++g)
        for (int b = bx.blueMin; b <= bx.blueMax; ++b)
            if (Cell(q, r, g, b)) return true;
    return false;
}
bool GreenPlaneUsed(State& q, const Box& bx, int g) {
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int b = bx.blueMin; b <= bx.blueMax; ++b)
            if (Cell(q, r, g, b)) return true;
    return false;
}
bool BluePlaneUsed(State& q, const Box& bx, int b) {
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            if (Cell(q, r, g, b)) return true;
    return false;
}

// Shrinks a box to its populated cells and recounts it. A box with no populated cell
// keeps its bounds and gets population 0.
void UpdateBox(State& q, Box& bx) {
    // The axes shrink in turn, so the green and blue scans already run inside the narrowed bounds.
    // An axis of a single plane has nothing to trim.
    if (bx.redMin < bx.redMax) {
        for (int r = bx.redMin; r <= bx.redMax; ++r)
            if (RedPlaneUsed(q, bx, r)) {
                bx.redMin = int16_t(r);
                break;
            }
        // The lower bound may just have moved up to the upper one, which leaves nothing to scan
        // from above.
        if (bx.redMin < bx.redMax)
            for (int r = bx.redMax; r >= bx.redMin; --r)
                if (RedPlaneUsed(q, bx, r)) {
                    bx.redMax = int16_t(r);
                    break;
                }
    }
    if (bx.greenMin < bx.greenMax) {
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            if (GreenPlaneUsed(q, bx, g)) {
                bx.greenMin = int16_t(g);
                break;
            }
        if (bx.greenMin < bx.greenMax)
            for (int g = bx.greenMax; g >= bx.greenMin; --g)
                if (GreenPlaneUsed(q, bx, g)) {
                    bx.greenMax = int16_t(g);
                    break;
                }
    }
    if (bx.blueMin < bx.blueMax) {
        for (int b = bx.blueMin; b <= bx.blueMax; ++b)
            if (BluePlaneUsed(q, bx, b)) {
                bx.blueMin = int16_t(b);
                break;
            }
        if (bx.blueMin < bx.blueMax)
            for (int b = bx.blueMax; b >= bx.blueMin; --b)
                if (BluePlaneUsed(q, bx, b)) {
                    bx.blueMax = int16_t(b);
                    break;
                }
    }
    // Counts occupied cells, not pixels, so a large flat area weighs no more here than a single
    // pixel. Empty cells may remain inside the bounds.
    int32_t population = 0;
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            for (int b = bx.blueMin; b <= bx.blueMax; ++b)
                population += Cell(q, r, g, b) != 0;
    bx.population = population;
}

bool Splittable(const Box& bx) {
    return bx.redMin < bx.redMax || bx.greenMin < bx.greenMax || bx.blueMin < bx.blueMax;
}

// The squared length of the box's diagonal, not a product of its sides, so a flat or line-shaped
// box still has a size. A one-cell box gives 0 and is therefore not picked by size.
int Volume(const Box& bx) {
    int r = bx.redMax - bx.redMin, g = bx.greenMax - bx.greenMin, b = bx.blueMax - bx.blueMin;
    return r * r + g * g + b * b;
}

// Chooses by population until half of the desired boxes exist, then by size, so that sparse but
// widely spread colours get entries too. With 240 desired, population decides up to 120 boxes and
// size from 121 on. Ties go to the earlier box; null means that no box can be split.
Box* PickBox(Boxes& boxes, int desired) {
    Box* picked = nullptr;
    if (boxes.count * 2 > desired) {
        int best = 0;
        for (int i = 0; i < boxes.count; ++i)
            if (Volume(boxes.at[i]) > best) {
                best = Volume(boxes.at[i]);
                picked = &boxes.at[i];
            }
    } else {
        int32_t best = 0;
        for (int i = 0; i < boxes.count; ++i)
            if (Splittable(boxes.at[i]) && boxes.at[i].population > best) {
                best = boxes.at[i].population;
                picked = &boxes.at[i];
            }
    }
    return picked;
}

// Splits one box per round until `desired` is reached or nothing can be split. An empty histogram
// ends at once with its one full-range box, whose population is 0.
void MedianCut(State& q, Boxes& boxes, int desired) {
    while (boxes.count < desired) {
        Box* picked = PickBox(boxes, desired);
        if (!picked) break;
        // The slot just past the counted boxes; it becomes part of the set only when `count` is
        // raised at the end of the round.
        Box& copy = boxes.at[boxes.count];
        copy = *picked;
        int red = picked->redMax - picked->redMin;
        int green = picked->greenMax - picked->greenMin;
        int blue = picked->blueMax - picked->blueMin;
        // The longest side is split. On equal lengths red goes before green, and green before
        // blue.
        int axis = green > red ? 1 : 0;
        if (blue > std::max(red, green)) axis = 2;
        int16_t* minOf[3] = {&picked->redMin, &picked->greenMin, &picked->blueMin};
        int16_t* maxOf[3] = {&picked->redMax, &picked->greenMax, &picked->blueMax};
        int16_t* copyMin[3] = {&copy.redMin, &copy.greenMin, &copy.blueMin};
        // The midpoint of the range, not the median of the pixels: bounds 4 to 9 become 4 to 6 and
        // 7 to 9. The chosen side has at least two planes, and UpdateBox left populated cells at
        // both ends, so neither half is empty.
        int split = (*minOf[axis] + *maxOf[axis]) / 2;
        *maxOf[axis] = int16_t(split);
        *copyMin[axis] = int16_t(split + 1);
        UpdateBox(q, *picked);
        UpdateBox(q, copy);
        ++boxes.count;
    }
}

// Weighted mean of the cell centres of a box (64-bit sums: a whole photograph can fall
// into one box). A box without pixels, possible only for an empty histogram, is black.
RGBQUAD ColorOfBox(State& q, const Box& bx) {
    int64_t total = 0, red = 0, green = 0, blue = 0;
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            for (int b = bx.blueMin; b <= bx.blueMax; ++b) {
                int64_t n = Cell(q, r, g, b);
                if (!n) continue;
                total += n;
                // A cell stands for eight values per component and is represented by its centre:
                // cell 0 counts as 4 and cell 31 as 252.
                red += n * (r * 8 + 4);
                green += n * (g * 8 + 4);
                blue += n * (b * 8 + 4);
            }
    if (total == 0) return RGBQUAD{0, 0, 0, 0};
    // Adding half the total rounds to nearest. One pixel at 4 and two at 12 give (28 + 1) / 3 = 9.
    return RGBQUAD{uint8_t((blue + total / 2) / total), uint8_t((green + total / 2) / total),
                   uint8_t((red + total / 2) / total), 0};
}

// Runs the median cut for `desired` boxes over the whole histogram and writes the box
// colours from entry `first` on.
void CutInto(State& q, int desired, int first) {
    Boxes boxes;
    boxes.at[0] = Box{0, 31, 0, 31, 0, 31, 0};
    boxes.count = 1;
    UpdateBox(q, boxes.at[0]);
    MedianCut(q, boxes, desired);
    // There can be fewer boxes than desired. The remaining entries are not touched here, so the
    // caller must have blackened them beforehand.
    for (int i = 0; i < boxes.count; ++i) {
        RGBQUAD c = ColorOfBox(q, boxes.at[i]);
        RGBQUAD& e = q.map[first + i];
        e.rgbBlue = c.rgbBlue;
        e.rgbGreen = c.rgbGreen;
        e.rgbRed = c.rgbRed;
    }
}

void SetEntry(State& q, int i, const RGBQUAD& c) {
    q.map[i].rgbBlue = c.rgbBlue;
    q.map[i].rgbGreen = c.rgbGreen;
    q.map[i].rgbRed = c.rgbRed;
}

} // namespace

// --- Life cycle -----------------------------------------------------------------------

Quantizer::Quantizer() : state(new (std::nothrow) State()) {
    if (!state) return;
    State& q = *state;
    // Three values per slot, one for each colour component. Zeroed memory means no error to carry
    // into the first row.
    q.errors = static_cast<int16_t*>(std::calloc(size_t(kInitialErrorSlots) * 3, sizeof(int16_t)));
    if (!q.errors) {
        // Dropping the state is what makes Ready() return false.
        state.reset();
        return;
    }
    q.errorSlots = kInitialErrorSlots;
    std::memset(q.map, 0, sizeof q.map);
    std::memset(q.sourcePalette, 0, sizeof q.sourcePalette);
    std::memset(q.sourceCell, 0, sizeof q.sourceCell);
    ClearStore(q);
}

// The error buffer comes from calloc or realloc, so it is released with free before the state
// itself goes.
Quantizer::~Quantizer() {
    if (!state) return;
    std::free(state->errors);
    FreeRefinement(*state);
}

const uint8_t* ClampTable() {
    return clampTable.values + 256;
}

// --- Counting -------------------------------------------------------------------------

void Quantizer::ClearHistogram() {
    // Counts and cached indices share the same cells, so this also discards the lookups made so
    // far for the current map.
    State& q = *state;
    ClearStore(q);
}

namespace {
// Stops at 65535, since wrapping to 0 would make the most frequent colour look like an empty cell.
inline void Increment(uint16_t* histogram, int cell) {
    unsigned v = histogram[cell];
    histogram[cell] = uint16_t(v + (v != 65535u));
}

// Counting into a store that holds cache values would count them as pixels.
void BeginCounting(State& q) {
    // Counting is already under way. The flag is set again because a merge in between would have
    // cleared it.
    if (q.store == Store::Counts) {
        q.lanesUsed = true;
        return;
    }
    if (q.store == Store::Cache) ClearStore(q);
    q.store = Store::Counts;
    BeginFineCounting(q);
    q.lanesUsed = true;
}

// Counts the cells that `cellOf(i)` gives for i = 0 ... width - 1.
template <class CellOf_> void CountCells(State& q, int width, CellOf_ cellOf) {
    uint16_t *h0 = q.cells, *h1 = q.lanes[0], *h2 = q.lanes[1], *h3 = q.lanes[2];
    int x = 0;
    // Neighbouring pixels often fall into the same cell; spreading them over four arrays spares
    // each increment from waiting for the previous one. A row of 10 pixels takes two rounds here
    // and puts its last two into the main array.
    for (; x + 4 <= width; x += 4) {
        Increment(h0, cellOf(x));
        Increment(h1, cellOf(x + 1));
        Increment(h2, cellOf(x + 2));
        Increment(h3, cellOf(x + 3));
    }
    for (; x < width; ++x)
        Increment(h0, cellOf(x));
}
} // namespace

void Quantizer::AddRgbRow(const uint8_t* row, int width) {
    State& q = *state;
    if (!row || width <= 0) return;
    BeginCounting(q);
    CountCells(q, width, [row](int x) {
        const uint8_t* p = row + 3 * x;
        return CellOf(p[2], p[1], p[0]);
    });
    // After an overflow there are more than 256 distinct colours, so an exact palette is ruled out
    // and tracking them further would be wasted work.
    if (!q.distinct.overflow) TrackRgbRow(q, row, width);
    if (q.refine) FineRgbRow(q, row, width);
}

void Quantizer::SetSourcePalette(const RGBQUAD* colors, int n) {
    State& q = *state;
    n = std::clamp(n, 0, 256);
    // Pixels counted through the old palette keep their colours.
    FlushSourceCounts(q);
    // An index may now mean another colour, so TrackIndexRow has to look at each one afresh.
    std::memset(q.sourceSeen, 0, sizeof q.sourceSeen);
    std::memset(q.sourcePalette, 0, sizeof q.sourcePalette);
    if (colors && n) std::memcpy(q.sourcePalette, colors, size_t(n) * 4);
    // All 256 entries get a cell, including the black ones past `n`, so any byte in an index row
    // is a valid lookup.
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& c = q.sourcePalette[i];
        q.sourceCell[i] = uint16_t(CellOf(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    ForgetSourceIndices(q);
}

void Quantizer::AddIndexRow(const uint8_t* row, int width) {
    State& q = *state;
    if (!row || width <= 0) return;
    BeginCounting(q);
    const uint16_t* cellOf = q.sourceCell;
    CountCells(q, width, [row, cellOf](int x) { return int(cellOf[row[x]]); });
    if (!q.distinct.overflow) TrackIndexRow(q, row, width);
    if (q.refine) FineIndexRow(q, row, width);
}

// --- The colour map ---------------------------------------------------------------------

void Quantizer::SelectColors(int n) {
    State& q = *state;
    n = std::min(n, 256);
    // Clearing also empties the set of distinct colours, so SelectExactColors declines and the cut
    // runs on an empty histogram.
    if (q.store != Store::Counts) ClearStore(q); // a cache is not a histogram
    MergeCountLanes(q);
    FlushSourceCounts(q);
    if (SelectExactColors(q, n)) {
        q.lookup = Lookup::Exact;
        // The exact index has its own tables, so the counts can go. The zeroed cells then mean
        // "not looked up yet", as cached values are stored as index + 1.
        ClearStore(q);
        q.store = Store::Cache;
        return;
    }
    q.lookup = Lookup::Cells;
    // Entries the median cut leaves unwritten are black, so results are reproducible.
    for (RGBQUAD& e : q.map)
        e.rgbBlue = e.rgbGreen = e.rgbRed = 0;
    const RGBQUAD* vga = Vga16Palette();
    if (n >= 16) {
        // With n = 256, the 240 cut colours fill entries 8 to 247 between the fixed ones at 0 to 7
        // and 248 to 255. With n = 16 there is no room for a cut.
        if (n > 16) CutInto(q, n - 16, 8);
        for (int i = 0; i < 8; ++i)
            SetEntry(q, i, vga[i]);
        for (int i = 0; i < 8; ++i)
            SetEntry(q, n - 8 + i, vga[8 + i]);
        q.count = n;
    } else if (n >= 3) {
        // With n = 8, six cut colours go to entries 1 to 6, between black at 0 and white at 7.
        CutInto(q, n - 2, 1);
        SetEntry(q, 0, RGBQUAD{0, 0, 0, 0});
        SetEntry(q, n - 1, RGBQUAD{255, 255, 255, 0});
        q.count = n;
    } else {
        SetEntry(q, 0, RGBQUAD{0, 0, 0, 0});
        SetEntry(q, 1, RGBQUAD{255, 255, 255, 0});
        q.count = 2;
    }
    // This has to come before ClearStore, which forgets the fine counts.
    if (q.refine && RefineColorMap(q)) q.lookup = Lookup::Fine;
    ClearStore(q);
    q.store = Store::Cache;
}

void Quantizer::InstallColorMap(const RGBQUAD* colors, int n) {
    State& q = *state;
    if (!colors) return;
    n = std::clamp(n, 0, 256);
    // The shortcut needs a store that really is the cache of the current map: counts
    // left by an interrupted first pass would read as indices.
    bool same = n == q.count && q.store != Store::Counts;
    for (int i = 0; same && i < n; ++i)
        same = colors[i].rgbRed == q.map[i].rgbRed && colors[i].rgbGreen == q.map[i].rgbGreen &&
               colors[i].rgbBlue == q.map[i].rgbBlue;
    // Returning here keeps the filled cache and also the lookup kind, so reinstalling the map of
    // an exact or refined selection does not degrade it.
    if (same) return;
    for (int i = 0; i < n; ++i)
        SetEntry(q, i, colors[i]);
    // Entries from `n` on keep their old colours; the count is what keeps the lookups away from
    // them.
    q.count = n;
    // Exact and fine lookups belong to the map just replaced, so mapping falls back to the cells,
    // which refill from the new entries.
    q.lookup = Lookup::Cells;
    ClearStore(q);
    q.store = Store::Cache;
}

int Quantizer::UseVga16Palette() {
    InstallColorMap(Vga16Palette(), 16);
    return 16;
}

// Points into the quantizer's own table: the next selection or installation changes its contents,
// and it ends with the object.
const RGBQUAD* Quantizer::ColorMap() {
    return state->map;
}
int Quantizer::ColorCount() {
    return state->count;
}

// Only the pointer is kept, so the caller's 256 entries must outlive the RemapRow calls that use
// them. Null turns remapping off.
void Quantizer::SetRemapTable(const uint8_t* table256) {
    State& q = *state;
    q.remap = table256;
}

void Quantizer::RemapRow(const uint8_t* src, uint8_t* dst, int width) {
    State& q = *state;
    if (!src || !dst || width <= 0) return;
    const uint8_t* table = q.remap;
    if (!table) {
        // memmove, because the two rows may overlap.
        if (src != dst) std::memmove(dst, src, size_t(width));
        return;
    }
    // Each pixel is read before it is written, so remapping a row in place works.
    for (int x = 0; x < width; ++x)
        dst[x] = table[src[x]];
}
