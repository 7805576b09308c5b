// The colour pickers through the real windows: the palette grid and its mask on the
// picture (always undone when the picker closes), choosing an entry by clicks, the
// 24-bit picker's sample, and the Background color and Palette entry commands.
#include "retouch_fixture.h"
#include "test_picture.h"

using namespace dlgtest;
using namespace retouchtest;

namespace {

constexpr int kGrid = 120;

class ColorPickerTest : public RetouchDialogTest {
  protected:
    // A 16 x 4 picture of `colours` entries: entry i is (i * 10, 255 - i, i) and pixel x
    // of every row uses entry x mod colours.
    void MakePalettePicture(int colours) {
        RGBQUAD table[256]{};
        for (int i = 0; i < colours; ++i)
            table[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 10), 0};
        ASSERT_TRUE(testPicture.Create(16, 4, false, table, colours));
        ASSERT_TRUE(testPicture.Lock());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x)
                testPicture.RowPtr(y)[x] = uint8_t(x % colours);
        testPicture.Unlock();
    }
    // The centre of entry i's swatch in the grid.
    static POINT SwatchCentre(HWND d, int i) {
        RECT rc;
        GetClientRect(GetDlgItem(d, kGrid), &rc);
        int w = rc.right, h = rc.bottom;
        int col = i % 16, row = i / 16;
        return POINT{2 + col * w / 16 + (w / 16 - 4) / 2, 2 + row * h / 16 + (h / 16 - 4) / 2};
    }
    static void ClickEntry(HWND d, int i, bool twice = false) {
        POINT p = SwatchCentre(d, i);
        HWND grid = GetDlgItem(d, kGrid);
        steering::MouseDown(grid, p.x, p.y);
        steering::MouseUp(grid, p.x, p.y);
        if (twice) // the second press of a double click, as the layer delivers it
            PostMessage(grid, WM_LBUTTONDBLCLK, 0, LPARAM(p.x | (p.y << 16)));
        Pump(d);
    }
    static std::vector<RGBQUAD> Table() {
        std::vector<RGBQUAD> t(size_t(testPicture.NumColors()));
        RGBQUAD all[256];
        testPicture.GetColorTable(all);
        std::copy(all, all + t.size(), t.begin());
        return t;
    }
};

bool Same(const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// With the mask on and "Black", choosing entry 5 leaves only entry 5 its colour in the
// picture; "White" turns the rest white; the texts show the entry; the picture's colours
// come back when the picker closes, whichever way.
TEST_F(ColorPickerTest, TheMaskShowsWhereAnEntryIsUsedAndIsAlwaysUndone) {
    MakePalettePicture(20);
    std::vector<RGBQUAD> before = Table();
    settings.C8Mask = 0;
    settings.C8Black = 1;
    for (int ending : {IDOK, IDCANCEL}) {
        settings.C8Mask = 0;
        int index = 0;
        Script(50, [&](HWND d) {
            Pump(d);
            Click(d, 103);
            EXPECT_TRUE(Checked(d, 103));
            EXPECT_EQ(settings.C8Mask, 1);
            ClickEntry(d, 5);
            EXPECT_EQ(ItemText(d, 101), "5");
            EXPECT_EQ(ItemText(d, 102), "(50,250,5)");
            std::vector<RGBQUAD> masked = Table();
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(Same(masked[size_t(i)], i == 5 ? before[5] : RGBQUAD{0, 0, 0, 0})) << i;
            Click(d, 105);
            EXPECT_EQ(settings.C8Black, 0);
            EXPECT_TRUE(Same(Table()[3], RGBQUAD{255, 255, 255, 0}));
            Click(d, 104);
            Click(d, 103); // mask off: the colours are back at once
            EXPECT_TRUE(Same(Table()[3], before[3]));
            Click(d, 103);
            // An empty cell and a point outside the grid choose nothing.
            ClickEntry(d, 40);
            EXPECT_EQ(ItemText(d, 101), "5");
            Click(d, ending);
        });
        bool ok = PickPaletteIndex(nullptr, testPicture, index);
        EXPECT_EQ(ok, ending == IDOK);
        EXPECT_EQ(index, ending == IDOK ? 5 : 0);
        std::vector<RGBQUAD> after = Table();
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(Same(after[size_t(i)], before[size_t(i)])) << i;
        EXPECT_EQ(testPicture.LockCount(), 0);
    }
    settings.C8Mask = 0;
}

// The grid as the user sees it: 20 colours give a full first row and four swatches in
// the second; a double click on a swatch chooses it and closes the picker.
TEST_F(ColorPickerTest, TheGridDrawsOneSwatchPerEntryAndADoubleClickChooses) {
    MakePalettePicture(20);
    int index = 3;
    Script(50, [&](HWND d) {
        Pump(d);
        steering::Snapshot shot = steering::ReadWindowImage(GetDlgItem(d, kGrid));
        for (int i : {0, 7, 15, 16, 19}) {
            POINT p = SwatchCentre(d, i);
            uint32_t rgb = uint32_t(i * 10) << 16 | uint32_t(255 - i) << 8 | uint32_t(i);
            EXPECT_EQ(shot.at(p.x, p.y), rgb) << i;
        }
        POINT empty = SwatchCentre(d, 20);
        EXPECT_EQ(shot.at(empty.x, empty.y), shot.at(1, shot.height - 2)); // cleared
        EXPECT_EQ(ItemText(d, 101), "3");
        ClickEntry(d, 17, true);
    });
    EXPECT_TRUE(PickPaletteIndex(nullptr, testPicture, index));
    EXPECT_EQ(index, 17);
}

// "&Palette entry...": the picked entry is edited live; Cancel restores it and leaves the
// document unmodified, OK keeps the new colour and marks it modified without undo.
TEST_F(ColorPickerTest, PaletteEntryIsEditedLiveAndCancelRestoresIt) {
    MakePalettePicture(16);
    testPicture.SetBackgroundIndex(40); // out of range: the picker opens on entry 0
    std::vector<RGBQUAD> before = Table();
    for (int ending : {IDCANCEL, IDOK}) {
        Script(50, [&](HWND d) {
            EXPECT_EQ(ItemText(d, 101), "0");
            ClickEntry(d, 9);
            Click(d, IDOK);
        });
        Script(51, [&](HWND d) {
            EXPECT_EQ(ItemText(d, 104), "90");
            EXPECT_EQ(ItemText(d, 105), "246");
            Drag(d, 101, 200);
            Drag(d, 103, 33);
            EXPECT_TRUE(Same(Table()[9], RGBQUAD{33, 246, 200, 0}));
            Click(d, ending);
        });
        hooks.modified = 0;
        EditPaletteEntry(testPicture);
        std::vector<RGBQUAD> after = Table();
        if (ending == IDCANCEL) {
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(Same(after[size_t(i)], before[size_t(i)])) << i;
            EXPECT_EQ(hooks.modified, 0);
        } else {
            EXPECT_TRUE(Same(after[9], RGBQUAD{33, 246, 200, 0}));
            EXPECT_TRUE(Same(after[8], before[8]));
            EXPECT_EQ(hooks.modified, 1);
        }
        EXPECT_TRUE(hooks.undoBlocks.empty());
        EXPECT_TRUE(hooks.undoColors.empty());
        EXPECT_EQ(testPicture.BackgroundIndex(), 40);
    }
}

// "Bac&kground color..." on a true-colour picture: the sample shows the mixed colour,
// OK sets the picture's and the configured background colour; Cancel changes nothing.
// On a palette picture it picks the background index.
TEST_F(ColorPickerTest, BackgroundColourOfBothKindsOfPicture) {
    ASSERT_TRUE(testPicture.Create(8, 8, true));
    testPicture.SetBackgroundRgb(0x102030);
    Script(51, [&](HWND d) {
        EXPECT_EQ(ItemText(d, 104), "16");
        Drag(d, 101, 250);
        Drag(d, 102, 128);
        Drag(d, 103, 7);
        Pump(d);
        steering::Snapshot sample = steering::ReadWindowImage(GetDlgItem(d, 120));
        ASSERT_GT(sample.width, 4);
        EXPECT_EQ(sample.at(sample.width / 2, sample.height / 2), 0xFA8007u);
        Click(d, IDOK);
    });
    ChooseBackgroundColor(testPicture);
    EXPECT_EQ(testPicture.BackgroundRgb(), 0xFA8007u);
    EXPECT_EQ(settings.CBackR, 250);
    EXPECT_EQ(settings.CBackG, 128);
    EXPECT_EQ(settings.CBackB, 7);
    Script(51, [&](HWND d) {
        Drag(d, 101, 0);
        Click(d, IDCANCEL);
    });
    ChooseBackgroundColor(testPicture);
    EXPECT_EQ(testPicture.BackgroundRgb(), 0xFA8007u);

    MakePalettePicture(16);
    testPicture.SetBackgroundIndex(2);
    Script(50, [&](HWND d) {
        EXPECT_EQ(ItemText(d, 101), "2");
        ClickEntry(d, 11);
        Click(d, IDOK);
    });
    ChooseBackgroundColor(testPicture);
    EXPECT_EQ(testPicture.BackgroundIndex(), 11);
}

// PickRgbColor takes and gives the platform's order (red in the low byte).
TEST_F(ColorPickerTest, PickRgbColorKeepsThePlatformsOrder) {
    COLORREF c = RGB(10, 20, 30);
    Script(51, [&](HWND d) {
        EXPECT_EQ(ItemText(d, 104), "10");
        EXPECT_EQ(ItemText(d, 106), "30");
        Drag(d, 103, 99);
        Click(d, IDOK);
    });
    EXPECT_TRUE(PickRgbColor(mainWindow, c));
    EXPECT_EQ(c, RGB(10, 20, 99));
    Script(51, [&](HWND d) {
        Drag(d, 101, 0);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(PickRgbColor(mainWindow, c));
    EXPECT_EQ(c, RGB(10, 20, 99));
}

} // namespace

namespace {
// On a palette display the sample is drawn through a palette of its one colour, so it
// shows the exact mixed colour, not a dithered or nearest system colour.
TEST_F(ColorPickerTest, OnAPaletteDisplayTheSampleShowsTheExactColour) {
    steering::SetDisplayProfile(steering::Profile640x480Palette());
    displayClass = 1;
    uint32_t c = 0x3A7B19;
    Script(51, [&](HWND d) {
        Pump(d);
        steering::Snapshot sample = steering::ReadWindowImage(GetDlgItem(d, 120));
        ASSERT_GT(sample.width, 4);
        EXPECT_EQ(sample.at(sample.width / 2, sample.height / 2), 0x3A7B19u);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(PickTrueColor(mainWindow, c));
    EXPECT_EQ(c, 0x3A7B19u);
}
} // namespace
