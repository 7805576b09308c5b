// The retouch commands that need no dialog: "Gray&Scale!" (183), "&Negative!" (184) and
// the one-keystroke retouch (201, also "Exec" of the macro setup).
#pragma once
#include "platform/win_types.h"

void GrayscaleCommand();
void NegativeCommand();
// Runs the current macro set (KSCurrent) on the current picture. With `reloadSets` the
// sets and KSCurrent are first read from the settings file (Ctrl+K). The filters come
// from the file unless they have been read since start-up. The interface is locked for
// the run and released on every way out.
void ExecuteCurrentMacro(bool reloadSets);

// What the commands need from the desktop program. Each may stay null; the command then
// skips that step.
namespace retouch_links {
// Settles a detached selection area before the picture changes; false: the user cancelled.
extern bool (*confirmSelection)();
// After a change: realize the palette, repaint the main window without erasing, mark the
// document modified.
extern void (*pictureChanged)();
// The true-colour picture as it was (ownership passes; freed when null).
extern void (*setUndo)(HGLOBAL previous);
// A palette picture's colour table as it was.
extern void (*saveColorsForUndo)(const RGBQUAD* colors, int count);
} // namespace retouch_links
