/*
 * Turns button ids, typed text and bar positions into sizes, and sizes back into bar positions and
 * text, keeping no state between calls. With the aspect kept, a typed side first gets its partner
 * worked out, and the pair then passes through the same fitting step as a preset box. The two
 * ratio bar functions are halves of one scale and must change together: a step is one per cent
 * below 100 and ten per cent above it.
 */
#include "document/size_choice.h"

#include <cctype>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Rounds halves upwards: 2.5 gives 3.
int Whole(double x) {
    return int(std::floor(x + 0.5));
}
} // namespace

SizePair ResizePreset(int id, const ScreenSizes& screen) {
    switch (id) {
    case kRz640: return {640, 480};
    case kRz800: return {800, 600};
    case kRz1024: return {1024, 768};
    case kRz1280: return {1280, 1024};
    case kRzDesktop: return screen.desktop;
    case kRzMaxClient: return screen.maxClient;
    default: return {};
    }
}

SizePair NewImagePreset(int id, const ScreenSizes& screen) {
    switch (id) {
    case kNw640: return {640, 480};
    case kNw800: return {800, 600};
    case kNw1024: return {1024, 768};
    case kNw1280: return {1280, 1024};
    case kNwDesktop: return screen.desktop;
    case kNwMaxClient: return screen.maxClient;
    default: return {};
    }
}

SizePair FitSizeIntoBox(SizePair current, SizePair box, bool keepAspect) {
    if (!keepAspect || current.width < 1 || current.height < 1) return box;
    const double cw = current.width, ch = current.height;
    const int hFromW = Whole(ch * box.width / cw), wFromH = Whole(cw * box.height / ch);
    SizePair r = box;
    // The side that limits the picture is kept and the other derived. For 800 x 600 in a 640 x 640
    // box, hFromW is 480 and wFromH 853; 640 is below 853, so the result is 640 x 480.
    if (box.width < wFromH) r.height = hFromW;
    else if (box.height < hFromW) r.width = wFromH;
    else r = {wFromH, hFromW};
    return r;
}

SizePair SizeFromWidth(SizePair current, SizePair fields, int width, bool keepAspect) {
    if (!keepAspect || current.width < 1) return {width, fields.height};
    SizePair box{width, Whole(double(current.height) * width / current.width)};
    return FitSizeIntoBox(current, box, true);
}

SizePair SizeFromHeight(SizePair current, SizePair fields, int height, bool keepAspect) {
    if (!keepAspect || current.height < 1) return {fields.width, height};
    SizePair box{Whole(double(current.width) * height / current.height), height};
    return FitSizeIntoBox(current, box, true);
}

int RatioBarPosition(int side, int current) {
    if (current < 1 || side == current) return kRatioBarOne;
    const int64_t s = side, c = current;
    if (s < c) return int(s * 100 / c);
    // Ten times the size gives 190, and anything beyond goes straight to the end of the bar. Below
    // that, side 250 of 100 gives (150 * 20 + 100) / 200 = 15, so 115.
    if (s > 10 * c) return kRatioBarMax;
    // floor((s / c - 1) * 100 / 10 + 0.5) + 100
    return int(((s - c) * 20 + c) / (2 * c)) + kRatioBarOne;
}

int SideFromRatioBar(int current, int p) {
    const int64_t c = current;
    if (p == kRatioBarOne) return current;
    // floor(c * p / 100 + 0.5) below 100, floor(c * (1 + (p - 100) * 10 / 100)) above.
    if (p < kRatioBarOne) return int((c * p + 50) / 100);
    // Position 115 with a current side of 100 gives 100 * 25 / 10 = 250, and 200 gives eleven
    // times the side.
    return int(c * (p - 90) / 10);
}

std::string RatioText(double ratio) {
    char digits[64];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 1, ratio,
                                   std::chars_format::fixed, 2);
    if (ec != std::errc()) return "   0.00";
    std::string text(digits, end);
    if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
    return text;
}

bool ParseSide(const char* text, int& value) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    // Seven digits are enough for 1000000 and keep the sum below from overflowing; leading zeros
    // count towards them. On failure `value` is untouched.
    if (n == 0 || n > 7) return false;
    long v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        v = v * 10 + (text[i] - '0');
    }
    if (v < 1 || v > 1000000) return false;
    value = int(v);
    return true;
}
