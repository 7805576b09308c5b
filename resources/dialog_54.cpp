// Dialog 54: Add Text. The text on the left, the buttons on the right; below them the
// rectangle (four bars with their values), the direction and alignment, the colours and
// the font.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

void RegisterAddTextDialogResource() {
    constexpr DWORD radio = BS_AUTORADIOBUTTON;
    constexpr DWORD firstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
    constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD bar = SBS_HORZ | WS_TABSTOP;
    constexpr DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
    DialogTemplate t;
    t.caption = "Add Text";
    t.x = 20;
    t.y = 16;
    t.cx = 266;
    t.cy = 186;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.controls = {
        {"STATIC", "Text to add:", -1, 8, 6, 120, 9, SS_LEFT},
        {"EDIT", "", 101, 8, 16, 196, 44,
         WS_BORDER | WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
             ES_WANTRETURN},
        {"BUTTON", "OK", 1, 210, 6, 48, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 210, 24, 48, 14, button},
        {"BUTTON", "Exec", 24, 210, 42, 48, 14, button},
        {"BUTTON", "Help", 998, 210, 60, 48, 14, button},

        {"BUTTON", "Rectangle", -1, 8, 64, 124, 66, BS_GROUPBOX | WS_GROUP},
        {"STATIC", "left:", -1, 14, 76, 24, 9, SS_LEFT},
        {"SCROLLBAR", "", 107, 40, 75, 60, 10, bar | WS_GROUP},
        {"STATIC", "0", 108, 104, 76, 24, 9, SS_RIGHT},
        {"STATIC", "top:", -1, 14, 89, 24, 9, SS_LEFT},
        {"SCROLLBAR", "", 109, 40, 88, 60, 10, bar | WS_GROUP},
        {"STATIC", "0", 110, 104, 89, 24, 9, SS_RIGHT},
        {"STATIC", "width:", -1, 14, 102, 24, 9, SS_LEFT},
        {"SCROLLBAR", "", 111, 40, 101, 60, 10, bar | WS_GROUP},
        {"STATIC", "1", 112, 104, 102, 24, 9, SS_RIGHT},
        {"STATIC", "height:", -1, 14, 115, 24, 9, SS_LEFT},
        {"SCROLLBAR", "", 113, 40, 114, 60, 10, bar | WS_GROUP},
        {"STATIC", "1", 114, 104, 115, 24, 9, SS_RIGHT},

        {"BUTTON", "Direction", -1, 138, 64, 60, 48, BS_GROUPBOX | WS_GROUP},
        {"BUTTON", "&Horizontal", 124, 144, 75, 52, 10, firstRadio},
        {"BUTTON", "Vertical &Up", 125, 144, 87, 52, 10, radio},
        {"BUTTON", "Vertical &Down", 126, 144, 99, 52, 10, radio},
        {"BUTTON", "Alignment", -1, 202, 64, 56, 48, BS_GROUPBOX | WS_GROUP},
        {"BUTTON", "&Left", 121, 208, 75, 46, 10, firstRadio},
        {"BUTTON", "&Center", 122, 208, 87, 46, 10, radio},
        {"BUTTON", "&Right", 123, 208, 99, 46, 10, radio},

        {"STATIC", "Text color:", -1, 8, 136, 60, 9, SS_LEFT},
        {"BUTTON", "", 105, 8, 147, 28, 14, BS_OWNERDRAW | WS_GROUP},
        {"BUTTON", "", 106, 40, 147, 28, 14, BS_OWNERDRAW},
        {"BUTTON", "&Foreground", 102, 74, 134, 58, 14, button | WS_GROUP},
        {"BUTTON", "&Background", 104, 74, 150, 58, 14, button},
        {"BUTTON", "&Transparent text background", 103, 8, 168, 124, 10, check | WS_GROUP},

        {"STATIC", "&Name:", -1, 138, 118, 60, 9, SS_LEFT},
        {"COMBOBOX", "", 115, 138, 128, 78, 80,
         CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {"STATIC", "&Points:", -1, 222, 118, 36, 9, SS_LEFT},
        {"COMBOBOX", "", 116, 222, 128, 36, 80,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {"BUTTON", "B&old", 117, 138, 146, 56, 10, check | WS_GROUP},
        {"BUTTON", "&Italic", 118, 202, 146, 56, 10, check},
        {"BUTTON", "Under&line", 119, 138, 158, 56, 10, check},
        {"BUTTON", "Stri&keout", 120, 202, 158, 56, 10, check},
    };
    RegisterDialogResource(kAddTextDialog, std::move(t));
}
