// Shared by the batch tests: pictures made by ImageMagick, messages shown, a folder a
// user other than root may enter.
#pragma once
#include "platform/steering.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace batchtest {

// Makes `path` with ImageMagick's convert from its arguments ("-size 40x30 xc:red").
inline void Make(const std::string& path, const std::string& args) {
    const std::string convert = testsupport::ImConvert();
    ASSERT_FALSE(convert.empty()) << "ImageMagick's convert is needed";
    ASSERT_EQ(testsupport::Run(convert + " " + args + " '" + path + "'"), 0) << path;
}

inline std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : steering::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
}

// Average colour of a rectangle of a picture, decoded by ImageMagick.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
inline Rgb AverageColor(const std::string& path, int x0, int y0, int x1, int y1) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    Rgb out;
    if (!testsupport::ImPixels(path, w, h, rgb)) return out;
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = y0; y <= y1 && y < h; ++y)
        for (int x = x0; x <= x1 && x < w; ++x, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += rgb[size_t(y * w + x) * 3 + size_t(c)];
    if (n) out = {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
    return out;
}

} // namespace batchtest
