// The picture data of a PNG file deflated in bands of rows on several cores, as one zlib
// stream: each band is raw deflate ending on a byte boundary (the last one finished),
// primed with the 32 KiB of filtered rows before it, so that the bands join into the
// stream a single deflate would have made, give or take a few bytes per band.
#pragma once
#include <cstdint>
#include <vector>

class DIBImage;

namespace PngCore {

// How picture rows become PNG rows.
struct RowShape {
    bool palette = false;      // indices packed to `depth`, no filter; else RGB, Up filter
    int depth = 8;             // bits per index of a palette picture
    const uint8_t* map = nullptr; // index map of a palette picture (256 entries)
    uint64_t rowBytes = 0;     // of a PNG row, without its filter byte
};

// Picture row y (0 the top) as its PNG row into `out` (1 + rowBytes bytes). The picture
// is locked.
void FilterRow(DIBImage& image, const RowShape& shape, int y, uint8_t* out);

struct DeflatedBand {
    std::vector<uint8_t> bytes;
    uint32_t adler = 1;    // Adler-32 of the band's filtered rows alone
    uint64_t rawBytes = 0; // their length
    bool ok = false;       // false: zlib refused (out of memory)
};

// Rows [first, last) of `height` deflated at `level` as one band; the band that ends at
// `height` finishes the deflate stream. Runs on any thread: it only reads the locked
// picture.
void DeflateBand(DIBImage& image, const RowShape& shape, int first, int last, int height,
                 int level, DeflatedBand& band);

// The two bytes that open a zlib stream of `level` (the window of 32 KiB).
void ZlibHeader(int level, uint8_t out[2]);
// The Adler-32 of two pieces one after the other, from theirs.
uint32_t CombineAdler(uint32_t first, uint32_t second, uint64_t secondBytes);

} // namespace PngCore
