// Decompression bombs: files of a few hundred kilobytes at most whose pictures would
// take gigabytes or whose decoding would take seconds to minutes. Each is a valid file
// that a reader without limits decodes to the end; the tests (and bench/bombs.sh,
// through bench/make_bombs.cpp) write them into a folder.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace bombs {

using Bytes = std::vector<uint8_t>;

inline void Le16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Le32(Bytes& b, uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
inline void Be16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A GIF of one width x height image of colour 0. The LZW codes build ever longer strings
// of that colour until the table is full, then repeat the longest (4091 pixels in 12
// bits), so that 65535 x 65535 pixels (4 GiB) take about 1.6 MB.
inline Bytes Gif(int width, int height) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Le16(b, uint32_t(width));
    Le16(b, uint32_t(height));
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255}); // two colours
    b.push_back(0x2C);
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, uint32_t(width));
    Le16(b, uint32_t(height));
    b.push_back(0);
    b.push_back(2); // minimum code size

    Bytes data;
    uint32_t acc = 0;
    int bits = 0, size = 3, nextFree = 6;
    auto put = [&](int code) {
        acc |= uint32_t(code) << bits;
        for (bits += size; bits >= 8; bits -= 8, acc >>= 8)
            data.push_back(uint8_t(acc));
    };
    const uint64_t total = uint64_t(width) * uint64_t(height);
    put(4); // clear
    put(0);
    uint64_t pixels = 1;
    int longest = 0;
    while (pixels < total) {
        // While the table has room, each code is the one about to be defined: the
        // previous string plus its first pixel, one longer each time.
        const int code = nextFree < 4096 ? nextFree : longest;
        put(code);
        pixels += uint64_t(code - 4);
        if (nextFree < 4096) {
            longest = nextFree++;
            if (nextFree == (1 << size) && size < 12) ++size;
        }
    }
    put(5); // end
    if (bits > 0) data.push_back(uint8_t(acc));
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        b.push_back(uint8_t(n));
        b.insert(b.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// A black RGB TIFF, PackBits-compressed, whose strips of 9 rows all point at the same
// compressed strip: 65535 x 32000 pixels (6.3 GB) in about 60 KB.
inline Bytes Tiff(uint32_t width, uint32_t height) {
    const uint32_t rowsPerStrip = 9;
    const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    // One row of zeros: runs of 128 (0x81, 0) and a last shorter run.
    Bytes row;
    for (uint64_t left = uint64_t(width) * 3; left > 0;) {
        const uint32_t n = uint32_t(std::min<uint64_t>(left, 128));
        row.push_back(uint8_t(1 - int(n)));
        row.push_back(0);
        left -= n;
    }
    Bytes strip;
    for (uint32_t r = 0; r < rowsPerStrip; ++r)
        strip.insert(strip.end(), row.begin(), row.end());

    const uint16_t kEntries = 10;
    const uint32_t ifd = 8, ifdBytes = 2 + 12 * kEntries + 4;
    const uint32_t bpsAt = ifd + ifdBytes, offsetsAt = bpsAt + 6;
    const uint32_t countsAt = offsetsAt + 4 * strips, dataAt = countsAt + 4 * strips;
    Bytes b = {'I', 'I', 42, 0};
    Le32(b, ifd);
    Le16(b, kEntries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Le16(b, tag);
        Le16(b, type);
        Le32(b, count);
        if (type == 3 && count == 1) {
            Le16(b, value);
            Le16(b, 0);
        } else {
            Le32(b, value);
        }
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 3, bpsAt);
    entry(259, 3, 1, 32773); // PackBits
    entry(262, 3, 1, 2);     // RGB
    entry(273, 4, strips, offsetsAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, strips, countsAt);
    entry(284, 3, 1, 1);
    Le32(b, 0);
    for (int i = 0; i < 3; ++i)
        Le16(b, 8);
    for (uint32_t i = 0; i < strips; ++i)
        Le32(b, dataAt);
    for (uint32_t i = 0; i < strips; ++i)
        Le32(b, uint32_t(strip.size()));
    b.insert(b.end(), strip.begin(), strip.end());
    return b;
}

// A grey progressive JPEG of width x height whose first scan gives every block its DC
// value and whose `acScans` further scans each cover all the blocks again, coded as
// end-of-band runs of up to 32767 blocks: nothing for a decoder to warn about, and
// every scan a walk over the whole coefficient buffer.
inline Bytes ProgressiveJpeg(uint32_t width, uint32_t height, int acScans) {
    Bytes b = {0xFF, 0xD8};
    b.insert(b.end(), {0xFF, 0xDB, 0, 67, 0});
    b.insert(b.end(), 64, uint8_t(1));
    b.insert(b.end(), {0xFF, 0xC2, 0, 11, 8});
    Be16(b, height);
    Be16(b, width);
    b.insert(b.end(), {1, 1, 0x11, 0});
    // DC table 0: category 0 as the one code "0". AC table 0: EOB0 ... EOB14, codes of
    // four bits in symbol order.
    b.insert(b.end(), {0xFF, 0xC4, 0, 20, 0x00, 1});
    b.insert(b.end(), 15, uint8_t(0));
    b.push_back(0);
    b.insert(b.end(), {0xFF, 0xC4, 0, 34, 0x10, 0, 0, 0, 15});
    b.insert(b.end(), 12, uint8_t(0));
    for (int r = 0; r <= 14; ++r)
        b.push_back(uint8_t(r << 4));

    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc = acc << 1 | ((value >> i) & 1);
            if (++bits == 8) {
                b.push_back(uint8_t(acc));
                if (acc == 0xFF) b.push_back(0);
                acc = 0;
                bits = 0;
            }
        }
    };
    auto flush = [&] {
        while (bits != 0)
            put(1, 1);
    };
    const uint64_t blocks = uint64_t((width + 7) / 8) * ((height + 7) / 8);
    b.insert(b.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 0, 0});
    for (uint64_t i = 0; i < blocks; ++i)
        put(0, 1);
    flush();
    for (int s = 0; s < acScans; ++s) {
        b.insert(b.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 1, 63, 0});
        for (uint64_t left = blocks; left > 0;) {
            const uint32_t run = uint32_t(std::min<uint64_t>(left, 32767));
            int r = 0;
            while ((2u << r) <= run)
                ++r;
            put(uint32_t(r), 4);
            put(run - (1u << r), r);
            left -= run;
        }
        flush();
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

} // namespace bombs
