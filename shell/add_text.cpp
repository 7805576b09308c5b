// Add Text: the command, and dialog 54 that edits the "Normal" text style and renders it
// into the detached area after every change.
#include "shell/add_text.h"

#include "base/message_boxes.h"
#include "color/retouch_dlg.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "platform/win.h"
#include "resources/tamso_resources.h"
#include "settings/text_style.h"
#include "shell/help.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "ui/gui/dialog_utils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Draws a text into a floating copy of a picture region and lets a modal dialog edit it with the
// result in view. AddTextCommand clears away an existing area, copies the region from currentImage
// into selectionImage, floats it, and passes an AddTextRun on its own stack to TEXTDLGPROC.
// Control changes lead to RenderText, which reads the controls into the shared normalStyle,
// restores the region's pixels and draws the text again. The scroll bars go through MoveRegion,
// which copies a new region and then adjusts the limits of all four bars.
enum Control {
    kText = 101, kForeground = 102, kTransparent = 103, kBackground = 104, kForeSwatch = 105,
    kBackSwatch = 106, kLeftBar = 107, kLeftValue = 108, kTopBar = 109, kTopValue = 110,
    kWidthBar = 111, kWidthValue = 112, kHeightBar = 113, kHeightValue = 114, kFaceList = 115,
    kPointsList = 116, kBold = 117, kItalic = 118, kUnderline = 119, kStrikeout = 120,
    kAlignLeft = 121, kAlignCenter = 122, kAlignRight = 123, kHorizontal = 124,
    kVerticalUp = 125, kVerticalDown = 126, kExec = 24,
};
constexpr int kHelpTopic = 32;
constexpr int kPage = 8;
// Leaves one byte for the terminator in DialogText's buffer of 254, and is also the limit given to
// the edit control.
constexpr int kMaxTextChars = 253;

// One run of the dialog; its address travels in DWL_USER.
struct AddTextRun {
    // Right and bottom belong to the region, so its width is right - left + 1.
    RECT rect{}; // the region, inclusive
    int width = 0, height = 0; // the picture
    HPALETTE palette = nullptr; // swatches of a palette picture
    ScrollControl left, top, regionWidth, regionHeight;
};

// Null until InitAddTextDialog has stored the pointer; messages can arrive before that.
AddTextRun* RunOf(HWND dlg) {
    return reinterpret_cast<AddTextRun*>(GetWindowLongPtr(dlg, DWL_USER));
}
bool Checked(HWND dlg, int id) {
    return IsDlgButtonChecked(dlg, id) != 0;
}
void Check(HWND dlg, int id, bool on) {
    CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}

std::string DialogText(HWND dlg) {
    char buffer[kMaxTextChars + 1] = {};
    GetDlgItemText(dlg, kText, buffer, int(sizeof buffer));
    return buffer;
}

// Returns an empty string when nothing is selected; callers take that as "keep the old value".
std::string SelectedEntry(HWND dlg, int id) {
    HWND list = GetDlgItem(dlg, id);
    LRESULT i = SendMessage(list, CB_GETCURSEL, 0, 0);
    if (i < 0) return std::string();
    // CB_GETLBTEXT is not told the buffer's size, so this must stay larger than the longest list
    // entry, a face name or a number up to 127.
    char buffer[128] = {};
    SendMessage(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// Transparency comes from the check box but the text from normalStyle, so a changed text has to be
// stored there before this is called.
void UpdateButtons(HWND dlg) {
    bool opaque = !Checked(dlg, kTransparent);
    EnableWindow(GetDlgItem(dlg, kBackground), opaque);
    EnableWindow(GetDlgItem(dlg, kExec), !normalStyle.text.empty());
}

// Every control into the style (the text too).
void ReadControls(HWND dlg, TextStyle& s) {
    s.text = DialogText(dlg);
    std::string face = SelectedEntry(dlg, kFaceList);
    if (!face.empty()) s.faceName = face.substr(0, kStyleFaceBytes);
    std::string points = SelectedEntry(dlg, kPointsList);
    if (!points.empty()) s.points = std::atoi(points.c_str());
    s.bold = Checked(dlg, kBold);
    s.italic = Checked(dlg, kItalic);
    s.underline = Checked(dlg, kUnderline);
    s.strikeout = Checked(dlg, kStrikeout);
    s.opaque = Checked(dlg, kTransparent) ? 0 : 1;
    // The numbers are those of TextStyle::direction and alignment; horizontal and centre are what
    // remains when neither other button is checked.
    s.direction = Checked(dlg, kVerticalUp) ? 1 : Checked(dlg, kVerticalDown) ? 2 : 0;
    s.alignment = Checked(dlg, kAlignLeft) ? 1 : Checked(dlg, kAlignRight) ? 2 : 0;
}

// The region back from the picture (earlier text disappears), and the style drawn into
// it; with redraw the area is shown again at once.
void RenderText(HWND dlg, const AddTextRun& run, bool redraw) {
    // Tests the text already in the style, which the EN_CHANGE handler keeps current. With an
    // empty text the controls are not read either, so IDOK reads them itself.
    if (normalStyle.text.empty()) return;
    ReadControls(dlg, normalStyle);
    {
        WaitScope wait;
        const RECT& r = run.rect;
        // Must come before the drawing: selectionImage still holds the previous text, and the new
        // one would be painted on top of it.
        selectionImage.PasteFrom(0, 0, currentImage, r.left, r.top, r.right, r.bottom);
        selectionImage.DrawTextInto(normalStyle, nullptr);
    }
    if (redraw) RepaintArea();
}

// A zero result ends the enumeration, so it stops at the first name the list box cannot take.
int AddFamily(const ENUMLOGFONT* font, const NEWTEXTMETRIC*, int, LPARAM data) {
    HWND list = reinterpret_cast<HWND>(data);
    return SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->elfLogFont.lfFaceName)) >= 0;
}

void FillFontLists(HWND dlg) {
    HWND faces = GetDlgItem(dlg, kFaceList);
    HDC dc = GetDC(dlg);
    EnumFontFamilies(dc, nullptr, AddFamily, reinterpret_cast<LPARAM>(faces));
    ReleaseDC(dlg, dc);
    // CB_FINDSTRING matches a prefix without regard to case, so "system" finds "System"; -1 starts
    // the search at the first entry.
    LRESULT face = SendMessage(faces, CB_FINDSTRING, WPARAM(-1),
                               reinterpret_cast<LPARAM>(normalStyle.faceName.c_str()));
    SendMessage(faces, CB_SETCURSEL, WPARAM(face < 0 ? 0 : face), 0);
    // The face may have fallen back to the first entry, so the selection is written back to keep
    // style and list in agreement. With an empty list the stored name stays.
    std::string chosen = SelectedEntry(dlg, kFaceList);
    if (!chosen.empty()) normalStyle.faceName = chosen.substr(0, kStyleFaceBytes);

    HWND points = GetDlgItem(dlg, kPointsList);
    for (int p = 4; p <= 127; ++p) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", p);
        SendMessage(points, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Entry 0 is 4 points, so the index is size - 4: 10 points is entry 6. This relies on the list
    // keeping the order of insertion. A size outside 4 ... 127 selects 10.
    int size = normalStyle.points >= 4 && normalStyle.points <= 127 ? normalStyle.points : 10;
    SendMessage(points, CB_SETCURSEL, WPARAM(size - 4), 0);
}

// Ranges: left 0 ... W - width, top 0 ... H - height, width 1 ... W - left,
// height 1 ... H - top; each value forced into its range.
void SetRanges(AddTextRun& run) {
    // For a picture 640 wide and a region from 100 to 299, w is 200: left may go up to 440 and
    // width up to 540. Each limit depends on the other value, so this has to run after every
    // change of the rectangle.
    const int l = run.rect.left, t = run.rect.top;
    const int w = run.rect.right - l + 1, h = run.rect.bottom - t + 1;
    run.left.SetRange(0, run.width - w);
    run.top.SetRange(0, run.height - h);
    run.regionWidth.SetRange(1, run.width - l);
    run.regionHeight.SetRange(1, run.height - t);
}

// Copies the region again after the rectangle changed; true on success.
bool CopyRegionOf(const RECT& r) {
    WaitScope wait;
    return selectionImage.CopyRegion(currentImage, r.left, r.top, r.right, r.bottom);
}

void MoveRegion(HWND dlg, AddTextRun& run) {
    const RECT old = run.rect;
    // The bars hold position and size, the rectangle inclusive edges: left 100 and width 200 give
    // right 299. The limits from SetRanges keep the right and bottom edges inside the picture when
    // one bar moves.
    RECT next{run.left.pos, run.top.pos, run.left.pos + run.regionWidth.pos - 1,
              run.top.pos + run.regionHeight.pos - 1};
    // Set before rendering, because RenderText takes the source pixels from run.rect.
    run.rect = next;
    if (CopyRegionOf(next)) {
        // No redraw here, since ReplaceArea next gives the area its new rectangle.
        RenderText(dlg, run, false);
        ReplaceArea(next.left, next.top, next.right, next.bottom);
    } else {
        ShowOutOfMemory();
        // Back to the old rectangle and its pixels, so that run.rect and selectionImage describe
        // the same region again.
        run.rect = old;
        CopyRegionOf(old);
        RenderText(dlg, run, true);
    }
    SetRanges(run);
}

// A true-colour picture uses the RGB fields of the style, a palette picture the index fields;
// choosing one kind leaves the other unchanged.
void PickColor(HWND dlg, AddTextRun& run, bool foreground) {
    bool picked = false;
    if (currentImage.IsTrueColor()) {
        uint32_t& colour = foreground ? normalStyle.foreground : normalStyle.background;
        // "Select 24-bit Color", on a colour with red in the low byte.
        COLORREF rgb = colour;
        picked = PickRgbColor(dlg, rgb);
        if (picked) colour = rgb;
    } else {
        int& index = foreground ? normalStyle.foreIndex : normalStyle.backIndex;
        picked = PickPaletteIndex(dlg, currentImage, index); // "Select Color Palette Entry"
    }
    if (!picked) return;
    // Separate from RenderText, which does nothing for an empty text; the swatch has to show the
    // new colour in that case too.
    InvalidateRect(GetDlgItem(dlg, foreground ? kForeSwatch : kBackSwatch), nullptr, TRUE);
    RenderText(dlg, run, true);
}

void DrawSwatch(const DRAWITEMSTRUCT* item, const AddTextRun& run) {
    bool fore = item->CtlID == kForeSwatch;
    COLORREF colour;
    HPALETTE old = nullptr;
    if (currentImage.IsTrueColor()) {
        // The high byte of a COLORREF selects palette modes, so it is cleared to get a plain RGB
        // colour.
        colour = COLORREF((fore ? normalStyle.foreground : normalStyle.background) & 0xFFFFFF);
    } else {
        RGBQUAD table[256];
        currentImage.GetColorTable(table);
        int n = currentImage.NumColors();
        int i = fore ? normalStyle.foreIndex : normalStyle.backIndex;
        // An index kept from a picture with more colours may not exist here. With 16 colours,
        // index 200 becomes entry 0 for the text and entry 15 for the background.
        if (i < 0 || i >= n) i = fore ? 0 : n - 1;
        colour = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        if (run.palette) {
            old = SelectPalette(item->hDC, run.palette, FALSE);
            RealizePalette(item->hDC);
            // PALETTERGB makes GDI match the colour in the palette just realized instead of
            // dithering it from the system colours.
            colour = PALETTERGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        }
    }
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    // The palette must not stay selected in the DC, because AddTextCommand deletes it after the
    // dialog.
    if (old) SelectPalette(item->hDC, old, FALSE);
}

BOOL InitAddTextDialog(HWND dlg, AddTextRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    SendDlgItemMessage(dlg, kText, EM_LIMITTEXT, kMaxTextChars, 0);
    SetDlgItemText(dlg, kText, normalStyle.text.c_str());
    const RECT& r = run->rect;
    // These limits hold only until SetRanges, which needs all four bars initialized.
    run->left.Init(dlg, kLeftBar, kLeftValue, 0, 1, r.left, kPage);
    run->top.Init(dlg, kTopBar, kTopValue, 0, 1, r.top, kPage);
    run->regionWidth.Init(dlg, kWidthBar, kWidthValue, 1, 2, r.right - r.left + 1, kPage);
    run->regionHeight.Init(dlg, kHeightBar, kHeightValue, 1, 2, r.bottom - r.top + 1, kPage);
    SetRanges(*run);
    Check(dlg, kTransparent, !normalStyle.opaque);
    Check(dlg, normalStyle.direction == 1 ? kVerticalUp
               : normalStyle.direction == 2 ? kVerticalDown
                                            : kHorizontal,
          true);
    Check(dlg, normalStyle.alignment == 1 ? kAlignLeft
               : normalStyle.alignment == 2 ? kAlignRight
                                            : kAlignCenter,
          true);
    Check(dlg, kBold, normalStyle.bold);
    Check(dlg, kItalic, normalStyle.italic);
    Check(dlg, kUnderline, normalStyle.underline);
    Check(dlg, kStrikeout, normalStyle.strikeout);
    FillFontLists(dlg);
    UpdateButtons(dlg);
    // Has to be last: RenderText reads every control back into normalStyle, so a control not yet
    // set would overwrite its stored value.
    RenderText(dlg, *run, true);
    return TRUE;
}

// WM_HSCROLL carries the handle of the bar that sent it; null means it is none of these four.
ScrollControl* BarOf(AddTextRun& run, HWND bar) {
    for (ScrollControl* c : {&run.left, &run.top, &run.regionWidth, &run.regionHeight})
        if (c->scrollWindow == bar) return c;
    return nullptr;
}
} // namespace

INT_PTR TEXTDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return InitAddTextDialog(dlg, reinterpret_cast<AddTextRun*>(lParam));
    AddTextRun* run = RunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer)) return answer;
    switch (message) {
    case WM_DRAWITEM:
        DrawSwatch(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *run);
        return TRUE;
    case WM_HSCROLL: {
        ScrollControl* bar = BarOf(*run, HWND(lParam));
        if (!bar) return FALSE;
        if (bar->HandleScroll(GET_WM_SCROLL_CODE(wParam, lParam), GET_WM_SCROLL_POS(wParam, lParam)))
            MoveRegion(dlg, *run);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = GET_WM_COMMAND_ID(wParam, lParam);
        int code = GET_WM_COMMAND_CMD(wParam, lParam);
        switch (id) {
        case kText:
            if (code == EN_CHANGE) {
                // Typing stores the text without drawing it; the kExec button or a change to
                // another control renders it.
                normalStyle.text = DialogText(dlg);
                UpdateButtons(dlg);
            }
            return TRUE;
        case kExec:
            RenderText(dlg, *run, true);
            return TRUE;
        case kFaceList:
        case kPointsList:
            if (code == CBN_SELCHANGE) RenderText(dlg, *run, true);
            return TRUE;
        case kTransparent:
            UpdateButtons(dlg);
            RenderText(dlg, *run, true);
            return TRUE;
        case kBold: case kItalic: case kUnderline: case kStrikeout:
        case kAlignLeft: case kAlignCenter: case kAlignRight:
        case kHorizontal: case kVerticalUp: case kVerticalDown:
            RenderText(dlg, *run, true);
            return TRUE;
        case kForeground:
        case kBackground:
            PickColor(dlg, *run, id == kForeground);
            return TRUE;
        case IDOK:
            ReadControls(dlg, normalStyle);
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            // Cancel does not roll back: style changes already rendered stay in normalStyle, and
            // the typed text is kept for the next time.
            normalStyle.text = DialogText(dlg);
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            OpenHelpTopic(kHelpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// The default region is 201 x 201 pixels, as both edges count. On a 100 x 80 picture it becomes
// (0, 0)-(99, 79).
RECT AddTextRegion(bool hasArea, const RECT& area, int width, int height) {
    RECT r = hasArea ? area : RECT{0, 0, 200, 200};
    r.left = std::max(int(r.left), 0);
    r.top = std::max(int(r.top), 0);
    r.right = std::min(int(r.right), width - 1);
    r.bottom = std::min(int(r.bottom), height - 1);
    return r;
}

void AddTextCommand() {
    if (!currentImage.HasImage()) return;
    RECT area{};
    bool hasArea = SelectionRect(area);
    if (hasArea) {
        // A detached area has its pixels in selectionImage, which CopyRegionOf is about to
        // overwrite, so it is settled first; if that does not succeed, the command ends. An area
        // not detached is just dropped, its rectangle already saved in `area`.
        if (AreaDetached()) {
            if (!SettleSelection()) return;
        } else {
            DropArea(false);
        }
    }
    AddTextRun run;
    run.width = currentImage.Width();
    run.height = currentImage.Height();
    run.rect = AddTextRegion(hasArea, area, run.width, run.height);
    if (!CopyRegionOf(run.rect)) {
        ShowOutOfMemory();
        return;
    }
    if (!FloatSelectionImage(run.rect.left, run.rect.top)) {
        ShowOutOfMemory();
        return;
    }
    if (!currentImage.IsTrueColor()) {
        run.palette = currentImage.CreatePaletteHandle();
        if (!run.palette) {
            ShowOutOfMemory();
            return;
        }
    }
    // The call returns when the dialog has closed, so the address of the local run stays valid
    // throughout. The result is not consulted: after OK and Cancel alike the area remains
    // floating.
    DialogBoxParam(hInstance, MAKEINTRESOURCE(kAddTextDialog), hMainWnd, TEXTDLGPROC,
                   reinterpret_cast<LPARAM>(&run));
    if (run.palette) DeleteObject(run.palette);
}
