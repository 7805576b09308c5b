// DrawTextInto: a rendering of the text from the installed rasteriser, blended into the
// picture pixel by pixel.
#include "document/dib_image.h"
#include "document/text_render.h"
#include "settings/text_style.h"


#include <algorithm>

namespace {
// Null until one is installed; DrawTextInto then answers 2 and draws nothing.
TextRasterizer rasterizer = nullptr;
}

void InstallTextRasterizer(TextRasterizer r) {
    rasterizer = r;
}
TextRasterizer InstalledTextRasterizer() {
    return rasterizer;
}

// Walks the region's pixels and looks up for each the matching one in the rendering, so turned
// text leaves no gaps. The ink must hold renderWidth * renderHeight bytes, row by row from the
// top, where nonzero means ink. DrawTextInto keeps the image locked around the call.
void BlendTextBits(DIBImage& image, const RECT& region, const TextStyle& style,
                   const uint8_t* ink, int renderWidth, int renderHeight) {
    const int regionW = region.right - region.left + 1, regionH = region.bottom - region.top + 1;
    const int w = image.Width(), h = image.Height();
    const bool trueColor = image.IsTrueColor();
    const int n = image.NumColors();
    int foreIndex = style.foreIndex, backIndex = style.backIndex;
    if (!trueColor) {
        // An index outside the colour table falls back to the first entry for the text and the
        // last for the background.
        if (foreIndex < 0 || foreIndex >= n) foreIndex = 0;
        if (backIndex < 0 || backIndex >= n) backIndex = n - 1;
    }
    // The style's colours hold red in the low byte; pixels are stored blue, green, red.
    const uint8_t fore[3] = {uint8_t(style.foreground >> 16), uint8_t(style.foreground >> 8),
                             uint8_t(style.foreground)};
    const uint8_t back[3] = {uint8_t(style.background >> 16), uint8_t(style.background >> 8),
                             uint8_t(style.background)};
    // Clips the region to the picture: with region.top at -5, y starts at 5, which is picture row
    // 0.
    const int y0 = std::max(0, -region.top), y1 = std::min(regionH, h - region.top);
    const int x0 = std::max(0, -region.left), x1 = std::min(regionW, w - region.left);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = image.RowPtr(region.top + y);
        for (int x = x0; x < x1; ++x) {
            int rx, ry;
            switch (style.direction) {
            // A region 20 wide and 100 high has a rendering 100 wide and 20 high. Its top left
            // pixel reads rx 99, ry 0 and its bottom left rx 0, ry 0, so the text begins at the
            // bottom.
            case 1: rx = renderWidth - 1 - y; ry = x; break;  // text running upwards
            case 2: rx = y; ry = renderHeight - 1 - x; break; // text running downwards
            default: rx = x; ry = y; break;
            }
            if (rx < 0 || ry < 0 || rx >= renderWidth || ry >= renderHeight) continue;
            bool isInk = ink[size_t(ry) * size_t(renderWidth) + size_t(rx)] != 0;
            if (!isInk && !style.opaque) continue;
            int px = region.left + x;
            if (trueColor) {
                const uint8_t* c = isInk ? fore : back;
                std::copy(c, c + 3, row + size_t(px) * 3);
            } else {
                row[px] = uint8_t(isInk ? foreIndex : backIndex);
            }
        }
    }
}

// Returns 0 when drawn or when the region is empty, 1 when the picture cannot be locked, and 2
// when there is no rasteriser, it fails or it delivers too little ink. A null rect means the whole
// picture.
int DIBImage::DrawTextInto(const TextStyle& style, const RECT* rect) {
    if (!Lock()) return 1;
    RECT region = rect ? *rect : RECT{0, 0, Width() - 1, Height() - 1};
    int regionW = region.right - region.left + 1, regionH = region.bottom - region.top + 1;
    if (regionW < 1 || regionH < 1) {
        Unlock();
        return 0;
    }
    bool vertical = style.direction == 1 || style.direction == 2;
    // Turned text is rendered lying flat, so the sides of the region change places.
    int renderW = vertical ? regionH : regionW, renderH = vertical ? regionW : regionH;
    std::vector<uint8_t> ink;
    if (!rasterizer || !rasterizer(style, renderW, renderH, ink) ||
        ink.size() < size_t(renderW) * size_t(renderH)) {
        Unlock();
        return 2;
    }
    BlendTextBits(*this, region, style, ink.data(), renderW, renderH);
    Unlock();
    return 0;
}
