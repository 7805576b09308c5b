// The 5 x 5 filters: against a direct convolution, borders, component flags, the matrix
// orientation, out-of-range values, and palette pictures.
#include "color/image_filter.h"
#include "color/quantizer.h"
#include "retouch_test_images.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace retouchtest;

namespace {

class ImageFilterTest : public ::testing::Test {
  protected:
    // displayClass is not a member of this fixture, so a value set elsewhere would carry over.
    // Setting it before each test makes them independent of their order.
    void SetUp() override { displayClass = 2; }
};

// The defaults give a neutral setting: divisor 1, no bias, all three components on. An empty
// matrix {} is all zeros, so the result is then the bias alone.
ImageFilter Filter(std::array<int, 25> matrix, int divisor = 1, int bias = 0, bool r = true,
                   bool g = true, bool b = true) {
    ImageFilter f;
    f.matrix = matrix;
    f.divisor = divisor;
    f.bias = bias;
    f.red = r, f.green = g, f.blue = b;
    return f;
}

// The convolution written out directly from its definition.
std::vector<uint8_t> Reference(const ImageFilter& f, const std::vector<uint8_t>& src, int w, int h) {
    uint64_t stride = DibStride(w, 24);
    // Starting from a copy gives the two-pixel border, switched-off components and row padding
    // their source bytes without further code.
    std::vector<uint8_t> out = src;
    // With four or fewer pixels in a direction, no pixel has two neighbours on both sides.
    if (w <= 4 || h <= 4) return out;
    int divisor = f.divisor >= 1 && f.divisor <= 999 ? f.divisor : 1;
    // DIB pixels are stored blue, green, red, so the flags follow that order to match the byte
    // index c.
    const int flags[3] = {f.blue, f.green, f.red};
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                if (!flags[c]) continue;
                // An int is wide enough: the largest possible sum is 25 * 255 * 255 = 1625625.
                int sum = 0;
                for (int r = 0; r < 5; ++r)
                    for (int k = 0; k < 5; ++k)
                        sum += std::clamp(f.matrix[size_t(r * 5 + k)], -255, 255) *
                               src[(y - 2 + r) * stride + 3 * (x - 2 + k) + c];
                // The division comes before the bias and truncates toward zero, and just the final
                // value is clamped to a byte. With weights 255 on a source byte 10 and -255 on a
                // 200, divisor 100 and bias 255: -48450 / 100 = -484, plus 255 is -229, stored as
                // 0.
                out[y * stride + 3 * x + c] =
                    uint8_t(std::clamp(sum / divisor + std::clamp(f.bias, -255, 255), 0, 255));
            }
    return out;
}

// Filters into a destination full of noise: the result must not depend on it.
std::vector<uint8_t> Filtered(const ImageFilter& f, const std::vector<uint8_t>& src, int w, int h) {
    std::vector<uint8_t> dst(src.size(), 0xA5);
    uint64_t stride = DibStride(w, 24);
    // Pixels that the filter does not change must still be written, since the destination starts
    // as 0xA5 and the comparison covers the border as well.
    ApplyFilter(f, src.data(), dst.data(), w, h);
    // Row padding is not part of the picture.
    for (int y = 0; y < h; ++y)
        for (uint64_t p = uint64_t(3 * w); p < stride; ++p)
            dst[y * stride + p] = src[y * stride + p];
    return dst;
}

TEST_F(ImageFilterTest, MatchesTheDirectConvolution) {
    struct Case {
        const char* what;
        ImageFilter filter;
        int w, h;
    };
    std::array<int, 25> mixed;
    // The weights spread over -255 to 255 with both signs: i = 0 gives -255, i = 13 gives 226, and
    // i = 14 wraps round to -248.
    for (int i = 0; i < 25; ++i)
        mixed[size_t(i)] = (i * 37) % 511 - 255;
    // The sizes probe the edges: 5 x 5 has a single pixel to filter, while 4 in either direction
    // has none. Divisors 0 and 1000 lie just outside the accepted 1 to 999.
    const Case cases[] = {
        {"smooth", DefaultFilter(0), 31, 17},
        {"sharpen, negative sums truncate toward zero", DefaultFilter(3), 33, 9},
        {"blur, outer ring only", DefaultFilter(2), 8, 8},
        {"contour with its bias", DefaultFilter(8), 16, 12},
        {"mixed weights, divisor 7, bias -40", Filter(mixed, 7, -40), 23, 11},
        {"mixed weights, divisor 999", Filter(mixed, 999, 255), 23, 11},
        {"red only", Filter(mixed, 3, 0, true, false, false), 19, 7},
        {"green and blue", Filter(mixed, 3, 0, false, true, true), 19, 7},
        {"no components", Filter(mixed, 3, 0, false, false, false), 19, 7},
        {"big enough for threads", Filter(mixed, 13, 20), 1301, 500},
        {"divisor 0 counts as 1", Filter(mixed, 0, 0), 12, 12},
        {"divisor 1000 counts as 1", Filter(mixed, 1000, 0), 12, 12},
        {"elements beyond the range are clamped", Filter({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30000, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0, -30000},
                                                         100, 999),
         12, 12},
        {"5 x 5", DefaultFilter(3), 5, 5},
        {"4 x 100 is left alone", DefaultFilter(3), 4, 100},
        {"100 x 4 is left alone", DefaultFilter(3), 100, 4},
    };
    for (const Case& c : cases) {
        DIBImage image;
        // The seed comes from the size, so each case gets the same picture on every run.
        ASSERT_TRUE(MakeRandomTrueColor(image, c.w, c.h, unsigned(c.w * 131 + c.h)));
        std::vector<uint8_t> src = PixelBytes(image);
        EXPECT_EQ(Filtered(c.filter, src, c.w, c.h), Reference(c.filter, src, c.w, c.h)) << c.what;
    }
}

TEST_F(ImageFilterTest, BordersFlagsAndOrientation) {
    // Contour on flat grey: white inside, the grey on the two-pixel border.
    DIBImage grey;
    ASSERT_TRUE(MakeTrueColor(grey, 9, 8, [](int, int) { return Rgb{100, 100, 100}; }));
    ASSERT_TRUE(FilterTrueColorImage(grey, DefaultFilter(8)));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            // In a 9 x 8 picture, columns 2 to 6 and rows 2 to 5 have two neighbours on every
            // side.
            bool inner = x >= 2 && x <= 6 && y >= 2 && y <= 5;
            ASSERT_EQ(PixelAt(grey, x, y), inner ? (Rgb{255, 255, 255}) : (Rgb{100, 100, 100}))
                << x << "," << y;
        }
    // 5 x 5: only the centre pixel changes.
    DIBImage small;
    ASSERT_TRUE(MakeRandomTrueColor(small, 5, 5, 2));
    std::vector<uint8_t> before = PixelBytes(small);
    // With all weights zero, each filtered byte becomes the bias 7, so it is plain which bytes
    // were written.
    ASSERT_TRUE(FilterTrueColorImage(small, Filter({}, 1, 7)));
    std::vector<uint8_t> after = PixelBytes(small);
    uint64_t stride = DibStride(5, 24);
    for (size_t i = 0; i < after.size(); ++i) {
        // Five pixels take 15 bytes, padded to a stride of 16. The centre pixel is therefore bytes
        // 38 to 40, and every other byte, padding included, must stay as it was.
        bool centre = i >= 2 * stride + 6 && i < 2 * stride + 9;
        ASSERT_EQ(after[i], centre ? 7 : before[i]) << i;
    }
    // Matrix row 4 reads the stored row two above (the upper one on screen: rows are
    // stored bottom-up), column 0 the pixel two to the left.
    DIBImage ramp;
    // Red encodes the column and green the row, so a filtered pixel tells which source pixel it
    // came from.
    ASSERT_TRUE(MakeTrueColor(ramp, 10, 10, [](int x, int y) { return Rgb{10 * x, 10 * y, 7}; }));
    std::array<int, 25> m{};
    m[4 * 5 + 2] = 1;
    ASSERT_TRUE(FilterTrueColorImage(ramp, Filter(m)));
    // Picture row 5 is stored row 4; stored row 6 is picture row 3.
    EXPECT_EQ(PixelAt(ramp, 4, 5), (Rgb{40, 30, 7}));
    DIBImage ramp2;
    ASSERT_TRUE(MakeTrueColor(ramp2, 10, 10, [](int x, int y) { return Rgb{10 * x, 10 * y, 7}; }));
    // The earlier weight must be cleared, or the filter would add two source pixels together.
    m = {};
    m[2 * 5 + 0] = 1;
    ASSERT_TRUE(FilterTrueColorImage(ramp2, Filter(m)));
    // Red 20 stands for column 4 - 2 = 2; green 50 shows that the row did not move.
    EXPECT_EQ(PixelAt(ramp2, 4, 5), (Rgb{20, 50, 7}));
    // Red only: green and blue keep the source.
    DIBImage colour;
    ASSERT_TRUE(MakeTrueColor(colour, 7, 7, [](int, int) { return Rgb{10, 20, 30}; }));
    ASSERT_TRUE(FilterTrueColorImage(colour, Filter({}, 1, 99, true, false, false)));
    EXPECT_EQ(PixelAt(colour, 3, 3), (Rgb{99, 20, 30}));
    // Column 1 lies in the border, so even the enabled red component keeps its source value.
    EXPECT_EQ(PixelAt(colour, 1, 3), (Rgb{10, 20, 30}));
}

TEST_F(ImageFilterTest, IdentityLeavesPicturesUnchanged) {
    DIBImage image;
    // 37 pixels take 111 bytes of a 112-byte row, so the comparison also covers a padding byte.
    ASSERT_TRUE(MakeRandomTrueColor(image, 37, 21, 5));
    std::vector<uint8_t> before = PixelBytes(image);
    ASSERT_TRUE(FilterImage(image, DefaultFilter(12), 2));
    EXPECT_EQ(PixelBytes(image), before);
}

// A palette picture of few colours keeps its own table; more colours are quantized again
// to their number; a 16-colour display gets the fixed colours.
TEST_F(ImageFilterTest, PalettePictures) {
    const std::vector<Rgb> two = {{200, 0, 0}, {0, 0, 200}};
    // The stripes are three pixels wide, so a 5 x 5 neighbourhood spans more than one of them and
    // a real filter has to mix both colours.
    auto stripes = [](int x, int) { return (x / 3) & 1; };
    DIBImage image;
    ASSERT_TRUE(MakePalette(image, 24, 16, two, stripes));
    std::vector<uint8_t> pixels = PixelBytes(image);
    ASSERT_TRUE(FilterImage(image, DefaultFilter(12), 2));
    EXPECT_EQ(ColorTable(image), two);
    EXPECT_EQ(PixelBytes(image), pixels);
    // A real filter: still only the two colours of its own table.
    ASSERT_TRUE(FilterImage(image, DefaultFilter(0), 2));
    EXPECT_EQ(ColorTable(image), two);

    std::vector<Rgb> many;
    // Forty distinct entries, kept within a byte: at i = 39 red is 234 and green 21.
    for (int i = 0; i < 40; ++i)
        many.push_back(Rgb{i * 6, 255 - i * 6, (i * 50) % 256});
    DIBImage rich;
    ASSERT_TRUE(MakePalette(rich, 40, 30, many, [](int x, int y) { return (x + y) % 40; }));
    ASSERT_TRUE(FilterImage(rich, DefaultFilter(0), 2));
    EXPECT_FALSE(rich.IsTrueColor());
    EXPECT_EQ(rich.NumColors(), 40);

    DIBImage vga;
    ASSERT_TRUE(MakePalette(vga, 24, 16, two, stripes));
    // The last argument 0 selects the fixed 16-colour table, so the picture ends with 16 entries
    // although it started with two.
    ASSERT_TRUE(FilterImage(vga, DefaultFilter(12), 0));
    ASSERT_EQ(vga.NumColors(), 16);
    std::vector<RGBQUAD> table(256);
    vga.GetColorTable(table.data());
    // Sixteen entries of four bytes each are compared; the rest of the 256-entry buffer is outside
    // the picture's table.
    EXPECT_EQ(0, std::memcmp(table.data(), Vga16Palette(), 16 * 4));

    // Previews start again from the unfiltered expansion.
    DIBImage again, expanded, work;
    ASSERT_TRUE(MakePalette(again, 24, 16, many, [](int x, int y) { return (x * y) % 40; }));
    std::vector<RGBQUAD> own(256);
    // The original table and the expansion are both taken before any filtering, because
    // FilterPaletteImage changes the picture itself.
    again.GetColorTable(own.data());
    ASSERT_TRUE(ExpandForFilter(again, expanded));
    DIBImage once;
    // This copy keeps the unfiltered picture for the direct comparison at the end.
    ASSERT_TRUE(once.CopyFrom(again));
    ASSERT_TRUE(FilterPaletteImage(again, expanded, work, DefaultFilter(3), own.data(), 40, 2));
    // The second call must replace the result of the first. If it worked on the already sharpened
    // picture, the pixels would differ from a single run of DefaultFilter(0) on the untouched
    // copy.
    ASSERT_TRUE(FilterPaletteImage(again, expanded, work, DefaultFilter(0), own.data(), 40, 2));
    DIBImage direct;
    ASSERT_TRUE(direct.CopyFrom(once));
    ASSERT_TRUE(FilterImage(direct, DefaultFilter(0), 2));
    EXPECT_EQ(PixelBytes(again), PixelBytes(direct));
    EXPECT_EQ(ColorTable(again), ColorTable(direct));
}

} // namespace
