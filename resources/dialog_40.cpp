// Dialog 40: "Jpeg I/O Options". The upper frame holds the decoding set on show (the
// procedure fills it, sets the caption and the switch button's text), the lower one
// the compression options, which belong to no set.
#include "platform/resources.h"

void RegisterJpegOptionsDialogResource() {
    constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD radio = BS_AUTORADIOBUTTON;
    constexpr DWORD firstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
    constexpr DWORD frame = BS_GROUPBOX | WS_GROUP;
    DialogTemplate t;
    t.caption = "Jpeg I/O Options (Normal mode)";
    t.x = 24;
    t.y = 16;
    t.cx = 270;
    t.cy = 188;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.controls = {
        // Decompression: the set on show.
        {"BUTTON", "Decompression", -1, 6, 4, 258, 92, frame},
        {"BUTTON", "&Load grayscale", 101, 14, 16, 112, 10, check | WS_GROUP},
        {"BUTTON", "Fast &upsampling", 107, 14, 28, 112, 10, check},
        {"BUTTON", "&1-pass quantizing", 111, 14, 40, 112, 10, check},
        {"BUTTON", "Fast &dithering", 112, 14, 52, 112, 10, check},
        {"BUTTON", "S&witch to Preview setup", 106, 14, 72, 112, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "DCT method", -1, 134, 12, 122, 50, frame},
        {"BUTTON", "Integer &accurate", 108, 142, 23, 108, 10, firstRadio},
        {"BUTTON", "&Integer fast", 109, 142, 35, 108, 10, radio},
        {"BUTTON", "Floating &point", 110, 142, 47, 108, 10, radio},
        {"BUTTON", "Scaling", -1, 134, 64, 122, 26, frame},
        {"BUTTON", "1:&1", 130, 140, 75, 28, 10, firstRadio},
        {"BUTTON", "1:&2", 131, 169, 75, 28, 10, radio},
        {"BUTTON", "1:&4", 133, 198, 75, 28, 10, radio},
        {"BUTTON", "1:&8", 137, 227, 75, 28, 10, radio},
        // Compression.
        {"BUTTON", "Compression", -1, 6, 100, 258, 62, frame},
        {"STATIC", "Compression quality:", -1, 14, 113, 92, 9, SS_LEFT | WS_GROUP},
        {"SCROLLBAR", "", 104, 108, 112, 118, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "", 103, 230, 113, 26, 9, SS_RIGHT},
        {"BUTTON", "&Entropy optimization", 102, 14, 127, 112, 10, check | WS_GROUP},
        {"BUTTON", "&Save grayscale", 105, 134, 127, 112, 10, check},
        {"BUTTON", "&Confirm before saving in grayscale format", 121, 14, 141, 240, 10, check},
        {"BUTTON", "OK", 1, 60, 168, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "Cancel", 2, 112, 168, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Help", 998, 164, 168, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
    };
    RegisterDialogResource(40, std::move(t));
}
