// The quantizer's state, colour counting, median cut and the colour map.
#include "color/quantizer_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

std::unique_lock<std::recursive_mutex> HoldQuantizer() {
    static std::recursive_mutex one;
    return std::unique_lock<std::recursive_mutex>(one);
}

namespace quantizer_detail {

State& Q() {
    static State state;
    return state;
}

void ClearStore() {
    State& q = Q();
    std::memset(q.cells, 0, sizeof q.cells);
    if (q.lanesUsed) std::memset(q.lanes, 0, sizeof q.lanes);
    q.lanesUsed = false;
    q.store = Store::Empty;
    ForgetSourceIndices();
    ForgetDistinctColours();
    ForgetFineCounts();
}

void MergeCountLanes() {
    State& q = Q();
    if (!q.lanesUsed) return;
    for (int c = 0; c < kCells; ++c) {
        unsigned sum = q.cells[c];
        for (int l = 0; l < kCountLanes - 1; ++l)
            sum += q.lanes[l][c];
        q.cells[c] = uint16_t(sum < 65535u ? sum : 65535u);
    }
    std::memset(q.lanes, 0, sizeof q.lanes);
    q.lanesUsed = false;
}

void ForgetSourceIndices() {
    std::fill(std::begin(Q().sourceIndex), std::end(Q().sourceIndex), -1);
}

} // namespace quantizer_detail

using namespace quantizer_detail;

namespace {

constexpr int kInitialErrorSlots = 4002;

// Clamp table indexed -256 ... 511.
struct ClampTableStorage {
    uint8_t values[768];
    constexpr ClampTableStorage() : values{} {
        for (int i = 0; i < 768; ++i)
            values[i] = uint8_t(std::clamp(i - 256, 0, 255));
    }
};
ClampTableStorage clampTable;

// --- Boxes of the median cut --------------------------------------------------------

struct Box {
    int16_t redMin, redMax, greenMin, greenMax, blueMin, blueMax;
    int32_t population; // non-empty cells inside the bounds
};
Box boxes[256];
int boxCount = 0;

inline uint16_t Cell(int r, int g, int b) {
    return Q().cells[(r << 10) | (g << 5) | b];
}

// True when a plane of one axis holds a populated cell inside the box's other bounds.
bool RedPlaneUsed(const Box& bx, int r) {
    for (int g = bx.greenMin; g <= bx.greenMax; ++g)
        for (int b = bx.blueMin; b <= bx.blueMax; ++b)
            if (Cell(r, g, b)) return true;
    return false;
}
bool GreenPlaneUsed(const Box& bx, int g) {
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int b = bx.blueMin; b <= bx.blueMax; ++b)
            if (Cell(r, g, b)) return true;
    return false;
}
bool BluePlaneUsed(const Box& bx, int b) {
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            if (Cell(r, g, b)) return true;
    return false;
}

// Shrinks a box to its populated cells and recounts it. A box with no populated cell
// keeps its bounds and gets population 0.
void UpdateBox(Box& bx) {
    if (bx.redMin < bx.redMax) {
        for (int r = bx.redMin; r <= bx.redMax; ++r)
            if (RedPlaneUsed(bx, r)) {
                bx.redMin = int16_t(r);
                break;
            }
        if (bx.redMin < bx.redMax)
            for (int r = bx.redMax; r >= bx.redMin; --r)
                if (RedPlaneUsed(bx, r)) {
                    bx.redMax = int16_t(r);
                    break;
                }
    }
    if (bx.greenMin < bx.greenMax) {
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            if (GreenPlaneUsed(bx, g)) {
                bx.greenMin = int16_t(g);
                break;
            }
        if (bx.greenMin < bx.greenMax)
            for (int g = bx.greenMax; g >= bx.greenMin; --g)
                if (GreenPlaneUsed(bx, g)) {
                    bx.greenMax = int16_t(g);
                    break;
                }
    }
    if (bx.blueMin < bx.blueMax) {
        for (int b = bx.blueMin; b <= bx.blueMax; ++b)
            if (BluePlaneUsed(bx, b)) {
                bx.blueMin = int16_t(b);
                break;
            }
        if (bx.blueMin < bx.blueMax)
            for (int b = bx.blueMax; b >= bx.blueMin; --b)
                if (BluePlaneUsed(bx, b)) {
                    bx.blueMax = int16_t(b);
                    break;
                }
    }
    int32_t population = 0;
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            for (int b = bx.blueMin; b <= bx.blueMax; ++b)
                population += Cell(r, g, b) != 0;
    bx.population = population;
}

bool Splittable(const Box& bx) {
    return bx.redMin < bx.redMax || bx.greenMin < bx.greenMax || bx.blueMin < bx.blueMax;
}

int Volume(const Box& bx) {
    int r = bx.redMax - bx.redMin, g = bx.greenMax - bx.greenMin, b = bx.blueMax - bx.blueMin;
    return r * r + g * g + b * b;
}

Box* PickBox(int desired) {
    Box* picked = nullptr;
    if (boxCount * 2 > desired) {
        int best = 0;
        for (int i = 0; i < boxCount; ++i)
            if (Volume(boxes[i]) > best) {
                best = Volume(boxes[i]);
                picked = &boxes[i];
            }
    } else {
        int32_t best = 0;
        for (int i = 0; i < boxCount; ++i)
            if (Splittable(boxes[i]) && boxes[i].population > best) {
                best = boxes[i].population;
                picked = &boxes[i];
            }
    }
    return picked;
}

void MedianCut(int desired) {
    while (boxCount < desired) {
        Box* picked = PickBox(desired);
        if (!picked) break;
        Box& copy = boxes[boxCount];
        copy = *picked;
        int red = picked->redMax - picked->redMin;
        int green = picked->greenMax - picked->greenMin;
        int blue = picked->blueMax - picked->blueMin;
        int axis = green > red ? 1 : 0;
        if (blue > std::max(red, green)) axis = 2;
        int16_t* minOf[3] = {&picked->redMin, &picked->greenMin, &picked->blueMin};
        int16_t* maxOf[3] = {&picked->redMax, &picked->greenMax, &picked->blueMax};
        int16_t* copyMin[3] = {&copy.redMin, &copy.greenMin, &copy.blueMin};
        int split = (*minOf[axis] + *maxOf[axis]) / 2;
        *maxOf[axis] = int16_t(split);
        *copyMin[axis] = int16_t(split + 1);
        UpdateBox(*picked);
        UpdateBox(copy);
        ++boxCount;
    }
}

// Weighted mean of the cell centres of a box (64-bit sums: a whole photograph can fall
// into one box). A box without pixels, possible only for an empty histogram, is black.
RGBQUAD ColorOfBox(const Box& bx) {
    int64_t total = 0, red = 0, green = 0, blue = 0;
    for (int r = bx.redMin; r <= bx.redMax; ++r)
        for (int g = bx.greenMin; g <= bx.greenMax; ++g)
            for (int b = bx.blueMin; b <= bx.blueMax; ++b) {
                int64_t n = Cell(r, g, b);
                if (!n) continue;
                total += n;
                red += n * (r * 8 + 4);
                green += n * (g * 8 + 4);
                blue += n * (b * 8 + 4);
            }
    if (total == 0) return RGBQUAD{0, 0, 0, 0};
    return RGBQUAD{uint8_t((blue + total / 2) / total), uint8_t((green + total / 2) / total),
                   uint8_t((red + total / 2) / total), 0};
}

// Runs the median cut for `desired` boxes over the whole histogram and writes the box
// colours from entry `first` on.
void CutInto(int desired, int first) {
    boxes[0] = Box{0, 31, 0, 31, 0, 31, 0};
    boxCount = 1;
    UpdateBox(boxes[0]);
    MedianCut(desired);
    for (int i = 0; i < boxCount; ++i) {
        RGBQUAD c = ColorOfBox(boxes[i]);
        RGBQUAD& e = Q().map[first + i];
        e.rgbBlue = c.rgbBlue;
        e.rgbGreen = c.rgbGreen;
        e.rgbRed = c.rgbRed;
    }
}

void SetEntry(int i, const RGBQUAD& c) {
    Q().map[i].rgbBlue = c.rgbBlue;
    Q().map[i].rgbGreen = c.rgbGreen;
    Q().map[i].rgbRed = c.rgbRed;
}

} // namespace

// --- Life cycle -----------------------------------------------------------------------

bool InitQuantizer() {
    State& q = Q();
    FreeQuantizer();
    q.errors = static_cast<int16_t*>(std::calloc(size_t(kInitialErrorSlots) * 3, sizeof(int16_t)));
    if (!q.errors) return false;
    q.errorSlots = kInitialErrorSlots;
    std::memset(q.map, 0, sizeof q.map);
    std::memset(q.sourcePalette, 0, sizeof q.sourcePalette);
    std::memset(q.sourceCell, 0, sizeof q.sourceCell);
    q.count = 0;
    q.remap = nullptr;
    q.rightToLeft = false;
    q.lookup = Lookup::Cells;
    ClearStore();
    return true;
}

void FreeQuantizer() {
    State& q = Q();
    std::free(q.errors);
    q.errors = nullptr;
    q.errorSlots = 0;
    FreeRefinement();
}

void BuildClampTable() {
    clampTable = ClampTableStorage();
}
const uint8_t* ClampTable() {
    return clampTable.values + 256;
}

// --- Counting -------------------------------------------------------------------------

void ClearHistogram() {
    ClearStore();
}

namespace {
inline void Increment(uint16_t* histogram, int cell) {
    unsigned v = histogram[cell];
    histogram[cell] = uint16_t(v + (v != 65535u));
}

// Counting into a store that holds cache values would count them as pixels.
void BeginCounting() {
    State& q = Q();
    if (q.store == Store::Counts) {
        q.lanesUsed = true;
        return;
    }
    if (q.store == Store::Cache) ClearStore();
    q.store = Store::Counts;
    BeginFineCounting();
    q.lanesUsed = true;
}

// Counts the cells that `cellOf(i)` gives for i = 0 ... width - 1.
template <class CellOf_> void CountCells(int width, CellOf_ cellOf) {
    State& q = Q();
    uint16_t *h0 = q.cells, *h1 = q.lanes[0], *h2 = q.lanes[1], *h3 = q.lanes[2];
    int x = 0;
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

void AddRgbRow(const uint8_t* row, int width) {
    if (!row || width <= 0) return;
    BeginCounting();
    CountCells(width, [row](int x) {
        const uint8_t* p = row + 3 * x;
        return CellOf(p[2], p[1], p[0]);
    });
    if (!Q().distinct.overflow) TrackRgbRow(row, width);
    if (Q().refine) FineRgbRow(row, width);
}

void SetSourcePalette(const RGBQUAD* colors, int n) {
    State& q = Q();
    n = std::clamp(n, 0, 256);
    // Pixels counted through the old palette keep their colours.
    FlushSourceCounts();
    std::memset(q.sourceSeen, 0, sizeof q.sourceSeen);
    std::memset(q.sourcePalette, 0, sizeof q.sourcePalette);
    if (colors && n) std::memcpy(q.sourcePalette, colors, size_t(n) * 4);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& c = q.sourcePalette[i];
        q.sourceCell[i] = uint16_t(CellOf(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    ForgetSourceIndices();
}

void AddIndexRow(const uint8_t* row, int width) {
    if (!row || width <= 0) return;
    BeginCounting();
    const uint16_t* cellOf = Q().sourceCell;
    CountCells(width, [row, cellOf](int x) { return int(cellOf[row[x]]); });
    if (!Q().distinct.overflow) TrackIndexRow(row, width);
    if (Q().refine) FineIndexRow(row, width);
}

// --- The colour map ---------------------------------------------------------------------

void SelectColors(int n) {
    State& q = Q();
    n = std::min(n, 256);
    if (q.store != Store::Counts) ClearStore(); // a cache is not a histogram
    MergeCountLanes();
    FlushSourceCounts();
    if (SelectExactColors(n)) {
        q.lookup = Lookup::Exact;
        ClearStore();
        q.store = Store::Cache;
        return;
    }
    q.lookup = Lookup::Cells;
    // Entries the median cut leaves unwritten are black, so results are reproducible.
    for (RGBQUAD& e : q.map)
        e.rgbBlue = e.rgbGreen = e.rgbRed = 0;
    const RGBQUAD* vga = Vga16Palette();
    boxCount = 0;
    if (n >= 16) {
        if (n > 16) CutInto(n - 16, 8);
        for (int i = 0; i < 8; ++i)
            SetEntry(i, vga[i]);
        for (int i = 0; i < 8; ++i)
            SetEntry(n - 8 + i, vga[8 + i]);
        q.count = n;
    } else if (n >= 3) {
        CutInto(n - 2, 1);
        SetEntry(0, RGBQUAD{0, 0, 0, 0});
        SetEntry(n - 1, RGBQUAD{255, 255, 255, 0});
        q.count = n;
    } else {
        SetEntry(0, RGBQUAD{0, 0, 0, 0});
        SetEntry(1, RGBQUAD{255, 255, 255, 0});
        q.count = 2;
    }
    if (q.refine && RefineColorMap()) q.lookup = Lookup::Fine;
    ClearStore();
    q.store = Store::Cache;
}

void InstallColorMap(const RGBQUAD* colors, int n) {
    State& q = Q();
    if (!colors) return;
    n = std::clamp(n, 0, 256);
    // The shortcut needs a store that really is the cache of the current map: counts
    // left by an interrupted first pass would read as indices.
    bool same = n == q.count && q.store != Store::Counts;
    for (int i = 0; same && i < n; ++i)
        same = colors[i].rgbRed == q.map[i].rgbRed && colors[i].rgbGreen == q.map[i].rgbGreen &&
               colors[i].rgbBlue == q.map[i].rgbBlue;
    if (same) return;
    for (int i = 0; i < n; ++i)
        SetEntry(i, colors[i]);
    q.count = n;
    q.lookup = Lookup::Cells;
    ClearStore();
    q.store = Store::Cache;
}

int UseVga16Palette() {
    InstallColorMap(Vga16Palette(), 16);
    return 16;
}

const RGBQUAD* ColorMap() {
    return Q().map;
}
int ColorCount() {
    return Q().count;
}

void SetRemapTable(const uint8_t* table256) {
    Q().remap = table256;
}

void RemapRow(const uint8_t* src, uint8_t* dst, int width) {
    if (!src || !dst || width <= 0) return;
    const uint8_t* table = Q().remap;
    if (!table) {
        if (src != dst) std::memmove(dst, src, size_t(width));
        return;
    }
    for (int x = 0; x < width; ++x)
        dst[x] = table[src[x]];
}
