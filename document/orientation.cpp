#include "document/orientation.h"

#include "document/dib_image.h"

#include <cstring>

namespace {
// Where the upright picture's pixel (X, Y) is stored: x = ax X + bx Y + cx, and the same
// for y (top-left origin, picture rows).
struct Mapping {
    long ax, bx, cx, ay, by, cy;
};

Mapping MappingFor(int orientation, long w, long h) {
    switch (orientation) {
    case 2:
        return {-1, 0, w - 1, 0, 1, 0};
    case 3:
        return {-1, 0, w - 1, 0, -1, h - 1};
    case 4:
        return {1, 0, 0, 0, -1, h - 1};
    case 5:
        return {0, 1, 0, 1, 0, 0};
    case 6:
        return {0, 1, 0, -1, 0, h - 1};
    case 7:
        return {0, -1, w - 1, -1, 0, h - 1};
    default: // 8
        return {0, -1, w - 1, 1, 0, 0};
    }
}
} // namespace

bool TurnUpright(DIBImage& image, int orientation) {
    if (orientation < 2 || orientation > 8 || !image.HasBlock()) return true;
    const int w = image.Width(), h = image.Height();
    const bool swap = orientation >= 5;
    const bool trueColor = image.IsTrueColor();
    const int pixel = trueColor ? 3 : 1;
    DIBImage upright;
    RGBQUAD colors[256]{};
    const int count = trueColor ? 0 : image.NumColors();
    if (!trueColor) image.GetColorTable(colors);
    if (!upright.Create(swap ? h : w, swap ? w : h, trueColor, trueColor ? nullptr : colors,
                        count, image.BackgroundIndex()))
        return false;
    if (!image.Lock()) return false;
    if (!upright.Lock()) {
        image.Unlock();
        return false;
    }
    const Mapping m = MappingFor(orientation, w, h);
    const int uw = upright.Width(), uh = upright.Height();
    for (int Y = 0; Y < uh; ++Y) {
        uint8_t* dst = upright.RowPtr(Y);
        for (int X = 0; X < uw; ++X, dst += pixel) {
            const long x = m.ax * X + m.bx * Y + m.cx, y = m.ay * X + m.by * Y + m.cy;
            const uint8_t* src = image.RowPtr(int(y)) + x * pixel;
            std::memcpy(dst, src, size_t(pixel));
        }
    }
    upright.Unlock();
    image.Unlock();
    // Attach keeps the picture's own fields (type, name) and its undo data.
    image.Attach(upright.Detach());
    if (swap) {
        int nw, nh;
        image.GetNaturalSize(nw, nh);
        image.SetNaturalSize(nh, nw);
    }
    return true;
}
