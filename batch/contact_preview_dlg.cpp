// Dialog 60, the contact sheet preview: every thumbnail and label outlined on the sheet
// drawn to scale; the selected thumbnail can be moved, resized by its edges, all of them
// scaled at once, and the layout computed again.
#include "base/message_boxes.h"
#include "batch/batch_dialogs.h"
#include "platform/program_hosts.h"
#include "batch/batch_list.h"
#include "batch/contact_labels.h"
#include "batch/contact_preview.h"
#include "settings/settings.h"
#include "settings/text_style.h"
#include "ui/gui/dialog_utils.h"

#include <cstdio>
#include <string>

namespace {
// Shows the sheet to scale and lets the user rearrange its thumbnails. The dialog and its drawing
// area share one ContactPreviewRun, which the area reaches through its parent window. Mouse
// messages on the area start, continue and end a gesture that changes the selected cell, and each
// change updates the text fields and invalidates the area, whose paint handler draws the cells
// afresh. The cells belong to the caller and are changed in place, so edits are there before the
// dialog closes.
enum {
    kArea = 101,
    kFileName = 102,
    kDimensions = 103,
    kFormat = 104,
    kPlace = 105,
    kResizeBar = 106,
    kResizeValue = 107,
    kReset = 108,
    kHelpTopic = 78,
};
constexpr const char* kAreaClass = "TamsoSheetPreview";

// cells is never empty while the dialog runs, since RunContactPreview returns early for an empty
// list, and selected is an index into it. ShowPlace and ShowSelected rely on both without testing.
struct ContactPreviewRun {
    std::vector<ContactCell>* cells = nullptr;
    std::vector<std::string> names;
    int sheetWidth = 0, sheetHeight = 0;
    int selected = 0;
    ScrollControl bar;
    // The gesture in progress.
    bool moving = false;
    CellEdge resizing = CellEdge::None;
    // Pointer position of the previous mouse message, in preview pixels.
    POINT last{};
};

ContactPreviewRun* RunOfDialog(HWND dlg) {
    return reinterpret_cast<ContactPreviewRun*>(GetWindowLongPtr(dlg, DWL_USER));
}
// Null when the dialog has not stored its data yet, so the area's handlers test the result.
ContactPreviewRun* RunOfArea(HWND area) {
    return RunOfDialog(GetParent(area));
}

// Worked out from the current client size at each use, so painting and hit testing agree on the
// scale.
PreviewScale ScaleOf(HWND area, const ContactPreviewRun& run) {
    RECT r{};
    GetClientRect(area, &r);
    return FitPreviewScale(int(r.right), int(r.bottom), run.sheetWidth, run.sheetHeight);
}

// Outlines are drawn in exclusive-or mode, where the inverted colour comes out right on white: red
// 0x0000FF is drawn as 0xFFFF00, and 0xFFFFFF xor 0xFFFF00 is 0x0000FF. On another sheet colour
// the outlines look different.
uint32_t Complement(uint32_t rgb) {
    return ~rgb & 0x00FFFFFF;
}

void Outline(HDC dc, const RECT& r, uint32_t colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, Complement(colour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, r.top, nullptr);
    // LineTo leaves out its end point, so each corner is drawn once, by the line that starts
    // there. Drawn twice in exclusive-or mode it would vanish.
    LineTo(dc, r.right, r.top);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
    LineTo(dc, r.left, r.top);
    // The pen has to be out of the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The last pixel is pw - 1 and ph - 1 because Outline draws on the right and bottom coordinates
// themselves. FitPreviewScale keeps both sizes at 1 or more, so the clamp range is never reversed.
RECT Clipped(RECT r, const PreviewScale& s) {
    r.left = std::clamp(int(r.left), 0, s.pw - 1);
    r.right = std::clamp(int(r.right), 0, s.pw - 1);
    r.top = std::clamp(int(r.top), 0, s.ph - 1);
    r.bottom = std::clamp(int(r.bottom), 0, s.ph - 1);
    return r;
}

// The two outlines of a cell, in exclusive-or mode.
void DrawCell(HDC dc, const ContactCell& c, bool selected, const PreviewScale& s, bool fewColours) {
    const uint32_t red = 0x0000FF, blue = 0xFF0000, cyan = 0xFFFF00, yellow = 0x00FFFF,
                   green = 0x00FF00, magenta = 0xFF00FF;
    const uint32_t plain = fewColours ? yellow : blue;
    RECT thumb{s.ToPreviewX(c.left), s.ToPreviewY(c.top), s.ToPreviewX(c.right), s.ToPreviewY(c.bottom)};
    // The selection shows in the thumbnail's outline alone; the label's colour does not depend on
    // it.
    Outline(dc, Clipped(thumb, s), selected ? (fewColours ? cyan : red) : plain);
    const int w = c.right - c.left + 1;
    RECT label{};
    // In a preview smaller than the sheet, the trip through sheet coordinates leads back to the
    // row just under the thumbnail. On a shared row the two outlines would cancel each other.
    label.top = s.ToPreviewY(s.ToSheetY(thumb.bottom + 1));
    label.bottom = s.ToPreviewY(c.bottom + c.textHeight);
    uint32_t colour = plain;
    // A label wider than its thumbnail is outlined at the thumbnail's width, and the colour tells
    // that the text is longer: green, or magenta on a display with few colours.
    if (c.textWidth > w) {
        label.left = thumb.left;
        label.right = thumb.right;
        colour = fewColours ? magenta : green;
    } else {
        int left = c.left + (w - c.textWidth) / 2;
        if (contactStyle.alignment == 1) left = c.left;
        if (contactStyle.alignment == 2) left = c.right - c.textWidth;
        label.left = s.ToPreviewX(left);
        label.right = s.ToPreviewX(left + c.textWidth);
    }
    Outline(dc, Clipped(label, s), colour);
}

void PaintArea(HWND area) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(area, &ps);
    ContactPreviewRun* run = RunOfArea(area);
    RECT all{};
    GetClientRect(area, &all);
    // The sheet keeps its proportions; the rest of the area shows the dialog's face.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    RECT shown = all;
    // Without the run there is no sheet size to scale by, and the sheet colour fills the whole
    // area.
    if (run) {
        const PreviewScale s = ScaleOf(area, *run);
        shown.right = s.pw;
        shown.bottom = s.ph;
    }
    auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    HBRUSH sheet = CreateSolidBrush(c(settings.ContaBackR) | c(settings.ContaBackG) << 8 |
                                    c(settings.ContaBackB) << 16);
    // The background has to be complete before the cells, because exclusive-or drawing combines
    // with what is already there.
    FillRect(dc, &shown, sheet);
    DeleteObject(sheet);
    if (run && run->cells) {
        const PreviewScale s = ScaleOf(area, *run);
        // Bits per pixel times planes gives the colour depth in either arrangement: 4 x 1 and 1 x
        // 4 are both 16 colours and count as few.
        const bool fewColours = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) < 8;
        int oldMode = SetROP2(dc, R2_XORPEN);
        for (size_t i = 0; i < run->cells->size(); ++i)
            DrawCell(dc, (*run->cells)[i], int(i) == run->selected, s, fewColours);
        SetROP2(dc, oldMode);
    }
    EndPaint(area, &ps);
}

void ShowPlace(HWND dlg, const ContactPreviewRun& run) {
    const ContactCell& c = (*run.cells)[size_t(run.selected)];
    char text[96];
    // Position, then size. The edges are inclusive, hence the 1: left 10 and right 209 are 200
    // wide.
    std::snprintf(text, sizeof text, "(%d,%d) (%d,%d)", c.left, c.top, c.right - c.left + 1,
                  c.bottom - c.top + 1);
    SetDlgItemText(dlg, kPlace, text);
}

void ShowSelected(HWND dlg, const ContactPreviewRun& run) {
    const ContactCell& c = (*run.cells)[size_t(run.selected)];
    // The names come from the batch list and not from the cells, so a shorter list gives an empty
    // name.
    const std::string name = size_t(run.selected) < run.names.size() ? run.names[size_t(run.selected)] : "";
    SetDlgItemText(dlg, kFileName, name.c_str());
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d", c.imageWidth, c.imageHeight);
    SetDlgItemText(dlg, kDimensions, text);
    SetDlgItemText(dlg, kFormat, ContactFormatName(c.format));
    ShowPlace(dlg, run);
}

void Redraw(HWND dlg) {
    // No erase is asked for, since PaintArea covers the whole client area itself.
    InvalidateRect(GetDlgItem(dlg, kArea), nullptr, FALSE);
}

LRESULT AreaMouse(HWND area, UINT message, LPARAM lParam) {
    ContactPreviewRun* run = RunOfArea(area);
    if (!run || !run->cells || run->cells->empty()) return 0;
    HWND dlg = GetParent(area);
    const PreviewScale s = ScaleOf(area, *run);
    const int px = GET_X_LPARAM(lParam), py = GET_Y_LPARAM(lParam);
    std::vector<ContactCell>& cells = *run->cells;
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The selected thumbnail is tried first, by its edges and then its inside, so it can still
        // be grabbed where others overlap it. Other thumbnails have no active edges until they are
        // selected.
        CellEdge edge = HitEdge(cells[size_t(run->selected)], s, px, py);
        if (edge != CellEdge::None) {
            run->resizing = edge;
        } else if (InsideCell(cells[size_t(run->selected)], s, px, py)) {
            run->moving = true;
        } else {
            // Where several thumbnails overlap, the one with the lowest index is taken. The same
            // press that selects it also starts moving it.
            for (size_t i = 0; i < cells.size(); ++i)
                if (InsideCell(cells[i], s, px, py)) {
                    run->selected = int(i);
                    run->moving = true;
                    ShowSelected(dlg, *run);
                    Redraw(dlg);
                    break;
                }
        }
        if (run->moving || run->resizing != CellEdge::None) {
            // The capture keeps move and release messages coming when the pointer leaves the area,
            // so the gesture can end there too.
            SetCapture(area);
            run->last = POINT{px, py};
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        ContactCell& c = cells[size_t(run->selected)];
        if (run->moving) {
            // The new corner is found in preview pixels and then converted. At half scale a left
            // edge of 20 is at 10; 3 pixels to the right make 13, which is 26 on the sheet, so dx
            // is 6.
            const int nx = s.ToSheetX(s.ToPreviewX(c.left) + px - int(run->last.x));
            const int ny = s.ToSheetY(s.ToPreviewY(c.top) + py - int(run->last.y));
            const int dx = nx - c.left, dy = ny - c.top;
            // Both edges of a direction shift by the same amount, so rounding cannot change the
            // thumbnail's size.
            c.left += dx, c.right += dx, c.top += dy, c.bottom += dy;
        } else if (run->resizing != CellEdge::None) {
            const bool vertical = run->resizing == CellEdge::Top || run->resizing == CellEdge::Bottom;
            // The edge goes to the pointer itself, not by the distance since the last message, and
            // ResizeCellEdge applies the limits.
            ResizeCellEdge(c, run->resizing, vertical ? s.ToSheetY(py) : s.ToSheetX(px),
                           run->sheetWidth, run->sheetHeight);
        } else {
            return 0;
        }
        run->last = POINT{px, py};
        ShowPlace(dlg, *run);
        Redraw(dlg);
        return 0;
    }
    case WM_LBUTTONUP:
        // Released only when a press here took the capture.
        if (run->moving || run->resizing != CellEdge::None) ReleaseCapture();
        run->moving = false;
        run->resizing = CellEdge::None;
        return 0;
    default:
        return 0;
    }
}

LRESULT AreaCursor(HWND area) {
    ContactPreviewRun* run = RunOfArea(area);
    const char* cursor = IDC_ARROW;
    if (run && run->cells && !run->cells->empty() && !run->moving) {
        POINT p{};
        // WM_SETCURSOR carries no coordinates, so the position is fetched and converted to the
        // area's own.
        GetCursorPos(&p);
        ScreenToClient(area, &p);
        // During a resize the arrow stays that of the dragged edge, even when the pointer runs
        // ahead of it or the size limits hold the edge back.
        CellEdge edge = run->resizing != CellEdge::None
                            ? run->resizing
                            : HitEdge((*run->cells)[size_t(run->selected)], ScaleOf(area, *run), p.x, p.y);
        if (edge == CellEdge::Top || edge == CellEdge::Bottom) cursor = IDC_SIZENS;
        if (edge == CellEdge::Left || edge == CellEdge::Right) cursor = IDC_SIZEWE;
    }
    SetCursor(LoadCursor(nullptr, cursor));
    // TRUE ends the handling, so the class cursor does not replace this one.
    return TRUE;
}

LRESULT AREAWNDPROC(HWND area, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintArea(area);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased; PaintArea fills it, and a separate erase would flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return AreaMouse(area, message, lParam);
    case WM_SETCURSOR:
        return AreaCursor(area);
    default:
        return DefWindowProc(area, message, wParam, lParam);
    }
}

// Replaces the positions made by hand with a fresh layout for the same sheet size. The picture
// sizes and the selection stay as they are.
void Reset(HWND dlg, ContactPreviewRun& run) {
    const ContactLabelService& labels = ContactLabels();
    // A failed begin leaves the cells untouched and needs no end. After a successful one, end has
    // to follow the layout, because the extents are measured in between.
    if (labels.begin && !labels.begin(contactStyle)) {
        ShowOutOfMemory();
        return;
    }
    std::vector<std::string> texts;
    for (const std::string& n : run.names)
        texts.push_back(ContactLabelText(n));
    // A new geometry has forcedColumns at 0, so the number of columns follows from the number of
    // cells.
    ContactGeometry g;
    g.sheetWidth = run.sheetWidth;
    g.sheetHeight = run.sheetHeight;
    LayoutContactSheet(*run.cells, texts,
                       [&](const std::string& t, int& w, int& h) {
                           // Zeroed first so that a label service without an extent function gives
                           // empty labels and not leftover values.
                           w = h = 0;
                           if (labels.extent) labels.extent(t, w, h);
                       },
                       g);
    if (labels.end) labels.end();
    ShowSelected(dlg, run);
    Redraw(dlg);
}

BOOL Init(HWND dlg, ContactPreviewRun* run) {
    // The messages that follow find their data through this pointer, and so does the drawing area
    // through its parent.
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    char caption[80];
    std::snprintf(caption, sizeof caption, "Contact sheet preview (%dx%d)", run->sheetWidth,
                  run->sheetHeight);
    SetWindowText(dlg, caption);
    run->bar.Init(dlg, kResizeBar, kResizeValue, 20, 300, 100, 8);
    ShowSelected(dlg, *run);
    return TRUE;
}

// Has to run before the dialog opens, since a dialog with a control of an unregistered window
// class cannot be created. A failed registration is tried again at the next opening.
void RegisterAreaClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = AREAWNDPROC;
    wc.hInstance = GetAppInstance();
    wc.lpszClassName = kAreaClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    registered = RegisterClass(&wc) != 0;
}
} // namespace

INT_PTR CPDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Init(dlg, reinterpret_cast<ContactPreviewRun*>(lParam));
    ContactPreviewRun* run = RunOfDialog(dlg);
    // Messages sent before WM_INITDIALOG have no run yet.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer)) return answer;
    switch (message) {
    case WM_VSCROLL:
        // Scroll messages from any other control are left to the default handling.
        if (HWND(lParam) != run->bar.scrollWindow) return FALSE;
        if (run->bar.HandleScroll(GET_WM_SCROLL_CODE(wParam, lParam), GET_WM_SCROLL_POS(wParam, lParam))) {
            // The end of the gesture: every thumbnail scaled, the bar back at 100.
            GlobalResize(*run->cells, run->bar.pos, run->sheetWidth, run->sheetHeight);
            // The percentage applies to the present sizes, so two gestures at 150 give about 225
            // percent of the first size. A bar left at 150 would no longer match what the next
            // gesture does.
            run->bar.SetPos(100);
            ShowPlace(dlg, *run);
            Redraw(dlg);
        }
        return TRUE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case kReset:
            Reset(dlg, *run);
            return TRUE;
        case 998:
            Help().OpenHelpTopic(kHelpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool RunContactPreview(std::vector<ContactCell>& cells, int sheetWidth, int sheetHeight) {
    // With nothing to preview the answer is the same as for OK.
    if (cells.empty()) return true;
    RegisterAreaClass();
    ContactPreviewRun run;
    run.cells = &cells;
    run.names = BatchFileNames();
    run.sheetWidth = sheetWidth;
    run.sheetHeight = sheetHeight;
    // The call returns only when the dialog has closed, so the run on the stack outlives its use.
    // Cancel gives false but does not put the cells back.
    return DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kContactPreviewDialog),
                          messageBoxMainWindow, CPDLGPROC, reinterpret_cast<LPARAM>(&run)) == IDOK;
}
