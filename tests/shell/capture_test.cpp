// The capture commands on a frozen screen image: the picked window, client area, area
// or the whole desktop becomes the picture with the screen's pixels; empty rectangles
// and given-up picks leave everything as it was, with the main window shown again.
#include "shell/clipboard_commands.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/menu_rules.h"
#include "shell/toolbar.h"
#include "shell_fixture.h"

namespace {
// Coordinates stay inside this size so that ShotPixel fits: x reaches 119 and y 79, which gives at
// most 238 and 237, so neither channel spills out of its byte.
constexpr int kShotW = 120, kShotH = 80;
// The colour encodes the place, so a capture shifted by one pixel shows up as wrong colours. Point
// (10, 20) gives red 20, green 60 and blue 10 ^ 20 = 30, that is 0x143C1E.
uint32_t ShotPixel(int x, int y) { return uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | uint32_t((x ^ y) & 255); }

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// One press, a move and a release on the pick window.
void Drag(HWND pick, POINT from, POINT to) {
    // The messages are posted, not sent, so they wait in the queue in this order until the pick's
    // message loop fetches them.
    PostMessage(pick, WM_LBUTTONDOWN, MK_LBUTTON, At(from.x, from.y));
    PostMessage(pick, WM_MOUSEMOVE, MK_LBUTTON, At((from.x + to.x) / 2, (from.y + to.y) / 2));
    PostMessage(pick, WM_MOUSEMOVE, MK_LBUTTON, At(to.x, to.y));
    PostMessage(pick, WM_LBUTTONUP, 0, At(to.x, to.y));
}

// Gives each test a frozen 120 x 80 screen image and two frozen windows, so the expected pixels
// can be computed from coordinates alone. A test queues a script that plays the user's part on the
// pick window, dispatches a capture command and then compares the document with ShotPixel.
class CaptureTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::vector<uint32_t> shot(size_t(kShotW) * kShotH);
        for (int y = 0; y < kShotH; ++y)
            for (int x = 0; x < kShotW; ++x) shot[size_t(y) * kShotW + size_t(x)] = ShotPixel(x, y);
        steering::SetScreenGrabImage(kShotW, kShotH, shot);
        // Each entry holds a window's outer rectangle, then its client area. The first window is
        // 50 x 40 with a client area of 42 x 16. The second one's client area has negative
        // coordinates throughout, which the refused client capture relies on.
        steering::SetFrozenWindows({{RECT{10, 10, 60, 50}, RECT{14, 30, 56, 46}},
                                    {RECT{70, 5, 110, 40}, RECT{-50, -50, -10, -10}}},
                                   true);
        // The main window has to be visible beforehand, or the later checks that it came back
        // would mean nothing.
        ShowWindow(hMainWnd, SW_SHOWNORMAL);
    }
    void TearDown() override {
        ClearCaptureScripts();
        steering::ResetScreenGrab();
        ShellTest::TearDown();
    }
    // Whether the picture shows the screen's pixels of the rectangle at (left, top).
    void ExpectScreenPixels(int left, int top, int width, int height) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(currentImage.HasImage());
        ASSERT_EQ(currentImage.Width(), width);
        ASSERT_EQ(currentImage.Height(), height);
        ASSERT_TRUE(currentImage.IsTrueColor());
        ASSERT_TRUE(currentImage.Lock());
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = currentImage.RowPtr(y);
            for (int x = 0; x < width; ++x) {
                // True colour rows store blue, green, red, so the third byte goes to the top to
                // match ShotPixel's layout.
                uint32_t got = uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
                // Where the picture reaches past the 120 x 80 image, black is expected. The
                // desktop capture needs this, because its size comes from the system metrics.
                uint32_t want = left + x < kShotW && top + y < kShotH ? ShotPixel(left + x, top + y) : 0;
                // The counter rises on each mismatch, but just the first three are reported, so a
                // wholly wrong picture doesn't flood the log.
                if (got != want && wrong++ < 3) ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << want;
            }
        }
        currentImage.Unlock();
        EXPECT_EQ(wrong, 0);
    }
};
} // namespace

TEST_F(CaptureTest, AnAreaPickedWithTheRubberBandBecomesThePicture) {
    // Dragging up and to the left checks that the corners are put in order: (40, 30) to (10, 20)
    // must give left 10, top 20, width 30 and height 10.
    QueueCaptureScript([](HWND pick) { Drag(pick, {40, 30}, {10, 20}); });
    DispatchCommand(kCmdCaptureArea, 0);
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
    ExpectScreenPixels(10, 20, 30, 10);
    EXPECT_TRUE(IsWindowVisible(hMainWnd));
    EXPECT_TRUE(DocumentModified());
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(CaptureTest, AWindowOrItsClientAreaBecomesThePicture) {
    // The point (20, 35) lies in the first window's outer rectangle and in its client area, so the
    // same click serves both commands.
    QueueCaptureScript([](HWND pick) { Drag(pick, {20, 35}, {20, 35}); });
    DispatchCommand(kCmdCaptureWindow, 0);
    ExpectScreenPixels(10, 10, 50, 40);
    // The document is emptied first, since a capture over an existing picture floats as an area
    // instead of becoming the picture.
    DispatchCommand(kCmdDelete, 0);
    QueueCaptureScript([](HWND pick) { Drag(pick, {20, 35}, {20, 35}); });
    DispatchCommand(kCmdCaptureClient, 0);
    ExpectScreenPixels(14, 30, 42, 16);
    EXPECT_TRUE(IsWindowVisible(hMainWnd));
}

TEST_F(CaptureTest, TheDesktopBecomesThePicture) {
    DispatchCommand(kCmdCaptureDesktop, 0);
    ExpectScreenPixels(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(IsWindowVisible(hMainWnd));
}

TEST_F(CaptureTest, EmptyRectanglesAreRefusedWithTheMainWindowBack) {
    struct Case {
        int id;
        POINT from, to;
    } cases[] = {
        {147, {50, 10}, {50, 60}}, // no width
        {147, {5, 33}, {90, 33}},  // no height
        {147, {7, 7}, {7, 7}},     // a click
        {146, {80, 20}, {80, 20}}, // a client area wholly off the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x);
        // The same text is expected in each case, so a box left from the case before would hide a
        // missing one.
        steering::ClearShownMessageBoxes();
        QueueCaptureScript([c](HWND pick) { Drag(pick, c.from, c.to); });
        DispatchCommand(c.id, 0);
        EXPECT_EQ(LastBoxText(), "Can't capture an area with NULL dimension.");
        EXPECT_TRUE(IsWindowVisible(hMainWnd));
        EXPECT_FALSE(currentImage.HasImage());
    }
}

TEST_F(CaptureTest, AGivenUpPickOrNoWindowLeavesThePictureAlone) {
    ASSERT_TRUE(currentImage.Create(7, 5, true));
    // Over a picture the capture floats as an area.
    Pump();
    EXPECT_TRUE(RuleHolds(EnableRule::ScreenImage, CurrentMenuFacts()));
    currentImage.Clear();
    Pump();
    EXPECT_TRUE(RuleHolds(EnableRule::ScreenImage, CurrentMenuFacts()));

    // Escape gives the pick up quietly: no picture and no message box.
    QueueCaptureScript([](HWND pick) { PostMessage(pick, WM_KEYDOWN, VK_ESCAPE, 0); });
    DispatchCommand(kCmdCaptureArea, 0);
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_TRUE(IsWindowVisible(hMainWnd));

    // The point (115, 70) is outside both frozen windows, so the click finds none to capture.
    QueueCaptureScript([](HWND pick) { Drag(pick, {115, 70}, {115, 70}); });
    DispatchCommand(kCmdCaptureWindow, 0);
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_TRUE(IsWindowVisible(hMainWnd));
}

TEST_F(CaptureTest, TheItemsAreGrayedWhereNoScreenImageOrNoWindowsCanBeHad) {
    Pump();
    MenuFacts f = CurrentMenuFacts();
    EXPECT_TRUE(RuleHolds(EnableRule::ScreenWindows, f));
    // Without a window list the screen image can still be had, so just the window rule fails. The
    // failing grab below then takes the image rule away too.
    steering::SetFrozenWindows({}, false);
    f = CurrentMenuFacts();
    EXPECT_FALSE(RuleHolds(EnableRule::ScreenWindows, f));
    EXPECT_TRUE(RuleHolds(EnableRule::ScreenImage, f));
    steering::FailScreenGrab(true);
    f = CurrentMenuFacts();
    EXPECT_FALSE(RuleHolds(EnableRule::ScreenImage, f));
    // The commands are dispatched directly, not through the menu, so they must themselves cope
    // with a failed grab.
    for (int id : {145, 146, 147, 148}) {
        DispatchCommand(id, 0);
        EXPECT_FALSE(currentImage.HasImage()) << id;
    }
}

// The toolbar beside the main window leaves the screen with it during the pick and
// comes back afterwards.
TEST_F(CaptureTest, TheToolbarIsHiddenWhileThePickRuns) {
    ASSERT_NE(ToolbarWindow(), nullptr);
    Pump();
    ASSERT_TRUE(IsWindowVisible(ToolbarWindow()));
    // Starts as true so that the test also fails if the script never runs.
    bool seenDuringPick = true;
    QueueCaptureScript([&seenDuringPick](HWND pick) {
        seenDuringPick = IsWindowVisible(ToolbarWindow()) != 0;
        Drag(pick, {40, 30}, {10, 20});
    });
    DispatchCommand(kCmdCaptureArea, 0);
    ExpectScreenPixels(10, 20, 30, 10);
    EXPECT_FALSE(seenDuringPick);
    Pump();
    EXPECT_TRUE(IsWindowVisible(ToolbarWindow()));
}
