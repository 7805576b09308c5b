// Colour-depth operations of the picture: reduction, expansion, mapping to a given table,
// the policy after loading, cancel and memory failure.
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

// Declared outside the unnamed namespace on purpose: inside it, the name would mean a separate
// function local to this file, and the call would not link to the helper.
void SimulateInterrupt(); // tests/test_support.cpp: the next poll reports a cancel

namespace {

// Channels are int rather than bytes, so that tests can write sums such as 255 - i in braces
// without a narrowing error. Values must lie in 0..255 by the time they reach a picture, because
// the conversions to uint8_t keep the low eight bits only.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Lets gtest print a colour as (r,g,b) when a comparison fails. It sits in the same namespace as
// Rgb so that gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
// RGBQUAD stores blue first, so the order turns round here: {255, 0, 0} becomes the bytes 0, 0,
// 255, 0.
RGBQUAD Quad(const Rgb& c) {
    return RGBQUAD{uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0};
}
Rgb Of(const RGBQUAD& q) {
    return Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue};
}
// Splits each channel into 32 cells of 8 values and returns the middle of one, so arguments run
// from 0 to 31. Cell 3 covers 24..31 and gives 28; cell 31 gives 252. Tests that expect a colour
// back exactly after reduction use these values.
Rgb CellCentre(int r, int g, int b) {
    return Rgb{r * 8 + 4, g * 8 + 4, b * 8 + 4};
}

// An ASSERT that fails in here returns from this helper only; the calling test goes on. The
// picture is locked while row pointers are in use, and the Unlock at the end balances it, which
// the LockCount checks in the tests depend on.
void MakeTrueColor(DIBImage& image, int w, int h, const std::function<Rgb(int, int)>& colour) {
    ASSERT_TRUE(image.Create(w, h, true));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = colour(x, y);
            uint8_t* p = image.RowPtr(y) + 3 * x;
            // 24-bit DIB pixels lie in the order blue, green, red.
            p[0] = uint8_t(c.b);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.r);
        }
    image.Unlock();
}

// Creates a picture with one index byte per pixel and as many colours as the table has entries.
// The index function has to return values below table.size(); nothing here checks that, but
// PixelColour does when it reads the pixel.
void MakePalette(DIBImage& image, int w, int h, const std::vector<Rgb>& table,
                 const std::function<int(int, int)>& index) {
    std::vector<RGBQUAD> quads;
    for (const Rgb& c : table)
        quads.push_back(Quad(c));
    ASSERT_TRUE(image.Create(w, h, false, quads.data(), int(quads.size())));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.RowPtr(y)[x] = uint8_t(index(x, y));
    image.Unlock();
}

// The colour a pixel shows, whatever the depth.
Rgb PixelColour(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    Rgb c;
    if (image.IsTrueColor()) {
        const uint8_t* p = image.RowPtr(y) + 3 * x;
        c = Rgb{p[2], p[1], p[0]};
    } else {
        // The range check on the index is why some tests call this function and drop the result:
        // the call alone proves that the pixel refers to an entry of the table.
        int i = image.RowPtr(y)[x];
        EXPECT_LT(i, image.NumColors()) << x << "," << y;
        c = Of(image.ColorsPtr()[i]);
    }
    image.Unlock();
    return c;
}

// Returns the raw table index, so it suits palette pictures only; in a true-colour picture the
// byte at x would be part of some pixel's colour.
int Index(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    int i = image.RowPtr(y)[x];
    image.Unlock();
    return i;
}

// Copies the whole packed block: header, colour table and pixels. Equal copies before and after an
// operation therefore show that none of the three changed. A picture without a handle gives an
// empty vector.
std::vector<uint8_t> Bytes(const DIBImage& image) {
    HGLOBAL h = image.DibHandle();
    if (!h) return {};
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    std::vector<uint8_t> bytes(p, p + image.PackedBytes());
    GlobalUnlock(h);
    return bytes;
}

// The vector has NumColors() entries, so comparing it with an expected table checks the number of
// colours along with their values.
std::vector<Rgb> TableOf(DIBImage& image) {
    std::vector<RGBQUAD> q(image.NumColors());
    image.GetColorTable(q.data());
    std::vector<Rgb> t;
    for (const RGBQUAD& e : q)
        t.push_back(Of(e));
    return t;
}

std::vector<Rgb> Vga16() {
    std::vector<Rgb> t;
    for (int i = 0; i < 16; ++i)
        t.push_back(Of(Vga16Palette()[i]));
    return t;
}

// A photograph-like picture: smooth gradients with some noise.
Rgb Photo(int x, int y) {
    // The noise is a fixed hash of the position, 0 to 22, so the picture is the same in every run;
    // the unsigned factors make overflow wrap in a defined way. At (1, 0) the hash gives 11 and
    // the colour is (16, 11, 14).
    uint32_t n = uint32_t(x * 73856093u ^ y * 19349663u) % 23;
    return Rgb{std::min(255, x * 5 + int(n)), std::min(255, y * 7 + int(n)),
               std::min(255, (x + y) * 3 + int(n))};
}

// The conversions read the global settings, so each test gets them saved and put back. Pending
// allocation failures are dropped too, or a test that stopped early would make the next one fail.
class ColorDepth : public ::testing::Test {
  protected:
    void SetUp() override { saved = settings; }
    void TearDown() override {
        settings = saved;
        steering::ResetAllocationFailures();
    }
    Settings saved;
};

TEST_F(ColorDepth, FewColoursSurviveReductionExactlyWithAndWithoutDithering) {
    // The four colours lie in different cells and at their centres. Each can be met exactly, which
    // leaves dithering no error to spread, so both settings must give the same pixels.
    const Rgb colours[] = {CellCentre(3, 3, 3), CellCentre(28, 5, 9), CellCentre(2, 29, 14),
                           CellCentre(17, 17, 30)};
    for (int dither : {0, 1}) {
        settings.UseDithering = dither;
        DIBImage image;
        MakeTrueColor(image, 9, 5, [&](int x, int y) { return colours[(x + 2 * y) % 4]; });
        // The tests in this file pin down the result codes of the conversions: 2 means converted,
        // 3 cancelled, 1 nothing to do, and 0 not enough memory.
        ASSERT_EQ(image.QuantizeTrueColor(256, false), 2);
        ASSERT_FALSE(image.IsTrueColor());
        // The count is the number asked for, though only four colours occur in the picture.
        EXPECT_EQ(image.NumColors(), 256);
        EXPECT_EQ(image.LockCount(), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(PixelColour(image, x, y), colours[(x + 2 * y) % 4]) << x << "," << y;
    }
}

TEST_F(ColorDepth, ConversionsWithProgressLeaveThePictureWhenCancelled) {
    struct Case {
        const char* name;
        bool palette;
        std::function<int(DIBImage&)> run;
    } cases[] = {
        {"QuantizeToVga16", false, [](DIBImage& i) { return i.QuantizeToVga16(true); }},
        {"QuantizeTrueColor", false, [](DIBImage& i) { return i.QuantizeTrueColor(64, true); }},
        {"RequantizeToVga16", true, [](DIBImage& i) { return i.RequantizeToVga16(true); }},
        {"RequantizePalette", true, [](DIBImage& i) { return i.RequantizePalette(20, true); }},
    };
    settings.UseDithering = 1;
    std::vector<Rgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(Rgb{i, 255 - i, (i * 7) & 255});
    for (const Case& c : cases) {
        DIBImage image;
        if (c.palette)
            MakePalette(image, 40, 70, table, [](int x, int y) { return (x * y) & 255; });
        else
            MakeTrueColor(image, 40, 70, Photo);
        // Both the contents and the handle are kept: an unchanged handle shows that the picture
        // still owns its old block, not a new one with equal contents.
        std::vector<uint8_t> before = Bytes(image);
        HGLOBAL handle = image.DibHandle();
        // Affects the next poll only, so the later runs in this loop are not cancelled by it.
        SimulateInterrupt();
        EXPECT_EQ(c.run(image), 3) << c.name;
        EXPECT_EQ(image.DibHandle(), handle) << c.name;
        EXPECT_EQ(Bytes(image), before) << c.name;
        EXPECT_EQ(image.LockCount(), 0);
        // Not enough memory for the new picture: 0, and the picture stays.
        steering::FailNextAllocations(1);
        EXPECT_EQ(c.run(image), 0) << c.name;
        EXPECT_EQ(Bytes(image), before) << c.name;
        // Needed before the last run of the loop, which has to succeed. That run starts from
        // whatever the cancelled and the failed one left behind.
        steering::ResetAllocationFailures();
        // The quantizer is fit for the next conversion.
        EXPECT_EQ(c.run(image), 2) << c.name;
        EXPECT_FALSE(image.IsTrueColor());
        // A sample of six rows by six columns, read for the index check inside PixelColour.
        for (int y = 0; y < 70; y += 13)
            for (int x = 0; x < 40; x += 7)
                PixelColour(image, x, y); // indices in range
    }
}

// Building a palette counts the colours and then maps the rows; the title shows one run
// of row × 100 / height over the mapping, not two halves.
namespace {
// The progress lambda captures nothing, so the percentages it receives are collected at namespace
// scope. The test clears the list before each conversion.
std::vector<int> shownPercents;
}
TEST_F(ColorDepth, TwoPassConversionsShowOneRunOfPercentages) {
    BusyHost recorder;
    // Returning true lets the conversion carry on; both runs must end with 2.
    recorder.progress = [](int percent) {
        shownPercents.push_back(percent);
        return true;
    };
    for (bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "palette" : "true colour");
        DIBImage image;
        if (palette) {
            std::vector<Rgb> table;
            for (int i = 0; i < 256; ++i)
                table.push_back(Rgb{i, 255 - i, (i * 7) & 255});
            MakePalette(image, 8, 256, table, [](int x, int y) { return (x * y) & 255; });
        } else {
            MakeTrueColor(image, 8, 256, Photo);
        }
        shownPercents.clear();
        // The recorder is installed for the conversion alone, and the test host goes back in
        // before any check can fail.
        InstallBusyHost(recorder);
        int result = palette ? image.RequantizePalette(16, true) : image.QuantizeTrueColor(16, true);
        testsupport::InstallTestBusyHost();
        EXPECT_EQ(result, 2);
        // Drops repeats only when they follow one another. A second run from 0 would therefore
        // still show up in the list and fail the comparison.
        std::vector<int> distinct;
        for (int p : shownPercents)
            if (distinct.empty() || distinct.back() != p) distinct.push_back(p);
        // With 256 rows these are the values for rows 0, 32, 64 and so on to 224: 32 * 100 / 256 =
        // 12 and 224 * 100 / 256 = 87, rounded down. 100 is not shown.
        EXPECT_EQ(distinct, (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87}));
    }
}

TEST_F(ColorDepth, FixedPaletteConversions) {
    // Dithering is off because error carried over from a neighbour could push a pixel to another
    // entry, and the exact indices below would no longer hold.
    settings.UseDithering = 0;
    DIBImage image;
    MakeTrueColor(image, 6, 2, [](int x, int y) {
        const Rgb c[] = {{250, 5, 5},   {0, 0, 0},   {190, 190, 195},
                         {130, 125, 0}, {0, 0, 250}, {255, 255, 255}};
        return c[x];
    });
    ASSERT_EQ(image.QuantizeToVga16(false), 2);
    EXPECT_EQ(TableOf(image), Vga16());
    // The order of the fixed palette matters here: light grey is entry 8, while the dark grey
    // expected further down is entry 7.
    const int expected[] = {9, 0, 8, 3, 12, 15};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Index(image, x, 1), expected[x]) << x;

    // A palette picture through its own colours.
    DIBImage palette;
    MakePalette(palette, 3, 1, {{5, 250, 5}, {120, 0, 130}, {70, 70, 70}},
                [](int x, int) { return x; });
    ASSERT_EQ(palette.RequantizeToVga16(false), 2);
    EXPECT_EQ(TableOf(palette), Vga16());
    EXPECT_EQ(Index(palette, 0, 0), 10);
    EXPECT_EQ(Index(palette, 1, 0), 5);
    EXPECT_EQ(Index(palette, 2, 0), 7); // (70,70,70) lies nearer dark grey than black
}

TEST_F(ColorDepth, ChangeColorDepthRules) {
    std::vector<Rgb> eight;
    // The arguments stay within 0..31: entry 7 is CellCentre(28, 3, 14), which is (228, 28, 116).
    // Being centres, the colours can survive the trip to true colour and back below.
    for (int i = 0; i < 8; ++i)
        eight.push_back(CellCentre(i * 4, 31 - i * 4, i * 2));
    // On a 5 x 4 picture x + y runs from 0 to 7, so each of the eight entries is used.
    auto index = [](int x, int y) { return (x + y) % 8; };

    { // the same count changes nothing
        DIBImage image;
        MakePalette(image, 5, 4, eight, index);
        auto before = Bytes(image);
        // Returns true although nothing is done: a picture that already has the wanted count is a
        // success, unlike the true-colour picture asked for 0 colours below.
        EXPECT_TRUE(image.ChangeColorDepth(8, true, false));
        EXPECT_EQ(Bytes(image), before);
    }
    { // more colours than the picture has: only the count changes
        DIBImage image;
        MakePalette(image, 5, 4, eight, index);
        auto before = Bytes(image);
        EXPECT_TRUE(image.ChangeColorDepth(20, true, false));
        EXPECT_EQ(image.NumColors(), 20);
        auto after = Bytes(image);
        // The first 40 bytes are the header, which holds the colour count and may differ. Equality
        // from there on also means that the pixels have not moved: the 12 added entries must not
        // push them back.
        EXPECT_TRUE(std::equal(before.begin() + 40, before.end(), after.begin() + 40));
    }
    { // 0: expansion to true colour with the table's colours
        DIBImage image;
        MakePalette(image, 5, 4, eight, index);
        EXPECT_TRUE(image.ChangeColorDepth(0, false, false));
        ASSERT_TRUE(image.IsTrueColor());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(PixelColour(image, x, y), eight[index(x, y)]);
        // and back, keeping the colours exactly (they are cell centres)
        EXPECT_TRUE(image.ChangeColorDepth(256, true, false));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(PixelColour(image, x, y), eight[index(x, y)]);
        // true colour to 0 colours: nothing to do, false
        DIBImage truecolor;
        MakeTrueColor(truecolor, 2, 2, Photo);
        auto before = Bytes(truecolor);
        EXPECT_FALSE(truecolor.ChangeColorDepth(0, true, false));
        EXPECT_EQ(Bytes(truecolor), before);
    }
    { // fewer colours: requantized; the flag gives the fixed palette whatever the count
        DIBImage image;
        MakePalette(image, 5, 4, eight, index);
        // The flag wins over the count: 100 colours are asked for, and the 16 fixed ones come out.
        EXPECT_TRUE(image.ChangeColorDepth(100, false, true));
        EXPECT_EQ(TableOf(image), Vga16());
        std::vector<Rgb> many;
        for (int i = 0; i < 256; ++i)
            many.push_back(Rgb{i, (i * 5) & 255, 255 - i});
        DIBImage big;
        MakePalette(big, 16, 16, many, [](int x, int y) { return x * 16 + y; });
        // Reducing to exactly 16 gives the fixed palette even without the flag; compare the
        // eight-colour picture below, where 16 is an increase and its own colours stay.
        EXPECT_TRUE(big.ChangeColorDepth(16, false, false));
        EXPECT_EQ(TableOf(big), Vga16());
        // 16 without the flag on a picture of 8 colours only raises the count
        MakePalette(image, 5, 4, eight, index);
        EXPECT_TRUE(image.ChangeColorDepth(16, false, false));
        EXPECT_EQ(image.NumColors(), 16);
        EXPECT_EQ(PixelColour(image, 3, 2), eight[index(3, 2)]);
        // Two colours likewise have a fixed table, black and white, rather than one chosen from
        // the picture.
        EXPECT_TRUE(image.ChangeColorDepth(2, false, false));
        EXPECT_EQ(TableOf(image), (std::vector<Rgb>{{0, 0, 0}, {255, 255, 255}}));
        EXPECT_TRUE(image.ChangeColorDepth(8, false, true)); // the flag always requantizes
        EXPECT_EQ(TableOf(image), Vga16());
    }
    { // memory failure: false, unchanged
        DIBImage image;
        MakeTrueColor(image, 8, 8, Photo);
        auto before = Bytes(image);
        // Makes the very next allocation fail, so it has to come after the picture and its copy
        // have been made.
        steering::FailNextAllocations(1);
        EXPECT_FALSE(image.ChangeColorDepth(256, true, false));
        EXPECT_EQ(Bytes(image), before);
    }
}

TEST_F(ColorDepth, RowsWiderThanTheClassicErrorBufferAreDithered) {
    DIBImage image;
    MakeTrueColor(image, 4600, 3, [](int x, int y) {
        // x / 18 reaches 255 at x = 4599, so the green ramp spans the row once without wrapping.
        return Rgb{x % 256, (x / 18) % 256, y * 90};
    });
    ASSERT_TRUE(image.ChangeColorDepth(256, true, false));
    // Columns on either side of 4000 and the two ends, in the last row, where error passed down
    // from both rows above has arrived. The second conversion then takes the palette picture
    // through the same width.
    for (int x : {0, 3999, 4000, 4599})
        PixelColour(image, x, 2);
    ASSERT_TRUE(image.ChangeColorDepth(16, true, true));
}

TEST_F(ColorDepth, MapToColorTable) {
    std::vector<Rgb> four = {{0, 0, 0}, {250, 10, 10}, {10, 240, 10}, {200, 200, 200}};
    std::vector<RGBQUAD> target = {Quad({255, 255, 255}), Quad({0, 255, 0}), Quad({255, 0, 0})};
    auto index = [](int x, int y) { return (x + y) % 4; };
    { // palette picture onto another table: nearest colours, the target's table and count
        for (bool dither : {false, true}) {
            DIBImage image;
            MakePalette(image, 4, 1, four, index);
            ASSERT_TRUE(image.MapToColorTable(3, dither, target.data()));
            EXPECT_EQ(image.NumColors(), 3);
            EXPECT_EQ(TableOf(image),
                      (std::vector<Rgb>{{255, 255, 255}, {0, 255, 0}, {255, 0, 0}}));
            // Indices can only be predicted without dithering. Black counts as its cell centre (4,
            // 4, 4), and its squared distance to green and to red is the same: 251 * 251 + 2 * 4 *
            // 4 = 63033. Green is entry 1 and red entry 2, so black becomes 1.
            if (!dither) {
                // black's cell centre is as far from green as from red: the earlier wins
                const int expected[] = {1, 2, 1, 0};
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(Index(image, x, 0), expected[x]) << x;
            }
        }
    }
    { // the same table: left alone
        DIBImage image;
        std::vector<RGBQUAD> quads;
        for (const Rgb& c : four)
            quads.push_back(Quad(c));
        MakePalette(image, 4, 3, four, index);
        auto before = Bytes(image);
        // Count and colours both match the picture's own table, so there is nothing to map, even
        // with dithering asked for.
        EXPECT_TRUE(image.MapToColorTable(4, true, quads.data()));
        EXPECT_EQ(Bytes(image), before);
    }
    { // a larger table than the picture's: the picture takes its count
        std::vector<RGBQUAD> big;
        for (int i = 0; i < 200; ++i)
            big.push_back(Quad({i, i, 255 - i}));
        DIBImage image;
        MakePalette(image, 4, 3, four, index);
        ASSERT_TRUE(image.MapToColorTable(200, true, big.data()));
        EXPECT_EQ(image.NumColors(), 200);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                PixelColour(image, x, y);
    }
    { // a true-colour picture becomes a picture with the given table
        DIBImage image;
        // Each column is close to one target entry, in the order of the table, so the expected
        // index equals x.
        MakeTrueColor(image, 3, 2, [](int x, int) {
            const Rgb c[] = {{250, 250, 250}, {5, 250, 5}, {250, 5, 5}};
            return c[x];
        });
        ASSERT_TRUE(image.MapToColorTable(3, false, target.data()));
        EXPECT_EQ(image.NumColors(), 3);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Index(image, x, 0), x);
    }
    { // 0 colours: expansion
        DIBImage image;
        MakePalette(image, 4, 1, four, index);
        // The table passed in plays no part: the pixel must still show the picture's own (250, 10,
        // 10), not the target's pure red.
        ASSERT_TRUE(image.MapToColorTable(0, true, target.data()));
        EXPECT_TRUE(image.IsTrueColor());
        EXPECT_EQ(PixelColour(image, 1, 0), four[1]);
    }
}

TEST_F(ColorDepth, QuantizeForDisplayFollowsTheSettings) {
    auto photo = [](DIBImage& image) { MakeTrueColor(image, 20, 10, Photo); };
    std::vector<Rgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(Rgb{i, i / 2, 255 - i});
    // x * 16 + y gives each of the 256 entries to exactly one pixel, so the whole table is in use.
    auto palette = [&](DIBImage& image) {
        MakePalette(image, 16, 16, table, [](int x, int y) { return x * 16 + y; });
    };
    settings.UseDithering = 1;
    {
        // With this setting off the picture stays in true colour and the result is 1. The blocks
        // below build on each other: a setting changed in one stays in force until it is set
        // again.
        settings.NeedQuantizeRead = 0;
        DIBImage image;
        photo(image);
        EXPECT_EQ(image.QuantizeForDisplay(false), 1);
        EXPECT_TRUE(image.IsTrueColor());
    }
    settings.NeedQuantizeRead = 1;
    {
        settings.UseSysPalette = 1;
        DIBImage a, b;
        photo(a);
        palette(b);
        EXPECT_EQ(a.QuantizeForDisplay(true), 2);
        EXPECT_EQ(TableOf(a), Vga16());
        EXPECT_EQ(b.QuantizeForDisplay(true), 2);
        EXPECT_EQ(TableOf(b), Vga16());
    }
    settings.UseSysPalette = 0;
    {
        settings.NColorsCreatePal = 64;
        DIBImage a, b;
        photo(a);
        palette(b);
        EXPECT_EQ(a.QuantizeForDisplay(false), 2);
        EXPECT_EQ(a.NumColors(), 64);
        EXPECT_EQ(b.QuantizeForDisplay(false), 2);
        EXPECT_EQ(b.NumColors(), 64);
        // b is carried through these calls. At 64 colours it already fits; raising the setting to
        // 256 must not enlarge its table either.
        EXPECT_EQ(b.QuantizeForDisplay(false), 1); // already 64
        settings.NColorsCreatePal = 256;
        EXPECT_EQ(b.QuantizeForDisplay(false), 1); // never more colours
        EXPECT_EQ(b.NumColors(), 64);
    }
}

TEST_F(ColorDepth, QuantizeFromLeavesTheSourceAlone) {
    DIBImage source, target;
    MakeTrueColor(source, 30, 20, Photo);
    auto before = Bytes(source);
    // The target starts with a picture of its own, so the size check below shows that its contents
    // were replaced.
    MakeTrueColor(target, 2, 2, Photo);
    ASSERT_TRUE(target.QuantizeFrom(source, 256, true, false));
    EXPECT_EQ(Bytes(source), before);
    EXPECT_EQ(target.Width(), 30);
    EXPECT_EQ(target.NumColors(), 256);
    // The target is a palette picture by now. That is no obstacle, since only the source has to be
    // true colour.
    ASSERT_TRUE(target.QuantizeFrom(source, 256, true, true));
    EXPECT_EQ(TableOf(target), Vga16());
    // A palette source or no colours: refused, and the target keeps what it had.
    auto kept = Bytes(target);
    // The target serves as a palette source here, having been reduced just above. The next call
    // has a valid source and fails on the count of 0 alone.
    EXPECT_FALSE(target.QuantizeFrom(target, 256, false, false));
    EXPECT_FALSE(target.QuantizeFrom(source, 0, false, false));
    EXPECT_EQ(Bytes(target), kept);
}

} // namespace
