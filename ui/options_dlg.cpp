// What the three option dialogs share: the links to the desktop program and the Help
// button.
#include "ui/options_dlg.h"

#include "ui/options_dlg_common.h"
#include "ui/gui/dialog_utils.h"

namespace options_links {
void (*placeMainWindow)() = nullptr;
void (*openHelp)(int) = nullptr;
} // namespace options_links

void OpenOptionsHelp(HWND dialog, int context) {
    OpenHelpTopic(dialog, options_links::openHelp, context);
}
