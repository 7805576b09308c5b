#include "document/view_scale.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {
constexpr ViewScale kSteps[] = {
    {1, 16}, {1, 12}, {1, 8}, {1, 6}, {1, 4}, {1, 3}, {1, 2}, {2, 3}, {1, 1},
    {3, 2},  {2, 1},  {3, 1}, {4, 1}, {6, 1}, {8, 1}, {12, 1}, {16, 1},
};
constexpr int64_t kLimit = 16;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// a/b compared with c/d (all positive): negative, zero or positive.
int Compare(ViewScale a, ViewScale b) {
    int64_t l = int64_t(a.num) * b.den, r = int64_t(b.num) * a.den;
    return l < r ? -1 : l > r ? 1 : 0;
}
} // namespace

ViewScale MakeViewScale(int64_t num, int64_t den) {
    if (num <= 0 || den <= 0) return ViewScale{};
    // Within 1/16 ... 16, the fraction itself; outside it, the nearer end.
    if (num > den * kLimit) return ViewScale{int(kLimit), 1};
    if (den > num * kLimit) return ViewScale{1, int(kLimit)};
    int64_t g = std::gcd(num, den);
    num /= g;
    den /= g;
    // Very large terms (a fit to an odd size) are brought below 2^20 with a small error
    // only, so that products with picture coordinates stay far inside 64 bits.
    while (num > (1 << 20) || den > (1 << 20)) {
        num = std::max<int64_t>(1, num / 2);
        den = std::max<int64_t>(1, den / 2);
    }
    g = std::gcd(num, den);
    return ViewScale{int(num / g), int(den / g)};
}

int64_t ToView(int64_t p, ViewScale s) {
    return -FloorDiv(-p * s.num, s.den); // rounded up
}

int64_t ToPicture(int64_t v, ViewScale s) {
    return FloorDiv(v * s.den, s.num);
}

int ScaledLength(int length, ViewScale s) {
    if (length <= 0) return 0;
    return int(std::max<int64_t>(1, ToView(length, s)));
}

ViewScale NextZoomStep(ViewScale from, int direction) {
    if (direction > 0) {
        for (const ViewScale& step : kSteps)
            if (Compare(step, from) > 0) return step;
    } else if (direction < 0) {
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
            if (Compare(*it, from) < 0) return *it;
    }
    return from;
}

ViewScale FitScale(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return ViewScale{};
    if (width <= boxWidth && height <= boxHeight) return ViewScale{};
    // The tighter of the two sides decides: boxWidth / width or boxHeight / height.
    ViewScale s = int64_t(boxWidth) * height <= int64_t(boxHeight) * width
                      ? MakeViewScale(boxWidth, width)
                      : MakeViewScale(boxHeight, height);
    // A reduced fraction may round up by a pixel; step down until the picture fits.
    while (ScaledLength(width, s) > boxWidth || ScaledLength(height, s) > boxHeight) {
        ViewScale smaller = MakeViewScale(int64_t(s.num) * 1023, int64_t(s.den) * 1024);
        if (smaller == s) break;
        s = smaller;
    }
    return s;
}

std::string ZoomPercentText(ViewScale s) {
    char text[32];
    int64_t tenths = (int64_t(s.num) * 1000 + s.den / 2) / s.den;
    if (tenths % 10 == 0)
        std::snprintf(text, sizeof text, "%lld%%", static_cast<long long>(tenths / 10));
    else
        std::snprintf(text, sizeof text, "%lld.%lld%%", static_cast<long long>(tenths / 10),
                      static_cast<long long>(tenths % 10));
    return text;
}
