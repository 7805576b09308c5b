// Dialog 55, "Memory Options": main memory only, or temporary files in a directory for
// the JPEG library's working storage. The directory edit stays usable in both modes.
#include "base/message_boxes.h"
#include "resources/tamso_resources.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "ui/gui/dialog_utils.h"
#include "ui/options_dlg.h"
#include "ui/options_dlg_common.h"

#include <vector>

namespace {
BOOL InitMemoryOptions(HWND dlg) {
    PlaceSmallDialog(dlg);
    // The limit applies to what the user types; text set by the program is not cut by it.
    SendDlgItemMessage(dlg, kMoTempPath, EM_LIMITTEXT, WPARAM(kTmpPathBytes), 0);
    SetDlgItemText(dlg, kMoTempPath, settings.TmpPath.c_str());
    CheckRadioButton(dlg, kMoMainMemory, kMoTempFiles,
                     settings.UseTmpFiles ? kMoTempFiles : kMoMainMemory);
    return TRUE;
}

// The path is stored in both modes, so choosing main memory does not lose the directory.
void StoreMemoryOptions(HWND dlg) {
    settings.UseTmpFiles = IsDlgButtonChecked(dlg, kMoTempFiles) ? 1 : 0;
    // The extra byte holds the terminator, which GetDlgItemText counts in its size, so a path of
    // full length fits.
    std::vector<char> path(size_t(kTmpPathBytes) + 1, '\0');
    GetDlgItemText(dlg, kMoTempPath, path.data(), int(path.size()));
    SetTmpPath(path.data());
}
} // namespace

INT_PTR MEMORYDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = FALSE;
    // WM_INITDIALOG is not among the shared messages, so it still reaches the switch below. No
    // help callback is passed, which leaves key presses unhandled here.
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Small, answer)) return answer;
    switch (message) {
    case WM_INITDIALOG:
        return InitMemoryOptions(dlg);
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            StoreMemoryOptions(dlg);
            EndDialog(dlg, IDOK);
            return TRUE;
        // Nothing needs undoing, because the controls reach the settings through OK alone.
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            OpenOptionsHelp(dlg, kMemoryOptionsHelp);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool RunMemoryOptions() {
    // A dialog that could not be created returns a value other than IDOK, so it counts as not
    // confirmed.
    return DialogBox(GetAppInstance(), MAKEINTRESOURCE(kMemoryOptionsDialog), messageBoxMainWindow,
                     MEMORYDLGPROC) == IDOK;
}
