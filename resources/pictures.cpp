// The application icon (10) and the two cursors (11 over the picture, 12 while a window
// is picked for capture), drawn here pixel by pixel so that no binary files are needed.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

#include <cmath>

namespace {
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Canvas {
    PictureResource pic;
    Canvas(int w, int h) {
        pic.width = w;
        pic.height = h;
        pic.pixels.assign(size_t(w) * h, kClear);
    }
    void Set(int x, int y, uint32_t argb) {
        if (x >= 0 && y >= 0 && x < pic.width && y < pic.height)
            pic.pixels[size_t(y) * pic.width + x] = argb;
    }
    uint32_t Get(int x, int y) const { return pic.pixels[size_t(y) * pic.width + x]; }
};

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    auto ch = [&](int shift) {
        double va = (a >> shift) & 255, vb = (b >> shift) & 255;
        return uint32_t(std::lround(va + (vb - va) * t)) << shift;
    };
    return 0xFF000000 | ch(16) | ch(8) | ch(0);
}

// A small framed landscape: sky, sun and two hills behind a dark frame.
PictureResource AppIcon() {
    Canvas c(32, 32);
    const uint32_t frame = 0xFF2B3445, mat = 0xFFF2EEE4;
    const uint32_t skyTop = 0xFF3A78C8, skyLow = 0xFFA9D4F5;
    const uint32_t sun = 0xFFFFC93C, hillFar = 0xFF5E9E4A, hillNear = 0xFF2F7232;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool edge = x == 0 || y == 0 || x == 31 || y == 31;
            bool border = x < 3 || y < 3 || x > 28 || y > 28;
            c.Set(x, y, edge ? frame : border ? mat : Mix(skyTop, skyLow, (y - 3) / 25.0));
        }
    for (int y = 3; y < 29; ++y)
        for (int x = 3; x < 29; ++x) {
            double dx = x - 21.5, dy = y - 10.5;
            if (dx * dx + dy * dy <= 16.0) c.Set(x, y, sun);
            double far = 19.0 + 4.0 * std::cos((x - 8) / 5.0);
            double near = 23.0 + 3.0 * std::sin((x - 14) / 4.0);
            if (y >= near)
                c.Set(x, y, hillNear);
            else if (y >= far)
                c.Set(x, y, hillFar);
        }
    return c.pic;
}

// Black strokes with a white outline stay visible on any picture.
void Outline(Canvas& c) {
    Canvas copy = c;
    for (int y = 0; y < c.pic.height; ++y)
        for (int x = 0; x < c.pic.width; ++x) {
            if (copy.Get(x, y) != kClear) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < c.pic.width && ny < c.pic.height &&
                        copy.Get(nx, ny) == kBlack)
                        near = true;
                }
            if (near) c.Set(x, y, kWhite);
        }
}

// Cross-hair with an open centre: the picture pixel under the hot spot stays visible.
PictureResource ImageCursor() {
    Canvas c(32, 32);
    const int h = 15;
    for (int i = 3; i <= 27; ++i) {
        if (std::abs(i - h) <= 2) continue;
        c.Set(i, h, kBlack);
        c.Set(h, i, kBlack);
    }
    Outline(c);
    c.pic.hotX = h;
    c.pic.hotY = h;
    return c.pic;
}

// A ring with a cross and a centre dot: "pick the window under this point".
PictureResource PickCursor() {
    Canvas c(32, 32);
    const int h = 15;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double d = std::hypot(x - h, y - h);
            if (d >= 8.5 && d < 10.0) c.Set(x, y, kBlack);
        }
    for (int i = 2; i <= 28; ++i) {
        if (std::abs(i - h) <= 3) continue;
        c.Set(i, h, kBlack);
        c.Set(h, i, kBlack);
    }
    c.Set(h, h, kBlack);
    Outline(c);
    c.pic.hotX = h;
    c.pic.hotY = h;
    return c.pic;
}
} // namespace

void RegisterTamsoPictures() {
    RegisterPictureResource(PictureKind::Icon, kAppIcon, AppIcon());
    RegisterPictureResource(PictureKind::Cursor, kImageCursor, ImageCursor());
    RegisterPictureResource(PictureKind::Cursor, kPickCursor, PickCursor());
    RegisterToolbarPictures();
    RegisterFramePatterns();
}
