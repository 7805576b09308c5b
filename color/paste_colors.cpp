// Pasting one picture into another with colour reconciliation, and the operations built
// on it: CopyRegion, CropTo and Redimension. They are geometry members of the picture,
// but reconciling two palettes is the quantizer's work, so they live above the picture
// library, beside the colour conversions.
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "document/geometry_support.h"
#include "platform/busy_host.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Any other CombineMode leads to a new palette built from both pictures.
constexpr int kKeepDestinationPalette = 501;
constexpr int kAdoptSourcePalette = 500;

// Maps every stored row of a palette picture in place through the quantizer, from the
// source palette already installed to the colour map already installed.
void MapIndexRowsInPlace(Quantizer& quantizer, uint8_t* bits, uint64_t stride, int width,
                         int height, bool dither) {
    if (dither) quantizer.ResetDither();
    for (int row = 0; row < height; ++row) {
        uint8_t* p = bits + uint64_t(row) * stride;
        if (dither)
            quantizer.DitherIndexRow(p, p, width);
        else
            quantizer.MapIndexRow(p, p, width);
    }
}
} // namespace

bool DIBImage::PasteFrom(int dstX, int dstY, const DIBImage& src, int srcLeft, int srcTop,
                         int srcRight, int srcBottom) {
    DIBImage& source = const_cast<DIBImage&>(src); // only read; the lock count is restored
    Quantizer quantizer;
    if (!quantizer.Ready()) return false;
    BeginWait();
    if (!Lock()) {
        EndWait();
        return false;
    }
    if (!source.Lock()) {
        Unlock();
        EndWait();
        return false;
    }
    const int width = lpHeader->biWidth, height = lpHeader->biHeight;
    const int srcWidth = source.lpHeader->biWidth, srcHeight = source.lpHeader->biHeight;

    // Clip to the destination, and keep the source rectangle inside the source as well.
    if (dstX < 0) srcLeft -= dstX, dstX = 0;
    if (dstY < 0) srcTop -= dstY, dstY = 0;
    if (srcLeft < 0) dstX -= srcLeft, srcLeft = 0;
    if (srcTop < 0) dstY -= srcTop, srcTop = 0;
    srcRight = std::min(srcRight, srcWidth - 1);
    srcBottom = std::min(srcBottom, srcHeight - 1);
    int64_t copyW = int64_t(srcRight) - srcLeft + 1, copyH = int64_t(srcBottom) - srcTop + 1;
    if (int64_t(dstX) + copyW > width) copyW = int64_t(width) - dstX;
    if (int64_t(dstY) + copyH > height) copyH = int64_t(height) - dstY;
    // Nothing left after clipping: no pixels move (the colour work below still runs).
    if (copyW <= 0 || copyH <= 0) copyW = copyH = 0;

    const uint64_t stride = RowBytes(), srcStride = source.RowBytes();
    const bool dstTrue = lpHeader->biBitCount == 24, srcTrue = source.lpHeader->biBitCount == 24;
    auto dstRow = [&](int64_t y) { return lpBits + uint64_t(height - 1 - y) * stride; };
    auto srcRow = [&](int64_t y) {
        return source.lpBits + uint64_t(srcHeight - 1 - y) * srcStride;
    };
    // Pasted rows in storage order: the bottom one first.
    auto forPastedRows = [&](auto&& fn) {
        for (int64_t r = copyH - 1; r >= 0; --r)
            fn(srcRow(srcTop + r), dstRow(dstY + r));
    };
    // Rows too wide for the error buffer are mapped without dithering by the quantizer.
    const bool dither = settings.UseDithering != 0;
    if (dither) quantizer.PrepareDither(std::max(width, srcWidth));
    bool paletteChanged = false;

    RGBQUAD dstTable[256] = {}, srcTable[256] = {};
    const int dstColors = NumColors(), srcColors = source.NumColors();
    if (!dstTrue) std::memcpy(dstTable, lpColors, size_t(dstColors) * 4);
    if (!srcTrue) std::memcpy(srcTable, source.lpColors, size_t(srcColors) * 4);
    auto setTable = [&](const RGBQUAD* table, int n) {
        lpHeader->biClrUsed = lpHeader->biClrImportant = uint32_t(n);
        std::memcpy(lpColors, table, size_t(n) * 4);
        paletteChanged = true;
    };
    // Mode 502: a new palette from the whole destination and the whole source.
    auto buildCombinedPalette = [&](RGBQUAD* table) {
        quantizer.ClearHistogram();
        quantizer.SetSourcePalette(dstTable, dstColors);
        for (int row = 0; row < height; ++row)
            quantizer.AddIndexRow(lpBits + uint64_t(row) * stride, width);
        if (srcTrue) {
            for (int row = 0; row < srcHeight; ++row)
                quantizer.AddRgbRow(source.lpBits + uint64_t(row) * srcStride, srcWidth);
        } else {
            quantizer.SetSourcePalette(srcTable, srcColors);
            for (int row = 0; row < srcHeight; ++row)
                quantizer.AddIndexRow(source.lpBits + uint64_t(row) * srcStride, srcWidth);
        }
        quantizer.SelectColors(settings.NColorsCreatePal);
        int n = quantizer.ColorCount();
        std::memcpy(table, quantizer.ColorMap(), size_t(n) * 4);
        quantizer.SetSourcePalette(dstTable, dstColors);
        MapIndexRowsInPlace(quantizer, lpBits, stride, width, height, dither);
        return n;
    };
    const int w = int(copyW);

    if (dstTrue && srcTrue) {
        forPastedRows([&](const uint8_t* s, uint8_t* d) {
            std::memmove(d + uint64_t(dstX) * 3, s + uint64_t(srcLeft) * 3, size_t(w) * 3);
        });
    } else if (dstTrue) {
        forPastedRows([&](const uint8_t* s, uint8_t* d) {
            uint8_t* out = d + uint64_t(dstX) * 3;
            for (int x = 0; x < w; ++x, out += 3) {
                const RGBQUAD& c = srcTable[s[srcLeft + x]];
                out[0] = c.rgbBlue;
                out[1] = c.rgbGreen;
                out[2] = c.rgbRed;
            }
        });
    } else if (srcTrue) {
        if (settings.CombineMode == kKeepDestinationPalette ||
            settings.CombineMode == kAdoptSourcePalette) {
            quantizer.InstallColorMap(dstTable, dstColors);
        } else {
            RGBQUAD table[256];
            int n = buildCombinedPalette(table);
            setTable(table, n);
        }
        if (dither) quantizer.ResetDither();
        forPastedRows([&](const uint8_t* s, uint8_t* d) {
            if (dither)
                quantizer.DitherRgbRow(s + uint64_t(srcLeft) * 3, d + dstX, w);
            else
                quantizer.MapRgbRow(s + uint64_t(srcLeft) * 3, d + dstX, w);
        });
    } else if (dstColors == srcColors &&
               std::memcmp(dstTable, srcTable, size_t(dstColors) * 4) == 0) {
        forPastedRows(
            [&](const uint8_t* s, uint8_t* d) { std::memmove(d + dstX, s + srcLeft, size_t(w)); });
    } else if (settings.CombineMode == kKeepDestinationPalette) {
        if (dither) {
            quantizer.SetSourcePalette(srcTable, srcColors);
            quantizer.InstallColorMap(dstTable, dstColors);
            quantizer.ResetDither();
            forPastedRows([&](const uint8_t* s, uint8_t* d) {
                quantizer.DitherIndexRow(s + srcLeft, d + dstX, w);
            });
        } else {
            uint8_t map[256];
            geometry::BuildNearestMap(srcTable, srcColors, dstTable, dstColors, map);
            forPastedRows([&](const uint8_t* s, uint8_t* d) {
                for (int x = 0; x < w; ++x)
                    d[dstX + x] = map[s[srcLeft + x]];
            });
        }
    } else if (settings.CombineMode == kAdoptSourcePalette) {
        if (dither) {
            quantizer.SetSourcePalette(dstTable, dstColors);
            quantizer.InstallColorMap(srcTable, srcColors);
            MapIndexRowsInPlace(quantizer, lpBits, stride, width, height, true);
        } else {
            uint8_t map[256];
            geometry::BuildNearestMap(dstTable, dstColors, srcTable, srcColors, map);
            for (int row = 0; row < height; ++row) {
                uint8_t* p = lpBits + uint64_t(row) * stride;
                for (int x = 0; x < width; ++x)
                    p[x] = map[p[x]];
            }
        }
        forPastedRows(
            [&](const uint8_t* s, uint8_t* d) { std::memmove(d + dstX, s + srcLeft, size_t(w)); });
        setTable(srcTable, srcColors);
    } else {
        RGBQUAD table[256];
        int n = buildCombinedPalette(table);
        quantizer.SetSourcePalette(srcTable, srcColors);
        if (dither) quantizer.ResetDither();
        forPastedRows([&](const uint8_t* s, uint8_t* d) {
            if (dither)
                quantizer.DitherIndexRow(s + srcLeft, d + dstX, w);
            else
                quantizer.MapIndexRow(s + srcLeft, d + dstX, w);
        });
        setTable(table, n);
    }

    source.Unlock();
    Unlock();
    if (paletteChanged) RebuildPalette();
    EndWait();
    return true;
}

bool DIBImage::CopyRegion(const DIBImage& src, int left, int top, int right, int bottom) {
    DIBImage& source = const_cast<DIBImage&>(src);
    if (&src == this) {
        // Copying a part of this very picture: build aside, then take it over.
        DIBImage part;
        // The inner call works on a different object, so it takes the ordinary path below and does
        // not recurse again.
        bool ok = part.CopyRegion(src, left, top, right, bottom);
        HGLOBAL block = ok ? part.Detach() : nullptr;
        // The old picture is dropped only after the part has been built from it. If building
        // failed, the picture ends up empty.
        Clear();
        if (block) Attach(block);
        return ok;
    }
    // The old content goes first, so a failure further down leaves an empty picture.
    Clear();
    if (!source.Lock()) return false;
    const bool trueColor = source.lpHeader->biBitCount == 24;
    // Both ends are inclusive: left 10 and right 19 give a width of 10. The lock taken above keeps
    // the source's table readable for Create.
    bool ok = Create(right - left + 1, bottom - top + 1, trueColor,
                     trueColor ? nullptr : source.lpColors, source.NumColors(), 0) &&
              PasteFrom(0, 0, src, left, top, right, bottom);
    if (!ok) Clear();
    source.Unlock();
    return ok;
}

// Unlike CopyRegion, right and bottom are exclusive here, and the corners may come in any order:
// 10 to 20 or 20 to 10 both give a width of 10.
bool DIBImage::CropTo(const RECT* r) {
    if (!r || !Lock()) return false;
    const int width = std::abs(r->right - r->left), height = std::abs(r->bottom - r->top);
    const int left = std::min(r->left, r->right), top = std::min(r->top, r->bottom);
    const bool trueColor = lpHeader->biBitCount == 24;
    const int oldWidth = lpHeader->biWidth, oldHeight = lpHeader->biHeight;
    DIBImage canvas;
    if (!canvas.Create(width, height, trueColor, trueColor ? nullptr : lpColors, NumColors(), 0)) {
        Unlock();
        return false;
    }
    // Waits until the canvas exists, so running out of memory there keeps the earlier undo image.
    DiscardUndo();
    // The whole rest of the picture is offered and PasteFrom clips it to the canvas. With left at
    // -5 the picture starts in column 5 of the canvas.
    if (!canvas.PasteFrom(0, 0, *this, left, top, oldWidth - 1, oldHeight - 1)) {
        Unlock();
        return false;
    }
    HGLOBAL fresh = canvas.Detach();
    // The old block is taken out before the new one goes in, so it can be kept for undo.
    HGLOBAL old = Detach();
    Attach(fresh);
    SetUndoDib(old); // the old picture becomes the undo image
    return true;
}

// The top left corner stays put: going from 100 to 120 wide adds 20 columns on the right, and a
// smaller size cuts off the right and bottom.
bool DIBImage::Redimension(int width, int height) {
    RECT r{0, 0, width, height};
    return CropTo(&r);
}
