#include "base/box_fit.h"

#include "base/rects.h"

#include <cmath>

namespace {
int Whole(double x) { return int(std::floor(x + 0.5)); }

// The side fitted first is already rounded; the other is derived from it with the
// picture's ratio a : b. When rounding the first side up pushes the other past its box,
// the first side takes one pixel less, which keeps the ratio and the box. Only a strip
// too thin to keep its ratio at one pixel is cut to the box.
void DeriveSide(int a, int b, int& first, int& second, int secondBox) {
    first = Max(1, first);
    second = Whole(double(b) * first / a);
    if (second > secondBox && first > 1) {
        --first;
        second = Whole(double(b) * first / a);
    }
    second = Min(Max(1, second), secondBox);
}
} // namespace

void FitToBox(int& w, int& h, int boxW, int boxH) {
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) return;
    int wFromH = Whole(double(w) * boxH / h);
    int hFromW = Whole(double(h) * boxW / w);
    int nw = wFromH, nh = hFromW;
    if (wFromH > boxW)
        DeriveSide(h, w, nh, nw, boxW); // the width limits
    else if (hFromW > boxH)
        DeriveSide(w, h, nw, nh, boxH); // the height limits
    w = nw;
    h = nh;
}

void ShrinkToBox(int& w, int& h, int boxW, int boxH) {
    if (w > boxW || h > boxH) FitToBox(w, h, boxW, boxH);
}
