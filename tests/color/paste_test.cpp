// Canvas changes and pasting, with the colour reconciliation between two palettes.
#include "document/geometry_fixture.h"

#include "color/quantizer.h"
#include "platform/kernel.h"

#include <cstring>

namespace {

// Checks resizing, cropping, region copies and pasting on tiny pictures whose pixels tell where
// they came from. FillCoordinates gives a true-colour pixel the value (x, y, 100), so a copied
// pixel names its source position; palette pictures use index patterns instead. When both pictures
// have palettes that differ, the global CombineMode decides which table results, so the tests set
// it, and UseDithering, before they call PasteFrom.
class Paste : public Geometry {
  protected:
    void SetUp() override { Geometry::SetUp(); }
};

TEST_F(Paste, FailedAllocationLeavesThePictureAlone) {
    DIBImage image;
    ASSERT_TRUE(image.Create(7, 5, true));
    FillCoordinates(image);
    // Comparing handles, not just pixels, shows that the old block itself is still in use.
    // Redimension therefore has to get its new memory before it gives up the old.
    HGLOBAL before = image.DibHandle();
    steering::FailNextAllocations(1);
    EXPECT_FALSE(image.Redimension(9, 9));
    EXPECT_EQ(image.DibHandle(), before);
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(RgbAt(image, 6, 4), (std::vector<uint8_t>{6, 4, 100}));
    // The failing way out has to release its locks as well.
    EXPECT_EQ(image.LockCount(), 0);
}

TEST_F(Paste, RedimensionAndCrop) {
    DIBImage image;
    ASSERT_TRUE(image.Create(100, 100, true));
    FillCoordinates(image);
    // One call widens and shortens at once: columns 0 to 99 of rows 0 to 49 survive, so (99, 49)
    // is the last old pixel.
    ASSERT_TRUE(image.Redimension(150, 50));
    EXPECT_EQ(image.Width(), 150);
    EXPECT_EQ(image.Height(), 50);
    EXPECT_EQ(RgbAt(image, 99, 49), (std::vector<uint8_t>{99, 49, 100}));
    EXPECT_EQ(RgbAt(image, 120, 10), (std::vector<uint8_t>{0, 0, 0})); // new canvas black

    RGBQUAD table[2] = {Grey(30), Grey(60)};
    DIBImage pal;
    ASSERT_TRUE(pal.Create(4, 4, false, table, 2, 0));
    FillIndices(pal, [](int, int) { return 1; });
    // Right and bottom are exclusive here, whereas CopyRegion and PasteFrom take inclusive
    // corners.
    RECT r{1, 1, 4, 4}; // size |4-1| x |4-1| = 3 x 3 from (1, 1)
    ASSERT_TRUE(pal.CropTo(&r));
    EXPECT_EQ(pal.Width(), 3);
    EXPECT_EQ(IndexAt(pal, 2, 2), 1);
    // New canvas in a palette picture gets index 0, which in this table is Grey(30) and not black.
    ASSERT_TRUE(pal.Redimension(5, 5));
    EXPECT_EQ(IndexAt(pal, 4, 4), 0); // index 0 beyond the old picture
    EXPECT_EQ(pal.NumColors(), 2);
}

TEST_F(Paste, CopyRegion) {
    DIBImage src;
    ASSERT_TRUE(src.Create(10, 8, true));
    FillCoordinates(src);
    DIBImage part;
    // Both corners are included: columns 2 to 5 and rows 3 to 6 give 4 x 4 pixels.
    ASSERT_TRUE(part.CopyRegion(src, 2, 3, 5, 6));
    EXPECT_EQ(part.Width(), 4);
    EXPECT_EQ(part.Height(), 4);
    EXPECT_EQ(RgbAt(part, 0, 0), (std::vector<uint8_t>{2, 3, 100}));
    EXPECT_EQ(RgbAt(part, 3, 3), (std::vector<uint8_t>{5, 6, 100}));
    // From the image itself.
    ASSERT_TRUE(src.CopyRegion(src, 1, 1, 2, 2));
    // Source and target are one object, so the old pixels must be read before they are replaced.
    // New (1, 1) is old (2, 2).
    EXPECT_EQ(src.Width(), 2);
    EXPECT_EQ(RgbAt(src, 1, 1), (std::vector<uint8_t>{2, 2, 100}));
    EXPECT_EQ(src.LockCount(), 0);
}

TEST_F(Paste, PasteClipsAtTheEdges) {
    DIBImage src;
    ASSERT_TRUE(src.Create(30, 20, true));
    FillCoordinates(src);
    DIBImage dst;
    ASSERT_TRUE(dst.Create(8, 6, true));
    // Target pixel (x, y) shows source pixel (x + 10, y + 5), so the corner (7, 5) shows (17, 10).
    ASSERT_TRUE(dst.PasteFrom(-10, -5, src, 0, 0, 29, 19));
    EXPECT_EQ(RgbAt(dst, 0, 0), (std::vector<uint8_t>{10, 5, 100}));
    EXPECT_EQ(RgbAt(dst, 7, 5), (std::vector<uint8_t>{17, 10, 100}));
    // Wholly outside: nothing moves, nothing breaks.
    DIBImage blank;
    ASSERT_TRUE(blank.Create(8, 6, true));
    // Column 8 and row 6 are the first ones outside an 8 x 6 picture; from -95 a 10-pixel source
    // ends at -86. A paste that hits nothing still counts as success.
    for (auto [x, y] : {std::pair{-95, -95}, std::pair{8, 0}, std::pair{0, 6}, std::pair{500, 500}})
        ASSERT_TRUE(blank.PasteFrom(x, y, src, 0, 0, 9, 9));
    ASSERT_TRUE(blank.PasteFrom(0, 0, src, 20, 0, 9, 9)); // left beyond right
    ASSERT_TRUE(blank.PasteFrom(-100, 0, src, 0, 0, 29, 19));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(RgbAt(blank, x, y), (std::vector<uint8_t>{0, 0, 0}));
    // A source rectangle beyond the source is cut to it.
    ASSERT_TRUE(blank.PasteFrom(0, 0, src, 27, 17, 40, 40));
    // Columns 27 to 40 and rows 17 to 40 are cut to 27 to 29 and 17 to 19, so 3 x 3 pixels arrive
    // and (3, 3) stays black.
    EXPECT_EQ(RgbAt(blank, 2, 2), (std::vector<uint8_t>{29, 19, 100}));
    EXPECT_EQ(RgbAt(blank, 3, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(Paste, PastePaletteReconciliation) {
    RGBQUAD dstTable[2] = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // RGBQUAD lists blue first, so the entries are red, near white and near black.
    RGBQUAD srcTable[3] = {RGBQUAD{0, 0, 250, 0}, RGBQUAD{250, 250, 250, 0},
                           RGBQUAD{10, 10, 10, 0}};
    auto makeDst = [&](DIBImage& d) {
        ASSERT_TRUE(d.Create(4, 4, false, dstTable, 2, 0));
        FillIndices(d, [](int x, int) { return x & 1; });
    };
    DIBImage src;
    ASSERT_TRUE(src.Create(2, 2, false, srcTable, 3, 0));
    // The rows are 0, 1 and 2, 0: red and near white above, near black and red below.
    FillIndices(src, [](int x, int y) { return (x + 2 * y) % 3; });
    settings.UseDithering = 0;

    // Equal tables: bytes are copied, whatever the mode.
    for (int mode : {500, 501, 502}) {
        settings.CombineMode = mode;
        DIBImage same, d;
        ASSERT_TRUE(same.Create(2, 2, false, dstTable, 2, 0));
        FillIndices(same, [](int, int) { return 1; });
        makeDst(d);
        ASSERT_TRUE(d.PasteFrom(0, 0, same, 0, 0, 1, 1));
        EXPECT_EQ(IndexAt(d, 0, 0), 1);
        EXPECT_EQ(d.NumColors(), 2);
    }
    // 501: the destination palette stays; pasted colours map to their nearest.
    settings.CombineMode = 501;
    DIBImage keep;
    makeDst(keep);
    // The squared distance from (250, 0, 0) is 62500 to black and 130075 to white, so red lands on
    // index 0.
    ASSERT_TRUE(keep.PasteFrom(2, 2, src, 0, 0, 1, 1));
    EXPECT_EQ(keep.NumColors(), 2);
    EXPECT_EQ(IndexAt(keep, 2, 2), 0); // red is nearer black than white
    EXPECT_EQ(IndexAt(keep, 3, 2), 1); // near white
    EXPECT_EQ(IndexAt(keep, 2, 3), 0); // near black
    // 500: the source palette is adopted and the destination remapped to it.
    settings.CombineMode = 500;
    DIBImage adopt;
    makeDst(adopt);
    // Here the target's own indices are rewritten. Black is 300 away from entry 2 and 62500 from
    // red, so its 0 becomes 2.
    ASSERT_TRUE(adopt.PasteFrom(2, 2, src, 0, 0, 1, 1));
    EXPECT_EQ(adopt.NumColors(), 3);
    EXPECT_EQ(IndexAt(adopt, 0, 0), 2); // black became the near-black entry
    EXPECT_EQ(IndexAt(adopt, 1, 0), 1); // white became the near-white entry
    EXPECT_EQ(IndexAt(adopt, 2, 2), 0); // pasted unchanged
    // 502: a new palette from both pictures; colours survive.
    settings.CombineMode = 502;
    settings.NColorsCreatePal = 256;
    for (int dither : {0, 1}) {
        settings.UseDithering = dither;
        DIBImage built;
        makeDst(built);
        ASSERT_TRUE(built.PasteFrom(2, 2, src, 0, 0, 1, 1));
        // The table is copied out, so the two references below stay valid after Unlock.
        RGBQUAD t[256];
        built.GetColorTable(t);
        ASSERT_TRUE(built.Lock());
        // Row 2 holds a pasted pixel and row 0 one of the target's own, so colours from both
        // pictures are checked.
        const RGBQUAD& red = t[built.RowPtr(2)[2]];
        const RGBQUAD& white = t[built.RowPtr(0)[1]];
        built.Unlock();
        EXPECT_GT(red.rgbRed, 200);
        EXPECT_LT(red.rgbBlue, 50);
        EXPECT_GT(white.rgbBlue, 200);
    }
}

TEST_F(Paste, PasteAcrossDepths) {
    RGBQUAD table[2] = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 200, 0, 0}};
    DIBImage pal;
    ASSERT_TRUE(pal.Create(2, 2, false, table, 2, 0));
    FillIndices(pal, [](int x, int) { return x; });
    DIBImage tc;
    ASSERT_TRUE(tc.Create(3, 3, true));
    // Indices become colours through the source's table: index 1 arrives as (0, 200, 0).
    ASSERT_TRUE(tc.PasteFrom(1, 1, pal, 0, 0, 1, 1));
    EXPECT_EQ(RgbAt(tc, 2, 2), (std::vector<uint8_t>{0, 200, 0}));
    EXPECT_EQ(RgbAt(tc, 1, 1), (std::vector<uint8_t>{0, 0, 0}));

    settings.UseDithering = 0;
    settings.CombineMode = 501;
    DIBImage dst;
    ASSERT_TRUE(dst.Create(3, 3, false, table, 2, 0));
    // The other way round, each colour is looked up in the target's table, which mode 501 keeps.
    ASSERT_TRUE(dst.PasteFrom(0, 0, tc, 0, 0, 2, 2));
    EXPECT_EQ(IndexAt(dst, 2, 2), 1);
    EXPECT_EQ(IndexAt(dst, 0, 0), 0);
}

} // namespace
