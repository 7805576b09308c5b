// DrawTextInto's blending, with a rasteriser whose rendering is known: which rendering
// pixel lands on which picture pixel for each direction, and what opacity changes.
#include "document/dib_image.h"
#include "document/text_render.h"
#include "settings/text_style.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
int renderedW = 0, renderedH = 0;

// Ink exactly at the rendering's column 0 of row 0 and along its last row, so that
// every turn of the rendering can be told apart.
bool MarkerRasterizer(const TextStyle&, int w, int h, std::vector<uint8_t>& ink) {
    renderedW = w;
    renderedH = h;
    ink.assign(size_t(w) * size_t(h), 0);
    ink[0] = 1;
    for (int x = 0; x < w; ++x) ink[size_t(h - 1) * size_t(w) + size_t(x)] = 1;
    return true;
}

struct TextBlendTest : ::testing::Test {
    void SetUp() override { InstallTextRasterizer(MarkerRasterizer); }
    void TearDown() override {
        InstallTextRasterizer(nullptr);
        image.Clear();
    }
    void MakeGrey(int w, int h) {
        ASSERT_TRUE(image.Create(w, h, true));
        RECT all{0, 0, w - 1, h - 1};
        image.FillRectRgb(&all, 0x808080);
    }
    uint32_t At(int x, int y) {
        image.Lock();
        const uint8_t* p = image.RowPtr(y) + 3 * x;
        uint32_t c = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        image.Unlock();
        return c;
    }
    DIBImage image;
    TextStyle style;
};
} // namespace

TEST_F(TextBlendTest, EachDirectionTurnsTheRenderingIntoTheRegion) {
    // Region 4 wide and 3 high at (2, 1) of an 8 x 6 picture.
    struct Case {
        int direction;
        int renderW, renderH;
        std::vector<POINT> ink; // region coordinates
    };
    const Case cases[] = {
        // Row 0 column 0, and the last rendering row along the bottom of the region.
        {0, 4, 3, {{0, 0}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        // Upwards: the rendering (3 x 4) is turned counter-clockwise: its first row runs
        // up the left column, its last row up the right column.
        {1, 3, 4, {{0, 2}, {3, 0}, {3, 1}, {3, 2}}},
        // Downwards: turned clockwise: its first row runs down the right column, its
        // last row down the left column.
        {2, 3, 4, {{3, 0}, {0, 0}, {0, 1}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        MakeGrey(8, 6);
        style.direction = c.direction;
        style.foreground = 0x0000FF; // red in the low byte
        style.opaque = 0;
        RECT region{2, 1, 5, 3};
        ASSERT_EQ(image.DrawTextInto(style, &region), 0);
        EXPECT_EQ(renderedW, c.renderW);
        EXPECT_EQ(renderedH, c.renderH);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                bool inked = false;
                for (POINT p : c.ink) inked |= p.x + 2 == x && p.y + 1 == y;
                EXPECT_EQ(At(x, y), inked ? 0xFF0000u : 0x808080u) << x << "," << y;
            }
    }
}

TEST_F(TextBlendTest, OpaqueFillsTheRestOfTheRegionTransparentLeavesIt) {
    for (int opaque : {0, 1}) {
        SCOPED_TRACE(opaque);
        MakeGrey(6, 4);
        style.opaque = opaque;
        style.foreground = 0xFFFFFF;
        style.background = 0xFF0000; // blue in the high byte
        RECT region{1, 0, 4, 1};
        ASSERT_EQ(image.DrawTextInto(style, &region), 0);
        EXPECT_EQ(At(1, 0), 0xFFFFFFu); // ink
        EXPECT_EQ(At(2, 0), opaque ? 0x0000FFu : 0x808080u);
        EXPECT_EQ(At(0, 0), 0x808080u); // outside the region
        EXPECT_EQ(At(5, 1), 0x808080u);
    }
}

TEST_F(TextBlendTest, PaletteIndicesOutsideTheTableFallBack) {
    RGBQUAD table[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};
    ASSERT_TRUE(image.Create(4, 2, false, table, 4, 1));
    RECT all{0, 0, 3, 1};
    image.FillRectIndex(&all, 2);
    style.foreIndex = 9;  // becomes 0
    style.backIndex = 7;  // becomes 3 (the last entry)
    style.opaque = 1;
    ASSERT_EQ(image.DrawTextInto(style, nullptr), 0);
    image.Lock();
    EXPECT_EQ(image.RowPtr(0)[0], 0); // ink
    EXPECT_EQ(image.RowPtr(0)[1], 3); // background
    EXPECT_EQ(image.RowPtr(1)[2], 0); // the last rendering row is ink
    image.Unlock();
}

TEST_F(TextBlendTest, WithoutARasteriserNothingChanges) {
    InstallTextRasterizer(nullptr);
    MakeGrey(3, 3);
    EXPECT_EQ(image.DrawTextInto(style, nullptr), 2);
    EXPECT_EQ(At(0, 0), 0x808080u);
    DIBImage empty;
    EXPECT_EQ(empty.DrawTextInto(style, nullptr), 1);
}
