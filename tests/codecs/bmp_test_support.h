// Helpers of the bitmap and dispatch tests: hand-made BMP files, pictures as RGB bytes,
// and pictures made by ImageMagick.
#pragma once
#include "document/dib_image.h"
#include "platform/steering.h"
#include "test_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bmptest {

// The fields of a bitmap file; pixel rows are given as they go into the file.
struct BmpSpec {
    uint32_t headerSize = 40; // 12 makes an OS/2 core header
    int32_t width = 1, height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    std::vector<RGBQUAD> colors; // written as 4 bytes (3 for OS/2)
    std::vector<uint8_t> pixels;
    int64_t pixelOffset = -1; // -1: right after the colour table
};

inline void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}
inline void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = uint8_t(x >> (8 * i));
}
inline uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
    return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 |
           uint32_t(v[at + 3]) << 24;
}
inline uint16_t Get16(const std::vector<uint8_t>& v, size_t at) {
    return uint16_t(v[at] | v[at + 1] << 8);
}

inline std::vector<uint8_t> BuildBmp(const BmpSpec& s) {
    const bool os2 = s.headerSize == 12;
    const size_t entry = os2 ? 3 : 4;
    std::vector<uint8_t> f(14 + s.headerSize + s.colors.size() * entry, 0);
    f[0] = 'B';
    f[1] = 'M';
    uint32_t offset = s.pixelOffset >= 0 ? uint32_t(s.pixelOffset) : uint32_t(f.size());
    Put32(f, 10, offset);
    Put32(f, 14, s.headerSize);
    if (os2) {
        Put16(f, 18, uint32_t(s.width));
        Put16(f, 20, uint32_t(s.height));
        Put16(f, 22, 1);
        Put16(f, 24, s.bits);
    } else {
        Put32(f, 18, uint32_t(s.width));
        Put32(f, 22, uint32_t(s.height));
        Put16(f, 26, 1);
        Put16(f, 28, s.bits);
        Put32(f, 30, s.compression);
        Put32(f, 34, uint32_t(s.pixels.size()));
        Put32(f, 46, s.clrUsed);
    }
    size_t at = 14 + s.headerSize;
    for (const RGBQUAD& c : s.colors) {
        f[at] = c.rgbBlue;
        f[at + 1] = c.rgbGreen;
        f[at + 2] = c.rgbRed;
        at += entry;
    }
    if (f.size() < offset) f.resize(offset, 0);
    f.insert(f.end(), s.pixels.begin(), s.pixels.end());
    Put32(f, 2, uint32_t(f.size()));
    return f;
}

// The picture as RGB bytes, top row first (as ImageMagick's "rgb:" output).
inline std::vector<uint8_t> PictureRgb(DIBImage& image) {
    std::vector<uint8_t> rgb;
    int w, h;
    if (!image.GetSize(w, h) || !image.Lock()) return rgb;
    const bool trueColor = image.IsTrueColor();
    const RGBQUAD* table = image.ColorsPtr();
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < w; ++x) {
            if (trueColor) {
                rgb.push_back(row[3 * x + 2]);
                rgb.push_back(row[3 * x + 1]);
                rgb.push_back(row[3 * x]);
            } else {
                const RGBQUAD& c = table[row[x]];
                rgb.push_back(c.rgbRed);
                rgb.push_back(c.rgbGreen);
                rgb.push_back(c.rgbBlue);
            }
        }
    }
    image.Unlock();
    return rgb;
}

// Runs ImageMagick's convert with the given arguments; true on success.
inline bool ImMake(const std::string& args) {
    std::string c = testsupport::ImConvert();
    return !c.empty() && testsupport::Run(c + " " + args) == 0;
}

// Texts of the message boxes shown since the last ClearShownMessageBoxes.
inline std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const auto& box : steering::ShownMessageBoxes())
        texts.push_back(box.text);
    return texts;
}

} // namespace bmptest
