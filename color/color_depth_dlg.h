// The Color Depth dialog (dialog 38) and the commands that use it: Color Depth (141),
// Quantizing Options (149), and the quantizing advice, Diagnosis (129). The rules the
// dialog shows live in color/color_depth_choice.h; this is the window around them.
#pragma once
#include "color/color_depth_choice.h"
#include "platform/win.h"

// The template of dialog 38 (resources/dialog_38.cpp); registered once at start-up.
void RegisterColorDepthDialogResource();

INT_PTR CDEPTHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs dialog 38 modally over `owner` (the main window when null) with the working
// values `choice`; true with `result` filled when it ends with OK.
bool RunColorDepthDialog(HWND owner, ColorDepthUse use, const ColorDepthChoice& choice,
                         ColorDepthResult& result);

void ColorDepthCommand();        // 141
void QuantizingOptionsCommand(); // 149
void DiagnosisCommand();         // 129

// What the commands need from the desktop program. Each may stay null; the command
// then skips that step (help falls back to WinHelp on "tamso.hlp").
namespace colordepth_links {
// Settles a detached selection area before the picture changes; false: the user cancelled.
extern bool (*confirmSelection)();
// After a successful change: realize the palette, repaint the main window without
// erasing, mark the document modified.
extern void (*pictureChanged)();
// Takes the picture as it was before the change as the undo image (ownership passes);
// when null the block is freed.
extern void (*setUndo)(HGLOBAL previous);
// Opens the help file at a context number.
extern void (*openHelp)(int context);
} // namespace colordepth_links
