// What the PNG and WebP tests share: ImageMagick's reading of a file (its first frame)
// composed over a background colour, as RGB bytes, and the header fields of a PNG file.
// ImageMagick composes a grey picture over the grey of the background; the readers
// compose over the colour itself, so the reference is taken from the picture as RGB.
#pragma once
#include "codec_test_fixture.h"
#include "settings/settings.h"
#include "test_support.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace codectest {

// The background the readers compose over in these tests: no channel at 0 or 255, so
// that a wrong composition shows.
constexpr int kBackRed = 37, kBackGreen = 200, kBackBlue = 129;

inline bool ImComposedPixels(const std::string& path, int& width, int& height,
                             std::vector<uint8_t>& rgb) {
    const std::string c = testsupport::ImConvert();
    if (c.empty()) return false;
    std::string dims;
    if (testsupport::Run(c + " '" + path + "[0]' -format '%w %h' info:", &dims) != 0) return false;
    if (std::sscanf(dims.c_str(), "%d %d", &width, &height) != 2) return false;
    char background[64];
    std::snprintf(background, sizeof background, "'rgb(%d,%d,%d)'", kBackRed, kBackGreen,
                  kBackBlue);
    std::string out;
    if (testsupport::Run(c + " '" + path + "[0]' -colorspace sRGB -background " + background +
                             " -alpha remove -alpha off -depth 8 rgb:- 2>/dev/null",
                         &out) != 0)
        return false;
    rgb.assign(out.begin(), out.end());
    return rgb.size() == size_t(width) * size_t(height) * 3;
}

// A folder, the source picture and the background above, with no reduction on load;
// the settings come back afterwards.
class ComposedReadTest : public SourcePictureTest {
  protected:
    using SourcePictureTest::SourcePictureTest;
    void SetUp() override {
        SourcePictureTest::SetUp();
        saved = settings;
        settings.CBackR = kBackRed;
        settings.CBackG = kBackGreen;
        settings.CBackB = kBackBlue;
        settings.NeedQuantizeRead = 0;
    }
    void TearDown() override { settings = saved; }
    Settings saved;
};

// Colour type, bit depth and interlace method from a PNG file's header (-1 when the
// file is no PNG).
struct PngHeader {
    int colorType = -1, depth = -1, interlace = -1;
};
inline PngHeader PngHeaderOf(const std::vector<uint8_t>& file) {
    PngHeader h;
    if (file.size() < 29 || file[1] != 'P' || file[12] != 'I') return h;
    h.depth = file[24];
    h.colorType = file[25];
    h.interlace = file[28];
    return h;
}

} // namespace codectest
