// Helpers of the GIF tests: reading and writing through the codec's entry points,
// hand-made GIF files from explicit LZW codes, and pixels as other tools decode them.
#pragma once
#include "codecs/gif_codec.h"
#include "platform/steering.h"
#include "test_support.h"

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;

inline std::string Q(const std::string& s) {
    return "'" + s + "'";
}

// Reads `path` with GifCodec::Read as the dispatch would.
inline bool ReadGif(DIBImage& image, const std::string& path) {
    image.SetFileName(path);
    bool ok = GifCodec::Read(image);
    return ok;
}

inline bool WriteGif(DIBImage& image, const std::string& path, int type) {
    image.SetFileName(path);
    image.SetFileType(type);
    bool ok = GifCodec::Write(image);
    return ok;
}

inline std::string LastBox() {
    const auto& boxes = steering::ShownMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

// RGB of picture pixel (x, y) of a palette or true-colour image.
inline Rgb PixelRgb(DIBImage& image, int x, int y) {
    image.Lock();
    const uint8_t* row = image.RowPtr(y);
    Rgb out;
    if (image.IsTrueColor()) {
        out = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    } else {
        RGBQUAD c = image.ColorsPtr()[row[x]];
        out = {c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    image.Unlock();
    return out;
}

inline int PixelIndex(DIBImage& image, int x, int y) {
    image.Lock();
    int v = image.RowPtr(y)[x];
    image.Unlock();
    return v;
}

// The whole picture as RGB bytes, top row first.
inline Bytes ImageRgb(DIBImage& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    Bytes out;
    out.reserve(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb p = PixelRgb(image, x, y);
            out.insert(out.end(), p.begin(), p.end());
        }
    return out;
}

// Pixels as giflib decodes them (gif2rgb, one interleaved RGB file of the screen size).
inline bool GiflibPixels(const std::string& gif, const std::string& scratch, Bytes& rgb) {
    if (testsupport::Run("gif2rgb -1 -o " + Q(scratch) + " " + Q(gif)) != 0) return false;
    rgb = testsupport::ReadFile(scratch);
    return !rgb.empty();
}

// The transparent index of the first image as giftext reports it; -1 when there is none.
inline int GiflibTransparentIndex(const std::string& gif) {
    std::string text;
    if (testsupport::Run("giftext " + Q(gif), &text) != 0) return -2;
    size_t at = text.find("Transparency on: yes");
    if (at == std::string::npos) return -1;
    at = text.find("Transparent Index:", at);
    return at == std::string::npos ? -2 : std::atoi(text.c_str() + at + 18);
}

// --- Hand-made files -------------------------------------------------------------------

// Packs LZW codes as a GIF decoder reads them: the code size grows when the next free
// code reaches 2^size (up to 12) and returns to minCodeSize + 1 at every clear code.
inline Bytes PackCodes(const std::vector<int>& codes, int minCodeSize) {
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    int clear = 1 << minCodeSize, size = minCodeSize + 1, nextFree = clear + 2;
    bool afterClear = true;
    for (int code : codes) {
        acc |= uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
        if (code == clear) {
            size = minCodeSize + 1;
            nextFree = clear + 2;
            afterClear = true;
            continue;
        }
        if (code == clear + 1) continue;
        if (afterClear) {
            afterClear = false;
            continue;
        }
        if (nextFree < 4096) {
            ++nextFree;
            if (nextFree == (1 << size) && size < 12) ++size;
        }
    }
    if (bits > 0) out.push_back(uint8_t(acc));
    return out;
}

// Data sub-blocks of at most `blockSize` bytes, with the terminating empty one.
inline Bytes SubBlocks(const Bytes& data, int blockSize = 255, bool terminate = true) {
    Bytes out;
    for (size_t at = 0; at < data.size(); at += size_t(blockSize)) {
        size_t n = std::min(data.size() - at, size_t(blockSize));
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    if (terminate) out.push_back(0);
    return out;
}

inline void Le16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline int TableBits(size_t colors) {
    int bits = 0;
    while ((size_t(2) << bits) < colors)
        ++bits;
    return bits;
}

struct GifSpec {
    std::string version = "89a";
    int screenWidth = -1, screenHeight = -1; // -1: the image size
    int width = 4, height = 2;
    std::vector<Rgb> globalColors = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    int background = 0;
    Bytes beforeImage; // extensions or stray bytes between the tables and the image
    bool interlaced = false;
    std::vector<Rgb> localColors;
    int minCodeSize = 2;
    Bytes data; // data sub-blocks including their terminator
    Bytes after = {0x3B};
};

inline Bytes BuildGif(const GifSpec& s) {
    const std::string signature = "GIF" + s.version;
    Bytes b(signature.begin(), signature.end());
    Le16(b, s.screenWidth < 0 ? s.width : s.screenWidth);
    Le16(b, s.screenHeight < 0 ? s.height : s.screenHeight);
    int gbits = TableBits(s.globalColors.size());
    b.push_back(uint8_t((s.globalColors.empty() ? 0 : 0x80) | 0x70 | gbits));
    b.push_back(uint8_t(s.background));
    b.push_back(0);
    if (!s.globalColors.empty())
        for (int i = 0; i < (2 << gbits); ++i) {
            Rgb c = i < int(s.globalColors.size()) ? s.globalColors[size_t(i)] : Rgb{0, 0, 0};
            b.insert(b.end(), c.begin(), c.end());
        }
    b.insert(b.end(), s.beforeImage.begin(), s.beforeImage.end());
    b.push_back(0x2C);
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, s.width);
    Le16(b, s.height);
    int lbits = TableBits(s.localColors.size());
    b.push_back(uint8_t((s.interlaced ? 0x40 : 0) | (s.localColors.empty() ? 0 : 0x80 | lbits)));
    if (!s.localColors.empty())
        for (int i = 0; i < (2 << lbits); ++i) {
            Rgb c = i < int(s.localColors.size()) ? s.localColors[size_t(i)] : Rgb{0, 0, 0};
            b.insert(b.end(), c.begin(), c.end());
        }
    b.push_back(uint8_t(s.minCodeSize));
    b.insert(b.end(), s.data.begin(), s.data.end());
    b.insert(b.end(), s.after.begin(), s.after.end());
    return b;
}

// A graphic control extension with the given packed byte and index.
inline Bytes ControlExtension(uint8_t packed, uint8_t index) {
    return {0x21, 0xF9, 0x04, packed, 0x00, 0x00, index, 0x00};
}

// --- Files of other tools ----------------------------------------------------------

// The offset of the LZW minimum code size byte of the first image, or 0.
inline size_t FirstImageData(const Bytes& g) {
    if (g.size() < 13) return 0;
    size_t at = 13;
    if (g[10] & 0x80) at += 3u << (1 + (g[10] & 7));
    while (at < g.size()) {
        if (g[at] == 0x21) {
            at += 2;
            while (at < g.size() && g[at])
                at += g[at] + 1u;
            ++at;
        } else if (g[at] == 0x2C) {
            uint8_t flags = g[at + 9];
            at += 10;
            if (flags & 0x80) at += 3u << (1 + (flags & 7));
            return at;
        } else {
            return 0;
        }
    }
    return 0;
}

// The same file with the first image's data cut into sub-blocks of `blockSize` bytes.
inline Bytes Reblock(const Bytes& g, int blockSize) {
    size_t at = FirstImageData(g);
    if (!at) return {};
    Bytes data;
    size_t p = at + 1;
    while (p < g.size() && g[p]) {
        data.insert(data.end(), g.begin() + long(p + 1), g.begin() + long(p + 1 + g[p]));
        p += g[p] + 1u;
    }
    Bytes out(g.begin(), g.begin() + long(at + 1));
    Bytes blocks = SubBlocks(data, blockSize);
    out.insert(out.end(), blocks.begin(), blocks.end());
    out.insert(out.end(), g.begin() + long(p + 1), g.end());
    return out;
}

} // namespace giftest
