// The selection area's operations: detaching, applying, dropping, the rectangle, the
// Crop, Undefine and Apply commands, and what the main window and the view ask of the
// area.
#include "shell/selection.h"
#include "shell/clipboard_commands.h"
#include "shell/edit_commands.h"
#include "settings/settings_store.h"
#include "shell/selection_internal.h"

#include "base/message_boxes.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "settings/settings.h"
#include "shell/document_state.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

void InstallFrameBrushes(); // selection_frame.cpp

using namespace area;

namespace {
// A duplicate of the picture for undo, when undo is on and can take it.
HGLOBAL DuplicateForUndo() {
    if (!settings.EnableUndo || !currentImage.UndoEnabled()) return nullptr;
    return currentImage.DuplicateDib();
}

// Null means that no copy was taken, so callers can pass the result of DuplicateForUndo untested.
void RecordUndo(HGLOBAL before) {
    if (before) TakeUndoImage(before);
}

// After a paste changed the palette of a palette picture, all of it is drawn again.
void RepaintAfterPaste(const RECT& r) {
    if (!currentImage.IsTrueColor() && hMainWnd) {
        InvalidateRect(hMainWnd, nullptr, FALSE);
        UpdateWindow(hMainWnd);
    } else {
        RepaintNow(r);
    }
}
} // namespace

bool AreaExists() {
    return st.state != None;
}

bool AreaDetached() {
    return Detached();
}

bool SelectionRect(RECT& rect) {
    if (st.state == None) return false;
    rect = st.rect;
    return true;
}

// Copies the area's pixels to selectionImage and marks the area detached. An area must exist,
// which the callers check first. A failed copy puts the frame back and leaves the picture
// untouched; after a success the frame is not redrawn here.
bool DetachArea(bool cut) {
    EraseFrame();
    const RECT r = st.rect;
    if (!selectionImage.CopyRegion(currentImage, r.left, r.top, r.right, r.bottom)) {
        ShowOutOfMemory();
        DrawFrame();
        return false;
    }
    st.detachedLevel = kDetached;
    if (cut) {
        WaitScope wait;
        // Taken before FillBackground, or undo would bring back the already emptied place.
        HGLOBAL before = DuplicateForUndo();
        SetDocumentModified(true);
        currentImage.FillBackground(&r);
        RepaintNow(r);
        RecordUndo(before);
    }
    return true;
}

bool DetachSelection(bool cut) {
    if (st.state == None) return false;
    if (st.detachedLevel) return true;
    return DetachArea(cut);
}

// Without a detached area this does nothing. The undo copy is made before the paste overwrites the
// pixels, and when there is none the paste still goes ahead. selectionImage may be cleared only
// after PasteFrom has read it.
void ApplyArea() {
    if (!Detached()) return;
    WaitScope wait;
    HGLOBAL before = DuplicateForUndo();
    const RECT r = st.rect;
    currentImage.PasteFrom(r.left, r.top, selectionImage, 0, 0, r.right - r.left, r.bottom - r.top);
    RepaintAfterPaste(r);
    selectionImage.Clear();
    RecordUndo(before);
    RemoveArea();
    SetDocumentModified(true);
}

bool DropArea(bool ask) {
    if (st.state == None) return true;
    if (!st.detachedLevel) {
        RemoveArea();
        return true;
    }
    if (ask) {
        // The answer No falls through to the discarding below, the same path as a call that does
        // not ask.
        int answer = AskYesNoCancel("Apply detached selection area ?");
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) {
            ApplyArea();
            return true;
        }
    }
    const RECT r = st.rect;
    // Removed before the repaint: DetachedAreaAt then answers false, so the view is no longer told
    // of floating pixels and the picture beneath can show.
    RemoveArea();
    selectionImage.Clear();
    RepaintNow(r);
    return true;
}

bool SettleSelection() {
    return DropArea(true);
}

void DropPlainArea() {
    if (st.state != None && !st.detachedLevel) RemoveArea();
}

bool MatchSelectionToImage() {
    if (!selectionImage.HasImage() || !currentImage.HasImage()) return false;
    if (currentImage.IsTrueColor()) {
        if (selectionImage.IsTrueColor()) return true;
        return selectionImage.ChangeColorDepth(0, settings.UseDithering != 0, false);
    }
    // 256 entries hold the largest colour table a DIB can have. This branch maps even when both
    // tables agree; FloatSelectionImage asks SameFormat first to spare that work.
    RGBQUAD table[256];
    currentImage.GetColorTable(table);
    return selectionImage.MapToColorTable(currentImage.NumColors(), settings.UseDithering != 0, table);
}

void SetAreaRect(int left, int top, int right, int bottom) {
    bool shown = st.state != None;
    // EraseFrame works out the pieces from st.rect, so it has to run while the old rectangle is
    // still there.
    if (shown) EraseFrame();
    st.rect = RECT{left, top, right, bottom};
    if (shown) DrawFrame();
}

void RepaintArea() {
    if (st.state == None) return;
    RepaintNow(st.rect);
    DrawFrame();
}

void ReplaceArea(int left, int top, int right, int bottom) {
    if (st.state == None) return;
    // The floating pixels may already have their new shape, and erasing paints them at
    // the old corner: the old place is repainted with its frame once the area has moved.
    // The frame keeps its screen size at every zoom: its reach in picture pixels.
    const ViewScale z = ViewZoom();
    // The corner handles reach three frame widths beyond the area in view pixels. Times den / num
    // this becomes picture pixels, rounded up so that no rim is missed: width 1 at zoom 2/1 gives
    // (3 + 1) / 2 = 2, width 4 at zoom 1/2 gives 24.
    const int margin = int((int64_t(3) * st.frameWidth * z.den + z.num - 1) / z.num);
    const RECT old{st.rect.left - margin, st.rect.top - margin, st.rect.right + margin,
                   st.rect.bottom + margin};
    EraseFrame();
    st.rect = RECT{left, top, right, bottom};
    RepaintNow(old);
    RepaintNow(st.rect);
    DrawFrame();
}

void MakeAreaPlain() {
    if (st.state == None) return;
    const RECT r = st.rect;
    EraseFrame();
    selectionImage.Clear();
    // Level 0 comes before the repaint, so that DetachedAreaAt no longer reports floating pixels,
    // and before DrawFrame, which then adds the corner handles of a plain area.
    st.detachedLevel = 0;
    st.state = Idle;
    st.frameHidden = false;
    RepaintNow(r);
    StartTimer();
    DrawFrame();
}

// Whether selectionImage already has the picture's format and colours.
bool SameFormat() {
    if (currentImage.IsTrueColor() != selectionImage.IsTrueColor()) return false;
    if (currentImage.IsTrueColor()) return true;
    // The tables must agree entry by entry, since the pixels are indexes: the same colours in
    // another order count as different. The reserved byte is not compared.
    int n = currentImage.NumColors();
    if (n != selectionImage.NumColors()) return false;
    RGBQUAD a[256], b[256];
    currentImage.GetColorTable(a);
    selectionImage.GetColorTable(b);
    for (int i = 0; i < n; ++i)
        if (a[i].rgbRed != b[i].rgbRed || a[i].rgbGreen != b[i].rgbGreen || a[i].rgbBlue != b[i].rgbBlue)
            return false;
    return true;
}

bool FloatSelectionImage(int left, int top) {
    // The conversion runs only when the formats differ. On failure selectionImage is emptied, so
    // the caller must not use it afterwards.
    if (!selectionImage.HasImage() || (!SameFormat() && !MatchSelectionToImage())) {
        selectionImage.Clear();
        return false;
    }
    // The earlier area goes while st.rect still describes it, so that its frame is erased at the
    // right place.
    if (st.state != None) RemoveArea();
    // The rectangle is inclusive, hence the - 1: an image 100 wide placed at left 20 ends at 119.
    st.rect = RECT{left, top, left + selectionImage.Width() - 1, top + selectionImage.Height() - 1};
    st.state = Idle;
    st.detachedLevel = kDetached;
    st.frameHidden = false;
    RepaintNow(st.rect);
    StartTimer();
    DrawFrame();
    return true;
}

void CropCommand() {
    if (st.cropping || st.state == None) return;
    // Refuses a second crop that arrives while this one is still running.
    st.cropping = true;
    if (st.detachedLevel || DetachArea(false)) {
        // The crop swaps whole pictures by handle: the old one is taken out and the area's pixels
        // become the document. A plain area was first copied to selectionImage by DetachArea for
        // this.
        HGLOBAL before = currentImage.Detach();
        currentImage.Attach(selectionImage.Detach());
        // The detached block has no other owner. With undo off it is freed here, otherwise
        // RecordUndo passes it to the undo module.
        if (!settings.EnableUndo && before) {
            GlobalFree(before);
            before = nullptr;
        }
        RecordUndo(before);
        StopTimer();
        // The state is reset here without RemoveArea, whose EraseFrame would look for the old
        // rectangle in the new, smaller picture.
        st.state = None;
        st.detachedLevel = 0;
        st.frameHidden = false;
        SetDocumentModified(true);
        FitWindow();
    }
    st.cropping = false;
}

void UndefineCommand() {
    DropArea(false);
}

void ApplyAreaCommand() {
    ApplyArea();
}

void InstallSelectionArea() {
    // Meant to run once: the reset forgets brush handles without deleting them, so
    // ReleaseSelectionArea would have to come before a second call.
    st = AreaState{};
    // A thick frame at interface scale 2 is 4 * 2 = 8 view pixels wide.
    st.frameWidth = (settings.ThickAreaFrame ? 4 : 1) * InterfaceScale();
    selectionImage.EnableUndo(false);
    InstallFrameBrushes();
}

LRESULT SelectionMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return AreaMouse(hwnd, message, wParam, lParam);
}

void SelectionFrameTimer() {
    AreaTimer();
}

bool DetachedAreaAt(POINT& topLeft) {
    if (!Detached()) return false;
    topLeft = POINT{st.rect.left, st.rect.top};
    return true;
}

bool AreaOldPlaceRepainting() {
    return st.state == OldPlace;
}

bool AreaTracking() {
    return Tracking();
}

void ShowAreaFrame(bool visible) {
    // Keeps the flag from the hiding call for the showing call. The calls must come in pairs: a
    // second hide in a row would store true here, and the next show would leave the frame hidden.
    static bool wasHidden = false;
    if (!visible) {
        EraseFrame();
        wasHidden = st.frameHidden;
        st.frameHidden = true;
    } else {
        st.frameHidden = wasHidden;
        DrawFrame();
    }
}
