/*
 * Carries the document between disk and memory: currentImage does the reading and writing, and the
 * functions here keep the path, the modified flag, the busy menu and the title in step with it.
 * Open and Reopen run ConfirmDiscard before they replace the picture. Saving an untitled document
 * passes from SaveCommand to SaveAsCommand, whose dialog result goes to SaveAsWithName. The
 * modified flag links the two halves: the save functions clear it only after a successful write,
 * and ConfirmDiscard reads it to learn whether the save worked.
 */
#include "shell/file_commands.h"
#include "shell/batch_commands.h"

#include "base/message_boxes.h"
#include "codecs/codec_common.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/busy.h"
#include "shell/document_state.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"
#include "ui/file_types.h"
#include "ui/gui/file_dialogs.h"

namespace {
constexpr int kLoadingMenu = 2;
constexpr int kSavingMenu = 3;

// UpdateWindow has WM_PAINT handled before it returns, so the window is redrawn before the load or
// save that follows begins, not when the message loop next runs.
void RepaintNow() {
    if (!hMainWnd) return;
    InvalidateRect(hMainWnd, nullptr, TRUE);
    UpdateWindow(hMainWnd);
}

// "Save this image to file" turns grayscale JPEG saving off for one save when the user
// answers No; this puts it back afterwards.
struct GrayscaleSaveOverride {
    // Set only by TurnOff. The destructor writes back a plain 1 and no remembered value, which
    // fits because both callers reach TurnOff only while SaveJpegGS is on.
    bool changed = false;
    void TurnOff() {
        settings.SaveJpegGS = 0;
        changed = true;
    }
    ~GrayscaleSaveOverride() {
        if (changed) settings.SaveJpegGS = 1;
    }
};
} // namespace

bool ConfirmDiscard() {
    // Comes before the flag is read, so that a change made by settling the area is counted in the
    // question below.
    if (!SettleSelection()) return false;
    if (!DocumentModified()) return true;
    int answer = AskYesNoCancel("Image was changed, do you wish to save it?");
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        SaveCommand();
        // A save that failed or was called off leaves the changes unsaved: going on
        // would throw them away.
        if (DocumentModified()) return false;
    }
    // Reached after a good save and also after No. On No the flag is still set here; the load that
    // follows clears it.
    return true;
}

bool OpenByName(const std::string& givenPath) {
    return OpenByName(givenPath, ProgramReporter());
}

// Does not ask about unsaved changes: a caller that may hold some runs ConfirmDiscard first, as
// ReopenCommand does.
bool OpenByName(const std::string& givenPath, CodecReporter& reporter) {
    std::string path = AbsolutePath(givenPath);
    SetBusyName(ShownFileName(path));
    ShowBusyMenu(kLoadingMenu);
    SetFileDirectoryFrom(path);
    BeginWait();
    RepaintNow();
    // Set before the load, so a file that fails to read is remembered too: Reopen can try it
    // again, and stepping through the folder goes on from it while the document is untitled.
    SetReopenPath(path);

    bool ok = currentImage.Load(path.c_str(), reporter);
    ZoomForNewPicture();
    if (ok) {
        SetOpenType(OpenFilterIndexForType(currentImage.FileType()));
        SetDocumentPath(path);
        SetFileDirectoryFrom(path);
    } else {
        SetDocumentUntitled();
        bool moreToCome = RunHasMoreFiles();
        // The question needs a run that is still going and has files left, so a failure on the
        // last file ends without it.
        if (SequenceRunning() && !SequenceCancelled() && moreToCome &&
            AskYesNo("Cancel remaining open operations ?") == IDYES)
            SetSequenceCancelled(true);
    }

    // Cleared after a failed load as well; otherwise the next command would ask to save changes
    // that were already settled.
    SetDocumentModified(false);
    EndWait();
    UpdateTitle();
    DiscardIconThumbnail();
    // Between the files of a sequence the menu and the window size are left alone; only a load
    // outside one puts them back here.
    if (!SequenceRunning()) {
        RestoreMainMenu();
        FitWindow();
    }
    return ok;
}

void ReopenCommand() {
    // With nothing to reopen the command ends before ConfirmDiscard, so the user is not asked to
    // save for no purpose.
    if (ReopenPath().empty() || !ConfirmDiscard()) return;
    std::string path = ReopenPath();
    OpenByName(path);
}

std::string SaveFormatName(int fileType) {
    if (fileType == kTypeJpeg && settings.SaveJpegGS) return "GRAYSCALE JPEG";
    return FileTypeName(fileType);
}

void SaveCommand() {
    if (DocumentUntitled()) {
        SaveAsCommand();
        return;
    }
    const std::string path = DocumentPath();
    GrayscaleSaveOverride grayscale;
    int type = currentImage.FileType();
    // The general warning comes first and excludes the grayscale one: it only names the format,
    // and any answer but Yes ends the save. The grayscale question has three outcomes: Yes saves
    // in grayscale, No saves with the setting off for this one save, Cancel writes nothing.
    if (settings.WarnAllSaves) {
        if (AskYesNo("Save this image to file:\n\n%s\n\nin %s format?", path.c_str(),
                     SaveFormatName(type).c_str()) != IDYES)
            return;
    } else if (settings.WarnJpegGsSave && settings.SaveJpegGS && type == kTypeJpeg) {
        int answer = AskYesNoCancel("Save this image to file:\n\n%s\n\nin %s format ?",
                                    path.c_str(), "GRAYSCALE JPEG");
        if (answer == IDCANCEL) return;
        if (answer == IDNO) grayscale.TurnOff();
    }

    BeginWait();
    SetFileDirectoryFrom(path);
    ShowBusyMenu(kSavingMenu);
    SetBusyName(ShownFileName(path));
    RepaintNow();
    if (currentImage.Save(path.c_str())) SetDocumentModified(false);

    EndWait();
    RestoreMainMenu();
    UpdateTitle();
}

bool SaveAsWithName(const std::string& givenPath, int saveTypeIndex) {
    std::string path = AbsolutePath(givenPath);
    SetBusyName(ShownFileName(path));
    // The steps below work from settings.SaveType and not from the argument, so the choice has to
    // be stored first.
    SetSaveType(saveTypeIndex);
    GrayscaleSaveOverride grayscale;
    if (settings.SaveType == 1 && settings.WarnJpegGsSave && settings.SaveJpegGS) {
        int answer =
            AskYesNoCancel("Are you sure you want to save in %s format ?", "GRAYSCALE JPEG");
        if (answer == IDCANCEL) return false;
        if (answer == IDNO) grayscale.TurnOff();
    }
    // Taken only now: a Save As called off must not change the format a later Save
    // writes under the old name.
    currentImage.SetFileType(FileTypeForSaveType(settings.SaveType));

    BeginWait();
    SetFileDirectoryFrom(path);
    ShowBusyMenu(kSavingMenu);
    RepaintNow();
    bool ok = currentImage.Save(path.c_str());
    // The name and the flag change only after a good write, so after a failed one ConfirmDiscard
    // still finds unsaved changes.
    if (ok) {
        SetDocumentModified(false);
        SetDocumentPath(path);
        UpdateTitle();
    }

    EndWait();
    RestoreMainMenu();
    UpdateTitle();
    return ok;
}

void SaveAsCommand() {
    std::string path = DocumentPath();
    int index = ValidSaveType(settings.SaveType);
    if (!SaveFileDialog(hMainWnd, path, "Save Image as", SaveTypes(), index, DisplayName(),
                        FileDirectory()))
        return;
    // The name typed may carry an extension that disagrees with the type picked in the list. It is
    // settled here because SaveAsWithName takes the index as final.
    index = SaveTypeFromName(path, index);
    SaveAsWithName(path, index);
}

void OpenCommand() {
    if (!ConfirmDiscard()) return;
    std::string chosen;
    int index = ValidOpenType(settings.OpenType);
    if (!OpenFileDialog(hMainWnd, chosen, "Open Image File", OpenTypes(), index, DisplayName(),
                        FileDirectory()))
        return;
    settings.OpenType = ValidOpenType(index);
    std::string path = AbsolutePath(chosen);

    // Cleared only once a file has been chosen: after No in ConfirmDiscard and then a cancelled
    // dialog, the picture still counts as changed.
    SetDocumentModified(false);
    SetBusyName(ShownFileName(path));
    ShowBusyMenu(kLoadingMenu);
    SetFileDirectory(RememberDirectory(path));
    SetReopenPath(path);
    BeginWait();
    RepaintNow();

    // The name goes to the reader, and is shown, with its own case.
    bool ok = currentImage.Load(path.c_str());
    ZoomForNewPicture();
    if (ok) {
        SetOpenType(OpenFilterIndexForType(currentImage.FileType()));
        SetDocumentPath(path);
        SetFileDirectory(RememberDirectory(path));
    } else {
        SetDocumentUntitled();
    }

    DropViewSource(); // painted from the old picture while the read began
    DiscardIconThumbnail();
    EndWait();
    RestoreMainMenu();
    FitWindow();
    UpdateTitle();
}

void DeleteDocumentFile() {
    if (DocumentUntitled()) return;
    DeleteFileCommand(DocumentPath());
}
