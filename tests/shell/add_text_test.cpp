// Add Text: the region it takes, the dialog drawing into the floating copy, and the
// text as the window layer's fonts draw it (turned for the vertical directions, with
// or without its background).
#include "document/text_render.h"
#include "settings/text_style.h"
#include "shell/add_text.h"
#include "shell/selection.h"
#include "view_fixture.h"

#include <array>
#include <functional>

namespace {
// Handles what has arrived for a dialog without entering its own loop. Waiting window system
// events come first, as they can add messages. IsDialogMessage deals with the dialog's own
// messages and the rest are dispatched here. The limit of 10000 ends the loop if handling one
// message keeps producing the next.
void PumpDialog(HWND dialog) {
    steering::ProcessPendingEvents();
    MSG m;
    for (int n = 0; n < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n)
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
}

// The click alone may leave messages waiting, so they are handled before the caller looks at the
// result.
void ClickIn(HWND dialog, int id) {
    steering::ClickButton(GetDlgItem(dialog, id));
    PumpDialog(dialog);
}

class AddTextTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartOn(Screen640());
        // normalStyle is global and the dialog writes into it, so it is reset before and after
        // each test.
        normalStyle = TextStyle{};
    }
    void TearDown() override {
        normalStyle = TextStyle{};
        ViewTest::TearDown();
    }
    void MakeGrey(int w, int h) {
        MakePicture(w, h);
        // The rectangle includes its right and bottom edges, hence the -1. The same holds for the
        // regions checked below.
        RECT all{0, 0, w - 1, h - 1};
        currentImage.FillRectRgb(&all, 0x808080);
    }
    // The row holds three bytes per pixel in the order blue, green, red, and the result is
    // 0xRRGGBB. A text style's colour has red in its lowest byte instead, so a foreground of
    // 0x0000FF is counted as 0xFF0000. The row pointer is used only between Lock and Unlock.
    static uint32_t Pixel(DIBImage& image, int x, int y) {
        image.Lock();
        const uint8_t* p = image.RowPtr(y) + 3 * x;
        uint32_t c = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        image.Unlock();
        return c;
    }
    static int Count(DIBImage& image, uint32_t colour) {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) n += Pixel(image, x, y) == colour;
        return n;
    }
    // Runs the command with a script for dialog 54.
    void RunDialog(std::function<void(HWND)> script) {
        // The dialog is modal, so the script has to be queued before the command opens it. If the
        // script leaves the dialog open, EndDialog closes it, as AddTextCommand would otherwise
        // not return.
        steering::QueueDialogScript(54, [script](HWND d) {
            script(d);
            if (IsWindow(d)) EndDialog(d, IDCANCEL);
        });
        AddTextCommand();
        Pump();
    }
};
} // namespace

TEST(AddTextRegionTest, TheAreaOrA201PixelSquareClippedToThePicture) {
    // Without an area each side is the smaller of 201 and the picture's size: 640 gives 0 to 200
    // and 100 gives 0 to 99. An area is cut at the picture's edges, so -5 to 700 becomes 0 to 639.
    struct Case {
        bool hasArea;
        RECT area;
        int w, h;
        RECT expected;
    } cases[] = {
        {false, {}, 100, 50, {0, 0, 99, 49}},
        {false, {}, 640, 480, {0, 0, 200, 200}},
        {true, {-5, 10, 700, 30}, 640, 480, {0, 10, 639, 30}},
    };
    for (const Case& c : cases) {
        RECT r = AddTextRegion(c.hasArea, c.area, c.w, c.h);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(AddTextTest, AnEmptyTextDrawsNothingAndExecStaysGrayed) {
    MakePicture(100, 50);
    // Starts as true, so the false expected below must come from the dialog. A script that never
    // ran would fail the test.
    bool execEnabled = true;
    RunDialog([&](HWND d) {
        execEnabled = IsWindowEnabled(GetDlgItem(d, 24)) != FALSE;
        ClickIn(d, IDOK);
    });
    EXPECT_FALSE(execEnabled);
    ASSERT_TRUE(AreaDetached());
    RECT r{};
    SelectionRect(r);
    EXPECT_EQ(r.right, 99);
    EXPECT_EQ(r.bottom, 49);
    // OK still detaches the area, but with no text the floating copy is equal to the picture below
    // it.
    EXPECT_EQ(Pixel(selectionImage, 30, 20), PatternAt(30, 20));
}

TEST_F(AddTextTest, ExecDrawsIntoTheFloatingCopyAndCancelKeepsIt) {
    MakeGrey(300, 200);
    normalStyle.foreground = 0x0000FF; // red
    normalStyle.points = 24;
    bool execEnabled = false;
    RunDialog([&](HWND d) {
        steering::TypeText(GetDlgItem(d, 101), "HELLO");
        PumpDialog(d);
        execEnabled = IsWindowEnabled(GetDlgItem(d, 24)) != FALSE;
        ClickIn(d, 24);
        ClickIn(d, IDCANCEL);
    });
    EXPECT_TRUE(execEnabled);
    EXPECT_EQ(normalStyle.text, "HELLO");
    ASSERT_TRUE(AreaDetached());
    int red = Count(selectionImage, 0xFF0000);
    EXPECT_GT(red, 50);
    EXPECT_EQ(Count(currentImage, 0xFF0000), 0); // the picture is untouched
    // The text shows on the window over the picture.
    steering::Snapshot s = Shot();
    int shown = 0;
    for (int y = 0; y < 200; ++y) // the region: (0, 0)-(200, 199)
        for (int x = 0; x < 201; ++x) shown += s.at(x, y) == 0xFF0000u;
    // Equal counts mean that every text pixel of the copy is visible at normal size and that none
    // was painted twice or hidden.
    EXPECT_EQ(shown, red);
    UndefineCommand();
    EXPECT_FALSE(AreaExists());
    EXPECT_EQ(Count(currentImage, 0xFF0000), 0);
}

TEST_F(AddTextTest, AnAppliedTextLandsInThePictureAtTheArea) {
    MakeGrey(300, 200);
    normalStyle.foreground = 0x00FF00;
    normalStyle.text = "Tamso";
    normalStyle.points = 20;
    normalStyle.opaque = 1;
    normalStyle.background = 0x000000;
    RunDialog([](HWND d) { ClickIn(d, IDOK); });
    ASSERT_TRUE(AreaDetached());
    // Counted before the area is applied, because the same number must turn up in the picture
    // afterwards.
    int green = Count(selectionImage, 0x00FF00);
    EXPECT_GT(green, 30);
    // Opaque: every pixel of the region is text or its background.
    EXPECT_EQ(green + Count(selectionImage, 0x000000), 201 * 200);
    ApplyAreaCommand();
    EXPECT_EQ(Count(currentImage, 0x00FF00), green);
    // The region ends at x = 200, so the pixel at 250 must keep its grey.
    EXPECT_EQ(Pixel(currentImage, 250, 100), 0x808080u);
}

TEST_F(AddTextTest, VerticalUpIsTheHorizontalRenderingTurnedCounterClockwise) {
    ASSERT_NE(InstalledTextRasterizer(), nullptr);
    TextStyle style;
    style.text = "Up the side";
    style.points = 16;
    style.foreground = 0xFFFFFF;
    const int W = 120, H = 40;
    DIBImage across, up, down;
    // The temporary array holding width and height lives until the end of this statement, which is
    // long enough for the call. The turned pictures swap the two numbers.
    ASSERT_TRUE(across.CreateFilled(std::array<int, 2>{W, H}.data(), true, nullptr, 0, 0));
    ASSERT_TRUE(up.CreateFilled(std::array<int, 2>{H, W}.data(), true, nullptr, 0, 0));
    ASSERT_TRUE(down.CreateFilled(std::array<int, 2>{H, W}.data(), true, nullptr, 0, 0));
    for (DIBImage* i : {&across, &up, &down}) {
        RECT all{0, 0, i->Width() - 1, i->Height() - 1};
        i->FillRectRgb(&all, 0);
    }
    ASSERT_EQ(across.DrawTextInto(style, nullptr), 0);
    style.direction = 1;
    ASSERT_EQ(up.DrawTextInto(style, nullptr), 0);
    style.direction = 2;
    ASSERT_EQ(down.DrawTextInto(style, nullptr), 0);
    int ink = 0, mismatchUp = 0, mismatchDown = 0;
    // The text's top left corner, across(0, 0), must be at up(0, 119), the bottom left, and at
    // down(39, 0), the top right. Both follow from the two index formulas with W = 120 and H = 40.
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < H; ++x) {
            // Up: column x of the turned picture is row x of the rendering, read from
            // the bottom; down: the other way round.
            uint32_t a = Pixel(across, W - 1 - y, x);
            ink += a != 0;
            mismatchUp += Pixel(up, x, y) != a;
            mismatchDown += Pixel(down, x, y) != Pixel(across, y, H - 1 - x);
        }
    // Three blank pictures would also match each other, so some text must really have been drawn.
    EXPECT_GT(ink, 40);
    EXPECT_EQ(mismatchUp, 0);
    EXPECT_EQ(mismatchDown, 0);
    // Without anti-aliasing every pixel is the text colour or untouched.
    EXPECT_EQ(Count(across, 0xFFFFFF) + Count(across, 0), W * H);
    across.Clear();
    up.Clear();
    down.Clear();
}

TEST_F(AddTextTest, EveryLabelOfTheDialogFits) {
    MakePicture(300, 200);
    // The placeholder entry makes the test fail if the dialog never opened and the list was
    // therefore never filled.
    std::vector<std::string> cut{"not run"};
    RunDialog([&](HWND d) {
        cut = steering::ControlsCut(d);
        ClickIn(d, IDCANCEL);
    });
    EXPECT_TRUE(cut.empty()) << (cut.empty() ? "" : cut.front());
}

TEST_F(AddTextTest, MovingTheLeftBarMovesTheRegionAndReLimitsTheWidth) {
    MakePicture(300, 200);
    int widthMax = 0, leftMax = 0;
    RunDialog([&](HWND d) {
        HWND left = GetDlgItem(d, 107);
        int lo = 0;
        GetScrollRange(left, SB_CTL, &lo, &leftMax);
        // Imitates a drag: the position travels in the upper half of wParam and the bar's handle
        // in lParam. The end message follows, as it would when the mouse is released.
        SendMessage(d, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), reinterpret_cast<LPARAM>(left));
        SendMessage(d, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(left));
        GetScrollRange(GetDlgItem(d, 111), SB_CTL, &lo, &widthMax);
        ClickIn(d, IDOK);
    });
    // The region is 201 wide at first, so its left edge can go up to 99. Once it stands at 50, at
    // most 250 columns remain for the width.
    EXPECT_EQ(leftMax, 300 - 201);
    EXPECT_EQ(widthMax, 300 - 50);
    RECT r{};
    ASSERT_TRUE(SelectionRect(r));
    EXPECT_EQ(r.left, 50);
    // The move keeps the width: 50 + 201 - 1 = 250.
    EXPECT_EQ(r.right, 250);
    EXPECT_EQ(r.bottom, 199);
    EXPECT_EQ(Pixel(selectionImage, 0, 0), PatternAt(50, 0));
    // The old place shows the picture again, the new one the copy.
    steering::Snapshot s = Shot();
    EXPECT_EQ(s.at(10, 10), PatternAt(10, 10));
    EXPECT_EQ(s.at(60, 10), PatternAt(60, 10));
}
