// The document's history of states and the one-level Undo exchange together, driven as
// a user drives them: each action is a message through the main loop (Ctrl+Z and Ctrl+Y
// through the accelerators), and after each one the picture shown is compared with the
// states the edits made.
#include "document/size_dlg.h"
#include "platform/kernel.h"
#include "shell/command_table.h"
#include "shell/document_history.h"
#include "shell/document_state.h"
#include "shell/edit_commands.h"
#include "shell/menu_rules.h"
#include "shell_fixture.h"

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Block(const DIBImage& image) {
    HGLOBAL h = image.DibHandle();
    if (!h) return {};
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    std::vector<uint8_t> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
}

class UndoHistoryFlow : public ShellTest {
  protected:
    // A 40 x 30 picture whose pixels tell every flip apart.
    void Picture() {
        ASSERT_TRUE(currentImage.Create(40, 30, true));
        ASSERT_TRUE(currentImage.Lock());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = currentImage.RowPtr(y) + 3 * x;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(x * y);
            }
        currentImage.Unlock();
        RestartDocumentHistory();
        SetDocumentModified(false);
        Pump();
    }
    void Command(int id) {
        PostMessage(hMainWnd, WM_COMMAND, WPARAM(id), 0);
        Pump();
    }
    void Key(int ch) {
        PostMessage(hMainWnd, WM_CHAR, WPARAM(ch), 0);
        Pump();
    }
    // h, v: the flips; n: Negative; s: Resize to 20 x 10 (these record undo data of their
    // own only for s and n); u: the Undo menu item; z: Ctrl+Z; y: Ctrl+Y.
    void Act(char a) {
        switch (a) {
        case 'h': Command(kCmdFlipHorizontal); break;
        case 'v': Command(kCmdFlipVertical); break;
        case 'n': Command(kCmdNegative); break;
        case 's':
            steering::QueueDialogScript(kResizeDialog, [](HWND d) {
                CheckDlgButton(d, kRzKeepAspect, BST_UNCHECKED);
                SetDlgItemText(d, kRzWidthEdit, "20");
                SetDlgItemText(d, kRzHeightEdit, "10");
                SendMessage(d, WM_COMMAND, IDOK, 0);
            });
            Command(kCmdResize);
            break;
        case 'u': Command(kCmdUndo); break;
        case 'z': Key(26); break;
        case 'y': Key(25); break;
        default: FAIL() << a;
        }
    }
    bool IsEdit(char a) { return a == 'h' || a == 'v' || a == 'n' || a == 's'; }

    // Runs the actions; after each one the picture must be the state named by the digit
    // at that place of `shown`: 0 the first picture, k the picture the k-th edit made.
    void Run(const std::string& actions, const std::string& shown) {
        ASSERT_EQ(actions.size(), shown.size());
        std::vector<std::vector<uint8_t>> states{Block(currentImage)};
        for (size_t i = 0; i < actions.size(); ++i) {
            Act(actions[i]);
            if (IsEdit(actions[i])) states.push_back(Block(currentImage));
            const size_t want = size_t(shown[i] - '0');
            ASSERT_LT(want, states.size());
            EXPECT_TRUE(Block(currentImage) == states[want])
                << actions << ": after action " << i + 1 << " '" << actions[i]
                << "' the picture is not state " << want;
        }
    }
};

struct Sequence {
    const char* actions;
    const char* shown;
    const char* why;
};

const Sequence kSequences[] = {
    {"hvzzyy", "121012", "back to the first picture and forward again"},
    {"hzzz", "1000", "nothing before the first picture"},
    {"hyy", "111", "nothing after the newest"},
    {"hvznyzz", "1213310", "an edit after stepping back drops what was ahead"},
    {"suzzyy", "101010", "Undo after an edit is a state of its own"},
    {"shuzzz", "120210", "Undo goes to its own data, past the flip; Ctrl+Z comes back"},
    {"hvzuzz", "121210", "Undo after a step goes back to where the step left"},
    {"hvzuu", "12121", "... and again to where it was"},
    {"hvzzuy", "121012", "Undo after steps keeps what is ahead"},
    {"nzuy", "1011", "Undo brings back the picture Ctrl+Z left"},
    {"snuzz", "12121", "Undo of a retouch, then back through it"},
    {"hhzz", "1210", "an edit back to an earlier picture is still a step"},
};

TEST_F(UndoHistoryFlow, Sequences) {
    for (const Sequence& s : kSequences) {
        SCOPED_TRACE(s.why);
        Picture();
        Run(s.actions, s.shown);
    }
}

TEST_F(UndoHistoryFlow, AStepMarksTheDocumentAndDropsAPlainArea) {
    Picture();
    Act('h');
    SetDocumentModified(false);
    SelectPlainArea(RECT{2, 2, 10, 10});
    Act('z');
    EXPECT_TRUE(DocumentModified());
    EXPECT_FALSE(AreaExists());
}

// A mark of the document that left its picture as it was is no state of its own: the
// next Ctrl+Z goes back past the last real change.
TEST_F(UndoHistoryFlow, AMarkWithoutAChangeIsNoState) {
    Picture();
    const std::vector<uint8_t> first = Block(currentImage);
    Act('h');
    Command(kCmdCopy); // may change the picture, as its row says: the flip is held
    SetDocumentModified(true);
    Act('z');
    EXPECT_TRUE(Block(currentImage) == first);
}

TEST_F(UndoHistoryFlow, ANewPictureStartsAgain) {
    Picture();
    Act('h');
    Act('v');
    Picture();
    const std::vector<uint8_t> fresh = Block(currentImage);
    Act('z');
    EXPECT_TRUE(Block(currentImage) == fresh);
    EXPECT_FALSE(DocumentHistoryCanStep(-1));
}

TEST_F(UndoHistoryFlow, TheOldestStatesGoFirstPastTheBound) {
    // Room for three copies of the picture under the bound, not four.
    const uint64_t block = GlobalSize(currentImage.Create(40, 30, true)
                                          ? currentImage.DibHandle()
                                          : nullptr);
    ASSERT_GT(block, 0u);
    SetPictureMemoryCeiling(4 * (3 * block + block / 2));
    Picture();
    Run("hvnhzzzzyyyy", "123432223444");
    SetPictureMemoryCeiling(0);
}

TEST_F(UndoHistoryFlow, APictureBeyondTheBoundKeepsNoHistory) {
    Picture();
    SetPictureMemoryCeiling(4 * (GlobalSize(currentImage.DibHandle()) - 1));
    Run("hzu", "111");
    SetPictureMemoryCeiling(0);
    EXPECT_FALSE(DocumentHistoryCanStep(-1));
}

TEST_F(UndoHistoryFlow, EnableUndoOffTurnsBothOff) {
    Picture();
    Act('h');
    Act('s');
    settings.EnableUndo = 0;
    ApplyUndoSetting();
    EXPECT_FALSE(DocumentHistoryCanStep(-1));
    Run("nzzu", "1111");
    UpdateMenus();
    EXPECT_TRUE(GetMenuState(hMainMenu, kCmdUndo, MF_BYCOMMAND) & MF_GRAYED);
    // On again: the history starts from the picture shown then.
    settings.EnableUndo = 1;
    ApplyUndoSetting();
    Run("vzz", "100");
}

} // namespace
