// The refined palette (RefinePalette): closer to the picture than the median cut, every
// entry distinct and used, every colour mapped to its nearest entry, the same whatever
// the number of cores, for every palette build; pictures that fit their palette stay
// exact.
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <sched.h>
#include <set>
#include <vector>

namespace {

// A photograph-like picture: smooth colour fields, an edge, a highlight and grain.
void MakePhoto(DIBImage& image, int w, int h, uint32_t seed) {
    ASSERT_TRUE(image.Create(w, h, true));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps by definition, so a given seed makes the same picture on
            // every run.
            seed = seed * 1664525u + 1013904223u;
            // The top five bits give 0 to 31, so the grain runs from -16 to 15.
            int noise = int(seed >> 27) - 16;
            bool sky = y > h * 2 / 3;
            int r = sky ? 70 + y / 3 : 40 + (x * 3 / 2) % 160;
            int g = sky ? 120 + y / 4 : 60 + (x * y / 70) % 120;
            int b = sky ? 230 - y / 5 : 30 + ((x + 2 * y) / 3) % 90;
            uint8_t* p = image.RowPtr(y) + 3 * x;
            // Pixels lie in memory as blue, green, red. Green gets half the grain, -8 to 7.
            p[0] = uint8_t(std::clamp(b + noise, 0, 255));
            p[1] = uint8_t(std::clamp(g + noise / 2, 0, 255));
            p[2] = uint8_t(std::clamp(r + noise, 0, 255));
        }
    image.Unlock();
}

// Mean squared error per component of a palette picture against its true-colour source.
double Error(DIBImage& result, DIBImage& source) {
    // Both pictures must have the same size, and the result must be a palette picture, as its rows
    // are read as one index per byte.
    EXPECT_TRUE(result.Lock());
    EXPECT_TRUE(source.Lock());
    uint64_t sum = 0;
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            const uint8_t* s = source.RowPtr(y) + 3 * x;
            int i = result.RowPtr(y)[x];
            EXPECT_LT(i, result.NumColors());
            const RGBQUAD& c = result.ColorsPtr()[i];
            int d[3] = {c.rgbBlue - s[0], c.rgbGreen - s[1], c.rgbRed - s[2]};
            // One pixel adds at most 3 x 65025 = 195075, which fits an int; the running sum over
            // the picture is kept in 64 bits.
            sum += uint64_t(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        }
    source.Unlock();
    result.Unlock();
    // A single pixel that is off by 3 in one component gives 9 / 3 = 3. The 3.0 makes the whole
    // product floating point.
    return double(sum) / (3.0 * source.Width() * source.Height());
}

// Equal colours fall together in the set, so the size reaches NumColors only if no two entries are
// alike. The fourth byte of an entry is ignored.
size_t DistinctEntries(DIBImage& image) {
    EXPECT_TRUE(image.Lock());
    std::set<uint32_t> seen;
    for (int i = 0; i < image.NumColors(); ++i) {
        const RGBQUAD& c = image.ColorsPtr()[i];
        seen.insert(uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue);
    }
    image.Unlock();
    return seen.size();
}

// Keeps one photograph that the tests only read, and saves the global settings so that changes to
// them end with the test. The size 150 x 110 is repeated as plain numbers where a test feeds rows
// to its own quantizer.
class RefinedPalette : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = settings;
        MakePhoto(photo, 150, 110, 99);
    }
    void TearDown() override { settings = saved; }
    // The picture reduced to n colours, with or without the refinement.
    void Reduce(DIBImage& out, int n, bool dither, bool refine) {
        // The setting stays as the last call left it, so a test that goes on without Reduce has to
        // set it again itself.
        settings.RefinePalette = refine ? 1 : 0;
        out.CopyFrom(photo);
        ASSERT_TRUE(out.ChangeColorDepth(n, dither, false));
    }
    Settings saved;
    DIBImage photo;
};

TEST_F(RefinedPalette, CloserThanTheMedianCutWithDistinctEntries) {
    for (int n : {256, 100, 40, 17, 8, 3, 2})
        for (bool dither : {false, true}) {
            DIBImage plain, refined;
            Reduce(plain, n, dither, false);
            Reduce(refined, n, dither, true);
            ASSERT_EQ(refined.NumColors(), std::max(n, 2));
            double before = Error(plain, photo), after = Error(refined, photo);
            EXPECT_LT(after, before) << n << (dither ? " dithered" : " plain");
            if (!dither) {
                // Without dithering the error must fall by more than a tenth. Dithering shifts
                // pixels away from their nearest entry on purpose, so there only a lower error is
                // asked for.
                EXPECT_LT(after, before * 0.9) << n;
            }
            EXPECT_EQ(DistinctEntries(refined), size_t(refined.NumColors())) << n;
        }
}

TEST_F(RefinedPalette, EveryPaletteBuildIsRefined) {
    settings.RefinePalette = 1;
    DIBImage reference;
    Reduce(reference, 256, false, true);
    // The GIF writer's reduction and the reduction after loading get the same palette.
    DIBImage gif;
    ASSERT_TRUE(gif.QuantizeFrom(photo, 256, false, false));
    ASSERT_TRUE(gif.Lock() && reference.Lock());
    // Compares 256 entries of four bytes, so the order of the entries has to match as well as the
    // colours.
    EXPECT_EQ(std::memcmp(gif.ColorsPtr(), reference.ColorsPtr(), 256 * 4), 0);
    gif.Unlock();
    reference.Unlock();
    // QuantizeForDisplay takes no colour count or dithering argument; these settings stand in for
    // the 256 and false given to Reduce above.
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 0;
    settings.NColorsCreatePal = 256;
    settings.UseDithering = 0;
    DIBImage loaded;
    loaded.CopyFrom(photo);
    EXPECT_EQ(loaded.QuantizeForDisplay(false), 2);
    // Exact equality of doubles is sound here: identical pixels give the same whole-number sum
    // over the same divisor.
    EXPECT_EQ(Error(loaded, photo), Error(reference, photo));

    // A palette picture reduced further through its colour table.
    DIBImage fewer, fewerPlain;
    // Both reductions start from the same 256-colour picture, but the error is measured against
    // the photograph, so it includes the loss of the first step.
    fewer.CopyFrom(reference);
    ASSERT_TRUE(fewer.ChangeColorDepth(24, false, false));
    settings.RefinePalette = 0;
    fewerPlain.CopyFrom(reference);
    ASSERT_TRUE(fewerPlain.ChangeColorDepth(24, false, false));
    EXPECT_LT(Error(fewer, photo), Error(fewerPlain, photo));
    EXPECT_EQ(DistinctEntries(fewer), 24u);
}

TEST_F(RefinedPalette, ColoursMapToTheirNearestEntry) {
    DIBImage refined;
    Reduce(refined, 256, false, true);
    // The same refined map, built by a quantizer of the test's own: look colours up in it
    // and compare with every entry.
    settings.RefinePalette = 1;
    Quantizer quantizer;
    ASSERT_TRUE(quantizer.Ready());
    ASSERT_TRUE(photo.Lock());
    // Rows are stepped by RowBytes because a DIB pads them to four bytes: 150 pixels are 450 bytes
    // but take 452.
    for (int y = 0; y < 110; ++y)
        quantizer.AddRgbRow(photo.BitsPtr() + uint64_t(y) * photo.RowBytes(), 150);
    photo.Unlock();
    quantizer.SelectColors(256);
    const RGBQUAD* map = quantizer.ColorMap();
    ASSERT_TRUE(refined.Lock());
    ASSERT_EQ(refined.NumColors(), quantizer.ColorCount());
    // Ties the two halves together: what the lookups below show for this quantizer then holds for
    // the palette the picture got.
    EXPECT_EQ(std::memcmp(refined.ColorsPtr(), map, size_t(quantizer.ColorCount()) * 4), 0);
    refined.Unlock();
    // The fixed seed makes the same 20000 lookups on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int t = 0; t < 20000; ++t) {
        int r = int(random() % 256), g = int(random() % 256), b = int(random() % 256);
        // Near the picture's colours most of the time, where entries crowd.
        if (t % 2) {
            // Odd turns draw red and green from 100 to 163 and blue from 80 to 143.
            r = 100 + int(random() % 64);
            g = 100 + int(random() % 64);
            b = 80 + int(random() % 64);
        }
        auto distance = [&](const RGBQUAD& e) {
            int dr = r - e.rgbRed, dg = g - e.rgbGreen, db = b - e.rgbBlue;
            return dr * dr + dg * dg + db * db;
        };
        int best = INT_MAX, first = -1;
        // The strict comparison keeps the lowest index when two entries are equally near, and
        // MapColor has to settle ties the same way.
        for (int i = 0; i < quantizer.ColorCount(); ++i)
            if (distance(map[i]) < best) {
                best = distance(map[i]);
                first = i;
            }
        ASSERT_EQ(quantizer.MapColor(r, g, b), first) << r << "," << g << "," << b;
    }
}

// A picture of many colours: large enough for the passes, the map and the mapping to run
// on several cores.
void MakeNoisyField(DIBImage& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true));
    ASSERT_TRUE(image.Lock());
    std::mt19937 random(11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.RowPtr(y) + 3 * x;
            // Blue rises from left to right, green with y and red along the diagonal, each with
            // grain from -16 to 16. The clamp matters at the edges: 254 + 16 would not fit a byte.
            p[0] = uint8_t(std::clamp(int(x * 255 / w) + int(random() % 33) - 16, 0, 255));
            p[1] = uint8_t(std::clamp(int(y * 255 / h) + int(random() % 33) - 16, 0, 255));
            p[2] = uint8_t(std::clamp(int((x + y) * 255 / (w + h)) + int(random() % 33) - 16, 0, 255));
        }
    image.Unlock();
}

std::vector<uint8_t> BytesOf(DIBImage& image) {
    EXPECT_TRUE(image.Lock());
    const uint8_t* table = reinterpret_cast<const uint8_t*>(image.ColorsPtr());
    // The copy holds the table first, then one index per pixel. Row padding is left out, so its
    // content cannot upset a comparison.
    std::vector<uint8_t> v(table, table + 4 * image.NumColors());
    for (int y = 0; y < image.Height(); ++y)
        v.insert(v.end(), image.RowPtr(y), image.RowPtr(y) + image.Width());
    image.Unlock();
    return v;
}

TEST_F(RefinedPalette, TheSameOnOneCoreAsOnManyAndEveryEntryUsed) {
    settings.RefinePalette = 1;
    DIBImage field;
    MakeNoisyField(field, 900, 700);
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    // Takes the first core this thread is allowed to use, which need not be core 0.
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    for (bool dither : {false, true}) {
        DIBImage many, single;
        many.CopyFrom(field);
        ASSERT_TRUE(many.ChangeColorDepth(256, dither, false));
        // The mask applies to the calling thread, and threads it starts from here on inherit it,
        // so the whole second conversion stays on one core.
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        single.CopyFrom(field);
        // The result is only noted here and asserted once the mask is restored: a failing ASSERT
        // leaves the test at once and would keep later tests on one core.
        bool ok = single.ChangeColorDepth(256, dither, false);
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(BytesOf(many) == BytesOf(single)) << (dither ? "dithered" : "plain");
        EXPECT_EQ(DistinctEntries(many), 256u);
        std::vector<uint8_t> pixels = BytesOf(many);
        // Skips the 256 x 4 = 1024 table bytes, so only pixel indices are counted; 256 different
        // ones mean that no entry is idle.
        std::set<uint8_t> used(pixels.begin() + 1024, pixels.end());
        EXPECT_EQ(used.size(), 256u) << (dither ? "dithered" : "plain");
    }
}

TEST_F(RefinedPalette, FewColourPicturesStayExactAndCrowdedOnesGetDistinctEntries) {
    settings.RefinePalette = 1;
    // 300 colours in a handful of 6-bit cells: more colours than entries, fewer cells.
    DIBImage crowded;
    ASSERT_TRUE(crowded.Create(30, 10, true));
    ASSERT_TRUE(crowded.Lock());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) {
            // k runs from 0 to 299 and each value gives its own colour: blue and green take 100 to
            // 107, red 100 to 104. With four values to a 6-bit cell that is two cells per
            // component, eight in all.
            int k = y * 30 + x;
            uint8_t* p = crowded.RowPtr(y) + 3 * x;
            p[0] = uint8_t(100 + k % 8);
            p[1] = uint8_t(100 + (k / 8) % 8);
            p[2] = uint8_t(100 + k / 64);
        }
    crowded.Unlock();
    DIBImage image;
    image.CopyFrom(crowded);
    ASSERT_TRUE(image.ChangeColorDepth(256, true, false));
    EXPECT_EQ(DistinctEntries(image), 256u);
    EXPECT_LT(Error(image, crowded), 2.0);

    // 200 colours: exact whatever the setting.
    DIBImage few;
    ASSERT_TRUE(few.Create(20, 10, true));
    ASSERT_TRUE(few.Lock());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = few.RowPtr(y) + 3 * x;
            // Blue alone runs from 0 to 199, so the colours all differ even though green wraps
            // around in its byte.
            p[0] = uint8_t(y * 20 + x);
            p[1] = uint8_t((y * 20 + x) * 7);
            p[2] = 9;
        }
    few.Unlock();
    DIBImage exact;
    exact.CopyFrom(few);
    ASSERT_TRUE(exact.ChangeColorDepth(256, true, false));
    // Dithering is on, yet with an exact entry for each pixel there is no error to pass on.
    EXPECT_EQ(Error(exact, few), 0.0);
}

} // namespace
