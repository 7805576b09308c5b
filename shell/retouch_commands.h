// The retouch commands on the document's picture that need no dialog of their own:
// "Gray&Scale!" (183), "&Negative!" (184), the one-keystroke retouch (201) and the
// macro setup (200) with its "Exec".
#pragma once
#include "platform/win_types.h"

void GrayscaleCommand();
void NegativeCommand();
// Runs the current macro set (KSCurrent) on the current picture. With `reloadSets` the
// sets and KSCurrent are first read from the settings file (Ctrl+K). The filters come
// from the file unless they have been read since start-up. The interface is locked for
// the run and released on every way out.
void ExecuteCurrentMacro(bool reloadSets);

// Command 200: the macro retouch setup; its "Exec" runs the chosen set at once.
void MacroSetupCommand();
