// Dialog 59, "Interface Options": ten check boxes stored by OK, and four radio groups
// that take effect at the click (the window's position mode moves the main window at
// once); Cancel gives the radio settings back and puts the main window where it was.
#include "base/message_boxes.h"
#include "resources/tamso_resources.h"
#include "platform/program_hosts.h"
#include "settings/settings.h"
#include "settings/settings_setters.h"
#include "ui/gui/dialog_utils.h"
#include "ui/options_dlg.h"
#include "ui/options_dlg_common.h"

namespace {
// One run of the dialog; its address travels in DWL_USER.
struct InterfaceRun {
    int dropTo, resizeOnLoad, posMode, copyFormat; // as the dialog found them
    HWND mainWindow;
    RECT mainRect; // where the main window was when the dialog opened
    bool moved;    // a position mode was chosen during this run
};

InterfaceRun* RunOf(HWND dlg) {
    return reinterpret_cast<InterfaceRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

void Check(HWND dlg, int id, int on) {
    CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}
int Checked(HWND dlg, int id) {
    return IsDlgButtonChecked(dlg, id) ? 1 : 0;
}

void ShowRadio(HWND dlg, int first, int last, int value) {
    CheckRadioButton(dlg, first, last, value >= first && value <= last ? value : first);
}

BOOL InitInterfaceOptions(HWND dlg, InterfaceRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    Check(dlg, kIoEnableUndo, settings.EnableUndo);
    Check(dlg, kIoAutoQuantize, settings.AutoQuantize);
    Check(dlg, kIoAutoResize, settings.AutoResize);
    Check(dlg, kIoShowScrollBars, settings.ShowSBars);
    Check(dlg, kIoThickFrame, settings.ThickAreaFrame);
    Check(dlg, kIoAnimateFrame, settings.AnimateAreaFrame);
    Check(dlg, kIoLegends, settings.ShowToolBarLegend);
    Check(dlg, kIoConfirmSaves, settings.WarnAllSaves);
    Check(dlg, kIoPopupIcon, settings.PopupIcon);
    Check(dlg, kIoThumbnails, settings.ShowThumbsIcon);
    ShowRadio(dlg, kIoDropFirst, kIoDropLast, settings.DropTo);
    ShowRadio(dlg, kIoResizeFirst, kIoResizeLast, settings.ResizeOnLoad);
    ShowRadio(dlg, kIoPositionFirst, kIoPositionLast, settings.PosMode);
    ShowRadio(dlg, kIoClipFirst, kIoClipLast, settings.CopyClipbdFmt);
    run->dropTo = settings.DropTo;
    run->resizeOnLoad = settings.ResizeOnLoad;
    run->posMode = settings.PosMode;
    run->copyFormat = settings.CopyClipbdFmt;
    run->mainWindow = GetParent(dlg);
    if (!run->mainWindow || !GetWindowRect(run->mainWindow, &run->mainRect))
        run->mainRect = RECT{0, 0, 0, 0};
    run->moved = false;
    return TRUE;
}

// The check boxes become the settings, with what each change sets off.
void StoreCheckBoxes(HWND dlg) {
    SetEnableUndo(Checked(dlg, kIoEnableUndo));
    SetAutoResize(Checked(dlg, kIoAutoResize));
    SetShowSBars(Checked(dlg, kIoShowScrollBars));
    SetThickAreaFrame(Checked(dlg, kIoThickFrame));
    settings.AnimateAreaFrame = Checked(dlg, kIoAnimateFrame);
    SetShowToolBarLegend(Checked(dlg, kIoLegends));
    settings.WarnAllSaves = Checked(dlg, kIoConfirmSaves);
    settings.PopupIcon = Checked(dlg, kIoPopupIcon);
    settings.ShowThumbsIcon = Checked(dlg, kIoThumbnails);
    // Last: it may ask a question over the main window.
    SetAutoQuantize(Checked(dlg, kIoAutoQuantize));
}

// A position mode: the main window is placed by it at once, and the dialog keeps the
// focus.
void ChoosePosition(HWND dlg, InterfaceRun& run, int mode) {
    settings.PosMode = mode;
    run.moved = true;
    Windows().PlaceMainWindow();
    SetFocus(GetDlgItem(dlg, mode));
}

// Cancel: the radio settings as they were, and the main window back where it was
// (placing it by the restored mode alone would leave it where "Same position" finds it).
void CancelRadios(InterfaceRun& run) {
    settings.DropTo = run.dropTo;
    settings.ResizeOnLoad = run.resizeOnLoad;
    settings.PosMode = run.posMode;
    settings.CopyClipbdFmt = run.copyFormat;
    if (!run.moved || !run.mainWindow || !IsWindow(run.mainWindow)) return;
    SetWindowPos(run.mainWindow, nullptr, run.mainRect.left, run.mainRect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL OnCommand(HWND dlg, InterfaceRun& run, int id) {
    if (id >= kIoPositionFirst && id <= kIoPositionLast) {
        ChoosePosition(dlg, run, id);
        return TRUE;
    }
    if (id >= kIoDropFirst && id <= kIoDropLast) {
        settings.DropTo = id;
        return TRUE;
    }
    if (id >= kIoResizeFirst && id <= kIoResizeLast) {
        settings.ResizeOnLoad = id;
        return TRUE;
    }
    if (id >= kIoClipFirst && id <= kIoClipLast) {
        settings.CopyClipbdFmt = id;
        return TRUE;
    }
    switch (id) {
    case IDOK:
        StoreCheckBoxes(dlg);
        EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        CancelRadios(run);
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case 998:
        OpenOptionsHelp(dlg, kInterfaceOptionsHelp);
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

INT_PTR INTERFACEDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return InitInterfaceOptions(dlg, reinterpret_cast<InterfaceRun*>(lParam));
    InterfaceRun* run = RunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer)) return answer;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dlg, *run, GET_WM_COMMAND_ID(wParam, lParam));
    default:
        return FALSE;
    }
}

bool RunInterfaceOptions() {
    InterfaceRun run{};
    INT_PTR answer =
        DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kInterfaceOptionsDialog),
                       messageBoxMainWindow, INTERFACEDLGPROC, reinterpret_cast<LPARAM>(&run));
    return answer == IDOK;
}
