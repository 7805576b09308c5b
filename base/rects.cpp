/*
 * Rectangle arithmetic with both edges counted as inside, so left 2 and right 5 make a width of 4.
 */
#include "base/rects.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

bool PointInRect(const RECT& r, int x, int y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}
void NormalizeRect(RECT& r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}
int RectWidth(const RECT& r) { return std::abs(r.right - r.left) + 1; }
int RectHeight(const RECT& r) { return std::abs(r.bottom - r.top) + 1; }
void SplitPoint(LPARAM value, int& x, int& y) {
    // Going through int16_t keeps the sign: 0xFFFF becomes -1, not 65535.
    x = int16_t(uint16_t(uintptr_t(value) & 0xFFFF));
    y = int16_t(uint16_t((uintptr_t(value) >> 16) & 0xFFFF));
}
