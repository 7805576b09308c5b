// Dialog 48: "Interactive RGB Control Panel". The graph (120) is a window of the class
// the panel registers ("TamsoCurveGraph"); it draws the curve and takes the mouse.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Places the curve graph on the left, two radio groups and two check boxes on the right, and the
// function list with the buttons below, then registers the template under 48. The graph's window
// class must be registered before a dialog is made from this template, since a control of an
// unknown class cannot be created.
void RegisterInteractiveRgbDialogResource() {
    DialogTemplate t;
    t.caption = "Interactive RGB Control Panel";
    t.x = 20;
    t.y = 16;
    t.cx = 290;
    t.cy = 196;
    t.style = kDialogStyle;
    // The frame is one unit larger than the graph on each side: 7, 5 and 130 against 8, 6 and 128.
    // Label 112 has its own id, unlike the other labels, so code can address it. The five buttons
    // at the bottom step by 56, from 8 to 232, and end at 282, which leaves the same margin of 8
    // on both sides.
    t.controls = {
        {"STATIC", "", -1, 7, 5, 130, 130, SS_BLACKFRAME},
        {"TamsoCurveGraph", "", 120, 8, 6, 128, 128, 0},
        {"STATIC", "0", -1, 2, 136, 8, 9, SS_LEFT},
        {"STATIC", "1", -1, 134, 136, 8, 9, SS_LEFT},
        {"BUTTON", "Ordering:", -1, 146, 4, 136, 50, kFrame},
        {"BUTTON", "&None", 102, 154, 15, 120, 10, kFirstRadio},
        {"BUTTON", "&Increasing", 103, 154, 27, 120, 10, kRadio},
        {"BUTTON", "&Decreasing", 104, 154, 39, 120, 10, kRadio},
        {"BUTTON", "Color component:", -1, 146, 58, 136, 50, kFrame},
        {"BUTTON", "&Red", 105, 154, 69, 120, 10, kFirstRadio},
        {"BUTTON", "&Green", 106, 154, 81, 120, 10, kRadio},
        {"BUTTON", "&Blue", 107, 154, 93, 120, 10, kRadio},
        {"BUTTON", "&Lock RGB graphs.", 108, 146, 112, 136, 10,
         BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "&Use functions.", 111, 146, 124, 136, 10, kCheck},
        {"STATIC", "&Select Function:", 112, 8, 148, 70, 9, SS_LEFT | WS_GROUP},
        {"COMBOBOX", "", 109, 80, 146, 202, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"BUTTON", "Edit &Function definition...", 110, 80, 160, 202, 14, kButton},
        {"BUTTON", "OK", 1, 8, 178, 50, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 64, 178, 50, 14, kButton},
        {"BUTTON", "Exec", 24, 120, 178, 50, 14, kButton},
        {"BUTTON", "Save", 113, 176, 178, 50, 14, kButton},
        {"BUTTON", "Help", 998, 232, 178, 50, 14, kButton},
    };
    RegisterDialogResource(48, std::move(t));
}
