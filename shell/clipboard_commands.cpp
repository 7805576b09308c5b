// Cut, Copy and Paste, between the picture (or its selection area) and the clipboard.
#include "shell/clipboard_commands.h"

#include "base/message_boxes.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

namespace {

// Copies the area (detached first when it is plain) or the whole picture. `wasPlain`
// tells whether the area was plain before.
bool CopyOut(bool cut, bool& wasPlain) {
    wasPlain = false;
    if (!AreaExists()) return currentImage.CopyToClipboard(settings.CopyClipbdFmt, hMainWnd);
    if (!AreaDetached()) {
        wasPlain = true;
        if (!DetachSelection(cut)) return false;
    }
    return selectionImage.CopyToClipboard(settings.CopyClipbdFmt, hMainWnd);
}

// The picture in the clipboard becomes the document.
void PasteIntoEmptyDocument() {
    if (!currentImage.PasteFromClipboard(hMainWnd)) {
        ShowOutOfMemory();
        return;
    }
    SetDocumentModified(true);
    ZoomForNewPicture();
    FitWindow();
    SetDocumentUntitled();
    UpdateTitle();
}

// Into the area, resampled to its size; the area keeps its place.
void PasteIntoArea() {
    if (!AreaDetached() && !DetachSelection(false)) {
        ShowOutOfMemory();
        return;
    }
    // Built aside, so that a failure leaves the area and its pixels as they were.
    DIBImage pasted;
    int width = selectionImage.Width(), height = selectionImage.Height();
    bool ok = pasted.PasteFromClipboard(hMainWnd);
    if (ok && (pasted.Width() != width || pasted.Height() != height)) ok = pasted.Resize(width, height);
    if (!ok) {
        ShowOutOfMemory();
        return;
    }
    selectionImage.Attach(pasted.Detach());
    MatchSelectionToImage();
    RepaintArea();
}

// Over a picture without an area: the pasted picture floats at the top-left corner.
void PasteAsFloatingArea() {
    DIBImage pasted;
    if (!pasted.PasteFromClipboard(hMainWnd)) {
        ShowOutOfMemory();
        return;
    }
    selectionImage.Attach(pasted.Detach());
    if (!MatchSelectionToImage()) {
        selectionImage.Clear();
        ShowOutOfMemory();
        return;
    }
    RECT r{0, 0, selectionImage.Width() - 1, selectionImage.Height() - 1};
    FloatSelectionImage(r.left, r.top);
}

} // namespace

bool PasteAvailable() {
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP);
}

void CopyCommand() {
    bool wasPlain = false;
    bool ok = CopyOut(false, wasPlain);
    // A plain area's pixels are still in the picture: show it plain again. A detached
    // area keeps floating, so that moved or cut pixels are never thrown away.
    if (wasPlain && AreaDetached()) MakeAreaPlain();
    if (!ok) ShowOutOfMemory();
}

void CutCommand() {
    bool wasPlain = false;
    if (!CopyOut(true, wasPlain)) {
        ShowOutOfMemory();
        return;
    }
    DeleteCommand();
}

void PasteCommand() {
    if (AreaExists()) {
        PasteIntoArea();
    } else if (currentImage.HasImage()) {
        PasteAsFloatingArea();
    } else {
        PasteIntoEmptyDocument();
    }
}

bool CaptureAvailable(bool pickWindow) {
    if (!ScreenGrabAvailable()) return false;
    return !pickWindow || ScreenWindowsAvailable();
}
