// Dialog 37: Slideshow Options.
#include "platform/resources.h"

// Describes two check boxes, a pair of radio buttons with a time box, and the closing buttons, and
// registers them under 37.
void RegisterSlideshowOptionsDialogResource() {
    DialogTemplate t;
    t.caption = "Slideshow Options";
    t.x = 40;
    t.y = 30;
    t.cx = 190;
    t.cy = 104;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // WS_GROUP on button 102 opens the radio group and WS_GROUP on edit box 104 ends it, so 102
    // and 101 exclude each other and nothing else. Box 104 stands between "&Automatic after" and
    // "seconds." so that the three read as one sentence.
    t.controls = {
        {"BUTTON", "&Cycle slides", 103, 10, 8, 170, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "&View full screen", 105, 10, 20, 170, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "Next slide:", -1, 6, 34, 178, 44, BS_GROUPBOX | WS_GROUP},
        {"BUTTON", "&Interactive after a mouse click.", 102, 12, 46, 166, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "&Automatic after", 101, 12, 60, 72, 10, BS_AUTORADIOBUTTON},
        {"EDIT", "", 104, 86, 59, 34, 12, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {"STATIC", "seconds.", -1, 124, 61, 50, 10, SS_LEFT},
        {"BUTTON", "OK", 1, 12, 84, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 70, 84, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Help", 998, 128, 84, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    };
    RegisterDialogResource(37, std::move(t));
}
