/*
 * Turns picture rows into PNG rows and deflates a run of them as a band that can be joined with
 * its neighbours into one zlib stream. DeflateBand takes its rows from FilterRow, both for the
 * band itself and for the dictionary before it, so the two agree byte for byte. ZlibHeader gives
 * the bytes that open the stream, and CombineAdler folds the bands' checksums, in row order, into
 * the one that closes it.
 */
#include "codecs/png_deflate.h"

#include "document/dib_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace PngCore {
namespace {
constexpr uint64_t kWindow = 32768; // deflate's look-back
constexpr size_t kOutStep = 256 * 1024;
} // namespace

void FilterRow(DIBImage& image, const RowShape& shape, int y, uint8_t* out) {
    const int width = image.Width();
    const uint8_t* row = image.RowPtr(y);
    if (shape.palette) {
        out[0] = 0; // None: libpng's rule for palette indices too
        uint8_t* p = out + 1;
        std::memset(p, 0, size_t(shape.rowBytes));
        const int perByte = 8 / shape.depth;
        for (int x = 0; x < width; ++x) {
            const unsigned v = shape.map[row[x]];
            const int slot = x % perByte;
            // The leftmost pixel takes the highest bits: at depth 2, pixel 5 lands in byte 1, slot
            // 1, shifted left by 8 - 2 * 2 = 4. The OR needs the cleared row.
            p[x / perByte] |= uint8_t(v << (8 - shape.depth * (slot + 1)));
        }
        return;
    }
    // Up: each byte less the one above it (nothing above the top row).
    out[0] = 2;
    uint8_t* p = out + 1;
    if (y == 0) {
        for (int x = 0; x < width; ++x, row += 3, p += 3)
            p[0] = row[2], p[1] = row[1], p[2] = row[0];
        return;
    }
    const uint8_t* above = image.RowPtr(y - 1);
    for (int x = 0; x < width; ++x, row += 3, above += 3, p += 3) {
        // Differences wrap modulo 256, as PNG filters do: 3 - 5 is stored as 254.
        p[0] = uint8_t(row[2] - above[2]);
        p[1] = uint8_t(row[1] - above[1]);
        p[2] = uint8_t(row[0] - above[0]);
    }
}

void DeflateBand(DIBImage& image, const RowShape& shape, int first, int last, int height,
                 int level, DeflatedBand& band) {
    band = DeflatedBand{};
    z_stream z{};
    // libpng's choice: filtered strategy for filtered rows, the default for indices.
    const int strategy = shape.palette ? Z_DEFAULT_STRATEGY : Z_FILTERED;
    // Negative window bits mean raw deflate, with no zlib header or trailer to stand between
    // joined bands.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) return;
    const uint64_t lineBytes = shape.rowBytes + 1;
    std::vector<uint8_t> line(lineBytes);
    // The rows before the band, filtered again, as the dictionary.
    if (first > 0) {
        // Rounded up to whole rows: with lines of 301 bytes, 109 rows give 32809 bytes, of which
        // the last 32768 are used.
        const int before = int(std::min<uint64_t>(uint64_t(first), (kWindow + lineBytes - 1) / lineBytes));
        std::vector<uint8_t> dictionary(uint64_t(before) * lineBytes);
        for (int i = 0; i < before; ++i)
            FilterRow(image, shape, first - before + i, dictionary.data() + uint64_t(i) * lineBytes);
        const uint64_t use = std::min<uint64_t>(dictionary.size(), kWindow);
        deflateSetDictionary(&z, dictionary.data() + dictionary.size() - use, uInt(use));
    }
    band.bytes.resize(kOutStep);
    size_t used = 0;
    bool failed = false;
    auto pump = [&](int flush) {
        int status;
        do {
            if (used == band.bytes.size()) band.bytes.resize(band.bytes.size() + kOutStep);
            // Set again each round, because the resize may move the buffer.
            z.next_out = band.bytes.data() + used;
            z.avail_out = uInt(band.bytes.size() - used);
            status = deflate(&z, flush);
            used = band.bytes.size() - z.avail_out;
            // Z_BUF_ERROR is no failure here: it only means that nothing was left to do after a
            // round that filled the output exactly.
            if (status == Z_STREAM_ERROR) failed = true;
        } while (!failed && (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END)));
    };
    uint32_t adler = adler32(0, nullptr, 0);
    for (int y = first; y < last && !failed; ++y) {
        FilterRow(image, shape, y, line.data());
        adler = adler32(adler, line.data(), uInt(lineBytes));
        z.next_in = line.data();
        z.avail_in = uInt(lineBytes);
        pump(Z_NO_FLUSH);
    }
    // A sync flush ends the band on a byte boundary without marking the final block, so another
    // band can follow.
    if (!failed) pump(last == height ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    if (failed) return;
    band.bytes.resize(used);
    band.adler = adler;
    band.rawBytes = uint64_t(last - first) * lineBytes;
    band.ok = true;
}

void ZlibHeader(int level, uint8_t out[2]) {
    const unsigned flevel = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    const unsigned cmf = 0x78, flg = flevel << 6;
    out[0] = uint8_t(cmf);
    // The low bits make the 16-bit header a multiple of 31. For level 6, 0x7880 leaves 3, so 28 is
    // added and the byte becomes 0x9C.
    out[1] = uint8_t(flg + (31 - (cmf * 256 + flg) % 31) % 31);
}

uint32_t CombineAdler(uint32_t first, uint32_t second, uint64_t secondBytes) {
    return uint32_t(adler32_combine64(first, second, z_off64_t(secondBytes)));
}

} // namespace PngCore
