// Dialog 40: "Jpeg I/O Options". The upper frame holds the decoding set on show (the
// procedure fills it, sets the caption and the switch button's text), the lower one
// the compression options, which belong to no set.
#include "platform/resources.h"
#include "resources/dialog_styles.h"

void RegisterJpegOptionsDialogResource() {
    DialogTemplate t;
    t.caption = "Jpeg I/O Options (Normal mode)";
    t.x = 24;
    t.y = 16;
    t.cx = 270;
    t.cy = 188;
    t.style = kDialogStyle;
    t.controls = {
        // Decompression: the set on show.
        {"BUTTON", "Decompression", -1, 6, 4, 258, 92, kFrame},
        {"BUTTON", "&Load grayscale", 101, 14, 16, 112, 10, kCheck | WS_GROUP},
        {"BUTTON", "Fast &upsampling", 107, 14, 28, 112, 10, kCheck},
        {"BUTTON", "&1-pass quantizing", 111, 14, 40, 112, 10, kCheck},
        {"BUTTON", "Fast &dithering", 112, 14, 52, 112, 10, kCheck},
        {"BUTTON", "S&witch to Preview setup", 106, 14, 72, 112, 14, kButton},
        {"BUTTON", "DCT method", -1, 134, 12, 122, 50, kFrame},
        {"BUTTON", "Integer &accurate", 108, 142, 23, 108, 10, kFirstRadio},
        {"BUTTON", "&Integer fast", 109, 142, 35, 108, 10, kRadio},
        {"BUTTON", "Floating &point", 110, 142, 47, 108, 10, kRadio},
        {"BUTTON", "Scaling", -1, 134, 64, 122, 26, kFrame},
        {"BUTTON", "1:&1", 130, 140, 75, 28, 10, kFirstRadio},
        {"BUTTON", "1:&2", 131, 169, 75, 28, 10, kRadio},
        {"BUTTON", "1:&4", 133, 198, 75, 28, 10, kRadio},
        {"BUTTON", "1:&8", 137, 227, 75, 28, 10, kRadio},
        // Compression.
        {"BUTTON", "Compression", -1, 6, 100, 258, 62, kFrame},
        {"STATIC", "Compression quality:", -1, 14, 113, 92, 9, SS_LEFT | WS_GROUP},
        {"SCROLLBAR", "", 104, 108, 112, 118, 10, SBS_HORZ | WS_TABSTOP},
        {"STATIC", "", 103, 230, 113, 26, 9, SS_RIGHT},
        {"BUTTON", "&Entropy optimization", 102, 14, 127, 112, 10, kCheck | WS_GROUP},
        {"BUTTON", "&Save grayscale", 105, 134, 127, 112, 10, kCheck},
        {"BUTTON", "&Confirm before saving in grayscale format", 121, 14, 141, 240, 10, kCheck},
        {"BUTTON", "OK", 1, 60, 168, 46, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 112, 168, 46, 14, kButton},
        {"BUTTON", "Help", 998, 164, 168, 46, 14, kButton},
    };
    RegisterDialogResource(40, std::move(t));
}
