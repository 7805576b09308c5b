// Refined palettes, when the RefinePalette setting asks for them. The median cut works on
// 5-bit cells and gives each box the mean of its cell centres; the refinement runs passes
// of k-means (Lloyd's) over the picture's own colours instead, seeded with the median-cut
// palette, in RGB, the space in which the result's error is judged. The colours come
// from a histogram of 7-bit cells that keeps the sums of its pixels, so every cell's
// mean is exact; the first passes run on coarser cells made from it, which find the
// rough shape quickly, the last ones on the 7-bit cells. Entries that duplicate others or
// draw no pixels are moved to the colours the palette serves worst, and the final entries
// are all distinct. Every colour then maps to its exact nearest entry.
#include "color/quantizer_state.h"
#include "document/parallel_bands.h"
#include "settings/settings.h"

#include <algorithm>
#include <atomic>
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
// Passes over the colours of the 5-bit, 6-bit and 7-bit cells.
constexpr int kRoughPasses = 12, kMiddlePasses = 12, kFinePasses = 48;

inline void AddToCell(FineCell& c, uint64_t n, int red, int green, int blue) {
    uint32_t room = kFineLimit - c.count;
    uint32_t add = n < room ? uint32_t(n) : room;
    c.count += add;
    c.red += add * uint32_t(red);
    c.green += add * uint32_t(green);
    c.blue += add * uint32_t(blue);
}

} // namespace

void BeginFineCounting(State& q) {
    q.refine = settings.RefinePalette != 0;
    if (!q.refine || q.fine) return;
    q.fine = static_cast<FineCell*>(std::calloc(kFineCells, sizeof(FineCell)));
    if (!q.fine) q.refine = false; // short of memory: the median-cut palette stays
}

void ForgetFineCounts(State& q) {
    // Freed rather than cleared: a fresh block of zero pages costs less than clearing
    // 32 MB, most of it never touched.
    if (q.fineUsed) {
        std::free(q.fine);
        q.fine = nullptr;
    }
    if (q.sourceCounted) std::memset(q.sourceCounts, 0, sizeof q.sourceCounts);
    q.fineUsed = q.sourceCounted = q.refine = false;
    q.fineRows = 0;
}

void FineRgbRow(State& q, const uint8_t* row, int width) {
    FineCell* fine = q.fine;
    // Long rows are sampled: a few thousand colours a row describe a picture well enough,
    // and each row starts one pixel further on, so that no column is favoured.
    int step = std::min(1 + width / 2048, 1);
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

void FineIndexRow(State& q, const uint8_t* row, int width) {
    for (int x = 0; x < width; ++x)
        ++q.sourceCounts[row[x]];
    q.sourceCounted = true;
}

void FlushSourceCounts(State& q) {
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

// A grid of side^3 cells, halved: each cell the sum of 2x2x2 cells.
std::vector<FineCell> Halve(const FineCell* grid, int side) {
    const int half = side / 2;
    std::vector<FineCell> out(size_t(half) * half * half);
    for (int r = 0; r < side; ++r)
        for (int g = 0; g < side; ++g) {
            const FineCell* in = grid + (size_t(r) * side + g) * side;
            FineCell* o = out.data() + (size_t(r / 2) * half + g / 2) * half;
            for (int b = 0; b < side; ++b) {
                FineCell& c = o[b / 2];
                c.count += in[b].count;
                c.red += in[b].red;
                c.green += in[b].green;
                c.blue += in[b].blue;
            }
        }
    return out;
}

// The colours of a histogram grid as weighted points: the mean and pixel count of each
// populated cell. They are ordered by blocks of 4x4x4 cells, so that the colours of one
// block are searched against a short list of entries, and the blocks by groups of 2x2x2
// blocks, whose list is found first and narrows the search for each of its blocks.
struct Colours {
    std::vector<float> red, green, blue, weight;
    std::vector<int> blockStart; // of each populated block, plus the end
    std::vector<float> blockLo;  // its smallest red, green, blue value
    std::vector<int> blockGroup; // its group of 2x2x2 blocks
    float blockSize = 0;         // values a side
};

void Gather(const FineCell* grid, int side, Colours& c) {
    const int groupsPerSide = side / 8;
    c.blockSize = float(4 * (256 / side));
    for (int gr = 0; gr < groupsPerSide; ++gr)
        for (int gg = 0; gg < groupsPerSide; ++gg)
            for (int gb = 0; gb < groupsPerSide; ++gb)
                for (int k = 0; k < 8; ++k) {
                    const int br = 2 * gr + (k >> 2), bg = 2 * gg + ((k >> 1) & 1),
                              bb = 2 * gb + (k & 1);
                    int start = int(c.weight.size());
                    for (int r = br * 4; r < br * 4 + 4; ++r)
                        for (int g = bg * 4; g < bg * 4 + 4; ++g)
                            for (int b = bb * 4; b < bb * 4 + 4; ++b) {
                                const FineCell& cell = grid[(size_t(r) * side + g) * side + b];
                                if (!cell.count) continue;
                                double n = cell.count;
                                c.red.push_back(float(cell.red / n));
                                c.green.push_back(float(cell.green / n));
                                c.blue.push_back(float(cell.blue / n));
                                c.weight.push_back(float(n));
                            }
                    if (int(c.weight.size()) > start) {
                        c.blockStart.push_back(start);
                        c.blockGroup.push_back((gr * groupsPerSide + gg) * groupsPerSide + gb);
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

// The centres of `from` (n of them) that can be nearest to some colour whose components
// lie within lo ... lo + size - 1: those whose least distance to that box does not exceed
// the smallest greatest distance of any of them. In the order of `from`.
int Candidates(const Positions& k, const int* from, int n, const float* lo, float size, int* out) {
    float nearest[256], farthest[256];
    const float hi[3] = {lo[0] + size - 1, lo[1] + size - 1, lo[2] + size - 1};
    for (int j = 0; j < n; ++j) {
        const int i = from[j];
        nearest[j] = NearTerm(k.red[i], lo[0], hi[0]) + NearTerm(k.green[i], lo[1], hi[1]) +
                     NearTerm(k.blue[i], lo[2], hi[2]);
        farthest[j] = FarTerm(k.red[i], lo[0], hi[0]) + FarTerm(k.green[i], lo[1], hi[1]) +
                      FarTerm(k.blue[i], lo[2], hi[2]);
    }
    float minmax = INFINITY;
    for (int j = 0; j < n; ++j)
        minmax = std::min(minmax, farthest[j]);
    int count = 0;
    for (int j = 0; j < n; ++j)
        if (nearest[j] <= minmax) out[count++] = from[j];
    return count;
}

// The weighted sums of the colours nearest to each centre, over some blocks.
struct Sums {
    double weight[256], red[256], green[256], blue[256];
};

// What the passes over one set of colours share: each colour's weighted error in the
// last pass and the sums of the parts.
struct PassState {
    std::vector<float> error;
    std::vector<Sums> parts;
};

// Every colour of blocks first ... last - 1 to its nearest centre.
void Assign(const Colours& c, const Positions& at, PassState& st, int first, int last, Sums& s) {
    std::memset(&s, 0, sizeof s);
    int all[256], groupList[256], list[256];
    float lr[256], lg[256], lb[256], dist[256];
    for (int i = 0; i < at.count; ++i)
        all[i] = i;
    // Every centre that can be nearest in a block can be so in its group, so searching a
    // block among its group's candidates finds the same ones.
    int group = -1, inGroup = 0;
    for (int blk = first; blk < last; ++blk) {
        const float* lo = &c.blockLo[3 * size_t(blk)];
        if (c.blockGroup[size_t(blk)] != group) {
            group = c.blockGroup[size_t(blk)];
            const float size = 2 * c.blockSize;
            const float groupLo[3] = {std::floor(lo[0] / size) * size,
                                      std::floor(lo[1] / size) * size,
                                      std::floor(lo[2] / size) * size};
            inGroup = Candidates(at, all, at.count, groupLo, size, groupList);
        }
        int n = Candidates(at, groupList, inGroup, lo, c.blockSize, list);
        if (n == 0) continue; // no active centre at all
        for (int j = 0; j < n; ++j) {
            lr[j] = at.red[list[j]];
            lg[j] = at.green[list[j]];
            lb[j] = at.blue[list[j]];
        }
        for (int p = c.blockStart[size_t(blk)]; p < c.blockStart[size_t(blk) + 1]; ++p) {
            const size_t q = size_t(p);
            float r = c.red[q], g = c.green[q], b = c.blue[q];
            // Distances first (a loop the compiler vectorizes), then the nearest.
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
            float w = c.weight[q];
            st.error[q] = w * bestDist;
            s.weight[i] += w;
            s.red[i] += double(w) * r;
            s.green[i] += double(w) * g;
            s.blue[i] += double(w) * b;
        }
    }
}

// The blocks of a pass are split into this many parts, whatever the number of cores, and
// their sums added in order: the palette does not depend on the machine.
constexpr int kParts = 64;

// One pass: every colour to its nearest centre, every centre to the mean of its colours.
// Centres that drew no colour, or duplicate an earlier one, are moved to the colours with
// the largest weighted error.
void Pass(const Colours& c, Centres& k, PassState& st) {
    const Positions at = PositionsOf(k);
    const int blocks = int(c.blockStart.size()) - 1;
    // Parts end where a share of the colours ends.
    auto partStart = [&](int part) {
        if (part >= kParts) return blocks;
        int64_t target = int64_t(c.weight.size()) * part / kParts;
        return int(std::lower_bound(c.blockStart.begin(), c.blockStart.end() - 1, int(target)) -
                   c.blockStart.begin());
    };
    // Bands start only for pictures with many colours (tens of thousands).
    ForEachBand(kParts, uint64_t(c.weight.size()) * 16 / kParts, [&](int first, int last) {
        for (int part = first; part < last; ++part)
            Assign(c, at, st, partStart(part), partStart(part + 1), st.parts[size_t(part)]);
    });
    Sums total;
    std::memset(&total, 0, sizeof total);
    for (const Sums& s : st.parts)
        for (int i = 0; i < k.count; ++i) {
            total.weight[i] += s.weight[i];
            total.red[i] += s.red[i];
            total.green[i] += s.green[i];
            total.blue[i] += s.blue[i];
        }
    for (int i = 0; i < k.count; ++i) {
        k.active[i] = total.weight[i] > 0;
        if (!k.active[i]) continue;
        k.red[i] = float(total.red[i] / total.weight[i]);
        k.green[i] = float(total.green[i] / total.weight[i]);
        k.blue[i] = float(total.blue[i] / total.weight[i]);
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
    const std::vector<float>& error = st.error;
    std::vector<int> worst(error.size());
    for (size_t p = 0; p < worst.size(); ++p)
        worst[p] = int(p);
    int take = std::min<int>(idleCount, int(worst.size()));
    std::partial_sort(worst.begin(), worst.begin() + take, worst.end(), [&error](int a, int b) {
        return error[size_t(a)] > error[size_t(b)] || (error[size_t(a)] == error[size_t(b)] && a < b);
    });
    for (int j = 0; j < take; ++j) {
        int p = worst[size_t(j)], i = idle[j];
        if (error[size_t(p)] <= 0) break; // every colour is served exactly already
        k.red[i] = c.red[size_t(p)];
        k.green[i] = c.green[size_t(p)];
        k.blue[i] = c.blue[size_t(p)];
        k.active[i] = true;
    }
}

void Passes(const Colours& c, Centres& k, int passes) {
    if (c.weight.empty()) return;
    PassState st;
    st.error.resize(c.weight.size());
    st.parts.resize(kParts);
    for (int pass = 0; pass < passes; ++pass)
        Pass(c, k, st);
}

// Rounds the centres into the colour map, moving any entry that would repeat an earlier
// one to the nearest colour not yet taken.
void StoreCentres(State& q, const Centres& k) {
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

namespace {
void FillAllBlocks(FineMap& m, int n);
}

bool RefineColorMap(State& q) {
    if (!q.fineUsed || q.count <= 0) return false;
    if (!q.fineMap) {
        q.fineMap = static_cast<FineMap*>(std::calloc(1, sizeof(FineMap)));
        if (!q.fineMap) return false;
    }
    try {
        Centres k;
        k.count = q.count;
        for (int i = 0; i < k.count; ++i) {
            k.red[i] = q.map[i].rgbRed;
            k.green[i] = q.map[i].rgbGreen;
            k.blue[i] = q.map[i].rgbBlue;
            k.active[i] = true;
        }
        {
            std::vector<FineCell> middle = Halve(q.fine, kFineSide);
            {
                std::vector<FineCell> rough = Halve(middle.data(), kFineSide / 2);
                Colours c;
                Gather(rough.data(), kFineSide / 4, c);
                if (c.weight.empty()) return false;
                Passes(c, k, kRoughPasses);
            }
            Colours c;
            Gather(middle.data(), kFineSide / 2, c);
            Passes(c, k, kMiddlePasses);
        }
        Colours c;
        Gather(q.fine, kFineSide, c);
        Passes(c, k, kFinePasses);
        StoreCentres(q, k);
    } catch (const std::bad_alloc&) {
        return false; // the median-cut palette stays
    }
    FineMap& m = *q.fineMap;
    std::memset(m.filled, 0, sizeof m.filled);
    m.complete = false;
    m.listBytes = 0;
    for (int i = 0; i < 256; ++i) {
        m.red[i] = i < q.count ? q.map[i].rgbRed : 0;
        m.green[i] = i < q.count ? q.map[i].rgbGreen : 0;
        m.blue[i] = i < q.count ? q.map[i].rgbBlue : 0;
    }
    FillAllBlocks(m, q.count);
    return true;
}

namespace {

// Least and greatest squared distance from x to the values lo ... lo + size - 1.
inline int NearOf(int x, int lo, int size) {
    int c = x < lo ? lo : x;
    c = c > lo + size - 1 ? lo + size - 1 : c;
    return (x - c) * (x - c);
}
inline int FarOf(int x, int lo, int size) {
    int a = (x - lo) * (x - lo), b = (x - lo - size + 1) * (x - lo - size + 1);
    return a > b ? a : b;
}

// The entries of `from` that can be nearest to some colour of the box of `size` values a
// side at lo: those whose least distance to the box does not exceed the smallest greatest
// distance of any of them. In the order of `from`.
int BoxCandidates(const FineMap& m, const int* from, int n, const int lo[3], int size, int* out) {
    int nearest[256], farthest[256];
    for (int j = 0; j < n; ++j) {
        int i = from[j];
        nearest[j] = NearOf(m.red[i], lo[0], size) + NearOf(m.green[i], lo[1], size) +
                     NearOf(m.blue[i], lo[2], size);
        farthest[j] = FarOf(m.red[i], lo[0], size) + FarOf(m.green[i], lo[1], size) +
                      FarOf(m.blue[i], lo[2], size);
    }
    int minmax = INT_MAX;
    for (int j = 0; j < n; ++j)
        minmax = std::min(minmax, farthest[j]);
    int count = 0;
    for (int j = 0; j < n; ++j)
        if (nearest[j] <= minmax) out[count++] = from[j];
    return count;
}

// Room for `bytes` more candidate bytes; false when memory is short.
bool ReserveLists(FineMap& m, size_t bytes) {
    if (m.listBytes + bytes <= m.listCapacity) return true;
    size_t capacity = std::max(m.listCapacity * 2, m.listBytes + bytes + (size_t(1) << 16));
    auto* grown = static_cast<uint8_t*>(std::realloc(m.lists, capacity));
    if (!grown) return false;
    m.lists = grown;
    m.listCapacity = capacity;
    return true;
}

// The nearest entry to a colour among candidates, by brute force (the earlier keeps a tie).
int NearestAmong(const FineMap& m, const int* list, int n, int red, int green, int blue) {
    int best = list[0], bestDist = INT_MAX;
    for (int j = 0; j < n; ++j) {
        int i = list[j], dr = red - m.red[i], dg = green - m.green[i], db = blue - m.blue[i];
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// The most candidate bytes one block can need: 64 cells of a count and 255 indices.
constexpr size_t kBlockListBytes = 64 * 256;

// The 64 cells of a block of the finer map, for a map of n entries. Candidate lists go to
// `lists` (room for kBlockListBytes) and their places within it to the cells' listAt
// (short ones stay in listAt itself);
// returns the bytes written. Writes only the block's own cells and reads only the map's
// colours, so blocks can be filled at once.
size_t FillBlockCells(FineMap& m, int n, int block, uint8_t* lists) {
    int all[256], blockList[256], cellList[256];
    n = std::max(n, 1);
    for (int i = 0; i < n; ++i)
        all[i] = i;
    const int blockLo[3] = {(block >> 8) << 4, ((block >> 4) & 15) << 4, (block & 15) << 4};
    const int inBlock = BoxCandidates(m, all, n, blockLo, 16, blockList);
    size_t bytes = 0;
    uint64_t shared = 0;
    // Each cell's own candidates among the block's; a cell that has one holds it.
    for (int k = 0; k < 64; ++k) {
        const int lo[3] = {blockLo[0] + 4 * (k >> 4), blockLo[1] + 4 * ((k >> 2) & 3),
                           blockLo[2] + 4 * (k & 3)};
        int count = BoxCandidates(m, blockList, inBlock, lo, 4, cellList);
        const int slot = (block << 6) | k;
        if (count == 1) {
            m.index[slot] = uint8_t(cellList[0]);
        } else if (count <= 3) {
            shared |= uint64_t(1) << k;
            m.listAt[slot] = kInlineList | uint32_t(count) << 24 | uint32_t(cellList[0]) |
                             uint32_t(cellList[1]) << 8 |
                             uint32_t(count == 3 ? cellList[2] : 0) << 16;
        } else if (count <= 255) {
            shared |= uint64_t(1) << k;
            m.listAt[slot] = uint32_t(bytes);
            lists[bytes++] = uint8_t(count);
            for (int j = 0; j < count; ++j)
                lists[bytes++] = uint8_t(cellList[j]);
        } else {
            // Not seen in practice: the entry nearest to the cell's centre answers for it.
            m.index[slot] = uint8_t(NearestAmong(m, cellList, count, lo[0] + 2, lo[1] + 2, lo[2] + 2));
        }
    }
    m.shared[block] = shared;
    return bytes;
}

// Moves the list places of a block's cells by `base`.
void ShiftLists(FineMap& m, int block, uint32_t base) {
    for (int k = 0; k < 64; ++k)
        if (((m.shared[block] >> k) & 1) && !(m.listAt[(block << 6) | k] & kInlineList))
            m.listAt[(block << 6) | k] += base;
}

// Fills every block of the finer map, in parts on several cores, so that mapping needs
// no more filling and can itself run on several threads. The lists of the parts are
// joined in order: the map does not depend on the number of cores. Short of memory,
// the blocks stay unfilled and fill as they are met.
void FillAllBlocks(FineMap& m, int n) {
    constexpr int kBlocks = 4096, kFillParts = 64, kPerPart = kBlocks / kFillParts;
    try {
        std::vector<std::vector<uint8_t>> parts(kFillParts);
        std::atomic<bool> shortOfMemory{false};
        ForEachBand(kFillParts, uint64_t(1) << 20, [&](int first, int last) {
            try { // nothing may leave a worker thread
                std::vector<uint8_t> buffer(kBlockListBytes);
                for (int part = first; part < last; ++part)
                    for (int block = part * kPerPart; block < (part + 1) * kPerPart; ++block) {
                        size_t bytes = FillBlockCells(m, n, block, buffer.data());
                        // Places within the part for now.
                        std::vector<uint8_t>& out = parts[size_t(part)];
                        ShiftLists(m, block, uint32_t(out.size()));
                        out.insert(out.end(), buffer.begin(),
                                   buffer.begin() + std::ptrdiff_t(bytes));
                    }
            } catch (const std::bad_alloc&) {
                shortOfMemory = true;
            }
        });
        if (shortOfMemory) throw std::bad_alloc();
        size_t total = 0;
        for (const auto& part : parts)
            total += part.size();
        if (!ReserveLists(m, total)) return;
        for (int part = 0; part < kFillParts; ++part) {
            for (int block = part * kPerPart; block < (part + 1) * kPerPart; ++block)
                ShiftLists(m, block, uint32_t(m.listBytes));
            const auto& bytes = parts[size_t(part)];
            if (!bytes.empty()) std::memcpy(m.lists + m.listBytes, bytes.data(), bytes.size());
            m.listBytes += bytes.size();
        }
        std::memset(m.filled, 1, sizeof m.filled);
        m.complete = true;
    } catch (const std::bad_alloc&) {
        std::memset(m.filled, 0, sizeof m.filled);
        m.complete = false;
        m.listBytes = 0;
    }
}

} // namespace

int FillFineBlock(State& q, int red, int green, int blue) {
    FineMap& m = *q.fineMap;
    const int block = FineBlockOf(red, green, blue);
    if (ReserveLists(m, kBlockListBytes)) {
        size_t bytes = FillBlockCells(m, q.count, block, m.lists + m.listBytes);
        ShiftLists(m, block, uint32_t(m.listBytes));
        m.listBytes += bytes;
    } else {
        // Short of memory: each cell takes the entry nearest to its centre.
        int all[256], n = std::max(q.count, 1);
        for (int i = 0; i < n; ++i)
            all[i] = i;
        const int lo[3] = {red & 0xF0, green & 0xF0, blue & 0xF0};
        for (int k = 0; k < 64; ++k)
            m.index[(block << 6) | k] =
                uint8_t(NearestAmong(m, all, n, lo[0] + 4 * (k >> 4) + 2,
                                     lo[1] + 4 * ((k >> 2) & 3) + 2, lo[2] + 4 * (k & 3) + 2));
        m.shared[block] = 0;
    }
    m.filled[block] = 1;
    return FilledFineIndex(&m, red, green, blue);
}

bool FineMapComplete(State& q) {
    const FineMap* m = q.fineMap;
    return m && q.lookup == Lookup::Fine && m->complete;
}

void FreeRefinement(State& q) {
    std::free(q.fine);
    if (q.fineMap) std::free(q.fineMap->lists);
    std::free(q.fineMap);
    q.fine = nullptr;
    q.fineMap = nullptr;
    q.fineUsed = q.sourceCounted = q.refine = false;
    if (q.lookup == Lookup::Fine) q.lookup = Lookup::Cells;
}

} // namespace quantizer_detail
