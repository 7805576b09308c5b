// Dialog 36: New Image (the procedure sets "Redimension Image" or "Redimension Area" when
// it serves Redimension).
#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Builds a form with two size boxes and six ready-made sizes and registers it under 36. The boxes
// and the choices are independent controls here; the template itself does not link them.
void RegisterNewDialogResource() {
    constexpr DWORD edit = WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
    DialogTemplate t;
    t.caption = "New Image";
    t.x = 30;
    t.y = 24;
    t.cx = 196;
    t.cy = 118;
    t.style = kDialogStyle;
    // The arrow keys follow the order of the entries, not the ids: 107 and 108 come first, then
    // 103 to 106. Together they still fill the range 103 to 108 without a gap.
    t.controls = {
        {"STATIC", "&Width:", -1, 10, 12, 30, 9, SS_LEFT},
        {"EDIT", "", 101, 42, 10, 44, 12, edit},
        {"STATIC", "&Height:", -1, 100, 12, 30, 9, SS_LEFT},
        {"EDIT", "", 102, 134, 10, 44, 12, edit},
        {"BUTTON", "Sizes:", -1, 10, 30, 176, 58, kFrame},
        {"BUTTON", "&Desktop size", 107, 18, 42, 78, 10, kFirstRadio},
        {"BUTTON", "&Max client size", 108, 100, 42, 82, 10, kRadio},
        {"BUTTON", "640 x &480", 103, 18, 56, 78, 10, kRadio},
        {"BUTTON", "800 x &600", 104, 100, 56, 82, 10, kRadio},
        {"BUTTON", "1024 x &768", 105, 18, 70, 78, 10, kRadio},
        {"BUTTON", "1280 x &1024", 106, 100, 70, 82, 10, kRadio},
        {"BUTTON", "OK", 1, 12, 96, 50, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 73, 96, 50, 14, kButton},
        {"BUTTON", "Help", 998, 134, 96, 50, 14, kButton},
    };
    RegisterDialogResource(36, std::move(t));
}
