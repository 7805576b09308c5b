// Dialog 36: a size for a new picture, or the new canvas of Redimension.
#include "base/message_boxes.h"
#include "document/size_dlg.h"
#include "document/size_dlg_common.h"
#include "ui/gui/dialog_utils.h"

namespace {
// State of one dialog run, kept on the stack of RunNewDialog while the modal dialog is open. Its
// address travels through the dialog parameter to Init, which stores it in the window for RunOf to
// fetch on later messages. Only OnOk changes size, and RunNewDialog hands it to the caller only
// after IDOK.
struct NewRun {
    NewDialogUse use;
    SizePair start;
    SizePair size;
    ScreenSizes screen;
    bool updating = false; // set while the dialog writes its own fields
};

constexpr int kPresetButtons[] = {kNw640, kNw800, kNw1024, kNw1280, kNwDesktop, kNwMaxClient};

NewRun* RunOf(HWND dlg) {
    return reinterpret_cast<NewRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

const char* CaptionOf(NewDialogUse use) {
    switch (use) {
    case NewDialogUse::RedimensionImage: return "Redimension Image";
    case NewDialogUse::RedimensionArea: return "Redimension Area";
    default: return "New Image";
    }
}

// Both Redimension uses share one help topic, although their captions differ.
int HelpTopicOf(NewDialogUse use) {
    return use == NewDialogUse::NewImage ? kNewHelpTopic : kRedimensionHelpTopic;
}

// Writing a field can raise EN_CHANGE, which NEWDLGPROC would take for typing and answer by
// clearing the preset buttons. The updating flag must therefore stay set until both fields are
// written.
void ShowSize(HWND dlg, NewRun& run, SizePair size) {
    run.updating = true;
    sizedlg::SetNumber(dlg, kNwWidthEdit, size.width);
    sizedlg::SetNumber(dlg, kNwHeightEdit, size.height);
    SendDlgItemMessage(dlg, kNwWidthEdit, EM_SETMODIFY, FALSE, 0);
    SendDlgItemMessage(dlg, kNwHeightEdit, EM_SETMODIFY, FALSE, 0);
    run.updating = false;
}

BOOL Init(HWND dlg, NewRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceSmallDialog(dlg);
    SetWindowText(dlg, CaptionOf(run->use));
    run->screen = sizedlg::MeasureScreen();
    ShowSize(dlg, *run, run->start);
    return TRUE;
}

// Returns true, with run.size set, only when both fields hold a usable number; false keeps the
// dialog open. Both are read before either is judged, so two bad entries are put right in one go.
bool OnOk(HWND dlg, NewRun& run) {
    int w = 0, h = 0;
    bool wOk = sizedlg::ReadNumber(dlg, kNwWidthEdit, w);
    bool hOk = sizedlg::ReadNumber(dlg, kNwHeightEdit, h);
    if (wOk && hOk) {
        run.size = {w, h};
        return true;
    }
    // A field that is not a positive number goes back to the size the dialog began with.
    run.updating = true;
    // Only the bad field is reset. With a start of 640 x 480 and entries of 800 and "abc", 800
    // stays, the height returns to 480 and gets the focus. If both are bad, the width gets it.
    if (!wOk) sizedlg::SetNumber(dlg, kNwWidthEdit, run.start.width);
    if (!hOk) sizedlg::SetNumber(dlg, kNwHeightEdit, run.start.height);
    run.updating = false;
    SetFocus(GetDlgItem(dlg, wOk ? kNwHeightEdit : kNwWidthEdit));
    return false;
}
} // namespace

INT_PTR NEWDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Init(dlg, reinterpret_cast<NewRun*>(lParam));
    NewRun* run = RunOf(dlg);
    // Messages can arrive before WM_INITDIALOG has stored the run, so there may be nothing to work
    // on yet.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Small, answer,
                            sizedlg::OpenHelp, HelpTopicOf(run->use)))
        return answer;
    switch (message) {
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
            sizedlg::OpenHelp(dlg, HelpTopicOf(run->use));
            return TRUE;
        case kNwWidthEdit:
        case kNwHeightEdit:
            // Typing a size of one's own: no preset stands for it any more.
            if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_CHANGE && !run->updating)
                for (int b : kPresetButtons)
                    CheckDlgButton(dlg, b, BST_UNCHECKED);
            return TRUE;
        default:
            // A positive width marks id as a preset button; other ids are left unhandled. The
            // measured screen is passed along because some presets depend on it.
            if (SizePair preset = NewImagePreset(id, run->screen); preset.width > 0) {
                for (int b : kPresetButtons)
                    CheckDlgButton(dlg, b, b == id ? BST_CHECKED : BST_UNCHECKED);
                // The buttons were set just before this; without the updating flag inside
                // ShowSize, the field changes would uncheck the chosen one again.
                ShowSize(dlg, *run, preset);
                return TRUE;
            }
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

bool RunNewDialog(HWND owner, NewDialogUse use, SizePair start, SizePair& result) {
    NewRun run{use, start, start, {}};
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kNewDialog),
                                    owner ? owner : messageBoxMainWindow, NEWDLGPROC,
                                    reinterpret_cast<LPARAM>(&run));
    // Any answer but IDOK, including a dialog that could not be opened, leaves the caller's result
    // untouched.
    if (answer != IDOK) return false;
    result = run.size;
    return true;
}
