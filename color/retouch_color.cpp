// The YCbCr tables and the integer HSV conversions.
#include "color/retouch_color.h"

namespace {

constexpr YccTables MakeYccTables() {
    YccTables t{};
    for (int i = 0; i < 256; ++i) {
        // The three Y weights add up to 65536, so a grey keeps its value as Y. The half for
        // rounding, 32768, sits in yB alone and so enters each sum once.
        t.yR[i] = 19595 * i;
        t.yG[i] = 38470 * i;
        t.yB[i] = 7471 * i + 32768;
        t.cbR[i] = -11059 * i;
        t.cbG[i] = -21709 * i;
        // 8388608 is 128 in 16-bit fixed point. The other two weights of Cb and of Cr add up to
        // -32768, so for a grey everything cancels but this offset and both become 128.
        t.cbBcrR[i] = 32768 * i + 8388608;
        t.crG[i] = -27439 * i;
        t.crB[i] = -5329 * i;
        // Twice the distance from 127.5: 0 gives -255 and 128 gives 1. The factors below are
        // therefore halves, for example 45941 / 65536 = 0.701.
        int s = 2 * i - 255;
        // Right shifts of negative values are arithmetic (defined since C++20).
        t.crToR[i] = int16_t((45941 * s + 32768) >> 16);
        t.cbToB[i] = int16_t((58065 * s + 32768) >> 16);
        t.crToG[i] = -23401 * s;
        t.cbToG[i] = -11277 * s + 32768;
    }
    return t;
}

constexpr YccTables kYccTables = MakeYccTables();

} // namespace

bool BuildYccTables() {
    return true;
}
const YccTables& Ycc() {
    return kYccTables;
}

Hsv3 RgbToHsv(int r, int g, int b) {
    // Greys leave here, so max and delta are above zero in the divisions below.
    if (r == g && g == b) return Hsv3{0, 0, r};
    int max, min, base, numerator;
    if (r > g) {
        if (b >= r) {
            max = b, min = g, base = 240, numerator = r - g;
        } else if (b < g) {
            max = r, min = b, base = 0, numerator = g - b;
        } else {
            max = r, min = g, base = 360, numerator = g - b;
        }
    } else {
        if (b < r) {
            max = g, min = b, base = 120, numerator = b - r;
        } else if (b < g) {
            max = g, min = r, base = 120, numerator = b - r;
        } else {
            max = b, min = r, base = 240, numerator = r - g;
        }
    }
    int delta = max - min;
    int s = (delta * 256 + max / 2) / max;
    // A component of 0 makes delta equal to max and the quotient 256, one too many.
    if (s >= 256) s = 255;
    int h = base + numerator * 60 / delta;
    if (h < 0) h += 360;
    // Pure red starts from base 360 with numerator 0 and wraps to 0 here.
    if (h >= 360) h -= 360;
    return Hsv3{h, s, max};
}

Rgb3 HsvToRgb(int h, int s, int v) {
    if (s == 0) return Rgb3{v, v, v};
    // c is the spread between the largest and smallest component, f the part of it covered within
    // the 60-degree sector. Hue 30, saturation 128, value 200 give c = 100, f = 50 and the colour
    // (200, 150, 100).
    int c = (s * v + v / 2) >> 8;
    int f = (c * (h % 60) + 30) / 60;
    int low = v - c, fall = v - f, rise = low + f;
    Rgb3 out;
    switch (h / 60) {
    case 0: out = {v, rise, low}; break;
    case 1: out = {fall, v, low}; break;
    case 2: out = {low, v, rise}; break;
    case 3: out = {low, fall, v}; break;
    case 4: out = {rise, low, v}; break;
    default: out = {v, low, fall}; break;
    }
    return Rgb3{ClampComponent(out.r), ClampComponent(out.g), ClampComponent(out.b)};
}
