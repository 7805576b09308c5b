// Dialog 60: the contact sheet preview. Control 101 is the sheet drawn to scale (a
// window class of the preview's own).
#include "platform/resources.h"

void RegisterContactPreviewDialogResource() {
    constexpr DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    DialogTemplate t;
    t.caption = "Contact sheet preview";
    t.x = 16;
    t.y = 12;
    t.cx = 330;
    t.cy = 210;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Tab order follows this list, not the layout, so Tab reaches Reset after Cancel although
    // Reset is drawn above OK. The labels share the id -1, while 102 to 105 and 107 start empty
    // and have ids of their own by which text can be set. SS_NOPREFIX on 102 shows an ampersand in
    // a file name as it is instead of underlining the next letter. The scroll bar ends at 84 + 46
    // = 130, four units above Reset at 134.
    t.controls = {
        {"TamsoSheetPreview", "", 101, 6, 6, 240, 180, WS_BORDER},
        {"STATIC", "Filename:", -1, 6, 190, 36, 9, SS_LEFT},
        {"STATIC", "", 102, 44, 190, 280, 9, SS_LEFT | SS_NOPREFIX},
        {"STATIC", "Dimensions:", -1, 252, 6, 72, 9, SS_LEFT},
        {"STATIC", "", 103, 252, 16, 72, 9, SS_LEFT},
        {"STATIC", "Format:", -1, 252, 28, 72, 9, SS_LEFT},
        {"STATIC", "", 104, 252, 38, 72, 9, SS_LEFT},
        {"STATIC", "", 105, 252, 50, 76, 18, SS_LEFT},
        {"STATIC", "Global resize:", -1, 252, 72, 72, 9, SS_LEFT},
        {"SCROLLBAR", "", 106, 256, 84, 10, 46, SBS_VERT | WS_TABSTOP}, // clear of Reset
        {"STATIC", "", 107, 272, 110, 30, 9, SS_LEFT},
        {"BUTTON", "OK", 1, 262, 150, 56, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 262, 166, 56, 14, push},
        {"BUTTON", "Reset", 108, 262, 134, 56, 14, push},
        {"BUTTON", "Help", 998, 262, 182, 56, 14, push},
    };
    RegisterDialogResource(60, std::move(t));
}
