// The inverse colour map (filled lazily, 4x4x4 cells at a time) and the mapping of rows
// to colour-map indices, directly or with serpentine Floyd-Steinberg error diffusion.
#include "color/quantizer_state.h"
#include "document/parallel_bands.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

using namespace quantizer_detail;

namespace {

// Error limit for errors -255 ... 255 (index error + 255): small errors pass, medium
// ones are halved above 16, large ones are capped at 32, which keeps dithering from
// smearing edges across the picture.
struct ErrorLimitTable {
    int16_t values[511];
    constexpr ErrorLimitTable() : values{} {
        for (int e = -255; e <= 255; ++e) {
            int a = e < 0 ? -e : e;
            int l = a < 16 ? a : a < 48 ? 16 + (a - 16) / 2 : 32;
            values[e + 255] = int16_t(e < 0 ? -l : l);
        }
    }
};
constexpr ErrorLimitTable errorLimit;

inline int Sq(int v) {
    return v * v;
}

} // namespace

namespace quantizer_detail {

int FillInverseBlock(State& q, int cell) {
    int r0 = (cell >> 10) & 0x1C, g0 = (cell >> 5) & 0x1C, b0 = cell & 0x1C;
    if (q.count <= 0) {
        // No colour map: everything maps to index 0.
        for (int r = 0; r < 4; ++r)
            for (int g = 0; g < 4; ++g)
                for (int b = 0; b < 4; ++b)
                    q.cells[((r0 + r) << 10) | ((g0 + g) << 5) | (b0 + b)] = 1;
        return 1;
    }
    // Centre values of the block's first and last cells, per component.
    const int minR = r0 * 8 + 4, minG = g0 * 8 + 4, minB = b0 * 8 + 4;
    const int maxR = minR + 24, maxG = minG + 24, maxB = minB + 24;
    auto terms = [](int x, int minc, int maxc, int& near, int& far) {
        int centre = minc + 12;
        if (x < minc) {
            near = Sq(x - minc);
            far = Sq(x - maxc);
        } else if (x > maxc) {
            near = Sq(x - maxc);
            far = Sq(x - minc);
        } else {
            near = 0;
            far = x <= centre ? Sq(x - maxc) : Sq(x - minc);
        }
    };
    int nearest[256];
    int minmax = INT_MAX;
    for (int i = 0; i < q.count; ++i) {
        int nr, fr, ng, fg, nb, fb;
        terms(q.map[i].rgbRed, minR, maxR, nr, fr);
        terms(q.map[i].rgbGreen, minG, maxG, ng, fg);
        terms(q.map[i].rgbBlue, minB, maxB, nb, fb);
        nearest[i] = nr + ng + nb;
        minmax = std::min(minmax, fr + fg + fb);
    }

    int bestDist[64];
    uint8_t bestIndex[64];
    std::fill(std::begin(bestDist), std::end(bestDist), INT_MAX);
    std::fill(std::begin(bestIndex), std::end(bestIndex), uint8_t(0));
    for (int i = 0; i < q.count; ++i) {
        if (nearest[i] > minmax) continue;
        // Squared distances to the 64 cell centres, stepped by 8 along each axis:
        // (a + 8)^2 = a^2 + 16a + 64, and the increment grows by 128 per step.
        int dr = minR - q.map[i].rgbRed, dg = minG - q.map[i].rgbGreen,
            db = minB - q.map[i].rgbBlue;
        int distR = dr * dr + dg * dg + db * db;
        int incR = dr * 16 + 64;
        int k = 0;
        for (int r = 0; r < 4; ++r, distR += incR, incR += 128) {
            int distG = distR, incG = dg * 16 + 64;
            for (int g = 0; g < 4; ++g, distG += incG, incG += 128) {
                int dist = distG, incB = db * 16 + 64;
                for (int b = 0; b < 4; ++b, ++k, dist += incB, incB += 128)
                    if (dist < bestDist[k]) {
                        bestDist[k] = dist;
                        bestIndex[k] = uint8_t(i);
                    }
            }
        }
    }
    int k = 0;
    for (int r = 0; r < 4; ++r)
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 4; ++b, ++k)
                q.cells[((r0 + r) << 10) | ((g0 + g) << 5) | (b0 + b)] = uint16_t(bestIndex[k] + 1);
    return q.cells[cell];
}

} // namespace quantizer_detail

// --- Mapping without dithering ----------------------------------------------------------

namespace {

// Index of a colour in a map that is not looked up through the 5-bit cells: its own
// entry in an exact map (the nearest through the cells for a colour that was not
// counted), the nearest through the finer cells in a refined one.
inline int IndexOf(State& q, int red, int green, int blue) {
    if (q.lookup == Lookup::Fine) return FineLookup(q, red, green, blue);
    int i = ExactIndexOf(q, KeyOf(red, green, blue));
    return i >= 0 ? i : LookupCell(q, CellOf(red, green, blue)) - 1;
}

void MapRgbRowByColour(State& q, const uint8_t* src, uint8_t* dst, int width) {
    if (q.lookup == Lookup::Fine) {
        const FineMap* fine = q.fineMap;
        if (FineMapComplete(q))
            for (int x = 0; x < width; ++x, src += 3)
                dst[x] = uint8_t(FilledFineIndex(fine, src[2], src[1], src[0]));
        else
            for (int x = 0; x < width; ++x, src += 3)
                dst[x] = uint8_t(FineIndex(q, src[2], src[1], src[0]));
        return;
    }
    const ExactIndex& exact = q.exact;
    for (int x = 0; x < width; ++x, src += 3) {
        int index = ExactIndexIn(exact, KeyOf(src[2], src[1], src[0]));
        // A colour that was not counted: the nearest through the cells.
        if (index < 0) index = LookupCell(q, CellOf(src[2], src[1], src[0])) - 1;
        dst[x] = uint8_t(index);
    }
}

} // namespace

void Quantizer::MapRgbRow(const uint8_t* src, uint8_t* dst, int width) {
    State& q = *state;
    if (!src || !dst || width <= 0) return;
    UseStoreAsCache(q);
    if (q.lookup != Lookup::Cells) {
        MapRgbRowByColour(q, src, dst, width);
        return;
    }
    const uint16_t* cells = q.cells;
    for (int x = 0; x < width; ++x, src += 3) {
        int cell = CellOf(src[2], src[1], src[0]);
        int v = cells[cell];
        if (!v) v = FillInverseBlock(q, cell);
        dst[x] = uint8_t(v - 1);
    }
}

bool Quantizer::MapsRowsAtOnce() {
    State& q = *state;
    return FineMapComplete(q);
}

void Quantizer::MapRgbRows(const uint8_t* src, uint64_t srcStride, uint8_t* dst, uint64_t dstStride,
                           int count, int width) {
    State& q = *state;
    if (!src || !dst || width <= 0 || count <= 0) return;
    UseStoreAsCache(q);
    if (!FineMapComplete(q)) {
        for (int y = 0; y < count; ++y)
            MapRgbRow(src + uint64_t(y) * srcStride, dst + uint64_t(y) * dstStride, width);
        return;
    }
    // A complete refined map is only read: bands of rows map at once.
    ForEachBand(count, uint64_t(width) * 3, [=, &q](int first, int last) {
        for (int y = first; y < last; ++y)
            MapRgbRowByColour(q, src + uint64_t(y) * srcStride, dst + uint64_t(y) * dstStride,
                              width);
    });
}

namespace {
// Mapped index of a source-palette entry; each entry is looked up once per map.
inline uint8_t SourceIndex(State& q, int k) {
    int v = q.sourceIndex[k];
    if (v < 0) {
        const RGBQUAD& c = q.sourcePalette[k];
        v = q.lookup == Lookup::Cells ? LookupCell(q, q.sourceCell[k]) - 1
                                      : IndexOf(q, c.rgbRed, c.rgbGreen, c.rgbBlue);
        q.sourceIndex[k] = int16_t(v);
    }
    return uint8_t(v);
}
} // namespace

void Quantizer::MapIndexRow(const uint8_t* src, uint8_t* dst, int width) {
    State& q = *state;
    if (!src || !dst || width <= 0) return;
    UseStoreAsCache(q);
    for (int x = 0; x < width; ++x)
        dst[x] = SourceIndex(q, src[x]);
}

int Quantizer::MapColor(int red, int green, int blue) {
    State& q = *state;
    UseStoreAsCache(q);
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
    if (q.lookup != Lookup::Cells) return IndexOf(q, red, green, blue);
    return LookupCell(q, CellOf(red, green, blue)) - 1;
}

// --- Floyd-Steinberg ----------------------------------------------------------------------

int DitherErrorLimit(int error) {
    return errorLimit.values[std::clamp(error, -255, 255) + 255];
}

void Quantizer::ResetDither() {
    State& q = *state;
    if (q.errors) std::memset(q.errors, 0, size_t(q.errorSlots) * 3 * sizeof(int16_t));
    q.rightToLeft = false;
}

bool Quantizer::PrepareDither(int width) {
    State& q = *state;
    if (width < 0) return false;
    int slots = width + 2;
    if (slots <= q.errorSlots && q.errors) return true;
    auto* grown =
        static_cast<int16_t*>(std::realloc(q.errors, size_t(slots) * 3 * sizeof(int16_t)));
    if (!grown) return false;
    // New slots start without error, as after a reset.
    std::memset(grown + size_t(q.errorSlots) * 3, 0,
                size_t(slots - q.errorSlots) * 3 * sizeof(int16_t));
    q.errors = grown;
    q.errorSlots = slots;
    return true;
}

namespace {

// One dithered row in one direction (kStep +1: left to right from slot 0; -1: right to
// left from slot width + 1). With kDamped, three quarters of each pixel's error are
// passed on. `Pixel` gives the red, green and blue of pixel x; each pixel
// is read before its index is written, so source and destination may be the same row.
// `errors` holds width + 2 slots.
template <bool kLimit, bool kDamped, int kStep, class Nearest, class Pixel>
void DitherRun(State& q, int16_t* errors, uint8_t* dst, int width, Nearest nearest, Pixel pixel) {
    int x = kStep > 0 ? 0 : width - 1;
    int16_t* slot = errors + 3 * (kStep > 0 ? 0 : width + 1);
    const RGBQUAD* map = q.map;
    const int16_t* limit = errorLimit.values + 255;
    const uint8_t* clamp = ClampTable();
    int curR = 0, curG = 0, curB = 0;
    int belowR = 0, belowG = 0, belowB = 0;
    int prevR = 0, prevG = 0, prevB = 0;
    for (int n = width; n > 0; --n, x += kStep, slot += 3 * kStep) {
        const int16_t* ahead = slot + 3 * kStep;
        curR = (curR + ahead[0] + 8) >> 4;
        curG = (curG + ahead[1] + 8) >> 4;
        curB = (curB + ahead[2] + 8) >> 4;
        if constexpr (kLimit) {
            curR = limit[curR];
            curG = limit[curG];
            curB = limit[curB];
        }
        int red, green, blue;
        pixel(x, red, green, blue);
        int vR = clamp[curR + red], vG = clamp[curG + green], vB = clamp[curB + blue];
        int index = nearest(vR, vG, vB);
        const RGBQUAD& m = map[index];
        dst[x] = uint8_t(index);
        int eR = vR - m.rgbRed, eG = vG - m.rgbGreen, eB = vB - m.rgbBlue;
        if constexpr (kDamped) {
            eR = eR * 3 / 4;
            eG = eG * 3 / 4;
            eB = eB * 3 / 4;
        }
        slot[0] = int16_t(prevR + 3 * eR);
        slot[1] = int16_t(prevG + 3 * eG);
        slot[2] = int16_t(prevB + 3 * eB);
        prevR = belowR + 5 * eR;
        prevG = belowG + 5 * eG;
        prevB = belowB + 5 * eB;
        belowR = eR;
        belowG = eG;
        belowB = eB;
        curR = 7 * eR;
        curG = 7 * eG;
        curB = 7 * eB;
    }
    slot[0] = int16_t(prevR);
    slot[1] = int16_t(prevG);
    slot[2] = int16_t(prevB);
}

// Rows alternate direction, starting left to right after ResetDither.
template <bool kLimit, bool kDamped, class Nearest, class Pixel>
void DitherRow(State& q, uint8_t* dst, int width, Nearest nearest, Pixel pixel) {
    bool rightToLeft = q.rightToLeft;
    q.rightToLeft = !rightToLeft;
    if (rightToLeft)
        DitherRun<kLimit, kDamped, -1>(q, q.errors, dst, width, nearest, pixel);
    else
        DitherRun<kLimit, kDamped, 1>(q, q.errors, dst, width, nearest, pixel);
}

template <bool kDamped, class Nearest, class Pixel>
void DitherWith(State& q, uint8_t* dst, int width, Nearest nearest, Pixel pixel) {
    if (q.count > 16)
        DitherRow<true, kDamped>(q, dst, width, nearest, pixel);
    else // few colours need all of the error, or flat bands show between dithered ones
        DitherRow<false, false>(q, dst, width, nearest, pixel);
}

// Dithering through the map's own lookup: the 5-bit cells, or the finer cells of a
// refined map. (An exact map has no error to spread: its rows are mapped directly.) A
// refined map of more than 16 colours lies close to the picture's colours, where
// full-strength diffusion mostly adds grain: its rows pass on three quarters of the
// error, which keeps the result nearer the picture.
template <class Pixel> void Dither(State& q, uint8_t* dst, int width, Pixel pixel) {
    if (q.lookup == Lookup::Fine) {
        const FineMap* fine = q.fineMap;
        if (FineMapComplete(q))
            DitherWith<true>(
                q, dst, width,
                [fine](int r, int g, int b) { return FilledFineIndex(fine, r, g, b); }, pixel);
        else
            DitherWith<true>(
                q, dst, width, [&q](int r, int g, int b) { return FineIndex(q, r, g, b); }, pixel);
        return;
    }
    const uint16_t* cells = q.cells;
    DitherWith<false>(
        q, dst, width,
        [&q, cells](int r, int g, int b) {
            int cell = CellOf(r, g, b);
            int v = cells[cell];
            if (!v) v = FillInverseBlock(q, cell);
            return v - 1;
        },
        pixel);
}

// An exact map takes every counted colour as it is: nothing to diffuse.
bool MapExactly(State& q) {
    return q.lookup == Lookup::Exact;
}

} // namespace

void Quantizer::DitherRgbRow(const uint8_t* src, uint8_t* dst, int width) {
    State& q = *state;
    if (!src || !dst || width <= 0) return;
    if (MapExactly(q) || !PrepareDither(width)) {
        // An exact map, or no room for the errors of so wide a row: map it plainly.
        MapRgbRow(src, dst, width);
        q.rightToLeft = !q.rightToLeft;
        return;
    }
    UseStoreAsCache(q);
    Dither(q, dst, width, [src](int x, int& r, int& g, int& b) {
        const uint8_t* s = src + 3 * x;
        b = s[0];
        g = s[1];
        r = s[2];
    });
}

namespace {

// Rows of a complete refined map are dithered in bands of kDitherBand storage rows, each
// on an error buffer of its own, so that bands run at once. A band first dithers the
// kWarmRows rows above it (their indices dropped), so that errors reach its first row
// much as they would from above; every row runs in the direction its number gives. The
// result depends only on the picture, not on the number of cores.
constexpr int kDitherBand = 64, kWarmRows = 8;

template <bool kLimit>
void DitherBand(State& q, const uint8_t* bits, uint64_t stride, uint8_t* dstBits,
                uint64_t dstStride, int band, int rows, int width, int16_t* errors,
                uint8_t* scratch) {
    const FineMap* fine = q.fineMap;
    auto nearest = [fine](int r, int g, int b) { return FilledFineIndex(fine, r, g, b); };
    std::memset(errors, 0, size_t(width + 2) * 3 * sizeof(int16_t));
    const int first = band * kDitherBand, end = std::min(first + kDitherBand, rows);
    for (int y = std::max(0, first - kWarmRows); y < end; ++y) {
        const uint8_t* src = bits + uint64_t(y) * stride;
        uint8_t* dst = y < first ? scratch : dstBits + uint64_t(y) * dstStride;
        auto pixel = [src](int x, int& r, int& g, int& b) {
            const uint8_t* p = src + 3 * x;
            b = p[0];
            g = p[1];
            r = p[2];
        };
        if (y & 1)
            DitherRun<kLimit, kLimit, -1>(q, errors, dst, width, nearest, pixel);
        else
            DitherRun<kLimit, kLimit, 1>(q, errors, dst, width, nearest, pixel);
    }
}

} // namespace

bool Quantizer::DitherRgbRows(const uint8_t* bits, uint64_t stride, uint8_t* dstBits,
                              uint64_t dstStride, int first, int count, int rows, int width) {
    State& q = *state;
    if (!bits || !dstBits || width <= 0 || count <= 0 || first % kDitherBand) return false;
    const int firstBand = first / kDitherBand,
              bands = (std::min(first + count, rows) - first + kDitherBand - 1) / kDitherBand;
    const size_t slots = size_t(width + 2) * 3;
    auto* errors = static_cast<int16_t*>(std::malloc(slots * sizeof(int16_t) * size_t(bands)));
    auto* scratch = static_cast<uint8_t*>(std::malloc(size_t(width) * size_t(bands)));
    const bool ok = errors && scratch;
    if (ok) {
        const bool limit = q.count > 16;
        ForEachBand(bands, uint64_t(kDitherBand) * uint64_t(width) * 3, [=, &q](int b0, int b1) {
            for (int b = b0; b < b1; ++b) {
                int16_t* e = errors + slots * size_t(b);
                uint8_t* s = scratch + size_t(width) * size_t(b);
                if (limit)
                    DitherBand<true>(q, bits, stride, dstBits, dstStride, firstBand + b, rows,
                                     width, e, s);
                else
                    DitherBand<false>(q, bits, stride, dstBits, dstStride, firstBand + b, rows,
                                      width, e, s);
            }
        });
    }
    std::free(errors);
    std::free(scratch);
    return ok;
}

int DitherBandRows() {
    return kDitherBand;
}

void Quantizer::DitherIndexRow(const uint8_t* src, uint8_t* dst, int width) {
    State& q = *state;
    if (!src || !dst || width <= 0) return;
    if (MapExactly(q) || !PrepareDither(width)) {
        MapIndexRow(src, dst, width);
        q.rightToLeft = !q.rightToLeft;
        return;
    }
    UseStoreAsCache(q);
    const RGBQUAD* palette = q.sourcePalette;
    Dither(q, dst, width, [src, palette](int x, int& r, int& g, int& b) {
        const RGBQUAD& c = palette[src[x]];
        b = c.rgbBlue;
        g = c.rgbGreen;
        r = c.rgbRed;
    });
}
