// Fitting and placing the main window on the 640 x 480 screen: the window follows the
// picture or keeps its size, scroll bars shown or hidden, maximised, the menu allowance
// of a narrow picture, and every position mode.
#include "shell/commands.h"
#include "shell/file_commands.h"
#include "view_fixture.h"

using ViewFit = ViewTest;

TEST_F(ViewFit, APictureSmallerThanTheScreenGetsAWindowOfItsSize) {
    StartOn(Screen640());
    MakePicture(300, 200);
    RECT w = WindowRect(), c = Client();
    EXPECT_EQ(w.right - w.left, 300 + 8);
    EXPECT_EQ(w.bottom - w.top, 200 + 48); // caption 20, one menu line 20, frame 2 x 4
    EXPECT_EQ(c.right, 300);
    EXPECT_EQ(c.bottom, 200);
    EXPECT_EQ(ViewScroll().maxX, 0);
    EXPECT_EQ(ViewScroll().maxY, 0);
    EXPECT_FALSE(ShortMenuTitles());
    steering::Snapshot shot = Shot();
    EXPECT_EQ(shot.at(0, 0), PatternAt(0, 0));
    EXPECT_EQ(shot.at(299, 199), PatternAt(299, 199));
}

TEST_F(ViewFit, APictureLargerThanTheScreenFillsItWithBothScrollBars) {
    StartOn(Screen640());
    MakePicture(1000, 800);
    RECT w = WindowRect(), c = Client();
    EXPECT_EQ(w.right - w.left, 648);
    EXPECT_EQ(w.bottom - w.top, 488);
    EXPECT_EQ(c.right, 640 - 17); // the vertical bar
    EXPECT_EQ(c.bottom, 440 - 17);
    EXPECT_EQ(ViewScroll().maxX, 1000 + 17 - 640);
    EXPECT_EQ(ViewScroll().maxY, 800 + 17 - 440);
    int lo = 0, hi = 0;
    GetScrollRange(hMainWnd, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 377);
    EXPECT_EQ(ViewScroll().pageX, c.right / 4);
    EXPECT_EQ(ViewScroll().pageY, c.bottom / 4);
}

TEST_F(ViewFit, AWidePictureGetsOnlyAHorizontalBar) {
    StartOn(Screen640());
    MakePicture(1000, 100);
    RECT c = Client();
    EXPECT_EQ(c.right, 640);
    EXPECT_EQ(c.bottom, 100); // the window grew by the bar's height
    EXPECT_EQ(ViewScroll().maxX, 360);
    EXPECT_EQ(ViewScroll().maxY, 0);
}

TEST_F(ViewFit, WithoutScrollBarsTheRangesCoverTheWholeClientArea) {
    StartOn(Screen640());
    settings.ShowSBars = 0;
    MakePicture(1000, 800);
    RECT c = Client();
    EXPECT_EQ(c.right, 640);
    EXPECT_EQ(c.bottom, 440);
    EXPECT_EQ(ViewScroll().maxX, 360);
    EXPECT_EQ(ViewScroll().maxY, 360);
    EXPECT_FALSE(ViewScroll().barsVisible);
    int lo = 0, hi = 0;
    GetScrollRange(hMainWnd, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 0); // the window's own bars are not used
}

TEST_F(ViewFit, WithAutoResizeOffTheWindowKeepsItsSize) {
    StartOn(Screen640());
    settings.AutoResize = 0;
    SetWindowPos(hMainWnd, nullptr, 20, 30, 400, 300, SWP_NOZORDER);
    MakePicture(1000, 800);
    RECT w = WindowRect(), c = Client();
    EXPECT_EQ(w.left, 20);
    EXPECT_EQ(w.right - w.left, 400);
    EXPECT_EQ(w.bottom - w.top, 300);
    EXPECT_EQ(ViewScroll().maxX, 1000 - (392 - 17));
    EXPECT_EQ(ViewScroll().maxY, 800 - (252 - 17));
    EXPECT_EQ(c.right, 392 - 17);
    // A small picture needs no scrolling; grey fills the rest.
    MakePicture(100, 50);
    EXPECT_EQ(WindowRect().right - WindowRect().left, 400);
    EXPECT_EQ(ViewScroll().maxX, 0);
    steering::Snapshot shot = Shot();
    EXPECT_EQ(shot.at(99, 49), PatternAt(99, 49));
    EXPECT_EQ(shot.at(100, 49), 0xC0C0C0u);
    EXPECT_EQ(shot.at(99, 50), 0xC0C0C0u);
}

TEST_F(ViewFit, AMaximisedWindowStaysMaximisedAndScrollsWhatDoesNotFit) {
    StartOn(Screen640());
    ShowWindow(hMainWnd, SW_MAXIMIZE);
    MakePicture(1000, 800);
    EXPECT_TRUE(IsZoomed(hMainWnd));
    RECT w = WindowRect();
    EXPECT_EQ(w.left, -4);
    EXPECT_EQ(w.right - w.left, 648);
    EXPECT_EQ(ViewScroll().maxX, 1000 - (640 - 17));
    EXPECT_EQ(ViewScroll().maxY, 800 - (440 - 17));
    MakePicture(200, 100); // a small picture leaves the maximised window as it is
    EXPECT_EQ(WindowRect().right - WindowRect().left, 648);
    EXPECT_EQ(ViewScroll().maxY, 0);
}

TEST_F(ViewFit, MenuWidthsAreMeasuredAndNarrowWindowsGetTheShortTitles) {
    StartOn(Screen640());
    ASSERT_GT(FullMenuWidth(), ShortMenuWidth());
    ASSERT_GT(ShortMenuWidth(), GetSystemMetrics(SM_CXMIN) / 2);
    // At the full bar's width its titles fit on one line; one pixel narrower the window
    // takes the short titles, which fit too.
    settings.AutoResize = 0; // the window keeps the sizes given here
    SetWindowPos(hMainWnd, nullptr, 0, 0, FullMenuWidth(), 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(ShortMenuTitles());
    EXPECT_EQ(steering::MenuBarLines(hMainWnd), 1);
    SetWindowPos(hMainWnd, nullptr, 0, 0, FullMenuWidth() - 1, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(ShortMenuTitles());
    EXPECT_EQ(steering::MenuBarLines(hMainWnd), 1);
    SetWindowPos(hMainWnd, nullptr, 0, 0, ShortMenuWidth() - 2, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(steering::MenuBarLines(hMainWnd), 2);
    settings.AutoResize = 1;

    MakePicture(FullMenuWidth() - 20, 100);
    EXPECT_TRUE(ShortMenuTitles());
    char title[32] = {};
    GetMenuString(hMainMenu, 0, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "&F");
    MakePicture(FullMenuWidth() + 50, 100);
    EXPECT_FALSE(ShortMenuTitles());
    GetMenuString(hMainMenu, 0, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "&File");
}

TEST_F(ViewFit, APictureNarrowerThanTheShortMenuGetsTheMenuAllowance) {
    StartOn(Screen640());
    int w = ShortMenuWidth() - 30;
    MakePicture(w, 100);
    RECT win = WindowRect(), c = Client();
    // One more menu line than a one-line bar: the picture is not covered.
    EXPECT_GE(c.bottom, 100);
    EXPECT_EQ(win.bottom - win.top, 100 + 20 + 48);
    EXPECT_GE(c.right, w);
    EXPECT_EQ(ViewScroll().maxY, 0);
    steering::Snapshot shot = Shot();
    EXPECT_EQ(shot.at(0, 0), PatternAt(0, 0));
    EXPECT_EQ(shot.at(w - 1, 99), PatternAt(w - 1, 99));
}

TEST_F(ViewFit, ANarrowPictureTallerThanTheScreenGetsTheAllowanceAndAVerticalBar) {
    StartOn(Screen640());
    int w = ShortMenuWidth() - 60;
    MakePicture(w, 430); // 430 + a menu line is more than the 440 available
    EXPECT_EQ(ViewScroll().maxY, 430 + 20 - 440);
    EXPECT_EQ(ViewScroll().maxX, 0);
    RECT c = Client();
    EXPECT_GE(c.right, w); // the bar took its own width
    EXPECT_EQ(WindowRect().bottom - WindowRect().top, 440 + 48);
}

TEST_F(ViewFit, TinyAndVeryThinPicturesStayVisibleUnderTheShortTitles) {
    StartOn(Screen640());
    for (auto size : {std::pair{40, 25}, std::pair{20, 33000}}) {
        MakePicture(size.first, size.second);
        SCOPED_TRACE(size.first);
        EXPECT_TRUE(ShortMenuTitles());
        RECT c = Client();
        EXPECT_GE(c.right, size.first);
        EXPECT_GE(c.bottom, std::min(size.second, 100));
        steering::Snapshot shot = Shot();
        EXPECT_EQ(shot.at(0, 0), PatternAt(0, 0)); // the top row is the first line shown
        EXPECT_EQ(shot.at(size.first - 1, 0), PatternAt(size.first - 1, 0));
    }
}

TEST_F(ViewFit, WithoutAPictureTheWindowIs320By400) {
    StartOn(Screen640());
    MakePicture(100, 100);
    DispatchCommand(kCmdDelete, 0); // Edit > Delete empties the document
    RECT w = WindowRect();
    EXPECT_EQ(w.right - w.left, 320);
    EXPECT_EQ(w.bottom - w.top, 400);
    EXPECT_EQ(Shot().at(10, 10), 0xC0C0C0u);
}

TEST_F(ViewFit, AResizeByTheUserIsFittedBackToThePicture) {
    StartOn(Screen640());
    MakePicture(300, 200);
    // What the window manager's resize ends in: a WM_SIZE for the new size.
    SetWindowPos(hMainWnd, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT c = Client();
    EXPECT_EQ(c.right, 300);
    EXPECT_EQ(c.bottom, 200);
}

struct PlaceCase {
    int mode;
    int x, y;
};

TEST_F(ViewFit, PlaceWindowPutsTheWindowWhereThePositionModeSays) {
    StartOn(Screen640());
    SetWindowPos(hMainWnd, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const PlaceCase cases[] = {
        {105, 33, 44},                  // where it is
        {106, -4, -4},                  // the frame just off the top-left corner
        {107, -4, 480 - 200 + 4},       // left and bottom
        {108, 640 + 4 - 300, -4},       // right and top
        {109, 640 + 4 - 300, 480 - 200 + 4},
        {110, (640 - 300) / 2, (480 - 200) / 2},
        {999, 33, 44},                  // a mode out of range keeps the place
    };
    for (const PlaceCase& c : cases) {
        settings.PosMode = c.mode;
        POINT p = PlaceWindow(300, 200);
        EXPECT_EQ(p.x, c.x) << c.mode;
        EXPECT_EQ(p.y, c.y) << c.mode;
    }
    // A size larger than the screen is taken as the screen plus the frame.
    settings.PosMode = 109;
    POINT p = PlaceWindow(2000, 2000);
    EXPECT_EQ(p.x, -4);
    EXPECT_EQ(p.y, -4);
}

TEST_F(ViewFit, ThePositionKeysReplaceTheWindowAtOnce) {
    StartOn(Screen640());
    MakePicture(300, 200);
    Pump();
    steering::PressKey(hMainWnd, VK_END, false, true); // Ctrl+End: left and bottom
    Pump();
    EXPECT_EQ(settings.PosMode, 107);
    DispatchCommand(kCmdPlaceLeftTop, 0); // Ctrl+Home: the top-left corner
    RECT w = WindowRect();
    EXPECT_EQ(w.left, -4);
    EXPECT_EQ(w.top, -4);
    POINT origin{0, 0};
    ClientToScreen(hMainWnd, &origin);
    EXPECT_EQ(origin.x, 0);       // the client area touches the screen's left edge
    EXPECT_EQ(origin.y, 20 + 20); // below the caption and the menu bar
    DispatchCommand(kCmdPlaceCenter, 0);      // Ctrl+C: centred
    w = WindowRect();
    EXPECT_EQ(w.left, (640 - 308) / 2);
    EXPECT_EQ(w.top, (480 - 248) / 2);
}
