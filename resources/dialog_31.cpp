// Dialogs 31 and 43: three bars with their letters and signed values (Color Balance,
// HSV and YCbCr in 31; Gamma Correction in 43, which adds the lock of the three bars).
// The procedure sets the caption and the letters.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

namespace {
DialogTemplate ThreeBarTemplate(bool gamma) {
    DialogTemplate t;
    t.caption = gamma ? "Gamma Correction" : "Color Balance";
    t.x = 40;
    t.y = 30;
    t.cx = 200;
    t.cy = gamma ? 88 : 76;
    t.style = kDialogStyle;
    for (int i = 0; i < 3; ++i) {
        int y = 8 + 14 * i;
        t.controls.push_back({"STATIC", "", 108 + i, 8, y + 1, 14, 9, SS_LEFT});
        t.controls.push_back({"SCROLLBAR", "", 101 + i, 24, y, 132, 10, SBS_HORZ | WS_TABSTOP});
        t.controls.push_back({"STATIC", "0", 104 + i, 160, y + 1, 32, 9, SS_RIGHT});
    }
    int y = 52;
    if (gamma) {
        t.controls.push_back(
            {"BUTTON", "&Lock RGB Scrollbars", 111, 8, 50, 150, 10, kCheck | WS_GROUP});
        y = 66;
    }
    t.controls.push_back({"BUTTON", "OK", 1, 8, y, 42, 14, kDefButton});
    t.controls.push_back({"BUTTON", "Cancel", 2, 56, y, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Exec", 24, 104, y, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Help", 998, 152, y, 40, 14, kButton});
    return t;
}
} // namespace

void RegisterThreeBarDialogResources() {
    RegisterDialogResource(31, ThreeBarTemplate(false));
    RegisterDialogResource(43, ThreeBarTemplate(true));
}
