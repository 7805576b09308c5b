// Dialog 57: Contact Sheet Options.
#include "platform/resources.h"

// Combines the label settings, the sheet size and the sheet colour in one form and registers it
// under 57. The label controls use the same ids as their counterparts in the Add Text dialog, 102
// to 106 and 115 to 123, so a change to one of these numbers should be checked against both.
void RegisterContactOptionsDialogResource() {
    constexpr DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    // These shorthands leave out WS_GROUP; it is added where a new run begins, as on "B&old".
    constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD radio = BS_AUTORADIOBUTTON;
    // The first button of a radio group opens the group and carries its Tab stop. The group lasts
    // until the next WS_GROUP, which for the alignment is on swatch 105 and for the sheet sizes on
    // the "Sheet color:" frame.
    constexpr DWORD firstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
    DialogTemplate t;
    t.caption = "Contact Sheet Options";
    t.x = 30;
    t.y = 20;
    t.cx = 260;
    t.cy = 186;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The size choices run from 127 to 130 without a gap. The swatches 105, 106 and 131 are
    // owner-drawn and have no Tab stop, so the keyboard reaches the push buttons beside them
    // instead.
    t.controls = {
        {"BUTTON", "Label text:", -1, 6, 4, 248, 110, BS_GROUPBOX | WS_GROUP},
        {"STATIC", "&Name:", -1, 12, 16, 100, 9, SS_LEFT},
        {"COMBOBOX", "", 115, 12, 26, 116, 90, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"STATIC", "&Points:", -1, 136, 16, 40, 9, SS_LEFT},
        {"COMBOBOX", "", 116, 136, 26, 40, 90, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"BUTTON", "B&old", 117, 184, 16, 64, 10, check | WS_GROUP},
        {"BUTTON", "&Italic", 118, 184, 28, 64, 10, check},
        {"BUTTON", "Under&line", 119, 184, 40, 64, 10, check},
        {"BUTTON", "Stri&keout", 120, 184, 52, 64, 10, check},
        {"BUTTON", "&Left", 121, 12, 46, 40, 10, firstRadio},
        {"BUTTON", "&Center", 122, 54, 46, 40, 10, radio},
        {"BUTTON", "&Right", 123, 96, 46, 40, 10, radio},
        {"BUTTON", "", 105, 12, 62, 20, 14, BS_OWNERDRAW | WS_GROUP},
        {"BUTTON", "&Foreground", 102, 36, 62, 60, 14, push},
        {"BUTTON", "", 106, 12, 80, 20, 14, BS_OWNERDRAW},
        {"BUTTON", "&Background", 104, 36, 80, 60, 14, push},
        {"BUTTON", "&Transparent text background", 103, 12, 98, 140, 10, check | WS_GROUP},
        {"BUTTON", "Sheet size:", -1, 6, 118, 150, 44, BS_GROUPBOX | WS_GROUP},
        {"BUTTON", "640 x &480", 127, 12, 130, 66, 10, firstRadio},
        {"BUTTON", "800 x &600", 128, 82, 130, 66, 10, radio},
        {"BUTTON", "1024 x &768", 129, 12, 144, 66, 10, radio},
        {"BUTTON", "1280 x &1024", 130, 82, 144, 66, 10, radio},
        {"BUTTON", "Sheet color:", -1, 162, 118, 92, 44, BS_GROUPBOX | WS_GROUP},
        {"BUTTON", "", 131, 168, 132, 20, 14, BS_OWNERDRAW},
        {"BUTTON", "Edit color", 132, 192, 132, 56, 14, push},
        {"BUTTON", "OK", 1, 30, 168, 56, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 102, 168, 56, 14, push},
        {"BUTTON", "Help", 998, 174, 168, 56, 14, push},
    };
    RegisterDialogResource(57, std::move(t));
}
