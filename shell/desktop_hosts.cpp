/*
 * A single object implements eight host interfaces and passes their calls on to the shell's
 * functions and to currentImage. InstallDesktopHosts registers that object once per interface, so
 * a module that knows only its interface still acts on the same document, windows and undo data as
 * the shell. A picture changed in place goes through DesktopPictureChanged, while MarkModified
 * sets the flag and the title without invalidating the window.
 */
#include "shell/desktop_hosts.h"

#include "batch/print_dlg.h"
#include "codecs/jpeg_options_dlg.h"
#include "color/quantize_advice.h"
#include "color/retouch_dlg.h"
#include "document/dib_image.h"
#include "platform/program_hosts.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/document_history.h"
#include "shell/document_state.h"
#include "shell/edit_commands.h"
#include "shell/help.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/toolbar.h"
#include "shell/view.h"
#include "base/message_boxes.h"

void DesktopPictureChanged() {
    RealizeImagePalette(hMainWnd, nullptr);
    // InvalidateRect only queues the painting, so the paint comes after SetDocumentModified has
    // dropped the view's old copies.
    InvalidateRect(hMainWnd, nullptr, FALSE);
    SetDocumentModified(true);
    UpdateTitle();
    DiscardIconThumbnail(); // the icon shows the changed picture
    UpdateWindowIcon();
}

namespace {
struct DesktopHosts final : HelpHost,
                            AreaHost,
                            DocumentHost,
                            UndoHost,
                            ColorPickHost,
                            SetupHost,
                            WindowHost,
                            SettingEffectsHost {
    // The :: is needed: inside the struct the bare name is this method, which would call itself
    // without end.
    void OpenHelpTopic(int context) override { ::OpenHelpTopic(context); }

    bool SettleDetachedArea() override { return SettleSelection(); }

    void PictureChanged() override { DesktopPictureChanged(); }
    void MarkModified() override {
        SetDocumentModified(true);
        UpdateTitle();
    }

    void KeepUndoImage(HGLOBAL before) override { TakeUndoImage(before); }
    // Null colours or a count below 1 discard the undo data; entries past 256 are ignored.
    void KeepUndoColors(const RGBQUAD* colors, int count) override {
        TakeUndoColors(colors, count);
    }

    // bbggrr is written only when the picker returns true, so otherwise the caller's colour stays
    // as it was.
    bool PickRgbColor(HWND owner, uint32_t& bbggrr) override {
        COLORREF color = bbggrr;
        if (!::PickRgbColor(owner, color)) return false;
        bbggrr = color;
        return true;
    }

    void PrinterSetup(HWND) override { RunPrinterOptions(); }
    void JpegSetup(HWND owner) override { JpegOptionsDialog(owner); }

    void PlaceMainWindow() override { ::FitWindow(); }
    void ActiveJpegSetChanged(int set) override { SetPreviewButtonImage(set); }
    void InterfaceHeld(bool held) override { EnableToolbar(!held); }
    void EndFullScreen() override { LeaveFullScreen(); }

    void UndoSwitched(bool on) override {
        currentImage.EnableUndo(on);
        if (!on) RestartDocumentHistory(); // the copies go at once, with the undo data
    }
    void FitWindow() override { ::FitWindow(); }
    // Does nothing before the main window exists. The bars take room from the client area, so a
    // shown picture is fitted again.
    void ScrollBarsShown(bool on) override {
        if (!hMainWnd) return;
        ShowScrollBar(hMainWnd, SB_BOTH, on ? TRUE : FALSE);
        if (currentImage.HasImage()) ::FitWindow();
    }
    void LegendsSwitchedOn() override {
        if (!ToolbarTimerAvailable())
            ShowWarning("Toolbar timer is not available, toolbar legends will not be displayed");
    }
    void AutoQuantizeSetup() override { ::AutoQuantizeSetup(displayClass); }
    void AreaFrameChanged(bool thick) override { SetFrameWidth(thick); }
};

DesktopHosts hosts;
} // namespace

// &hosts converts to a different base in each call, so a further interface needs both a base class
// above and a line here.
void InstallDesktopHosts() {
    InstallHelpHost(&hosts);
    InstallAreaHost(&hosts);
    InstallDocumentHost(&hosts);
    InstallUndoHost(&hosts);
    InstallColorPickHost(&hosts);
    InstallSetupHost(&hosts);
    InstallWindowHost(&hosts);
    InstallSettingEffectsHost(&hosts);
}
