// The Color Depth dialog (dialog 38) and the commands that use it: Color Depth (141),
// Quantizing Options (149), and the quantizing advice, Diagnosis (129). The rules the
// dialog shows live in color/color_depth_choice.h; this is the window around them.
#pragma once
#include "color/color_depth_choice.h"
#include "platform/win.h"

class DIBImage;

// The template of dialog 38 (resources/dialog_38.cpp); registered once at start-up.
void RegisterColorDepthDialogResource();

INT_PTR CDEPTHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs dialog 38 modally over `owner` (the main window when null) with the working
// values `choice`; true with `result` filled when it ends with OK.
bool RunColorDepthDialog(HWND owner, ColorDepthUse use, const ColorDepthChoice& choice,
                         ColorDepthResult& result);

void ColorDepthCommand(DIBImage& picture); // 141: dialog 38, then the change with undo
void QuantizingOptionsCommand(); // 149
void DiagnosisCommand();         // 129

