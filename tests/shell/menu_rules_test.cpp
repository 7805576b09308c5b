// The enabled and checked state of the main menu, with and without a picture.
#include "shell/command_table.h"
#include "shell/document_state.h"
#include "shell/menu_rules.h"
#include "shell/shell_links.h"
#include "shell_fixture.h"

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

TEST_F(MenuUpdate, WithoutAPicturePictureCommandsAreGrayed) {
    UpdateMenus();
    for (int id : {153, 154, 156, 144, 141, 164, 165, 169, 170, 173, 174,
                   182, 183, 184, 185, 186, 115, 160, 161, 163, 159})
        EXPECT_TRUE(Grayed(id)) << id;
    for (int id : {151, 152, 158, 190, 124, 125, 126, 127, 128, 206, 200})
        EXPECT_FALSE(Grayed(id)) << id;
    EXPECT_TRUE(Grayed(155)); // no file behind the document
    EXPECT_TRUE(Grayed(195)); // nothing to reopen
    EXPECT_TRUE(Grayed(162)); // nothing to paste
    EXPECT_TRUE(Grayed(166));
    EXPECT_TRUE(Grayed(168));
}

TEST_F(MenuUpdate, WithAPictureTheyAreEnabled) {
    ASSERT_TRUE(currentImage.Create(8, 4, true));
    SetDocumentPath("/tmp/picture.bmp");
    SetReopenPath("/tmp/picture.bmp");
    links::clipboardHasPicture = [] { return true; };
    UpdateMenus();
    for (int id : {153, 154, 156, 144, 141, 164, 165, 169, 170, 173, 174,
                   182, 183, 184, 186, 115, 160, 161, 163, 155, 195, 162})
        EXPECT_FALSE(Grayed(id)) << id;
    EXPECT_TRUE(Grayed(185)); // a true-colour picture has no palette entry to edit
    EXPECT_TRUE(Grayed(159)); // nothing to undo

    RGBQUAD gray[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    ASSERT_TRUE(currentImage.Create(8, 4, false, gray, 2));
    links::canUndo = [] { return true; };
    links::areaExists = [] { return true; };
    links::areaDetached = [] { return true; };
    UpdateMenus();
    EXPECT_FALSE(Grayed(185));
    EXPECT_FALSE(Grayed(159));
    EXPECT_FALSE(Grayed(166));
    EXPECT_FALSE(Grayed(168));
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
    ASSERT_TRUE(Grayed(153));
    ASSERT_TRUE(currentImage.Create(8, 4, true));
    currentImage.SetIoMode(2); // a writer runs: HasImage stays true, yet no update
    UpdateMenus();
    EXPECT_TRUE(Grayed(153));
    currentImage.SetIoMode(0);
    LockInterface();
    UpdateMenus();
    EXPECT_TRUE(Grayed(153));
    UnlockInterface();
    UpdateMenus();
    EXPECT_FALSE(Grayed(153));
}
