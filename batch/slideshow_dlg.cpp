// Dialog 37, Slideshow Options: the four slideshow settings; only OK changes them.
#include "base/message_boxes.h"
#include "batch/batch_dialogs.h"
#include "platform/program_hosts.h"
#include "batch/slideshow_options.h"
#include "settings/settings.h"
#include "ui/gui/dialog_utils.h"

#include <string>

namespace {
enum {
    kAutomatic = 101,
    kInteractive = 102,
    kCycle = 103,
    kDelay = 104,
    kFullScreen = 105,
    kHelpTopic = 27,
};

void OpenHelp(HWND dlg, int topic) {
    Help().OpenHelpTopic(topic);
}

// Keeps the two in step: the delay box takes input only while the automatic button is the chosen
// one.
void ShowMode(HWND dlg, bool automatic) {
    CheckRadioButton(dlg, kAutomatic, kInteractive, automatic ? kAutomatic : kInteractive);
    EnableWindow(GetDlgItem(dlg, kDelay), automatic ? TRUE : FALSE);
}

BOOL Init(HWND dlg) {
    PlaceSmallDialog(dlg);
    // The low 16 bits are shown as an unsigned number: 5 gives "5", while a stored -1 would give
    // "65535".
    SetDlgItemText(dlg, kDelay, std::to_string(unsigned(settings.SSNSecondsDelay & 0xFFFF)).c_str());
    const bool automatic = settings.SSAuto != 0;
    ShowMode(dlg, automatic);
    CheckDlgButton(dlg, kCycle, settings.SSCycle ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kFullScreen, settings.SSFullScreen ? BST_CHECKED : BST_UNCHECKED);
    // In interactive mode the delay box is disabled and cannot take the keyboard, so the focus
    // goes to the radio button instead.
    SetFocus(GetDlgItem(dlg, automatic ? kDelay : kInteractive));
    return FALSE; // the focus is set
}

void Ok(HWND dlg) {
    const bool automatic = IsDlgButtonChecked(dlg, kAutomatic) != 0;
    // In interactive mode the text is neither read nor checked, so a bad entry in the disabled box
    // cannot hold up OK and the saved delay stays as it was.
    int seconds = settings.SSNSecondsDelay;
    if (automatic) {
        char text[64] = {};
        GetDlgItemText(dlg, kDelay, text, sizeof text);
        // On a bad entry the dialog stays open and no setting has been touched yet, so the user
        // can correct the text or still cancel.
        if (!ParseSlideDelay(text, seconds)) {
            ShowWarning("Please enter a non-negative number.");
            SetFocus(GetDlgItem(dlg, kDelay));
            return;
        }
    }
    // EndDialog only marks the dialog for closing; the window is destroyed after the dialog
    // procedure returns, so the check boxes can still be read below.
    EndDialog(dlg, IDOK);
    if (automatic) {
        settings.SSNSecondsDelay = seconds;
        settings.SSAuto = 1;
    } else {
        settings.SSAuto = 0;
    }
    settings.SSCycle = IsDlgButtonChecked(dlg, kCycle) ? 1 : 0;
    settings.SSFullScreen = IsDlgButtonChecked(dlg, kFullScreen) ? 1 : 0;
}
} // namespace

INT_PTR SSDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Small, answer)) return answer;
    switch (message) {
    case WM_INITDIALOG:
        return Init(dlg);
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case kAutomatic:
            ShowMode(dlg, true);
            SetFocus(GetDlgItem(dlg, kDelay));
            return TRUE;
        case kInteractive:
            ShowMode(dlg, false);
            return TRUE;
        case IDOK:
            Ok(dlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            OpenHelp(dlg, kHelpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool RunSlideshowOptions(HWND owner) {
    // Cancel and a dialog that could not be created (0 or -1) both give false.
    return DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kSlideshowOptionsDialog),
                          owner ? owner : messageBoxMainWindow, SSDLGPROC, 0) == IDOK;
}
