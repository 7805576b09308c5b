// One level of undo per picture. Undo exchanges the picture with what was saved, so the
// saved data then holds the state just left, and the next Undo restores it.
#include "document/dib_image.h"

#include <cstring>

void DIBImage::EnableUndo(bool enabled) {
    undoEnabled = enabled;
    if (!enabled) DiscardUndo();
}

void DIBImage::SetUndoDib(HGLOBAL handle) {
    DiscardUndo();
    if (!handle) return;
    hUndoDib = handle;
    undoKind = kUndoImage;
    if (!undoEnabled) DiscardUndo();
}

void DIBImage::SaveColorsForUndo(const RGBQUAD* colors) {
    DiscardUndo();
    if (!colors) return;
    std::memcpy(undoColors, colors, sizeof undoColors);
    undoKind = kUndoColors;
    if (!undoEnabled) DiscardUndo();
}

void DIBImage::SaveUndoFrom(DIBImage& copy) {
    DiscardUndo();
    if (!copy.hDib) return;
    std::memset(undoColors, 0, sizeof undoColors);
    if (copy.Lock()) {
        std::memcpy(undoColors, copy.lpColors, size_t(copy.NumColors()) * 4);
        copy.Unlock();
    }
    hUndoDib = copy.Detach();
    undoKind = kUndoBoth;
    if (!undoEnabled) DiscardUndo();
}

int DIBImage::Undo() {
    const int kind = undoKind;
    if (kind == kUndoNothing) return kind;
    ForceUnlock();
    if (kind == kUndoColors) {
        // Only the colour table changed: exchange the slots.
        if (!Lock()) return kUndoNothing;
        const size_t slot = exactColorTable ? size_t(NumColors()) * 4 : sizeof swapColors;
        std::memcpy(swapColors, lpColors, slot);
        std::memcpy(lpColors, undoColors, slot);
        std::memcpy(undoColors, swapColors, slot);
        Unlock();
    } else {
        // Kinds 1 and 3: the saved block carries its own colour table, so exchanging the
        // blocks is the whole exchange. (Exchanging the kept table as well would pair the
        // redone pixels with the old table on the second Undo.)
        HGLOBAL earlier = hUndoDib;
        hUndoDib = hDib;
        hDib = earlier;
        exactColorTable = false;
    }
    RebuildPalette();
    return kind;
}
