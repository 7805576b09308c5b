// Dialog 44: one bar with its letter and signed value (Contrast, SineH, Log and Exp
// enhancement); the procedure sets the caption and the letter.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

void RegisterOneBarDialogResource() {
    DialogTemplate t;
    t.caption = "Contrast Enhancement";
    t.x = 40;
    t.y = 30;
    t.cx = 200;
    t.cy = 46;
    t.style = kDialogStyle;
    t.controls = {
        {"STATIC", "", 108, 8, 9, 14, 9, SS_LEFT},
        {"SCROLLBAR", "", 101, 24, 8, 132, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "0", 104, 160, 9, 32, 9, SS_RIGHT},
        {"BUTTON", "OK", 1, 22, 26, 46, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 77, 26, 46, 14, kButton},
        {"BUTTON", "Help", 998, 132, 26, 46, 14, kButton},
    };
    RegisterDialogResource(44, std::move(t));
}
