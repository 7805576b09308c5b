/*
 * Each hook is tested on its own, so a partly filled set works: what is missing falls back to the
 * local cancel flag or does nothing. Entering a sequence clears that flag before its hook runs.
 */
#include "batch/batch_busy.h"

namespace {
BatchBusyHooks hooks;
bool cancelledHere = false; // the flag when no program keeps its own
} // namespace

void InstallBatchBusyHooks(const BatchBusyHooks& h) { hooks = h; }

// The cancelled and setCancelled hooks belong together: with only one set, a cancel is written to
// one flag and read from another.
bool BatchCancelled() { return hooks.cancelled ? hooks.cancelled() : cancelledHere; }
void BatchSetCancelled() {
    if (hooks.setCancelled)
        hooks.setCancelled();
    else
        cancelledHere = true;
}
void BatchShowBusyMenu(int menuId) {
    if (hooks.showBusyMenu) hooks.showBusyMenu(menuId);
}
void BatchEnterSequence() {
    cancelledHere = false;
    if (hooks.enterSequence) hooks.enterSequence();
}
void BatchLeaveSequence() {
    if (hooks.leaveSequence) hooks.leaveSequence();
}
