// Setters of the settings whose change reaches beyond the record: each stores the
// value, then hands it to the part of the program it concerns through a hook that the
// desktop program installs (tools and tests without it only store the value).
#pragma once

// Undo of the current picture follows at once.
void SetEnableUndo(int on);
// Switched on: the main window is fitted to the picture at once.
void SetAutoResize(int on);
// The selection area takes the new frame thickness (settingsApplyThickFrame).
void SetThickAreaFrame(int thick);
// The main window's scroll bars are shown or hidden and, with a picture, the window
// fitted again.
void SetShowSBars(int on);
// Switched on: the toolbar's legend timer must exist (the hook warns when it does not).
void SetShowToolBarLegend(int on);
// Switched on: the quantizing options are checked against the display.
void SetAutoQuantize(int on);

namespace setting_effects {
extern void (*undoSwitched)(bool on);
extern void (*fitWindow)();
extern void (*scrollBarsShown)(bool on);
extern void (*legendsSwitchedOn)();
extern void (*autoQuantizeSetup)();
void Reset(); // every hook back to null (tests)
} // namespace setting_effects
