// The batch run and the batch commands of the desktop program: drops and prepared lists
// go through one run that settles the document, enters the file-sequence state and
// hands the names to the destination of DropTo.
#include "shell/batch_commands.h"
#include "shell/print_commands.h"

#include "base/message_boxes.h"
#include "batch/batch_dialogs.h"
#include "batch/batch_list.h"
#include "batch/contact_labels.h"
#include "batch/contact_sheet.h"
#include "batch/jpeg_batch.h"
#include "batch/print_dlg.h"
#include "codecs/jpeg_options_dlg.h"
#include "color/retouch_dlg.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/busy.h"
#include "shell/command_table.h"
#include "shell/document_history.h"
#include "shell/document_state.h"
#include "shell/folder_step.h"
#include "shell/file_commands.h"
#include "shell/help.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

namespace {
bool runInProgress = false;

// The names of a drop, made absolute (the layer gives local paths already).
std::vector<std::string> DroppedNames(HDROP drop) {
    std::vector<std::string> names;
    UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
        if (!name.empty() && DragQueryFile(drop, i, name.data(), UINT(name.size() + 1)) != 0)
            names.push_back(AbsolutePath(name));
    }
    return names;
}


void CompressDestination() {
    CompressOptions options;
    options.keepLastIn = &currentImage;
    std::vector<CompressOutcome> outcomes;
    CompressFiles(BatchFileNames(), options, &outcomes);
    RestartDocumentHistory();
    // The document is the last file written, under its own name, so that a later Save
    // writes JPEG data only into a JPEG file.
    const CompressOutcome* last = nullptr;
    for (const CompressOutcome& o : outcomes)
        if (o.written) last = &o;
    if (last && currentImage.HasImage()) {
        SetDocumentPath(last->target);
        SetReopenPath(last->target);
    } else if (!currentImage.HasImage()) {
        SetDocumentUntitled();
    }
    SetDocumentModified(false);
    DiscardIconThumbnail();
    UpdateTitle();
}

void ContactSheetDestination() {
    // The second image holds a detached area's pixels: the area goes first, unapplied.
    if (AreaExists()) DropArea(false);
    ContactResult result =
        BuildContactSheetInto(BatchFileNames(), currentImage, selectionImage, RunContactPreview);
    selectionImage.Clear();
    // A probe that failed changed nothing; otherwise the document is the sheet (or
    // empty after a cancelled preview), untitled.
    if (result != ContactResult::Failed || !currentImage.HasImage()) {
        RestartDocumentHistory();
        const bool drawn = result == ContactResult::Built || result == ContactResult::Stopped;
        SetDocumentUntitled();
        SetDocumentModified(drawn && currentImage.HasImage());
    }
    RestoreMainMenu();
    DiscardIconThumbnail();
    FitWindow();
    RealizeImagePalette(hMainWnd, nullptr);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    UpdateTitle();
}

void RunDestination(int destination) {
    switch (destination) {
    case kDropToCompress:
        CompressDestination();
        break;
    case kDropToPrinter:
        PrintBatch(BatchFileNames());
        break;
    case kDropToContactSheet:
        ContactSheetDestination();
        break;
    default:
        RunSlideshow();
        break;
    }
}

// The drop question of the compression, printer and contact-sheet destinations.
bool DropConfirmed(int destination) {
    const char* word = DestinationWord(destination);
    if (!word) return true;
    return AskYesNo("Are you sure you want to drop to %s?", word) == IDYES;
}
} // namespace

// Files remain after the one in work, or a cycling slideshow starts again.
bool RunHasMoreFiles() {
    if (settings.DropTo == kDropToSlideshow && settings.SSCycle) return true;
    return batchIndex + 1 < batchCount;
}

void RunBatch(HDROP drop) {
    // A list with nothing pending, or a run already on the stack: nothing to do.
    if (runInProgress || (!drop && !fileList.active)) {
        if (drop) DragFinish(drop);
        return;
    }
    runInProgress = true;
    if (hMainWnd) DragAcceptFiles(hMainWnd, FALSE);
    const bool fromDrop = !fileList.active;
    std::vector<std::string> dropped;
    if (fromDrop) {
        dropped = PicturesOfNames(DroppedNames(drop));
        SetDropSource(&dropped);
    }

    if (ConfirmDiscard()) {
        std::string unused;
        batchCount = GetBatchFile(-1, unused);
        batchIndex = 0;
        if (fromDrop && batchCount == 1) {
            // One dropped file (or a folder's first picture) is simply opened, as a name
            // on the command line is: in the main window, not as a slideshow of one.
            std::string name;
            GetBatchFile(0, name);
            OpenByName(name);
        } else {
            const int destination = settings.DropTo;
            EnterSequence();
            if (!fromDrop || DropConfirmed(destination)) RunDestination(destination);
            LeaveSequence();
        }
    }

    if (fileList.active)
        FileListEnd();
    else
        SetDropSource(nullptr);
    if (drop) DragFinish(drop);
    if (hMainWnd && !Exiting()) DragAcceptFiles(hMainWnd, TRUE);
    runInProgress = false;
}

bool PrepareCommandLineList(const std::vector<std::string>& names) {
    if (!FileListBegin(int(names.size()), kDropToSlideshow)) return false;
    for (const std::string& n : names)
        if (!FileListAdd(n)) return false; // the list has ended itself
    return true;
}

void MultipleOpenCommand() {
    if (RunMultipleOpen(hMainWnd)) PostMessage(hMainWnd, WM_USER, kMsgRunFileList, 0);
}

void SlideshowOptionsCommand() {
    RunSlideshowOptions(hMainWnd);
}

void ContactSheetOptionsCommand() {
    RunContactSheetOptions(hMainWnd);
}

void InstallBatchCommands() {
    InstallContactLabelService(GdiContactLabelService());
}
