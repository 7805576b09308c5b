// Printing on the desktop: the printer selection, dialog 35, the printer setup, the
// Print command and the batch destination. The page itself is printed by the rules
// the command-line tool shares (batch/print_page.h) on the printer DC's device.
#include "batch/print_dlg.h"
#include "platform/program_hosts.h"

#include "base/message_boxes.h"
#include "batch/print_layout.h"
#include "batch/print_page.h"
#include "document/dib_image.h"
#include "platform/print.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "ui/gui/dialog_utils.h"

namespace {
constexpr int kPrintDialog = 35;
constexpr int kPrinterText = 1088;
constexpr int kQualityList = 1136;
constexpr int kSetupButton = 23;
constexpr int kPrintHelpContext = 14;

// The DC is derived from the two blocks, so a change of either has to drop it. A null DC is a
// normal state: PrintPicture makes a new one from the blocks.
PrinterSelection selection;

void DeletePrinterDc() {
    if (selection.dc) DeleteDC(selection.dc);
    selection.dc = nullptr;
}

// The names and mode of the selection, read from their blocks; false when a block
// cannot be locked.
bool ReadSelection(PrinterNames& names, DEVMODE* mode) {
    if (!selection.devNames) return false;
    auto* n = static_cast<const DEVNAMES*>(GlobalLock(selection.devNames));
    if (!n) return false;
    names = ReadDevNames(n);
    GlobalUnlock(selection.devNames);
    // Without `mode` the names alone are enough. When the mode block fails below, the result is
    // false although `names` is already filled.
    if (!mode) return true;
    if (!selection.devMode) return false;
    auto* m = static_cast<const DEVMODE*>(GlobalLock(selection.devMode));
    if (!m) return false;
    *mode = *m;
    GlobalUnlock(selection.devMode);
    return true;
}

// Overwrites just the DEVMODE structure itself; driver data that follows it in the block stays as
// it was.
void WriteMode(const DEVMODE& mode) {
    if (!selection.devMode) return;
    if (auto* m = static_cast<DEVMODE*>(GlobalLock(selection.devMode))) {
        *m = mode;
        GlobalUnlock(selection.devMode);
    }
}

// --- Dialog 35 ------------------------------------------------------------------------------
struct PrintDialogRun {
    // The entries as shown in the combo box, so that a chosen index can be turned back into a
    // quality.
    QualityList list;
};

PrintDialogRun* RunOf(HWND dlg) {
    return reinterpret_cast<PrintDialogRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

void ShowPrinter(HWND dlg, PrintDialogRun& run) {
    PrinterNames names;
    DEVMODE mode{};
    SendDlgItemMessage(dlg, kQualityList, CB_RESETCONTENT, 0, 0);
    // Emptied together with the combo box, since an index in one is used as an index in the other.
    run.list = QualityList{};
    // The names are read on their own first, so that the printer's description appears even if its
    // mode cannot be read.
    bool haveNames = ReadSelection(names, nullptr);
    SetDlgItemText(dlg, kPrinterText, haveNames ? PrinterDescription(names).c_str() : "");
    if (!haveNames || !ReadSelection(names, &mode)) return; // the list stays empty
    run.list = BuildQualityList(mode, PrinterResolutions(names, mode));
    // BuildQualityList may have changed the mode to fit the entry it selects; written back, the
    // printer uses what the list shows.
    WriteMode(mode);
    for (const std::string& e : run.list.entries)
        SendDlgItemMessage(dlg, kQualityList, CB_ADDSTRING, 0, LPARAM(e.c_str()));
    if (run.list.selected >= 0)
        SendDlgItemMessage(dlg, kQualityList, CB_SETCURSEL, WPARAM(run.list.selected), 0);
}

// A choice goes into the selection's mode block at once, not at OK.
void QualityChosen(HWND dlg, PrintDialogRun& run) {
    LRESULT index = SendDlgItemMessage(dlg, kQualityList, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected.
    if (index < 0) return;
    PrinterNames names;
    DEVMODE mode{};
    if (!ReadSelection(names, &mode)) return;
    ApplyQualityChoice(mode, run.list, int(index));
    WriteMode(mode);
    // The DC was made with the old quality.
    DeletePrinterDc();
}

void OpenHelp(HWND dlg, int context) {
    Help().OpenHelpTopic(context);
}
} // namespace

PrinterSelection& CurrentPrinter() {
    return selection;
}

INT_PTR PRINTDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<PrintDialogRun*>(lParam);
        // The run lives on the stack of RunPrintDialog, which outlasts the modal dialog, so the
        // window may keep the bare pointer.
        SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
        PlaceSmallDialog(dlg);
        ShowPrinter(dlg, *run);
        return TRUE;
    }
    PrintDialogRun* run = RunOf(dlg);
    // Windows sends some messages before WM_INITDIALOG, when no run is stored yet.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Small, answer)) return answer;
    switch (message) {
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case kQualityList:
            if (GET_WM_COMMAND_CMD(wParam, lParam) == CBN_SELCHANGE) QualityChosen(dlg, *run);
            return TRUE;
        case kSetupButton:
            // If the setup is then cancelled, the blocks are still there and the next print makes
            // the DC again.
            DeletePrinterDc();
            if (RunPrinterSetup(dlg)) ShowPrinter(dlg, *run);
            return TRUE;
        case IDOK:
            EndDialog(dlg, TRUE);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, FALSE);
            return TRUE;
        case 998:
            OpenHelp(dlg, kPrintHelpContext);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

namespace {
bool PdfPrinter(const PrinterNames& names) {
    return text::EqualsNoCase(names.driver, "PDF");
}

// The PDF file chosen in the setup of an earlier run is the PDF printer's file again.
void UseRememberedPdfFile() {
    PrinterNames names;
    // The order counts: ReadSelection fills `names` before PdfPrinter looks at the driver.
    if (settings.PrintPdfFile.empty() || !ReadSelection(names, nullptr) || !PdfPrinter(names))
        return;
    HGLOBAL block = MakeDevNamesBlock(names.driver, names.device, settings.PrintPdfFile,
                                      names.isDefault);
    // The old block is freed only once its replacement exists, so a failure here leaves the
    // selection usable.
    if (!block) return;
    GlobalFree(selection.devNames);
    selection.devNames = block;
}

void RememberPdfFile() {
    PrinterNames names;
    // An empty output does not wipe the remembered file, and an unchanged one saves no settings.
    if (!ReadSelection(names, nullptr) || !PdfPrinter(names) || names.output.empty() ||
        names.output == settings.PrintPdfFile)
        return;
    settings.PrintPdfFile = names.output;
    SavePrintPdfFile();
}
} // namespace

void LoadDefaultPrinter() {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = messageBoxMainWindow;
    // The DC is made when the first picture is printed: opening a printer of the print
    // system costs start-up time for nothing when nothing is printed.
    pd.Flags = PD_RETURNDEFAULT;
    // On failure the previous selection stays. PD_RETURNDEFAULT requires both block handles to be
    // null on entry, which the zeroed structure provides.
    if (!PrintDlg(&pd)) return;
    // Releases the old blocks before their handles are overwritten; after the assignments it would
    // free the new ones.
    FreePrinter();
    selection.devMode = pd.hDevMode;
    selection.devNames = pd.hDevNames;
    selection.dc = pd.hDC;
    // Works on the stored selection, so it has to follow the assignments above.
    UseRememberedPdfFile();
}

bool RunPrinterSetup(HWND owner) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner ? owner : messageBoxMainWindow;
    // Handing over the current blocks makes the setup open with the printer and mode in use.
    pd.hDevMode = selection.devMode;
    pd.hDevNames = selection.devNames;
    pd.Flags = PD_PRINTSETUP | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIES | PD_RETURNDC;
    // A cancel also ends up here; the selection keeps its blocks in that case.
    if (!PrintDlg(&pd)) {
        ReportCommonDialogError();
        return false;
    }
    // The blocks given were replaced (and freed) by the new ones.
    DeletePrinterDc();
    selection.devMode = pd.hDevMode;
    selection.devNames = pd.hDevNames;
    // PD_RETURNDC delivers a DC that already has the new setup, so the next print need not create
    // one.
    selection.dc = pd.hDC;
    RememberPdfFile();
    return true;
}

bool RunPrintDialog(HWND owner) {
    PrintDialogRun run;
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kPrintDialog),
                                    owner ? owner : messageBoxMainWindow, PRINTDLGPROC,
                                    reinterpret_cast<LPARAM>(&run));
    // DialogBoxParam gives -1 when the dialog cannot be created; comparing with TRUE counts that
    // as not confirmed.
    return answer == TRUE;
}

PrintOutcome PrintPicture(DIBImage& picture, const std::string& docName,
                          const std::string& output) {
    // The DC is kept between calls, so a series of pictures opens the printer once.
    if (!selection.dc) {
        // Made from the device names with the device mode, so the chosen quality, paper
        // and orientation apply.
        PrinterNames names;
        DEVMODE mode{};
        bool haveMode = ReadSelection(names, &mode);
        // A false first read does not tell which block failed. If the names can be read alone, the
        // DC is made with a null mode, which means the driver's defaults.
        if (haveMode || ReadSelection(names, nullptr))
            selection.dc = CreateDC(names.driver.c_str(), names.device.c_str(),
                                    names.output.c_str(), haveMode ? &mode : nullptr);
        if (!selection.dc) {
            ShowWarning("Error creating printer device context");
            return PrintOutcome::Failed;
        }
    }
    PrintDevice* device = PrinterDeviceOf(selection.dc);
    return PrintPictureOnDevice(device, picture, PrintOptionsFromSettings(), docName, output);
}

bool SelectedPdfOutput(std::string& file) {
    PrinterNames printer;
    // `file` is left untouched when the answer is false.
    if (!ReadSelection(printer, nullptr) || printer.driver != "PDF") return false;
    file = printer.output;
    return true;
}

// Nulling the handles allows a second call and lets LoadDefaultPrinter call this before it fills
// the selection.
void FreePrinter() {
    DeletePrinterDc();
    if (selection.devMode) GlobalFree(selection.devMode);
    if (selection.devNames) GlobalFree(selection.devNames);
    selection.devMode = selection.devNames = nullptr;
}

