// Grayscale, Negative and the macro run on the document's picture.
#include "shell/retouch_commands.h"

#include "base/interface_lock.h"
#include "base/message_boxes.h"
#include "color/macro_retouch.h"
#include "color/retouch_dlg.h"
#include "shell/desktop_hosts.h"
#include "shell/edit_commands.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

#include <algorithm>

namespace {

// Passes on either the colour table or the whole picture, whichever the transform stored; with
// neither, nothing is recorded. The dib pointer is cleared because the undo module has taken the
// block.
void HandOverBefore(RetouchBefore& before) {
    if (before.palette) {
        TakeUndoColors(before.colors, before.colorCount);
    } else if (before.dib) {
        TakeUndoImage(before.dib);
        before.dib = nullptr;
    }
}

void RunInPlace(void (*transform)(const RetouchTarget&)) {
    if (!currentImage.HasImage()) return;
    // Settled before the transform because applying a floating area changes the picture: its
    // pixels are then transformed too, and `before` is filled after the paste. Cancelling the
    // question ends the command.
    if (!SettleSelection()) return;
    RetouchBefore before;
    if (!TransformInPlace(currentImage, transform, &before)) {
        ShowOutOfMemory();
        return;
    }
    HandOverBefore(before);
    DesktopPictureChanged();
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
    if (!SettleSelection()) {
        ResetInterfaceLock();
        return;
    }
    // KSCurrent can hold a number outside the sets, and it is used as an index: -1 becomes 0, and
    // a number past the end becomes the last set.
    int current = std::clamp(settings.KSCurrent, 0, kMacroSetCount - 1);
    RetouchBefore before;
    // With undo off no place for the earlier picture is passed, and the hand-over below is skipped
    // to match.
    MacroOutcome outcome = RunMacroSet(currentImage, settings.macroSets[size_t(current)],
                                       settings.filters, settings.EnableUndo ? &before : nullptr);
    if (outcome == MacroOutcome::Done) {
        if (settings.EnableUndo) HandOverBefore(before);
        DesktopPictureChanged();
    } else if (outcome == MacroOutcome::OutOfMemory) {
        ShowOutOfMemory();
    }
    ResetInterfaceLock();
}

void MacroSetupCommand() {
    // False runs the sets as they now stand in memory, without reading the settings file again.
    if (RunMacroSetup(currentImage.HasImage())) ExecuteCurrentMacro(false);
}
