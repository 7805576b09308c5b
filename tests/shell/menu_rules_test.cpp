// The enabled and checked state of the main menu, with and without a picture.
#include "base/interface_lock.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/menu_rules.h"
#include "shell_fixture.h"
#include "document/codec_run.h"

#include <algorithm>
#include <set>
#include <vector>

TEST(MenuRules, EachRuleLooksAtItsOwnFact) {
    MenuFacts none;
    for (const CommandInfo& c : CommandTable())
        EXPECT_EQ(RuleHolds(c.rule, none), c.rule == EnableRule::Always) << c.id;

    MenuFacts picture;
    picture.hasImage = true;
    EXPECT_TRUE(RuleHolds(EnableRule::Picture, picture));
    EXPECT_FALSE(RuleHolds(EnableRule::UndoAndPicture, picture));
    EXPECT_FALSE(RuleHolds(EnableRule::PalettePicture, picture));
    picture.canUndo = true;
    picture.paletteImage = true;
    EXPECT_TRUE(RuleHolds(EnableRule::UndoAndPicture, picture));
    EXPECT_TRUE(RuleHolds(EnableRule::PalettePicture, picture));

    MenuFacts undoOnly;
    undoOnly.canUndo = true; // undo data without a picture does not enable Undo
    EXPECT_FALSE(RuleHolds(EnableRule::UndoAndPicture, undoOnly));

    MenuFacts other;
    other.clipboardPicture = other.areaExists = other.documentNamed = other.reopenPath = true;
    EXPECT_TRUE(RuleHolds(EnableRule::ClipboardPicture, other));
    EXPECT_TRUE(RuleHolds(EnableRule::AreaExists, other));
    EXPECT_FALSE(RuleHolds(EnableRule::AreaDetached, other));
    EXPECT_TRUE(RuleHolds(EnableRule::DocumentNamed, other));
    EXPECT_TRUE(RuleHolds(EnableRule::ReopenPath, other));
    EXPECT_FALSE(RuleHolds(EnableRule::Picture, other));
}

class MenuUpdate : public ShellTest {
  protected:
    bool Grayed(int id) {
        UINT state = GetMenuState(hMainMenu, UINT(id), MF_BYCOMMAND);
        EXPECT_NE(state, 0xFFFFFFFFu) << "no item " << id;
        return (state & MF_GRAYED) != 0;
    }
    bool Checked(int id) {
        return (GetMenuState(hMainMenu, UINT(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
};

namespace {
// The command identifiers of a menu and its pop-ups (separators left out).
void CollectItems(HMENU menu, std::vector<int>& ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU popup = GetSubMenu(menu, i)) {
            CollectItems(popup, ids);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != 0xFFFFFFFFu) ids.push_back(int(id));
    }
}

// Every fact that enables an item.
void MakeEveryRuleHold() {
    RGBQUAD gray[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    ASSERT_TRUE(currentImage.Create(8, 4, false, gray, 2));
    SetDocumentPath("/tmp/picture.bmp");
    SetReopenPath("/tmp/picture.bmp");
    ASSERT_TRUE(currentImage.CopyToClipboard(140, hMainWnd)); // a picture to paste
    currentImage.SetUndoDib(currentImage.DuplicateDib());    // something to undo
    // A detached area.
    area::st.state = area::Idle;
    area::st.rect = RECT{1, 1, 4, 2};
    ASSERT_TRUE(DetachSelection(false));
    // A screen to capture, with its windows.
    steering::SetScreenGrabImage(4, 4, std::vector<uint32_t>(16));
    steering::SetFrozenWindows({{RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2}}}, true);
}
} // namespace

TEST_F(MenuUpdate, EveryItemOfTheMainMenuIsACommandOfTheTable) {
    std::vector<int> ids;
    CollectItems(hMainMenu, ids);
    std::vector<int> inMenu;
    for (const CommandInfo& c : CommandTable())
        if (c.inMenu) inMenu.push_back(c.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, inMenu);
}

// With every rule holding, every menu command of the table is enabled.
TEST_F(MenuUpdate, EveryCommandIsEnabledWhenItsRuleHolds) {
    MakeEveryRuleHold();
    UpdateMenus();
    for (const CommandInfo& c : CommandTable()) {
        if (c.inMenu) {
            EXPECT_FALSE(Grayed(c.id)) << c.id << " " << c.source;
        }
    }
}

// A key of a grayed item sends nothing: Ctrl+R (Resize) without a picture.
TEST_F(MenuUpdate, TheKeyOfAGrayedItemSendsNothing) {
    Pump();
    ASSERT_TRUE(Grayed(kCmdResize));
    DispatchCommand(1, 0); // an unknown number: the last route is Unknown
    PostMessage(hMainWnd, WM_CHAR, 18, 0);
    Pump();
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Unknown);
    // A built command's key still arrives: Ctrl+S, the position mode 105.
    settings.PosMode = 106;
    PostMessage(hMainWnd, WM_CHAR, 19, 0);
    Pump();
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
    EXPECT_EQ(settings.PosMode, 105);
}

TEST_F(MenuUpdate, CtrlNOpensTheNewImageDialogAsTheMenuItemDoes) {
    Pump();
    bool shown = false;
    steering::QueueDialogScript(36, [&](HWND d) {
        shown = true;
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    steering::PressKey(hMainWnd, 'N', false, true);
    Pump();
    EXPECT_TRUE(shown);
}

TEST_F(MenuUpdate, BuiltCommandsFollowTheirRules) {
    UpdateMenus();
    for (int id : {153, 141, 163, 195})
        EXPECT_TRUE(Grayed(id)) << id; // no picture, nothing to reopen
    for (int id : {116, 124, 125, 126, 127, 128, 129, 149, 158, 206})
        EXPECT_FALSE(Grayed(id)) << id;

    ASSERT_TRUE(currentImage.Create(8, 4, true));
    UpdateMenus();
    for (int id : {153, 141, 163})
        EXPECT_FALSE(Grayed(id)) << id; // Save on an untitled picture says why it cannot
    EXPECT_TRUE(Grayed(kCmdReopen));
    SetReopenPath("/tmp/picture.bmp");
    UpdateMenus();
    EXPECT_FALSE(Grayed(kCmdReopen));
}

TEST_F(MenuUpdate, GifInterlacedCarriesItsCheckMark) {
    settings.SaveGifInterlaced = 1;
    UpdateMenus();
    EXPECT_TRUE(Checked(206));
    settings.SaveGifInterlaced = 0;
    UpdateMenus();
    EXPECT_FALSE(Checked(206));
}

TEST_F(MenuUpdate, NothingChangesWhileAReaderRunsOrTheInterfaceIsLocked) {
    UpdateMenus();
    ASSERT_TRUE(Grayed(kCmdSave));
    ASSERT_TRUE(currentImage.Create(8, 4, true));
    CodecRun saving(currentImage, CodecMode::Write, "", "", ProgramReporter());
    currentImage.SetRun(&saving); // a writer runs: HasImage stays true, yet no update
    UpdateMenus();
    EXPECT_TRUE(Grayed(kCmdSave));
    currentImage.SetRun(nullptr);
    LockInterface();
    UpdateMenus();
    EXPECT_TRUE(Grayed(kCmdSave));
    UnlockInterface();
    UpdateMenus();
    EXPECT_FALSE(Grayed(kCmdSave));
}
