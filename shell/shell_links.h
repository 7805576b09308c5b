// Entry points of the modules that join the shell later: the selection area, the
// toolbar, capture, undo and the clipboard, and the runs over file lists. Each is null
// until its module installs it, and the shell then behaves as if that feature were idle
// (no area, no toolbar, nothing to paste, no list).
#pragma once
#include "platform/win_types.h"

#include <string>
#include <vector>

namespace links {
// --- Selection area ---
extern bool (*areaExists)();
extern bool (*areaDetached)();
// Settles the area before a command that needs the plain picture: a detached area
// asks "Apply detached selection area ?"; false when the user cancels.
extern bool (*confirmSelection)();
// Drops the area (a detached one is discarded without asking).
extern void (*dropArea)();
// Makes a plain area detached, its pixels in selectionImage (with `cut` its place in the
// picture is filled with the background and undo is recorded); true when the area is
// detached afterwards, also when it already was.
extern bool (*detachArea)(bool cut);
// The area's rectangle in picture coordinates (inclusive); false without an area.
extern bool (*getAreaRect)(RECT* r);
// Gives the detached area a new rectangle (after its pixels changed size or place) and
// repaints where it was and where it is.
extern void (*setAreaRect)(const RECT& r);
// Mouse messages on the picture and timer 2.
extern LRESULT (*areaMouse)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern void (*areaTimer)();
// What the view needs from the area: a detached area's top-left in picture
// coordinates (its pixels are selectionImage); whether its old place is being
// repainted during a drag (the area is not drawn then); whether an area is being drawn
// or dragged (the title shows the area meanwhile); and hiding (false) or showing (true)
// the frame around a keyboard scroll.
extern bool (*detachedAreaAt)(POINT& topLeft);
extern bool (*areaOldPlaceRepaint)();
extern bool (*areaTracking)();
extern void (*areaFrameVisible)(bool visible);

// --- Capture ---
extern bool (*capturePicking)(); // a capture holds the mouse (window or area picking)
extern LRESULT (*captureMouse)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A capture can run now: picking a window (145, 146) or an area or the desktop.
extern bool (*captureAvailable)(bool pickWindow);

// --- Toolbar ---
extern void (*toolbarFollow)();        // the main window moved
extern void (*toolbarShow)(bool show); // WM_USER 802
extern bool (*toolbarLegendMode)();
extern void (*toolbarUpdateButtons)(); // idle work after each message

// --- Undo and clipboard ---
extern bool (*canUndo)();
extern bool (*clipboardHasPicture)(); // CF_DIB or CF_BITMAP available

// --- File lists ---
// The batch run over a drop (drop != 0) or over the pending list (WM_USER 801).
extern void (*runBatch)(HDROP drop);
// Prepares the pending list from the names given at start (slideshow destination);
// false when it cannot be built (the shell then shows "Not enough memory !").
extern bool (*prepareCommandLineList)(const std::vector<std::string>& names);
// During a run: files remain after the current one, or a cycling slideshow runs.
extern bool (*runHasMoreFiles)();
extern void (*slideshowTimer)(); // timer 3
extern void (*endSlideWait)();   // right click during a sequence

void Reset(); // every entry back to null (tests)
} // namespace links
