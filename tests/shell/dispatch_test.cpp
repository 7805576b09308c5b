// Command dispatch: every command of the table reaches its handler (or is recognised as
// belonging to a module that is not built yet), unknown numbers do nothing, and only
// the listed commands run while a long operation holds the interface.
// Command dispatch: every command of the table reaches its handler, unknown numbers do
// nothing, and only the listed commands run while a long operation holds the interface.
#include "base/interface_lock.h"
#include "shell/command_table.h"
#include "shell/clipboard_commands.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "shell/document_state.h"
#include "shell_fixture.h"
#include "document/codec_run.h"

#include <set>

namespace {
// Commands whose handlers end the program or open windows; they have tests of their own.
bool Disruptive(int id) {
    // These two are left out of the loop over the whole table; 128, the about box, is tested
    // further down with a script that closes it.
    return id == 158 || id == 128;
}
} // namespace

using CommandDispatch = ShellTest;

TEST_F(CommandDispatch, EveryCommandReachesItsHandler) {
    for (const CommandInfo& c : CommandTable()) {
        if (Disruptive(c.id)) continue;
        // A command that opens a dialog finds it cancelled at once.
        steering::ClearDialogScripts();
        steering::QueueDialogScript(0, [](HWND dialog) { EndDialog(dialog, IDCANCEL); });
        // A capture's pick is given up at once.
        if (c.id >= 145 && c.id <= 147)
            QueueCaptureScript([](HWND pick) { PostMessage(pick, WM_KEYDOWN, VK_ESCAPE, 0); });
        DispatchCommand(c.id, 0);
        EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled) << c.id << " " << c.source;
        Pump();
    }
    steering::ClearDialogScripts();
    // Messages and menu commands arrive the same way.
    SendMessage(hMainWnd, WM_COMMAND, kCmdGifInterlaced, 0);
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
    SendMessage(hMainWnd, WM_USER, kCmdGifInterlaced, 0);
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
}

TEST_F(CommandDispatch, UnknownNumbersDoNothing) {
    // A picture, the title and the position mode are set up or noted first, so that a number
    // wrongly taken for a command shows by what it changed.
    ASSERT_TRUE(currentImage.Create(5, 5, true));
    std::string title = Title();
    int modeBefore = settings.PosMode;
    for (int id :
         {0, 1, 100, 104, 111, 132, 139, 142, 150, 187, 196, 202, 599, 601, 799, 803, 999, 65535}) {
        // Each number goes in by both message routes and must give 0 and the Unknown route on
        // either. Most of the numbers lie next to or between real commands, and 65535 is the
        // largest that fits 16 bits.
        EXPECT_EQ(SendMessage(hMainWnd, WM_USER, WPARAM(id), 0), 0) << id;
        EXPECT_EQ(LastCommandRoute(), CommandRoute::Unknown) << id;
        EXPECT_EQ(SendMessage(hMainWnd, WM_COMMAND, WPARAM(id), 0), 0) << id;
        EXPECT_EQ(LastCommandRoute(), CommandRoute::Unknown) << id;
    }
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(settings.PosMode, modeBefore);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(CommandDispatch, OnlyTheListedCommandsRunWhileTheInterfaceIsHeld) {
    ASSERT_TRUE(currentImage.Create(5, 5, true));
    const std::set<int> allowed = {600, 131, 133, 134, 135, 136, 137, 138, 205,
                                   144, 127, 998, 143, 158, 197, 800, 802};
    CodecRun saving(currentImage, CodecMode::Write, "", "", ProgramReporter());
    for (int holder = 0; holder < 3; ++holder) {
        if (holder == 0) LockInterface();
        if (holder == 1) currentImage.SetRun(&saving);
        if (holder == 2) EnterSequence();
        ASSERT_TRUE(InterfaceBusy());
        for (const CommandInfo& c : CommandTable()) {
            if (allowed.count(c.id)) continue;
            DispatchCommand(c.id, 0);
            EXPECT_EQ(LastCommandRoute(), CommandRoute::Refused) << holder << ": " << c.id;
        }
        DispatchCommand(kMsgRunFileList, 0);
        EXPECT_EQ(LastCommandRoute(), CommandRoute::Refused);
        // Delete (Ctrl+Del) during a save would free the block the writer reads.
        EXPECT_TRUE(currentImage.HasBlock());
        for (int id : {131, 205, 127, 998, 800, 802}) {
            DispatchCommand(id, 0);
            EXPECT_NE(LastCommandRoute(), CommandRoute::Refused) << holder << ": " << id;
        }
        if (holder == 0) UnlockInterface();
        if (holder == 1) currentImage.SetRun(nullptr);
        if (holder == 2) LeaveSequence();
    }
    EXPECT_FALSE(InterfaceBusy());
    DispatchCommand(kCmdDelete, 0);
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
    EXPECT_FALSE(currentImage.HasImage());
}

TEST_F(CommandDispatch, SizeQueryAnswersWidthAndHeight) {
    EXPECT_EQ(SendMessage(hMainWnd, WM_USER, kMsgSizeQuery, 0), 0);
    ASSERT_TRUE(currentImage.Create(640, 480, true));
    LRESULT answer = SendMessage(hMainWnd, WM_USER, kMsgSizeQuery, 0);
    EXPECT_EQ(LOWORD(answer), 640);
    EXPECT_EQ(HIWORD(answer), 480);
    EXPECT_EQ(steering::LastReply(), answer);
    // The largest sides still fit their 16 bits.
    ASSERT_TRUE(currentImage.Create(65535, 1, true));
    answer = DispatchCommand(kMsgSizeQuery, 0);
    EXPECT_EQ(LOWORD(answer), 65535);
    EXPECT_EQ(HIWORD(answer), 1);
}

TEST_F(CommandDispatch, PositionCommandsStoreTheMode) {
    const std::pair<int, const char*> keys[] = {{105, "Ctrl+S"},         {106, "Ctrl+Home"},
                                                {107, "Ctrl+End"},       {108, "Ctrl+Page Up"},
                                                {109, "Ctrl+Page Down"}, {110, "Ctrl+C"}};
    for (auto [id, key] : keys) {
        DispatchCommand(id, 0);
        EXPECT_EQ(settings.PosMode, id) << key;
    }
    // 106 puts the frame just outside the screen's top-left corner.
    DispatchCommand(kCmdPlaceLeftTop, 0);
    RECT r{};
    GetWindowRect(hMainWnd, &r);
    EXPECT_EQ(r.left, -GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.top, -GetSystemMetrics(SM_CYFRAME));
}

TEST_F(CommandDispatch, GifInterlacedToggles) {
    settings.SaveGifInterlaced = 1;
    DispatchCommand(kCmdGifInterlaced, 0);
    EXPECT_EQ(settings.SaveGifInterlaced, 0);
    EXPECT_EQ(GetMenuState(hMainMenu, kCmdGifInterlaced, MF_BYCOMMAND) & MF_CHECKED, 0u);
    DispatchCommand(kCmdGifInterlaced, 0);
    EXPECT_EQ(settings.SaveGifInterlaced, 1);
    EXPECT_NE(GetMenuState(hMainMenu, kCmdGifInterlaced, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(CommandDispatch, DeleteEmptiesTheDocument) {
    ASSERT_TRUE(currentImage.Create(20, 10, true));
    SetDocumentPath("/tmp/some.bmp");
    SetDocumentModified(true);
    DispatchCommand(kCmdDelete, 0);
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(Title(), "Tamso 1.A/16");
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()); // no question
}

TEST_F(CommandDispatch, DeleteWithASelectionAreaDropsOnlyTheArea) {
    ASSERT_TRUE(currentImage.Create(20, 10, true));
    SelectPlainArea(RECT{2, 2, 9, 7});
    DispatchCommand(kCmdDelete, 0);
    EXPECT_FALSE(AreaExists());
    EXPECT_TRUE(currentImage.HasImage());
}

TEST_F(CommandDispatch, HelpOpensTheIndexAndMarksTheHelpWindowUsed) {
    EXPECT_FALSE(helpUsed);
    for (int id : {127, 998}) {
        // The list is emptied for each number, so that exactly one call must come from 127 and one
        // from 998.
        steering::ClearHelpCalls();
        DispatchCommand(id, 0);
        ASSERT_EQ(steering::HelpCalls().size(), 1u);
        EXPECT_EQ(steering::HelpCalls()[0].command, HELP_INDEX);
        EXPECT_EQ(steering::HelpCalls()[0].data, 0u);
        EXPECT_EQ(steering::HelpCalls()[0].file, helpPath);
    }
    EXPECT_TRUE(helpUsed);
    EXPECT_EQ(helpPath, ProgramDirectory() + "/tamso.hlp");
}

TEST(HelpFolders, TheRunningProgramsOwnPagesComeFirst) {
    using V = std::vector<std::string>;
    const std::string install = "/usr/share/tamso/help", source = "/src/tamso/help";
    // In the build tree: the sources being edited before an older installed copy.
    EXPECT_EQ(HelpPageDirectoriesFor("/src/tamso/build/app", "/src/tamso/build", install, source),
              (V{"/src/tamso/build/app/help", "/src/tamso/build/app/../share/tamso/help", source,
                 install}));
    // Installed (or a build dir whose name only begins the same): the installed pages.
    EXPECT_EQ(HelpPageDirectoriesFor("/usr/bin", "/src/tamso/build", install, source),
              (V{"/usr/bin/help", "/usr/bin/../share/tamso/help", install, source}));
    EXPECT_EQ(HelpPageDirectoriesFor("/src/tamso/build-asan/app", "/src/tamso/build", install,
                                     source)[2],
              install);
    // The real program of these tests lies in its build tree.
    const V real = HelpPageDirectories();
    ASSERT_GE(real.size(), 4u);
    EXPECT_EQ(real[2], std::string(TAMSO_SOURCE_DIR) + "/help");
}

TEST_F(CommandDispatch, AboutBoxOpensAndCloses) {
    steering::ClearOpenedDialogs();
    steering::QueueDialogScript(
        30, [](HWND dialog) { steering::ClickButton(GetDlgItem(dialog, IDOK)); });
    DispatchCommand(kCmdAbout, 0);
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
    ASSERT_EQ(steering::OpenedDialogs().size(), 1u);
    EXPECT_EQ(steering::OpenedDialogs()[0], 30);
}

TEST_F(CommandDispatch, DropsAreReleasedWhileBusy) {
    const std::string uri = "file://" + SampleBmp() + "\r\n";
    LockInterface();
    ASSERT_TRUE(steering::DropUriList(hMainWnd, uri, 20, 20));
    Pump();
    EXPECT_FALSE(currentImage.HasImage());
    UnlockInterface();
    ASSERT_TRUE(steering::DropUriList(hMainWnd, uri, 20, 20));
    Pump();
    EXPECT_TRUE(currentImage.HasImage()); // one dropped file is simply opened
}
