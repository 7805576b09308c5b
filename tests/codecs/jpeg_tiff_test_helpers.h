// Helpers of the JPEG and TIFF codec tests: pixels of an image, portable-anymap files
// from the other tools, settings that come back after a test, the message boxes shown.
#pragma once
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace jttest {

inline std::string Q(const std::string& s) {
    return "'" + s + "'";
}

// Runs a tool and fails the test when it does not succeed.
inline void Tool(const std::string& command) {
    ASSERT_EQ(testsupport::Run(command), 0) << command;
}

// The picture as RGB bytes, top row first (palette images through their table).
inline std::vector<uint8_t> ImageRgb(DIBImage& image) {
    std::vector<uint8_t> out;
    int w = 0, h = 0;
    if (!image.GetSize(w, h) || !image.Lock()) return out;
    RGBQUAD table[256]{};
    const bool palette = !image.IsTrueColor();
    if (palette) image.GetColorTable(table);
    out.reserve(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < w; ++x) {
            if (palette) {
                const RGBQUAD& c = table[row[x]];
                out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            } else {
                out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            }
        }
    }
    image.Unlock();
    return out;
}

// The palette indices, top row first.
inline std::vector<uint8_t> ImageIndices(DIBImage& image) {
    std::vector<uint8_t> out;
    int w = 0, h = 0;
    if (!image.GetSize(w, h) || !image.Lock()) return out;
    for (int y = 0; y < h; ++y)
        out.insert(out.end(), image.RowPtr(y), image.RowPtr(y) + w);
    image.Unlock();
    return out;
}

// A binary PPM or PGM as RGB bytes (grey expanded).
inline bool ReadPnm(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> f = testsupport::ReadFile(path);
    if (f.size() < 3 || f[0] != 'P' || (f[1] != '5' && f[1] != '6')) return false;
    size_t pos = 2;
    int values[3];
    for (int& v : values) {
        while (pos < f.size() && (std::isspace(f[pos]) || f[pos] == '#')) {
            if (f[pos] == '#')
                while (pos < f.size() && f[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        v = 0;
        while (pos < f.size() && std::isdigit(f[pos]))
            v = v * 10 + (f[pos++] - '0');
    }
    ++pos;
    w = values[0];
    h = values[1];
    const int channels = f[1] == '6' ? 3 : 1;
    if (f.size() < pos + size_t(w) * h * channels) return false;
    rgb.clear();
    for (size_t i = 0; i < size_t(w) * h; ++i)
        for (int c = 0; c < 3; ++c)
            rgb.push_back(f[pos + i * channels + (channels == 3 ? c : 0)]);
    return true;
}

// Largest difference of one component between two RGB buffers of the same size.
inline int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int m = 0;
    for (size_t i = 0; i < a.size(); ++i)
        m = std::max(m, std::abs(int(a[i]) - int(b[i])));
    return m;
}

// Settings, allocation ceiling and scripted boxes as they were before the test.
struct CodecTestState {
    Settings saved = settings;
    CodecTestState() {
        steering::ClearShownMessageBoxes();
        steering::ClearMessageBoxAnswers();
        settings.NeedQuantizeRead = 0;
        settings.UseSysPalette = 0;
    }
    ~CodecTestState() {
        settings = saved;
        SetAllocationCeiling(0);
        steering::ClearMessageBoxAnswers();
        steering::ClearShownMessageBoxes();
        steering::ResetAllocationFailures();
    }
};

inline std::vector<std::string> ShownTexts() {
    std::vector<std::string> t;
    for (const auto& b : steering::ShownMessageBoxes())
        t.push_back(b.text);
    return t;
}

// A reader run on a picture: name set, one run of the reader.
inline bool ReadAs(bool (*read)(DIBImage&), DIBImage& image, const std::string& path) {
    image.Clear();
    image.SetFileName(path);
    bool ok = read(image);
    return ok;
}

inline bool WriteAs(bool (*write)(DIBImage&), DIBImage& image, const std::string& path, int type) {
    image.SetFileName(path);
    image.SetFileType(type);
    bool ok = write(image);
    return ok;
}

} // namespace jttest
