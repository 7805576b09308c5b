// Dialog 33: Resize (the procedure sets the caption "Resize Image" or "Resize Area").
#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Fills a local template and hands it over by move under the number 33. The order of the entries
// is also the Tab order, and an "&" in a static label passes the focus to the control after it, so
// "New &width:" has to stay directly before box 103. Entries with the id -1 are fixed text or
// frames that no code needs to address.
void RegisterResizeDialogResource() {
    constexpr DWORD edit = WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
    DialogTemplate t;
    t.caption = "Resize Image";
    t.x = 30;
    t.y = 24;
    t.cx = 258;
    t.cy = 168;
    t.style = kDialogStyle;
    // The bars 112 and 113 have their value texts two ids higher, at 114 and 115. The six size
    // choices run from 106 to 111 without a gap, in the same order as their entries.
    t.controls = {
        {"STATIC", "Current width:", -1, 10, 10, 60, 9, SS_LEFT},
        {"STATIC", "", 101, 72, 10, 40, 9, SS_LEFT},
        {"STATIC", "Current height:", -1, 126, 10, 60, 9, SS_LEFT},
        {"STATIC", "", 102, 190, 10, 40, 9, SS_LEFT},
        {"STATIC", "New &width:", -1, 10, 26, 60, 9, SS_LEFT},
        {"EDIT", "", 103, 72, 24, 40, 12, edit},
        {"STATIC", "New &height:", -1, 126, 26, 60, 9, SS_LEFT},
        {"EDIT", "", 104, 190, 24, 40, 12, edit},
        {"BUTTON", "&Preserve aspect ratio", 105, 10, 42, 140, 10,
         BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"STATIC", "Cols", -1, 10, 58, 24, 9, SS_LEFT | WS_GROUP},
        {"SCROLLBAR", "", 112, 36, 57, 160, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "", 114, 200, 58, 40, 9, SS_RIGHT},
        {"STATIC", "Rows", -1, 10, 72, 24, 9, SS_LEFT | WS_GROUP},
        {"SCROLLBAR", "", 113, 36, 71, 160, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "", 115, 200, 72, 40, 9, SS_RIGHT},
        {"BUTTON", "Sizes:", -1, 10, 86, 238, 48, kFrame},
        {"BUTTON", "640 x &480", 106, 18, 98, 70, 10, kFirstRadio},
        {"BUTTON", "800 x &600", 107, 92, 98, 70, 10, kRadio},
        {"BUTTON", "1024 x &768", 108, 166, 98, 80, 10, kRadio},
        {"BUTTON", "1280 x &1024", 109, 18, 114, 70, 10, kRadio},
        {"BUTTON", "Fit to &desktop", 110, 92, 114, 70, 10, kRadio},
        {"BUTTON", "Fit to &max client", 111, 166, 114, 80, 10, kRadio},
        {"BUTTON", "OK", 1, 34, 146, 50, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 104, 146, 50, 14, kButton},
        {"BUTTON", "Help", 998, 174, 146, 50, 14, kButton},
    };
    RegisterDialogResource(33, std::move(t));
}
