// The per-channel tone curves of the retouch transforms and the builders of the
// single-curve adjustments. A curve maps a component value 0 ... 255 to 0 ... 255.
#pragma once
#include <array>
#include <cstdint>

using CurveTable = std::array<int16_t, 256>;

// The three curves shared by the curve-based transforms and the interactive RGB panel.
struct ChannelCurve {
    CurveTable red, green, blue; // RedCurve, GreenCurve, BlueCurve
};
enum CurveComponent { kCurveRed = 0, kCurveGreen = 1, kCurveBlue = 2 };
CurveTable& CurveOf(ChannelCurve& curves, int component);
const CurveTable& CurveOf(const ChannelCurve& curves, int component);

CurveTable IdentityCurve();
// Copies the red curve to green and blue (the single-curve transforms).
void CopyRedToAll(ChannelCurve& curves);

// The builders take the scroll-bar value of their dialog; a value outside the bar's range
// is brought to its nearest end.
CurveTable GammaCurve(int g);      // -99 ... 300, gamma = (g + 100) / 100
CurveTable ContrastCurve(int c);   // -64 ... 64
CurveTable ExpEnhanceCurve(int e); // 0 ... 5
CurveTable LogEnhanceCurve(int l); // 0 ... 200
CurveTable SinehEnhanceCurve(int s); // 0 ... 99
// Entry i = clamp(i + d) (colour balance).
CurveTable OffsetCurve(int d); // -255 ... 255
