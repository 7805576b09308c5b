// Dialog 38 and the Color Depth, Quantizing Options and Diagnosis commands. The dialog
// only moves values between its controls and color_depth_choice's rules.
#include "color/color_depth_dlg.h"
#include "platform/program_hosts.h"

#include "base/message_boxes.h"
#include "color/quantize_advice.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "settings/settings.h"
#include "ui/gui/dialog_utils.h"

#include <string>

namespace {
// What one run of the dialog works on; its address travels in DWL_USER.
struct ColorDepthRun {
    // Picks the caption and the help topic; the rules for the controls don't depend on it.
    ColorDepthUse use;
    ColorDepthChoice choice;
    // Written by OnOk only once the choice is accepted, so it keeps its rejected starting value
    // when the dialog is cancelled.
    ColorDepthResult result;
};

// The ids are 103, 105, 106 and 107, with the edit box at 104 between them, so a CheckRadioButton
// range would take in the edit box. The group is therefore handled by looping over this list.
constexpr int kCountButtons[] = {kCount256, kCountWindows16, kCountBlackWhite, kCountCustom};

// Null until WM_INITDIALOG has stored the address, because a dialog receives some messages before
// that one.
ColorDepthRun* RunOf(HWND dlg) {
    return reinterpret_cast<ColorDepthRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

// With neither button checked the answer is true colour.
int CheckedDepthButton(HWND dlg) {
    return IsDlgButtonChecked(dlg, kDepthPalette) ? kDepthPalette : kDepthTrueColor;
}

// The first checked button in list order wins, and 256 stands in when none is checked.
int CheckedCountButton(HWND dlg) {
    for (int id : kCountButtons)
        if (IsDlgButtonChecked(dlg, id)) return id;
    return kCount256;
}

void CheckCountButton(HWND dlg, int checked) {
    for (int id : kCountButtons)
        CheckDlgButton(dlg, id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

// Selects the whole text, so that typing replaces the old count.
void FocusCountEdit(HWND dlg) {
    SetFocus(GetDlgItem(dlg, kCountEdit));
    SendDlgItemMessage(dlg, kCountEdit, EM_SETSEL, 0, -1);
}

// Enables the count choices and the edit box for the buttons now selected; returns
// whether the edit box is in use.
bool UpdateEnabling(HWND dlg) {
    // Reads the buttons back from the window, so they must already show the new state when this is
    // called.
    ColorDepthControls c = ColorDepthControlsFor(CheckedDepthButton(dlg), CheckedCountButton(dlg));
    for (int id : kCountButtons)
        EnableWindow(GetDlgItem(dlg, id), c.countButtons);
    EnableWindow(GetDlgItem(dlg, kCountEdit), c.countEdit);
    return c.countEdit;
}

void OpenHelp(HWND dlg, int context) {
    Help().OpenHelpTopic(context);
}

// The result follows the WM_INITDIALOG convention: TRUE lets Windows place the focus, FALSE keeps
// the focus set here.
BOOL InitColorDepthDialog(HWND dlg, ColorDepthRun* run) {
    // Stored before the controls are filled, so that a notification sent back by one of the calls
    // below already finds its run.
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    SetWindowText(dlg, ColorDepthCaption(run->use));
    const ColorDepthChoice& c = run->choice;
    SetDlgItemText(dlg, kCountEdit, CountText(c.count).c_str());
    CheckRadioButton(dlg, kDepthTrueColor, kDepthPalette, c.depthButton);
    CheckCountButton(dlg, c.countButton);
    CheckDlgButton(dlg, kDitherCheck, c.dither ? BST_CHECKED : BST_UNCHECKED);
    // UpdateEnabling leaves this button alone, so the state set here lasts for the whole run.
    EnableWindow(GetDlgItem(dlg, kDepthTrueColor), c.trueColorEnabled);
    // Must follow the button checks above, since the enabling is worked out from the checked
    // buttons.
    if (UpdateEnabling(dlg)) {
        FocusCountEdit(dlg);
        return FALSE; // the focus is set
    }
    return TRUE;
}

void OnOk(HWND dlg, ColorDepthRun* run) {
    char text[64];
    // At most 63 characters are copied plus the terminator; longer text is cut off before it is
    // parsed.
    GetDlgItemText(dlg, kCountEdit, text, sizeof text);
    ColorDepthResult r = ReadColorDepthChoice(CheckedDepthButton(dlg), CheckedCountButton(dlg),
                                              text, IsDlgButtonChecked(dlg, kDitherCheck) != 0);
    // A refused count leaves the dialog open and run->result untouched, with the text selected for
    // correction.
    if (!r.accepted) {
        ShowWarningOn(dlg, "%s", kColorCountMessage);
        FocusCountEdit(dlg);
        return;
    }
    run->result = r;
    EndDialog(dlg, IDOK);
}
} // namespace

INT_PTR CDEPTHDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return InitColorDepthDialog(dlg, reinterpret_cast<ColorDepthRun*>(lParam));
    ColorDepthRun* run = RunOf(dlg);
    // Messages that arrive before the run is attached get default handling.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    // The shared handling comes first; a message it takes never reaches the switch below.
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer, OpenHelp,
                            ColorDepthHelpContext(run->use)))
        return answer;
    switch (message) {
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            OnOk(dlg, run);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            OpenHelp(dlg, ColorDepthHelpContext(run->use));
            return TRUE;
        case kDepthTrueColor:
        case kDepthPalette:
        case kCount256:
        case kCountWindows16:
        case kCountBlackWhite:
            // A changed button can switch the count buttons or the edit box on or off, but the
            // focus stays where the user clicked.
            UpdateEnabling(dlg);
            return TRUE;
        case kCountCustom:
            // Choosing the custom count leads straight to typing it, provided the edit box is
            // enabled.
            if (UpdateEnabling(dlg)) FocusCountEdit(dlg);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// `result` is written only on OK. Cancel and a failure to create the dialog both return false and
// leave it as it was.
bool RunColorDepthDialog(HWND owner, ColorDepthUse use, const ColorDepthChoice& choice,
                         ColorDepthResult& result) {
    // A local is enough for the address kept in DWL_USER, because DialogBoxParam returns only
    // after the dialog has closed.
    ColorDepthRun run{use, choice, ColorDepthResult{false, 0, false, false}};
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kColorDepthDialog),
                                    owner ? owner : messageBoxMainWindow, CDEPTHDLGPROC,
                                    reinterpret_cast<LPARAM>(&run));
    if (answer != IDOK) return false;
    result = run.result;
    return true;
}

void ColorDepthCommand(DIBImage& picture) {
    if (!picture.HasImage()) return;
    // Comes before the dialog, so a refusal here ends the command without asking for any choice.
    if (!Area().SettleDetachedArea()) return;
    ColorDepthChoice choice = ColorDepthCommandChoice(picture.IsTrueColor(), settings);
    ColorDepthResult result;
    if (!RunColorDepthDialog(nullptr, ColorDepthUse::ColorDepth, choice, result)) return;

    // Without memory for the copy the change still runs, only without undo.
    HGLOBAL previous = picture.DuplicateDib();
    // The copy above has to be taken before ChangeColorDepth runs, as it holds the picture for
    // undo.
    ChangeDepthRequest request = ColorDepthRequest(result);
    BeginWait();
    bool changed = picture.ChangeColorDepth(request.n, request.dither, request.vga16);
    // Ends the wait state on both outcomes, before a message can appear.
    EndWait();
    if (!changed) {
        // After a failed change there is nothing to undo, so the copy is freed here. After a
        // successful one it is handed to KeepUndoImage instead, possibly as null.
        if (previous) GlobalFree(previous);
        ShowOutOfMemory();
        return;
    }
    Document().PictureChanged();
    Undo().KeepUndoImage(previous);
}

// Changes settings but no picture, so it needs neither an open image nor an undo copy.
void QuantizingOptionsCommand() {
    ColorDepthResult result;
    if (!RunColorDepthDialog(nullptr, ColorDepthUse::QuantizingOptions,
                             QuantizingOptionsChoice(settings), result))
        return;
    ApplyQuantizingOptions(result, settings);
}

void DiagnosisCommand() {
    HDC screen = GetDC(nullptr);
    // The product covers packed and planar displays alike: 8 bits on 1 plane give 8, and 1 bit on
    // 4 planes gives 4.
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    ShowQuantizeAdvice(displayClass, bits);
}
