// Dialog 40: moves the JPEG options between the controls and the working copy of
// jpeg_options; only OK makes the copy the settings.
#include "codecs/jpeg_options_dlg.h"
#include "platform/program_hosts.h"

#include "base/message_boxes.h"
#include "codecs/jpeg_options.h"
#include "ui/gui/dialog_utils.h"

namespace {
// One run of the dialog; its address travels in DWL_USER.
struct JpegOptionsRun {
    // Edited in place by the set switch and OK. It lives only as long as the run, so Cancel needs
    // no undo.
    JpegOptionsWork work;
    ScrollControl quality;
};

// Position i pairs with JpegSetControls::dct[i], so the order must stay accurate, fast, floating
// point.
constexpr int kDctButtons[3] = {kJoDctAccurate, kJoDctFast, kJoDctFloat};
// The ids have gaps (130, 131, 133, 137), so the buttons are reached through this table and not by
// adding an index to the first id.
constexpr int kDenomButtons[4] = {kJoDenom1, kJoDenom2, kJoDenom4, kJoDenom8};

JpegOptionsRun* RunOf(HWND dlg) {
    // Null until WM_INITDIALOG has stored the pointer.
    return reinterpret_cast<JpegOptionsRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

void Check(HWND dlg, int id, bool on) {
    CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}
bool Checked(HWND dlg, int id) {
    return IsDlgButtonChecked(dlg, id) != 0;
}

void ShowSet(HWND dlg, const JpegOptionsWork& work) {
    // Any non-zero `shown` picks set 1, which keeps the index inside the two sets.
    JpegSetControls c = ControlsForSet(work.sets[work.shown ? 1 : 0]);
    Check(dlg, kJoLoadGray, c.loadGray);
    Check(dlg, kJoFastUpsampling, c.fastUpsampling);
    Check(dlg, kJoOnePass, c.onePass);
    Check(dlg, kJoFastDither, c.fastDither);
    // Every button is set or cleared one by one, since the same controls may still show the other
    // set.
    for (int i = 0; i < 3; ++i)
        Check(dlg, kDctButtons[i], c.dct[i]);
    for (int i = 0; i < 4; ++i)
        Check(dlg, kDenomButtons[i], c.denom[i]);
    SetDlgItemText(dlg, kJoSwitchSet, JpegSwitchButtonText(work.shown));
    SetWindowText(dlg, JpegOptionsCaption(work.shown));
}

JpegSetControls ReadSet(HWND dlg) {
    JpegSetControls c;
    c.loadGray = Checked(dlg, kJoLoadGray);
    c.fastUpsampling = Checked(dlg, kJoFastUpsampling);
    c.onePass = Checked(dlg, kJoOnePass);
    c.fastDither = Checked(dlg, kJoFastDither);
    for (int i = 0; i < 3; ++i)
        c.dct[i] = Checked(dlg, kDctButtons[i]);
    for (int i = 0; i < 4; ++i)
        c.denom[i] = Checked(dlg, kDenomButtons[i]);
    return c;
}

JpegCommonControls ReadCommon(HWND dlg, const JpegOptionsRun& run) {
    JpegCommonControls c;
    // The position kept by the scroll control is the value; the label's text is not parsed back.
    c.quality = run.quality.pos;
    c.entropyOpt = Checked(dlg, kJoEntropyOpt);
    c.saveGray = Checked(dlg, kJoSaveGray);
    c.warnGraySave = Checked(dlg, kJoWarnGraySave);
    return c;
}

void OpenHelp(HWND dlg) {
    Help().OpenHelpTopic(kJpegOptionsHelpContext);
}

BOOL InitJpegOptionsDialog(HWND dlg, JpegOptionsRun* run) {
    // Stored before the controls are filled, so that a message sent during the set-up already
    // finds its run.
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    JpegCommonControls common = ControlsForCommon(run->work);
    run->quality.Init(dlg, kJoQualityScroll, kJoQualityLabel, kJpegQualityMin, kJpegQualityMax,
                      common.quality, kJpegQualityPage);
    Check(dlg, kJoEntropyOpt, common.entropyOpt);
    Check(dlg, kJoSaveGray, common.saveGray);
    Check(dlg, kJoWarnGraySave, common.warnGraySave);
    ShowSet(dlg, run->work);
    return TRUE;
}
} // namespace

INT_PTR JODLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return InitJpegOptionsDialog(dlg, reinterpret_cast<JpegOptionsRun*>(lParam));
    JpegOptionsRun* run = RunOf(dlg);
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; they get the default
    // handling.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    // The shared handling goes first: a message it takes never reaches the switch below.
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer)) return answer;
    switch (message) {
    case WM_HSCROLL:
        // For a scroll bar control, lParam carries its window; scrolling from any other source is
        // left alone.
        if (HWND(lParam) != run->quality.scrollWindow) return FALSE;
        run->quality.HandleScroll(GET_WM_SCROLL_CODE(wParam, lParam),
                                  GET_WM_SCROLL_POS(wParam, lParam));
        return TRUE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case kJoSwitchSet:
            // The controls are read while they still show the old set; ShowSet then overwrites
            // them with the other one.
            SwitchJpegOptionSet(run->work, ReadSet(dlg), ReadCommon(dlg, *run));
            ShowSet(dlg, run->work);
            return TRUE;
        case IDOK:
            CommitJpegOptions(run->work, ReadSet(dlg), ReadCommon(dlg, *run));
            // Comes after the commit, so whoever is told finds the new settings in place.
            Windows().ActiveJpegSetChanged(run->work.shown);
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            OpenHelp(dlg);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool JpegOptionsDialog(HWND owner) {
    JpegOptionsRun run{};
    run.work = LoadJpegOptionsWork();
    // The dialog is modal, so `run` on this stack frame outlives every message that uses its
    // address.
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kJpegOptionsDialog),
                                    owner ? owner : messageBoxMainWindow, JODLGPROC,
                                    reinterpret_cast<LPARAM>(&run));
    // A dialog that could not be created returns 0 or -1, which counts as not confirmed, like
    // Cancel.
    return answer == IDOK;
}

void JpegOptionsCommand() {
    JpegOptionsDialog(nullptr);
}
