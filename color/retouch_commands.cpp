// Grayscale, Negative and the macro run on the current picture.
#include "color/retouch_commands.h"

#include "base/interface_lock.h"
#include "base/message_boxes.h"
#include "color/macro_retouch.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

#include <algorithm>

namespace retouch_links {
bool (*confirmSelection)() = nullptr;
void (*pictureChanged)() = nullptr;
void (*setUndo)(HGLOBAL) = nullptr;
void (*saveColorsForUndo)(const RGBQUAD*, int) = nullptr;
} // namespace retouch_links

namespace {

void HandOverBefore(RetouchBefore& before) {
    if (before.palette) {
        if (retouch_links::saveColorsForUndo)
            retouch_links::saveColorsForUndo(before.colors, before.colorCount);
    } else if (before.dib) {
        if (retouch_links::setUndo)
            retouch_links::setUndo(before.dib);
        else
            GlobalFree(before.dib);
        before.dib = nullptr;
    }
}

void RunInPlace(void (*transform)(const RetouchTarget&)) {
    if (!currentImage.HasImage()) return;
    if (retouch_links::confirmSelection && !retouch_links::confirmSelection()) return;
    RetouchBefore before;
    if (!TransformInPlace(currentImage, transform, &before)) {
        ShowOutOfMemory();
        return;
    }
    HandOverBefore(before);
    if (retouch_links::pictureChanged) retouch_links::pictureChanged();
}

} // namespace

void GrayscaleCommand() {
    RunInPlace(MakeGrayscale);
}
void NegativeCommand() {
    RunInPlace(MakeNegative);
}

void ExecuteCurrentMacro(bool reloadSets) {
    if (!currentImage.HasImage()) return;
    if (reloadSets) LoadMacroSets();
    LockInterface();
    EnsureFiltersLoaded();
    if (retouch_links::confirmSelection && !retouch_links::confirmSelection()) {
        ResetInterfaceLock();
        return;
    }
    int current = std::clamp(settings.KSCurrent, 0, kMacroSetCount - 1);
    RetouchBefore before;
    MacroOutcome outcome = RunMacroSet(currentImage, settings.macroSets[size_t(current)],
                                       settings.filters, settings.EnableUndo ? &before : nullptr);
    if (outcome == MacroOutcome::Done) {
        if (settings.EnableUndo) HandOverBefore(before);
        if (retouch_links::pictureChanged) retouch_links::pictureChanged();
    } else if (outcome == MacroOutcome::OutOfMemory) {
        ShowOutOfMemory();
    }
    ResetInterfaceLock();
}
