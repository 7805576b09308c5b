// Curve builders: 256 evaluations of each formula; the pixel loops only look them up.
#include "color/retouch_curves.h"

#include <algorithm>
#include <cmath>

// Any component other than green or blue selects the red curve.
CurveTable& CurveOf(ChannelCurve& curves, int component) {
    return component == kCurveGreen ? curves.green : component == kCurveBlue ? curves.blue : curves.red;
}
const CurveTable& CurveOf(const ChannelCurve& curves, int component) {
    return component == kCurveGreen ? curves.green : component == kCurveBlue ? curves.blue : curves.red;
}

CurveTable IdentityCurve() {
    CurveTable c;
    for (int i = 0; i < 256; ++i)
        c[i] = int16_t(i);
    return c;
}

void CopyRedToAll(ChannelCurve& curves) {
    curves.green = curves.red;
    curves.blue = curves.red;
}

namespace {
// A finite value of 0 ... 255 (or slightly beyond) truncated toward zero and clamped.
int16_t TruncClamp(double v) {
    if (!(v > 0)) return 0; // also NaN
    if (v >= 255) return 255;
    return int16_t(v);
}
} // namespace

CurveTable GammaCurve(int g) {
    // The lower bound keeps gamma at 0.01 or more, so the division below cannot hit zero. With g =
    // 100 gamma is 2 and entry 64 becomes 128.
    g = std::clamp(g, -99, 300);
    CurveTable c;
    double gamma = (g + 100) / 100.0;
    for (int i = 0; i < 256; ++i) {
        int v = int(std::pow(i / 255.0, 1.0 / gamma) * 255 + 0.5);
        c[i] = int16_t(v >= 256 ? 255 : v);
    }
    return c;
}

CurveTable ContrastCurve(int c) {
    c = std::clamp(c, -64, 64);
    CurveTable t;
    if (c == 0) return IdentityCurve();
    // Both ends need their own case because the general formulas contain 255 - 4 * 64, which is
    // -1.
    if (c == -64) {
        t.fill(128);
    } else if (c == 64) {
        for (int j = 0; j < 256; ++j)
            t[j] = int16_t(j < 128 ? 0 : 255);
    } else if (c < 0) {
        // The range is squeezed around the middle.
        for (int j = 0; j < 256; ++j)
            t[j] = int16_t((j + 1) * (255 + 4 * c) / 256 - 2 * c);
    } else {
        // The middle range is stretched and both sides are cut off. With c = 32, entries 0 to 63
        // are 0, entries from 191 up are 255, and entry 64 is 1 * 255 / 127 = 2.
        for (int j = 0; j < 2 * c; ++j)
            t[j] = 0;
        for (int j = 255 - 2 * c; j < 256; ++j)
            t[j] = 255;
        for (int j = 2 * c; j <= 255 - 2 * c; ++j) {
            // Counting from 1 lets the last step overshoot, for c = 32 to 128 * 255 / 127 = 257,
            // hence the clamp.
            int k = j - 2 * c + 1;
            t[j] = int16_t(std::clamp(k * 255 / (255 - 4 * c), 0, 255));
        }
    }
    return t;
}

CurveTable ExpEnhanceCurve(int e) {
    e = std::clamp(e, 0, 5);
    if (e == 0) return IdentityCurve();
    CurveTable t;
    // A larger e lowers p and brightens the whole curve, black included: e = 5 gives p = 0.96,
    // entry 0 becomes 97 and entry 255 is clamped from about 265.
    float p = float(101 - e) / 100.0f;
    for (int i = 0; i < 256; ++i) {
        float v = 255.0f * std::exp(float(i) / 255.0f - p);
        t[i] = TruncClamp(v);
    }
    return t;
}

CurveTable LogEnhanceCurve(int l) {
    l = std::clamp(l, 0, 200);
    // Zero would also make the divisor log(1) = 0.
    if (l == 0) return IdentityCurve();
    CurveTable t;
    // Dividing by log(1 + k) scales the curve to end at 255 while the middle is raised: l = 10
    // gives k = 1, and entry 128 becomes 149.
    double k = l / 10.0;
    double divisor = std::log(1 + k);
    for (int i = 0; i < 256; ++i)
        t[i] = TruncClamp(256 * std::log(1 + k * i / 256) / divisor);
    return t;
}

CurveTable SinehEnhanceCurve(int s) {
    s = std::clamp(s, 0, 99);
    if (s == 0) return IdentityCurve();
    CurveTable t;
    // The clamp to 99 keeps p above zero. At p = 0 both lo and hi would be 1 and the scaling would
    // divide by zero.
    double p = (100 - s) / 100.0;
    double lo = std::pow(std::sinh(0.0), p), hi = std::pow(std::sinh(1.0), p);
    for (int i = 0; i < 256; ++i)
        t[i] = TruncClamp((std::pow(std::sinh(i / 255.0), p) - lo) / (hi - lo) * 255);
    return t;
}

CurveTable OffsetCurve(int d) {
    d = std::clamp(d, -255, 255);
    CurveTable t;
    for (int i = 0; i < 256; ++i)
        t[i] = int16_t(std::clamp(i + d, 0, 255));
    return t;
}
