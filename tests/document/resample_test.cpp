// Resampling filters against ImageMagick's -filter X -resize WxH! on the same pixels.
#include "document/geometry_fixture.h"
#include "document/resample.h"
#include "test_support.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// Smooth areas, a hard edge and a fine checkerboard: every kernel's lobes show.
uint8_t Sample(int x, int y, int c) {
    // Neighbouring pixels alternate between 0 and 255, the strongest contrast a filter can meet.
    if (x > 30 && y < 12) return uint8_t(((x + y) % 2) * 255);
    // A flat strip whose edge at x = 9 is hard. Channel 0 is red here, so the strip is (240, 20,
    // 40).
    if (x < 9) return c == 0 ? 240 : uint8_t(20 * c);
    // The ramp wraps at 256 and so adds more jumps: at y = 0 red climbs to 252 at x = 36 only in
    // theory, as the checkerboard covers x > 30 there; lower rows do wrap.
    return uint8_t((x * 7 + y * (5 + c) + c * 40) % 256);
}

struct Source {
    // Both sides are prime, so none of the target sizes is a whole multiple or fraction of them.
    int width = 43, height = 31;
    std::string ppm; // written by hand: the reference tool reads exactly these values
};

Source MakeSource(const std::string& path) {
    Source s;
    // A binary PPM: a text header with the maximum value 255, then RGB bytes row by row without
    // padding.
    s.ppm = "P6\n" + std::to_string(s.width) + " " + std::to_string(s.height) + "\n255\n";
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 3; ++c)
                s.ppm += char(Sample(x, y, c));
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // one.
    EXPECT_TRUE(testsupport::WriteFile(path, s.ppm));
    return s;
}

TEST_F(Geometry, ResampleFiltersMatchImageMagick) {
    const std::string im = testsupport::ImConvert();
    // Without the reference tool there is nothing to compare with, so the test ends here.
    if (im.empty()) return;
    const std::string dir = testsupport::TempDir("resample");
    const Source src = MakeSource(dir + "/src.ppm");
    // The sizes cover shrinking and enlarging; 20 x 50 shrinks the width while it enlarges the
    // height.
    struct Case {
        const char* filter;
        const char* imName;
        int width, height;
    } cases[] = {
        {"box", "Box", 17, 11},           {"box", "Box", 90, 64},
        {"triangle", "Triangle", 17, 11}, {"triangle", "Triangle", 90, 40},
        {"lanczos", "Lanczos", 17, 11},   {"lanczos", "Lanczos", 90, 64},
        {"lanczos", "Lanczos", 20, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        DIBImage image;
        ASSERT_TRUE(image.Create(src.width, src.height, true));
        ASSERT_TRUE(image.Lock());
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                for (int k = 0; k < 3; ++k)
                    image.RowPtr(y)[3 * x + k] = uint8_t(Sample(x, y, 2 - k)); // BGR
        image.Unlock();
        const ResampleFilter* filter = FindResampleFilter(c.filter);
        ASSERT_NE(filter, nullptr);
        ASSERT_TRUE(ResampleImage(image, c.width, c.height, *filter));
        ASSERT_EQ(image.Width(), c.width);
        ASSERT_EQ(image.Height(), c.height);

        // Filter and width alone keep the names apart, since no filter is listed twice with the
        // same width.
        const std::string out = dir + "/" + c.filter + std::to_string(c.width) + ".ppm";
        // The "!" makes ImageMagick take the exact size instead of keeping the aspect.
        ASSERT_EQ(testsupport::Run(im + " " + dir + "/src.ppm -filter " + c.imName + " -resize " +
                                   std::to_string(c.width) + "x" + std::to_string(c.height) + "! " +
                                   out),
                  0);
        int w = 0, h = 0;
        std::vector<uint8_t> ref;
        ASSERT_TRUE(testsupport::ImPixels(out, w, h, ref));
        ASSERT_EQ(w, c.width);
        int worst = 0;
        long total = 0;
        ASSERT_TRUE(image.Lock());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) {
                    // The picture stores BGR and the reference RGB, so k = 0 (red) reads byte 2 of
                    // the pixel.
                    const int ours = image.RowPtr(y)[3 * x + 2 - k];
                    const int diff = std::abs(ours - ref[size_t((y * w + x) * 3 + k)]);
                    worst = std::max(worst, diff);
                    total += diff;
                }
        image.Unlock();
        EXPECT_LE(worst, 1);
        // The mean bound stops a steady one-level shift that `worst` would let through: at 17 x 11
        // there are 561 samples, so the differences may add up to 28 at most.
        EXPECT_LE(double(total) / (w * h * 3), 0.05);
    }
}

// A palette picture resamples through its colours into true colour; nearest keeps the
// palette and is Resize's rule.
TEST_F(Geometry, ResamplePalettePictures) {
    RGBQUAD table[2] = {Grey(0), Grey(200)};
    DIBImage image;
    ASSERT_TRUE(image.Create(4, 2, false, table, 2, 0));
    FillIndices(image, [](int x, int) { return x < 2 ? 0 : 1; });
    DIBImage nearest;
    // ResampleImage replaces the picture it is given, and the box step below needs the original 4
    // x 2 one.
    ASSERT_TRUE(nearest.CopyFrom(image));
    ASSERT_TRUE(ResampleImage(nearest, 8, 4, *FindResampleFilter("nearest")));
    EXPECT_EQ(nearest.NumColors(), 2);
    // Doubling the width maps column 3 to source column 1 and column 4 to source column 2, where
    // the index changes.
    EXPECT_EQ(IndexAt(nearest, 3, 0), 0);
    EXPECT_EQ(IndexAt(nearest, 4, 0), 1);

    // Each new pixel averages two equal columns, so the results are exactly 0 and 200.
    ASSERT_TRUE(ResampleImage(image, 2, 1, *FindResampleFilter("box")));
    EXPECT_TRUE(image.IsTrueColor());
    EXPECT_EQ(RgbAt(image, 0, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(RgbAt(image, 1, 0), (std::vector<uint8_t>{200, 200, 200}));
    // An unknown name gives null, so only known names may be dereferenced as above.
    EXPECT_EQ(FindResampleFilter("bicubic"), nullptr);
    EXPECT_EQ(ResampleFilterNames(), "nearest, box, triangle, lanczos");
}
} // namespace
