// The colour transforms of the Retouch menu, from an untouched source into a destination.
//
// True colour: the source is a copy of the pixel rows and the destination the picture's
// own rows (blue, green, red bytes, bottom-up rows of rowBytes). Palette: the source is a
// saved copy of the colour table and the destination the picture's colour table; the
// pixels of a palette picture are never touched. Each call starts again from the source,
// so applying a transform with new parameters never accumulates.
//
// Every transform is table-driven: the curves are built once per call and the pixel loops
// only look up, add and shift (HSV is integer arithmetic).
#pragma once
#include "color/retouch_curves.h"

#include <cstdint>

struct RetouchTarget {
    bool trueColor = true;
    const uint8_t* source = nullptr; // pixel rows, or colorCount colour-table entries
    uint8_t* destination = nullptr;  // the same layout as the source
    int width = 0, height = 0;       // true colour
    uint64_t rowBytes = 0;           // true colour
    int colorCount = 0;              // palette
};

// Parameters are the scroll-bar values of the dialogs (and of macro operations); values
// outside a bar's range are brought to its nearest end.
void ApplyGamma(const RetouchTarget& t, int gRed, int gGreen, int gBlue, bool locked = false);
void ApplyColorBalance(const RetouchTarget& t, int dRed, int dGreen, int dBlue);
void ApplyContrast(const RetouchTarget& t, int c);
void ApplyHsv(const RetouchTarget& t, int dHue, int dSat, int dVal);
void ApplyYcc(const RetouchTarget& t, int dY, int dCb, int dCr);
void ApplyExpEnhance(const RetouchTarget& t, int e);
void ApplyLogEnhance(const RetouchTarget& t, int l);
void ApplySinehEnhance(const RetouchTarget& t, int s);
// Red, green and blue curves; entries outside 0 ... 255 are clamped.
void ApplyCurves(const RetouchTarget& t, const ChannelCurve& curves);
void MakeGrayscale(const RetouchTarget& t);
void MakeNegative(const RetouchTarget& t);

// The slider transforms by their macro operation code (1 gamma ... 8 sineh), with up to
// three parameters; the codes are also the kinds of the retouch dialogs.
enum RetouchKind {
    kRetouchGamma = 1,
    kRetouchColorBalance = 2,
    kRetouchContrast = 3,
    kRetouchHsv = 4,
    kRetouchYcc = 5,
    kRetouchExp = 6,
    kRetouchLog = 7,
    kRetouchSineh = 8,
};
struct RetouchBar {
    const char* label; // the dialog's label of the bar
    int low, high, page;
};
struct RetouchKindInfo {
    int kind;
    const char* caption; // the dialog's caption
    int barCount;
    RetouchBar bars[3];
    void (*apply)(const RetouchTarget& t, const int params[3]);
};
// nullptr for codes that are not slider transforms.
const RetouchKindInfo* FindRetouchKind(int kind);
// Runs the kind's transform; false (nothing written) for an unknown kind.
bool ApplyRetouch(int kind, const RetouchTarget& t, const int params[3]);
