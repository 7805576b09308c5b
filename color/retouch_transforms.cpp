// The retouch transforms over true-colour rows (in bands on the machine's cores) and
// over colour tables.
#include "color/retouch_transforms.h"

#include "document/parallel_bands.h"
#include "color/retouch_color.h"
#include "platform/busy_host.h"

#include <algorithm>

namespace {

// Maps colours from a read-only source to a destination through one shared walker, MapColors,
// which visits either pixel rows or colour-table entries. The curve transforms first reduce their
// parameters to three byte tables held here; HSV, YCbCr, grey and negative compute each colour
// instead. Callers that know only a numeric kind go through ApplyRetouch, which finds the table
// row and calls its bridge to the named transform.
struct Lut3 {
    uint8_t blue[256], green[256], red[256];
};

// Clamping happens here, once per entry, so the pixel loop can store bytes unchecked. An entry of
// 300 becomes 255; the bare cast would have wrapped it to 44.
void FillLut(uint8_t* lut, const CurveTable& curve) {
    for (int i = 0; i < 256; ++i)
        lut[i] = uint8_t(ClampComponent(curve[i]));
}

// Applies `mapPixel(src, dst)` (blue, green, red at both) to every colour of the target.
template <class MapPixel> void MapColors(const RetouchTarget& t, const MapPixel& mapPixel) {
    if (!t.source || !t.destination) return;
    if (!t.trueColor) {
        // Table entries are four bytes apart, but mapPixel writes three, so the fourth byte of the
        // destination entry stays as it was.
        for (int i = 0; i < t.colorCount; ++i)
            mapPixel(t.source + 4 * i, t.destination + 4 * i);
        return;
    }
    if (t.width <= 0 || t.height <= 0) return;
    WaitScope wait;
    // A band writes only its own rows, so bands need no locking among themselves. They share one
    // mapPixel, which therefore must not change any state of its own.
    ForEachBand(t.height, t.rowBytes, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            // Rows are rowBytes apart, not width * 3: at a width of 5 the loop covers 15 bytes of
            // a 16-byte row and leaves the padding byte alone.
            const uint8_t* s = t.source + uint64_t(y) * t.rowBytes;
            uint8_t* d = t.destination + uint64_t(y) * t.rowBytes;
            for (int x = 0; x < t.width; ++x, s += 3, d += 3)
                mapPixel(s, d);
        }
    });
}

void ApplyLut(const RetouchTarget& t, const Lut3& lut) {
    MapColors(t, [&lut](const uint8_t* s, uint8_t* d) {
        d[0] = lut.blue[s[0]];
        d[1] = lut.green[s[1]];
        d[2] = lut.red[s[2]];
    });
}

void ApplyThreeCurves(const RetouchTarget& t, const CurveTable& red, const CurveTable& green,
                      const CurveTable& blue) {
    // The table lives in this frame and the mapper holds it by reference, so the whole walk must
    // end before this function returns.
    Lut3 lut;
    FillLut(lut.red, red);
    FillLut(lut.green, green);
    FillLut(lut.blue, blue);
    ApplyLut(t, lut);
}

void ApplyOneCurve(const RetouchTarget& t, const CurveTable& curve) {
    ApplyThreeCurves(t, curve, curve, curve);
}

// Bridges from the kinds table to the named transforms.
void GammaOf(const RetouchTarget& t, const int p[3]) { ApplyGamma(t, p[0], p[1], p[2]); }
void BalanceOf(const RetouchTarget& t, const int p[3]) { ApplyColorBalance(t, p[0], p[1], p[2]); }
void ContrastOf(const RetouchTarget& t, const int p[3]) { ApplyContrast(t, p[0]); }
void HsvOf(const RetouchTarget& t, const int p[3]) { ApplyHsv(t, p[0], p[1], p[2]); }
void YccOf(const RetouchTarget& t, const int p[3]) { ApplyYcc(t, p[0], p[1], p[2]); }
void ExpOf(const RetouchTarget& t, const int p[3]) { ApplyExpEnhance(t, p[0]); }
void LogOf(const RetouchTarget& t, const int p[3]) { ApplyLogEnhance(t, p[0]); }
void SinehOf(const RetouchTarget& t, const int p[3]) { ApplySinehEnhance(t, p[0]); }

// Each row gives the code, caption, number of bars, the bars as label, low, high and page, and the
// bridge. Bars beyond barCount are zero-filled and carry a null label.
const RetouchKindInfo kRetouchKinds[] = {
    {kRetouchGamma, "Gamma Correction", 3,
     {{"R", -99, 300, 8}, {"G", -99, 300, 8}, {"B", -99, 300, 8}}, GammaOf},
    {kRetouchColorBalance, "Color Balance", 3,
     {{"R", -255, 255, 8}, {"G", -255, 255, 8}, {"B", -255, 255, 8}}, BalanceOf},
    {kRetouchContrast, "Contrast Enhancement", 1, {{"C", -64, 64, 4}}, ContrastOf},
    {kRetouchHsv, "HSV Adjustment", 3,
     {{"H", -359, 359, 8}, {"S", -255, 255, 8}, {"V", -255, 255, 8}}, HsvOf},
    {kRetouchYcc, "YCbCr Adjustment", 3,
     {{"Y", -255, 255, 8}, {"Cb", -255, 255, 8}, {"Cr", -255, 255, 8}}, YccOf},
    {kRetouchExp, "Exp Enhancement", 1, {{"E", 0, 5, 2}}, ExpOf},
    {kRetouchLog, "Log Enhancement", 1, {{"L", 0, 200, 10}}, LogOf},
    {kRetouchSineh, "SineH Enhancement", 1, {{"S", 0, 99, 5}}, SinehOf},
};

} // namespace

void ApplyGamma(const RetouchTarget& t, int gRed, int gGreen, int gBlue, bool locked) {
    CurveTable red = GammaCurve(gRed);
    // When locked, the red value drives all three channels and the green and blue arguments are
    // ignored.
    if (locked) {
        ApplyOneCurve(t, red);
        return;
    }
    // A channel whose value equals red's reuses the finished curve: 20, 20, -10 builds two curves,
    // not three.
    ApplyThreeCurves(t, red, gGreen == gRed ? red : GammaCurve(gGreen),
                     gBlue == gRed ? red : GammaCurve(gBlue));
}

void ApplyColorBalance(const RetouchTarget& t, int dRed, int dGreen, int dBlue) {
    ApplyThreeCurves(t, OffsetCurve(dRed), OffsetCurve(dGreen), OffsetCurve(dBlue));
}

void ApplyContrast(const RetouchTarget& t, int c) { ApplyOneCurve(t, ContrastCurve(c)); }
void ApplyExpEnhance(const RetouchTarget& t, int e) { ApplyOneCurve(t, ExpEnhanceCurve(e)); }
void ApplyLogEnhance(const RetouchTarget& t, int l) { ApplyOneCurve(t, LogEnhanceCurve(l)); }
void ApplySinehEnhance(const RetouchTarget& t, int s) { ApplyOneCurve(t, SinehEnhanceCurve(s)); }

void ApplyCurves(const RetouchTarget& t, const ChannelCurve& curves) {
    ApplyThreeCurves(t, curves.red, curves.green, curves.blue);
}

void ApplyHsv(const RetouchTarget& t, int dHue, int dSat, int dVal) {
    // With the shift held within 359 either way, a hue of 0 to 359 needs at most one turn of 360
    // to come back in range: 350 + 20 gives 370, then 10; 10 - 30 gives -20, then 340.
    dHue = std::clamp(dHue, -359, 359);
    dSat = std::clamp(dSat, -255, 255);
    dVal = std::clamp(dVal, -255, 255);
    MapColors(t, [=](const uint8_t* s, uint8_t* d) {
        // The bytes lie as blue, green, red while the converters take red first, hence the
        // reversed indices.
        Hsv3 hsv = RgbToHsv(s[2], s[1], s[0]);
        int h = hsv.h + dHue;
        if (h < 0)
            h += 360;
        else if (h >= 360)
            h -= 360;
        // Saturation and value stop at their ends, unlike the hue, which wraps around.
        Rgb3 c = HsvToRgb(h, ClampComponent(hsv.s + dSat), ClampComponent(hsv.v + dVal));
        d[0] = uint8_t(c.b);
        d[1] = uint8_t(c.g);
        d[2] = uint8_t(c.r);
    });
}

void ApplyYcc(const RetouchTarget& t, int dY, int dCb, int dCr) {
    // A shift of 255 already carries a component from one end of its range to the other, so
    // nothing is lost by limiting it.
    dY = std::clamp(dY, -255, 255);
    dCb = std::clamp(dCb, -255, 255);
    dCr = std::clamp(dCr, -255, 255);
    MapColors(t, [=](const uint8_t* s, uint8_t* d) {
        Ycc3 ycc = RgbToYcc(s[2], s[1], s[0]);
        Rgb3 c = YccToRgb(ClampComponent(ycc.y + dY), ClampComponent(ycc.cb + dCb),
                          ClampComponent(ycc.cr + dCr));
        d[0] = uint8_t(c.b);
        d[1] = uint8_t(c.g);
        d[2] = uint8_t(c.r);
    });
}

void MakeGrayscale(const RetouchTarget& t) {
    MapColors(t, [](const uint8_t* s, uint8_t* d) {
        uint8_t y = uint8_t(Luminance(s[2], s[1], s[0]));
        d[0] = d[1] = d[2] = y;
    });
}

void MakeNegative(const RetouchTarget& t) {
    MapColors(t, [](const uint8_t* s, uint8_t* d) {
        Ycc3 ycc = RgbToYcc(s[2], s[1], s[0]);
        // Only the luma is mirrored and both chroma values are kept, so light and dark swap while
        // the tint is retained: a luma of 30 becomes 225.
        Rgb3 c = YccToRgb(255 - ycc.y, ycc.cb, ycc.cr);
        d[0] = uint8_t(c.b);
        d[1] = uint8_t(c.g);
        d[2] = uint8_t(c.r);
    });
}

// The search compares codes, so the order of the table does not matter. The result points into
// static storage and is not to be freed.
const RetouchKindInfo* FindRetouchKind(int kind) {
    for (const RetouchKindInfo& info : kRetouchKinds)
        if (info.kind == kind) return &info;
    return nullptr;
}

bool ApplyRetouch(int kind, const RetouchTarget& t, const int params[3]) {
    const RetouchKindInfo* info = FindRetouchKind(kind);
    if (!info) return false;
    // params must hold at least barCount values for the kind; the bridges of one-bar kinds read
    // only the first.
    info->apply(t, params);
    return true;
}
