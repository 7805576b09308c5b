/*
 * Gives dialog procedures their shared pieces: scroll bars, window placement, colours, help, fonts
 * and error reports. Placement is a loop: PlaceSmallDialog or PlaceBigDialog moves a dialog to an
 * offset kept in settings, and a WM_MOVE passed to CommonDialogMessage writes the current offset
 * back. Offsets are measured from messageBoxMainWindow, or from the screen origin when that is
 * null. A ScrollControl ties a number to its bar and label, and needs Init before its other
 * methods.
 */
#include "ui/gui/dialog_utils.h"

#include "base/message_boxes.h"
#include "platform/text.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstring>

// --- ScrollControl ---------------------------------------------------------------------

void ScrollControl::Init(HWND dlg, int sId, int lId, int lo, int hi, int p, int pg) {
    dialog = dlg;
    scrollId = uint16_t(sId);
    labelId = uint16_t(lId);
    // Range and position are narrowed to 16 bits, so callers must stay within -32768 to 32767. The
    // starting position is not clamped here.
    min = int16_t(lo);
    max = int16_t(hi);
    pos = int16_t(p);
    page = uint16_t(pg);
    scrollWindow = GetDlgItem(dlg, sId);
    labelWindow = lId ? GetDlgItem(dlg, lId) : nullptr;
    // No redraw is asked for here, because Show redraws the bar when it sets the position.
    SetScrollRange(scrollWindow, SB_CTL, min, max, FALSE);
    Show();
}

void ScrollControl::Show() {
    SetScrollPos(scrollWindow, SB_CTL, pos, TRUE);
    // The widening to int and the final TRUE (signed) keep negatives readable: a pos of -5 appears
    // as -5, not as a huge unsigned number.
    if (labelId) SetDlgItemInt(dialog, labelId, UINT(int(pos)), TRUE);
}

void ScrollControl::SetRange(int lo, int hi) {
    min = int16_t(lo);
    max = int16_t(hi);
    SetScrollRange(scrollWindow, SB_CTL, min, max, FALSE);
    if (pos < min) pos = min;
    if (pos > max) pos = max;
    Show();
}

void ScrollControl::SetPos(int p) {
    pos = int16_t(p);
    Show();
}

bool ScrollControl::HandleScroll(int code, int thumb) {
    // Steps start from the bar's own position, not from pos; the two agree again once Show has
    // run.
    int p = GetScrollPos(scrollWindow, SB_CTL);
    bool end = false;
    switch (code) {
    case SB_LINEUP: p -= 1; break;
    case SB_LINEDOWN: p += 1; break;
    case SB_PAGEUP: p -= page; break;
    case SB_PAGEDOWN: p += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = thumb; break;
    case SB_TOP: p = min; break;
    case SB_BOTTOM: p = max; break;
    default: end = true; break; // end of the gesture: the position stays
    }
    // The arithmetic is done in int, so overshoot is caught before narrowing: with range 0 to 100,
    // page 10 and position 5, SB_PAGEUP gives -5, which becomes 0.
    if (p < min) p = min;
    if (p > max) p = max;
    pos = int16_t(p);
    Show();
    return end;
}

// --- Placement ----------------------------------------------------------------------------

POINT DialogPlacement(const RECT& main, int offsetX, int offsetY, int w, int h, int screenW,
                      int screenH) {
    // With main.left 700, offset 200, width 300 and a 1024-pixel screen, x starts at 900; its
    // right edge would be 1200, so x becomes 724.
    int x = main.left + offsetX, y = main.top + offsetY;
    if (x < 0) x = 0;
    else if (x + w > screenW) x = screenW - w;
    if (y < 0) y = 0;
    else if (y + h > screenH) y = screenH - h;
    return {x, y};
}

static void Place(HWND dialog, int ox, int oy) {
    RECT main{0, 0, 0, 0}, r;
    if (messageBoxMainWindow) GetWindowRect(messageBoxMainWindow, &main);
    GetWindowRect(dialog, &r);
    POINT p = DialogPlacement(main, ox, oy, r.right - r.left, r.bottom - r.top,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Where this really moves the window, WM_MOVE follows, so a dialog using CommonDialogMessage
    // stores the clamped offset in place of the one it was opened with.
    SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The inverse of Place: both must use the same origin, or a dialog would drift each time it is
// reopened.
static void Remember(HWND dialog, int& ox, int& oy) {
    RECT main{0, 0, 0, 0}, r;
    if (messageBoxMainWindow) GetWindowRect(messageBoxMainWindow, &main);
    GetWindowRect(dialog, &r);
    ox = r.left - main.left;
    oy = r.top - main.top;
}

void PlaceSmallDialog(HWND d) { Place(d, settings.DlgX, settings.DlgY); }
void PlaceBigDialog(HWND d) { Place(d, settings.BigDlgX, settings.BigDlgY); }
void RememberSmallDialog(HWND d) { Remember(d, settings.DlgX, settings.DlgY); }
void RememberBigDialog(HWND d) { Remember(d, settings.BigDlgX, settings.BigDlgY); }

// --- Control colours -------------------------------------------------------------------------

static HBRUSH faceBrushForDialogs = nullptr;
// Just the handle is kept, so the brush must outlive the dialogs painted with it; nothing here
// deletes it.
void SetDialogFaceBrush(HBRUSH brush) { faceBrushForDialogs = brush; }

HBRUSH DialogControlColors(HDC dc, int kind) {
    DWORD v = GetVersion();
    // GetVersion holds the major number in the lowest byte and the minor in the next: 0x5F03 gives
    // major 3 and minor 95, the first version accepted.
    int major = int(v & 0xFF), minor = int((v >> 8) & 0xFF);
    bool colours = major > 3 || (major == 3 && minor >= 95);
    if (!colours || (kind != CTLCOLOR_BTN && kind != CTLCOLOR_DLG && kind != CTLCOLOR_STATIC))
        return nullptr;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return faceBrushForDialogs ? faceBrushForDialogs : GetSysColorBrush(COLOR_BTNFACE);
}

bool CommonDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, DialogKind kind,
                         INT_PTR& answer, void (*help)(HWND, int), int helpContext) {
    switch (message) {
    case WM_CTLCOLOR:
        answer = reinterpret_cast<INT_PTR>(
            DialogControlColors(HDC(wParam), GET_WM_CTLCOLOR_TYPE(wParam, lParam)));
        return true;
    case WM_MOVE:
        if (kind == DialogKind::Big)
            RememberBigDialog(dialog);
        else
            RememberSmallDialog(dialog);
        answer = FALSE;
        return true;
    case WM_KEYDOWN:
        // Without a help callback the key is left to the caller. With one, every WM_KEYDOWN counts
        // as handled, and keys other than F1 get the answer FALSE.
        if (!help) return false;
        answer = FALSE;
        if (wParam != VK_F1) return true;
        help(dialog, helpContext);
        answer = TRUE;
        return true;
    default:
        return false;
    }
}

void OpenHelpTopic(HWND dialog, void (*link)(int), int context) {
    if (link) {
        link(context);
        return;
    }
    WinHelp(dialog, "tamso.hlp", HELP_CONTEXT, uintptr_t(context));
}

// --- Style font ------------------------------------------------------------------------------

HFONT CreateStyleFont(const TextStyle& style) {
    HDC dc = GetDC(messageBoxMainWindow);
    if (!dc) return nullptr;
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(messageBoxMainWindow, dc);
    LOGFONT lf{}; // every attribute not named here is 0
    // A negative height asks for character height rather than cell height. A point is 1/72 inch,
    // so 12 points at 96 dpi give -16.
    lf.lfHeight = -MulDiv(style.points, dpi, 72);
    lf.lfWeight = style.bold ? 700 : 400;
    lf.lfItalic = BYTE(style.italic ? 1 : 0);
    lf.lfUnderline = BYTE(style.underline ? 1 : 0);
    lf.lfStrikeOut = BYTE(style.strikeout ? 1 : 0);
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 0;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 2;
    text::CopyCut(lf.lfFaceName, LF_FACESIZE, style.faceName);
    // The caller owns the font and must free it with DeleteObject.
    return CreateFontIndirect(&lf);
}

// --- Common-dialog errors ----------------------------------------------------------------

const char* CommonDialogErrorText(DWORD code) {
    switch (code) {
    case 0x0001: return "Error: struct size";
    case 0x0002: return "Initialization error";
    case 0x0003: return "Error: No template";
    case 0x0004: return "Error: No HInstance";
    case 0x0005: return "Error loading string";
    case 0x0006: return "Error finding resource";
    case 0x0007: return "Error loading resource";
    case 0x0008: return "Error locking resource";
    case 0x0009: return "Error allocating memory";
    case 0x000A: return "Error locking memory";
    case 0x000B: return "Error: No Hook";
    case 0x000C: return "Error registering window message";
    case 0x3001: return "Error: subclass failure";
    case 0x3002: return "Error: invalid filename";
    case 0x3003: return "Error: buffer too small";
    case 0x4001: return "Error: buffer length is zero";
    case 0xFFFF: return "Error creating dialog box";
    default: return "Undocumented error";
    }
}

void ReportCommonDialogErrorCode(DWORD code) {
    if (code == 0) return;
    // Code 0x3002 reads "Error: invalid filename (3002)": the number is in hex, which still
    // identifies codes that have no text of their own.
    ShowWarning("%s (%X)", CommonDialogErrorText(code), unsigned(code));
}

// Call this straight after the dialog fails, since the extended error describes the latest common
// dialog call.
void ReportCommonDialogError() { ReportCommonDialogErrorCode(CommDlgExtendedError()); }

void InstallQtMessageBoxes() { InstallWindowMessageBoxes(); }
