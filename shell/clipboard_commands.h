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

// Fills the shell's links for the clipboard (the Paste rule) and for capture.
void InstallClipboardLinks();

// What the clipboard and capture commands need from the selection area. Each is null
// until the selection module installs it; without them there is no area, Copy and Cut
// take the whole picture, a picture can be pasted or captured only into an empty
// document (Paste and the capture items are grayed over a picture).
namespace area_links {
// Detaches a plain area, cutting its place to the background when `cut` (undo is
// recorded then); false on failure.
extern bool (*detachArea)(bool cut);
// The area's rectangle in picture coordinates (inclusive).
extern bool (*areaRect)(RECT& rect);
// selectionImage becomes a detached area at `rect`: repainted, state idle, the frame
// timer running.
extern void (*floatPicture)(const RECT& rect);
// After Copy of an area that was plain: the copied pixels are dropped and the area is
// shown plain again (state idle, frame timer restarted).
extern void (*showPlainAgain)();
// Repaints the detached area where it is.
extern void (*repaintArea)();
// Brings selectionImage to the format of currentImage.
extern bool (*matchSelectionToImage)();
void Reset();
} // namespace area_links
