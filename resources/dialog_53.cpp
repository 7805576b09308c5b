// Dialog 53: "Rename Filter", also shown as "Rename macro retouch": the current name
// (101) and the new one (102).
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Pairs a fixed text for the current name with an edit box for the new one and registers the form
// under 53.
void RegisterRenameDialogResource() {
    DialogTemplate t;
    t.caption = "Rename Filter";
    t.x = 40;
    t.y = 40;
    t.cx = 180;
    t.cy = 62;
    t.style = kDialogStyle;
    // SS_NOPREFIX keeps an "&" in the current name visible instead of turning it into an
    // underline. Both names start at x = 44 and are 128 wide, so they line up.
    t.controls = {
        {"STATIC", "Rename:", -1, 8, 8, 34, 9, SS_LEFT},
        {"STATIC", "", 101, 44, 8, 128, 9, SS_LEFT | SS_NOPREFIX},
        {"STATIC", "As:", -1, 8, 24, 34, 9, SS_LEFT},
        {"EDIT", "", 102, 44, 22, 128, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"BUTTON", "OK", 1, 8, 42, 50, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 65, 42, 50, 14, kButton},
        {"BUTTON", "Help", 998, 122, 42, 50, 14, kButton},
    };
    RegisterDialogResource(53, std::move(t));
}
