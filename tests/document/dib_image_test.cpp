/*
 * Exercises the in-memory picture class through its public calls: block sizes, colour tables,
 * fills, locking, handing the block over and copying. Pixels are read through RowPtr between Lock
 * and Unlock, with row 0 at the top. Each test builds its own pictures. The simulated allocation
 * failures are shared state, so the test that asks for one also resets it.
 */
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "platform/steering.h"

#include <gtest/gtest.h>

TEST(DibImage, StridesAndSizes) {
    struct Case {
        int width;
        bool trueColor;
        // Rows are padded to a multiple of 4 bytes: 5 true-colour pixels take 15 bytes and become
        // 16, 5 palette pixels become 8.
        uint64_t stride;
    } cases[] = {{1, false, 4}, {1, true, 4}, {5, true, 16}, {3, false, 4}, {5, false, 8}};
    for (const Case& c : cases) {
        DIBImage image;
        ASSERT_TRUE(image.Create(c.width, 7, c.trueColor));
        EXPECT_EQ(image.RowBytes(), c.stride) << c.width;
        EXPECT_EQ(image.BitsBytes(), c.stride * 7);
        // The 1064 bytes are a 40-byte header and room for 256 colours of 4 bytes, kept for
        // true-colour pictures too.
        EXPECT_EQ(image.PackedBytes(), 1064 + c.stride * 7);
        // The allocated block is larger than the packed form by 16 bytes for each of the 7 rows.
        EXPECT_EQ(GlobalSize(image.DibHandle()), 1064 + c.stride * 7 + 16 * 7);
    }
}

TEST(DibImage, UniformCubeSizes) {
    struct Case {
        int n, r, g, b;
    } cases[] = {{16, 2, 4, 2},  {20, 3, 3, 2},  {30, 3, 3, 3},   {64, 4, 5, 3},  {100, 5, 6, 3},
                 {128, 5, 6, 4}, {200, 6, 8, 4}, {255, 6, 8, 5}, {256, 8, 8, 4}, {5, 2, 2, 2}};
    for (const Case& c : cases) {
        RGBQUAD table[256];
        int levels[3];
        // The product of the levels normally stays within the requested count, as 3 x 3 x 2 = 18
        // for 20. Each channel keeps at least 2 levels, so a request for 5 yields 8 entries.
        int total = BuildUniformCube(c.n, table, levels);
        EXPECT_EQ(levels[0], c.r) << c.n;
        EXPECT_EQ(levels[1], c.g) << c.n;
        EXPECT_EQ(levels[2], c.b) << c.n;
        EXPECT_EQ(total, c.r * c.g * c.b);
    }
    DIBImage image;
    ASSERT_TRUE(image.Create(4, 4, false, nullptr, 5));
    // The picture still reports the 5 colours asked for, not the 8 of the cube.
    EXPECT_EQ(image.NumColors(), 5);
}

TEST(DibImage, NumColorsAndCreateWithTable) {
    DIBImage image;
    RGBQUAD table[256] = {};
    table[1] = {10, 20, 30, 0};
    // A count of 0 together with a table means the full 256 entries.
    ASSERT_TRUE(image.Create(2, 2, false, table, 0));
    EXPECT_EQ(image.NumColors(), 256);
    ASSERT_TRUE(image.Create(2, 2, true));
    EXPECT_EQ(image.NumColors(), 0);
    EXPECT_TRUE(image.IsTrueColor());
}

TEST(DibImage, FillsOnPaletteImages) {
    RGBQUAD table[3] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 250, 0}};
    DIBImage image;
    ASSERT_TRUE(image.Create(3, 2, false, table, 3));
    // The right and bottom edges belong to the rectangle, so this one covers exactly one pixel.
    RECT one{1, 0, 1, 0};
    image.FillRectIndex(&one, 2);
    // Reaches past every side; the fill is clipped to the picture.
    RECT all{-5, -5, 10, 10};
    ASSERT_TRUE(image.Lock());
    EXPECT_EQ(image.RowPtr(0)[1], 2);
    EXPECT_EQ(image.RowPtr(0)[0], 0);
    image.Unlock();
    image.FillRectIndex(&all, 7); // not below the colour count: 0
    // The colour is written as 0xRRGGBB, while the table entries start with blue.
    image.FillRectRgb(&one, 0xFF0000); // pure red: nearest is entry 2 (250, 0, 0)
    ASSERT_TRUE(image.Lock());
    EXPECT_EQ(image.RowPtr(1)[2], 0);
    EXPECT_EQ(image.RowPtr(0)[1], 2);
    image.Unlock();
}

TEST(DibImage, LockCountsAndDetach) {
    DIBImage empty;
    EXPECT_FALSE(empty.Lock());
    EXPECT_EQ(empty.LockCount(), 0);
    // An Unlock without a matching Lock must not take the count below zero.
    empty.Unlock();
    EXPECT_EQ(empty.LockCount(), 0);

    DIBImage image;
    ASSERT_TRUE(image.Create(2, 2, false, nullptr, 16));
    ASSERT_TRUE(image.Lock());
    ASSERT_TRUE(image.Lock());
    image.Unlock();
    EXPECT_TRUE(image.IsLocked());
    image.Unlock();
    EXPECT_FALSE(image.IsLocked());
    EXPECT_NE(image.PaletteHandle(), nullptr);
    // Detach gives up the block and drops the palette. The colour count travels inside the block,
    // so the picture that attaches it still knows its 16 colours.
    HGLOBAL h = image.Detach();
    EXPECT_FALSE(image.HasImage());
    EXPECT_EQ(image.PaletteHandle(), nullptr);
    DIBImage other;
    other.Attach(h);
    EXPECT_EQ(other.NumColors(), 16);
}

TEST(DibImage, AbsurdSizesAndAllocationFailureAreFailedCreates) {
    DIBImage image;
    EXPECT_FALSE(image.Create(0, 5, true));
    // Five rows of this width need under 1 MB, so it is the side itself that is refused, not the
    // total size.
    EXPECT_FALSE(image.Create(65536, 5, true));
    EXPECT_FALSE(image.Create(65535, 65535, true)); // 12 GiB: above the ceiling
    steering::FailNextAllocations(1);
    EXPECT_FALSE(image.Create(10, 10, true));
    EXPECT_FALSE(image.HasBlock());
    steering::ResetAllocationFailures();
    EXPECT_TRUE(image.Create(10, 10, true));
}

TEST(DibImage, CopyAndClipboardForm) {
    DIBImage a, b;
    ASSERT_TRUE(a.Create(3, 3, false, nullptr, 4));
    RECT all{0, 0, 2, 2};
    a.FillRectIndex(&all, 3);
    ASSERT_TRUE(b.CopyFrom(a));
    ASSERT_TRUE(b.Lock());
    EXPECT_EQ(b.RowPtr(2)[2], 3);
    b.Unlock();
    HGLOBAL clip = a.CreateClipboardDib();
    ASSERT_NE(clip, nullptr);
    // The clipboard form carries only the 4 colours in use: 40 + 16 + 12 = 68 bytes. The caller
    // frees the block.
    EXPECT_EQ(GlobalSize(clip), 40u + 4 * 4 + 4 * 3);
    GlobalFree(clip);
}
