// The Open, Reopen, Save, Save As and Delete flows with scripted dialog answers, Cancel
// at every question, and a load or save cancelled through the busy menu.
#include "base/directories.h"
#include "base/interface_lock.h"
#include "platform/win_commdlg_steering.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "shell_fixture.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Quotes a path for the shell, so spaces in it do no harm. The path itself must not contain a
// single quote.
std::string Q(const std::string& s) {
    return "'" + s + "'";
}
// True for folders as well as files; the test of the missing folder relies on that.
bool Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}
// The count is cut to the file's length, so a file shorter than n gives a shorter string and not a
// read past its end.
std::string Head(const std::string& path, size_t n) {
    std::vector<uint8_t> bytes = testsupport::ReadFile(path);
    return std::string(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}
} // namespace

// Sends the file commands through DispatchCommand, as the menu does, with scripts in place of the
// user. A dialog runs inside the command that opens it, so scripts and answers are queued first
// and the results are read after the command returns.
class Flows : public ShellTest {
  protected:
    // Dialog scripts and the record of dialogs shown live outside the fixture. They are cleared
    // here so that counts such as "one dialog shown" cover this test alone. Turning WarnAllSaves
    // off spares each save an extra question; tests about that question turn it on.
    void SetUp() override {
        ShellTest::SetUp();
        steering::ClearFileDialogScripts();
        steering::ClearShownFileDialogs();
        dir = testsupport::TempDir("flows");
        settings.WarnAllSaves = 0;
    }
    // A script left over means that an expected dialog never opened, so it counts as a failure. It
    // is cleared afterwards, or it would answer the first dialog of a later test.
    void TearDown() override {
        EXPECT_EQ(steering::PendingFileDialogScripts(), 0) << "a dialog script was not used";
        steering::ClearFileDialogScripts();
        ShellTest::TearDown();
    }
    // A JPEG made by cjpeg from an ImageMagick picture.
    std::string MakeJpeg(const std::string& name, int w, int h) {
        std::string ppm = dir + "/" + name + ".ppm", jpg = dir + "/" + name;
        // ImageMagick paints the picture and cjpeg encodes it, so the JPEG does not come from the
        // program under test. The && lets a failure of either step reach the exit code checked
        // below.
        std::string cmd = Q(testsupport::ImConvert()) + " -size " + std::to_string(w) + "x" +
                          std::to_string(h) + " plasma:fractal -seed 7 -depth 8 " + Q(ppm) +
                          " && cjpeg -quality 85 -outfile " + Q(jpg) + " " + Q(ppm);
        EXPECT_EQ(testsupport::Run(cmd), 0) << cmd;
        return jpg;
    }
    std::string CopyOfSample(const std::string& name) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, testsupport::ReadFile(SampleBmp())));
        return path;
    }
    // The next file dialog: the name typed (relative to the folder shown, or absolute),
    // optionally a type picked first, then OK.
    void AnswerDialog(const std::string& name, int pickType = 0) {
        // Name and type are captured by value because the script runs after this function has
        // returned.
        steering::QueueFileDialogScript([name, pickType](steering::FileDialogUser& user) {
            // The type comes before the name because picking a type rewrites the extension of the
            // name in the box; in the other order the typed extension would be lost.
            if (pickType) user.PickType(pickType);
            user.TypeName(name);
            EXPECT_TRUE(user.PressOk()) << name;
        });
    }
    void CancelDialog() {
        steering::QueueFileDialogScript([](steering::FileDialogUser& user) { user.PressCancel(); });
    }
    // The test's own folder, as an absolute path, so it can be compared directly with
    // DocumentPath() and the dialog's folder.
    std::string dir;
};

TEST_F(Flows, OpenLoadsTheFileChosenAndRemembersItsFolder) {
    std::string jpg = MakeJpeg("Photo.JPG", 120, 90);
    // The dialog starts in this folder, which lets the script type a bare file name.
    SetFileDirectory(dir);
    // The filter index counts from 1, so 9 selects patterns[8], "*.*", and descriptions[1] belongs
    // to index 2.
    settings.OpenType = 9;
    AnswerDialog("Photo.JPG");
    DispatchCommand(kCmdOpen, 0);
    ASSERT_EQ(steering::ShownFileDialogs().size(), 1u);
    const steering::ShownFileDialog& shown = steering::ShownFileDialogs()[0];
    EXPECT_FALSE(shown.save);
    EXPECT_EQ(shown.title, "Open Image File");
    EXPECT_EQ(shown.initialDir, dir);
    EXPECT_EQ(shown.initialName, ""); // the name box starts empty
    EXPECT_EQ(shown.filterIndex, 9);
    ASSERT_EQ(shown.descriptions.size(), 11u); // PNG and WebP after "All Files"
    EXPECT_EQ(shown.descriptions[1], "Windows (*.bmp,*.dib)");
    EXPECT_EQ(shown.patterns[8], "*.*");

    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(DocumentPath(), jpg); // the case of the name is kept
    EXPECT_EQ(Title(), "Photo.JPG (120x90x16.7 million) - Tamso 1.A/16");
    EXPECT_EQ(ReopenPath(), jpg);
    // The load replaces the 9 set above with the entry of the format it found.
    EXPECT_EQ(settings.OpenType, 1); // JPEG
    EXPECT_EQ(FileDirectory(), dir);
    std::string cwd;
    // The open moves the process's current directory as well, not only the program's own record of
    // the folder.
    ASSERT_TRUE(CurrentDirectory(cwd));
    EXPECT_EQ(cwd, dir);
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    EXPECT_EQ(WaitDepth(), 0);
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
}

TEST_F(Flows, CancelAtEveryQuestionOfOpenChangesNothing) {
    std::string first = CopyOfSample("first.bmp");
    ASSERT_TRUE(OpenByName(first));
    SetDocumentModified(true);
    // Cancel at "Image was changed": no dialog.
    steering::QueueMessageBoxAnswer(IDCANCEL);
    DispatchCommand(kCmdOpen, 0);
    EXPECT_TRUE(steering::ShownFileDialogs().empty());
    EXPECT_EQ(LastBoxText(), "Image was changed, do you wish to save it?");
    // No to the question, then Cancel in the dialog.
    steering::QueueMessageBoxAnswer(IDNO);
    // No lets the command go on to the dialog, so both a box answer and a dialog script are
    // needed.
    CancelDialog();
    DispatchCommand(kCmdOpen, 0);
    EXPECT_EQ(steering::ShownFileDialogs().size(), 1u);
    EXPECT_EQ(DocumentPath(), first);
    // Answering No saves nothing and does not clear the flag. Since the dialog was then cancelled,
    // the changes are still there and must be asked about again.
    EXPECT_TRUE(DocumentModified());
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(Flows, TheOpenDialogRefusesAMissingFileAndSeesTypesInAnyCase) {
    CopyOfSample("IMG_0001.BMP");
    SetFileDirectory(dir);
    // One script covers both tries, because a refused OK leaves the same dialog open for the next
    // name.
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.TypeName("missing.bmp");
        EXPECT_FALSE(user.PressOk()); // the file must exist: the dialog stays open
        user.TypeName("IMG_0001.BMP");
        EXPECT_TRUE(user.PressOk());
    });
    DispatchCommand(kCmdOpen, 0);
    EXPECT_EQ(DisplayName(), "IMG_0001.BMP");
    EXPECT_EQ(settings.OpenType, 2);
}

TEST_F(Flows, AFileThatIsNotAPictureLeavesTheDocumentUntitled) {
    ASSERT_TRUE(OpenByName(CopyOfSample("a.bmp")));
    ASSERT_TRUE(testsupport::WriteFile(dir + "/notes.txt", std::string("just words\n")));
    AnswerDialog(dir + "/notes.txt");
    DispatchCommand(kCmdOpen, 0);
    EXPECT_NE(LastBoxText().find("File type is not supported:"), std::string::npos);
    EXPECT_TRUE(DocumentUntitled());
    // Unlike the name, the old picture survives: a file refused by its type never gets as far as
    // replacing it.
    EXPECT_TRUE(currentImage.HasImage()); // the picture stays, the name does not
    EXPECT_EQ(ReopenPath(), dir + "/notes.txt");
}

TEST_F(Flows, ReopenAsksAboutChangesFirst) {
    std::string path = CopyOfSample("r.bmp");
    ASSERT_TRUE(OpenByName(path));
    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDCANCEL);
    DispatchCommand(kCmdReopen, 0);
    EXPECT_TRUE(DocumentModified());
    steering::QueueMessageBoxAnswer(IDNO);
    DispatchCommand(kCmdReopen, 0);
    // Here the flag is cleared by the fresh load from disk, not by a save.
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(DocumentPath(), path);
}

TEST_F(Flows, SaveAsStartsWithTheNameAndKeepsTheExtensionInStepWithTheType) {
    // The copy holds BMP data under a .JPG name and still loads, so the content decides the format
    // on opening.
    ASSERT_TRUE(OpenByName(CopyOfSample("PIC.JPG")));
    // Entry 1 is JPEG, so the name in the box changes from PIC.JPG to PIC.jpg as the dialog
    // starts, before the user touches anything.
    settings.SaveType = 1;
    std::string seen;
    // Capturing by reference works here because the script runs inside the DispatchCommand below,
    // while the variable still exists.
    steering::QueueFileDialogScript([&seen](steering::FileDialogUser& user) {
        seen = user.NameText(); // the hook gave the name the chosen type's extension
        user.PickType(5);       // GIF 89a
        EXPECT_EQ(user.NameText(), "PIC.gif");
        EXPECT_TRUE(user.PressOk());
    });
    DispatchCommand(kCmdSaveAs, 0);
    const steering::ShownFileDialog& shown = steering::ShownFileDialogs().at(0);
    EXPECT_EQ(shown.title, "Save Image as");
    EXPECT_EQ(shown.initialName, "PIC.JPG");
    EXPECT_EQ(shown.initialDir, dir);
    EXPECT_EQ(shown.descriptions.size(), 12u);
    EXPECT_EQ(seen, "PIC.jpg");
    EXPECT_EQ(Head(dir + "/PIC.gif", 6), "GIF89a");
    EXPECT_EQ(DocumentPath(), dir + "/PIC.gif");
    EXPECT_EQ(settings.SaveType, 5);
    // The same format in its two numberings: entry 5 of the save list is GIF 89a, whose type code
    // is 4.
    EXPECT_EQ(currentImage.FileType(), 4);
}

// One name typed into Save As and what must come of it. Both pick and saveType are entries of the
// save list, not type codes.
struct SaveAsCase {
    const char* typed;
    int pick;          // type picked before typing (0: the list stays at JPEG)
    const char* magic; // what the file begins with
    int saveType;      // SaveType afterwards
};

TEST_F(Flows, SaveAsTakesTheTypeFromTheExtensionTyped) {
    ASSERT_TRUE(OpenByName(CopyOfSample("s.bmp")));
    const SaveAsCase cases[] = {
        {"a.GIF", 0, "GIF87a", 4},     // a GIF typed with JPEG chosen: GIF 87a
        {"b.dib", 3, "BM", 3},         // .dib with OS/2 chosen stays OS/2
        {"w.dib", 0, "BM", 2},         // .dib with JPEG chosen: Windows
        {"c.ppm", 2, "P6", 8},         // the portable pixmap family, not a bitmap
        {"d.pgm", 2, "P6", 8},
        {"e.jpeg", 2, "\xFF\xD8", 1},  // the long spelling of JPEG
        {"f.tiff", 10, "II", 10},      // TIFF compressed stays compressed
        {"noext", 7, "\x0A", 7},       // no extension: the chosen type, no extension added
    };
    for (const SaveAsCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each save leaves its own type here, so without the reset a case with pick 0 would start
        // from the type of the case before it.
        settings.SaveType = 1;
        AnswerDialog(c.typed, c.pick);
        DispatchCommand(kCmdSaveAs, 0);
        std::string path = dir + "/" + c.typed;
        ASSERT_TRUE(Exists(path));
        // The length comes from strlen, so the expected start must not contain a zero byte.
        EXPECT_EQ(Head(path, std::strlen(c.magic)), c.magic);
        EXPECT_EQ(settings.SaveType, c.saveType);
        EXPECT_EQ(DocumentPath(), path);
    }
    // ImageMagick reads the portable pixmap back.
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(testsupport::ImPixels(dir + "/c.ppm", w, h, rgb));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 160);
}

TEST_F(Flows, SaveAsCancelledWritesNothingAndKeepsTheFormat) {
    std::string path = CopyOfSample("keep.bmp");
    ASSERT_TRUE(OpenByName(path));
    SetDocumentModified(true);
    // A remembered type that differs from the picture's own: opening the dialog with PCX selected
    // must not alter the picture's format when the user cancels.
    settings.SaveType = 7;
    CancelDialog();
    DispatchCommand(kCmdSaveAs, 0);
    EXPECT_EQ(currentImage.FileType(), 1);
    EXPECT_EQ(DocumentPath(), path);
    EXPECT_TRUE(DocumentModified());
    EXPECT_EQ(settings.SaveType, 7);
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(Flows, SaveAsOverAFileAsksBeforeReplacingIt) {
    ASSERT_TRUE(OpenByName(CopyOfSample("src.bmp")));
    std::string other = dir + "/other.pcx";
    // Known text, so an untouched file can be told from a replaced one by its first bytes.
    ASSERT_TRUE(testsupport::WriteFile(other, std::string("not a picture")));
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.PickType(7);
        user.TypeName("other.pcx");
        // The question about replacing comes up inside PressOk, so its answer has to be queued
        // just before it.
        steering::QueueMessageBoxAnswer(IDNO);
        EXPECT_FALSE(user.PressOk()); // not replaced: the dialog stays
        user.PressCancel();
    });
    DispatchCommand(kCmdSaveAs, 0);
    // The text has 13 characters, so this compares the whole of it.
    EXPECT_EQ(Head(other, 13), "not a picture");
    EXPECT_NE(LastBoxText().find("other.pcx already exists."), std::string::npos);

    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.PickType(7);
        user.TypeName("other.pcx");
        steering::QueueMessageBoxAnswer(IDYES);
        EXPECT_TRUE(user.PressOk());
    });
    DispatchCommand(kCmdSaveAs, 0);
    // A PCX file starts with the byte 0x0A, which shows that the text was overwritten by a
    // picture.
    EXPECT_EQ(Head(other, 1), "\x0A");
}

TEST_F(Flows, SaveAsIntoAMissingFolderIsRefusedByTheDialog) {
    ASSERT_TRUE(OpenByName(CopyOfSample("src.bmp")));
    steering::QueueFileDialogScript([this](steering::FileDialogUser& user) {
        user.TypeName(dir + "/no/such/folder/x.bmp");
        EXPECT_FALSE(user.PressOk());
        user.PressCancel();
    });
    DispatchCommand(kCmdSaveAs, 0);
    // Looks for the first missing folder of the path, so a command that created part of the path
    // would fail here too.
    EXPECT_FALSE(Exists(dir + "/no"));
}

TEST_F(Flows, TheGrayscaleQuestionOfSaveAsCanCancel) {
    ASSERT_TRUE(OpenByName(CopyOfSample("g.bmp")));
    settings.SaveJpegGS = 1;
    // The question needs both settings: grayscale saving on, and the warning about it on.
    settings.WarnJpegGsSave = 1;
    settings.SaveType = 1;
    AnswerDialog("g.jpg");
    steering::QueueMessageBoxAnswer(IDCANCEL);
    DispatchCommand(kCmdSaveAs, 0);
    EXPECT_EQ(LastBoxText(), "Are you sure you want to save in GRAYSCALE JPEG format ?");
    EXPECT_FALSE(Exists(dir + "/g.jpg"));
    // Code 1, Windows BMP: a save given up at the question must not leave the picture marked as
    // JPEG.
    EXPECT_EQ(currentImage.FileType(), 1);

    // No saves in colour this once.
    AnswerDialog("g.jpg");
    steering::QueueMessageBoxAnswer(IDNO);
    DispatchCommand(kCmdSaveAs, 0);
    EXPECT_TRUE(Exists(dir + "/g.jpg"));
    // No switches grayscale off for one save only; the setting must be back on afterwards.
    EXPECT_EQ(settings.SaveJpegGS, 1);
    std::string out;
    // ImageMagick names the colour space of the file written: sRGB for a colour picture, Gray for
    // a grayscale one.
    ASSERT_EQ(testsupport::Run(Q(testsupport::ImConvert()) + " " + Q(dir + "/g.jpg") +
                                   " -format %[colorspace] info:",
                               &out),
              0);
    EXPECT_EQ(out, "sRGB");
}

TEST_F(Flows, SaveOfANamedDocumentAsksAndCancelKeepsTheFile) {
    std::string path = CopyOfSample("named.bmp");
    ASSERT_TRUE(OpenByName(path));
    std::vector<uint8_t> before = testsupport::ReadFile(path);
    settings.WarnAllSaves = 1;
    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDNO);
    DispatchCommand(kCmdSave, 0);
    EXPECT_TRUE(DocumentModified());
    EXPECT_TRUE(steering::ShownFileDialogs().empty()); // a named document has no dialog
    steering::QueueMessageBoxAnswer(IDYES);
    DispatchCommand(kCmdSave, 0);
    EXPECT_FALSE(DocumentModified());
    // Only the length is compared, which stays the same for a picture of unchanged size and depth.
    EXPECT_EQ(testsupport::ReadFile(path).size(), before.size());
}

// A cancelled JPEG read keeps the rows it has read, as an untitled picture.
TEST_F(Flows, ALoadCancelledThroughTheBusyMenuLeavesTheRowsReadSoFar) {
    // The size matters: the read must last long enough to look at the message queue before it is
    // done.
    std::string jpg = MakeJpeg("long.jpg", 1600, 1200);
    // A smaller picture is loaded first, so a width of 1600 afterwards can come only from the
    // cancelled read.
    ASSERT_TRUE(OpenByName(CopyOfSample("before.bmp")));
    // The click on "&Loading (click here to cancel)..." waits in the queue; the reader's
    // first poll takes it, and the user confirms.
    PostMessage(hMainWnd, WM_COMMAND, kMsgCancelRequest, 0);
    steering::QueueMessageBoxAnswer(IDYES);
    AnswerDialog(jpg);
    DispatchCommand(kCmdOpen, 0);
    EXPECT_EQ(LastBoxText(), "Are you sure you want to Cancel the operation?");
    EXPECT_TRUE(currentImage.HasImage());
    // The picture has its full size although the read stopped early; the rows not reached are part
    // of it too.
    EXPECT_EQ(currentImage.Width(), 1600);
    EXPECT_TRUE(currentImage.IsIdle());
    // An incomplete picture gets no name, so Save cannot write it over the complete file without
    // asking for one.
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    EXPECT_EQ(WaitDepth(), 0);
    EXPECT_TRUE(InterfaceFree());
    EXPECT_EQ(Title(), "untitled (1600x1200x16.7 million) - Tamso 1.A/16");

    // Answering No lets the load go on.
    PostMessage(hMainWnd, WM_COMMAND, kMsgCancelRequest, 0);
    steering::QueueMessageBoxAnswer(IDNO);
    AnswerDialog(jpg);
    DispatchCommand(kCmdOpen, 0);
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(DocumentPath(), jpg);
}

TEST_F(Flows, TheLoadingMenuAndTheWaitCursorAreUpWhileReading) {
    std::string jpg = MakeJpeg("show.jpg", 1200, 900);
    // The cancel question is asked inside the reader's poll: look at the window then.
    static std::string menuText;
    // The box function below captures nothing, so it hands its findings over in statics. They are
    // cleared first because they keep their values if the test is repeated.
    static bool waiting;
    menuText.clear();
    waiting = false;
    // Replaces the function that shows message boxes, and keeps the old one so that it can be put
    // back.
    MessageBoxBackend old = SetMessageBoxBackend([](HWND, const char*, const char*, UINT) {
        char text[64] = {};
        GetMenuString(GetMenu(hMainWnd), 0, text, sizeof text, MF_BYPOSITION);
        menuText = text;
        waiting = WaitCursorOn();
        return IDNO;
    });
    // Headless boxes are answered from the queue, so that mode has to be off for the function
    // above to be called.
    steering::SetMessageBoxesHeadless(false);
    PostMessage(hMainWnd, WM_COMMAND, kMsgCancelRequest, 0);
    AnswerDialog(jpg);
    DispatchCommand(kCmdOpen, 0);
    // Both switches outlast the test, so they are set back before the checks, and later tests get
    // their queued answers again.
    steering::SetMessageBoxesHeadless(true);
    SetMessageBoxBackend(old);
    EXPECT_EQ(menuText, "&Loading (click here to cancel)...");
    EXPECT_TRUE(waiting);
    // The wait cursor was on during the read, so this shows that it was taken off again at the
    // end.
    EXPECT_FALSE(WaitCursorOn());
    EXPECT_EQ(Title(), "show.jpg (1200x900x16.7 million) - Tamso 1.A/16");
}

TEST_F(Flows, ASaveCancelledThroughTheBusyMenuKeepsTheOldFile) {
    std::string jpg = MakeJpeg("big.jpg", 1600, 1200);
    ASSERT_TRUE(OpenByName(jpg));
    std::vector<uint8_t> before = testsupport::ReadFile(jpg);
    SetDocumentModified(true);
    // Posted in advance because the command returns only when the save is over; the writer finds
    // the message when it looks at the queue.
    PostMessage(hMainWnd, WM_COMMAND, kMsgCancelRequest, 0);
    steering::QueueMessageBoxAnswer(IDYES);
    DispatchCommand(kCmdSave, 0);
    EXPECT_EQ(LastBoxText(), "Are you sure you want to Cancel the operation?");
    // Compares every byte: the document is saved over its own source, so a write broken off
    // halfway must not have touched that file.
    EXPECT_EQ(testsupport::ReadFile(jpg), before);
    EXPECT_TRUE(DocumentModified());
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    EXPECT_EQ(WaitDepth(), 0);
}

TEST_F(Flows, DeleteAsksAndKeepsThePicture) {
    std::string path = CopyOfSample("Del.BMP");
    ASSERT_TRUE(OpenByName(path));
    steering::QueueMessageBoxAnswer(IDNO);
    DispatchCommand(kCmdDeleteFile, 0);
    // The question names the very file deleted, with its own case; a file whose name
    // differs only in case stays.
    std::string twin = CopyOfSample("del.bmp");
    // The twin was created after the question, so the text is the one shown for Del.BMP. The test
    // needs a file system that tells the two names apart.
    EXPECT_EQ(LastBoxText(), "DELETE FILE:\n\n" + dir + "/Del.BMP");
    EXPECT_TRUE(Exists(path));
    steering::QueueMessageBoxAnswer(IDYES);
    DispatchCommand(kCmdDeleteFile, 0);
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(Exists(twin));
    // Only the file goes. Picture and path stay in memory, so the user could still save it again.
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(DocumentPath(), path);
    // Again: the file is gone.
    steering::QueueMessageBoxAnswer(IDYES);
    DispatchCommand(kCmdDeleteFile, 0);
    EXPECT_EQ(LastBoxText(), "Path or file name not found");
}

TEST_F(Flows, DeleteOfAFileInAFolderWithoutWriteAccessSaysSo) {
    // The permission bits set below do not stop root, so that case needs a different failure.
    if (geteuid() == 0) {
        // root may delete anything; the message is checked through a file that is a folder
        std::string sub = dir + "/sub.bmp";
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        // The command works from the document's path alone, so no picture has to be loaded.
        SetDocumentPath(sub);
        steering::QueueMessageBoxAnswer(IDYES);
        DispatchCommand(kCmdDeleteFile, 0);
        EXPECT_EQ(LastBoxText(), "Error deleting file");
        return;
    }
    std::string locked = dir + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    std::string path = locked + "/x.bmp";
    ASSERT_TRUE(testsupport::WriteFile(path, std::string("x")));
    // Removing a file takes write access to its folder, not to the file, so the folder is what
    // gets locked.
    chmod(locked.c_str(), 0555);
    SetDocumentPath(path);
    steering::QueueMessageBoxAnswer(IDYES);
    DispatchCommand(kCmdDeleteFile, 0);
    // Unlocked before the check, so the folder can be cleaned up whatever the result.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(LastBoxText(), "Permission denied");
}

TEST_F(Flows, TheDialogsHelpButtonsOpenTheirTopics) {
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.PressHelp();
        user.PressCancel();
    });
    DispatchCommand(kCmdOpen, 0);
    ASSERT_TRUE(OpenByName(CopyOfSample("h.bmp")));
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) {
        user.PressHelp();
        user.PressCancel();
    });
    DispatchCommand(kCmdSaveAs, 0);
    const auto& calls = steering::HelpCalls();
    // An assertion, because the lines below index both entries. Help was pressed in Open first and
    // in Save As second, which fixes the order of the topics 9 and 10.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(calls[0].data, 9u);
    EXPECT_EQ(calls[1].data, 10u);
}

TEST_F(Flows, TheFileCommandsHaveHandlersAndFollowTheirRules) {
    for (int id : {131, 133, 134, 135, 136, 137, 138, 144, 152, 153, 154, 155, 195, 205}) {
        const CommandInfo* c = FindCommand(id);
        // Stops the test on a number missing from the table, before the pointer is used.
        ASSERT_NE(c, nullptr) << id;
        EXPECT_NE(c->handler, nullptr) << id;
    }
    // Idle work refreshes the menu's grayed items, so it has to run before they are read, and
    // again once a file is open.
    IdleWork();
    EXPECT_TRUE(GetMenuState(hMainMenu, kCmdDeleteFile, MF_BYCOMMAND) & MF_GRAYED); // untitled
    EXPECT_TRUE(GetMenuState(hMainMenu, kCmdSaveAs, MF_BYCOMMAND) & MF_GRAYED); // no picture
    EXPECT_TRUE(GetMenuState(hMainMenu, kCmdFullScreen, MF_BYCOMMAND) & MF_GRAYED);
    ASSERT_TRUE(OpenByName(CopyOfSample("rules.bmp")));
    IdleWork();
    EXPECT_FALSE(GetMenuState(hMainMenu, kCmdDeleteFile, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(hMainMenu, kCmdSaveAs, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(hMainMenu, kCmdFullScreen, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(Flows, TheGrayscaleQuestionOfSaveCanCancelOrSaveInColourOnce) {
    std::string jpg = MakeJpeg("colour.jpg", 64, 48);
    ASSERT_TRUE(OpenByName(jpg));
    std::vector<uint8_t> before = testsupport::ReadFile(jpg);
    settings.SaveJpegGS = 1;
    settings.WarnJpegGsSave = 1;
    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDCANCEL);
    // WarnAllSaves is 0 here, so this question comes from the grayscale warning alone. It names
    // the file, unlike the one Save As asks.
    DispatchCommand(kCmdSave, 0);
    EXPECT_EQ(LastBoxText(),
              "Save this image to file:\n\n" + jpg + "\n\nin GRAYSCALE JPEG format ?");
    EXPECT_EQ(testsupport::ReadFile(jpg), before);
    EXPECT_TRUE(DocumentModified());

    steering::QueueMessageBoxAnswer(IDNO);
    DispatchCommand(kCmdSave, 0);
    // The save in colour did take place, in contrast to the cancelled one above.
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(settings.SaveJpegGS, 1); // on again after this one save
    std::string out;
    ASSERT_EQ(testsupport::Run(Q(testsupport::ImConvert()) + " " + Q(jpg) +
                                   " -format %[colorspace] info:",
                               &out),
              0);
    EXPECT_EQ(out, "sRGB");
}

TEST_F(Flows, ALongNameIsKeptWholeWhenTheTypeChanges) {
    ASSERT_TRUE(OpenByName(CopyOfSample("long.bmp")));
    // With its extension the name has 304 characters, more than the 260 of the Windows MAX_PATH,
    // so a buffer of that size would cut it.
    std::string name(300, 'n');
    name += ".jpg";
    steering::QueueFileDialogScript([name](steering::FileDialogUser& user) {
        // Name first and type second, the reverse of AnswerDialog, because the rewriting of the
        // extension is what is tested here.
        user.TypeName(name);
        user.PickType(7);
        EXPECT_EQ(user.NameText(), std::string(300, 'n') + ".pcx");
        // Cancelled because common file systems limit a name to 255 characters, so this one could
        // not be written.
        user.PressCancel();
    });
    DispatchCommand(kCmdSaveAs, 0);
}
