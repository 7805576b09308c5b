/*
 * Reduces the incoming value to 0 or 1 and stores it before calling a hook, so a hook that reads
 * the record sees the new state. The hooks for undo, scroll bars and frame thickness hear of both
 * states, the others of switching on alone. The old value is not compared, so setting the same
 * value again runs the hook again. A null hook is skipped.
 */
#include "settings/settings_setters.h"

#include "settings/settings.h"
#include "settings/settings_store.h"

namespace setting_effects {
void (*undoSwitched)(bool) = nullptr;
void (*fitWindow)() = nullptr;
void (*scrollBarsShown)(bool) = nullptr;
void (*legendsSwitchedOn)() = nullptr;
void (*autoQuantizeSetup)() = nullptr;

// Leaves settingsApplyThickFrame alone: that hook is defined with the settings store, outside this
// namespace.
void Reset() {
    undoSwitched = nullptr;
    fitWindow = nullptr;
    scrollBarsShown = nullptr;
    legendsSwitchedOn = nullptr;
    autoQuantizeSetup = nullptr;
}
} // namespace setting_effects

namespace {
int Flag(int value) {
    return value ? 1 : 0;
}
} // namespace

void SetEnableUndo(int on) {
    settings.EnableUndo = Flag(on);
    if (setting_effects::undoSwitched) setting_effects::undoSwitched(settings.EnableUndo != 0);
}

void SetAutoResize(int on) {
    settings.AutoResize = Flag(on);
    if (settings.AutoResize && setting_effects::fitWindow) setting_effects::fitWindow();
}

void SetThickAreaFrame(int thick) {
    settings.ThickAreaFrame = Flag(thick);
    if (settingsApplyThickFrame) settingsApplyThickFrame(settings.ThickAreaFrame);
}

void SetShowSBars(int on) {
    settings.ShowSBars = Flag(on);
    if (setting_effects::scrollBarsShown) setting_effects::scrollBarsShown(settings.ShowSBars != 0);
}

void SetShowToolBarLegend(int on) {
    settings.ShowToolBarLegend = Flag(on);
    if (settings.ShowToolBarLegend && setting_effects::legendsSwitchedOn)
        setting_effects::legendsSwitchedOn();
}

void SetAutoQuantize(int on) {
    settings.AutoQuantize = Flag(on);
    if (settings.AutoQuantize && setting_effects::autoQuantizeSetup)
        setting_effects::autoQuantizeSetup();
}
