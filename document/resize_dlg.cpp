// Dialog 33: the new size of the picture or of the detached area, by field, by preset or
// by the ratio bars, with the aspect ratio kept when asked.
#include "base/message_boxes.h"
#include "document/size_dlg.h"
#include "document/size_dlg_common.h"
#include "ui/gui/dialog_utils.h"

#include <algorithm>

namespace {
// One run of the dialog; its address travels in DWL_USER.
struct ResizeRun {
    bool area;
    SizePair current;
    SizePair size; // what the fields show
    ScreenSizes screen;
    ScrollControl cols, rows;
    bool updating = false; // set while the dialog writes its own controls
};

constexpr int kPresetButtons[] = {kRz640, kRz800, kRz1024, kRz1280, kRzDesktop, kRzMaxClient};

ResizeRun* RunOf(HWND dlg) {
    return reinterpret_cast<ResizeRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

bool KeepAspect(HWND dlg) {
    return IsDlgButtonChecked(dlg, kRzKeepAspect) != 0;
}

void ClearPresets(HWND dlg) {
    for (int id : kPresetButtons)
        CheckDlgButton(dlg, id, BST_UNCHECKED);
}

// Shows `size` in the fields, the bars and the ratio texts.
void Show(HWND dlg, ResizeRun& run, SizePair size) {
    if (run.updating) return;
    run.updating = true;
    run.size = size;
    sizedlg::SetNumber(dlg, kRzWidthEdit, size.width);
    sizedlg::SetNumber(dlg, kRzHeightEdit, size.height);
    const double cols = double(size.width) / run.current.width;
    const double rows = double(size.height) / run.current.height;
    run.cols.SetPos(RatioBarPosition(size.width, run.current.width));
    run.rows.SetPos(RatioBarPosition(size.height, run.current.height));
    SetDlgItemText(dlg, kRzColsText, RatioText(cols).c_str());
    SetDlgItemText(dlg, kRzRowsText, RatioText(rows).c_str());
    run.updating = false;
}

void ApplyWidth(HWND dlg, ResizeRun& run, int width) {
    ClearPresets(dlg);
    Show(dlg, run, SizeFromWidth(run.current, run.size, width, KeepAspect(dlg)));
}

void ApplyHeight(HWND dlg, ResizeRun& run, int height) {
    ClearPresets(dlg);
    Show(dlg, run, SizeFromHeight(run.current, run.size, height, KeepAspect(dlg)));
}

// A field the user has left: a positive value that differs from the shown size is applied.
void FieldLeft(HWND dlg, ResizeRun& run, int id) {
    if (run.updating) return;
    int v;
    if (!sizedlg::ReadNumber(dlg, id, v)) return;
    if (id == kRzWidthEdit && v != run.size.width) ApplyWidth(dlg, run, v);
    if (id == kRzHeightEdit && v != run.size.height) ApplyHeight(dlg, run, v);
}

BOOL Init(HWND dlg, ResizeRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceSmallDialog(dlg);
    SetWindowText(dlg, run->area ? "Resize Area" : "Resize Image");
    run->screen = sizedlg::MeasureScreen();
    sizedlg::SetNumber(dlg, kRzCurrentWidth, run->current.width);
    sizedlg::SetNumber(dlg, kRzCurrentHeight, run->current.height);
    CheckDlgButton(dlg, kRzKeepAspect, BST_CHECKED);
    run->cols.Init(dlg, kRzColsBar, 0, kRatioBarMin, kRatioBarMax, kRatioBarOne, kRatioBarPage);
    run->rows.Init(dlg, kRzRowsBar, 0, kRatioBarMin, kRatioBarMax, kRatioBarOne, kRatioBarPage);
    Show(dlg, *run, run->current);
    return TRUE;
}

void OnScroll(HWND dlg, ResizeRun& run, HWND bar, int code, int thumb) {
    ScrollControl& control = bar == run.cols.scrollWindow ? run.cols : run.rows;
    control.HandleScroll(code, thumb);
    // The left end of a bar stands for nothing: the smallest picture is one pixel.
    if (&control == &run.cols)
        ApplyWidth(dlg, run, std::max(1, SideFromRatioBar(run.current.width, control.pos)));
    else
        ApplyHeight(dlg, run, std::max(1, SideFromRatioBar(run.current.height, control.pos)));
}

bool OnOk(HWND dlg, ResizeRun& run) {
    int w, h;
    if (sizedlg::ReadNumber(dlg, kRzWidthEdit, w) && sizedlg::ReadNumber(dlg, kRzHeightEdit, h)) {
        // Pressing OK leaves the field being typed in: one side typed is applied as a
        // left field; two sides typed are taken as a box, fitted when the aspect is kept.
        const bool keep = KeepAspect(dlg);
        if (w != run.size.width && h == run.size.height)
            run.size = SizeFromWidth(run.current, run.size, w, keep);
        else if (h != run.size.height && w == run.size.width)
            run.size = SizeFromHeight(run.current, run.size, h, keep);
        else if (w != run.size.width || h != run.size.height)
            run.size = FitSizeIntoBox(run.current, {w, h}, keep);
        return true;
    }
    ClearPresets(dlg);
    Show(dlg, run, run.current);
    return false;
}
} // namespace

INT_PTR RESIZEDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Init(dlg, reinterpret_cast<ResizeRun*>(lParam));
    ResizeRun* run = RunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Small, answer,
                            sizedlg::OpenHelp, kResizeHelpTopic))
        return answer;
    switch (message) {
    case WM_HSCROLL: {
        HWND bar = HWND(lParam);
        if (bar != run->cols.scrollWindow && bar != run->rows.scrollWindow) return FALSE;
        OnScroll(dlg, *run, bar, GET_WM_SCROLL_CODE(wParam, lParam),
                 GET_WM_SCROLL_POS(wParam, lParam));
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = GET_WM_COMMAND_ID(wParam, lParam);
        switch (id) {
        case IDOK:
            if (OnOk(dlg, *run)) EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            sizedlg::OpenHelp(dlg, kResizeHelpTopic);
            return TRUE;
        case kRzWidthEdit:
        case kRzHeightEdit:
            if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_KILLFOCUS) FieldLeft(dlg, *run, id);
            return TRUE;
        case kRzKeepAspect:
            return TRUE;
        default:
            if (SizePair preset = ResizePreset(id, run->screen); preset.width > 0) {
                CheckRadioButton(dlg, kRz640, kRzMaxClient, id);
                Show(dlg, *run, FitSizeIntoBox(run->current, preset, KeepAspect(dlg)));
                return TRUE;
            }
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

bool RunResizeDialog(HWND owner, bool area, SizePair current, SizePair& result) {
    if (current.width < 1 || current.height < 1) return false;
    ResizeRun run{area, current, current, {}, {}, {}};
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kResizeDialog),
                                    owner ? owner : messageBoxMainWindow, RESIZEDLGPROC,
                                    reinterpret_cast<LPARAM>(&run));
    if (answer != IDOK) return false;
    result = run.size;
    return true;
}
