// The document's file flows: open by name, Reopen, Save and the save question, and the
// question about unsaved changes.
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "platform/win_commdlg_steering.h"
#include "ui/file_types.h"
#include "shell_fixture.h"

#include <sys/stat.h>

// Calls the document's file functions on a live main window and checks what they leave behind:
// path, modified flag, settings, message text and menu. A command asks its question before it
// returns, so each test queues the answer or the dialog script before the call that needs it. The
// recurring checks that the window has hMainMenu again and that WaitDepth() is 0 show that a load
// or save has undone its busy state, also after a refusal or a failure.
class FileCommands : public ShellTest {
  protected:
    // Works on a copy, so a test can save over the file without changing the sample. The check is
    // EXPECT because the ASSERT macros return without a value and cannot stand in a function that
    // returns a string.
    std::string CopyOfSample(const std::string& name) {
        std::string path = testsupport::TempDir("files") + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, testsupport::ReadFile(SampleBmp())));
        return path;
    }
};

TEST_F(FileCommands, OpenByNameLoadsAndNamesTheDocument) {
    std::string path = CopyOfSample("Holiday.BMP");
    ASSERT_TRUE(OpenByName(path));
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(DocumentPath(), path); // the case of the name is kept
    EXPECT_EQ(DisplayName(), "Holiday.BMP");
    EXPECT_EQ(ReopenPath(), path);
    EXPECT_EQ(FileDirectory(), DirectoryOf(path));
    // OpenType counts the entries of the dialog's type list from 1. It is not the type code that
    // FileType() gives, which is 1 for the same format.
    EXPECT_EQ(settings.OpenType, 2); // Windows BMP
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(WaitDepth(), 0);
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    EXPECT_EQ(Title(), "Holiday.BMP (240x160x16.7 million) - Tamso 1.A/16");
}

TEST_F(FileCommands, AFileThatCannotBeReadLeavesTheDocumentUntitled) {
    std::string path = testsupport::TempDir("files") + "/notes.txt";
    ASSERT_TRUE(testsupport::WriteFile(path, std::string("just some words\n")));
    // A document that already has a name is needed here; without it the untitled check below would
    // hold before anything was tried.
    ASSERT_TRUE(OpenByName(CopyOfSample("a.bmp")));
    EXPECT_FALSE(OpenByName(path));
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_NE(LastBoxText().find("File type is not supported:"), std::string::npos);
    // The failed path replaces a.bmp as the one to reopen, so Reopen would try the unreadable file
    // again.
    EXPECT_EQ(ReopenPath(), path);
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(FileCommands, ReopenLoadsTheLastPathAgain) {
    std::string path = CopyOfSample("r.bmp");
    ASSERT_TRUE(OpenByName(path));
    DispatchCommand(kCmdDelete, 0); // Delete empties the document
    ASSERT_FALSE(currentImage.HasImage());
    // Emptying the document leaves the remembered path alone, and that path is all Reopen has to
    // go by.
    ReopenCommand();
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(DocumentPath(), path);
}

TEST_F(FileCommands, SaveAsksAndWritesTheFile) {
    std::string path = CopyOfSample("s.bmp");
    ASSERT_TRUE(OpenByName(path));
    SetDocumentModified(true);
    // Makes Save of a named document ask; with 0 it would write at once.
    settings.WarnAllSaves = 1;
    steering::QueueMessageBoxAnswer(IDNO);
    SaveCommand();
    EXPECT_EQ(LastBoxText(), "Save this image to file:\n\n" + path + "\n\nin Windows BMP format?");
    // A refused save must keep the flag, or the next discard would drop the changes without a
    // question.
    EXPECT_TRUE(DocumentModified());

    steering::QueueMessageBoxAnswer(IDYES);
    SaveCommand();
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    EXPECT_EQ(WaitDepth(), 0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // ImageMagick decodes the file, so the check does not depend on the program's own reader.
    ASSERT_TRUE(testsupport::ImPixels(path, w, h, rgb));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 160);
}

TEST_F(FileCommands, SaveOfAnUntitledPictureGoesThroughSaveAs) {
    ASSERT_TRUE(currentImage.Create(4, 4, true));
    SetDocumentModified(true);
    std::string target = testsupport::TempDir("files") + "/new.pcx";
    // The script runs later, inside SaveCommand, while the dialog is up.
    steering::QueueFileDialogScript([target](steering::FileDialogUser& user) {
        user.PickType(7); // PCX
        user.TypeName(target);
        EXPECT_TRUE(user.PressOk());
    });
    settings.WarnAllSaves = 1;
    SaveCommand();
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()); // Save As does not ask
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(DocumentPath(), target);
    // FileType() holds a type code. Entry 7 of the save list happens to map to code 7, so the two
    // numbers agree for PCX.
    EXPECT_EQ(currentImage.FileType(), 7);
    EXPECT_EQ(DisplayName(), "new.pcx");
}

TEST_F(FileCommands, DiscardAsksAndAFailedSaveKeepsTheDocument) {
    ASSERT_TRUE(currentImage.Create(4, 4, true));
    EXPECT_TRUE(ConfirmDiscard()); // nothing changed: no question
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());

    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(ConfirmDiscard());
    EXPECT_EQ(LastBoxText(), "Image was changed, do you wish to save it?");
    steering::QueueMessageBoxAnswer(IDNO);
    EXPECT_TRUE(ConfirmDiscard());

    // Yes, but the picture has no name and Save As is cancelled: the changes would be
    // lost, so the command stops.
    steering::QueueMessageBoxAnswer(IDYES);
    // Two answers are needed in turn: Yes to the question, then Cancel in the Save As dialog that
    // it leads to.
    steering::QueueFileDialogScript([](steering::FileDialogUser& user) { user.PressCancel(); });
    EXPECT_FALSE(ConfirmDiscard());
    EXPECT_TRUE(DocumentModified());
    // A script used up proves that the dialog did open, so the refusal came from its Cancel.
    EXPECT_EQ(steering::PendingFileDialogScripts(), 0);

    // Yes with a file that cannot be written.
    std::string dir = testsupport::TempDir("readonly");
    // The folder is never created, so the write must fail.
    SetDocumentPath(dir + "/missing-folder/x.bmp");
    currentImage.SetFileType(1);
    // Keeps Save from asking a question of its own, so the one queued answer goes to the question
    // about changes.
    settings.WarnAllSaves = 0;
    steering::QueueMessageBoxAnswer(IDYES);
    EXPECT_FALSE(ConfirmDiscard());
    EXPECT_TRUE(DocumentModified());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(FileCommands, ADetachedAreaCancelledStopsTheDiscard) {
    ASSERT_TRUE(currentImage.Create(20, 10, true));
    SelectPlainArea(RECT{1, 1, 5, 5});
    ASSERT_TRUE(DetachSelection(false));
    steering::QueueMessageBoxAnswer(IDCANCEL); // "Apply detached selection area ?"
    EXPECT_FALSE(ConfirmDiscard());
    EXPECT_TRUE(AreaDetached());
    steering::QueueMessageBoxAnswer(IDNO); // discarded
    EXPECT_TRUE(ConfirmDiscard());
    // No removes the floating area altogether, so no selection is left either.
    EXPECT_FALSE(AreaExists());
}

TEST_F(FileCommands, AFailedFileInASequenceOffersToCancelTheRest) {
    // A cycling slideshow always has more to come.
    settings.DropTo = 111;
    settings.SSCycle = 1;
    // The busy menu goes up before the sequence starts, so the test can tell whether a failed open
    // inside the sequence takes it down.
    ASSERT_TRUE(ShowBusyMenu(4));
    EnterSequence();
    steering::QueueMessageBoxAnswer(IDYES);
    EXPECT_FALSE(OpenByName("/no/such/one.jpg"));
    EXPECT_EQ(LastBoxText(), "Cancel remaining open operations ?");
    EXPECT_TRUE(SequenceCancelled());
    EXPECT_NE(GetMenu(hMainWnd), hMainMenu); // the running sequence restores it itself
    // The last file of a run does not ask.
    SetSequenceCancelled(false);
    settings.SSCycle = 0;
    size_t boxes = steering::ShownMessageBoxes().size();
    EXPECT_FALSE(OpenByName("/no/such/two.jpg"));
    // Counts boxes instead of reading text, because one more box means the error was shown and the
    // question was not.
    EXPECT_EQ(steering::ShownMessageBoxes().size(), boxes + 1); // only "Cannot open"
    LeaveSequence();
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(FileCommands, SaveIndexMapsToTypeCodes) {
    // The position is the entry in the save list and the value its type code: entry 1 (JPEG) gives
    // 5 and entry 5 (GIF 89a) gives 4. Code 11 is skipped, so entry 11 gives 12. Entries 0 and 13
    // lie outside the list of 12 and give 0.
    const int expected[] = {0, 5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 0};
    for (int i = 0; i <= 13; ++i)
        EXPECT_EQ(FileTypeForSaveType(i), expected[i]) << i;
    settings.SaveJpegGS = 1;
    // SaveFormatName takes the type code, not the list entry, so 5 is JPEG here and 4 is GIF 89a.
    EXPECT_EQ(SaveFormatName(5), "GRAYSCALE JPEG");
    settings.SaveJpegGS = 0;
    EXPECT_EQ(SaveFormatName(5), "JPEG");
    EXPECT_EQ(SaveFormatName(4), "GIF89a");
}
