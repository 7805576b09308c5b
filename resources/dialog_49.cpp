// Dialog 49: "Edit Function Definition", one formula of the interactive RGB panel.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Builds a small form with a single edit box and registers it under 49.
void RegisterFunctionEditorDialogResource() {
    DialogTemplate t;
    t.caption = "Edit Function Definition";
    t.x = 30;
    t.y = 60;
    t.cx = 260;
    t.cy = 62;
    t.style = kDialogStyle;
    // ES_AUTOHSCROLL lets the formula grow beyond the visible width of box 114. The box is the
    // first entry with WS_TABSTOP, ahead of the buttons in the Tab order.
    t.controls = {
        {"STATIC", "Type the definition for y = f (x), x,y in [0..1]:", -1, 8, 6, 244, 9, SS_LEFT},
        {"EDIT", "", 114, 8, 18, 244, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"BUTTON", "OK", 1, 48, 40, 50, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 105, 40, 50, 14, kButton},
        {"BUTTON", "Help", 998, 162, 40, 50, 14, kButton},
    };
    RegisterDialogResource(49, std::move(t));
}
