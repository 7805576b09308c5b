// The full-screen view on a 640 x 480 screen: large pictures shrunk and centred, small
// ones centred at 1:1, and the ways out.
#include "base/message_boxes.h"
#include "shell/commands.h"
#include "shell/selection.h"
#include "view_fixture.h"

using FullScreen = ViewTest;

TEST_F(FullScreen, ALargePictureIsShrunkToTheScreen) {
    StartOn(Screen640());
    MakePicture(4000, 3000);
    DispatchCommand(kCmdFullScreen, 0);
    ASSERT_TRUE(FullScreenUp());
    HWND full = FullScreenWindow();
    RECT r{};
    GetWindowRect(full, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    steering::Snapshot shot = steering::ReadWindowImage(full);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    // The whole picture fills the screen: each screen pixel is the picture pixel under
    // its centre (4000 / 640 = 6.25).
    EXPECT_EQ(shot.at(0, 0), PatternAt(3, 3));
    // The centre of screen pixel x lies at (2x + 1) / 2 screen pixels, hence the doubled divisors.
    // For the last corner 1279 * 4000 / 1280 gives column 3996 and 959 * 3000 / 960 gives row
    // 2996, both rounded down.
    EXPECT_EQ(shot.at(639, 479), PatternAt(int((2 * 639 + 1) * 4000 / 1280), int((2 * 479 + 1) * 3000 / 960)));
    // The ways out depend on these two: keys go to the window with the focus, and losing the
    // capture ends the view.
    EXPECT_EQ(GetCapture(), full);
    EXPECT_EQ(GetFocus(), full);
}

TEST_F(FullScreen, ASmallPictureIsCentredAtItsSizeOnBlack) {
    StartOn(Screen640());
    MakePicture(100, 80);
    DispatchCommand(kCmdFullScreen, 0);
    ASSERT_TRUE(FullScreenUp());
    steering::Snapshot shot = steering::ReadWindowImage(FullScreenWindow());
    // The margins are (640 - 100) / 2 = 270 and (480 - 80) / 2 = 200, so the picture covers
    // columns 270 to 369 and rows 200 to 279.
    EXPECT_EQ(shot.at(270, 200), PatternAt(0, 0));
    EXPECT_EQ(shot.at(369, 279), PatternAt(99, 79));
    // The next three points lie one pixel outside an edge, so a picture placed or sized wrongly by
    // a single pixel fails.
    EXPECT_EQ(shot.at(269, 200), 0u);
    EXPECT_EQ(shot.at(370, 279), 0u);
    EXPECT_EQ(shot.at(270, 199), 0u);
    EXPECT_EQ(shot.at(0, 0), 0u);
}

TEST_F(FullScreen, EscLeavesAndTheWindowIsFittedAgain) {
    StartOn(Screen640());
    MakePicture(300, 200);
    Pump();
    DispatchCommand(kCmdFullScreen, 0);
    HWND full = FullScreenWindow();
    ASSERT_TRUE(full);
    IdleWork(); // skipped in full screen
    steering::PressKey(full, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(FullScreenUp());
    EXPECT_FALSE(IsWindow(full));
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    RECT c{};
    GetClientRect(hMainWnd, &c);
    // The client area has the picture's width again, so no full-screen size is left on the main
    // window.
    EXPECT_EQ(c.right, 300);
    EXPECT_EQ(steering::ReadWindowImage(hMainWnd).at(10, 10), PatternAt(10, 10));
}

TEST_F(FullScreen, ADetachedAreaShowsOverThePictureAsInTheWindow) {
    StartOn(Screen640());
    MakePicture(100, 80);
    ASSERT_TRUE(selectionImage.Create(20, 10, true));
    // The right and bottom edges are part of the fill: 0 to 19 by 0 to 9 covers the whole 20 x 10
    // area, as the check of its last pixel below confirms.
    RECT all{0, 0, 19, 9};
    selectionImage.FillRectRgb(&all, 0x123456);
    ASSERT_TRUE(FloatSelectionImage(30, 40));
    DispatchCommand(144, 0);
    ASSERT_TRUE(FullScreenUp());
    steering::Snapshot shot = steering::ReadWindowImage(FullScreenWindow());
    // The picture's top-left is at (270, 200) on the screen.
    EXPECT_EQ(shot.at(270 + 30, 200 + 40), 0x123456u);
    EXPECT_EQ(shot.at(270 + 49, 200 + 49), 0x123456u);
    // The area covers columns 30 to 49 and rows 40 to 49, so (50, 50) is the first pixel past its
    // corner and shows the picture.
    EXPECT_EQ(shot.at(270 + 50, 200 + 50), PatternAt(50, 50));
    EXPECT_EQ(shot.at(270, 200), PatternAt(0, 0));
    LeaveFullScreen();
    // The area still floats: the picture under it is unchanged.
    EXPECT_TRUE(AreaDetached());
    ASSERT_TRUE(currentImage.Lock());
    // RowPtr is read between Lock and Unlock. Pixels take three bytes in the order blue, green,
    // red, so column 30 starts at byte 90 and the next line puts the bytes together as 0xRRGGBB.
    const uint8_t* under = currentImage.RowPtr(40) + 3 * 30;
    EXPECT_EQ(uint32_t(under[2]) << 16 | uint32_t(under[1]) << 8 | under[0], PatternAt(30, 40));
    currentImage.Unlock();
    // Gives up the floating area, so that none is left over when the test ends.
    DropArea(false);
}

TEST_F(FullScreen, AClickEnterOrALostCaptureLeave) {
    StartOn(Screen640());
    MakePicture(300, 200);
    // With the manual clock time moves only by AdvanceClock, so the test need not wait for the
    // lost capture below to be noticed.
    steering::UseManualClock(true);
    DispatchCommand(kCmdFullScreen, 0);
    steering::MouseDown(FullScreenWindow(), 5, 5);
    Pump();
    EXPECT_FALSE(FullScreenUp());

    DispatchCommand(kCmdFullScreen, 0);
    steering::PressKey(FullScreenWindow(), VK_RETURN);
    Pump();
    EXPECT_FALSE(FullScreenUp()); // Enter is not Macro retouch here

    DispatchCommand(kCmdFullScreen, 0);
    ReleaseCapture();
    // Time has to pass before the messages are pumped; a click or a key, as above, needs only the
    // pump.
    steering::AdvanceClock(250);
    Pump();
    EXPECT_FALSE(FullScreenUp());
    steering::UseManualClock(false);
}

TEST_F(FullScreen, ADeviceThatCannotStretchGetsAResampledCopy) {
    StartOn(Screen640());
    MakePicture(1280, 960);
    steering::FailStretchDIBits(true);
    DispatchCommand(kCmdFullScreen, 0);
    // The failure is on only while the command runs, so the resampled copy must have been chosen
    // by then.
    steering::FailStretchDIBits(false);
    ASSERT_TRUE(FullScreenUp());
    steering::Snapshot shot = steering::ReadWindowImage(FullScreenWindow());
    // The copy fills the screen (the picture has the screen's proportions).
    EXPECT_NE(shot.at(320, 240), 0u);
    EXPECT_NE(shot.at(639, 479), 0u);
    // The scale is 1280 / 640 = 2, so screen point (320, 240) stands for picture point (640, 480).
    // Only the top byte, red, is compared, because resampling may mix neighbouring pixels.
    EXPECT_EQ(shot.at(320, 240) >> 16, uint32_t(PatternAt(640, 480) >> 16));
    LeaveFullScreen();
}

TEST_F(FullScreen, AMessageBoxEndsTheFullScreenFirst) {
    StartOn(Screen640());
    MakePicture(300, 200);
    DispatchCommand(kCmdFullScreen, 0);
    ASSERT_TRUE(FullScreenUp());
    ShowInfo("something to say");
    // There is no Pump before this check: the view must be gone by the time ShowInfo returns.
    EXPECT_FALSE(FullScreenUp());
}

TEST_F(FullScreen, WithoutAPictureNothingHappens) {
    StartOn(Screen640());
    DispatchCommand(kCmdFullScreen, 0);
    EXPECT_FALSE(FullScreenUp());
}
