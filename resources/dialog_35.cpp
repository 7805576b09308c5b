// Dialog 35: "Print". The procedure fills the printer text and the quality list.
#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Lays out the printer frame and the quality list on the left and a column of buttons on the
// right, then registers the result under 35.
void RegisterPrintDialogResource() {
    DialogTemplate t;
    t.caption = "Print";
    t.x = 30;
    t.y = 24;
    t.cx = 224;
    t.cy = 92;
    t.style = kDialogStyle;
    // SS_NOPREFIX shows an "&" in the printer text as it is. The combo box height of 80 includes
    // the opened list.
    t.controls = {
        {"BUTTON", "Printer:", -1, 6, 4, 158, 36, kFrame},
        {"STATIC", "", 1088, 12, 16, 146, 20, SS_LEFT | SS_NOPREFIX},
        {"STATIC", "Print &Quality:", -1, 6, 50, 56, 9, SS_LEFT},
        {"COMBOBOX", "", 1136, 64, 48, 100, 80,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {"BUTTON", "OK", 1, 172, 6, 46, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 172, 24, 46, 14, kButton},
        {"BUTTON", "Setup...", 23, 172, 46, 46, 14, kButton},
        {"BUTTON", "Help", 998, 172, 70, 46, 14, kButton},
    };
    RegisterDialogResource(35, std::move(t));
}
