// Dialog 56, "Printer Options": the two percentages and the fit and centre switches;
// only OK stores them.
#include "batch/print_dlg.h"
#include "platform/program_hosts.h"

#include "base/message_boxes.h"
#include "batch/print_layout.h"
#include "settings/settings.h"
#include "ui/gui/dialog_utils.h"

namespace {
constexpr int kPrinterOptionsDialog = 56;
constexpr int kFitCheck = 101, kColsScroll = 102, kRowsScroll = 103;
constexpr int kColsLabel = 104, kRowsLabel = 105, kCenterCheck = 106;
constexpr int kPrinterOptionsHelpContext = 15;

// Owned by RunPrinterOptions for the whole modal run; the window keeps only a pointer, so the
// dialog frees nothing.
struct PrinterOptionsRun {
    ScrollControl cols, rows;
};

PrinterOptionsRun* RunOf(HWND dlg) {
    return reinterpret_cast<PrinterOptionsRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

// Stores the pointer before anything else, so that messages raised by the calls below already find
// the controls through RunOf. The settings are read once, here; later changes stay in the dialog
// until OK.
BOOL InitPrinterOptions(HWND dlg, PrinterOptionsRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceSmallDialog(dlg);
    PrintOptions o = PrintOptionsFromSettings();
    CheckDlgButton(dlg, kFitCheck, o.fit ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kCenterCheck, o.center ? BST_CHECKED : BST_UNCHECKED);
    run->cols.Init(dlg, kColsScroll, kColsLabel, kPrintPercentMin, kPrintPercentMax, o.percentCols,
                   kPrintPercentPage);
    run->rows.Init(dlg, kRowsScroll, kRowsLabel, kPrintPercentMin, kPrintPercentMax, o.percentRows,
                   kPrintPercentPage);
    return TRUE;
}
} // namespace

INT_PTR PRINTOPTDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return InitPrinterOptions(dlg, reinterpret_cast<PrinterOptionsRun*>(lParam));
    PrinterOptionsRun* run = RunOf(dlg);
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG. The stored value is
    // still zero then, and the scroll cases below would go through a null pointer.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Small, answer)) return answer;
    switch (message) {
    case WM_HSCROLL: {
        // Both bars send the same message, so the handle in lParam tells them apart. A bar that is
        // neither of the two is left to the default handling.
        ScrollControl* bar = HWND(lParam) == run->cols.scrollWindow   ? &run->cols
                             : HWND(lParam) == run->rows.scrollWindow ? &run->rows
                                                                      : nullptr;
        if (!bar) return FALSE;
        bar->HandleScroll(GET_WM_SCROLL_CODE(wParam, lParam), GET_WM_SCROLL_POS(wParam, lParam));
        return TRUE;
    }
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            settings.FitPrinterPage = IsDlgButtonChecked(dlg, kFitCheck) ? 1 : 0;
            settings.CenterPrinterPage = IsDlgButtonChecked(dlg, kCenterCheck) ? 1 : 0;
            // The percentages are taken from the position each ScrollControl holds, not read back
            // from its label.
            settings.PercentColsPrint = run->cols.pos;
            settings.PercentRowsPrint = run->rows.pos;
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            Help().OpenHelpTopic(kPrinterOptionsHelpContext);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

void RunPrinterOptions() {
    PrinterOptionsRun run{};
    // The call returns only after the dialog has ended, so the address of the local stays valid
    // throughout. The result is not needed, since the OK branch has stored the settings by then.
    DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kPrinterOptionsDialog), messageBoxMainWindow,
                   PRINTOPTDLGPROC, reinterpret_cast<LPARAM>(&run));
}
