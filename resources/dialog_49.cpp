// Dialog 49: "Edit Function Definition", one formula of the interactive RGB panel.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

void RegisterFunctionEditorDialogResource() {
    DialogTemplate t;
    t.caption = "Edit Function Definition";
    t.x = 30;
    t.y = 60;
    t.cx = 260;
    t.cy = 62;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.controls = {
        {"STATIC", "Type the definition for y = f (x), x,y in [0..1]:", -1, 8, 6, 244, 9, SS_LEFT},
        {"EDIT", "", 114, 8, 18, 244, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"BUTTON", "OK", 1, 48, 40, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 105, 40, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Help", 998, 162, 40, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    };
    RegisterDialogResource(49, std::move(t));
}
