// Dialog 51: "Select 24-bit Color": three bars and the sample (120, drawn by the
// dialog) in its frame.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Generates one row per colour component, adds the framed sample and the buttons, and registers
// the template under 51.
void RegisterTrueColorPickerDialogResource() {
    DialogTemplate t;
    t.caption = "Select 24-bit Color";
    t.x = 40;
    t.y = 30;
    t.cx = 220;
    t.cy = 74;
    t.style = kDialogStyle;
    const char* letters[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        // The rows lie at y = 8, 22 and 36. A value text has the id of its bar plus 3, so bar 102
        // belongs to text 105.
        int y = 8 + 14 * i;
        t.controls.push_back({"STATIC", letters[i], -1, 8, y + 1, 10, 9, SS_LEFT});
        t.controls.push_back({"SCROLLBAR", "", 101 + i, 20, y, 110, 10, SBS_HORZ | WS_TABSTOP});
        t.controls.push_back({"STATIC", "0", 104 + i, 132, y + 1, 20, 9, SS_RIGHT});
    }
    t.controls.push_back({"STATIC", "", -1, 159, 7, 54, 38, SS_BLACKFRAME});
    // The sample lies one unit inside the frame on each side. Without WS_TABSTOP the Tab key
    // passes over it.
    t.controls.push_back({"BUTTON", "", 120, 160, 8, 52, 36, BS_OWNERDRAW});
    t.controls.push_back({"BUTTON", "OK", 1, 30, 54, 50, 14, kDefButton});
    t.controls.push_back({"BUTTON", "Cancel", 2, 86, 54, 50, 14, kButton});
    t.controls.push_back({"BUTTON", "Help", 998, 142, 54, 50, 14, kButton});
    RegisterDialogResource(51, std::move(t));
}
