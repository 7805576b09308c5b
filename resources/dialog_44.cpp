// Dialog 44: one bar with its letter and signed value (Contrast, SineH, Log and Exp
// enhancement); the procedure sets the caption and the letter.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

void RegisterOneBarDialogResource() {
    DialogTemplate t;
    t.caption = "Contrast Enhancement";
    t.x = 40;
    t.y = 30;
    t.cx = 200;
    t.cy = 46;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.controls = {
        {"STATIC", "", 108, 8, 9, 14, 9, SS_LEFT},
        {"SCROLLBAR", "", 101, 24, 8, 132, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "0", 104, 160, 9, 32, 9, SS_RIGHT},
        {"BUTTON", "OK", 1, 22, 26, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 77, 26, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Help", 998, 132, 26, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
    };
    RegisterDialogResource(44, std::move(t));
}
