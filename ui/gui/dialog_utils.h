// The window-bound common utilities: scroll bars bound to a number (ScrollControl),
// where dialogs open and how their moves are remembered, the control colours, the
// font of a text style, the report of a failed common dialog, and the on-screen
// message boxes.
#pragma once
#include "platform/win.h"
#include "settings/text_style.h"

#include <string>

// A dialog's scroll bar bound to a numeric label. Constructing one does nothing; Init
// sets every field.
class ScrollControl {
public:
    int16_t min, max, pos;
    uint16_t page;
    uint16_t scrollId, labelId; // labelId 0: no label
    HWND dialog, scrollWindow, labelWindow;

    void Init(HWND dialog, int scrollId, int labelId, int min, int max, int pos, int page);
    void SetRange(int lo, int hi); // clamps pos into the new range
    void SetPos(int p);            // no clamping
    // Applies a scroll code; true only for the end-of-scroll notification.
    bool HandleScroll(int code, int thumb);

private:
    void Show();
};

// Dialog placement (offsets are the DlgX/DlgY and BigDlgX/BigDlgY settings).
void PlaceSmallDialog(HWND dialog);
void PlaceBigDialog(HWND dialog);
void RememberSmallDialog(HWND dialog);
void RememberBigDialog(HWND dialog);
// The placement itself: main window top-left plus offset, clamped to the screen.
POINT DialogPlacement(const RECT& mainWindow, int offsetX, int offsetY, int width, int height,
                      int screenWidth, int screenHeight);

// The answer to WM_CTLCOLOR: from platform version 3.95, buttons, the dialog and
// statics get window text on window colour with the button-face brush; otherwise
// null (system colours). The shell hands over its faceBrush at start-up.
HBRUSH DialogControlColors(HDC dc, int controlKind);
void SetDialogFaceBrush(HBRUSH brush);

// The messages dialog procedures answer alike: WM_CTLCOLOR with DialogControlColors,
// WM_MOVE remembering the place of a small or big dialog, and, when `help` is given,
// F1 opening `helpContext` through it. True when `message` was one of these (with the
// procedure's answer in `answer`); false for any other message.
enum class DialogKind { Small, Big };
bool CommonDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, DialogKind kind,
                         INT_PTR& answer, void (*help)(HWND dialog, int context) = nullptr,
                         int helpContext = 0);

// Help topic `context`: through the desktop's hook `link` when the shell has set it,
// else WinHelp on the help file.
void OpenHelpTopic(HWND dialog, void (*link)(int context), int context);

// The font of a text style (0 on failure); the height follows the main window's
// LOGPIXELSY.
HFONT CreateStyleFont(const TextStyle& style);

// After a failed open dialog: nothing for 0 (cancel), else "%s (%X)" with the text of
// the extended error code.
const char* CommonDialogErrorText(DWORD code);
void ReportCommonDialogError();
void ReportCommonDialogErrorCode(DWORD code);

// Makes message boxes real windows (the desktop program calls this at start-up).
void InstallQtMessageBoxes();
