// One level of undo kept as an exchange: undoing twice redoes, for a whole earlier
// picture, an earlier colour table and both; operations that record nothing leave the
// last record in place; with undo off nothing is kept.
#include "document/geometry_fixture.h"

#include "platform/kernel.h"

#include <cstring>

namespace {

struct State {
    int width = 0, height = 0, colors = 0;
    std::vector<uint8_t> bits, table;
    bool operator==(const State&) const = default;
};

State StateOf(DIBImage& image) {
    State s;
    if (!image.Lock()) return s;
    image.GetSize(s.width, s.height);
    s.colors = image.NumColors();
    s.bits.assign(image.BitsPtr(), image.BitsPtr() + image.BitsBytes());
    const auto* t = reinterpret_cast<const uint8_t*>(image.ColorsPtr());
    s.table.assign(t, t + 4 * s.colors);
    image.Unlock();
    return s;
}

// A 6 x 4 palette picture of 4 greys, index x % 4.
void MakePalettePicture(DIBImage& image) {
    RGBQUAD table[4] = {Grey(0), Grey(80), Grey(160), Grey(240)};
    ASSERT_TRUE(image.Create(6, 4, false, table, 4, 0));
    FillIndices(image, [](int x, int) { return x % 4; });
}

class Undo : public Geometry {};

TEST_F(Undo, TwiceRedoesEveryKind) {
    // Kind 1: a resize keeps the old block.
    DIBImage image;
    ASSERT_TRUE(image.Create(7, 5, true));
    FillCoordinates(image);
    const State original = StateOf(image);
    EXPECT_FALSE(image.CanUndo());
    ASSERT_TRUE(image.Resize(3, 2));
    const State resized = StateOf(image);
    EXPECT_EQ(image.UndoKind(), DIBImage::kUndoImage);
    EXPECT_EQ(image.Undo(), DIBImage::kUndoImage);
    EXPECT_EQ(StateOf(image), original);
    EXPECT_TRUE(image.CanUndo());
    EXPECT_EQ(image.Undo(), DIBImage::kUndoImage);
    EXPECT_EQ(StateOf(image), resized);
    EXPECT_EQ(image.LockCount(), 0);

    // Kind 2: only the colour table was changed.
    DIBImage pal;
    MakePalettePicture(pal);
    const State before = StateOf(pal);
    RGBQUAD slot[256] = {};
    pal.GetColorTable(slot);
    pal.SaveColorsForUndo(slot);
    RGBQUAD changed[4] = {Grey(255), Grey(1), Grey(2), Grey(3)};
    pal.SetColorTable(changed);
    const State after = StateOf(pal);
    EXPECT_EQ(pal.Undo(), DIBImage::kUndoColors);
    EXPECT_EQ(StateOf(pal), before);
    EXPECT_NE(pal.PaletteHandle(), nullptr);
    EXPECT_EQ(pal.Undo(), DIBImage::kUndoColors);
    EXPECT_EQ(StateOf(pal), after);

    // Kind 3: a whole earlier picture with its table; the redone picture keeps the
    // table it had (the exchange does not pair new pixels with the old table).
    DIBImage third;
    MakePalettePicture(third);
    const State first = StateOf(third);
    DIBImage copy;
    ASSERT_TRUE(copy.CopyFrom(third));
    FillIndices(third, [](int x, int y) { return (x + y) % 4; });
    third.SetColorTable(changed);
    const State second = StateOf(third);
    third.SaveUndoFrom(copy);
    EXPECT_FALSE(copy.HasImage()); // its block moved into the undo data
    EXPECT_EQ(third.UndoKind(), DIBImage::kUndoBoth);
    EXPECT_EQ(third.Undo(), DIBImage::kUndoBoth);
    EXPECT_EQ(StateOf(third), first);
    EXPECT_EQ(third.Undo(), DIBImage::kUndoBoth);
    EXPECT_EQ(StateOf(third), second);
}

TEST_F(Undo, NothingToUndoChangesNothing) {
    DIBImage image;
    MakePalettePicture(image);
    const State s = StateOf(image);
    EXPECT_EQ(image.Undo(), DIBImage::kUndoNothing);
    EXPECT_EQ(StateOf(image), s);
    image.SetUndoDib(nullptr);
    EXPECT_FALSE(image.CanUndo());
    DIBImage empty;
    EXPECT_EQ(empty.Undo(), DIBImage::kUndoNothing);
}

TEST_F(Undo, FlipsAndTurnsKeepTheLastRecord) {
    DIBImage image;
    ASSERT_TRUE(image.Create(7, 5, true));
    FillCoordinates(image);
    const State original = StateOf(image);
    ASSERT_TRUE(image.Resize(9, 6)); // records the 7 x 5 picture
    ASSERT_TRUE(image.FlipHorizontal());
    ASSERT_TRUE(image.RotateRight());
    ASSERT_TRUE(image.FlipVertical());
    ASSERT_TRUE(image.CanUndo());
    image.Undo();
    EXPECT_EQ(StateOf(image), original);
    // Again: the flipped and turned picture comes back.
    image.Undo();
    EXPECT_EQ(image.Width(), 6);
    EXPECT_EQ(image.Height(), 9);
}

TEST_F(Undo, OffKeepsNothing) {
    DIBImage image;
    ASSERT_TRUE(image.Create(7, 5, true));
    ASSERT_TRUE(image.Resize(4, 4));
    ASSERT_TRUE(image.CanUndo());
    image.EnableUndo(false); // turning it off drops what is held
    EXPECT_FALSE(image.CanUndo());
    ASSERT_TRUE(image.Resize(3, 3));
    EXPECT_FALSE(image.CanUndo());
    HGLOBAL copy = image.DuplicateDib();
    ASSERT_NE(copy, nullptr);
    image.SetUndoDib(copy); // freed at once
    EXPECT_FALSE(image.CanUndo());
    RGBQUAD slot[256] = {};
    image.SaveColorsForUndo(slot);
    EXPECT_FALSE(image.CanUndo());
    image.EnableUndo(true);
    ASSERT_TRUE(image.Resize(2, 2));
    EXPECT_TRUE(image.CanUndo());
}

TEST_F(Undo, ANewRecordReplacesTheOld) {
    DIBImage image;
    ASSERT_TRUE(image.Create(7, 5, true));
    ASSERT_TRUE(image.Resize(4, 4));
    ASSERT_TRUE(image.Resize(2, 2));
    image.Undo();
    EXPECT_EQ(image.Width(), 4); // one level only
    image.Undo();
    EXPECT_EQ(image.Width(), 2);
    // Clear and Create drop it.
    image.Clear();
    EXPECT_FALSE(image.CanUndo());
}

// Turns of pictures larger than the tiles the turn walks in, every pixel checked.
TEST_F(Undo, LargeTurnsMoveEveryPixel) {
    for (bool trueColor : {true, false}) {
        for (bool clockwise : {true, false}) {
            DIBImage image;
            const int w = 150, h = 70;
            ASSERT_TRUE(image.Create(w, h, trueColor, nullptr, 256, 0));
            auto value = [](int x, int y) { return uint8_t((x * 7 + y * 13) & 255); };
            ASSERT_TRUE(image.Lock());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t* p = image.RowPtr(y) + (trueColor ? 3 * x : x);
                    p[0] = value(x, y);
                    if (trueColor) p[1] = uint8_t(x), p[2] = uint8_t(y);
                }
            image.Unlock();
            ASSERT_TRUE(image.Rotate90(clockwise));
            ASSERT_EQ(image.Width(), h);
            ASSERT_EQ(image.Height(), w);
            ASSERT_TRUE(image.Lock());
            for (int r = 0; r < w; ++r)
                for (int k = 0; k < h; ++k) {
                    // Clockwise (k, r) comes from (r, h-1-k); counter-clockwise from (w-1-r, k).
                    const int sx = clockwise ? r : w - 1 - r, sy = clockwise ? h - 1 - k : k;
                    const uint8_t* p = image.RowPtr(r) + (trueColor ? 3 * k : k);
                    ASSERT_EQ(p[0], value(sx, sy)) << k << "," << r;
                    if (trueColor) {
                        ASSERT_EQ(p[1], uint8_t(sx));
                        ASSERT_EQ(p[2], uint8_t(sy));
                    }
                }
            image.Unlock();
        }
    }
}

} // namespace
