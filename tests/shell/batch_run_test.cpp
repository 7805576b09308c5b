// The batch run in the desktop program: drops as file managers send them, the drop
// questions, the command-line and dialog lists, the slideshow with its pauses and its
// cancel, and the list files of the Multiple File Open dialog.
#include "batch/batch_list.h"
#include "shell/print_commands.h"
#include "batch/print_dlg.h"
#include "platform/print.h"
#include "platform/win_commdlg_steering.h"
#include "settings/text_style.h"
#include "shell/batch_commands.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/view.h"
#include "shell/folder_step.h"
#include "shell_fixture.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Single quotes let the shell pass blanks and brackets through, as in "My Photos/a one.bmp" or
// "[2019] trip.bmp". The string itself must hold no single quote, because nothing here escapes
// one.
std::string Q(const std::string& s) {
    return "'" + s + "'";
}
// True for whatever stat can reach, folders included. Each failure of stat counts as absence, so a
// file under an unreadable folder looks missing too.
bool Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// A window of the test whose timer acts like the user while a run pumps messages: it
// looks at the run every few milliseconds and does what `step` says.
std::function<void()> userStep;
// A window procedure can't carry a closure, so the step of the current test is reached through the
// global userStep. While that is empty, timer messages go to DefWindowProc like the others.
LRESULT UserProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_TIMER && userStep) {
        userStep();
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}
} // namespace

// Fixture of the batch tests: a fresh folder, known slideshow settings, and helpers that make
// pictures, drop them and play the user. DispatchCommand(kMsgRunFileList, 0) returns when the run
// is over, so what has to happen during a show is prepared with StartUser, and answers and dialog
// scripts are queued beforehand.
class BatchRun : public ShellTest {
  protected:
    // The base class goes first, so that the settings given here have the last word. Scripts left
    // by an earlier test are dropped, or they would answer this test's dialogs. With SSAuto 1 and
    // a delay of 0 a show needs no user; tests about pauses change one of the two.
    void SetUp() override {
        ShellTest::SetUp();
        steering::ClearFileDialogScripts();
        steering::ClearDialogScripts();
        dir = testsupport::TempDir("batch-run");
        settings.SSFullScreen = 0;
        settings.SSCycle = 0;
        settings.SSAuto = 1;
        settings.SSNSecondsDelay = 0;
        settings.WarnAllSaves = 0;
    }
    void TearDown() override {
        // The step usually holds references to locals of the test body, which are gone by now. It
        // is emptied before the window goes, so that a late timer message can't run it.
        userStep = nullptr;
        if (user) DestroyWindow(user);
        // A file dialog script still pending means that the dialog it was meant for did not open,
        // and this fails the test. The count must be read before the clearing below resets it.
        EXPECT_EQ(steering::PendingFileDialogScripts(), 0);
        steering::ClearFileDialogScripts();
        steering::ClearDialogScripts();
        ShellTest::TearDown();
    }
    // Pictures of different widths (ImageMagick), so that the one shown is known.
    std::string Picture(const std::string& name, int width) {
        // The width serves as the picture's identity: after a run currentImage.Width() tells which
        // file is shown. The BMP3: prefix fixes the format whatever the extension, so "a.jpg" made
        // here holds BMP data. A folder within the name must exist already. If the command fails
        // the test is marked as failed, but the path is still returned.
        std::string path = dir + "/" + name;
        std::string cmd = Q(testsupport::ImConvert()) + " -size " + std::to_string(width) +
                          "x20 gradient:red-blue BMP3:" + Q(path);
        EXPECT_EQ(testsupport::Run(cmd), 0) << cmd;
        return path;
    }
    // Starts the simulated user. The step runs from WM_TIMER, therefore only while somebody
    // dispatches messages, such as a show in its pause. It can run many times during one pause, so
    // a step that must act once needs its own flag.
    void StartUser(std::function<void()> step) {
        WNDCLASS wc{};
        wc.lpfnWndProc = UserProc;
        wc.lpszClassName = "BatchRunUser";
        // The class outlives the test, so in a later test of the same process this call fails and
        // the window is made from the class registered before. That is why the result is not
        // looked at.
        RegisterClass(&wc);
        user = CreateWindow("BatchRunUser", "", 0, 0, 0, 10, 10, nullptr, nullptr, GetAppInstance(),
                            nullptr);
        // The step is in place before the timer starts, so the first tick already finds it.
        userStep = std::move(step);
        SetTimer(user, 1, 5, nullptr);
    }
    // Drops the files as a file manager does: file URIs, percent-encoded, CR LF.
    bool DropFiles(const std::vector<std::string>& paths) {
        std::string list;
        for (const std::string& p : paths) {
            list += "file://";
            for (unsigned char c : p)
                if (c == ' ')
                    list += "%20";
                else
                    list += char(c);
            list += "\r\n";
        }
        return steering::DropUriList(hMainWnd, list, 20, 20);
    }
    // Counts the boxes whose whole text is equal, not those that contain it. The boxes counted are
    // those recorded since the last ClearShownMessageBoxes.
    int BoxesWith(const std::string& text) {
        int n = 0;
        for (const auto& b : steering::ShownMessageBoxes())
            n += b.text == text;
        return n;
    }
    std::string dir;
    HWND user = nullptr;
};

// The show stops after the file in work when it is cancelled during its pause, and the
// main menu comes back.
TEST_F(BatchRun, CancelDuringTheSecondOfThreeSlidesStopsAfterIt) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40), c = Picture("c.bmp", 50);
    settings.SSAuto = 0; // every pause waits for the user
    ASSERT_TRUE(PrepareCommandLineList({a, b, c}));
    int pausesSeen = 0;
    bool cancelPosted = false;
    StartUser([&] {
        // Ticks also arrive while a slide is being loaded or drawn; a click posted then would not
        // belong to a pause.
        if (!SlideWaiting()) return;
        // The timer may tick again before the posted click is handled. Without the counter a
        // second right click could be waiting in the queue and would skip the pause of slide 1, in
        // which the cancel has to happen.
        if (batchIndex == 0 && pausesSeen == 0) {
            ++pausesSeen;
            EXPECT_NE(GetMenu(hMainWnd), hMainMenu); // the Pausing menu
            PostMessage(hMainWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5)); // next slide
        } else if (batchIndex == 1 && !cancelPosted) {
            cancelPosted = true;
            // The answer is queued before the click is posted, because handling the click brings
            // up the question and the box looks for its answer at once.
            steering::QueueMessageBoxAnswer(IDYES);
            PostMessage(hMainWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5)); // asks to cancel
        }
    });
    // The whole show happens inside this call: slide 0 is left by the right click, slide 1 by the
    // left click and the Yes, and slide 2 is not reached. The checks below therefore see the state
    // after the cancel.
    DispatchCommand(kMsgRunFileList, 0);
    // Without this check a show that ran through with no second pause would be noticed only by its
    // later effects.
    EXPECT_TRUE(cancelPosted);
    EXPECT_EQ(BoxesWith("Are you sure you want to Cancel the operation?"), 1);
    EXPECT_EQ(DocumentPath(), b); // the third was never opened
    EXPECT_EQ(currentImage.Width(), 40);
    EXPECT_FALSE(SequenceRunning());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    EXPECT_FALSE(fileList.active);
    EXPECT_EQ(settings.DropTo, 111);
}

TEST_F(BatchRun, ARightClickShowsTheNextSlideAndTheLastStaysWithoutAPause) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    settings.SSAuto = 0;
    ASSERT_TRUE(PrepareCommandLineList({a, b}));
    int pauses = 0;
    StartUser([&] {
        if (!SlideWaiting()) return;
        // Several ticks can fall into one pause, so the count is tested below for at least 1 and
        // not for exactly 1. The path check on the next line fails if the last slide, b, ever
        // waits.
        ++pauses;
        EXPECT_EQ(DocumentPath(), a);
        PostMessage(hMainWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    });
    DispatchCommand(kMsgRunFileList, 0);
    EXPECT_GE(pauses, 1);
    EXPECT_EQ(DocumentPath(), b);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

// Without a timer the pause waits for the user, and the show stays interactive.
TEST_F(BatchRun, NoTimerMakesTheShowInteractiveForGood) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    settings.SSNSecondsDelay = 70; // above 65 s: still one timer
    ASSERT_TRUE(PrepareCommandLineList({a, b}));
    StartUser([&] {
        if (SlideWaiting()) PostMessage(hMainWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    });
    // The failure is switched on after StartUser, whose own timer has to work, and off again right
    // after the run, so that later timers are real. The show can't start its pause timer, falls
    // back to waiting for the user, and the step's right click carries it on to b.
    steering::FailSetTimer(true);
    DispatchCommand(kMsgRunFileList, 0);
    steering::FailSetTimer(false);
    // The fallback is written into the settings, so it outlasts this show.
    EXPECT_EQ(settings.SSAuto, 0);
    EXPECT_EQ(DocumentPath(), b);
}

TEST_F(BatchRun, UnreadableSlidesAreSkippedAfterTheQuestion) {
    std::string a = Picture("a.bmp", 30), c = Picture("c.bmp", 50);
    std::string bad = dir + "/bad.bmp";
    // Sixty-four letters x have no BMP signature, so the name passes as a picture and the loader
    // is the one to reject it.
    ASSERT_TRUE(testsupport::WriteFile(bad, std::vector<uint8_t>(64, 'x')));
    ASSERT_TRUE(PrepareCommandLineList({a, bad, c}));
    // Answers are used up in the order the boxes appear: first the report about bad.bmp, then the
    // question whether to stop. No to the second lets the show go on to c.
    steering::QueueMessageBoxAnswer(IDOK);  // the loader's report
    steering::QueueMessageBoxAnswer(IDNO);  // "Cancel remaining open operations ?"
    DispatchCommand(kMsgRunFileList, 0);
    EXPECT_EQ(BoxesWith("Cancel remaining open operations ?"), 1);
    EXPECT_EQ(DocumentPath(), c);
}

// --- Drops ---

TEST_F(BatchRun, DroppedFileUrisBecomePathsAndASlideshowIsNeverAsked) {
    // Both the folder and the first file have a blank in their names, so the drop works only if
    // %20 is decoded everywhere in the path.
    std::string sub = dir + "/My Photos";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string a = Picture("My Photos/a one.bmp", 30), b = Picture("My Photos/b.bmp", 40);
    settings.DropTo = 111;
    ASSERT_TRUE(DropFiles({a, b}));
    Pump();
    EXPECT_EQ(DocumentPath(), b);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(SequenceRunning());
}

TEST_F(BatchRun, OneDroppedFileIsOpenedWhateverTheDestination) {
    std::string a = Picture("a.bmp", 30);
    // With several files 112 would ask and then write JPEGs. One file alone skips both: no box is
    // shown and no a.jpg appears.
    settings.DropTo = 112;
    ASSERT_TRUE(DropFiles({a}));
    Pump();
    EXPECT_EQ(DocumentPath(), a);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(Exists(dir + "/a.jpg"));
}

// A folder dropped alone opens its first picture, as a folder named at start-up does, and
// Space goes on through it; among other names a folder stands for all its pictures.
TEST_F(BatchRun, DroppedFolders) {
    std::string sub = dir + "/My Photos";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    // The two names test the order. A comparison that ignores case but goes digit by digit would
    // put p10 before P9, as 1 comes before 9; the numbers have to be compared as 9 and 10.
    const std::string p10 = Picture("My Photos/p10.bmp", 31), p9 = Picture("My Photos/P9.bmp", 32);
    // Has the extension of a picture but not the content. The lists below leave it out, so the
    // extension alone does not make a file count when a folder is expanded.
    ASSERT_TRUE(testsupport::WriteFile(sub + "/notes.bmp", std::string("not a picture")));
    ASSERT_EQ(mkdir((sub + "/inner").c_str(), 0755), 0);
    // A picture one level deeper. It is missing from the lists below because a folder stands for
    // its direct contents.
    Picture("My Photos/inner/p1.bmp", 33);
    const std::string loose = Picture("loose.bmp", 34);
    const std::string empty = dir + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);

    // One folder alone yields just its first picture, with or without the slash at the end. Among
    // other names the same folder yields all its pictures in order, and a folder without pictures
    // stays in the list under its own name.
    EXPECT_EQ(PicturesOfNames({sub}), std::vector<std::string>{p9});
    EXPECT_EQ(PicturesOfNames({sub + "/"}), std::vector<std::string>{p9});
    EXPECT_EQ(PicturesOfNames({loose, sub, empty}),
              (std::vector<std::string>{loose, p9, p10, empty}));

    settings.DropTo = 112; // a folder alone is opened whatever the destination
    ASSERT_TRUE(DropFiles({sub}));
    Pump();
    EXPECT_EQ(DocumentPath(), p9);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(Exists(sub + "/P9.jpg"));
    // Stepping on shows that the folder's order is also the one used after the drop: P9 is
    // followed by p10.
    DispatchCommand(kCmdNextPicture, 0);
    EXPECT_EQ(DocumentPath(), p10);

    settings.DropTo = 111;
    ASSERT_TRUE(DropFiles({loose, sub}));
    Pump();
    EXPECT_EQ(DocumentPath(), p10); // the slideshow went over loose, P9 and p10
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());

    // With no picture to put in its place the folder's own name goes to the loader, and the user
    // reads which name could not be opened.
    ASSERT_TRUE(DropFiles({empty}));
    Pump();
    EXPECT_EQ(LastBoxText(), "Cannot open:\n\n" + empty);
}

// Each destination but the slideshow asks first; No runs nothing and leaves every
// file as it was.
TEST_F(BatchRun, DropsToCompressPrinterAndContactSheetAsk) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    const struct {
        int dropTo;
        const char* question;
    } cases[] = {
        {112, "Are you sure you want to drop to Compress?"},
        {113, "Are you sure you want to drop to Printer?"},
        {114, "Are you sure you want to drop to Contact Sheet?"},
    };
    // One round for each destination that asks. The boxes are cleared at the start of each round,
    // so the size of 1 below counts the question of this round alone, and no further box may
    // follow the No.
    for (const auto& c : cases) {
        steering::ClearShownMessageBoxes();
        settings.DropTo = c.dropTo;
        steering::QueueMessageBoxAnswer(IDNO);
        ASSERT_TRUE(DropFiles({a, b}));
        Pump();
        EXPECT_EQ(LastBoxText(), c.question);
        EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u) << c.question;
        EXPECT_FALSE(currentImage.HasImage()) << c.question;
        EXPECT_FALSE(SequenceRunning());
        EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
        // The refused drop must not disturb the setting, or the next drop would go elsewhere.
        EXPECT_EQ(settings.DropTo, c.dropTo);
    }
    EXPECT_FALSE(Exists(dir + "/a.jpg"));
}

TEST_F(BatchRun, ADropToCompressWritesJpegsAndTheDocumentIsTheLastTarget) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    settings.DropTo = 112;
    steering::QueueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(DropFiles({a, b}));
    Pump();
    EXPECT_EQ(LastBoxText(), "Are you sure you want to drop to Compress?");
    EXPECT_TRUE(Exists(dir + "/a.jpg"));
    EXPECT_TRUE(Exists(dir + "/b.jpg"));
    EXPECT_TRUE(Exists(a)); // sources stay
    // After the run the document is the last file written, not the last one read. The width of 40
    // confirms that it comes from b.
    EXPECT_EQ(DocumentPath(), dir + "/b.jpg");
    EXPECT_EQ(currentImage.Width(), 40);
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(BatchRun, ADropToTheContactSheetMakesAnUntitledChangedSheet) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    settings.DropTo = 114;
    // Value 0 gives the 640 x 480 sheet checked below. It is set here because the size is a
    // setting that this test would otherwise inherit.
    settings.ContaDim = 0;
    steering::QueueMessageBoxAnswer(IDYES);
    // OK is posted and not sent, so the script returns first and the preview closes from its own
    // message loop.
    steering::QueueDialogScript(60, [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDOK, 0); });
    ASSERT_TRUE(DropFiles({a, b}));
    Pump();
    EXPECT_EQ(currentImage.Width(), 640);
    EXPECT_EQ(currentImage.Height(), 480);
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_TRUE(DocumentModified());
    EXPECT_FALSE(selectionImage.HasImage());
}

TEST_F(BatchRun, CancelInTheContactSheetPreviewLeavesAnEmptyUnchangedDocument) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    // The list is filled by hand and run directly: begin with the number of names and the
    // destination, then add each name. This path has no drop question, so the cancel in the
    // preview is the only user action tested.
    ASSERT_TRUE(FileListBegin(2, 114));
    ASSERT_TRUE(FileListAdd(a));
    ASSERT_TRUE(FileListAdd(b));
    steering::QueueDialogScript(60, [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
    DispatchCommand(kMsgRunFileList, 0);
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_FALSE(DocumentModified());
}

TEST_F(BatchRun, DropsAndListsAreIgnoredWhileASlideshowRuns) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40), c = Picture("c.bmp", 50);
    settings.SSAuto = 0;
    ASSERT_TRUE(PrepareCommandLineList({a, b}));
    bool tried = false;
    StartUser([&] {
        if (!SlideWaiting()) return;
        // The refusals are tried once, on the first tick that finds a pause; after that each tick
        // just moves the show on. The second DispatchCommand runs inside the first, so it has to
        // come back as refused without touching the list in work.
        if (!tried) {
            tried = true;
            EXPECT_FALSE(DropFiles({c, c})); // refused for the duration
            DispatchCommand(kMsgRunFileList, 0);
            EXPECT_EQ(LastCommandRoute(), CommandRoute::Refused);
        }
        PostMessage(hMainWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    });
    DispatchCommand(kMsgRunFileList, 0);
    EXPECT_TRUE(tried);
    // Ending on b shows that neither the refused drop of c nor the nested run changed the list.
    EXPECT_EQ(DocumentPath(), b);
    EXPECT_TRUE(DropFiles({a})); // taken again afterwards
    Pump();
    EXPECT_EQ(DocumentPath(), a);
}

// --- Multiple File Open ---

namespace {
// Handles what is waiting for a dialog from inside its script, where the dialog's own loop is not
// running. IsDialogMessage deals with the messages of the dialog itself and the others are
// dispatched normally. The limit of 10000 keeps a message that posts itself again from holding the
// test forever.
void DialogPump(HWND dialog) {
    steering::ProcessPendingEvents();
    MSG m;
    for (int n = 0; n < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n)
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
}
// Reads a list box from top to bottom. LB_GETTEXT takes no buffer size, so entries must stay below
// 4096 characters. A box that reports no entries gives an empty vector.
std::vector<std::string> ListTexts(HWND dlg, int id) {
    std::vector<std::string> out;
    int n = int(SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[4096] = {};
        SendDlgItemMessage(dlg, id, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(buf);
    }
    return out;
}
} // namespace

// A list file written on another system: CR LF line ends and names relative to the
// list's own folder. They arrive whole and absolute, and the run opens them.
TEST_F(BatchRun, AListFileWithCrLfLinesAndRelativeNamesRunsThroughTheDialog) {
    std::string sub = dir + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string a = Picture("a.bmp", 30), b = Picture("sub/b.bmp", 40);
    std::string text = "a.bmp\r\nsub/b.bmp\r\n";
    ASSERT_TRUE(testsupport::WriteFile(dir + "/list.txt",
                                       std::vector<uint8_t>(text.begin(), text.end())));
    std::string listPath = dir + "/list.txt";
    // The script for the file dialog is queued before the dialog that opens it. The path is
    // captured by value, so the script owns its copy.
    steering::QueueFileDialogScript([listPath](steering::FileDialogUser& u) {
        u.TypeName(listPath);
        EXPECT_TRUE(u.PressOk());
    });
    std::vector<std::string> shown;
    // Starts as the opposite of what is expected, so that a script that did not run can't pass the
    // check below.
    bool okWasEnabled = true;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        okWasEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
        // Button 116 loads a list file, 110 is the box of chosen names. The texts are read before
        // OK, because the boxes go away with the dialog.
        steering::ClickButton(GetDlgItem(dlg, 116));
        DialogPump(dlg);
        shown = ListTexts(dlg, 110);
        steering::ClickButton(GetDlgItem(dlg, IDOK));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdMultipleOpen, 0);
    EXPECT_FALSE(okWasEnabled); // nothing chosen yet
    EXPECT_EQ(shown, (std::vector<std::string>{a, b}));
    // OK leaves a filled list and a posted message, not a finished run. TakePosted removes that
    // message from the queue, so the DispatchCommand after it is the one and only run.
    ASSERT_TRUE(fileList.active);
    EXPECT_EQ(settings.DropTo, 111);
    ASSERT_TRUE(TakePosted(kMsgRunFileList));
    DispatchCommand(kMsgRunFileList, 0);
    EXPECT_EQ(DocumentPath(), b);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(fileList.active);
}

// A list longer than the box holds is read only as far as the box has room, and a
// message says the rest was left out.
TEST_F(BatchRun, AListLongerThanTheBoxStopsAtItsCapacity) {
    std::string text;
    // 33000 names against a capacity of 32767, so 233 are left out. The files don't exist, which
    // is no hindrance: loading a list takes the names without opening them.
    for (int i = 0; i < 33000; ++i) text += "/p/" + std::to_string(i) + ".bmp\n";
    std::string listPath = dir + "/long.txt";
    ASSERT_TRUE(testsupport::WriteFile(listPath, std::vector<uint8_t>(text.begin(), text.end())));
    steering::QueueFileDialogScript([listPath](steering::FileDialogUser& u) {
        u.TypeName(listPath);
        EXPECT_TRUE(u.PressOk());
    });
    LRESULT count = 0;
    std::string last;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        steering::ClickButton(GetDlgItem(dlg, 116));
        DialogPump(dlg);
        count = SendDlgItemMessage(dlg, 110, LB_GETCOUNT, 0, 0);
        char buf[256] = {};
        // The last entry is at count - 1. Names are numbered from 0, so a box of 32767 entries
        // ends with number 32766, which shows that the beginning was kept and the end cut off.
        SendDlgItemMessage(dlg, 110, LB_GETTEXT, WPARAM(count - 1), reinterpret_cast<LPARAM>(buf));
        last = buf;
        // Cancel, so that a run over thousands of missing files does not follow.
        steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
        DialogPump(dlg);
    });
    DispatchCommand(190, 0);
    EXPECT_EQ(count, 32767);
    EXPECT_EQ(last, "/p/32766.bmp");
    EXPECT_EQ(BoxesWith("Only the first 32767 names of " + listPath +
                        " were loaded: the rest was left out."),
              1);
}

// After a run from the dialog DropTo is the Interface Options' value again; a name added
// twice is processed twice.
TEST_F(BatchRun, TheDialogsDestinationHoldsOnlyForItsRun) {
    std::string a = Picture("a.bmp", 30);
    // Stands for the user's own choice, which has to be back after the run. Control 113 below is
    // something else: it is the button for Batch compression and sets DropTo to 112.
    settings.DropTo = 113;
    settings.OpenType = 2; // "Windows (*.bmp)"
    SetFileDirectory(dir);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::vector<std::string> shown;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        // The folder holds one bitmap, so two clicks give the same name twice. The list keeps both
        // instead of dropping the duplicate.
        steering::ClickButton(GetDlgItem(dlg, 108)); // Add all
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, 108));
        DialogPump(dlg);
        shown = ListTexts(dlg, 110);
        steering::ClickButton(GetDlgItem(dlg, 113)); // Batch compression
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, IDOK));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdMultipleOpen, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{a, a}));
    ASSERT_TRUE(fileList.active);
    // Between OK and the run DropTo holds the dialog's destination, since the run reads it from
    // there. The old 113 returns at the end of the run.
    EXPECT_EQ(settings.DropTo, 112);
    ASSERT_TRUE(TakePosted(kMsgRunFileList));
    DispatchCommand(kMsgRunFileList, 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()); // a list is never asked
    EXPECT_TRUE(Exists(dir + "/a.jpg"));
    EXPECT_EQ(settings.DropTo, 113);
}

// The JPEG and TIFF lists take the long spellings, as File > Open's do.
TEST_F(BatchRun, TheJpegAndTiffListsShowTheLongSpellings) {
    // These are BMP data under five names, so the two lists can only be telling them apart by
    // extension. The capital letters of b.JPEG check that case does not matter.
    for (const char* name : {"a.jpg", "b.JPEG", "c.tif", "d.tiff", "e.gif"})
        Picture(name, 10);
    settings.OpenType = 1; // JPEG
    SetFileDirectory(dir);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::vector<std::string> jpeg, tiff;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        jpeg = ListTexts(dlg, 103);
        steering::SelectListItem(GetDlgItem(dlg, 102), 7); // TIFF
        DialogPump(dlg);
        tiff = ListTexts(dlg, 103);
        steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
        DialogPump(dlg);
    });
    DispatchCommand(190, 0);
    // Folder entries are shown in brackets, so they are dropped by their first character. This
    // works here because none of the five test files begins with one.
    auto files = [](std::vector<std::string> v) {
        v.erase(std::remove_if(v.begin(), v.end(), [](const std::string& t) { return t[0] == '['; }),
                v.end());
        return v;
    };
    EXPECT_EQ(files(jpeg), (std::vector<std::string>{"a.jpg", "b.JPEG"}));
    EXPECT_EQ(files(tiff), (std::vector<std::string>{"c.tif", "d.tiff"}));
}

TEST_F(BatchRun, RemoveAllDisablesOkAgainAndCancelLeavesNoList) {
    Picture("a.bmp", 30);
    settings.OpenType = 9;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Both start as the opposite of what is expected, so a script that is skipped fails the test.
    bool afterAdd = false, afterRemove = true;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        steering::ClickButton(GetDlgItem(dlg, 108));
        DialogPump(dlg);
        afterAdd = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
        steering::ClickButton(GetDlgItem(dlg, 109));
        DialogPump(dlg);
        afterRemove = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
        steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdMultipleOpen, 0);
    EXPECT_TRUE(afterAdd);
    EXPECT_FALSE(afterRemove);
    // Cancel must leave neither a list nor a posted run behind; either one would start work the
    // user has just declined.
    EXPECT_FALSE(fileList.active);
    EXPECT_FALSE(TakePosted(kMsgRunFileList));
}

// --- Slideshow Options ---

TEST_F(BatchRun, TheSlideshowOptionsRefuseBadDelaysAndKeepTheDelayInInteractiveMode) {
    settings.SSNSecondsDelay = 5;
    settings.SSAuto = 1;
    // One above the largest delay, a negative number, a word and an empty field. Each must bring
    // up the message, leave the dialog open for a correction and leave the stored 5 alone.
    for (const char* bad : {"32768", "-1", "abc", ""}) {
        steering::ClearShownMessageBoxes();
        bool stayedOpen = false;
        steering::QueueDialogScript(37, [&](HWND dlg) {
            SetDlgItemText(dlg, 104, bad);
            steering::ClickButton(GetDlgItem(dlg, IDOK));
            DialogPump(dlg);
            // Read between OK and Cancel, the one moment that tells a refused OK from an accepted
            // one.
            stayedOpen = IsWindow(dlg) && IsWindowVisible(dlg);
            steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
            DialogPump(dlg);
        });
        DispatchCommand(kCmdSlideshowOptions, 0);
        EXPECT_TRUE(stayedOpen) << bad;
        EXPECT_EQ(LastBoxText(), "Please enter a non-negative number.") << bad;
        EXPECT_EQ(settings.SSNSecondsDelay, 5);
    }
    steering::QueueDialogScript(37, [&](HWND dlg) {
        // The largest value allowed, the neighbour of the 32768 refused above. Button 103 switches
        // the endless show on in the same visit.
        SetDlgItemText(dlg, 104, "32767");
        steering::ClickButton(GetDlgItem(dlg, 103));
        steering::ClickButton(GetDlgItem(dlg, IDOK));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdSlideshowOptions, 0);
    EXPECT_EQ(settings.SSNSecondsDelay, 32767);
    EXPECT_EQ(settings.SSCycle, 1);
    bool editEnabled = true;
    steering::QueueDialogScript(37, [&](HWND dlg) {
        steering::ClickButton(GetDlgItem(dlg, 102)); // interactive
        DialogPump(dlg);
        // In interactive mode the delay field is disabled. OK must then not take a new delay from
        // it, as the check for 32767 at the end shows.
        editEnabled = IsWindowEnabled(GetDlgItem(dlg, 104)) != FALSE;
        steering::ClickButton(GetDlgItem(dlg, IDOK));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdSlideshowOptions, 0);
    EXPECT_FALSE(editEnabled);
    EXPECT_EQ(settings.SSAuto, 0);
    EXPECT_EQ(settings.SSNSecondsDelay, 32767); // kept for the next automatic show
}

// --- The contact sheet preview ---

namespace {
// Reads the left edge out of a place written as "(left,top) (width,height)": "(10,20) (100,75)"
// gives 10. If not all four numbers are found the result is -1, which the caller rules out before
// it uses the value.
int PlaceLeft(const std::string& text) {
    int l = 0, t = 0, w = 0, h = 0;
    return std::sscanf(text.c_str(), "(%d,%d) (%d,%d)", &l, &t, &w, &h) == 4 ? l : -1;
}
} // namespace

// Dragging the selected thumbnail in the preview moves it on the sheet; the fields
// follow the selection.
TEST_F(BatchRun, AThumbnailDraggedInThePreviewIsDrawnWhereItWasDropped) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    settings.ContaDim = 0;
    ASSERT_TRUE(FileListBegin(2, 114));
    ASSERT_TRUE(FileListAdd(a));
    ASSERT_TRUE(FileListAdd(b));
    std::string before, after, name, format, caption;
    steering::QueueDialogScript(60, [&](HWND dlg) {
        char buf[512];
        GetWindowText(dlg, buf, sizeof buf);
        caption = buf;
        GetDlgItemText(dlg, 102, buf, sizeof buf);
        name = buf;
        GetDlgItemText(dlg, 104, buf, sizeof buf);
        format = buf;
        GetDlgItemText(dlg, 105, buf, sizeof buf);
        before = buf;
        HWND area = GetDlgItem(dlg, 101);
        RECT r{};
        GetClientRect(area, &r);
        // The first thumbnail's middle in preview pixels: the sheet is 640 x 480.
        int l = 0, t = 0, w = 0, h = 0;
        std::sscanf(before.c_str(), "(%d,%d) (%d,%d)", &l, &t, &w, &h);
        // Converts sheet to preview coordinates, multiplying first so that the integer division
        // loses little. In a preview 320 wide, a thumbnail at 10 with width 100 has its middle at
        // 60 on the sheet, and 60 * 320 / 640 = 30 in the preview.
        int px = (l + w / 2) * r.right / 640, py = (t + h / 2) * r.bottom / 480;
        // Press, move and release are pumped one by one, so the preview handles each before the
        // next comes. The press lands inside the first thumbnail, the one the fields describe at
        // the start.
        steering::MouseDown(area, px, py);
        DialogPump(dlg);
        steering::MouseMove(area, px + 20, py);
        DialogPump(dlg);
        steering::MouseUp(area, px + 20, py);
        DialogPump(dlg);
        GetDlgItemText(dlg, 105, buf, sizeof buf);
        after = buf;
        steering::ClickButton(GetDlgItem(dlg, IDOK));
        DialogPump(dlg);
    });
    DispatchCommand(kMsgRunFileList, 0);
    EXPECT_EQ(caption, "Contact sheet preview (640x480)");
    EXPECT_EQ(name, a);
    EXPECT_EQ(format, "BMP");
    const int oldLeft = PlaceLeft(before), newLeft = PlaceLeft(after);
    ASSERT_GE(oldLeft, 0) << before;
    // Twenty preview pixels are more than twenty on the sheet as long as the preview is smaller:
    // at half size they make 40. The comparison is therefore "more than 20" and does not depend on
    // the size of the dialog.
    EXPECT_GT(newLeft, oldLeft + 20) << before << " -> " << after;
    // From the first closing bracket on, the text holds just the width and height.
    EXPECT_EQ(before.substr(before.find(')')), after.substr(after.find(')'))); // same size
    ASSERT_TRUE(currentImage.HasImage());
    // The thumbnail's first column is now where it was dropped; its old place is sheet.
    int t = 0;
    std::sscanf(after.c_str(), "(%*d,%d)", &t);
    ASSERT_TRUE(currentImage.Lock());
    // Rows can be read only between Lock and Unlock. Row 10 of the thumbnail is near its top,
    // where the gradient is still red.
    const uint8_t* row = currentImage.RowPtr(t + 10);
    // Three bytes to a pixel, in the order blue, green, red, which is why index 2 is tested for
    // red. One pixel is added to stay clear of the blended edge. The old place now lies to the
    // left of the moved thumbnail.
    const uint8_t* oldPixel = row + 3 * (oldLeft + 1);
    const uint8_t* newPixel = row + 3 * (newLeft + 1);
    EXPECT_EQ(oldPixel[0] + oldPixel[1] + oldPixel[2], 0); // the black sheet
    EXPECT_GT(newPixel[2], 150);                           // the red end of the gradient
    currentImage.Unlock();
}

// A contact sheet is an untitled document: printed, its job is called so, not after the
// last file it read.
TEST_F(BatchRun, APrintedContactSheetIsTitledUntitled) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    // Gives currentImage a file name first, so that a name left over from it would show up as the
    // title of the print job.
    ASSERT_TRUE(currentImage.Load(a.c_str()));
    settings.ContaDim = 0;
    ASSERT_TRUE(FileListBegin(2, 114));
    ASSERT_TRUE(FileListAdd(a));
    ASSERT_TRUE(FileListAdd(b));
    steering::QueueDialogScript(60, [&](HWND dlg) {
        steering::ClickButton(GetDlgItem(dlg, IDOK));
        DialogPump(dlg);
    });
    DispatchCommand(kMsgRunFileList, 0);
    ASSERT_TRUE(currentImage.HasImage());
    ASSERT_TRUE(DocumentUntitled());
    steering::PrintDlgAnswer pdf;
    // Only the folder and a free name are wanted from Picture; the output is "unused.bmp.pdf" in
    // the test's folder.
    pdf.output = Picture("unused.bmp", 2) + ".pdf";
    pdf.isDefault = true;
    ASSERT_TRUE(DefaultDevMode("PDF", "PDF file", &pdf.mode));
    pdf.hasMode = true;
    // The answer has to be waiting before LoadDefaultPrinter asks for a printer. FreePrinter at
    // the end gives back what that call loaded.
    steering::QueuePrintDlgAnswer(pdf);
    LoadDefaultPrinter();
    steering::ClearPrintedJobs();
    ASSERT_TRUE(PrintDocument());
    ASSERT_EQ(steering::PrintedJobs().size(), 1u);
    EXPECT_EQ(steering::PrintedJobs()[0].docName, "untitled");
    FreePrinter();
}

// "Setup" opens the options of the destination chosen; the preview shows the entry under
// the caret and is cleared when the dialog closes.
TEST_F(BatchRun, SetupOpensTheChosenDestinationsOptionsAndThePreviewFollowsTheCaret) {
    Picture("a.bmp", 30);
    settings.OpenType = 9;
    settings.ImagePreview = 1;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    steering::ClearOpenedDialogs();
    // Scripts are matched by dialog number, not by their place in the queue: the one for 40 is
    // queued first, yet 37 opens before it. Both dialogs cancel themselves, otherwise the click on
    // Setup would not return.
    steering::QueueDialogScript(40, [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
    steering::QueueDialogScript(37, [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
    int previewWidth = 0;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        steering::SelectListItem(GetDlgItem(dlg, 103), 0);
        DialogPump(dlg);
        // Taken while the dialog is open, since the preview picture is cleared on closing.
        previewWidth = previewImage.Width();
        steering::ClickButton(GetDlgItem(dlg, 23)); // Slideshow: its options
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, 113)); // Batch compression: the JPEG options
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, 23));
        DialogPump(dlg);
        // This choice stays although the dialog is then cancelled: ImagePreview is 0 at the end.
        steering::ClickButton(GetDlgItem(dlg, 118)); // Preview off
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdMultipleOpen, 0);
    EXPECT_GT(previewWidth, 0);
    EXPECT_FALSE(previewImage.HasImage());
    EXPECT_EQ(steering::OpenedDialogs(), (std::vector<int>{58, 37, 40}));
    EXPECT_EQ(settings.ImagePreview, 0);
}

// In automatic mode timer 3 ends each pause, under the Pausing menu.
TEST_F(BatchRun, TheTimerEndsThePauseUnderThePausingMenu) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    settings.SSAuto = 1;
    settings.SSNSecondsDelay = 1;
    ASSERT_TRUE(PrepareCommandLineList({a, b}));
    std::string menuText;
    StartUser([&] {
        // The menu text is read once, during the first pause. This step posts no click, so nothing
        // but the timer can move the show on.
        if (!SlideWaiting() || !menuText.empty()) return;
        char buf[128] = {};
        GetMenuString(GetMenu(hMainWnd), 0, buf, sizeof buf, MF_BYPOSITION);
        menuText = buf;
    });
    const DWORD start = GetTickCount();
    DispatchCommand(kMsgRunFileList, 0);
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(menuText, "&Pausing (click here to cancel)...");
    // There is one pause of a second, after a; the last slide has none. The 50 ms below 1000 allow
    // for the coarse steps of the tick count.
    EXPECT_GE(took, 950u);
    EXPECT_EQ(DocumentPath(), b);
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

// A file whose name begins with "[" is a file like any other; folders are entered by a
// double click and never added.
TEST_F(BatchRun, BracketNamesAreFilesAndFoldersAreEnteredNotAdded) {
    std::string sub = dir + "/trips";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string bracket = Picture("[2019] trip.bmp", 30);
    std::string inner = Picture("trips/x.bmp", 40);
    settings.OpenType = 9;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::vector<std::string> added, folderView;
    std::string path;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        steering::ClickButton(GetDlgItem(dlg, 108)); // Add all: the file, not "[trips]"
        DialogPump(dlg);
        added = ListTexts(dlg, 110);
        std::vector<std::string> entries = ListTexts(dlg, 103);
        // Looks for the folder by its shown text and double-clicks it. The loop runs over a copy,
        // because the box is filled anew with the contents of the folder.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == "[trips]") {
                steering::SelectListItem(GetDlgItem(dlg, 103), int(i), true);
                DialogPump(dlg);
            }
        folderView = ListTexts(dlg, 103);
        char buf[4096] = {};
        GetDlgItemText(dlg, 101, buf, sizeof buf);
        path = buf;
        steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdMultipleOpen, 0);
    // The full path of the bracket file is the only entry, so "Add all" tells files from folders
    // by something other than the first character.
    EXPECT_EQ(added, (std::vector<std::string>{bracket}));
    EXPECT_NE(std::find(folderView.begin(), folderView.end(), "x.bmp"), folderView.end());
    EXPECT_EQ(path.substr(path.size() - 7), "/trips/");
}

// A FIFO among the names (a list file can name anything) is reported as not openable
// instead of waiting for a writer; the preview of it stays grey.
TEST_F(BatchRun, AFifoIsReportedAndTheShowGoesOn) {
    std::string a = Picture("a.bmp", 30);
    std::string fifo = dir + "/pipe.jpg";
    // Opening a FIFO for reading normally blocks until someone writes, and nobody does here. A
    // loader that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_TRUE(PrepareCommandLineList({fifo, a}));
    steering::QueueMessageBoxAnswer(IDOK); // the report
    steering::QueueMessageBoxAnswer(IDNO); // "Cancel remaining open operations ?"
    DispatchCommand(kMsgRunFileList, 0);
    // Stops the test when no box was shown, because the next line reads the first one.
    ASSERT_GE(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text, "Cannot open:\n\n" + fifo);
    EXPECT_EQ(DocumentPath(), a);
    DIBImage preview;
    // The preview uses another way to load than the document, so it has to turn the FIFO away as
    // well.
    EXPECT_NE(preview.LoadFitted(fifo.c_str(), 100, 100), 1);
    EXPECT_FALSE(preview.HasImage());
}

// --- Contact Sheet Options and list files ---

TEST_F(BatchRun, TheContactSheetOptionsStoreOnlyOnOk) {
    settings.ContaDim = 1;
    contactStyle = TextStyle{};
    std::vector<std::string> faces;
    std::string faceShown, pointsShown;
    bool colourButtons = true;
    // Copies what the dialog shows into the locals of the test while its controls exist, so that
    // the checks can run after it has closed.
    auto readDialog = [&](HWND dlg) {
        faces.clear();
        HWND list = GetDlgItem(dlg, 115);
        int n = int(SendMessage(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[128] = {};
            SendMessage(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
            faces.push_back(buf);
        }
        char buf[128] = {};
        SendMessage(list, CB_GETLBTEXT, WPARAM(SendMessage(list, CB_GETCURSEL, 0, 0)),
                    reinterpret_cast<LPARAM>(buf));
        faceShown = buf;
        HWND points = GetDlgItem(dlg, 116);
        SendMessage(points, CB_GETLBTEXT, WPARAM(SendMessage(points, CB_GETCURSEL, 0, 0)),
                    reinterpret_cast<LPARAM>(buf));
        pointsShown = buf;
        colourButtons = IsWindowEnabled(GetDlgItem(dlg, 132)) != FALSE;
    };
    steering::QueueDialogScript(57, [&](HWND dlg) {
        readDialog(dlg);
        // Changes two things and cancels. ContaDim and the bold flag must be unchanged afterwards.
        steering::ClickButton(GetDlgItem(dlg, 130)); // 1280 x 1024
        steering::ClickButton(GetDlgItem(dlg, 117)); // bold
        steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdContactSheetOptions, 0);
    EXPECT_NE(std::find(faces.begin(), faces.end(), "System"), faces.end());
    EXPECT_EQ(faceShown, "System"); // "system" found by a prefix in any case
    EXPECT_EQ(pointsShown, "10");
    EXPECT_TRUE(colourButtons); // the 24-bit colour picker
    EXPECT_EQ(settings.ContaDim, 1);
    EXPECT_EQ(contactStyle.bold, 0);

    steering::QueueDialogScript(57, [&](HWND dlg) {
        steering::ClickButton(GetDlgItem(dlg, 130));
        // Bold is clicked a second time. If the cancelled dialog had stored its change, this click
        // would turn bold off again and the check for 1 would fail.
        steering::ClickButton(GetDlgItem(dlg, 117));
        steering::ClickButton(GetDlgItem(dlg, 121)); // left
        steering::ClickButton(GetDlgItem(dlg, 103)); // transparent off: opaque
        // Entry 20 of the size list is 24, so index and point size are different numbers and the
        // stored value must be the size.
        steering::SelectListItem(GetDlgItem(dlg, 116), 20); // 24 points
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, IDOK));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdContactSheetOptions, 0);
    EXPECT_EQ(settings.ContaDim, 3);
    EXPECT_EQ(contactStyle.bold, 1);
    EXPECT_EQ(contactStyle.alignment, 1);
    EXPECT_EQ(contactStyle.opaque, 1);
    EXPECT_EQ(contactStyle.points, 24);
    EXPECT_EQ(contactStyle.faceName, "System");
    // The style is global, so it goes back to its default for the tests that follow.
    contactStyle = TextStyle{};
}

TEST_F(BatchRun, SaveToFileWritesOneNameALineAndRefusesAnEmptyList) {
    std::string a = Picture("a.bmp", 30);
    settings.OpenType = 2;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string listPath = dir + "/chosen";
    steering::QueueFileDialogScript([listPath](steering::FileDialogUser& u) {
        u.TypeName(listPath);
        EXPECT_TRUE(u.PressOk());
    });
    std::string emptyBox;
    steering::QueueDialogScript(58, [&](HWND dlg) {
        // With an empty list the button must show its message and not open the file dialog. One
        // file dialog script is queued, and it has to be left for the second click.
        steering::ClickButton(GetDlgItem(dlg, 115)); // nothing chosen yet
        DialogPump(dlg);
        emptyBox = LastBoxText();
        steering::ClickButton(GetDlgItem(dlg, 108));
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, 115));
        DialogPump(dlg);
        steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
        DialogPump(dlg);
    });
    DispatchCommand(kCmdMultipleOpen, 0);
    EXPECT_EQ(emptyBox, "There are no selected files!");
    // A list file typed without an extension is a text file.
    EXPECT_NE(access(listPath.c_str(), F_OK), 0);
    std::vector<uint8_t> bytes = testsupport::ReadFile(listPath + ".txt");
    // The full path and a single LF, with no CR. The list loader accepts CR LF as well, as the
    // dialog test with list.txt shows.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), a + "\n");
}

TEST_F(BatchRun, AListFileNamedWithAnExtensionKeepsIt) {
    std::string a = Picture("a.bmp", 30);
    settings.OpenType = 2;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Each round opens the dialog anew and expects one line in the file, so the names chosen in
    // the round before must not have been kept.
    for (const std::string name : {"names.lst", "two.txt"}) {
        std::string listPath = dir + "/" + name;
        steering::QueueFileDialogScript([listPath](steering::FileDialogUser& u) {
            u.TypeName(listPath);
            EXPECT_TRUE(u.PressOk());
        });
        steering::QueueDialogScript(58, [&](HWND dlg) {
            steering::ClickButton(GetDlgItem(dlg, 108));
            DialogPump(dlg);
            steering::ClickButton(GetDlgItem(dlg, 115));
            DialogPump(dlg);
            steering::ClickButton(GetDlgItem(dlg, IDCANCEL));
            DialogPump(dlg);
        });
        DispatchCommand(190, 0);
        std::vector<uint8_t> bytes = testsupport::ReadFile(listPath);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), a + "\n") << name;
        // Makes sure that no second extension was added, as in "names.lst.txt" or "two.txt.txt".
        EXPECT_NE(access((listPath + ".txt").c_str(), F_OK), 0) << name;
    }
}

// "Global resize:" at 50 halves every thumbnail around its top-left and the bar snaps
// back to 100.
TEST_F(BatchRun, GlobalResizeHalvesTheThumbnailsAndTheBarReturnsTo100) {
    std::string a = Picture("a.bmp", 30), b = Picture("b.bmp", 40);
    settings.ContaDim = 0;
    ASSERT_TRUE(FileListBegin(2, 114));
    ASSERT_TRUE(FileListAdd(a));
    ASSERT_TRUE(FileListAdd(b));
    std::string before, after, value;
    steering::QueueDialogScript(60, [&](HWND dlg) {
        char buf[128];
        GetDlgItemText(dlg, 105, buf, sizeof buf);
        before = buf;
        HWND bar = GetDlgItem(dlg, 106);
        // Tracking carries the position 50 in the high word. The messages are sent, so the fields
        // can be read at once without pumping.
        SendMessage(dlg, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), reinterpret_cast<LPARAM>(bar));
        // The end of the scroll returns the bar to 100. That must not scale the thumbnails again,
        // so the sizes are read after it.
        SendMessage(dlg, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(bar));
        GetDlgItemText(dlg, 105, buf, sizeof buf);
        after = buf;
        GetDlgItemText(dlg, 107, buf, sizeof buf);
        value = buf;
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    DispatchCommand(kMsgRunFileList, 0);
    int l0, t0, w0, h0, l1, t1, w1, h1;
    ASSERT_EQ(std::sscanf(before.c_str(), "(%d,%d) (%d,%d)", &l0, &t0, &w0, &h0), 4);
    ASSERT_EQ(std::sscanf(after.c_str(), "(%d,%d) (%d,%d)", &l1, &t1, &w1, &h1), 4);
    EXPECT_EQ(l1, l0);
    EXPECT_EQ(t1, t0);
    // Halving is checked to within one pixel because of rounding: a width of 75 may become 37 or
    // 38. The corner has to stay exactly where it was.
    EXPECT_NEAR(w1, w0 / 2, 1);
    EXPECT_NEAR(h1, h0 / 2, 1);
    EXPECT_EQ(value, "100");
}
