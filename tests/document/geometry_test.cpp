// Flips, quarter turns, resampling and the natural size.
#include "document/geometry_fixture.h"

#include "platform/kernel.h"

#include <cstring>

namespace {

TEST_F(Geometry, FlipsKeepTheMiddle) {
    DIBImage image;
    ASSERT_TRUE(image.Create(5, 3, false, nullptr, 256, 0));
    // The index spells out where a pixel came from: 24 is row 2, column 4. The odd sides give both
    // flips a middle line that has to stay where it is.
    FillIndices(image, [](int x, int y) { return 10 * y + x; });
    ASSERT_TRUE(image.FlipVertical());
    EXPECT_EQ(IndexAt(image, 2, 0), 22);
    EXPECT_EQ(IndexAt(image, 2, 1), 12); // middle row in place
    EXPECT_EQ(IndexAt(image, 4, 2), 4);
    ASSERT_TRUE(image.FlipHorizontal());
    // After both flips the top left pixel is the former bottom right one, 24, and the 0 of the top
    // left has gone to the bottom right.
    EXPECT_EQ(IndexAt(image, 0, 0), 24);
    EXPECT_EQ(IndexAt(image, 2, 0), 22); // middle column in place
    EXPECT_EQ(IndexAt(image, 4, 2), 0);

    DIBImage tc;
    ASSERT_TRUE(tc.Create(3, 2, true));
    FillCoordinates(tc);
    ASSERT_TRUE(tc.FlipHorizontal());
    // The three bytes of a pixel move together: the colour is still blue 2, green 1, red 100 and
    // not reversed.
    EXPECT_EQ(RgbAt(tc, 0, 1), (std::vector<uint8_t>{2, 1, 100}));
    ASSERT_TRUE(tc.FlipVertical());
    EXPECT_EQ(RgbAt(tc, 0, 0), (std::vector<uint8_t>{2, 1, 100}));
    EXPECT_EQ(tc.LockCount(), 0);
}

TEST_F(Geometry, QuarterTurns) {
    // 3 x 2, red at the top left.
    for (bool trueColor : {true, false}) {
        DIBImage image;
        RGBQUAD table[2] = {Grey(0), RGBQUAD{0, 0, 255, 0}};
        // The table is passed in both rounds, but the true-colour picture ignores it and reports 0
        // colours below.
        ASSERT_TRUE(image.Create(3, 2, trueColor, table, 2, 0));
        ASSERT_TRUE(image.Lock());
        if (trueColor)
            image.RowPtr(0)[2] = 255;
        else
            image.RowPtr(0)[0] = 1;
        image.Unlock();
        auto isRed = [&](int x, int y) {
            return trueColor ? RgbAt(image, x, y)[2] == 255 : IndexAt(image, x, y) == 1;
        };
        ASSERT_TRUE(image.RotateRight());
        EXPECT_EQ(image.Width(), 2);
        EXPECT_EQ(image.Height(), 3);
        // A right turn takes (x, y) to (height - 1 - y, x), so the red pixel goes from (0, 0) to
        // (1, 0).
        EXPECT_TRUE(isRed(1, 0));
        EXPECT_EQ(image.NumColors(), trueColor ? 0 : 2);
        ASSERT_TRUE(image.RotateLeft());
        // The first left turn undoes the right one; the second takes the top left pixel of the 3 x
        // 2 picture to the bottom left of a 2 x 3 one.
        ASSERT_TRUE(image.RotateLeft());
        EXPECT_TRUE(isRed(0, 2));
        EXPECT_FALSE(isRed(1, 0));
    }
    // A full turn gives the picture back.
    DIBImage tc;
    // Different sides make the row padding change with every turn: 21 bytes pad to 24, 15 pad to
    // 16.
    ASSERT_TRUE(tc.Create(7, 5, true));
    FillCoordinates(tc);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(tc.RotateRight());
    EXPECT_EQ(RgbAt(tc, 6, 4), (std::vector<uint8_t>{6, 4, 100}));
    EXPECT_EQ(RgbAt(tc, 3, 1), (std::vector<uint8_t>{3, 1, 100}));
}

TEST_F(Geometry, FailedAllocationLeavesThePictureAlone) {
    DIBImage image;
    ASSERT_TRUE(image.Create(7, 5, true));
    FillCoordinates(image);
    HGLOBAL before = image.DibHandle();
    // Only the next allocation fails, so the failure is ordered again before each operation.
    steering::FailNextAllocations(1);
    EXPECT_FALSE(image.Rotate90(true));
    steering::FailNextAllocations(1);
    EXPECT_FALSE(image.Resize(3, 3));
    steering::FailNextAllocations(1);
    EXPECT_FALSE(image.FlipVertical());
    // The same handle, width and pixels show that an operation gets its memory before it touches
    // the picture, and the lock count shows that the failing path releases its lock.
    EXPECT_EQ(image.DibHandle(), before);
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(RgbAt(image, 6, 4), (std::vector<uint8_t>{6, 4, 100}));
    EXPECT_EQ(image.LockCount(), 0);
}

TEST_F(Geometry, ResizeIsNearestNeighbourFromTheBottom) {
    // 3 rows down to 2 keep the bottom and the middle row.
    DIBImage image;
    ASSERT_TRUE(image.Create(1, 3, false, nullptr, 256, 0));
    FillIndices(image, [](int, int y) { return y + 1; }); // top 1, middle 2, bottom 3
    ASSERT_TRUE(image.Resize(1, 2));
    // Rows are counted from the bottom: new row 0 takes old row 0, and new row 1 takes 1 * 3 / 2 =
    // 1, the middle. Counting from the top would have kept the top row instead.
    EXPECT_EQ(IndexAt(image, 0, 1), 3);
    EXPECT_EQ(IndexAt(image, 0, 0), 2);
    EXPECT_EQ(image.NumColors(), 256);

    // Enlarging doubles columns; the colour table stays.
    RGBQUAD table[3] = {Grey(0), Grey(128), Grey(255)};
    DIBImage pal;
    ASSERT_TRUE(pal.Create(2, 1, false, table, 3, 0));
    FillIndices(pal, [](int x, int) { return x + 1; });
    ASSERT_TRUE(pal.Resize(4, 1));
    EXPECT_EQ(pal.NumColors(), 3);
    EXPECT_EQ(IndexAt(pal, 0, 0), 1);
    // New column x takes old column x * 2 / 4, so 0 and 1 both show the first pixel and 2 shows
    // the second.
    EXPECT_EQ(IndexAt(pal, 1, 0), 1);
    EXPECT_EQ(IndexAt(pal, 2, 0), 2);

    DIBImage tc;
    ASSERT_TRUE(tc.Create(10, 10, true));
    FillCoordinates(tc);
    ASSERT_TRUE(tc.Resize(5, 5));
    // Column 1 comes from 1 * 10 / 5 = 2. The bottom row comes from the old bottom row 9, where
    // counting from the top would give 8.
    EXPECT_EQ(RgbAt(tc, 1, 4), (std::vector<uint8_t>{2, 9, 100}));
    // A zero side is refused and the picture keeps its last size.
    EXPECT_FALSE(tc.Resize(0, 5));
    EXPECT_EQ(tc.Width(), 5);
}

TEST_F(Geometry, StretchBetweenDepths) {
    RGBQUAD table[3] = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 0, 250, 0}, RGBQUAD{240, 0, 0, 0}};
    DIBImage pal;
    ASSERT_TRUE(pal.Create(2, 2, false, table, 3, 0));
    // Gives the rows 0 1 and 1 2, so each of the three entries appears. Entry 1 is red and entry 2
    // blue, as an RGBQUAD starts with blue.
    FillIndices(pal, [](int x, int y) { return (x + y) % 3; });
    // Palette into true colour: the entries' colours.
    DIBImage tc;
    ASSERT_TRUE(tc.Create(2, 2, true));
    // Both rectangles include their last column and row: 0, 0, 1, 1 is the whole 2 x 2 picture.
    ASSERT_TRUE(tc.StretchFrom(0, 0, 1, 1, pal, 0, 0, 1, 1));
    EXPECT_EQ(RgbAt(tc, 1, 0), (std::vector<uint8_t>{0, 0, 250}));
    EXPECT_EQ(RgbAt(tc, 1, 1), (std::vector<uint8_t>{240, 0, 0}));
    // True colour into a palette: the nearest entry.
    ASSERT_TRUE(tc.Lock());
    tc.RowPtr(0)[0] = 10, tc.RowPtr(0)[1] = 5, tc.RowPtr(0)[2] = 200; // reddish
    tc.Unlock();
    DIBImage back;
    ASSERT_TRUE(back.Create(2, 2, false, table, 3, 0));
    ASSERT_TRUE(back.StretchFrom(0, 0, 1, 1, tc, 0, 0, 1, 1));
    // Red 200 is 50 away from entry 1 but 200 away from the black entry 0.
    EXPECT_EQ(IndexAt(back, 0, 0), 1);
    EXPECT_EQ(IndexAt(back, 1, 1), 2);
    // Palette into another palette: nearest colours of the other table.
    RGBQUAD other[2] = {RGBQUAD{200, 0, 0, 0}, RGBQUAD{0, 0, 200, 0}};
    DIBImage two;
    ASSERT_TRUE(two.Create(2, 2, false, other, 2, 0));
    // The two tables hold red and blue in a different order, and index 2 does not exist in the
    // target. Copying the indices would fail here; the colours have to be matched.
    ASSERT_TRUE(two.StretchFrom(0, 0, 1, 1, pal, 0, 0, 1, 1));
    EXPECT_EQ(IndexAt(two, 1, 0), 1); // red
    EXPECT_EQ(IndexAt(two, 1, 1), 0); // blue
    // Rectangles outside either picture are refused.
    EXPECT_FALSE(two.StretchFrom(0, 0, 2, 1, pal, 0, 0, 1, 1));
    EXPECT_FALSE(two.StretchFrom(0, 0, 1, 1, pal, -1, 0, 1, 1));
    // The refused calls must leave both pictures unlocked too.
    EXPECT_EQ(two.LockCount(), 0);
    EXPECT_EQ(pal.LockCount(), 0);
}

TEST_F(Geometry, ShrinkToFitLooksAtTheNaturalSize) {
    DIBImage image;
    ASSERT_TRUE(image.Create(100, 40, true));
    image.SetNaturalSize(100, 40);
    // The limits are larger than the picture, and it is not enlarged to fill them.
    image.ShrinkToFit(200, 200);
    EXPECT_EQ(image.Width(), 100);
    image.ShrinkToFit(50, 50);
    EXPECT_EQ(image.Width(), 50);
    // The width is the tighter limit: 100 to 50 is one half, so 40 becomes 20.
    EXPECT_EQ(image.Height(), 20);
    // A strip never becomes 0 pixels wide.
    DIBImage strip;
    ASSERT_TRUE(strip.Create(2, 1000, true));
    strip.SetNaturalSize(2, 1000);
    strip.ShrinkToFit(150, 120);
    // Fitting 1000 rows into 120 is a factor of 0.12, which would leave 2 * 0.12 = 0.24 of a
    // column; the width is held at 1.
    EXPECT_EQ(strip.Width(), 1);
    EXPECT_GE(strip.Height(), 1);
    EXPECT_LE(strip.Height(), 120);
}

} // namespace
