// Dialog 38: Color Depth, also shown as Quantizing Options (the procedure sets the
// caption). The count choices sit in their own group so that the arrow keys and the
// automatic radio buttons keep them apart from the true-colour / palette pair.
#include "platform/resources.h"
#include "resources/dialog_styles.h"

void RegisterColorDepthDialogResource() {
    DialogTemplate t;
    t.caption = "Color Depth";
    t.x = 30;
    t.y = 24;
    t.cx = 200;
    t.cy = 160;
    t.style = kDialogStyle;
    t.controls = {
        {"BUTTON", "&True color image", 101, 10, 8, 180, 10, kFirstRadio},
        {"BUTTON", "&Palette image", 102, 10, 20, 180, 10, kRadio},
        {"BUTTON", "Palette creation and quantizing options:", -1, 10, 34, 180, 78, kFrame},
        {"BUTTON", "&256 colors (including Windows palette).", 105, 18, 46, 168, 10, kFirstRadio},
        {"BUTTON", "&Windows palette (16 colors).", 106, 18, 58, 168, 10, kRadio},
        {"BUTTON", "&Black && White.", 107, 18, 70, 168, 10, kRadio},
        {"BUTTON", "&Custom number of colors:", 103, 18, 82, 124, 10, kRadio},
        {"EDIT", "", 104, 144, 81, 38, 12, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {"BUTTON", "Enable Floyd-Steinberg &Dithering", 108, 10, 118, 180, 10,
         BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "OK", 1, 18, 138, 50, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 75, 138, 50, 14, kButton},
        {"BUTTON", "Help", 998, 132, 138, 50, 14, kButton},
    };
    RegisterDialogResource(38, std::move(t));
}
