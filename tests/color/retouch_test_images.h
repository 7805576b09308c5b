// Small pictures for the retouch tests: true colour from a colour function, palette
// pictures from a table and an index function, and their bytes for comparisons.
#pragma once
#include "document/dib_image.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

namespace retouchtest {

// Channels are int rather than uint8_t so that they print as numbers and can be subtracted without
// wrapping. The equality and the stream operator are what EXPECT_EQ needs to compare and report
// colours.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Calls colour row by row from y = 0, left to right, and stores the result in DIB byte order:
// blue, green, red. A failed Create or Lock returns false before colour is called.
inline bool MakeTrueColor(DIBImage& image, int w, int h, const std::function<Rgb(int, int)>& colour) {
    if (!image.Create(w, h, true) || !image.Lock()) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = colour(x, y);
            uint8_t* p = image.RowPtr(y) + 3 * x;
            p[0] = uint8_t(c.b);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.r);
        }
    image.Unlock();
    return true;
}

inline bool MakeRandomTrueColor(DIBImage& image, int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    // The braces evaluate left to right, so red takes the first number of each pixel. Together
    // with the fixed visiting order, a seed gives the same picture on each run.
    return MakeTrueColor(image, w, h, [&](int, int) {
        return Rgb{int(rng() & 255), int(rng() & 255), int(rng() & 255)};
    });
}

// The result of index is cut to a byte and not checked against the table, so callers keep it below
// table.size().
inline bool MakePalette(DIBImage& image, int w, int h, const std::vector<Rgb>& table,
                        const std::function<int(int, int)>& index) {
    std::vector<RGBQUAD> quads;
    for (const Rgb& c : table)
        quads.push_back(RGBQUAD{uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0});
    if (!image.Create(w, h, false, quads.data(), int(quads.size())) || !image.Lock()) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.RowPtr(y)[x] = uint8_t(index(x, y));
    image.Unlock();
    return true;
}

// The pixel bytes (rows as stored) and the colour table of a picture.
inline std::vector<uint8_t> PixelBytes(DIBImage& image) {
    std::vector<uint8_t> bytes;
    if (!image.Lock()) return bytes;
    bytes.assign(image.BitsPtr(), image.BitsPtr() + image.BitsBytes());
    image.Unlock();
    return bytes;
}
inline std::vector<Rgb> ColorTable(DIBImage& image) {
    // GetColorTable gets room for 256 entries, the most an 8-bit picture can have; only the first
    // NumColors() are returned.
    std::vector<RGBQUAD> quads(256);
    image.GetColorTable(quads.data());
    std::vector<Rgb> out;
    for (int i = 0; i < image.NumColors(); ++i)
        out.push_back(Rgb{quads[size_t(i)].rgbRed, quads[size_t(i)].rgbGreen, quads[size_t(i)].rgbBlue});
    return out;
}
// For true-colour pictures only, as it steps 3 bytes per pixel. A failed lock gives black.
inline Rgb PixelAt(DIBImage& image, int x, int y) {
    Rgb c{};
    if (!image.Lock()) return c;
    const uint8_t* p = image.RowPtr(y) + 3 * x;
    c = Rgb{p[2], p[1], p[0]};
    image.Unlock();
    return c;
}

} // namespace retouchtest
