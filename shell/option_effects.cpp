/*
 * Fills the hooks of the settings' setters and the option dialogs with the shell's own functions,
 * so that a changed option acts on the open picture and window. The lambdas look at the window and
 * picture when they run, not when they are installed.
 */
#include "shell/option_effects.h"

#include "base/message_boxes.h"
#include "color/quantize_advice.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "settings/settings_setters.h"
#include "shell/help.h"
#include "shell/shell_state.h"
#include "shell/toolbar.h"
#include "shell/view.h"
#include "ui/options_dlg.h"

void InstallOptionEffects() {
    setting_effects::undoSwitched = [](bool on) { currentImage.EnableUndo(on); };
    setting_effects::fitWindow = FitWindow;
    setting_effects::scrollBarsShown = [](bool on) {
        if (!hMainWnd) return;
        ShowScrollBar(hMainWnd, SB_BOTH, on ? TRUE : FALSE);
        // Showing or hiding the bars changes the client area, so the window is fitted again.
        if (currentImage.HasImage()) FitWindow();
    };
    setting_effects::legendsSwitchedOn = [] {
        if (!ToolbarTimerAvailable())
            ShowWarning("Toolbar timer is not available, toolbar legends will not be displayed");
    };
    setting_effects::autoQuantizeSetup = [] { AutoQuantizeSetup(displayClass); };
    options_links::placeMainWindow = FitWindow;
    options_links::openHelp = OpenHelpTopic;
}
