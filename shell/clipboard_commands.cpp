// Cut, Copy and Paste, between the picture (or its selection area) and the clipboard.
#include "shell/clipboard_commands.h"

#include "base/message_boxes.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/shell_links.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

namespace area_links {
bool (*detachArea)(bool) = nullptr;
bool (*areaRect)(RECT&) = nullptr;
void (*floatPicture)(const RECT&) = nullptr;
void (*showPlainAgain)() = nullptr;
void (*repaintArea)() = nullptr;
bool (*matchSelectionToImage)() = nullptr;
void Reset() {
    detachArea = nullptr;
    areaRect = nullptr;
    floatPicture = nullptr;
    showPlainAgain = nullptr;
    repaintArea = nullptr;
    matchSelectionToImage = nullptr;
}
} // namespace area_links

bool AreaModulePresent(); // capture_commands.cpp uses it too

namespace {
bool AreaExists() { return links::areaExists && links::areaExists(); }
bool AreaDetached() { return AreaExists() && links::areaDetached && links::areaDetached(); }

// Copies the area (detached first when it is plain) or the whole picture. `wasPlain`
// tells whether the area was plain before.
bool CopyOut(bool cut, bool& wasPlain) {
    wasPlain = false;
    if (!AreaExists()) return currentImage.CopyToClipboard(settings.CopyClipbdFmt, hMainWnd);
    if (!AreaDetached()) {
        wasPlain = true;
        if (!area_links::detachArea || !area_links::detachArea(cut)) return false;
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
    FitWindow();
    SetDocumentUntitled();
    UpdateTitle();
}

// Into the area, resampled to its size; the area keeps its place.
void PasteIntoArea() {
    if (!AreaDetached() && (!area_links::detachArea || !area_links::detachArea(false))) {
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
    area_links::matchSelectionToImage();
    if (area_links::repaintArea) area_links::repaintArea();
}

// Over a picture without an area: the pasted picture floats at the top-left corner.
void PasteAsFloatingArea() {
    DIBImage pasted;
    if (!pasted.PasteFromClipboard(hMainWnd)) {
        ShowOutOfMemory();
        return;
    }
    selectionImage.Attach(pasted.Detach());
    if (!area_links::matchSelectionToImage()) {
        selectionImage.Clear();
        ShowOutOfMemory();
        return;
    }
    RECT r{0, 0, selectionImage.Width() - 1, selectionImage.Height() - 1};
    area_links::floatPicture(r);
}

bool PasteAvailable() {
    if (!IsClipboardFormatAvailable(CF_DIB) && !IsClipboardFormatAvailable(CF_BITMAP)) return false;
    // Over a picture the pasted one floats as an area, which needs the area module.
    return !currentImage.HasImage() || AreaModulePresent();
}
} // namespace

bool AreaModulePresent() {
    return area_links::detachArea && area_links::areaRect && area_links::floatPicture &&
           area_links::matchSelectionToImage;
}

void CopyCommand() {
    bool wasPlain = false;
    bool ok = CopyOut(false, wasPlain);
    // A plain area's pixels are still in the picture: show it plain again. A detached
    // area keeps floating, so that moved or cut pixels are never thrown away.
    if (wasPlain && area_links::showPlainAgain && AreaDetached()) area_links::showPlainAgain();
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
        if (!AreaModulePresent()) return;
        PasteIntoArea();
    } else if (currentImage.HasImage()) {
        if (!AreaModulePresent()) return;
        PasteAsFloatingArea();
    } else {
        PasteIntoEmptyDocument();
    }
}

void InstallClipboardLinks() {
    links::clipboardHasPicture = PasteAvailable;
    links::capturePicking = CapturePickRunning;
    links::captureAvailable = [](bool pickWindow) {
        if (!ScreenGrabAvailable()) return false;
        if (pickWindow && !ScreenWindowsAvailable()) return false;
        return !currentImage.HasImage() || AreaModulePresent();
    };
}
