// Grayscale, Negative and the macro run on the current picture.
#include "color/retouch_commands.h"

#include "color/macro_retouch.h"
#include "platform/program_hosts.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "ui/utilities.h"

#include <algorithm>

namespace {

// Changes the current picture without a dialog and leaves its earlier state with undo. A detached
// area is settled first, then a single transform or the chosen macro set runs and fills a
// RetouchBefore with either a colour table or a DIB handle. That record goes to undo before the
// document is told of the change, and a handle given away is cleared in the record. The macro path
// also holds the interface lock around its work.
void HandOverBefore(RetouchBefore& before) {
    if (before.palette) {
        Undo().KeepUndoColors(before.colors, before.colorCount);
    } else if (before.dib) {
        Undo().KeepUndoImage(before.dib);
        before.dib = nullptr;
    }
}

void RunInPlace(void (*transform)(const RetouchTarget&)) {
    if (!currentImage.HasImage()) return;
    if (!Area().SettleDetachedArea()) return;
    RetouchBefore before;
    if (!TransformInPlace(currentImage, transform, &before)) {
        ShowOutOfMemory();
        return;
    }
    HandOverBefore(before);
    Document().PictureChanged();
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
    if (!Area().SettleDetachedArea()) {
        ResetInterfaceLock();
        return;
    }
    // The stored set number is brought into the array's range before it indexes macroSets: -1
    // picks set 0, and kMacroSetCount picks the last set.
    int current = std::clamp(settings.KSCurrent, 0, kMacroSetCount - 1);
    RetouchBefore before;
    MacroOutcome outcome = RunMacroSet(currentImage, settings.macroSets[size_t(current)],
                                       settings.filters, settings.EnableUndo ? &before : nullptr);
    if (outcome == MacroOutcome::Done) {
        if (settings.EnableUndo) HandOverBefore(before);
        Document().PictureChanged();
    } else if (outcome == MacroOutcome::OutOfMemory) {
        ShowOutOfMemory();
    }
    ResetInterfaceLock();
}
