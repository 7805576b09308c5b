// The busy state of the desktop program: nested waits, the busy menus, the progress
// title, the pumps and the cancel question.
#include "base/interface_lock.h"
#include "shell/busy_desktop.h"
#include "shell/commands.h"
#include "shell_fixture.h"
#include "document/codec_run.h"

using Busy = ShellTest;

TEST_F(Busy, NestedWaitsKeepTheHourglassUntilTheOutermostEnd) {
    BeginWait();
    BeginWait();
    BeginWait();
    EXPECT_EQ(WaitDepth(), 3);
    EndWait();
    EndWait();
    EXPECT_TRUE(WaitCursorOn());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EndWait();
    EXPECT_FALSE(WaitCursorOn());
    EXPECT_EQ(WaitDepth(), 0);
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    // An unmatched end leaves no debt for the next wait.
    EndWait();
    BeginWait();
    EXPECT_TRUE(WaitCursorOn());
    EndWait();
    EXPECT_FALSE(WaitCursorOn());
}

TEST_F(Busy, TheWindowShowsTheHourglassWhileWaiting) {
    BeginWait();
    SendMessage(hMainWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hMainWnd),
                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EndWait();
    SendMessage(hMainWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hMainWnd),
                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), hImageCursor);
}

TEST_F(Busy, BusyMenusReplaceTheBarAndTheMainMenuReturns) {
    ASSERT_EQ(GetMenu(hMainWnd), hMainMenu);
    ASSERT_TRUE(ShowBusyMenu(2));
    HMENU loading = GetMenu(hMainWnd);
    EXPECT_NE(loading, hMainMenu);
    ASSERT_EQ(GetMenuItemCount(loading), 1);
    EXPECT_EQ(GetMenuItemID(loading, 0), 600u);
    ASSERT_TRUE(ShowBusyMenu(3)); // the loading menu is replaced and destroyed
    EXPECT_NE(GetMenu(hMainWnd), hMainMenu);
    char text[64] = {};
    GetMenuString(GetMenu(hMainWnd), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Saving (click here to cancel)...");
    RestoreMainMenu();
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    // A busy menu that cannot be loaded leaves the main menu in place.
    SetMenuResourceMissing(4, true);
    EXPECT_FALSE(ShowBusyMenu(4));
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    SetMenuResourceMissing(4, false);
}

TEST_F(Busy, ProgressTitleIsRewrittenOnlyWhenThePercentageChanges) {
    SetBusyName("big.jpg");
    BeginProgress();
    EXPECT_TRUE(ProgressStep(0, 400));
    EXPECT_EQ(Title(), "big.jpg-00%");
    EXPECT_TRUE(ProgressStep(3, 400)); // still 0 %: the title is not touched
    SetWindowText(hMainWnd, "marker");
    EXPECT_TRUE(ProgressStep(3, 400));
    EXPECT_EQ(Title(), "marker");
    EXPECT_TRUE(ProgressStep(4, 400));
    EXPECT_EQ(Title(), "big.jpg-01%");
    SetWindowText(hMainWnd, "marker");
    EXPECT_TRUE(ProgressPercent(1));
    EXPECT_EQ(Title(), "marker");
    EXPECT_TRUE(ProgressPercent(42));
    EXPECT_EQ(Title(), "big.jpg-42%");
    // Large byte counts do not overflow.
    EXPECT_TRUE(ProgressPoll(3000000000L, 4000000000L));
    EXPECT_EQ(Title(), "big.jpg-75%");
    EXPECT_TRUE(ProgressPoll(1, 0));
    EXPECT_EQ(Title(), "big.jpg-00%");
    // A new progress shows its first step again.
    BeginProgress();
    SetWindowText(hMainWnd, "marker");
    EXPECT_TRUE(ProgressPoll(0, 10));
    EXPECT_EQ(Title(), "big.jpg-00%");
    EndProgress();
    EXPECT_EQ(Title(), "Tamso 1.A/16");
}

TEST_F(Busy, ACancelAnsweredNoChangesNothing) {
    ASSERT_TRUE(ShowBusyMenu(2));
    steering::QueueMessageBoxAnswer(IDNO);
    PostMessage(hMainWnd, WM_COMMAND, kMsgCancelRequest, 0); // the busy menu's item
    EXPECT_TRUE(PollMessages());
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), "Are you sure you want to Cancel the operation?");
    EXPECT_FALSE(CancelRequested());
    EXPECT_FALSE(SequenceCancelled());
    EXPECT_TRUE(PollMessages());
    EXPECT_NE(GetMenu(hMainWnd), hMainMenu); // still the busy menu
}

TEST_F(Busy, ACancelAnsweredYesStopsTheNextPumpOnce) {
    steering::QueueMessageBoxAnswer(IDYES);
    PostMessage(hMainWnd, WM_COMMAND, kMsgCancelRequest, 0);
    PostMessage(hMainWnd, WM_USER, kCmdGifInterlaced, 0); // waits behind the cancel
    int gif = settings.SaveGifInterlaced;
    EXPECT_FALSE(PollMessages());
    EXPECT_EQ(settings.SaveGifInterlaced, gif); // the pump stopped at the cancel
    EXPECT_TRUE(SequenceCancelled());
    EXPECT_FALSE(CancelRequested()); // consumed by the pump that saw it
    EXPECT_TRUE(PollMessages());
}

// The step only answers: the reader that gets "stop" unwinds itself.
TEST_F(Busy, ProgressStepAfterACancelAnswersStopOnce) {
    steering::QueueMessageBoxAnswer(IDYES);
    PostMessage(hMainWnd, WM_USER, kMsgCancelRequest, 0);
    SetBusyName("x.bmp");
    BeginProgress();
    EXPECT_FALSE(ProgressStep(1, 2));
    EXPECT_TRUE(ProgressStep(2, 2));
}

TEST_F(Busy, CancelIsIgnoredWhileQuitting) {
    RequestQuit();
    DispatchCommand(kMsgCancelRequest, 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(PollMessages());
    EXPECT_FALSE(PumpOneMessage());
}

TEST_F(Busy, APumpThatMeetsQuitPutsItBack) {
    Pump();
    PostQuitMessage(3);
    bool stopped = false;
    for (int i = 0; i < 100 && !stopped; ++i)
        stopped = !PumpOneMessage();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(QuitRequested());
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Busy, AcceleratorsWorkInsideAPumpButOnlyTheAllowedCommandsRun) {
    ASSERT_TRUE(currentImage.Create(8, 8, true));
    CodecRun saving(currentImage, CodecMode::Write, "", "", ProgramReporter());
    currentImage.SetRun(&saving); // a save runs
    int mode = settings.PosMode;
    steering::PressKey(hMainWnd, 'C', false, true);       // Ctrl+C: position mode
    steering::PressKey(hMainWnd, VK_DELETE, false, true); // Ctrl+Del: Delete
    EXPECT_TRUE(PollMessages());
    EXPECT_EQ(settings.PosMode, mode);
    EXPECT_TRUE(currentImage.HasBlock());
    currentImage.SetRun(nullptr);
}

TEST_F(Busy, SequenceStateLocksAndReleasesTheInterface) {
    ASSERT_TRUE(ShowBusyMenu(4));
    EnterSequence();
    EXPECT_TRUE(SequenceRunning());
    EXPECT_FALSE(InterfaceFree());
    SetSequenceCancelled(true);
    // A left click during a sequence asks to cancel.
    steering::QueueMessageBoxAnswer(IDNO);
    SendMessage(hMainWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(PollMessages());
    EXPECT_EQ(LastBoxText(), "Are you sure you want to Cancel the operation?");
    LeaveSequence();
    EXPECT_FALSE(SequenceRunning());
    EXPECT_FALSE(SequenceCancelled());
    EXPECT_TRUE(InterfaceFree());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}
