// Colour-space conversions of the retouch transforms: YCbCr through fixed-point tables
// (16 fractional bits, arithmetic shifts) and HSV in integers. Hue 0 ... 359, saturation
// and value 0 ... 255; Y, Cb and Cr 0 ... 255.
#pragma once
#include <cstdint>

// The forward and inverse tables, built once (they are constant data here; the call
// remains for start-up, which treats a failure as "Not enough memory !").
struct YccTables {
    int32_t yR[256], yG[256], yB[256];       // Y
    int32_t cbR[256], cbG[256], cbBcrR[256]; // Cb; the blue part of Cb is the red part of Cr
    int32_t crG[256], crB[256];              // Cr
    int16_t crToR[256], cbToB[256];          // already shifted
    int32_t crToG[256], cbToG[256];          // to be added and shifted
};
bool BuildYccTables();
const YccTables& Ycc();

// 0 ... 255 for any int in -256 ... 511 (the clamp table's range), a plain clamp beyond.
inline int ClampComponent(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

struct Ycc3 {
    int y, cb, cr;
};
struct Rgb3 {
    int r, g, b;
};
struct Hsv3 {
    int h, s, v;
};

inline Ycc3 RgbToYcc(int r, int g, int b) {
    const YccTables& t = Ycc();
    return Ycc3{(t.yR[r] + t.yG[g] + t.yB[b]) >> 16, (t.cbR[r] + t.cbG[g] + t.cbBcrR[b]) >> 16,
                (t.cbBcrR[r] + t.crG[g] + t.crB[b]) >> 16};
}
inline Rgb3 YccToRgb(int y, int cb, int cr) {
    const YccTables& t = Ycc();
    return Rgb3{ClampComponent(y + t.crToR[cr]), ClampComponent(y + ((t.cbToG[cb] + t.crToG[cr]) >> 16)),
                ClampComponent(y + t.cbToB[cb])};
}
inline int Luminance(int r, int g, int b) {
    const YccTables& t = Ycc();
    return (t.yR[r] + t.yG[g] + t.yB[b]) >> 16;
}

Hsv3 RgbToHsv(int r, int g, int b);
Rgb3 HsvToRgb(int h, int s, int v);
