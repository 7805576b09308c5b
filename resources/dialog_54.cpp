// Dialog 54: Add Text. The text on the left, the buttons on the right; below them the
// rectangle (four bars with their values), the direction and alignment, the colours and
// the font.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Describes the whole form in one list, with blank lines between its areas, and registers it under
// kAddTextDialog. The entries for the buttons follow the text box directly, so Tab goes from the
// text to OK before it reaches the rectangle and the font. Ranges and positions of the bars are
// not part of a template, so code that runs with the dialog has to set them.
void RegisterAddTextDialogResource() {
    // WS_GROUP is left out here and added at each use, so that every bar starts its own group.
    constexpr DWORD bar = SBS_HORZ | WS_TABSTOP;
    DialogTemplate t;
    t.caption = "Add Text";
    t.x = 20;
    t.y = 16;
    t.cx = 290;
    t.cy = 198;
    t.style = kDialogStyle;
    // ES_WANTRETURN makes Enter start a new line in the text box instead of pressing OK. A bar's
    // value text has the next id, so bar 107 shows its value in 108; left and top start at "0",
    // width and height at "1". CBS_SORT is on the name list but not on the point sizes, because it
    // sorts as text and would put "10" before "8". The owner-drawn buttons 105 and 106 have no
    // picture of their own and stay blank until the dialog draws them.
    t.controls = {
        {"STATIC", "Text to add:", -1, 8, 6, 120, 9, SS_LEFT},
        {"EDIT", "", 101, 8, 16, 206, 44,
         WS_BORDER | WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
             ES_WANTRETURN},
        {"BUTTON", "OK", 1, 224, 6, 56, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 224, 24, 56, 14, kButton},
        {"BUTTON", "Exec", 24, 224, 42, 56, 14, kButton},
        {"BUTTON", "Help", 998, 224, 60, 56, 14, kButton},

        {"BUTTON", "Rectangle", -1, 8, 78, 132, 66, kFrame},
        {"STATIC", "left:", -1, 14, 91, 28, 9, SS_LEFT},
        {"SCROLLBAR", "", 107, 44, 90, 62, 10, bar | WS_GROUP},
        {"STATIC", "0", 108, 110, 91, 24, 9, SS_RIGHT},
        {"STATIC", "top:", -1, 14, 104, 28, 9, SS_LEFT},
        {"SCROLLBAR", "", 109, 44, 103, 62, 10, bar | WS_GROUP},
        {"STATIC", "0", 110, 110, 104, 24, 9, SS_RIGHT},
        {"STATIC", "width:", -1, 14, 117, 28, 9, SS_LEFT},
        {"SCROLLBAR", "", 111, 44, 116, 62, 10, bar | WS_GROUP},
        {"STATIC", "1", 112, 110, 117, 24, 9, SS_RIGHT},
        {"STATIC", "height:", -1, 14, 130, 28, 9, SS_LEFT},
        {"SCROLLBAR", "", 113, 44, 129, 62, 10, bar | WS_GROUP},
        {"STATIC", "1", 114, 110, 130, 24, 9, SS_RIGHT},

        {"BUTTON", "Direction", -1, 146, 78, 74, 50, kFrame},
        {"BUTTON", "&Horizontal", 124, 150, 90, 68, 10, kFirstRadio},
        {"BUTTON", "Vertical &Up", 125, 150, 102, 68, 10, kRadio},
        {"BUTTON", "Vertical &Down", 126, 150, 114, 68, 10, kRadio},
        {"BUTTON", "Alignment", -1, 224, 78, 58, 50, kFrame},
        {"BUTTON", "&Left", 121, 230, 90, 48, 10, kFirstRadio},
        {"BUTTON", "&Center", 122, 230, 102, 48, 10, kRadio},
        {"BUTTON", "&Right", 123, 230, 114, 48, 10, kRadio},

        {"STATIC", "Text color:", -1, 8, 152, 60, 9, SS_LEFT},
        {"BUTTON", "", 105, 8, 163, 28, 14, BS_OWNERDRAW | WS_GROUP},
        {"BUTTON", "", 106, 40, 163, 28, 14, BS_OWNERDRAW},
        {"BUTTON", "&Foreground", 102, 74, 148, 66, 14, kButton | WS_GROUP},
        {"BUTTON", "&Background", 104, 74, 165, 66, 14, kButton},
        {"BUTTON", "&Transparent text background", 103, 8, 184, 132, 10, kCheck | WS_GROUP},

        {"STATIC", "&Name:", -1, 146, 134, 60, 9, SS_LEFT},
        {"COMBOBOX", "", 115, 146, 144, 80, 80,
         CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {"STATIC", "&Points:", -1, 232, 134, 48, 9, SS_LEFT},
        {"COMBOBOX", "", 116, 232, 144, 50, 80,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {"BUTTON", "B&old", 117, 146, 164, 64, 10, kCheck | WS_GROUP},
        {"BUTTON", "&Italic", 118, 218, 164, 64, 10, kCheck},
        {"BUTTON", "Under&line", 119, 146, 178, 64, 10, kCheck},
        {"BUTTON", "Stri&keout", 120, 218, 178, 64, 10, kCheck},
    };
    RegisterDialogResource(kAddTextDialog, std::move(t));
}
