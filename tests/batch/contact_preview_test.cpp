// The arithmetic of the contact sheet preview: coordinates both ways, the edge under the
// pointer, resizing with the aspect ratio, the minimum size and the global resize.
#include "batch/contact_preview.h"
#include "batch/slideshow_options.h"

#include <gtest/gtest.h>

namespace {
ContactCell Cell(int left, int top, int right, int bottom, int w, int h) {
    ContactCell c;
    c.left = left, c.top = top, c.right = right, c.bottom = bottom;
    c.imageWidth = w, c.imageHeight = h;
    return c;
}
} // namespace

TEST(ContactPreview, CoordinatesRoundBothWays) {
    PreviewScale s{400, 300, 800, 600};
    EXPECT_EQ(s.ToPreviewX(101), 51); // (101 * 400 + 400) / 800
    EXPECT_EQ(s.ToSheetX(51), 102);
    EXPECT_EQ(s.ToPreviewY(599), 300);
    EXPECT_EQ(s.ToSheetY(0), 0);
}

TEST(ContactPreview, TheSheetKeepsItsProportionsInAnAreaOfOtherProportions) {
    const struct {
        int areaW, areaH, sheetW, sheetH, pw, ph;
    } cases[] = {
        {360, 292, 800, 600, 360, 270},   // the dialog's area: taller than 4:3
        {400, 200, 800, 600, 267, 200},   // wider: the height limits
        {300, 300, 1280, 1024, 300, 240}, // 5:4
        {0, 0, 800, 600, 1, 1},           // no area yet
    };
    for (const auto& k : cases) {
        const PreviewScale s = FitPreviewScale(k.areaW, k.areaH, k.sheetW, k.sheetH);
        EXPECT_EQ(s.pw, k.pw) << k.areaW << "x" << k.areaH;
        EXPECT_EQ(s.ph, k.ph) << k.areaW << "x" << k.areaH;
    }
    // A 200 x 150 thumbnail is drawn 4:3 as well, within a pixel of rounding.
    const PreviewScale s = FitPreviewScale(360, 292, 800, 600);
    const int w = s.ToPreviewX(300 + 200) - s.ToPreviewX(300);
    const int h = s.ToPreviewY(100 + 150) - s.ToPreviewY(100);
    EXPECT_EQ(w, 90);
    EXPECT_NEAR(h * 4.0 / 3.0, w, 1.4);
}

TEST(ContactPreview, TheEdgeUnderThePointerAndLeftRightWinAtACorner) {
    PreviewScale s{800, 600, 800, 600}; // one to one
    ContactCell c = Cell(100, 100, 199, 149, 200, 100);
    const struct {
        int x, y;
        CellEdge edge;
    } cases[] = {
        {150, 99, CellEdge::Top},    {150, 101, CellEdge::Top},   {150, 150, CellEdge::Bottom},
        {99, 120, CellEdge::Left},   {200, 120, CellEdge::Right}, {100, 100, CellEdge::Left},
        {199, 149, CellEdge::Right}, {150, 120, CellEdge::None},  {150, 97, CellEdge::None},
        {98, 120, CellEdge::None},
    };
    for (const auto& k : cases)
        EXPECT_EQ(HitEdge(c, s, k.x, k.y), k.edge) << k.x << "," << k.y;
    EXPECT_TRUE(InsideCell(c, s, 100, 149));
    EXPECT_FALSE(InsideCell(c, s, 200, 120));
}

TEST(ContactPreview, ResizingAnEdgeKeepsTheAspectRatioFromTheOppositeCorner) {
    const ContactCell start = Cell(100, 100, 199, 149, 200, 100);
    ContactCell c = start;
    ResizeCellEdge(c, CellEdge::Bottom, 199, 800, 600); // 100 rows: 200 wide
    EXPECT_EQ(c.left, 100);
    EXPECT_EQ(c.right, 299);
    c = start;
    ResizeCellEdge(c, CellEdge::Top, 50, 800, 600); // 100 rows, anchored bottom-right
    EXPECT_EQ(c.top, 50);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 199);
    c = start;
    ResizeCellEdge(c, CellEdge::Left, 0, 800, 600); // 200 wide: 100 high from the bottom
    EXPECT_EQ(c.top, 50);
    c = start;
    ResizeCellEdge(c, CellEdge::Right, 139, 800, 600); // 40 wide: 20 high
    EXPECT_EQ(c.bottom, 119);
}

TEST(ContactPreview, SmallThumbnailsGrowToTenPixelsAndZeroSizesDoNotDivide) {
    ContactCell c = Cell(10, 10, 14, 12, 400, 200); // 5 x 3
    ApplyMinimumSize(c);
    EXPECT_EQ(c.bottom - c.top + 1, 10); // the smaller side
    EXPECT_EQ(c.right - c.left + 1, 20);
    ContactCell z = Cell(10, 10, 50, 50, 0, 0); // a probe that gave no size
    ResizeCellEdge(z, CellEdge::Bottom, 80, 800, 600);
    EXPECT_EQ(z.bottom, 80);
    EXPECT_EQ(z.right, 50);
}

TEST(ContactPreview, GlobalResizeScalesAroundTheTopLeftAndStaysOnTheSheet) {
    std::vector<ContactCell> cells = {Cell(5, 5, 204, 104, 400, 200)};
    GlobalResize(cells, 50, 640, 480);
    EXPECT_EQ(cells[0].left, 5);
    EXPECT_EQ(cells[0].right, 5 + 100); // (199 * 0.5 + 0.5)
    EXPECT_EQ(cells[0].bottom, 5 + 50);
    for (int i = 0; i < 20; ++i)
        GlobalResize(cells, 300, 640, 480);
    EXPECT_LE(cells[0].right - cells[0].left + 1, 640);
    EXPECT_LE(cells[0].bottom - cells[0].top + 1, 480);
    // Held at the sheet, the thumbnail keeps the picture's 2 : 1.
    EXPECT_EQ(cells[0].right - cells[0].left + 1, 640);
    EXPECT_EQ(cells[0].bottom - cells[0].top + 1, 320);
    // A tall one held by the height keeps its 1 : 2 as well.
    ContactCell tall = Cell(0, 0, 99, 199, 100, 200);
    ResizeCellEdge(tall, CellEdge::Bottom, 999, 640, 480);
    EXPECT_EQ(tall.bottom - tall.top + 1, 480);
    EXPECT_EQ(tall.right - tall.left + 1, 240);
}

TEST(SlideshowOptions, TheDelayIsAnUnsignedNumberUpTo32767) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"0", true, 0},      {"5", true, 5},      {" 66 ", true, 66}, {"32767", true, 32767},
                 {"32768", false, 0}, {"-1", false, 0},    {"+3", false, 0},   {"", false, 0},
                 {"1e3", false, 0},   {"99999999999", false, 0}};
    for (const auto& c : cases) {
        int v = -7;
        EXPECT_EQ(ParseSlideDelay(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}
