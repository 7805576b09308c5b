// Contact-sheet layout: columns and rows, cells, thumbnails, labels, JPEG scales.
#include "batch/contact_layout.h"

#include <gtest/gtest.h>

namespace {
// Labels 16 pixels high and 7 pixels a character, like a small screen font.
void Extent(const std::string& text, int& w, int& h) {
    // A fixed width makes the expected numbers independent of installed fonts: "x.jpg" measures 5
    // x 7 = 35.
    w = int(text.size()) * 7;
    h = 16;
}

// Every cell gets the same picture size and label. Only the sheet's size is set in g, so a caller
// can put forcedColumns there first and read the resulting columns, rows and cell size afterwards.
std::vector<ContactCell> Layout(int n, int sheetW, int sheetH, int imageW, int imageH,
                                ContactGeometry& g) {
    std::vector<ContactCell> cells(static_cast<size_t>(n));
    std::vector<std::string> labels(static_cast<size_t>(n), "x.jpg");
    for (ContactCell& c : cells) {
        c.imageWidth = imageW;
        c.imageHeight = imageH;
    }
    g.sheetWidth = sheetW;
    g.sheetHeight = sheetH;
    LayoutContactSheet(cells, labels, Extent, g);
    return cells;
}

// The table fits columns at the square root of n rounded to the nearest, and as many rows as are
// then needed. 12 has the root 3.46, giving 3 columns and 4 rows; 13 has 3.61, giving 4 and 4.
TEST(ContactLayout, ColumnsAndRows) {
    const struct {
        int n, cols, rows;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {5, 2, 3}, {10, 3, 4}, {12, 3, 4}, {13, 4, 4},
                 {100, 10, 10}};
    for (const auto& c : cases) {
        int cols = 0, rows = 0;
        ContactColumnsAndRows(c.n, cols, rows);
        EXPECT_EQ(cols, c.cols) << c.n;
        EXPECT_EQ(rows, c.rows) << c.n;
    }
}

TEST(ContactLayout, OneFileFillsTheSheet) {
    ContactGeometry g;
    std::vector<ContactCell> cells = Layout(1, 640, 480, 100, 50, g);
    // Margins of 5 on both sides leave 640 - 10 = 630. In height the label's 16 go as well: 480 -
    // 10 - 16 = 454.
    EXPECT_EQ(g.cellWidth, 630);
    EXPECT_EQ(g.cellHeight, 454);
    const ContactCell& c = cells[0];
    EXPECT_EQ(c.left, 5);
    // The 100 x 50 picture grows to 630 x 315 and is centred in the cell's height: 5 + (454 - 315)
    // / 2 = 74, rounded down.
    EXPECT_EQ(c.top, 74);
    EXPECT_EQ(c.right - c.left + 1, 630);
    EXPECT_EQ(c.bottom - c.top + 1, 315);
    EXPECT_EQ(c.textWidth, 35);
    EXPECT_EQ(c.textHeight, 16);
}

TEST(ContactLayout, FiveFilesOnTheMiddleSheet) {
    ContactGeometry g;
    // The picture has exactly the cell's size, so centring adds nothing and the positions show the
    // grid itself. Cells are (800 - 3 x 5) / 2 = 392 wide and (600 - 4 x 5 - 3 x 16) / 3 = 177
    // high, both rounded down.
    std::vector<ContactCell> cells = Layout(5, 800, 600, 392, 177, g);
    EXPECT_EQ(g.cols, 2);
    EXPECT_EQ(g.rows, 3);
    EXPECT_EQ(g.cellWidth, 392);
    EXPECT_EQ(g.cellHeight, 177);
    // Row 1, column 1: 5 + 392 + 5 across; 5 + 177 + 16 + 5 down.
    EXPECT_EQ(cells[3].left, 402);
    EXPECT_EQ(cells[3].top, 203);
    // The fifth file stands alone in the last row and starts at the left, not in the middle. Its
    // top is 5 + 2 x 198 = 401.
    EXPECT_EQ(cells[4].left, 5);
    EXPECT_EQ(cells[4].top, 401);
}

// With 500 files in 23 rows, labels and gaps alone need 23 x 16 + 24 x 5 = 488 pixels of a sheet
// 480 high. The remainder is negative, so the cell size has to be held at 1.
TEST(ContactLayout, TooManyFilesStillGiveCellsOfOnePixel) {
    for (int n : {500, 600, 5000}) {
        ContactGeometry g;
        std::vector<ContactCell> cells = Layout(n, 640, 480, 4000, 3000, g);
        EXPECT_GE(g.cellWidth, 1) << n;
        EXPECT_GE(g.cellHeight, 1) << n;
        for (const ContactCell& c : cells) {
            ASSERT_GE(c.right, c.left) << n;
            ASSERT_GE(c.bottom, c.top) << n;
        }
    }
}

TEST(ContactLayout, PictureWithoutSizeKeepsAPixel) {
    ContactGeometry g;
    std::vector<ContactCell> cells = Layout(1, 640, 480, 0, 0, g);
    // right and bottom are inclusive, so equal edges mean one pixel, not none.
    EXPECT_EQ(cells[0].right, cells[0].left);
    EXPECT_EQ(cells[0].bottom, cells[0].top);
}

TEST(ContactLayout, ForcedColumns) {
    ContactGeometry g;
    g.forcedColumns = 5;
    std::vector<ContactCell> cells = Layout(12, 1280, 1024, 100, 100, g);
    EXPECT_EQ(g.cols, 5);
    EXPECT_EQ(g.rows, 3);
    // Five columns have six gaps of 5 pixels, hence the 30.
    EXPECT_EQ(g.cellWidth, (1280 - 30) / 5);
}

// The denominator may leave the decoded picture somewhat narrower than the thumbnail: 1500 / 8 is
// 187.5 for a width of 250, three quarters of it. 750 / 4 and 375 / 2 come to the same share,
// while 300 stays at full size.
TEST(ContactLayout, JpegScaleFromTheThumbnailWidth) {
    const struct {
        int imageWidth, denom;
    } cases[] = {{1600, 8}, {1500, 8}, {1000, 4}, {750, 4}, {400, 2}, {375, 2}, {300, 1}, {100, 1}};
    for (const auto& c : cases) {
        ContactCell cell;
        cell.imageWidth = c.imageWidth;
        cell.left = 10;
        cell.right = 259; // 250 pixels wide
        EXPECT_EQ(ContactJpegDenominator(cell), c.denom) << c.imageWidth;
    }
}

TEST(ContactLayout, LabelBoxes) {
    ContactCell c;
    c.left = 100;
    c.right = 149; // 50 wide
    c.bottom = 200;
    c.textHeight = 16;
    // Narrower than the thumbnail: the thumbnail's width, the text's height under it.
    c.textWidth = 30;
    LabelBox b = ContactLabelBox(c, 0);
    // The cell's edges are inclusive but the label box ends one past its last pixel: columns 100
    // to 149 become 100 to 150, and the label starts at 201, just under the thumbnail.
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.right, 150);
    EXPECT_EQ(b.top, 201);
    EXPECT_EQ(b.bottom, 217);
    // Wider: the text's own width, placed by the alignment.
    c.textWidth = 80;
    // The text is 30 wider than the thumbnail. Alignment 0 centres it, 100 - 15 = 85; 1 starts it
    // at the thumbnail's left edge; 2 ends it at the right edge, 150 - 80 = 70.
    const struct {
        int alignment, left;
    } cases[] = {{0, 85}, {1, 100}, {2, 70}};
    for (const auto& a : cases) {
        b = ContactLabelBox(c, a.alignment);
        EXPECT_EQ(b.left, a.left) << a.alignment;
        EXPECT_EQ(b.right, a.left + 80) << a.alignment;
    }
    // Clipped to the sheet; nothing left off the sheet.
    c.left = 2;
    c.right = 21;
    // Centred under a thumbnail 20 wide, the 80 pixels of text would start at 2 - 30 = -28.
    b = ContactLabelBox(c, 0);
    ASSERT_TRUE(ClipLabelBox(b, 640, 480));
    EXPECT_EQ(b.left, 0);
    // To the sheet's last column and row, inclusive.
    c.left = 600;
    c.right = 639;
    c.bottom = 470;
    // Before clipping the box reaches to 660 across and 487 down.
    b = ContactLabelBox(c, 0);
    ASSERT_TRUE(ClipLabelBox(b, 640, 480));
    EXPECT_EQ(b.right, 640);
    EXPECT_EQ(b.bottom, 480);
    // The label would start at row 501, below the sheet, so there is nothing to draw and the clip
    // returns false.
    c.bottom = 500;
    b = ContactLabelBox(c, 0);
    EXPECT_FALSE(ClipLabelBox(b, 640, 480));
}

TEST(ContactLayout, LabelsAndFormatNames) {
    EXPECT_EQ(ContactLabelText("/Photos/2019/IMG_0001.JPG"), "IMG_0001.JPG");
    EXPECT_EQ(ContactLabelText("plain.bmp"), "plain.bmp");
    EXPECT_STREQ(ContactFormatName(4), "GIF");
    EXPECT_STREQ(ContactFormatName(8), "PPM");
    // A number without a name gives an empty string, not a null pointer, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(ContactFormatName(10), "");
    int w = 0, h = 0;
    ContactSheetSize(3, w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    ContactSheetSize(7, w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}
} // namespace
