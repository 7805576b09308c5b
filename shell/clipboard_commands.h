// Cut (160), Copy (161) and Paste (162), and the four capture commands (145 window,
// 146 client area, 147 desktop area, 148 desktop).
#pragma once
#include "platform/win_types.h"

#include <functional>

void CutCommand();
void CopyCommand();
void PasteCommand();
void CaptureCommand(int id);
bool CapturePickRunning(); // a window or an area is being picked
// Tests play the user of a pick: each script runs once, in order, when the pick
// window (which covers the screen at its origin) has appeared.
void QueueCaptureScript(std::function<void(HWND pickWindow)> script);
void ClearCaptureScripts();

// The clipboard holds a picture to paste (CF_DIB or CF_BITMAP).
bool PasteAvailable();
// A capture can run now: picking a window (145, 146) needs the windows on the screen,
// an area or the desktop (147, 148) only the screen's image.
bool CaptureAvailable(bool pickWindow);
