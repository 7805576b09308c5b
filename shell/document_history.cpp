#include "shell/document_history.h"

#include "document/dib_image.h"
#include "platform/kernel.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/command_table.h"
#include "shell/document_state.h"
#include "shell/shell_state.h"
#include "shell/undo_history.h"

namespace {
// One document, one history; it goes with the document (ReleaseShellState restarts it).
UndoHistory history;
unsigned seenChanges = 0;

bool HistoryOn() {
    return settings.EnableUndo != 0 && currentImage.UndoEnabled();
}

// Whether handling the message may change the picture: a click or a release (it may
// apply or cut an area), or a command that works on a picture. Ctrl+K runs the macro
// whether or not a picture is shown, so its row says Always, yet it retouches one.
bool MayChangePicture(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return true;
    case WM_COMMAND:
    case WM_USER: {
        const int id = message == WM_COMMAND ? int(LOWORD(wParam)) : int(wParam);
        const CommandInfo* row = FindCommand(id);
        return row && (row->rule != EnableRule::Always || id == kCmdRunMacro);
    }
    default:
        return false;
    }
}

void Sync(bool hold) {
    if (!HistoryOn() || !currentImage.HasImage()) {
        RestartDocumentHistory();
        return;
    }
    if (DocumentChangeCount() != seenChanges) {
        seenChanges = DocumentChangeCount();
        history.Changed();
    }
    if (hold) history.Record(currentImage, DocumentHistoryBound());
}
} // namespace

uint64_t DocumentHistoryBound() {
    return PictureMemoryCeiling() / 4;
}

void HistoryBeforeMessage(UINT message, WPARAM wParam) {
    Sync(MayChangePicture(message, wParam));
}

void HoldShownState() {
    Sync(true);
}

void RestartDocumentHistory() {
    history.Restart();
    seenChanges = DocumentChangeCount();
}

bool StepDocumentHistory(int direction) {
    if (!HistoryOn() || !currentImage.HasImage()) return false;
    Sync(true);
    if (!history.Step(currentImage, direction)) return false;
    // A step is a change of the picture, yet not a new state.
    SetDocumentModified(true);
    seenChanges = DocumentChangeCount();
    return true;
}

void NoteUndoExchange() {
    if (HistoryOn()) history.Exchanged();
}

bool DocumentHistoryCanStep(int direction) {
    return HistoryOn() && history.CanStep(direction);
}
