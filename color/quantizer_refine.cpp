// Refined palettes, when the RefinePalette setting asks for them. The median cut works on
// 5-bit cells and gives each box the mean of its cell centres; the refinement runs a few
// passes of k-means over the picture's own colours instead, seeded with the median-cut
// palette. The colours come from a finer histogram of 6-bit cells that keeps the sum of
// its pixels, so every cell's mean is exact. Entries that duplicate others or draw no
// pixels are moved to the colours the palette serves worst, and the final entries are
// all distinct. A refined map is looked up through 6-bit cells as well.
#include "color/quantizer_state.h"
#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace quantizer_detail {

namespace {

// A cell stops counting at this many pixels, so that its sums fit 32 bits.
constexpr uint32_t kFineLimit = 1u << 24;
// Passes over the colours of the 5-bit cells, which find the rough shape quickly, then
// over the colours of the 6-bit cells.
constexpr int kRoughPasses = 16, kFinePasses = 2;

inline void AddToCell(FineCell& c, uint64_t n, int red, int green, int blue) {
    uint32_t room = kFineLimit - c.count;
    uint32_t add = n < room ? uint32_t(n) : room;
    c.count += add;
    c.red += add * uint32_t(red);
    c.green += add * uint32_t(green);
    c.blue += add * uint32_t(blue);
}

} // namespace

void BeginFineCounting() {
    State& q = Q();
    q.refine = settings.RefinePalette != 0;
    if (!q.refine || q.fine) return;
    q.fine = static_cast<FineCell*>(std::calloc(kFineCells, sizeof(FineCell)));
    if (!q.fine) q.refine = false; // short of memory: the median-cut palette stays
}

void ForgetFineCounts() {
    State& q = Q();
    if (q.fineUsed) std::memset(q.fine, 0, sizeof(FineCell) * kFineCells);
    if (q.sourceCounted) std::memset(q.sourceCounts, 0, sizeof q.sourceCounts);
    q.fineUsed = q.sourceCounted = q.refine = false;
    q.fineRows = 0;
}

void FineRgbRow(const uint8_t* row, int width) {
    State& q = Q();
    FineCell* fine = q.fine;
    // Long rows are sampled: a few thousand colours a row describe a picture well enough,
    // and each row starts one pixel further on, so that no column is favoured.
    int step = std::min(1 + width / 1024, 4);
    int x0 = int(q.fineRows++ % unsigned(step));
    row += 3 * x0;
    for (int x = x0; x < width; x += step, row += 3 * step) {
        FineCell& c = fine[FineCellOf(row[2], row[1], row[0])];
        if (c.count < kFineLimit) {
            ++c.count;
            c.red += row[2];
            c.green += row[1];
            c.blue += row[0];
        }
    }
    q.fineUsed = true;
}

void FineIndexRow(const uint8_t* row, int width) {
    State& q = Q();
    for (int x = 0; x < width; ++x)
        ++q.sourceCounts[row[x]];
    q.sourceCounted = true;
}

void FlushSourceCounts() {
    State& q = Q();
    if (!q.sourceCounted) return;
    for (int k = 0; k < 256; ++k) {
        if (!q.sourceCounts[k]) continue;
        const RGBQUAD& c = q.sourcePalette[k];
        AddToCell(q.fine[FineCellOf(c.rgbRed, c.rgbGreen, c.rgbBlue)], q.sourceCounts[k], c.rgbRed,
                  c.rgbGreen, c.rgbBlue);
        q.sourceCounts[k] = 0;
    }
    q.sourceCounted = false;
    q.fineUsed = true;
}

namespace {

// The colours of the finer histogram as weighted points: the mean and pixel count of each
// populated cell, either of the 6-bit cells themselves or of 2x2x2 of them (the size of
// the median cut's cells, for the first rough passes). They are ordered by blocks of
// 4x4x4 cells, so that the colours of one block are searched against a short list.
struct Colours {
    std::vector<float> red, green, blue, weight;
    std::vector<int> blockStart; // of each populated block, plus the end
    std::vector<float> blockLo;  // its smallest red, green, blue value
    float blockSize = 0;         // values a side
};

void Gather(const FineCell* fine, int scale, Colours& c) {
    const int cellsPerSide = 64 / scale, blocksPerSide = cellsPerSide / 4;
    c.blockSize = float(16 * scale);
    for (int br = 0; br < blocksPerSide; ++br)
        for (int bg = 0; bg < blocksPerSide; ++bg)
            for (int bb = 0; bb < blocksPerSide; ++bb) {
                int start = int(c.weight.size());
                for (int r = br * 4; r < br * 4 + 4; ++r)
                    for (int g = bg * 4; g < bg * 4 + 4; ++g)
                        for (int b = bb * 4; b < bb * 4 + 4; ++b) {
                            uint64_t n = 0, sr = 0, sg = 0, sb = 0;
                            for (int fr = r * scale; fr < (r + 1) * scale; ++fr)
                                for (int fg = g * scale; fg < (g + 1) * scale; ++fg)
                                    for (int fb = b * scale; fb < (b + 1) * scale; ++fb) {
                                        const FineCell& cell = fine[(fr << 12) | (fg << 6) | fb];
                                        n += cell.count;
                                        sr += cell.red;
                                        sg += cell.green;
                                        sb += cell.blue;
                                    }
                            if (!n) continue;
                            c.red.push_back(float(double(sr) / double(n)));
                            c.green.push_back(float(double(sg) / double(n)));
                            c.blue.push_back(float(double(sb) / double(n)));
                            c.weight.push_back(float(n));
                        }
                if (int(c.weight.size()) > start) {
                    c.blockStart.push_back(start);
                    for (int v : {br, bg, bb})
                        c.blockLo.push_back(float(v) * c.blockSize);
                }
            }
    c.blockStart.push_back(int(c.weight.size()));
}

struct Centres {
    int count = 0;
    float red[256], green[256], blue[256];
    bool active[256];
};

inline float Sq(float v) {
    return v * v;
}

// Where the active centres are, for the searches of one pass: idle centres are placed
// far outside the colour cube, so that no colour is ever nearest to them.
struct Positions {
    int count;
    float red[256], green[256], blue[256];
};

Positions PositionsOf(const Centres& k) {
    Positions p;
    p.count = k.count;
    for (int i = 0; i < k.count; ++i) {
        p.red[i] = k.active[i] ? k.red[i] : 1e6f;
        p.green[i] = k.active[i] ? k.green[i] : 1e6f;
        p.blue[i] = k.active[i] ? k.blue[i] : 1e6f;
    }
    return p;
}

// Squared distance along one axis from x to the nearest and to the farthest value of
// lo ... hi (branch-free, so that the loops over the centres vectorize).
inline float NearTerm(float x, float lo, float hi) {
    float c = x < lo ? lo : x;
    c = c > hi ? hi : c;
    return Sq(x - c);
}
inline float FarTerm(float x, float lo, float hi) {
    float a = Sq(x - lo), b = Sq(x - hi);
    return a > b ? a : b;
}

// The centres that can be nearest to some colour whose components lie within lo ... lo +
// size - 1: those whose least distance to that box does not exceed the smallest greatest
// distance of any centre.
int Candidates(const Positions& k, const float* lo, float size, int* out) {
    float nearest[256], farthest[256];
    const float hi[3] = {lo[0] + size - 1, lo[1] + size - 1, lo[2] + size - 1};
    for (int i = 0; i < k.count; ++i) {
        nearest[i] = NearTerm(k.red[i], lo[0], hi[0]) + NearTerm(k.green[i], lo[1], hi[1]) +
                     NearTerm(k.blue[i], lo[2], hi[2]);
        farthest[i] = FarTerm(k.red[i], lo[0], hi[0]) + FarTerm(k.green[i], lo[1], hi[1]) +
                      FarTerm(k.blue[i], lo[2], hi[2]);
    }
    float minmax = INFINITY;
    for (int i = 0; i < k.count; ++i)
        minmax = std::min(minmax, farthest[i]);
    int n = 0;
    for (int i = 0; i < k.count; ++i)
        if (nearest[i] <= minmax) out[n++] = i;
    return n;
}

// One pass: every colour to its nearest centre, every centre to the mean of its colours.
// Centres that drew no colour, or duplicate an earlier one, are moved to the colours with
// the largest weighted error.
void Pass(const Colours& c, Centres& k, std::vector<float>& error) {
    double sw[256] = {}, sr[256] = {}, sg[256] = {}, sb[256] = {};
    int list[256];
    float lr[256], lg[256], lb[256];
    const Positions at = PositionsOf(k);
    for (size_t blk = 0; blk + 1 < c.blockStart.size(); ++blk) {
        int n = Candidates(at, &c.blockLo[3 * blk], c.blockSize, list);
        if (n == 0) continue; // no active centre at all
        for (int j = 0; j < n; ++j) {
            lr[j] = at.red[list[j]];
            lg[j] = at.green[list[j]];
            lb[j] = at.blue[list[j]];
        }
        for (int p = c.blockStart[blk]; p < c.blockStart[blk + 1]; ++p) {
            float r = c.red[size_t(p)], g = c.green[size_t(p)], b = c.blue[size_t(p)];
            // Distances first (a loop the compiler vectorizes), then the nearest.
            float dist[256];
            for (int j = 0; j < n; ++j)
                dist[j] = Sq(r - lr[j]) + Sq(g - lg[j]) + Sq(b - lb[j]);
            int best = 0;
            float bestDist = dist[0];
            for (int j = 1; j < n; ++j)
                if (dist[j] < bestDist) {
                    bestDist = dist[j];
                    best = j;
                }
            int i = list[best];
            float w = c.weight[size_t(p)];
            error[size_t(p)] = w * bestDist;
            sw[i] += w;
            sr[i] += double(w) * r;
            sg[i] += double(w) * g;
            sb[i] += double(w) * b;
        }
    }
    for (int i = 0; i < k.count; ++i) {
        k.active[i] = sw[i] > 0;
        if (!k.active[i]) continue;
        k.red[i] = float(sr[i] / sw[i]);
        k.green[i] = float(sg[i] / sw[i]);
        k.blue[i] = float(sb[i] / sw[i]);
    }
    for (int i = 0; i < k.count; ++i)
        for (int j = 0; j < i && k.active[i]; ++j)
            if (k.active[j] && k.red[i] == k.red[j] && k.green[i] == k.green[j] &&
                k.blue[i] == k.blue[j])
                k.active[i] = false;

    int idle[256], idleCount = 0;
    for (int i = 0; i < k.count; ++i)
        if (!k.active[i]) idle[idleCount++] = i;
    if (!idleCount) return;
    std::vector<int> worst(error.size());
    for (size_t p = 0; p < worst.size(); ++p)
        worst[p] = int(p);
    int take = std::min<int>(idleCount, int(worst.size()));
    std::partial_sort(worst.begin(), worst.begin() + take, worst.end(),
                      [&error](int a, int b) { return error[size_t(a)] > error[size_t(b)]; });
    for (int j = 0; j < take; ++j) {
        int p = worst[size_t(j)], i = idle[j];
        if (error[size_t(p)] <= 0) break; // every colour is served exactly already
        k.red[i] = c.red[size_t(p)];
        k.green[i] = c.green[size_t(p)];
        k.blue[i] = c.blue[size_t(p)];
        k.active[i] = true;
    }
}

// Rounds the centres into the colour map, moving any entry that would repeat an earlier
// one to the nearest colour not yet taken.
void StoreCentres(const Centres& k) {
    State& q = Q();
    std::vector<uint32_t> taken;
    auto isTaken = [&taken](uint32_t key) {
        return std::find(taken.begin(), taken.end(), key) != taken.end();
    };
    for (int i = 0; i < k.count; ++i) {
        int rgb[3] = {int(std::lround(k.red[i])), int(std::lround(k.green[i])),
                      int(std::lround(k.blue[i]))};
        for (int& v : rgb)
            v = std::clamp(v, 0, 255);
        uint32_t key = KeyOf(rgb[0], rgb[1], rgb[2]);
        for (int reach = 1; isTaken(key); ++reach) {
            bool found = false;
            for (int dr = -reach; dr <= reach && !found; ++dr)
                for (int dg = -reach; dg <= reach && !found; ++dg)
                    for (int db = -reach; db <= reach && !found; ++db) {
                        int r = rgb[0] + dr, g = rgb[1] + dg, b = rgb[2] + db;
                        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) continue;
                        uint32_t candidate = KeyOf(r, g, b);
                        if (!isTaken(candidate)) {
                            key = candidate;
                            found = true;
                        }
                    }
        }
        taken.push_back(key);
        q.map[i].rgbRed = uint8_t(key >> 16);
        q.map[i].rgbGreen = uint8_t(key >> 8);
        q.map[i].rgbBlue = uint8_t(key);
    }
}

} // namespace

bool RefineColorMap() {
    State& q = Q();
    if (!q.fineUsed || q.count <= 0) return false;
    if (!q.fineMap) q.fineMap = static_cast<FineMap*>(std::calloc(1, sizeof(FineMap)));
    if (!q.fineMap) return false;
    try {
        Colours rough, colours;
        Gather(q.fine, 2, rough);
        Gather(q.fine, 1, colours);
        if (colours.weight.empty()) return false;
        Centres k;
        k.count = q.count;
        for (int i = 0; i < k.count; ++i) {
            k.red[i] = q.map[i].rgbRed;
            k.green[i] = q.map[i].rgbGreen;
            k.blue[i] = q.map[i].rgbBlue;
            k.active[i] = true;
        }
        std::vector<float> roughError(rough.weight.size()), error(colours.weight.size());
        for (int pass = 0; pass < kRoughPasses; ++pass)
            Pass(rough, k, roughError);
        for (int pass = 0; pass < kFinePasses; ++pass)
            Pass(colours, k, error);
        StoreCentres(k);
    } catch (const std::bad_alloc&) {
        return false; // the median-cut palette stays
    }
    std::memset(q.fineMap->filled, 0, sizeof q.fineMap->filled);
    return true;
}

int FillFineBlock(int red, int green, int blue) {
    State& q = Q();
    const int block = FineBlockOf(red, green, blue);
    // In half-units, so that cell centres are whole: the centre of cell c is 4c + 1.5,
    // here 8c + 3; the block's centres run from lo to lo + 24 per component.
    const int lo[3] = {(red >> 4) * 32 + 3, (green >> 4) * 32 + 3, (blue >> 4) * 32 + 3};
    int er[256], eg[256], eb[256], nearest[256], farthest[256];
    const int n = q.count;
    for (int i = 0; i < n; ++i) {
        er[i] = 2 * q.map[i].rgbRed;
        eg[i] = 2 * q.map[i].rgbGreen;
        eb[i] = 2 * q.map[i].rgbBlue;
    }
    // Least and greatest squared distance of each entry to the block (branch-free loops).
    auto near = [](int x, int l) {
        int c = x < l ? l : x;
        c = c > l + 24 ? l + 24 : c;
        return (x - c) * (x - c);
    };
    auto far = [](int x, int l) {
        int a = (x - l) * (x - l), b = (x - l - 24) * (x - l - 24);
        return a > b ? a : b;
    };
    for (int i = 0; i < n; ++i) {
        nearest[i] = near(er[i], lo[0]) + near(eg[i], lo[1]) + near(eb[i], lo[2]);
        farthest[i] = far(er[i], lo[0]) + far(eg[i], lo[1]) + far(eb[i], lo[2]);
    }
    int minmax = INT_MAX;
    for (int i = 0; i < n; ++i)
        minmax = std::min(minmax, farthest[i]);

    // The 64 cell centres, then each candidate against all of them; the earlier entry
    // keeps a tie.
    int cr[64], cg[64], cb[64], bestDist[64], bestIndex[64];
    for (int k = 0; k < 64; ++k) {
        cr[k] = lo[0] + 8 * (k >> 4);
        cg[k] = lo[1] + 8 * ((k >> 2) & 3);
        cb[k] = lo[2] + 8 * (k & 3);
        bestDist[k] = INT_MAX;
        bestIndex[k] = 0;
    }
    for (int i = 0; i < n; ++i) {
        if (nearest[i] > minmax) continue;
        const int r = er[i], g = eg[i], b = eb[i];
        for (int k = 0; k < 64; ++k) {
            int d =
                (cr[k] - r) * (cr[k] - r) + (cg[k] - g) * (cg[k] - g) + (cb[k] - b) * (cb[k] - b);
            bool closer = d < bestDist[k];
            bestDist[k] = closer ? d : bestDist[k];
            bestIndex[k] = closer ? i : bestIndex[k];
        }
    }
    uint8_t* slots = q.fineMap->index + (block << 6);
    for (int k = 0; k < 64; ++k)
        slots[k] = uint8_t(bestIndex[k]);
    q.fineMap->filled[block] = 1;
    return q.fineMap->index[FineSlotOf(block, red, green, blue)];
}

void FreeRefinement() {
    State& q = Q();
    std::free(q.fine);
    std::free(q.fineMap);
    q.fine = nullptr;
    q.fineMap = nullptr;
    q.fineUsed = q.sourceCounted = q.refine = false;
    if (q.lookup == Lookup::Fine) q.lookup = Lookup::Cells;
}

} // namespace quantizer_detail
