#include "document/orientation.h"

#include "document/dib_image.h"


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
    // Storage runs bottom-up: a step down the picture is a step back in memory. Along
    // an upright row the source moves by a constant step; the picture is walked in
    // square tiles so that the source rows a tile reads stay in the cache.
    const long stride = long(image.RowBytes());
    const long step = m.ax * pixel - m.ay * stride;
    constexpr int kTile = 64;
    for (int Y0 = 0; Y0 < uh; Y0 += kTile) {
        const int Y1 = Y0 + kTile < uh ? Y0 + kTile : uh;
        for (int X0 = 0; X0 < uw; X0 += kTile) {
            const int X1 = X0 + kTile < uw ? X0 + kTile : uw;
            for (int Y = Y0; Y < Y1; ++Y) {
                const long x = m.ax * X0 + m.bx * Y + m.cx, y = m.ay * X0 + m.by * Y + m.cy;
                const uint8_t* src = image.RowPtr(int(y)) + x * pixel;
                uint8_t* dst = upright.RowPtr(Y) + long(X0) * pixel;
                if (pixel == 3)
                    for (int X = X0; X < X1; ++X, dst += 3, src += step) {
                        dst[0] = src[0];
                        dst[1] = src[1];
                        dst[2] = src[2];
                    }
                else
                    for (int X = X0; X < X1; ++X, src += step)
                        *dst++ = *src;
            }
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
