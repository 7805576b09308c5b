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
constexpr int kPasses = 6;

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
}

void FineRgbRow(const uint8_t* row, int width) {
    State& q = Q();
    FineCell* fine = q.fine;
    for (int x = 0; x < width; ++x, row += 3) {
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

// The colours of the finer histogram: each populated cell's mean and pixel count, in
// order of 4x4x4-cell blocks, so that the colours of one block are searched together.
struct Colours {
    std::vector<float> red, green, blue, weight;
    std::vector<int> blockStart; // of each populated block, plus the end
    std::vector<int> blockOf;    // block number 0 ... 4095 (r, g, b of 16 each)
};

void Gather(const FineCell* fine, Colours& c) {
    for (int block = 0; block < 4096; ++block) {
        int r0 = (block >> 8) * 4, g0 = ((block >> 4) & 15) * 4, b0 = (block & 15) * 4;
        int start = int(c.weight.size());
        for (int r = r0; r < r0 + 4; ++r)
            for (int g = g0; g < g0 + 4; ++g)
                for (int b = b0; b < b0 + 4; ++b) {
                    const FineCell& cell = fine[(r << 12) | (g << 6) | b];
                    if (!cell.count) continue;
                    float n = float(cell.count);
                    c.red.push_back(float(cell.red) / n);
                    c.green.push_back(float(cell.green) / n);
                    c.blue.push_back(float(cell.blue) / n);
                    c.weight.push_back(n);
                }
        if (int(c.weight.size()) > start) {
            c.blockStart.push_back(start);
            c.blockOf.push_back(block);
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

// The centres that can be nearest to some colour of a block whose values lie within
// lo ... lo + 15 per component: those whose least distance to the block does not exceed
// the smallest greatest distance of any centre.
int Candidates(const Centres& k, int block, int* out) {
    float lo[3] = {float((block >> 8) * 16), float(((block >> 4) & 15) * 16),
                   float((block & 15) * 16)};
    float nearest[256], minmax = INFINITY;
    for (int i = 0; i < k.count; ++i) {
        if (!k.active[i]) continue;
        float x[3] = {k.red[i], k.green[i], k.blue[i]}, near = 0, far = 0;
        for (int a = 0; a < 3; ++a) {
            float hi = lo[a] + 15;
            near += x[a] < lo[a] ? Sq(lo[a] - x[a]) : x[a] > hi ? Sq(x[a] - hi) : 0;
            far += std::max(Sq(x[a] - lo[a]), Sq(x[a] - hi));
        }
        nearest[i] = near;
        minmax = std::min(minmax, far);
    }
    int n = 0;
    for (int i = 0; i < k.count; ++i)
        if (k.active[i] && nearest[i] <= minmax) out[n++] = i;
    return n;
}

// One pass: every colour to its nearest centre, every centre to the mean of its colours.
// Centres that drew no colour, or duplicate an earlier one, are moved to the colours with
// the largest weighted error.
void Pass(const Colours& c, Centres& k, std::vector<float>& error) {
    double sw[256] = {}, sr[256] = {}, sg[256] = {}, sb[256] = {};
    int candidates[256];
    for (size_t blk = 0; blk + 1 < c.blockStart.size(); ++blk) {
        int n = Candidates(k, c.blockOf[blk], candidates);
        for (int p = c.blockStart[blk]; p < c.blockStart[blk + 1]; ++p) {
            float r = c.red[p], g = c.green[p], b = c.blue[p];
            int best = candidates[0];
            float bestDist = INFINITY;
            for (int j = 0; j < n; ++j) {
                int i = candidates[j];
                float d = Sq(r - k.red[i]) + Sq(g - k.green[i]) + Sq(b - k.blue[i]);
                if (d < bestDist) {
                    bestDist = d;
                    best = i;
                }
            }
            float w = c.weight[p];
            error[p] = w * bestDist;
            sw[best] += w;
            sr[best] += double(w) * r;
            sg[best] += double(w) * g;
            sb[best] += double(w) * b;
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
                      [&error](int a, int b) { return error[a] > error[b]; });
    for (int j = 0; j < take; ++j) {
        int p = worst[j], i = idle[j];
        if (error[p] <= 0) break; // every colour is served exactly already
        k.red[i] = c.red[p];
        k.green[i] = c.green[p];
        k.blue[i] = c.blue[p];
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
    if (!q.fineMap) q.fineMap = static_cast<uint16_t*>(std::calloc(kFineCells, sizeof(uint16_t)));
    if (!q.fineMap) return false;
    try {
        Colours colours;
        Gather(q.fine, colours);
        if (colours.weight.empty()) return false;
        Centres k;
        k.count = q.count;
        for (int i = 0; i < k.count; ++i) {
            k.red[i] = q.map[i].rgbRed;
            k.green[i] = q.map[i].rgbGreen;
            k.blue[i] = q.map[i].rgbBlue;
            k.active[i] = true;
        }
        std::vector<float> error(colours.weight.size());
        for (int pass = 0; pass < kPasses; ++pass)
            Pass(colours, k, error);
        StoreCentres(k);
    } catch (const std::bad_alloc&) {
        return false; // the median-cut palette stays
    }
    std::memset(q.fineMap, 0, sizeof(uint16_t) * kFineCells);
    return true;
}

int FillFineBlock(int cell) {
    State& q = Q();
    int r0 = (cell >> 12) & 0x3C, g0 = (cell >> 6) & 0x3C, b0 = cell & 0x3C;
    // In half-units: the centre of cell c is 4c + 1.5, here 8c + 3.
    const int min2[3] = {8 * r0 + 3, 8 * g0 + 3, 8 * b0 + 3};
    int nearest[256], minmax = INT_MAX;
    for (int i = 0; i < q.count; ++i) {
        int x[3] = {2 * q.map[i].rgbRed, 2 * q.map[i].rgbGreen, 2 * q.map[i].rgbBlue};
        int near = 0, far = 0;
        for (int a = 0; a < 3; ++a) {
            int lo = min2[a], hi = lo + 24;
            int dl = x[a] - lo, dh = x[a] - hi;
            near += x[a] < lo ? dl * dl : x[a] > hi ? dh * dh : 0;
            far += std::max(dl * dl, dh * dh);
        }
        nearest[i] = near;
        minmax = std::min(minmax, far);
    }
    int candidates[256], n = 0;
    for (int i = 0; i < q.count; ++i)
        if (nearest[i] <= minmax) candidates[n++] = i;
    for (int r = 0; r < 4; ++r)
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 4; ++b) {
                int c[3] = {min2[0] + 8 * r, min2[1] + 8 * g, min2[2] + 8 * b};
                int best = 0, bestDist = INT_MAX;
                for (int j = 0; j < n; ++j) {
                    const RGBQUAD& e = q.map[candidates[j]];
                    int dr = c[0] - 2 * e.rgbRed, dg = c[1] - 2 * e.rgbGreen,
                        db = c[2] - 2 * e.rgbBlue;
                    int d = dr * dr + dg * dg + db * db;
                    if (d < bestDist) {
                        bestDist = d;
                        best = candidates[j];
                    }
                }
                q.fineMap[((r0 + r) << 12) | ((g0 + g) << 6) | (b0 + b)] = uint16_t(best + 1);
            }
    return q.fineMap[cell];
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
