// Dialog 56: "Printer Options". The two scroll bars show their value beside them.
#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Frames two scale rows, adds two check boxes and the buttons below, and registers the template
// under 56.
void RegisterPrinterOptionsDialogResource() {
    DialogTemplate t;
    t.caption = "Printer Options";
    t.x = 30;
    t.y = 24;
    t.cx = 208;
    t.cy = 98;
    t.style = kDialogStyle;
    // A value text has the id of its bar plus 2: 102 goes with 104, and 103 with 105. The values
    // are right-aligned and end at x = 154 + 24 = 178, just before the "%" at 180, so the sign
    // stays in place whatever the number of digits.
    t.controls = {
        {"BUTTON", "Scale", -1, 6, 4, 196, 44, kFrame},
        {"STATIC", "Cols", -1, 12, 17, 24, 9, SS_LEFT},
        {"SCROLLBAR", "", 102, 38, 16, 112, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "", 104, 154, 17, 24, 9, SS_RIGHT},
        {"STATIC", "%", -1, 180, 17, 10, 9, SS_LEFT},
        {"STATIC", "Rows", -1, 12, 32, 24, 9, SS_LEFT},
        {"SCROLLBAR", "", 103, 38, 31, 112, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "", 105, 154, 32, 24, 9, SS_RIGHT},
        {"STATIC", "%", -1, 180, 32, 10, 9, SS_LEFT},
        {"BUTTON", "&Fit to printer page", 101, 12, 56, 100, 10, kCheck | WS_GROUP},
        {"BUTTON", "&Center", 106, 120, 56, 70, 10, kCheck},
        {"BUTTON", "OK", 1, 28, 76, 46, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 80, 76, 46, 14, kButton},
        {"BUTTON", "Help", 998, 132, 76, 46, 14, kButton},
    };
    RegisterDialogResource(56, std::move(t));
}
