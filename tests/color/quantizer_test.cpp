// The quantizer: counting, median cut, the colour-map layouts, the inverse map and the
// two ways of mapping rows.
#include "color/quantizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
Rgb EntryOf(const RGBQUAD& q) {
    return Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue};
}
RGBQUAD Quad(int r, int g, int b) {
    return RGBQUAD{uint8_t(b), uint8_t(g), uint8_t(r), 0};
}

// Centre value of cell c (the value a one-cell box gets).
int Centre(int c) {
    return c * 8 + 4;
}
Rgb CellCentre(int r, int g, int b) {
    return Rgb{Centre(r), Centre(g), Centre(b)};
}

class Quantizer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(q.Ready());
        q.ClearHistogram();
    }
    // Counts `n` pixels of one colour.
    void AddPixels(Rgb c, int n) {
        std::vector<uint8_t> row;
        for (int i = 0; i < n; ++i)
            row.insert(row.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r)});
        q.AddRgbRow(row.data(), n);
    }
    // Counts `n` pixels in the cell of colour c, spread over the 512 colours of the cell: with
    // a few hundred of them the picture has more colours than any palette, so the palette
    // comes from the median cut of the cells.
    void AddCellPixels(Rgb c, int n) {
        static unsigned next = 0;
        std::vector<uint8_t> row;
        for (int i = 0; i < n; ++i, ++next) {
            int k = int(next % 512);
            row.insert(row.end(),
                       {uint8_t((c.b & ~7) | (k & 7)), uint8_t((c.g & ~7) | ((k >> 3) & 7)),
                        uint8_t((c.r & ~7) | (k >> 6))});
        }
        q.AddRgbRow(row.data(), n);
    }
    ::Quantizer q;
};

TEST_F(Quantizer, FixedPaletteIsTheSixteenColoursInOrder) {
    const Rgb expected[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                              {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    EXPECT_EQ(q.UseVga16Palette(), 16);
    EXPECT_EQ(q.ColorCount(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(EntryOf(Vga16Palette()[i]), expected[i]) << i;
        EXPECT_EQ(Vga16Palette()[i].rgbReserved, 0);
        EXPECT_EQ(EntryOf(q.ColorMap()[i]), expected[i]) << i;
    }
    // q.SelectColors(16) ignores the histogram of a picture with more colours.
    AddCellPixels({10, 200, 30}, 300);
    q.SelectColors(16);
    EXPECT_EQ(q.ColorCount(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(EntryOf(q.ColorMap()[i]), expected[i]) << i;
}

TEST_F(Quantizer, SmallCountsHaveBlackAndWhiteAtTheEnds) {
    for (int n : {-3, 0, 1, 2}) {
        q.ClearHistogram();
        AddCellPixels({100, 50, 20}, 300);
        q.SelectColors(n);
        ASSERT_EQ(q.ColorCount(), 2) << n;
        EXPECT_EQ(EntryOf(q.ColorMap()[0]), (Rgb{0, 0, 0}));
        EXPECT_EQ(EntryOf(q.ColorMap()[1]), (Rgb{255, 255, 255}));
    }
    q.ClearHistogram();
    AddCellPixels({100, 50, 20}, 300);
    q.SelectColors(3);
    ASSERT_EQ(q.ColorCount(), 3);
    EXPECT_EQ(EntryOf(q.ColorMap()[0]), (Rgb{0, 0, 0}));
    EXPECT_EQ(EntryOf(q.ColorMap()[1]), (Rgb{100, 52, 20})); // the cell centres
    EXPECT_EQ(EntryOf(q.ColorMap()[2]), (Rgb{255, 255, 255}));
}

TEST_F(Quantizer, SeventeenColoursPutOneBoxBetweenTheFixedHalves) {
    AddCellPixels({60, 70, 80}, 300);
    q.SelectColors(17);
    ASSERT_EQ(q.ColorCount(), 17);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(EntryOf(q.ColorMap()[i]), EntryOf(Vga16Palette()[i]));
    EXPECT_EQ(EntryOf(q.ColorMap()[8]), (Rgb{60, 68, 84}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(EntryOf(q.ColorMap()[9 + i]), EntryOf(Vga16Palette()[8 + i]));
}

TEST_F(Quantizer, OneCellImageStopsAfterTheFirstBoxAndLeavesTheRestBlack) {
    AddCellPixels({200, 100, 50}, 1000);
    q.SelectColors(256);
    ASSERT_EQ(q.ColorCount(), 256);
    EXPECT_EQ(EntryOf(q.ColorMap()[8]), (Rgb{204, 100, 52}));
    for (int i = 9; i < 248; ++i)
        EXPECT_EQ(EntryOf(q.ColorMap()[i]), (Rgb{0, 0, 0})) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(EntryOf(q.ColorMap()[248 + i]), EntryOf(Vga16Palette()[8 + i]));
}

TEST_F(Quantizer, EmptyHistogramGivesDefinedColours) {
    q.SelectColors(256); // no pixels at all: no box colour can be averaged
    ASSERT_EQ(q.ColorCount(), 256);
    for (int i = 8; i < 248; ++i)
        EXPECT_EQ(EntryOf(q.ColorMap()[i]), (Rgb{0, 0, 0})) << i;
    q.SelectColors(5);
    EXPECT_EQ(EntryOf(q.ColorMap()[1]), (Rgb{0, 0, 0}));
    EXPECT_EQ(q.MapColor(255, 255, 255), 4);
}

TEST_F(Quantizer, FewerDistinctColoursThanRequestedAreKeptExactly) {
    // Colours at cell centres, far apart: each becomes its own box and maps to itself.
    const Rgb colours[] = {CellCentre(1, 2, 3),  CellCentre(30, 2, 9),   CellCentre(12, 25, 4),
                           CellCentre(5, 5, 28), CellCentre(20, 20, 20), CellCentre(31, 31, 0),
                           CellCentre(0, 17, 17)};
    std::vector<uint8_t> row;
    for (int k = 0; k < 3; ++k)
        for (const Rgb& c : colours)
            row.insert(row.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r)});
    int width = int(row.size() / 3);
    for (int n : {256, 40, 12}) {
        q.ClearHistogram();
        q.AddRgbRow(row.data(), width);
        q.SelectColors(n);
        std::vector<uint8_t> out(width);
        q.MapRgbRow(row.data(), out.data(), width);
        for (int x = 0; x < width; ++x) {
            ASSERT_LT(out[x], q.ColorCount());
            EXPECT_EQ(EntryOf(q.ColorMap()[out[x]]), colours[x % 7]) << "n " << n << " x " << x;
        }
    }
}

TEST_F(Quantizer, CountsSaturateAt65535) {
    // One box over two cells: with 70 000 pixels saturated to 65 535 the two cells weigh
    // the same and the mean lies halfway.
    AddCellPixels({4, 4, 4}, 40000);
    AddCellPixels({4, 4, 4}, 30000);
    AddCellPixels({252, 4, 4}, 65535);
    q.SelectColors(17);
    EXPECT_EQ(EntryOf(q.ColorMap()[8]), (Rgb{128, 4, 4}));
    // Far beyond the limit, in one long row and in many short ones.
    q.ClearHistogram();
    AddCellPixels({4, 4, 4}, 300000);
    for (int i = 0; i < 70000; ++i)
        AddCellPixels({252, 4, 4}, 1);
    q.SelectColors(17);
    EXPECT_EQ(EntryOf(q.ColorMap()[8]), (Rgb{128, 4, 4}));
}

TEST_F(Quantizer, SplitAxisTiesGoToRedThenGreen) {
    struct Case {
        Rgb first, second; // cells
        Rgb expectedEntry8;
    } cases[] = {
        // red and green extents equal: red wins, so the cell with the lower red comes first
        {{0, 8, 0}, {8, 0, 0}, CellCentre(0, 8, 0)},
        // green and blue equal, red smaller: green wins
        {{0, 0, 8}, {0, 8, 0}, CellCentre(0, 0, 8)},
        // blue strictly larger than both: blue
        {{8, 8, 0}, {0, 0, 9}, CellCentre(8, 8, 0)},
        // green strictly larger than red: green
        {{0, 9, 0}, {8, 0, 0}, CellCentre(8, 0, 0)},
    };
    for (const Case& c : cases) {
        q.ClearHistogram();
        AddCellPixels(CellCentre(c.first.r, c.first.g, c.first.b), 300);
        AddCellPixels(CellCentre(c.second.r, c.second.g, c.second.b), 300);
        q.SelectColors(18);
        EXPECT_EQ(EntryOf(q.ColorMap()[8]), c.expectedEntry8) << c.first << c.second;
    }
}

TEST_F(Quantizer, BoxSelectionByPopulationThenByVolumeFirstBoxWinsTies) {
    // Left group: three cells close together (population 3, volume 4); right group: two
    // cells further apart (population 2, volume 16). The first cut separates them.
    auto fill = [this] {
        q.ClearHistogram();
        for (int b : {0, 1, 2})
            AddCellPixels(CellCentre(0, 0, b), 300);
        for (int b : {0, 4})
            AddCellPixels(CellCentre(31, 0, b), 300);
    };
    // 19 colours: 3 boxes; the second cut already goes by volume: the right group.
    fill();
    q.SelectColors(19);
    EXPECT_EQ(EntryOf(q.ColorMap()[8]), (Rgb{4, 4, 12}));
    EXPECT_EQ(EntryOf(q.ColorMap()[9]), CellCentre(31, 0, 0));
    EXPECT_EQ(EntryOf(q.ColorMap()[10]), CellCentre(31, 0, 4));
    // 20 colours: the second cut goes by population: the left group.
    fill();
    q.SelectColors(20);
    EXPECT_EQ(EntryOf(q.ColorMap()[8]), (Rgb{4, 4, 8}));
    EXPECT_EQ(EntryOf(q.ColorMap()[9]), CellCentre(31, 0, 0));
    EXPECT_EQ(EntryOf(q.ColorMap()[10]), CellCentre(0, 0, 2));
    EXPECT_EQ(EntryOf(q.ColorMap()[11]), CellCentre(31, 0, 4));

    // Equal groups: the earlier box is cut, for either rule.
    auto fillEqual = [this] {
        q.ClearHistogram();
        for (int b : {0, 2})
            AddCellPixels(CellCentre(0, 0, b), 300);
        for (int b : {0, 2})
            AddCellPixels(CellCentre(31, 0, b), 300);
    };
    for (int n : {19, 20}) {
        fillEqual();
        q.SelectColors(n);
        EXPECT_EQ(EntryOf(q.ColorMap()[8]), CellCentre(0, 0, 0)) << n;
        EXPECT_EQ(EntryOf(q.ColorMap()[10]), CellCentre(0, 0, 2)) << n;
    }
}

TEST_F(Quantizer, PaletteSourcesAreCountedAndMappedThroughTheSourcePalette) {
    RGBQUAD source[4] = {Quad(Centre(2), Centre(3), Centre(4)), Quad(Centre(30), 4, 4),
                         Quad(4, Centre(28), 4), Quad(4, 4, Centre(29))};
    q.SetSourcePalette(source, 4);
    uint8_t row[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    q.AddIndexRow(row, 8);
    q.SelectColors(256);
    uint8_t out[8];
    q.MapIndexRow(row, out, 8);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(EntryOf(q.ColorMap()[out[x]]), EntryOf(source[row[x]]));
    // In place gives the same.
    q.MapIndexRow(row, row, 8);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(row[x], out[x]);
}

TEST_F(Quantizer, ChangedColourMapClearsTheCacheSameMapKeepsAnswers) {
    RGBQUAD blackWhite[2] = {Quad(0, 0, 0), Quad(255, 255, 255)};
    RGBQUAD whiteBlack[2] = {Quad(255, 255, 255), Quad(0, 0, 0)};
    q.InstallColorMap(blackWhite, 2);
    EXPECT_EQ(q.MapColor(10, 10, 10), 0);
    q.InstallColorMap(blackWhite, 2);
    EXPECT_EQ(q.MapColor(10, 10, 10), 0);
    EXPECT_EQ(q.MapColor(250, 250, 250), 1);
    q.InstallColorMap(whiteBlack, 2);
    EXPECT_EQ(q.MapColor(10, 10, 10), 1);
    EXPECT_EQ(q.MapColor(250, 250, 250), 0);
}

TEST_F(Quantizer, CountsLeftByAnInterruptedPassAreNotReadAsIndices) {
    q.UseVga16Palette();
    EXPECT_EQ(q.MapColor(250, 250, 250), 15);
    // A first pass that stops after some rows, then the same map installed again.
    q.ClearHistogram();
    AddPixels({250, 250, 250}, 300);
    q.UseVga16Palette();
    EXPECT_EQ(q.MapColor(250, 250, 250), 15);
    AddPixels({250, 250, 250}, 300);
    uint8_t pixel[3] = {250, 250, 250}, out = 99;
    q.MapRgbRow(pixel, &out, 1); // mapping without a new map never reads the counts
    EXPECT_EQ(out, 15);
}

TEST_F(Quantizer, RemapRowUsesTheTable) {
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    q.SetRemapTable(table);
    uint8_t src[4] = {0, 1, 200, 255}, dst[4];
    q.RemapRow(src, dst, 4);
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(dst[1], 254);
    EXPECT_EQ(dst[2], 55);
    EXPECT_EQ(dst[3], 0);
}

TEST_F(Quantizer, ClampAndErrorLimitTables) {
    const uint8_t* clamp = ClampTable();
    EXPECT_EQ(clamp[-256], 0);
    EXPECT_EQ(clamp[-1], 0);
    EXPECT_EQ(clamp[0], 0);
    EXPECT_EQ(clamp[77], 77);
    EXPECT_EQ(clamp[255], 255);
    EXPECT_EQ(clamp[511], 255);
    struct Case {
        int e, limit;
    } cases[] = {{0, 0},     {15, 15}, {-15, -15}, {16, 16},  {17, 16},    {18, 17},  {20, 18},
                 {-20, -18}, {47, 31}, {48, 32},   {100, 32}, {-100, -32}, {255, 32}, {-255, -32}};
    for (const Case& c : cases)
        EXPECT_EQ(DitherErrorLimit(c.e), c.limit) << c.e;
}

// --- Dithering -------------------------------------------------------------------------

TEST_F(Quantizer, DitheringRunsSerpentineAndCarriesErrorsDown) {
    // Grey 100 on black and white (no limiting with two colours). Worked by hand:
    // row 0, left to right: 100 -> black (error 100), 144 -> white (error -111), leaving
    // 300, 167 and -455 in the slots below. Row 1 runs right to left: pixel 1 gets
    // (-455 + 8) >> 4 = -28 -> 72 -> black; pixel 0 gets (7*72 + 167 + 8) >> 4 = 42 ->
    // 142 -> white. Left to right again it would start with 100 + 10 -> black.
    RGBQUAD blackWhite[2] = {Quad(0, 0, 0), Quad(255, 255, 255)};
    q.InstallColorMap(blackWhite, 2);
    q.ResetDither();
    uint8_t row[6] = {100, 100, 100, 100, 100, 100}, out[2];
    q.DitherRgbRow(row, out, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    q.DitherRgbRow(row, out, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    q.ResetDither(); // forgets the errors and the direction
    q.DitherRgbRow(row, out, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
}

// A plain reading of the dithering rules, with the nearest colour found by trying every
// entry against the cell centre: the oracle for the optimised code.
struct ReferenceDither {
    std::vector<Rgb> map;
    std::vector<int> errors; // (width + 2) slots of r, g, b
    bool rightToLeft = false;
    explicit ReferenceDither(int width) : errors(size_t(width + 2) * 3, 0) {}

    int Nearest(int r, int g, int b) const {
        int cr = (r >> 3) * 8 + 4, cg = (g >> 3) * 8 + 4, cb = (b >> 3) * 8 + 4;
        int best = 0, bestDist = INT_MAX;
        for (size_t i = 0; i < map.size(); ++i) {
            int d = (cr - map[i].r) * (cr - map[i].r) + (cg - map[i].g) * (cg - map[i].g) +
                    (cb - map[i].b) * (cb - map[i].b);
            if (d < bestDist) {
                bestDist = d;
                best = int(i);
            }
        }
        return best;
    }
    static int Limit(int e) {
        int a = std::abs(e);
        int l = a < 16 ? a : a < 48 ? 16 + (a - 16) / 2 : 32;
        return e < 0 ? -l : l;
    }
    void Row(const std::vector<Rgb>& pixels, std::vector<uint8_t>& out) {
        int w = int(pixels.size());
        int step = rightToLeft ? -1 : 1, p = rightToLeft ? w + 1 : 0, x = rightToLeft ? w - 1 : 0;
        rightToLeft = !rightToLeft;
        int cur[3] = {}, below[3] = {}, prev[3] = {};
        for (int n = 0; n < w; ++n, x += step, p += step) {
            int in[3] = {pixels[x].r, pixels[x].g, pixels[x].b}, v[3];
            for (int c = 0; c < 3; ++c) {
                cur[c] = (cur[c] + errors[3 * (p + step) + c] + 8) >> 4;
                if (map.size() > 16) cur[c] = Limit(cur[c]);
                v[c] = std::clamp(cur[c] + in[c], 0, 255);
            }
            int index = Nearest(v[0], v[1], v[2]);
            out[x] = uint8_t(index);
            int m[3] = {map[index].r, map[index].g, map[index].b};
            for (int c = 0; c < 3; ++c) {
                int e = v[c] - m[c];
                errors[3 * p + c] = prev[c] + 3 * e;
                prev[c] = below[c] + 5 * e;
                below[c] = e;
                cur[c] = 7 * e;
            }
        }
        for (int c = 0; c < 3; ++c)
            errors[3 * p + c] = prev[c];
    }
};

TEST_F(Quantizer, DitheringAndMappingMatchAPlainReadingOfTheRules) {
    std::mt19937 random(7);
    struct Case {
        int colours, width, height;
    } cases[] = {{2, 1, 5}, {16, 7, 6}, {17, 33, 5}, {256, 64, 8}, {40, 4100, 3}};
    for (const Case& c : cases) {
        std::vector<RGBQUAD> table(c.colours);
        ReferenceDither ref(c.width);
        for (int i = 0; i < c.colours; ++i) {
            table[i] = Quad(int(random() % 256), int(random() % 256), int(random() % 256));
            ref.map.push_back(EntryOf(table[i]));
        }
        q.InstallColorMap(table.data(), c.colours);
        q.ResetDither();
        for (int y = 0; y < c.height; ++y) {
            std::vector<Rgb> pixels(c.width);
            std::vector<uint8_t> bgr;
            for (Rgb& p : pixels) {
                p = Rgb{int(random() % 256), int(random() % 256), int(random() % 256)};
                bgr.insert(bgr.end(), {uint8_t(p.b), uint8_t(p.g), uint8_t(p.r)});
            }
            std::vector<uint8_t> expected(c.width), got(c.width), plain(c.width);
            ref.Row(pixels, expected);
            q.DitherRgbRow(bgr.data(), got.data(), c.width);
            ASSERT_EQ(got, expected) << c.colours << " colours, width " << c.width << ", row " << y;
            q.MapRgbRow(bgr.data(), plain.data(), c.width);
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(plain[x], ref.Nearest(pixels[x].r, pixels[x].g, pixels[x].b));
        }
    }
}

TEST_F(Quantizer, IndexDitheringWorksInPlaceLikeTheRgbVariant) {
    std::mt19937 random(11);
    RGBQUAD source[256];
    for (RGBQUAD& entry : source)
        entry = Quad(int(random() % 256), int(random() % 256), int(random() % 256));
    q.SetSourcePalette(source, 256);
    q.UseVga16Palette();
    const int w = 50;
    std::vector<uint8_t> indices(w), bgr(w * 3);
    for (int x = 0; x < w; ++x) {
        indices[x] = uint8_t(random() % 256);
        bgr[3 * x] = source[indices[x]].rgbBlue;
        bgr[3 * x + 1] = source[indices[x]].rgbGreen;
        bgr[3 * x + 2] = source[indices[x]].rgbRed;
    }
    q.ResetDither();
    std::vector<uint8_t> first(w), second(w);
    q.DitherRgbRow(bgr.data(), first.data(), w);
    q.DitherRgbRow(bgr.data(), second.data(), w);
    q.ResetDither();
    for (const std::vector<uint8_t>* expected : {&first, &second}) {
        std::vector<uint8_t> row = indices;
        q.DitherIndexRow(row.data(), row.data(), w);
        EXPECT_EQ(row, *expected);
    }
}

} // namespace
