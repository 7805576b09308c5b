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

