// Setters of the settings whose change reaches beyond the record: each stores the
// value, then hands it to the part of the program it concerns through the setting
// effects host (platform/program_hosts.h; without windows only the value is stored).
#pragma once

// Undo of the current picture follows at once.
void SetEnableUndo(int on);
// Switched on: the main window is fitted to the picture at once.
void SetAutoResize(int on);
// The selection area takes the new frame thickness.
void SetThickAreaFrame(int thick);
// The main window's scroll bars are shown or hidden and, with a picture, the window
// fitted again.
void SetShowSBars(int on);
// Switched on: the toolbar's legend timer must exist (the hook warns when it does not).
void SetShowToolBarLegend(int on);
// Switched on: the quantizing options are checked against the display.
void SetAutoQuantize(int on);
