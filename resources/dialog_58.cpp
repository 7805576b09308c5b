// Dialog 58: Multiple File Open.
#include "platform/resources.h"

// Sets two file lists side by side with the transfer buttons between them, the file type,
// destination and preview controls below, and registers the form under 58. The template gives only
// the places and styles; filling the lists and moving names between them is left to the code
// behind the dialog.
void RegisterMultipleOpenDialogResource() {
    constexpr DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    // LBS_EXTENDEDSEL allows several entries to be selected with Shift and Ctrl.
    // LBS_NOINTEGRALHEIGHT keeps the exact height of 124 instead of cutting it to whole lines, so
    // both lists end at y = 142.
    constexpr DWORD list = LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_BORDER |
                           WS_VSCROLL | WS_TABSTOP;
    DialogTemplate t;
    t.caption = "Multiple File Open";
    t.x = 20;
    t.y = 16;
    t.cx = 340;
    t.cy = 226;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // List 110 also has WS_HSCROLL, but a list box scrolls sideways only after its horizontal
    // extent has been set. "Add a&ll" (108) comes before "&Remove" (107), so the ids do not follow
    // the Tab order here. WS_GROUP on "Setup" ends the radio group 111 to 114.
    t.controls = {
        {"STATIC", "Current path:", -1, 6, 6, 58, 9, SS_LEFT},
        {"STATIC", "", 101, 66, 6, 268, 9, SS_LEFT | SS_NOPREFIX},
        {"LISTBOX", "", 103, 6, 18, 110, 124, list},
        {"BUTTON", "<-- S&elect all", 104, 122, 18, 70, 14, push},
        {"BUTTON", "<-- &Unselect all", 105, 122, 34, 70, 14, push},
        {"BUTTON", "&Add -->", 106, 122, 54, 70, 14, push},
        {"BUTTON", "Add a&ll -->", 108, 122, 70, 70, 14, push},
        {"BUTTON", "&Remove <--", 107, 122, 90, 70, 14, push},
        {"BUTTON", "Rem&ove all <--", 109, 122, 106, 70, 14, push},
        {"BUTTON", "Save &to file...", 115, 122, 126, 70, 14, push},
        {"BUTTON", "Load &from file...", 116, 122, 142, 70, 14, push},
        {"LISTBOX", "", 110, 198, 18, 136, 124, list | WS_HSCROLL},
        {"STATIC", "List files of type:", -1, 6, 146, 110, 9, SS_LEFT},
        {"COMBOBOX", "", 102, 6, 156, 110, 90, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"BUTTON", "Destination:", -1, 198, 146, 136, 50, BS_GROUPBOX | WS_GROUP},
        // One column: "&Batch compression" needs most of the group's width.
        {"BUTTON", "&Slideshow", 111, 202, 155, 92, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "&Contact sheet", 112, 202, 165, 92, 10, BS_AUTORADIOBUTTON},
        {"BUTTON", "&Batch compression", 113, 202, 175, 92, 10, BS_AUTORADIOBUTTON},
        {"BUTTON", "&Printer", 114, 202, 185, 92, 10, BS_AUTORADIOBUTTON},
        {"BUTTON", "Setup", 23, 296, 172, 34, 12, push | WS_GROUP},
        {"BUTTON", "", -1, 6, 174, 60, 48, BS_GROUPBOX},
        {"BUTTON", "", 119, 9, 180, 54, 40, BS_OWNERDRAW},
        {"BUTTON", "Previe&w", 118, 72, 178, 50, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "JPG &Gray", 120, 72, 192, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "OK", 1, 158, 206, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 216, 206, 50, 14, push},
        {"BUTTON", "Help", 998, 274, 206, 50, 14, push},
    };
    RegisterDialogResource(58, std::move(t));
}
