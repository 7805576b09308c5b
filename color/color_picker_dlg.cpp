// The colour pickers: "Select 24-bit Color" (dialog 51, C24DLGPROC) and "Select Color
// Palette Entry" (dialog 50, C8DLGPROC), and the two commands built on them,
// "Bac&kground color..." (115) and "&Palette entry..." (185).
#include "base/message_boxes.h"
#include "color/retouch_dlg.h"
#include "platform/program_hosts.h"
#include "color/retouch_dlg_common.h"
#include "settings/settings.h"
#include "ui/gui/dialog_utils.h"

#include <cstdio>
#include <cstring>

namespace {
// Both controls have id 120 without conflict, since the sample belongs to dialog 51 and the grid
// to dialog 50.
constexpr int kSample = 120, kGrid = 120;
constexpr int kIndexText = 101, kRgbText = 102, kMaskCheck = 103, kBlackRadio = 104,
              kWhiteRadio = 105;
constexpr int kTrueColorHelp = 40, kPaletteHelp = 73;

// Set while one of the two commands runs: the pickers then open by the small-dialog
// placement and remember where they are moved.
bool placementFlag = false;
struct PlacementScope {
    // Tying the flag to a scope clears it on every return path of a command. The destructor sets
    // false rather than the former value, so scopes must not be nested.
    PlacementScope() { placementFlag = true; }
    ~PlacementScope() { placementFlag = false; }
};

// Colours here are packed with blue in the lowest byte, the reverse of COLORREF: 0x00FF8000 has
// red 255, green 128 and blue 0. The cast drops the higher bytes.
uint8_t Red(uint32_t c) {
    return uint8_t(c >> 16);
}
uint8_t Green(uint32_t c) {
    return uint8_t(c >> 8);
}
uint8_t Blue(uint32_t c) {
    return uint8_t(c);
}
// Packs the four bytes so that QuadOf restores them exactly, the reserved byte included. Blue
// 0x10, green 0x20, red 0x30 and reserved 0 give 0x00302010.
uint32_t Quad(const RGBQUAD& q) {
    return uint32_t(q.rgbBlue) | uint32_t(q.rgbGreen) << 8 | uint32_t(q.rgbRed) << 16 |
           uint32_t(q.rgbReserved) << 24;
}
RGBQUAD QuadOf(uint32_t c) {
    return RGBQUAD{Blue(c), Green(c), Red(c), uint8_t(c >> 24)};
}

// Handles what both pickers share. `handled` starts true and is cleared only at the end, so a case
// that returns has taken the message, while one that breaks leaves it to the calling procedure.
void CommonMessages(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer,
                    bool& handled, int help) {
    handled = true;
    answer = FALSE;
    switch (message) {
    case WM_CTLCOLOR:
        answer = reinterpret_cast<INT_PTR>(
            DialogControlColors(HDC(wParam), GET_WM_CTLCOLOR_TYPE(wParam, lParam)));
        return;
    case WM_MOVE:
        if (placementFlag) RememberSmallDialog(dlg);
        return;
    case WM_KEYDOWN:
        if (wParam == VK_F1) {
            retouchdlg::OpenHelp(dlg, help);
            answer = TRUE;
            return;
        }
        break;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
        case IDCANCEL:
            // The button's id becomes the result of DialogBoxParam, which the callers compare with
            // IDOK.
            EndDialog(dlg, GET_WM_COMMAND_ID(wParam, lParam));
            answer = TRUE;
            return;
        case 998:
            retouchdlg::OpenHelp(dlg, help);
            answer = TRUE;
            return;
        }
        break;
    }
    handled = false;
}

// --- "Select 24-bit Color" ---
struct TrueColorRun {
    uint32_t color = 0; // blue, green, red, reserved
    // Null when only a colour is being picked; `entry` and `table` then play no part.
    DIBImage* live = nullptr; // a palette picture whose entry changes as the bars move
    int entry = 0;
    RGBQUAD table[256]{}; // live: the working colour table
    // Kept in the order red, green, blue, on which the shift in TrueColorScroll depends.
    ScrollControl bars[3];
};

TrueColorRun* TrueColorRunOf(HWND dlg) {
    return reinterpret_cast<TrueColorRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

// Fills `r` with the colour; on a palette display through a palette of that one colour,
// so that the sample shows it exactly.
void FillWithColor(HDC dc, const RECT& r, uint32_t color) {
    COLORREF rgb = RGB(Red(color), Green(color), Blue(color));
    // Only display class 1 takes the palette route below; the others paint with a plain solid
    // brush.
    if (displayClass != 1) {
        HBRUSH brush = CreateSolidBrush(rgb);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return;
    }
    LOGPALETTE lp{0x300, 1, {{Red(color), Green(color), Blue(color), 0}}};
    HPALETTE pal = CreatePalette(&lp);
    HPALETTE old = pal ? SelectPalette(dc, pal, FALSE) : nullptr;
    // The palette has to be selected and realized before drawing for its entry to reach the
    // display.
    if (pal) RealizePalette(dc);
    UINT index = pal ? GetNearestPaletteIndex(pal, rgb) : 0;
    // If the palette could not be created, the sample is still painted, with the nearest colour
    // GDI offers.
    HBRUSH brush = CreateSolidBrush(pal ? PALETTEINDEX(int(index)) : rgb);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    if (pal) {
        // The old palette goes back first, because a palette must not be deleted while it is
        // selected into a device context.
        SelectPalette(dc, old, FALSE);
        DeleteObject(pal);
    }
}

// UpdateWindow repaints at once instead of waiting for the queue, so the sample follows the bar
// while it is dragged. The repaint reaches FillWithColor through WM_DRAWITEM.
void RedrawSample(HWND dlg) {
    HWND sample = GetDlgItem(dlg, kSample);
    InvalidateRect(sample, nullptr, FALSE);
    UpdateWindow(sample);
}

void TrueColorScroll(HWND dlg, TrueColorRun& run, HWND bar, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < 3; ++i) {
        if (run.bars[i].scrollWindow != bar) continue;
        run.bars[i].HandleScroll(GET_WM_SCROLL_CODE(wParam, lParam),
                                 GET_WM_SCROLL_POS(wParam, lParam));
        // The shifts are 16, 8 and 0. Moving green to 0x80 in 0x00102030 clears the byte at shift
        // 8, giving 0x00100030, and then sets it, giving 0x00108030.
        int shift = 16 - 8 * i; // red, green, blue
        run.color = (run.color & ~(0xFFu << shift)) | (uint32_t(run.bars[i].pos & 0xFF) << shift);
        // A live picture gets the new entry at every step, so the main window previews the colour
        // before OK.
        if (run.live) {
            run.table[run.entry] = QuadOf(run.color);
            run.live->SetColorTable(run.table);
            retouchdlg::RepaintMainWindow();
        }
    }
    RedrawSample(dlg);
}

// --- "Select Color Palette Entry" ---
struct PaletteRun {
    DIBImage* picture = nullptr; // the palette picture whose entries are shown
    int selected = 0;
    int n = 0;
    // Starting at 16, and held to at least 16 by C8DLGPROC, these can be divided by safely in
    // EntryAt.
    int w = 16, h = 16;
    // Null unless the display class is 1; the swatches are then drawn from plain RGB values.
    HPALETTE palette = nullptr;
    // The colours as they were before the mask. The grid, the text and the final restore all read
    // this copy, never the masked table.
    RGBQUAD saved[256]{};
};

PaletteRun* PaletteRunOf(HWND dlg) {
    return reinterpret_cast<PaletteRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

// A cell is a sixteenth of the grid, less 4 pixels for the margin and selection frame: a width of
// 320 gives cells of 20 and swatches of 16.
int SwatchWidth(const PaletteRun& r) {
    return r.w / 16 - 4;
}
int SwatchHeight(const PaletteRun& r) {
    return r.h / 16 - 4;
}

COLORREF SwatchColor(const PaletteRun& r, int i) {
    const RGBQUAD& q = r.saved[i];
    COLORREF rgb = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    if (!r.palette) return rgb;
    return PALETTEINDEX(int(GetNearestPaletteIndex(r.palette, rgb)));
}

// Builds the table afresh from `saved` each time, so switching the mask off or selecting another
// entry brings the real colours back. With entry 5 selected and the white mask on, the other
// entries in use turn white and 5 keeps its colour.
void ApplyMask(const PaletteRun& r) {
    RGBQUAD table[256];
    std::memcpy(table, r.saved, sizeof table);
    if (settings.C8Mask) {
        uint8_t v = settings.C8Black ? 0 : 255;
        for (int i = 0; i < r.n; ++i)
            if (i != r.selected) table[i] = RGBQUAD{v, v, v, r.saved[i].rgbReserved};
    }
    r.picture->SetColorTable(table);
    retouchdlg::RepaintMainWindow();
}

void ShowSelection(HWND dlg, const PaletteRun& r) {
    SetDlgItemInt(dlg, kIndexText, UINT(r.selected), FALSE);
    const RGBQUAD& q = r.saved[r.selected];
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", q.rgbRed, q.rgbGreen, q.rgbBlue);
    SetDlgItemText(dlg, kRgbText, text);
    // The mask spares the selected entry, so it has to be applied again whenever the selection
    // changes.
    ApplyMask(r);
}

void PaintGrid(HWND grid, const PaletteRun& r) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(grid, &ps);
    RECT rc;
    GetClientRect(grid, &rc);
    // The window procedure suppresses erasing, so the whole background is painted here; this also
    // removes the previous selection frame.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    HPALETTE oldPal = r.palette ? SelectPalette(dc, r.palette, FALSE) : nullptr;
    if (r.palette) RealizePalette(dc);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    int sw = SwatchWidth(r), sh = SwatchHeight(r);
    for (int i = 0; i < r.n; ++i) {
        int col = i % 16, row = i / 16;
        // Multiplying before dividing spreads the remainder over the grid. At a width of 330,
        // column 15 starts at 2 + 309, whereas a rounded cell width of 20 would put it at 2 + 300.
        int left = 2 + col * r.w / 16, top = 2 + row * r.h / 16;
        HBRUSH brush = CreateSolidBrush(SwatchColor(r, i));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Rectangle(dc, left, top, left + sw, top + sh);
        // The brush is taken out of the device context before it is deleted.
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    // The selection frame: two pixels outside the swatch, drawn with an inverting pen.
    int col = r.selected % 16, row = r.selected / 16;
    // For a width of 320, column 1 has its swatch from 22 to 38 and its frame from 20 to 40.
    int x = col * r.w / 16, y = row * r.h / 16;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    // The pen replaced here is the stock black one; `oldPen` still holds the original, which is
    // put back before this pen is deleted.
    SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Combining white by XOR inverts whatever lies underneath, so the frame stands out on light
    // and dark backgrounds.
    int oldRop = SetROP2(dc, R2_XORPEN);
    Rectangle(dc, x, y, x + sw + 4, y + sh + 4);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (r.palette) SelectPalette(dc, oldPal, FALSE);
    EndPaint(grid, &ps);
}

// The entry under a click in the grid, or -1.
int EntryAt(const PaletteRun& r, int x, int y) {
    if (x < 0 || x > r.w || y < 0 || y > r.h) return -1;
    // Reverses the layout of PaintGrid: at a width of 320, x = 45 gives 43 * 16 / 320 = 2, the
    // column whose swatch starts at 42. Clicks in the gaps count for a neighbouring cell.
    int col = (x - 2) * 16 / r.w, row = (y - 2) * 16 / r.h;
    if (col < 0 || col > 15 || row < 0 || row > 15) return -1;
    int entry = row * 16 + col;
    // A picture with fewer than 256 colours leaves cells empty; with 16 colours, a click in the
    // second row gives -1.
    return entry < r.n ? entry : -1;
}

LRESULT PALETTEGRIDWNDPROC(HWND grid, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dlg = GetParent(grid);
    // The grid gets its first messages while the dialog is still being created, before C8DLGPROC
    // has stored the run; those go to the default procedure.
    PaletteRun* run = dlg ? PaletteRunOf(dlg) : nullptr;
    if (!run) return DefWindowProc(grid, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintGrid(grid, *run);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing is done, which avoids flicker because PaintGrid fills the background
        // itself.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int entry = EntryAt(*run, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A click that hits no entry keeps the selection, and a double click there does not close
        // the dialog.
        if (entry < 0) return 0;
        run->selected = entry;
        InvalidateRect(grid, nullptr, FALSE);
        UpdateWindow(grid);
        ShowSelection(dlg, *run);
        // A double click selects the entry and accepts it in one step, just as OK would.
        if (message == WM_LBUTTONDBLCLK) EndDialog(dlg, IDOK);
        return 0;
    }
    default:
        return DefWindowProc(grid, message, wParam, lParam);
    }
}

// Has to run before dialog 50 is created, because the grid control in it needs this window class.
void RegisterGridClass() {
    WNDCLASS wc{};
    // Without this style Windows sends no WM_LBUTTONDBLCLK to the grid.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PALETTEGRIDWNDPROC;
    wc.hInstance = GetAppInstance();
    wc.lpszClassName = kPaletteGridClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc); // a second registration fails harmlessly
}

// Without `live`, the chosen colour is returned in `color` on OK. With it, the start colour comes
// from entry `entry` of the picture's table, the picture itself carries the result, and `color` is
// left unchanged.
bool PickTrueColorLive(HWND owner, uint32_t& color, DIBImage* live, int entry) {
    TrueColorRun run;
    run.color = color;
    run.live = live;
    run.entry = entry;
    uint32_t former = color;
    if (live) {
        live->GetColorTable(run.table);
        // Remembers the entry as it was, for the way back on Cancel.
        run.color = former = Quad(run.table[entry]);
    }
    INT_PTR answer =
        DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(51), owner ? owner : messageBoxMainWindow,
                       C24DLGPROC, reinterpret_cast<LPARAM>(&run));
    bool ok = answer == IDOK;
    if (!live) {
        if (ok) color = run.color;
    } else if (ok) {
        // TrueColorScroll has already put the colour into the picture, so OK only has to record
        // the modification.
        Document().MarkModified();
    } else {
        // Anything but OK, including a dialog that could not be opened, puts the former entry back
        // and repaints.
        run.table[entry] = QuadOf(former);
        live->SetColorTable(run.table);
        retouchdlg::RepaintMainWindow();
    }
    return ok;
}

// An index outside the table falls back to entry 0, so the picker always opens on a definite
// selection.
int ValidIndex(const DIBImage& picture, int index) {
    int n = picture.NumColors();
    return index < 0 || index >= n ? 0 : index;
}
} // namespace

INT_PTR C24DLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        auto* run = reinterpret_cast<TrueColorRun*>(lParam);
        if (placementFlag) PlaceSmallDialog(dlg);
        // The bars start from the run's colour, which PickTrueColorLive must therefore have set
        // before opening the dialog.
        run->bars[0].Init(dlg, 101, 104, 0, 255, Red(run->color), 8);
        run->bars[1].Init(dlg, 102, 105, 0, 255, Green(run->color), 8);
        run->bars[2].Init(dlg, 103, 106, 0, 255, Blue(run->color), 8);
        return TRUE;
    }
    TrueColorRun* run = TrueColorRunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    bool handled = false;
    CommonMessages(dlg, message, wParam, lParam, answer, handled, kTrueColorHelp);
    if (handled) return answer;
    switch (message) {
    case WM_HSCROLL:
        TrueColorScroll(dlg, *run, HWND(lParam), wParam, lParam);
        return TRUE;
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Other owner-drawn controls, if they send this message, are left to default handling.
        if (!d || d->CtlID != UINT(kSample)) return FALSE;
        FillWithColor(d->hDC, d->rcItem, run->color);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR C8DLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        auto* run = reinterpret_cast<PaletteRun*>(lParam);
        if (placementFlag) PlaceSmallDialog(dlg);
        // Measures the grid as it really is on this display; painting and hit testing both work
        // from these sizes.
        if (HWND grid = GetDlgItem(dlg, kGrid)) {
            RECT rc;
            GetClientRect(grid, &rc);
            run->w = rc.right > 16 ? rc.right : 16;
            run->h = rc.bottom > 16 ? rc.bottom : 16;
        }
        CheckDlgButton(dlg, kMaskCheck, settings.C8Mask ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(dlg, kBlackRadio, kWhiteRadio,
                         settings.C8Black ? kBlackRadio : kWhiteRadio);
        // Also applies the mask, so the picture may change as soon as the dialog opens.
        ShowSelection(dlg, *run);
        return TRUE;
    }
    PaletteRun* run = PaletteRunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    bool handled = false;
    CommonMessages(dlg, message, wParam, lParam, answer, handled, kPaletteHelp);
    if (handled) return answer;
    if (message != WM_COMMAND) return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case kMaskCheck:
        // The setting changes at once and is not taken back by Cancel, so the next run opens with
        // it.
        settings.C8Mask = settings.C8Mask ? 0 : 1;
        ApplyMask(*run);
        return TRUE;
    case kBlackRadio:
    case kWhiteRadio:
        settings.C8Black = GET_WM_COMMAND_ID(wParam, lParam) == kBlackRadio ? 1 : 0;
        ApplyMask(*run);
        return TRUE;
    default:
        return FALSE;
    }
}

bool PickTrueColor(HWND owner, uint32_t& color) {
    return PickTrueColorLive(owner, color, nullptr, 0);
}

bool PickRgbColor(HWND owner, COLORREF& color) {
    // Swaps the byte order on the way in, and RGB swaps it back below: orange is 0x000080FF as a
    // COLORREF and 0x00FF8000 here.
    uint32_t c =
        uint32_t(GetRValue(color)) << 16 | uint32_t(GetGValue(color)) << 8 | GetBValue(color);
    if (!PickTrueColor(owner, c)) return false;
    color = RGB(Red(c), Green(c), Blue(c));
    return true;
}

bool PickPaletteIndex(HWND owner, DIBImage& picture, int& index) {
    // Lock is tried last, so a refusal for another reason leaves nothing to unlock. Past this
    // point every path reaches Unlock.
    if (!picture.HasImage() || picture.IsTrueColor() || !picture.Lock())
        return false;
    RegisterGridClass();
    PaletteRun run;
    run.picture = &picture;
    run.palette = displayClass == 1 ? picture.CreatePaletteHandle() : nullptr;
    // Taken before the dialog opens, since ShowSelection may overwrite the picture's table with
    // the mask.
    picture.GetColorTable(run.saved);
    run.n = picture.NumColors();
    run.selected = index < 0 || index >= run.n ? 0 : index;
    INT_PTR answer =
        DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(50), owner ? owner : messageBoxMainWindow,
                       C8DLGPROC, reinterpret_cast<LPARAM>(&run));
    if (run.palette) DeleteObject(run.palette);
    // The mask is only a preview, so the original table returns whether the dialog ended with OK
    // or Cancel.
    picture.SetColorTable(run.saved);
    retouchdlg::RepaintMainWindow();
    picture.Unlock();
    if (answer != IDOK) return false;
    index = run.selected;
    return true;
}

void ChooseBackgroundColor(DIBImage& picture) {
    if (!picture.HasImage()) return;
    PlacementScope placement;
    if (picture.IsTrueColor()) {
        uint32_t c = picture.BackgroundRgb();
        // Drops the reserved byte, leaving only the three colour bytes.
        if (PickTrueColor(nullptr, c)) picture.SetBackgroundRgb(c & 0xFFFFFF);
        return;
    }
    // A palette picture stores its background as an entry number, so the choice here is an index
    // and no colour changes.
    int index = ValidIndex(picture, picture.BackgroundIndex());
    if (PickPaletteIndex(nullptr, picture, index)) picture.SetBackgroundIndex(index);
}

void EditPaletteEntry(DIBImage& picture) {
    if (!picture.HasImage() || picture.IsTrueColor()) return;
    // Must succeed before either dialog opens; otherwise the command ends with the palette
    // untouched.
    if (!retouchdlg::SettleSelection()) return;
    PlacementScope placement;
    int index = ValidIndex(picture, picture.BackgroundIndex());
    // Returns with the mask already removed, so the next dialog reads the entry's real colour and
    // writes back a complete, unmasked table.
    if (!PickPaletteIndex(nullptr, picture, index)) return;
    // Only fills the parameter; with a live picture the start colour is read from the chosen
    // entry.
    uint32_t color = 0;
    PickTrueColorLive(nullptr, color, &picture, index);
}
