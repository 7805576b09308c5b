// The macro retouch setup (dialog 66, ONEKEYDLGPROC) and the command
// "&Macro retouch..." (200): the seventeen sets edited in memory, the current one
// chosen, written on OK or "Exec", and run at once after "Exec".
#include "base/message_boxes.h"
#include "color/macro_retouch.h"
#include "color/retouch_dlg.h"
#include "color/retouch_dlg_common.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "ui/gui/dialog_utils.h"

#include <algorithm>

namespace {
constexpr int kSetList = 101, kRenameButton = 102, kDefaultsButton = 103, kExecButton = 24;
constexpr int kFirstOperation = 110, kFirstParam = 120;
constexpr int kMacroHelp = 94;
constexpr int kMacroNameLimit = 24;

struct MacroRun {
    int selected = 0;
    bool havePicture = false; // "Exec" and a double click run the set on it
};

MacroRun* RunOf(HWND dlg) {
    return reinterpret_cast<MacroRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

// Each row owns three consecutive ids: row 2, box 1 is 120 + 6 + 1 = 127.
int ParamId(int row, int k) {
    return kFirstParam + 3 * row + k;
}

// The combo index serves as the operation code, which holds because InitMacroDialog adds the names
// in table order. Boxes not in use are disabled.
void ShowStep(HWND dlg, int row, const MacroStep& step) {
    SendDlgItemMessage(dlg, kFirstOperation + row, CB_SETCURSEL, WPARAM(step.code), 0);
    for (int k = 0; k < kMacroParamCount; ++k) {
        SetDlgItemText(dlg, ParamId(row, k), MacroParamText(step, k).c_str());
        EnableWindow(GetDlgItem(dlg, ParamId(row, k)), MacroParamInUse(step.code, k));
    }
}

void ShowSet(HWND dlg, int set) {
    for (int row = 0; row < kMacroStepCount; ++row)
        ShowStep(dlg, row, settings.macroSets[size_t(set)].steps[size_t(row)]);
}

// With nothing selected the combo answers CB_ERR, which is negative and counts as operation 0.
int OperationOf(HWND dlg, int row) {
    LRESULT code = SendDlgItemMessage(dlg, kFirstOperation + row, CB_GETCURSEL, 0, 0);
    return code < 0 || code >= kMacroOperationCount ? 0 : int(code);
}

// Copies all rows from the controls into the sets in memory; the set's name is not touched and
// nothing is written to storage here.
void StoreSet(HWND dlg, int set) {
    for (int row = 0; row < kMacroStepCount; ++row) {
        std::string texts[kMacroParamCount];
        for (int k = 0; k < kMacroParamCount; ++k) {
            char buf[64];
            GetDlgItemText(dlg, ParamId(row, k), buf, sizeof buf);
            texts[k] = buf;
        }
        settings.macroSets[size_t(set)].steps[size_t(row)] =
            MacroStepFromTexts(OperationOf(dlg, row), texts);
    }
}

void FillSetList(HWND dlg, int selected) {
    retouchdlg::FillNameList(dlg, kSetList, settings.macroSets, selected);
}

// Another operation chosen in a row: the boxes in use keep their number when it fits.
void ChangeOperation(HWND dlg, int row) {
    // The old numbers are read before ShowStep overwrites the boxes. Text that is no number, such
    // as " ---", counts as 0.
    int current[kMacroParamCount]{};
    for (int k = 0; k < kMacroParamCount; ++k) {
        char buf[64];
        GetDlgItemText(dlg, ParamId(row, k), buf, sizeof buf);
        int v = 0;
        current[k] = retouchdlg::ParseSignedInt(buf, v) ? v : 0;
    }
    ShowStep(dlg, row, ChangeMacroStepOperation(OperationOf(dlg, row), current));
}

BOOL InitMacroDialog(HWND dlg, MacroRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    EnableWindow(GetDlgItem(dlg, kExecButton), run->havePicture);
    for (int row = 0; row < kMacroStepCount; ++row)
        for (const MacroOperation& op : macroOperations)
            SendDlgItemMessage(dlg, kFirstOperation + row, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(op.name));
    FillSetList(dlg, run->selected);
    ShowSet(dlg, run->selected);
    return TRUE;
}

BOOL MacroCommand(HWND dlg, MacroRun& run, int id, int code) {
    switch (id) {
    case IDOK:
    case kExecButton:
        StoreSet(dlg, run.selected);
        EndDialog(dlg, id);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case 998:
        retouchdlg::OpenHelp(dlg, kMacroHelp);
        return TRUE;
    case kSetList: {
        if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
        StoreSet(dlg, run.selected);
        LRESULT sel = SendDlgItemMessage(dlg, kSetList, LB_GETCURSEL, 0, 0);
        if (sel >= 0 && sel < kMacroSetCount) run.selected = int(sel);
        if (code == LBN_DBLCLK && run.havePicture) {
            EndDialog(dlg, kExecButton);
            return TRUE;
        }
        ShowSet(dlg, run.selected);
        return TRUE;
    }
    case kDefaultsButton:
        StoreSet(dlg, run.selected);
        settings.macroSets = DefaultMacroSets();
        run.selected = std::clamp(settings.KSCurrent, 0, kMacroSetCount - 1);
        FillSetList(dlg, run.selected);
        ShowSet(dlg, run.selected);
        return TRUE;
    case kRenameButton: {
        std::string name = settings.macroSets[size_t(run.selected)].name;
        if (retouchdlg::RunRenameDialog(dlg, KEYNAMEDLGPROC, "Rename macro retouch", name,
                                        kMacroNameLimit, kMacroHelp)) {
            settings.macroSets[size_t(run.selected)].name = name;
            FillSetList(dlg, run.selected);
        }
        return TRUE;
    }
    default:
        if (id >= kFirstOperation && id < kFirstOperation + kMacroStepCount &&
            code == CBN_SELCHANGE) {
            ChangeOperation(dlg, id - kFirstOperation);
            return TRUE;
        }
        return FALSE;
    }
}
} // namespace

INT_PTR ONEKEYDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return InitMacroDialog(dlg, reinterpret_cast<MacroRun*>(lParam));
    MacroRun* run = RunOf(dlg);
    // Windows sends some messages before WM_INITDIALOG, when no run has been attached yet.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer,
                            retouchdlg::OpenHelp, kMacroHelp))
        return answer;
    if (message != WM_COMMAND) return FALSE;
    return MacroCommand(dlg, *run, GET_WM_COMMAND_ID(wParam, lParam),
                        GET_WM_COMMAND_CMD(wParam, lParam));
}

bool RunMacroSetup(bool havePicture) {
    LoadMacroSets();
    MacroRun run;
    run.havePicture = havePicture;
    run.selected = std::clamp(settings.KSCurrent, 0, kMacroSetCount - 1);
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(66), messageBoxMainWindow,
                                    ONEKEYDLGPROC, reinterpret_cast<LPARAM>(&run));
    if (answer != IDOK && answer != kExecButton) return false;
    settings.KSCurrent = run.selected;
    SaveMacroSets();
    return answer == kExecButton;
}
