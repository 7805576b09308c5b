// The option commands in the started program: Interface Options moving the real main
// window by the position mode and back on Cancel, the effects of its check boxes on the
// picture's undo, the scroll bars and the legend timer; Memory Options and Device Caps
// from their menu items.
#include "resources/tamso_resources.h"
#include "shell/commands.h"
#include "shell/toolbar.h"
#include "shell_fixture.h"
#include "ui/options_dlg.h"

namespace {
void PumpDialog(HWND dialog) {
    steering::ProcessPendingEvents();
    MSG m;
    for (int n = 0; n < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n)
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
}
void Click(HWND dialog, int id) {
    steering::ClickButton(GetDlgItem(dialog, id));
    PumpDialog(dialog);
}
} // namespace

class Options : public ShellTest {
  protected:
    void SetUp() override {
        steering::SetDisplayProfile(steering::Profile1024x768True());
        ShellTest::SetUp();
        Pump();
    }
    RECT MainRect() {
        RECT r{};
        GetWindowRect(hMainWnd, &r);
        return r;
    }
};

TEST_F(Options, CenterMovesTheMainWindowAtOnceAndCancelMovesItBack) {
    RECT before = MainRect(), during{};
    steering::QueueDialogScript(kInterfaceOptionsDialog, [&](HWND d) {
        Click(d, 110);
        GetWindowRect(hMainWnd, &during);
        Click(d, IDCANCEL);
    });
    DispatchCommand(kCmdInterfaceOptions, 0);
    Pump();
    IdleWork(); // as after the next message of the main loop
    int w = before.right - before.left, h = before.bottom - before.top;
    EXPECT_EQ(during.left, (1024 - w) / 2);
    EXPECT_EQ(during.top, (768 - h) / 2);
    RECT after = MainRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(settings.PosMode, 105);
    // The toolbar is back beside the window where it was.
    EXPECT_TRUE(IsWindowVisible(ToolbarWindow()));
    RECT bar{};
    GetWindowRect(ToolbarWindow(), &bar);
    EXPECT_EQ(bar.left, after.right - GetSystemMetrics(SM_CXFRAME));
}

TEST_F(Options, OkWithACornerKeepsTheWindowThere) {
    steering::QueueDialogScript(kInterfaceOptionsDialog, [&](HWND d) {
        Click(d, 106); // "Left&Top corner"
        Click(d, IDOK);
    });
    DispatchCommand(kCmdInterfaceOptions, 0);
    Pump();
    EXPECT_EQ(settings.PosMode, 106);
    EXPECT_EQ(MainRect().left, -GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(MainRect().top, -GetSystemMetrics(SM_CYFRAME));
}

TEST_F(Options, CheckBoxesReachThePictureAndTheWindow) {
    ASSERT_TRUE(currentImage.Create(40, 30, true));
    ASSERT_TRUE(currentImage.UndoEnabled());
    ShowScrollBar(hMainWnd, SB_BOTH, TRUE);
    steering::QueueDialogScript(kInterfaceOptionsDialog, [&](HWND d) {
        Click(d, kIoEnableUndo);
        Click(d, kIoShowScrollBars);
        Click(d, IDOK);
    });
    DispatchCommand(kCmdInterfaceOptions, 0);
    Pump();
    EXPECT_FALSE(currentImage.UndoEnabled());
    RECT client{}, window = MainRect();
    GetClientRect(hMainWnd, &client);
    // No bar takes room any more: the window is the picture plus its frame and menu.
    EXPECT_EQ(window.right - window.left - client.right, 2 * GetSystemMetrics(SM_CXFRAME));
}

TEST_F(Options, LegendsWithoutATimerAreRefusedOnEveryOk) {
    ResetShellForTests();
    steering::ResetWindowLayer();
    steering::FailSetTimer(true);
    Start({});
    steering::FailSetTimer(false);
    Pump();
    steering::ClearShownMessageBoxes();
    for (int round = 0; round < 2; ++round) {
        steering::QueueDialogScript(kInterfaceOptionsDialog, [&](HWND d) { Click(d, IDOK); });
        DispatchCommand(kCmdInterfaceOptions, 0);
        Pump();
    }
    int warnings = 0;
    for (const auto& b : steering::ShownMessageBoxes())
        warnings +=
            b.text == "Toolbar timer is not available, toolbar legends will not be displayed";
    EXPECT_EQ(warnings, 2);
}

TEST_F(Options, MemoryAndDeviceCapsOpenFromTheirMenuItems) {
    steering::ClearOpenedDialogs();
    steering::QueueDialogScript(kMemoryOptionsDialog, [&](HWND d) { Click(d, IDCANCEL); });
    steering::QueueDialogScript(kDeviceCapsDialog, [&](HWND d) { Click(d, IDOK); });
    DispatchCommand(kCmdMemoryOptions, 0);
    DispatchCommand(kCmdDeviceCaps, 0);
    EXPECT_EQ(steering::OpenedDialogs(),
              (std::vector<int>{kMemoryOptionsDialog, kDeviceCapsDialog}));
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
}
