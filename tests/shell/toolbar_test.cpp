// The toolbar in the started program: where it goes, what its buttons post, the
// collapsed button, the busy state, the mirror of the menu, legends on the timer, and
// hiding under modal dialogs.
#include "base/interface_lock.h"
#include "platform/win.h"
#include "resources/tamso_resources.h"
#include "shell/batch_commands.h"
#include "shell/command_table.h"
#include "shell/busy.h"
#include "settings/settings.h"
#include "test_support.h"
#include "shell/commands.h"
#include "shell/toolbar.h"
#include "shell/view.h"
#include "shell/toolbar_layout.h"
#include "shell_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// The picture's pixels as the layer shows them (0x00RRGGBB).
std::vector<uint32_t> PicturePixels(int id) {
    const PictureResource* pic = FindPictureResource(PictureKind::Bitmap, id);
    std::vector<uint32_t> out;
    if (!pic) return out;
    for (uint32_t p : pic->pixels)
        out.push_back(p & 0x00FFFFFF);
    return out;
}
std::vector<uint32_t> Region(const steering::Snapshot& s, int x, int y) {
    std::vector<uint32_t> out;
    for (int j = 0; j < kToolbarPictureHeight; ++j)
        for (int i = 0; i < kToolbarPictureWidth; ++i)
            out.push_back(s.at(x + i, y + j));
    return out;
}
} // namespace

class Toolbars : public ShellTest {
  protected:
    Toolbars() { autoStart = false; }
    void SetUp() override {
        ShellTest::SetUp();
        steering::SetDisplayProfile(steering::Profile1024x768True());
        steering::UseManualClock(true);
    }
    void TearDown() override {
        steering::UseManualClock(false);
        steering::ResetWindowFailures();
        ShellTest::TearDown();
    }
    HWND Bar() { return ToolbarWindow(); }
    RECT BarRect() {
        RECT r{};
        GetWindowRect(Bar(), &r);
        return r;
    }
    RECT MainRect() {
        RECT r{};
        GetWindowRect(hMainWnd, &r);
        return r;
    }
    // Delivers what the toolbar's input produced, leaving the posted commands waiting.
    void PumpBar() {
        steering::ProcessPendingEvents();
        MSG m;
        for (int n = 0; n < 1000 && PeekMessage(&m, Bar(), 0, 0, PM_REMOVE); ++n)
            DispatchMessage(&m);
    }
    POINT Centre(int button) {
        RECT r = ToolbarButtonRect(button);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(int button, bool right = false) {
        POINT c = Centre(button);
        steering::MouseDown(Bar(), c.x, c.y, right);
        PumpBar();
        steering::MouseUp(Bar(), c.x, c.y, right);
        PumpBar();
    }
    // The main menu item of a command made available, and the buttons told.
    void EnableItem(int command) {
        EnableMenuItem(hMainMenu, UINT(command), MF_BYCOMMAND | MF_ENABLED);
        SyncToolbarWithMenu();
    }
    // One tick of the legend timer with the pointer at a toolbar point.
    void Tick(int x, int y) {
        RECT r = BarRect();
        SetCursorPos(r.left + x, r.top + y);
        steering::AdvanceClock(200);
        PumpBar();
    }
    bool Sunken(int button) {
        RECT r = ToolbarButtonRect(button);
        // Row 1 of a button: white when raised, the shadow colour when sunken.
        return steering::ReadWindowImage(Bar()).at(r.left + 5, r.top + 1) == 0x808080;
    }
    std::string Ini() {
        std::ifstream in(configDir + "/tamso.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Toolbars, StartsBesideTheMainWindowAndFollowsItToEitherSide) {
    Start({});
    Pump();
    ASSERT_NE(Bar(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Bar()));
    RECT m = MainRect(), r = BarRect();
    EXPECT_EQ(r.left, m.right - GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.top, m.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) +
                         GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(r.right - r.left, kToolbarWidth);
    EXPECT_EQ(r.bottom - r.top, kToolbarHeight);
    // The main window moves: the toolbar goes with it.
    SetWindowPos(hMainWnd, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(BarRect().left, MainRect().right - GetSystemMetrics(SM_CXFRAME));
    // At the screen's right edge it stays on the desktop.
    SetWindowPos(hMainWnd, nullptr, 1024 - 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(BarRect().left, 1024 - kToolbarWidth);
    // A click on the strip right of the collapse box changes sides.
    steering::MouseDown(Bar(), 30, 4);
    PumpBar();
    steering::MouseUp(Bar(), 30, 4);
    PumpBar();
    EXPECT_TRUE(ToolbarOnLeft());
    EXPECT_EQ(BarRect().left, MainRect().left + GetSystemMetrics(SM_CXFRAME) - kToolbarWidth);
    // Its choices are written at exit.
    DispatchCommand(kCmdExit, 0);
    EXPECT_NE(Ini().find("TBarRight=0"), std::string::npos);
    EXPECT_NE(Ini().find("TBarCaption=0"), std::string::npos);
}

// At scale 1 in the usual run, at 2 in shell_toolbar_at_scale_2.
TEST_F(Toolbars, AtTheInterfaceScaleEachPixelIsASquareAndTheMouseHitsTheSameButtons) {
    const int s = InterfaceScale();
    if (const char* expected = std::getenv("TAMSO_EXPECTED_INTERFACE_SCALE")) {
        ASSERT_EQ(s, std::atoi(expected));
    }
    Start({});
    Pump();
    RECT m = MainRect(), r = BarRect();
    EXPECT_EQ(r.right - r.left, kToolbarWidth * s);
    EXPECT_EQ(r.bottom - r.top, kToolbarHeight * s);
    EXPECT_EQ(r.left, m.right - GetSystemMetrics(SM_CXFRAME));
    // Every pixel of the drawing at scale 1 is an s x s square: the Open picture, and
    // the caption strip's frame.
    steering::Snapshot shot = steering::ReadWindowImage(Bar());
    RECT b = ToolbarButtonRect(0);
    std::vector<uint32_t> picture = PicturePixels(700);
    ASSERT_EQ(picture.size(), size_t(kToolbarPictureWidth * kToolbarPictureHeight));
    int wrong = 0;
    for (int j = 0; j < kToolbarPictureHeight; ++j)
        for (int i = 0; i < kToolbarPictureWidth; ++i)
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx)
                    if (shot.at((b.left + 3 + i) * s + dx, (b.top + 4 + j) * s + dy) !=
                        picture[size_t(j * kToolbarPictureWidth + i)])
                        ++wrong;
    EXPECT_EQ(wrong, 0);
    for (int d = 0; d < s; ++d)
        EXPECT_EQ(shot.at(d, 20 * s), 0u) << d; // the outer frame, s pixels thick
    EXPECT_NE(shot.at(s, 20 * s), 0u);
    // A click in the window's pixels lands on the button drawn there.
    RECT k = ToolbarButtonRect(28);
    int x = (k.left + k.right) / 2 * s, y = (k.top + k.bottom) / 2 * s;
    steering::MouseDown(Bar(), x, y);
    PumpBar();
    EXPECT_EQ(steering::ReadWindowImage(Bar()).at((k.left + 5) * s, (k.top + 1) * s), 0x808080u);
    steering::MouseUp(Bar(), x, y);
    PumpBar();
    EXPECT_TRUE(TakePosted(kCmdInterfaceOptions));
}

TEST_F(Toolbars, StartingMinimisedShowsNoToolbar) {
    Start({}, SW_SHOWMINNOACTIVE);
    Pump();
    ASSERT_NE(Bar(), nullptr);
    EXPECT_FALSE(IsWindowVisible(Bar()));
}

TEST_F(Toolbars, AToolbarWindowThatCannotBeMadeEndsStartUp) {
    steering::FailCreateWindow("TamsoTools", true);
    EXPECT_FALSE(StartUp(GetAppInstance(), nullptr, {}, SW_SHOWNORMAL));
    EXPECT_EQ(LastBoxText(), "Cannot create toolbar");
}

TEST_F(Toolbars, ButtonsPostTheirCommandsOnlyWhenReleasedOverThem) {
    Start({});
    Pump();
    ASSERT_FALSE(ToolbarButtonDisabled(28)); // "Interface options"
    Click(28);
    EXPECT_TRUE(TakePosted(kCmdInterfaceOptions));
    // Pressed, moved off and released: nothing.
    POINT c = Centre(28);
    steering::MouseDown(Bar(), c.x, c.y);
    PumpBar();
    EXPECT_TRUE(Sunken(28));
    steering::MouseMove(Bar(), c.x + 30, c.y);
    PumpBar();
    EXPECT_FALSE(Sunken(28));
    steering::MouseUp(Bar(), c.x + 30, c.y);
    PumpBar();
    EXPECT_FALSE(TakePosted(kCmdInterfaceOptions));
    EXPECT_FALSE(Sunken(28));
}

TEST_F(Toolbars, RightClicksReopenSaveAndSwitchTheJpegSet) {
    Start({});
    Pump();
    // "Open file" with its menu item available: the right button reopens.
    EnableItem(152);
    ASSERT_FALSE(ToolbarButtonDisabled(0));
    Click(0, true);
    EXPECT_TRUE(TakePosted(kCmdReopen));
    EXPECT_FALSE(TakePosted(kCmdOpen));
    // "Save file" (Save as) saves under the same name on the right button.
    EnableItem(154);
    Click(1, true);
    EXPECT_TRUE(TakePosted(kCmdSave));
    Click(1);
    EXPECT_TRUE(TakePosted(kCmdSaveAs));
    // "Interface options" ignores the right button and is not drawn pressed.
    POINT c = Centre(28);
    steering::MouseDown(Bar(), c.x, c.y, true);
    PumpBar();
    EXPECT_FALSE(Sunken(28));
    steering::MouseUp(Bar(), c.x, c.y, true);
    PumpBar();
    EXPECT_FALSE(TakePosted(kCmdInterfaceOptions));
    // "Crop" likewise, even when it is available.
    EnableItem(166);
    Click(7, true);
    EXPECT_FALSE(TakePosted(kCmdCrop));
    // The JPEG button switches between the Normal and Preview sets and their pictures.
    RECT j = ToolbarButtonRect(29);
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), j.left + 3, j.top + 4), PicturePixels(729));
    Click(29, true);
    EXPECT_EQ(settings.JpegDecompressionSetup, 1);
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), j.left + 3, j.top + 4), PicturePixels(734));
    Click(29, true);
    EXPECT_EQ(settings.JpegDecompressionSetup, 0);
}

TEST_F(Toolbars, GrayedMenuItemsGrayTheirButtons) {
    Start({});
    Pump();
    // Without a picture "Crop" is grayed; unbuilt commands too; About and Help never.
    EXPECT_TRUE(ToolbarButtonDisabled(7));
    EXPECT_FALSE(ToolbarButtonDisabled(30));
    EXPECT_FALSE(ToolbarButtonDisabled(31));
    for (int k = 0; k < kToolbarButtons; ++k) {
        UINT s = GetMenuState(hMainMenu, UINT(ToolbarButtonInfo(k).command), MF_BYCOMMAND);
        EXPECT_EQ(ToolbarButtonDisabled(k), (s & MF_GRAYED) != 0) << k;
    }
    // A disabled button shows picture 733 and does nothing.
    RECT r = ToolbarButtonRect(7);
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), r.left + 3, r.top + 4), PicturePixels(733));
    Click(7);
    EXPECT_FALSE(TakePosted(kCmdCrop));
    EXPECT_FALSE(Sunken(7));
    // It shows its own picture once its item is available again.
    EnableItem(166);
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), r.left + 3, r.top + 4), PicturePixels(707));
}

TEST_F(Toolbars, CollapsesToTheCaptionButtonAndOpensAgain) {
    Start({});
    Pump();
    steering::MouseDown(Bar(), 5, 4); // the collapse box
    PumpBar();
    EXPECT_TRUE(ToolbarShowsCollapsed());
    RECT r = BarRect(), m = MainRect();
    EXPECT_EQ(r.right - r.left, kButtonWidth);
    EXPECT_EQ(r.bottom - r.top, kButtonHeight);
    EXPECT_EQ(r.left, m.right - 3 * GetSystemMetrics(SM_CXSIZE) - GetSystemMetrics(SM_CXFRAME) -
                          kButtonWidth);
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), 3, 4), PicturePixels(732));
    // Pressed and released outside: still collapsed.
    steering::MouseUp(Bar(), 5, 4);
    PumpBar();
    steering::MouseDown(Bar(), 10, 10);
    PumpBar();
    steering::MouseUp(Bar(), 40, 10);
    PumpBar();
    EXPECT_TRUE(ToolbarShowsCollapsed());
    steering::MouseDown(Bar(), 10, 10);
    PumpBar();
    steering::MouseUp(Bar(), 10, 10);
    PumpBar();
    EXPECT_FALSE(ToolbarShowsCollapsed());
    EXPECT_EQ(BarRect().bottom - BarRect().top, kToolbarHeight);
}

TEST_F(Toolbars, ASequenceShowsTheDisabledCaptionButtonAndTheToolbarReturns) {
    Start({});
    Pump();
    EnterSequence();
    Pump();
    EXPECT_TRUE(ToolbarShowsCollapsed());
    EXPECT_TRUE(IsWindowVisible(Bar()));
    EXPECT_EQ(BarRect().right - BarRect().left, kButtonWidth);
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), 3, 4), PicturePixels(733));
    // Clicks do nothing while it is disabled.
    steering::MouseDown(Bar(), 10, 10);
    PumpBar();
    steering::MouseUp(Bar(), 10, 10);
    PumpBar();
    EXPECT_TRUE(ToolbarShowsCollapsed());
    LeaveSequence();
    Pump();
    EXPECT_FALSE(ToolbarShowsCollapsed());
    EXPECT_EQ(BarRect().bottom - BarRect().top, kToolbarHeight);
}

TEST_F(Toolbars, ACollapsedToolbarStaysCollapsedAfterASequence) {
    Start({});
    Pump();
    steering::MouseDown(Bar(), 5, 4);
    PumpBar();
    ASSERT_TRUE(ToolbarShowsCollapsed());
    LockInterface();
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), 3, 4), PicturePixels(733));
    UnlockInterface();
    EXPECT_TRUE(ToolbarShowsCollapsed());
    EXPECT_EQ(Region(steering::ReadWindowImage(Bar()), 3, 4), PicturePixels(732));
    DispatchCommand(kCmdExit, 0);
    EXPECT_NE(Ini().find("TBarCaption=1"), std::string::npos);
}

TEST_F(Toolbars, ExitWhileBusyKeepsTheUsersToolbar) {
    Start({});
    Pump();
    LockInterface();
    ASSERT_TRUE(ToolbarShowsCollapsed());
    steering::QueueMessageBoxAnswer(IDYES); // "Cancel current operation and exit?"
    DispatchCommand(kCmdExit, 0);
    UnlockInterface();
    Pump();
    EXPECT_EQ(hMainWnd, nullptr);
    EXPECT_NE(Ini().find("TBarCaption=0"), std::string::npos);
}

TEST_F(Toolbars, LegendsComeOnTheSixthTickAndGoWhenThePointerLeaves) {
    Start({});
    Pump();
    POINT c = Centre(30); // "About Tamso"
    for (int i = 0; i < 5; ++i)
        Tick(c.x, c.y);
    EXPECT_FALSE(IsWindowVisible(LegendWindow()));
    Tick(c.x, c.y);
    ASSERT_TRUE(IsWindowVisible(LegendWindow()));
    EXPECT_EQ(steering::WindowTextOf(LegendWindow()), "About Tamso");
    // Over the next button the legend changes at once.
    POINT h = Centre(31);
    Tick(h.x, h.y);
    EXPECT_EQ(steering::WindowTextOf(LegendWindow()), "HELP!");
    RECT legend{}, bar = BarRect();
    GetWindowRect(LegendWindow(), &legend);
    EXPECT_EQ(legend.left, bar.left + ToolbarButtonRect(31).right); // right of a right button
    // Yellow with blue text.
    steering::Snapshot s = steering::ReadWindowImage(LegendWindow());
    EXPECT_EQ(s.at(1, 1), 0xFFFF00u);
    bool blue = false;
    for (uint32_t p : s.pixels)
        blue = blue || p == 0x0000FFu;
    EXPECT_TRUE(blue);
    // Off the toolbar it goes.
    Tick(-40, 100);
    EXPECT_FALSE(IsWindowVisible(LegendWindow()));
    // A disabled button has none.
    POINT crop = Centre(7);
    ASSERT_TRUE(ToolbarButtonDisabled(7));
    for (int i = 0; i < 8; ++i)
        Tick(crop.x, crop.y);
    EXPECT_FALSE(IsWindowVisible(LegendWindow()));
}

TEST_F(Toolbars, TheHelpLegendFlipsLeftAtTheScreensRightEdge) {
    Start({});
    Pump();
    SetWindowPos(hMainWnd, nullptr, 1024 - 300, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    ASSERT_EQ(BarRect().left, 1024 - kToolbarWidth);
    POINT h = Centre(31);
    for (int i = 0; i < 6; ++i)
        Tick(h.x, h.y);
    ASSERT_TRUE(IsWindowVisible(LegendWindow()));
    RECT legend{};
    GetWindowRect(LegendWindow(), &legend);
    EXPECT_EQ(legend.right, BarRect().left + ToolbarButtonRect(31).left);
    EXPECT_LE(legend.right, 1024);
}

TEST_F(Toolbars, WithoutATimerThereAreNoLegendsAndTheUserIsTold) {
    steering::FailSetTimer(true);
    Start({});
    steering::FailSetTimer(false);
    Pump();
    EXPECT_EQ(LastBoxText(),
              "Toolbar timer is not available, toolbar legends will not be displayed");
    EXPECT_FALSE(ToolbarTimerAvailable());
}

TEST_F(Toolbars, AModalDialogHidesTheToolbarAndItsClicksDoNothing) {
    Start({});
    Pump();
    ASSERT_TRUE(IsWindowVisible(Bar()));
    bool hiddenDuring = false, postedDuring = true;
    steering::QueueDialogScript(kAboutDialog, [&](HWND dialog) {
        Pump(); // the main window's deactivation arrives
        hiddenDuring = !IsWindowVisible(Bar());
        // Even a click that reaches it is refused while the main window is disabled.
        ShowWindow(Bar(), SW_SHOWNOACTIVATE);
        Click(28);
        postedDuring = TakePosted(kCmdInterfaceOptions);
        EndDialog(dialog, IDOK);
    });
    DispatchCommand(kCmdAbout, 0);
    Pump();
    EXPECT_TRUE(hiddenDuring);
    EXPECT_FALSE(postedDuring);
    EXPECT_TRUE(IsWindowVisible(Bar()));
}

TEST_F(Toolbars, TheCollapsedButtonHasItsLegendOnItsLeft) {
    Start({});
    Pump();
    steering::MouseDown(Bar(), 5, 4);
    PumpBar();
    steering::MouseUp(Bar(), 5, 4);
    PumpBar();
    ASSERT_TRUE(ToolbarShowsCollapsed());
    for (int i = 0; i < 6; ++i)
        Tick(12, 11);
    ASSERT_TRUE(IsWindowVisible(LegendWindow()));
    EXPECT_EQ(steering::WindowTextOf(LegendWindow()), "Open ToolBar");
    RECT legend{};
    GetWindowRect(LegendWindow(), &legend);
    EXPECT_EQ(legend.right, BarRect().left);
    // A press hides it.
    steering::MouseDown(Bar(), 12, 11);
    PumpBar();
    EXPECT_FALSE(IsWindowVisible(LegendWindow()));
    steering::MouseUp(Bar(), 12, 11);
    PumpBar();
    EXPECT_FALSE(ToolbarShowsCollapsed());
}

// A full-screen slideshow whose refused file shows a box: the box ends the full screen at
// a moment when no window of ours is active, so nothing activates the main window after
// it. The main window heard "active" while the box held it and "inactive" from the box;
// the toolbar comes back once the main window is usable, without that activation.
TEST_F(Toolbars, TheToolbarReturnsAfterModalWindowsWithoutTheMainWindowsActivation) {
    Start({});
    Pump();
    ASSERT_TRUE(IsWindowVisible(Bar()));
    ASSERT_TRUE(currentImage.Create(40, 30, true));
    DispatchCommand(144, 0); // full screen
    Pump();
    EXPECT_TRUE(FullScreenUp());
    EXPECT_FALSE(IsWindowVisible(Bar()));
    // The window system reports the main window active while the full screen is up: the
    // toolbar stays off the full-screen view.
    PostMessage(hMainWnd, WM_USER, kMsgToolbarActive, 1);
    Pump();
    EXPECT_FALSE(IsWindowVisible(Bar()));

    // The box: it ends the full screen, holds the main window and takes the activation;
    // then it goes, leaving nothing of ours active.
    LeaveFullScreen();
    EnableWindow(hMainWnd, FALSE);
    HWND box = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            GetAppInstance(), nullptr);
    ShowWindow(box, SW_SHOW);
    SetActiveWindow(box);
    Pump();
    EXPECT_FALSE(IsWindowVisible(Bar()));
    DestroyWindow(box);
    EnableWindow(hMainWnd, TRUE);
    Pump();
    IdleWork();
    EXPECT_NE(GetActiveWindow(), hMainWnd);
    EXPECT_TRUE(IsWindowVisible(Bar()));
    EXPECT_TRUE(ToolbarShown());

    // Another program taking the activation from a usable main window hides it until the
    // main window is active again.
    PostMessage(hMainWnd, WM_USER, kMsgToolbarActive, 0);
    Pump();
    IdleWork();
    EXPECT_FALSE(IsWindowVisible(Bar()));
    PostMessage(hMainWnd, WM_USER, kMsgToolbarActive, 1);
    Pump();
    EXPECT_TRUE(IsWindowVisible(Bar()));
}

// With the menu bar in its keyboard mode (F10), a click on a toolbar button ends the mode
// and does nothing else, as a click outside an open menu closes it first.
TEST_F(Toolbars, AClickOnTheToolbarOnlyEndsTheMenuBarsKeyboardMode) {
    Start({});
    Pump();
    ASSERT_FALSE(ToolbarButtonDisabled(28));
    bool opened = false; // button 28's dialog, should its command run inside the mode
    steering::QueueDialogScript(kInterfaceOptionsDialog, [&](HWND d) {
        opened = true;
        EndDialog(d, IDCANCEL);
    });
    steering::PressKey(hMainWnd, VK_F10);
    POINT c = Centre(28);
    steering::MouseDown(Bar(), c.x, c.y);
    steering::MouseUp(Bar(), c.x, c.y);
    steering::PressKey(hMainWnd, VK_ESCAPE); // ends the mode should the click not
    Pump();
    EXPECT_FALSE(TakePosted(kCmdInterfaceOptions));
    EXPECT_FALSE(opened);
    steering::ClearDialogScripts();
    // The mode has ended: the next click on the button acts.
    Click(28);
    EXPECT_TRUE(TakePosted(kCmdInterfaceOptions));
}
