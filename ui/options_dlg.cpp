// What the three option dialogs share: the links to the desktop program and the Help
// button.
#include "ui/options_dlg.h"
#include "platform/program_hosts.h"

#include "ui/options_dlg_common.h"
#include "ui/gui/dialog_utils.h"

void OpenOptionsHelp(HWND dialog, int context) {
    Help().OpenHelpTopic(context);
}
