// The integer results of the colour arithmetic where rounding decides them: whole gamma
// and sineH curves for several parameters, and the HSV conversions over a grid of
// colours, each compared with the formulas worked out here in long double (the curves)
// or in plain rational arithmetic (HSV), not with the code under test.
#include "color/retouch_color.h"
#include "color/retouch_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The nearest whole numbers below and above a long double value; an entry whose exact
// value lies within `fuzz` of a rounding edge is left out, where double precision may
// legitimately land on either side.
bool NearEdge(long double v, long double edge, long double fuzz = 1e-9L) {
    const long double d = v - edge;
    return std::fabs(d - std::round(d)) < fuzz;
}

// Gamma: floor((i / 255)^(1 / gamma) * 255 + 0.5), 256 and above become 255.
TEST(RetouchRounding, GammaCurvesEntryByEntry) {
    int compared = 0;
    for (int g : {-99, -80, -50, -13, -1, 1, 7, 50, 100, 150, 233, 300}) {
        const CurveTable curve = GammaCurve(g);
        const long double gamma = (g + 100) / 100.0L;
        for (int i = 0; i < 256; ++i) {
            const long double exact = std::pow(i / 255.0L, 1.0L / gamma) * 255.0L;
            if (NearEdge(exact, 0.5L)) continue;
            const long double rounded = std::floor(exact + 0.5L);
            const int expected = rounded >= 256 ? 255 : int(rounded);
            EXPECT_EQ(curve[i], expected) << "g " << g << ", entry " << i;
            ++compared;
        }
    }
    EXPECT_GT(compared, 12 * 250);
}

// SineH: clamp(floor((sinh(i / 255)^p - lo) / (hi - lo) * 255)), p = (100 - s) / 100.
TEST(RetouchRounding, SinehCurvesEntryByEntry) {
    int compared = 0;
    for (int s : {1, 10, 30, 50, 60, 75, 90, 99}) {
        const CurveTable curve = SinehEnhanceCurve(s);
        const long double p = (100 - s) / 100.0L;
        const long double lo = std::pow(std::sinh(0.0L), p), hi = std::pow(std::sinh(1.0L), p);
        for (int i = 0; i < 256; ++i) {
            const long double exact = (std::pow(std::sinh(i / 255.0L), p) - lo) / (hi - lo) * 255.0L;
            if (NearEdge(exact, 0.0L)) continue;
            const long double down = std::floor(exact);
            const int expected = down < 0 ? 0 : down > 255 ? 255 : int(down);
            EXPECT_EQ(curve[i], expected) << "s " << s << ", entry " << i;
            ++compared;
        }
    }
    EXPECT_GT(compared, 8 * 240);
}

// RGB to HSV with its rounding written as fractions: s = delta * 256 / max rounded half
// up (255 at most), h = base + numerator * 60 / delta truncated toward zero.
Hsv3 ExpectedHsv(int r, int g, int b) {
    if (r == g && g == b) return Hsv3{0, 0, r};
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
    int base, numerator;
    if (r > g) {
        if (b >= r) base = 240, numerator = r - g;
        else if (b < g) base = 0, numerator = g - b;
        else base = 360, numerator = g - b;
    } else {
        if (b < g) base = 120, numerator = b - r;
        else base = 240, numerator = r - g;
    }
    const long double sExact = delta * 256.0L / mx;
    const int s = std::min(255, int(std::floor(sExact + 0.5L)));
    int h = base + int(std::trunc(numerator * 60.0L / delta));
    if (h < 0) h += 360;
    if (h >= 360) h -= 360;
    return Hsv3{h, s, mx};
}

TEST(RetouchRounding, RgbToHsvOverAGridOfColours) {
    // Steps of 3 and every value near the ends, where max and delta are small.
    std::vector<int> values;
    for (int v = 0; v < 256; v += 3) values.push_back(v);
    for (int v : {1, 2, 4, 5, 251, 253, 254, 255}) values.push_back(v);
    for (int r : values)
        for (int g : values)
            for (int b : values) {
                const Hsv3 got = RgbToHsv(r, g, b), want = ExpectedHsv(r, g, b);
                ASSERT_TRUE(got.h == want.h && got.s == want.s && got.v == want.v)
                    << "(" << r << "," << g << "," << b << "): got " << got.h << "/" << got.s << "/"
                    << got.v << ", want " << want.h << "/" << want.s << "/" << want.v;
            }
}

// HSV to RGB: chroma c = v * (s + 1/2) / 256 rounded down, the ramp f = c * (h mod 60) / 60
// rounded half up.
Rgb3 ExpectedRgb(int h, int s, int v) {
    if (s == 0) return Rgb3{v, v, v};
    const int c = int(std::floor(v * (s + 0.5L) / 256.0L));
    const int f = int(std::floor(c * (h % 60) / 60.0L + 0.5L));
    const int low = v - c, fall = v - f, rise = low + f;
    switch (h / 60) {
    case 0: return Rgb3{v, rise, low};
    case 1: return Rgb3{fall, v, low};
    case 2: return Rgb3{low, v, rise};
    case 3: return Rgb3{low, fall, v};
    case 4: return Rgb3{rise, low, v};
    default: return Rgb3{v, low, fall};
    }
}

TEST(RetouchRounding, HsvToRgbOverAGridOfColours) {
    for (int h = 0; h < 360; ++h)
        for (int s = 0; s < 256; s += 5)
            for (int v : {1, 2, 3, 7, 64, 99, 127, 128, 129, 200, 201, 254, 255}) {
                const Rgb3 got = HsvToRgb(h, s, v), want = ExpectedRgb(h, s, v);
                ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                    << "(" << h << "," << s << "," << v << "): got " << got.r << "," << got.g << ","
                    << got.b << ", want " << want.r << "," << want.g << "," << want.b;
            }
}

// The whole round trip of one channel ramp through a hue and a saturation change: the
// curve a user sees, entry by entry.
TEST(RetouchRounding, HueAndSaturationShiftsOfARamp) {
    for (int dh : {-120, -7, 1, 45, 200})
        for (int ds : {-100, -1, 0, 3, 90})
            for (int i = 0; i < 256; ++i) {
                const int r = i, g = (i * 7) % 256, b = 255 - i;
                const Hsv3 hsv = ExpectedHsv(r, g, b);
                int h = hsv.h + dh;
                if (h < 0) h += 360;
                if (h >= 360) h -= 360;
                const int s = std::clamp(hsv.s + ds, 0, 255);
                const Hsv3 got = RgbToHsv(r, g, b);
                int gh = got.h + dh;
                if (gh < 0) gh += 360;
                if (gh >= 360) gh -= 360;
                const Rgb3 out = HsvToRgb(gh, std::clamp(got.s + ds, 0, 255), got.v);
                const Rgb3 want = ExpectedRgb(h, s, hsv.v);
                ASSERT_TRUE(out.r == want.r && out.g == want.g && out.b == want.b)
                    << "dh " << dh << ", ds " << ds << ", entry " << i;
            }
}

} // namespace
