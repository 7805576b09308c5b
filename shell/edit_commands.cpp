// New, Undo, Resize, Redimension, the flips and the quarter turns. With a selection area
// the geometric commands work on the detached area (detached without cutting first);
// without one, on the picture.
#include "shell/edit_commands.h"

#include "base/message_boxes.h"
#include "color/color_depth_dlg.h"
#include "document/dib_image.h"
#include "document/size_dlg.h"
#include "platform/busy_host.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "shell/help.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

#include <cstring>

namespace {

// Detaches the area without cutting; false (after the message) when that fails.
bool DetachForChange(RECT& rect) {
    if (!DetachSelection(false) || !SelectionRect(rect)) {
        ShowOutOfMemory();
        return false;
    }
    return true;
}

SizePair PictureSize(const DIBImage& image) {
    return {image.Width(), image.Height()};
}

void PictureChanged(bool refit) {
    SetDocumentModified(true);
    if (refit) FitWindow();
    else InvalidateRect(hMainWnd, nullptr, FALSE);
    UpdateTitle();
}

// Resize and Redimension share their shape: a dialog for the area or the picture, then
// the operation. `areaRect` gives the area's new rectangle from the old one.
void SizeCommand(bool resize) {
    if (!currentImage.HasImage()) return;
    const bool area = AreaExists();
    RECT rect{};
    // The dialog shows the area's size; the area is detached only once a size is chosen,
    // so Cancel leaves a plain area plain.
    SizePair start = PictureSize(currentImage);
    if (area) {
        if (!SelectionRect(rect)) return;
        start = {int(rect.right - rect.left + 1), int(rect.bottom - rect.top + 1)};
    }
    SizePair size;
    bool chosen = resize ? RunResizeDialog(hMainWnd, area, start, size)
                         : RunNewDialog(hMainWnd,
                                        area ? NewDialogUse::RedimensionArea
                                             : NewDialogUse::RedimensionImage,
                                        start, size);
    if (!chosen) return;
    if (area && !DetachForChange(rect)) return;
    DIBImage& target = area ? selectionImage : currentImage;
    BeginWait();
    bool ok = resize ? target.Resize(size.width, size.height)
                     : target.Redimension(size.width, size.height);
    EndWait();
    if (!ok) {
        ShowOutOfMemory();
        return;
    }
    if (area) {
        // A resized area moves to the top-left corner; a redimensioned one keeps its own.
        RECT r = resize ? RECT{0, 0, size.width - 1, size.height - 1}
                        : RECT{rect.left, rect.top, rect.left + size.width - 1,
                               rect.top + size.height - 1};
        ReplaceArea(r.left, r.top, r.right, r.bottom);
        return;
    }
    PictureChanged(true);
}

} // namespace

void NewCommand() {
    if (!ConfirmDiscard()) return;
    SizePair start = currentImage.HasImage() ? PictureSize(currentImage) : SizePair{640, 480};
    SizePair size;
    if (!RunNewDialog(hMainWnd, NewDialogUse::NewImage, start, size)) return;
    // Built aside, so that a picture too large for memory leaves the old one in place.
    DIBImage fresh;
    const int dims[2] = {size.width, size.height};
    const bool trueColor = displayClass == 2;
    if (!fresh.CreateFilled(dims, trueColor, nullptr, trueColor ? 0 : settings.NColorsCreatePal,
                            0)) {
        ShowOutOfMemory();
        return;
    }
    if (AreaExists()) DropArea(false);
    currentImage.Clear();
    currentImage.SetBackgroundIndex(0);
    currentImage.Attach(fresh.Detach());
    currentImage.SetMetadata(PictureMetadata{}); // nothing of the old picture's file
    SetDocumentUntitled();
    SetDocumentModified(false);
    ZoomForNewPicture();
    FitWindow();
    UpdateTitle();
}

void UndoCommand() {
    if (!currentImage.HasImage() || !currentImage.CanUndo()) return;
    const SizePair before = PictureSize(currentImage);
    const int kind = currentImage.Undo();
    // A new block makes a plain area meaningless; a detached one keeps its own pixels.
    if ((kind == DIBImage::kUndoImage || kind == DIBImage::kUndoBoth) && AreaExists() &&
        !AreaDetached())
        DropArea(false);
    if (PictureSize(currentImage) == before) InvalidateRect(hMainWnd, nullptr, FALSE);
    else FitWindow();
    UpdateTitle();
}

void ResizeCommand() {
    SizeCommand(true);
}

void RedimensionCommand() {
    SizeCommand(false);
}

void FlipCommand(bool horizontal) {
    if (!currentImage.HasImage()) return;
    const bool area = AreaExists();
    RECT rect{};
    if (area && !DetachForChange(rect)) return;
    DIBImage& target = area ? selectionImage : currentImage;
    if (!(horizontal ? target.FlipHorizontal() : target.FlipVertical())) {
        ShowOutOfMemory();
        return;
    }
    if (area) ReplaceArea(rect.left, rect.top, rect.right, rect.bottom);
    else PictureChanged(false);
}

void RotateCommand(bool clockwise) {
    if (!currentImage.HasImage()) return;
    const bool area = AreaExists();
    RECT rect{};
    if (area && !DetachForChange(rect)) return;
    DIBImage& target = area ? selectionImage : currentImage;
    // A failed turn leaves the pixels (and a detached area) as they were.
    if (!target.Rotate90(clockwise)) {
        ShowOutOfMemory();
        return;
    }
    if (!area) {
        PictureChanged(true);
        return;
    }
    // The turned area keeps its centre.
    const int w = target.Width(), h = target.Height();
    const int cx = (rect.left + rect.right + 1) / 2, cy = (rect.top + rect.bottom + 1) / 2;
    const int left = cx - w / 2, top = cy - h / 2;
    ReplaceArea(left, top, left + w - 1, top + h - 1);
}

void TakeUndoImage(HGLOBAL previous) {
    currentImage.SetUndoDib(previous);
}

void TakeUndoColors(const RGBQUAD* colors, int count) {
    if (!colors || count < 1) {
        currentImage.DiscardUndo();
        return;
    }
    // The slot as it is, with the earlier entries over it.
    RGBQUAD slot[256] = {};
    currentImage.GetColorTable(slot);
    std::memcpy(slot, colors, size_t(count > 256 ? 256 : count) * 4);
    currentImage.SaveColorsForUndo(slot);
}

bool DocumentCanUndo() {
    return currentImage.CanUndo();
}

void ApplyUndoSetting() {
    currentImage.EnableUndo(settings.EnableUndo != 0);
}

