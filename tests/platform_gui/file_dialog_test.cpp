// The common file dialogs under a script: the hook's two looks at the dialog, the checks
// of OK, the results written back, and the failures the caller can tell apart.
#include "gui_fixture.h"
#include "platform/win_commdlg_steering.h"
#include "platform/steering.h"
#include "test_support.h"

#include <cstring>
#include <string>

namespace {
// A test queues a script, then calls the dialog function, which runs the script in place of a user
// and writes its results into the OPENFILENAME. This log keeps what the hook saw meanwhile: the
// three vectors grow together, so one index describes one hook call.
struct HookLog {
    std::vector<UINT> messages;
    std::vector<std::string> names;
    std::vector<int> types;
};
HookLog hookLog;

// Records the name box and selected type when the dialog opens and whenever the type list reports
// a new selection; other messages pass unrecorded. It then prefixes the name, so a script can see
// that the hook ran and that its edit stayed in the box.
uintptr_t RecordingHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG ||
        (message == WM_COMMAND && GET_WM_COMMAND_ID(wParam, lParam) == cmb1 &&
         GET_WM_COMMAND_CMD(wParam, lParam) == CBN_SELCHANGE)) {
        char name[257] = {};
        GetDlgItemText(dialog, edt1, name, sizeof name);
        hookLog.messages.push_back(message);
        hookLog.names.push_back(name);
        // CB_GETCURSEL counts from zero while nFilterIndex counts from one, hence the added 1.
        hookLog.types.push_back(int(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0)) + 1);
        SetDlgItemText(dialog, edt1, (std::string("hooked-") + name).c_str());
    }
    return 0;
}

// Pairs of description and pattern, each ended by a null. The literal's implicit terminator
// supplies the second null that closes the list.
const char kFilter[] = "Pictures (*.jpg)\0*.jpg\0All (*.*)\0*.*\0";

// Holds the buffers that ofn points into. They must outlive each dialog call, and dir must not be
// reassigned after SetUp because lpstrInitialDir points to its characters.
class FileDialog : public guitest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The log is global and would otherwise carry entries from one test into the next.
        hookLog = {};
        steering::ClearFileDialogScripts();
        steering::ClearShownFileDialogs();
        dir = testsupport::TempDir("filedlg");
        std::memset(file, 0, sizeof file);
        std::memset(title, 0, sizeof title);
        ofn = OPENFILENAME{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrInitialDir = dir.c_str();
        ofn.lpstrTitle = "Pick";
    }
    void TearDown() override {
        // A script that a test queued but did not use must not answer a dialog in a later test.
        steering::ClearFileDialogScripts();
        GuiTest::TearDown();
    }
    std::string dir;
    char file[512];
    char title[64];
    OPENFILENAME ofn;
};
} // namespace

TEST_F(FileDialog, TheHookSeesTheNameBoxWhenItOpensAndAtEachPick) {
    std::strcpy(file, "start.jpg");
    ofn.Flags = OFN_ENABLEHOOK;
    ofn.lpfnHook = RecordingHook;
    // The script must be queued before the call, because it runs while GetSaveFileName is still in
    // progress. The prefix appears once after opening and twice after the pick, one for each hook
    // call.
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        EXPECT_EQ(user.NameText(), "hooked-start.jpg");
        user.PickType(2);
        EXPECT_EQ(user.NameText(), "hooked-hooked-start.jpg");
        user.TypeName("chosen.raw");
        EXPECT_TRUE(user.PressOk());
    });
    ASSERT_TRUE(GetSaveFileName(&ofn));
    // One entry for the opening and one for the pick; typing a name adds none. The assertion also
    // guards the indexing below.
    ASSERT_EQ(hookLog.messages.size(), 2u);
    EXPECT_EQ(hookLog.messages[0], UINT(WM_INITDIALOG));
    EXPECT_EQ(hookLog.names[0], "start.jpg");
    EXPECT_EQ(hookLog.types[0], 1);
    EXPECT_EQ(hookLog.types[1], 2);
    EXPECT_EQ(std::string(file), dir + "/chosen.raw");
    EXPECT_STREQ(title, "chosen.raw");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);
    // Both offsets count from the start of the full path. The 7 is the length of "chosen.", so the
    // extension offset points at the "r" after the dot.
    EXPECT_EQ(ofn.nFileExtension, dir.size() + 1 + 7);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    const steering::ShownFileDialog& shown = steering::ShownFileDialogs().back();
    EXPECT_TRUE(shown.save);
    EXPECT_EQ(shown.title, "Pick");
    EXPECT_EQ(shown.descriptions, (std::vector<std::string>{"Pictures (*.jpg)", "All (*.*)"}));
}

TEST_F(FileDialog, AnOpenDialogWantsAFileThatExists) {
    ofn.Flags = OFN_FILEMUSTEXIST;
    ASSERT_TRUE(testsupport::WriteFile(dir + "/there.jpg", std::string("x")));
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.TypeName("not-there.jpg");
        // A refused OK leaves the dialog open, so the same script can go on to try an empty name
        // and then an existing file.
        EXPECT_FALSE(user.PressOk());
        user.TypeName("");
        EXPECT_FALSE(user.PressOk());
        user.TypeName("there.jpg");
        EXPECT_TRUE(user.PressOk());
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), dir + "/there.jpg");
}

TEST_F(FileDialog, CancelAndFailuresAreToldApart) {
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) { user.PressCancel(); });
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // Cancel also returns FALSE, so only the zero error code separates it from a failure.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    ofn.Flags = OFN_ENABLEHOOK; // no hook given
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_NOHOOK);
    ofn.Flags = 0;

    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    ofn.lStructSize = sizeof ofn;

    // A path longer than the buffer is refused whole, never cut.
    char small[8] = {};
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.TypeName("a-long-name.jpg");
        // OK succeeds because the dialog accepts the name; the failure comes afterwards, when the
        // full path does not fit the 8-byte buffer.
        EXPECT_TRUE(user.PressOk());
    });
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    // Without a script a test never waits for a user.
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    EXPECT_FALSE(GetOpenFileName(&ofn));
}

TEST_F(FileDialog, HelpGoesToTheOwnerAsTheRegisteredMessage) {
    HWND owner = guitest::MakeWindow();
    UINT help = RegisterWindowMessage("commdlg_help");
    ofn.hwndOwner = owner;
    ofn.Flags = OFN_SHOWHELP;
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.PressHelp();
        // Help does not close the dialog, so the script still has to end it.
        user.PressCancel();
    });
    guitest::Log().clear();
    GetOpenFileName(&ofn);
    bool seen = false;
    for (const guitest::Received& r : guitest::Log())
        if (r.hwnd == owner && r.message == help && r.lParam == LPARAM(&ofn)) seen = true;
    EXPECT_TRUE(seen);
}
