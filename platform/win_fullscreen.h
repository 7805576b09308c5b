// Holding the screen: a borderless window that covers the screen stays above everything
// and takes the keyboard and the mouse, under a window manager too (which would
// otherwise keep the keyboard with the window it manages).
#pragma once
#include "platform/win_types.h"

// hold TRUE: raise the window, activate it and grab the keyboard and the mouse for it
// (again once the display has mapped it, when it was not yet); FALSE: release them.
BOOL HoldScreen(HWND hwnd, BOOL hold);
