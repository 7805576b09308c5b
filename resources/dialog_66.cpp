// Dialog 66: "Macro Retouch Setup": the seventeen sets, and for each of the eight
// operations a drop-down list (110 + j) with its three parameter boxes (120 + 3j ...).
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

void RegisterMacroSetupDialogResource() {
    // ES_NUMBER is left out because it would block the minus sign, and several macro parameters
    // have ranges that go below zero.
    constexpr DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT;
    DialogTemplate t;
    t.caption = "Macro Retouch Setup";
    t.x = 20;
    t.y = 12;
    t.cx = 344;
    t.cy = 170;
    t.style = kDialogStyle;
    t.controls.push_back({"STATIC", "Select macro retouch:", -1, 8, 6, 110, 9, SS_LEFT});
    t.controls.push_back({"LISTBOX", "", 101, 8, 17, 110, 130,
                          LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP});
    // The list goes row by row, so Tab passes from an operation to its own three boxes. The lists
    // take ids 110 to 117 and the boxes 120 to 143 (j = 7, k = 2); more than ten rows would make
    // the two ranges collide. The last row starts at 17 + 16 * 7 = 129, above the buttons at 150.
    for (int j = 0; j < 8; ++j) {
        int y = 17 + 16 * j;
        // For a drop-down list the height of 120 includes the opened list; the closed control is
        // only one line high.
        t.controls.push_back({"COMBOBOX", "", 110 + j, 126, y, 96, 120,
                              CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP});
        for (int k = 0; k < 3; ++k)
            t.controls.push_back({"EDIT", "", 120 + 3 * j + k, 226 + 33 * k, y, 30, 12, edit});
    }
    t.controls.push_back({"BUTTON", "OK", 1, 8, 150, 42, 14, kDefButton});
    t.controls.push_back({"BUTTON", "Cancel", 2, 54, 150, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Exec", 24, 100, 150, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Defaults", 103, 146, 150, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Rename macro retouch", 102, 192, 150, 100, 14, kButton});
    t.controls.push_back({"BUTTON", "Help", 998, 296, 150, 40, 14, kButton});
    RegisterDialogResource(66, std::move(t));
}
