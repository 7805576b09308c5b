// The slider dialogs: CBALDLGPROC (dialogs 31 and 43: colour balance, HSV, YCbCr and
// gamma) and CONTRASTDLGPROC (dialog 44: contrast, sineh, log and exp), and the eight
// commands that open them inside a retouch transaction.
#include "base/message_boxes.h"
#include "color/retouch_dlg.h"
#include "color/retouch_dlg_common.h"
#include "color/retouch_transforms.h"
#include "settings/settings.h"
#include "ui/gui/dialog_utils.h"

namespace {
// Which command opens which kind, in which dialog, with which help topic.
struct SliderCommand {
    int command, kind, dialog, help;
};
constexpr SliderCommand kSliderCommands[] = {
    {181, kRetouchColorBalance, 31, 44}, {179, kRetouchHsv, 31, 62},
    {180, kRetouchYcc, 31, 63},          {174, kRetouchGamma, 43, 48},
    {182, kRetouchContrast, 44, 43},     {178, kRetouchSineh, 44, 50},
    {176, kRetouchLog, 44, 51},          {177, kRetouchExp, 44, 47},
};
// Null for a kind without a row in the table; RunRetouchDialog then opens nothing.
const SliderCommand* SliderOfKind(int kind) {
    for (const SliderCommand& c : kSliderCommands)
        if (c.kind == kind) return &c;
    return nullptr;
}

constexpr int kLockCheck = 111;
constexpr int kExecButton = 24;

// Shared by every run of the gamma dialog: read from the settings when the dialog opens and
// written back at each click on the check box, so Cancel does not take a changed lock back.
bool gammaLocked = true; // the lock of the gamma bars, loaded from LockRGBGamma

// One run of a slider dialog; its address travels in DWL_USER.
struct SliderRun {
    const RetouchKindInfo* info;
    const SliderCommand* command;
    RetouchSession* session;
    ScrollControl bars[3];
};

// Null until WM_INITDIALOG has stored the pointer. Windows sends a dialog some messages, such as
// WM_SETFONT, before that, so both procedures test the result.
SliderRun* RunOf(HWND dlg) {
    return reinterpret_cast<SliderRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

bool IsGamma(const SliderRun& run) {
    return run.info->kind == kRetouchGamma;
}

// Reads the bars the kind has and leaves the other parameters 0. Gamma goes through its own call
// because it also needs the lock state. Each preview starts from the session's kept source, so
// repeated previews do not add up.
void PreviewPositions(SliderRun& run) {
    int params[3] = {0, 0, 0};
    for (int i = 0; i < run.info->barCount; ++i)
        params[i] = run.bars[i].pos;
    int kind = run.info->kind;
    bool locked = IsGamma(run) && gammaLocked;
    retouchdlg::Preview(*run.session, [&](const RetouchTarget& t) {
        if (kind == kRetouchGamma)
            ApplyGamma(t, params[0], params[1], params[2], locked);
        else
            ApplyRetouch(kind, t, params);
    });
}

// The run is stored before any control is touched, so messages raised by the later calls already
// find it. Bar i takes its controls from three number series: for i = 2 these are 103 and 106 for
// the bar and 110 for its label.
BOOL InitSliderDialog(HWND dlg, SliderRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceSmallDialog(dlg);
    SetWindowText(dlg, run->info->caption);
    for (int i = 0; i < run->info->barCount; ++i) {
        const RetouchBar& b = run->info->bars[i];
        SetDlgItemText(dlg, 108 + i, b.label);
        run->bars[i].Init(dlg, 101 + i, 104 + i, b.low, b.high, 0, b.page);
    }
    // The button serves true-colour pictures, where most bars of CBALDLGPROC do not preview by
    // themselves; with a palette picture the end of each scroll gesture already previews.
    if (HWND exec = GetDlgItem(dlg, kExecButton)) EnableWindow(exec, run->session->trueColor);
    if (IsGamma(*run)) {
        gammaLocked = settings.LockRGBGamma != 0;
        CheckDlgButton(dlg, kLockCheck, gammaLocked ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

// A scroll message on one of the bars; true when it ended a gesture.
bool ScrollBars(SliderRun& run, HWND bar, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < run.info->barCount; ++i) {
        if (run.bars[i].scrollWindow != bar) continue;
        bool end = run.bars[i].HandleScroll(GET_WM_SCROLL_CODE(wParam, lParam),
                                            GET_WM_SCROLL_POS(wParam, lParam));
        // Locked gamma bars follow on every scroll message, not just at the end of a gesture, so
        // all three positions agree by the time the caller previews.
        if (IsGamma(run) && gammaLocked)
            for (int j = 0; j < 3; ++j)
                if (j != i) run.bars[j].SetPos(run.bars[i].pos);
        return end;
    }
    return false;
}

// `handled` is separate from the answer because a message that was dealt with may still answer
// FALSE. OK and Cancel merely close the dialog with their code; keeping or restoring the picture
// is left to the transaction in RunRetouchDialog.
INT_PTR CommonAnswer(HWND dlg, SliderRun& run, UINT message, WPARAM wParam, LPARAM lParam,
                     bool& handled) {
    handled = true;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Small, answer,
                            retouchdlg::OpenHelp, run.command->help))
        return answer;
    if (message == WM_COMMAND) {
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            retouchdlg::OpenHelp(dlg, run.command->help);
            return TRUE;
        }
    }
    handled = false;
    return FALSE;
}
} // namespace

INT_PTR CBALDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return InitSliderDialog(dlg, reinterpret_cast<SliderRun*>(lParam));
    SliderRun* run = RunOf(dlg);
    if (!run) return FALSE;
    bool handled = false;
    INT_PTR answer = CommonAnswer(dlg, *run, message, wParam, lParam, handled);
    if (handled) return answer;
    if (message == WM_HSCROLL) {
        // ScrollBars stands first because it must move the bars whether or not a preview follows.
        // When a gesture ends, a palette picture previews for every kind, a true-colour one just
        // for locked gamma; true-colour HSV, for example, waits for the Exec button.
        if (ScrollBars(*run, HWND(lParam), wParam, lParam) &&
            (!run->session->trueColor || (IsGamma(*run) && gammaLocked)))
            PreviewPositions(*run);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
    case kExecButton:
        PreviewPositions(*run);
        return TRUE;
    case kLockCheck:
        if (!IsGamma(*run)) return FALSE;
        gammaLocked = IsDlgButtonChecked(dlg, kLockCheck) != 0;
        settings.LockRGBGamma = gammaLocked ? 1 : 0;
        // Locking brings the second and third bars to the first one's position. The picture itself
        // changes with the next preview.
        if (gammaLocked) {
            run->bars[1].SetPos(run->bars[0].pos);
            run->bars[2].SetPos(run->bars[0].pos);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CONTRASTDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return InitSliderDialog(dlg, reinterpret_cast<SliderRun*>(lParam));
    SliderRun* run = RunOf(dlg);
    if (!run) return FALSE;
    bool handled = false;
    INT_PTR answer = CommonAnswer(dlg, *run, message, wParam, lParam, handled);
    if (handled) return answer;
    if (message == WM_HSCROLL) {
        // Unlike CBALDLGPROC, this previews at the end of every gesture, for true-colour and
        // palette pictures alike.
        if (ScrollBars(*run, HWND(lParam), wParam, lParam)) PreviewPositions(*run);
        return TRUE;
    }
    return FALSE;
}

int RetouchKindOfCommand(int command) {
    for (const SliderCommand& c : kSliderCommands)
        if (c.command == command) return c.kind;
    return 0;
}

void RunRetouchDialog(DIBImage& picture, int kind) {
    const RetouchKindInfo* info = FindRetouchKind(kind);
    const SliderCommand* command = SliderOfKind(kind);
    // Settling the selection comes last, as it may ask the user something: no question appears
    // when there is no picture or the kind is unknown.
    if (!info || !command || !picture.HasImage() || !retouchdlg::SettleSelection()) return;
    retouchdlg::RunTransaction(picture, [&](RetouchSession& session) {
        // The run can live on the stack because DialogBoxParam is modal and returns after the
        // dialog has closed.
        SliderRun run{info, command, &session, {}};
        DLGPROC proc = command->dialog == 44 ? CONTRASTDLGPROC : CBALDLGPROC;
        INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(command->dialog),
                                        messageBoxMainWindow, proc, reinterpret_cast<LPARAM>(&run));
        // Anything but IDOK counts as Cancel, including the -1 or 0 that DialogBoxParam returns
        // when the dialog cannot be created, so the picture is then restored.
        return answer == IDOK;
    });
}
