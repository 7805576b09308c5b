// Pictures whose colours fit their palette: the palette holds those colours exactly, in
// the usual layout when they fit beside the fixed colours, and every pixel maps to its
// own colour, dithered or not, from true-colour and from palette sources.
#include "color/quantizer.h"
#include "document/dib_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
    bool operator<(const Rgb& o) const {
        return (r << 16 | g << 8 | b) < (o.r << 16 | o.g << 8 | o.b);
    }
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
Rgb EntryOf(const RGBQUAD& q) {
    return Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue};
}
RGBQUAD Quad(const Rgb& c) {
    return RGBQUAD{uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0};
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

std::vector<Rgb> Vga() {
    std::vector<Rgb> v;
    for (int i = 0; i < 16; ++i)
        v.push_back(EntryOf(Vga16Palette()[i]));
    return v;
}

// A row that shows every colour a few times, in a scrambled order.
std::vector<uint8_t> RowOf(const std::vector<Rgb>& colours) {
    std::vector<uint8_t> row;
    for (int k = 0; k < 3; ++k)
        for (size_t i = 0; i < colours.size(); ++i) {
            const Rgb& c = colours[(i * 7 + size_t(k)) % colours.size()];
            row.insert(row.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r)});
        }
    return row;
}

// Maps the row plainly and dithered and checks that every pixel keeps its colour.
void ExpectEveryPixelKeepsItsColour(Quantizer& q, const std::vector<uint8_t>& row,
                                    const char* what) {
    int w = int(row.size() / 3);
    std::vector<uint8_t> plain(w), dithered(w);
    q.MapRgbRow(row.data(), plain.data(), w);
    q.ResetDither();
    for (int pass = 0; pass < 3; ++pass) { // both directions
        q.DitherRgbRow(row.data(), dithered.data(), w);
        ASSERT_EQ(dithered, plain) << what << " pass " << pass;
    }
    for (int x = 0; x < w; ++x) {
        Rgb in{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
        ASSERT_LT(plain[x], q.ColorCount()) << what;
        ASSERT_EQ(EntryOf(q.ColorMap()[plain[x]]), in) << what << " x " << x;
        ASSERT_EQ(EntryOf(q.ColorMap()[q.MapColor(in.r, in.g, in.b)]), in) << what;
    }
}

class ExactPalette : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(q.Ready());
        q.ClearHistogram();
    }
    Quantizer q;
};

TEST_F(ExactPalette, LayoutKeepsTheFixedColoursWhereTheColoursFitBesideThem) {
    std::vector<Rgb> vga = Vga();
    std::vector<Rgb> greys;
    for (int v = 0; v < 256; ++v)
        greys.push_back({v, v, v});
    std::vector<Rgb> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({10 + i, 200 - i, 3 * i}); // close together: a few 5-bit cells
    struct Case {
        const char* what;
        int n;
        std::vector<Rgb> colours;
        std::vector<Rgb> expected; // the whole map; entries not listed are black
    };
    auto fixedWith = [&](int n, std::vector<Rgb> middle) {
        std::vector<Rgb> map(vga.begin(), vga.begin() + 8);
        map.insert(map.end(), middle.begin(), middle.end());
        map.resize(size_t(n - 8), kBlack);
        map.insert(map.end(), vga.begin() + 8, vga.end());
        return map;
    };
    std::vector<Rgb> tenSorted = ten;
    std::sort(tenSorted.begin(), tenSorted.end());
    std::vector<Rgb> tenAlone = tenSorted;
    tenAlone.resize(20, kBlack);
    const Case cases[] = {
        {"black and white, 256", 256, {kWhite, kBlack}, fixedWith(256, {})},
        {"one colour, 256", 256, {{200, 100, 50}}, fixedWith(256, {{200, 100, 50}})},
        {"fixed ones are not repeated",
         20,
         {{128, 0, 0}, kWhite, {7, 8, 9}, {250, 1, 2}, {7, 8, 10}},
         fixedWith(20, {{7, 8, 9}, {7, 8, 10}, {250, 1, 2}})},
        {"too many beside the fixed: alone", 20, ten, tenAlone},
        {"sixteen that are not the fixed ones", 16, ten,
         [&] {
             auto m = tenSorted;
             m.resize(16, kBlack);
             return m;
         }()},
        {"one colour, 3", 3, {{100, 50, 20}}, {kBlack, {100, 50, 20}, kWhite}},
        {"black and white, 2", 2, {kWhite, kBlack}, {kBlack, kWhite}},
        {"two colours, 2", 2, {{255, 0, 0}, {0, 0, 255}}, {{0, 0, 255}, {255, 0, 0}}},
        {"one colour, 2", 2, {{9, 9, 9}}, {{9, 9, 9}, kBlack}},
        {"256 greys, 256", 256, greys, greys},
    };
    for (const Case& c : cases) {
        q.ClearHistogram();
        std::vector<uint8_t> row = RowOf(c.colours);
        q.AddRgbRow(row.data(), int(row.size() / 3));
        q.SelectColors(c.n);
        ASSERT_EQ(q.ColorCount(), int(c.expected.size())) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
            ASSERT_EQ(EntryOf(q.ColorMap()[i]), c.expected[i]) << c.what << " entry " << i;
        ExpectEveryPixelKeepsItsColour(q, row, c.what);
    }
}

TEST_F(ExactPalette, OneColourMoreThanThePaletteHoldsGoesToTheMedianCut) {
    std::vector<Rgb> colours;
    for (int i = 0; i < 41; ++i)
        colours.push_back({i, 2 * i, 100});
    std::vector<uint8_t> row = RowOf(colours);
    q.AddRgbRow(row.data(), 123);
    q.SelectColors(40);
    // The median cut gives means of cell centres: neighbours in one cell share an entry.
    int exact = 0;
    for (const Rgb& c : colours)
        exact += EntryOf(q.ColorMap()[q.MapColor(c.r, c.g, c.b)]) == c;
    EXPECT_LT(exact, 41);
}

TEST_F(ExactPalette, PaletteSourcesAndMixedSourcesAreExact) {
    // Two source palettes with repeated entries, as when a palette clip is pasted into a
    // palette picture, and a true-colour row besides.
    RGBQUAD first[4] = {Quad({1, 2, 3}), Quad({1, 2, 3}), Quad({1, 2, 4}), Quad({90, 90, 90})};
    RGBQUAD second[3] = {Quad({200, 0, 7}), Quad({1, 2, 4}), Quad({201, 0, 7})};
    uint8_t rowA[6] = {0, 1, 2, 3, 2, 0}, rowB[4] = {0, 1, 2, 2};
    std::vector<uint8_t> rgb = RowOf({{33, 33, 33}, {34, 33, 33}});
    q.SetSourcePalette(first, 4);
    q.AddIndexRow(rowA, 6);
    q.SetSourcePalette(second, 3);
    q.AddIndexRow(rowB, 4);
    q.AddRgbRow(rgb.data(), int(rgb.size() / 3));
    q.SelectColors(256);
    ExpectEveryPixelKeepsItsColour(q, rgb, "true colour");
    struct Source {
        const RGBQUAD* table;
        int entries;
        const uint8_t* row;
        int n;
    };
    for (const Source& src : {Source{first, 4, rowA, 6}, Source{second, 3, rowB, 4}}) {
        const RGBQUAD* table = src.table;
        const uint8_t* row = src.row;
        int n = src.n;
        q.SetSourcePalette(table, src.entries);
        uint8_t plain[6], dithered[6];
        q.MapIndexRow(row, plain, n);
        q.ResetDither();
        q.DitherIndexRow(row, dithered, n);
        for (int x = 0; x < n; ++x) {
            EXPECT_EQ(EntryOf(q.ColorMap()[plain[x]]), EntryOf(table[row[x]])) << x;
            EXPECT_EQ(dithered[x], plain[x]) << x;
        }
    }
}

TEST_F(ExactPalette, CountingAgainForgetsTheColoursOfTheLastCount) {
    // More colours than any palette, then a count of two: the second palette is exact.
    std::vector<Rgb> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({i % 256, i / 256, 5});
    std::vector<uint8_t> manyRow = RowOf(many);
    q.AddRgbRow(manyRow.data(), int(manyRow.size() / 3));
    q.ClearHistogram();
    std::vector<uint8_t> two = RowOf({{17, 18, 19}, {18, 18, 19}});
    q.AddRgbRow(two.data(), 6);
    q.SelectColors(256);
    ExpectEveryPixelKeepsItsColour(q, two, "after clearing");

    // Counting after a mapping starts afresh too.
    std::vector<uint8_t> other = RowOf({{60, 61, 62}});
    q.AddRgbRow(other.data(), 3);
    q.SelectColors(256);
    EXPECT_EQ(EntryOf(q.ColorMap()[8]), (Rgb{60, 61, 62}));
    EXPECT_EQ(EntryOf(q.ColorMap()[9]), kBlack);
}

TEST_F(ExactPalette, AnInstalledPaletteIsLookedUpThroughTheCellsAgain) {
    std::vector<uint8_t> two = RowOf({{17, 18, 19}, {18, 18, 19}});
    q.AddRgbRow(two.data(), 6);
    q.SelectColors(256);
    // Installing the same map again changes nothing.
    std::vector<RGBQUAD> same(q.ColorMap(), q.ColorMap() + 256);
    q.InstallColorMap(same.data(), 256);
    ExpectEveryPixelKeepsItsColour(q, two, "same map");
    // Another map: both colours share a cell and so an index, as mapping by cells does.
    RGBQUAD other[3] = {Quad({17, 18, 19}), Quad({18, 18, 19}), Quad(kWhite)};
    q.InstallColorMap(other, 3);
    EXPECT_EQ(q.MapColor(17, 18, 19), q.MapColor(18, 18, 19));
}

TEST_F(ExactPalette, ReductionsOfFewColourPicturesAreExact) {
    // Through the picture operations: true colour to 2 ... 256 colours and a palette
    // picture to fewer colours, with and without dithering.
    std::vector<Rgb> colours;
    for (int i = 0; i < 200; ++i)
        colours.push_back({(i * 37) % 256, (i * 11) % 256, i});
    DIBImage source;
    ASSERT_TRUE(source.Create(40, 30, true));
    ASSERT_TRUE(source.Lock());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Rgb& c = colours[size_t(x * 7 + y * 3) % colours.size()];
            uint8_t* p = source.RowPtr(y) + 3 * x;
            p[0] = uint8_t(c.b);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.r);
        }
    source.Unlock();
    auto expectSame = [&](DIBImage& image, const char* what) {
        ASSERT_TRUE(image.Lock());
        ASSERT_TRUE(source.Lock());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint8_t* s = source.RowPtr(y) + 3 * x;
                int i = image.RowPtr(y)[x];
                ASSERT_LT(i, image.NumColors()) << what;
                ASSERT_EQ(EntryOf(image.ColorsPtr()[i]), (Rgb{s[2], s[1], s[0]}))
                    << what << " at " << x << "," << y;
            }
        source.Unlock();
        image.Unlock();
    };
    for (bool dither : {false, true}) {
        for (int n : {200, 256}) {
            DIBImage image;
            image.CopyFrom(source);
            ASSERT_TRUE(image.ChangeColorDepth(n, dither, false));
            EXPECT_EQ(image.NumColors(), n);
            expectSame(image, dither ? "dithered" : "plain");
            // Down to exactly as many colours as the picture has, through its table.
            ASSERT_TRUE(image.ChangeColorDepth(200, dither, false));
            expectSame(image, "requantized");
        }
        DIBImage gif;
        ASSERT_TRUE(gif.QuantizeFrom(source, 256, dither, false));
        expectSame(gif, "for a GIF");
    }
}

} // namespace
