// The dialogs of the Retouch menu and the colour pickers: the slider dialogs (31, 43,
// 44), the interactive RGB panel (48) with its formula editor (49), the filter panel
// (52) with the rename dialog (53), the macro retouch setup (66), the palette entry
// picker (50) and the 24-bit picker (51). The rules they show live in the plain modules
// (retouch_image, curve_edit, expression_curve, image_filter, macro_retouch); these
// files only move values between controls and those rules.
#pragma once
#include "color/curve_edit.h"
#include "color/retouch_curves.h"
#include "platform/win.h"

#include <string>

class DIBImage;

// --- The slider dialogs (31, 43, 44) ---
INT_PTR CBALDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CONTRASTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Commands 174 and 176 ... 182: the retouch transaction around the kind's dialog
// (kRetouchGamma ... kRetouchSineh of retouch_transforms.h).
void RunRetouchDialog(DIBImage& picture, int kind);
// The command number of a slider retouch to its kind; 0 for other numbers.
int RetouchKindOfCommand(int command);

// --- The interactive RGB panel (48) and the formula editor (49) ---
INT_PTR IRGBDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR NEWFUNCDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void RunInteractiveRgb(DIBImage& picture); // command 175
// Edits `text` (at most 254 bytes); true on OK with an accepted formula in `text`.
bool RunFunctionEditor(HWND owner, std::string& text);
// The panel's state that lives for the whole run.
struct InteractiveRgbState {
    int selectedComponent = kCurveRed;
    CurveOrdering ordering = CurveOrdering::Increasing;
    bool graphsLocked = true;
    ChannelCurve curves{IdentityCurve(), IdentityCurve(), IdentityCurve()};
};
InteractiveRgbState& InteractiveRgb();
// The class of the panel's graph window (registered on first use).
constexpr const char* kCurveGraphClass = "TamsoCurveGraph";

// --- The filter panel (52) and the rename dialog (53) ---
INT_PTR FILTERDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR FILTERNAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void RunImageFilters(DIBImage& picture); // command 186
int& CurrentFilter();   // the filter selected in the panel, 0 at start-up

// --- Macro retouch setup (66, with 53 as "Rename macro retouch") ---
INT_PTR ONEKEYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR KEYNAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 66 (command 200); true when "Exec" (or a double click) asks to run the chosen
// set on the picture, which only `havePicture` allows.
bool RunMacroSetup(bool havePicture);

// --- The colour pickers (50, 51) and their commands ---
INT_PTR C24DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR C8DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The colour in the layout of a colour-table entry (blue in the low byte).
bool PickTrueColor(HWND owner, uint32_t& color);
// The colour in the platform's order (0x00BBGGRR).
bool PickRgbColor(HWND owner, COLORREF& color);
// An entry of the palette picture `picture` (its colours are shown masked meanwhile).
bool PickPaletteIndex(HWND owner, DIBImage& picture, int& index);
void ChooseBackgroundColor(DIBImage& picture); // command 115
void EditPaletteEntry(DIBImage& picture);      // command 185: live, then marked modified
constexpr const char* kPaletteGridClass = "TamsoPaletteGrid";

