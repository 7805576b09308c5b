// Dialog 50: "Select Color Palette Entry". The grid (120) is a window of the class the
// picker registers ("TamsoPaletteGrid"); it draws the swatches and takes the clicks.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

void RegisterPalettePickerDialogResource() {
    DialogTemplate t;
    t.caption = "Select Color Palette Entry";
    t.x = 30;
    t.y = 20;
    t.cx = 262;
    t.cy = 176;
    t.style = kDialogStyle;
    t.controls = {
        {"STATIC", "", -1, 7, 5, 146, 146, SS_BLACKFRAME},
        {"TamsoPaletteGrid", "", 120, 8, 6, 144, 144, 0},
        {"BUTTON", "Mask selection using:", 103, 158, 8, 100, 10,
         BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Black", 104, 170, 20, 70, 10, kFirstRadio},
        {"BUTTON", "White", 105, 170, 32, 70, 10, BS_AUTORADIOBUTTON},
        {"BUTTON", "Current selection info:", -1, 158, 50, 96, 40, kFrame},
        {"STATIC", "Index: ", -1, 164, 62, 30, 9, SS_LEFT},
        {"STATIC", "", 101, 196, 62, 46, 9, SS_LEFT},
        {"STATIC", "RGB: ", -1, 164, 75, 30, 9, SS_LEFT},
        {"STATIC", "", 102, 196, 75, 48, 9, SS_LEFT},
        {"BUTTON", "OK", 1, 40, 156, 50, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 100, 156, 50, 14, kButton},
        {"BUTTON", "Help", 998, 160, 156, 50, 14, kButton},
    };
    RegisterDialogResource(50, std::move(t));
}
