// Nearest-neighbour resampling: StretchFrom, Resize and ShrinkToFit.
#include "document/dib_image.h"
#include "document/geometry_support.h"

#include "base/box_fit.h"

#include <cstring>
#include <vector>

namespace {
// Edges are inclusive: in a picture 640 wide, right may be at most 639, and left equal to right
// means one column. Passing this test also guarantees a width and height of at least 1, which the
// divisions in StretchFrom rely on.
bool RectInside(int left, int top, int right, int bottom, int width, int height) {
    return left >= 0 && top >= 0 && left <= right && top <= bottom && right < width &&
           bottom < height;
}
} // namespace

// Fills one inclusive rectangle from another by picking a single source pixel for each destination
// pixel, with no blending. Returns false with no pixel written when either picture cannot be
// locked or a rectangle reaches outside its picture.
bool DIBImage::StretchFrom(int dstLeft, int dstTop, int dstRight, int dstBottom,
                           const DIBImage& src, int srcLeft, int srcTop, int srcRight,
                           int srcBottom) {
    // The source is only read; locking it changes nothing but its lock count.
    DIBImage& source = const_cast<DIBImage&>(src);
    if (!Lock()) return false;
    if (!source.Lock()) {
        Unlock();
        return false;
    }
    const int dstWidthAll = lpHeader->biWidth, dstHeightAll = lpHeader->biHeight;
    const int srcWidthAll = source.lpHeader->biWidth, srcHeightAll = source.lpHeader->biHeight;
    // Rectangles outside either picture would address memory that is not there.
    bool ok = RectInside(dstLeft, dstTop, dstRight, dstBottom, dstWidthAll, dstHeightAll) &&
              RectInside(srcLeft, srcTop, srcRight, srcBottom, srcWidthAll, srcHeightAll);
    if (ok) {
        // 64-bit sizes keep the products j * srcW and i * srcH from overflowing. The divisions
        // round down, so the last j still gives an offset below srcW: 4 columns stretched to 8 are
        // read as 0 0 1 1 2 2 3 3.
        const int64_t dstW = dstRight - dstLeft + 1, dstH = dstBottom - dstTop + 1;
        const int64_t srcW = srcRight - srcLeft + 1, srcH = srcBottom - srcTop + 1;
        const bool dstTrue = lpHeader->biBitCount == 24;
        const bool srcTrue = source.lpHeader->biBitCount == 24;
        const uint64_t dstStride = RowBytes(), srcStride = source.RowBytes();
        const int dstColors = NumColors(), srcColors = source.NumColors();

        // Source column of every destination column, computed once.
        std::vector<int> column(static_cast<size_t>(dstW));
        for (int64_t j = 0; j < dstW; ++j)
            column[size_t(j)] = int(srcLeft + j * srcW / dstW);

        // Filled and read only when both pictures are indexed. Equal tables give the identity map,
        // so indices survive even where two entries hold the same colour.
        uint8_t map[256];
        if (!dstTrue && !srcTrue)
            geometry::BuildNearestMap(source.lpColors, srcColors, lpColors, dstColors, map);
        geometry::NearestColorCache nearest(lpColors, dstColors);

        // Storage row of the bottom row of each rectangle; rows go upwards from there.
        const int dstBase = dstHeightAll - 1 - dstBottom;
        // For a rectangle ending at row 479 of a 480-row picture this is 0. Since rows are counted
        // from the bottom, shrinking 3 rows to 2 reads storage rows 0 and 1 and skips the top one.
        const int srcBase = srcHeightAll - 1 - srcBottom;
        for (int64_t i = 0; i < dstH; ++i) {
            uint8_t* d = lpBits + uint64_t(dstBase + i) * dstStride;
            const uint8_t* s = source.lpBits + uint64_t(srcBase + i * srcH / dstH) * srcStride;
            if (dstTrue && srcTrue) {
                uint8_t* out = d + uint64_t(dstLeft) * 3;
                for (int64_t j = 0; j < dstW; ++j, out += 3)
                    std::memcpy(out, s + uint64_t(column[size_t(j)]) * 3, 3);
            } else if (!dstTrue && !srcTrue) {
                uint8_t* out = d + dstLeft;
                for (int64_t j = 0; j < dstW; ++j)
                    out[j] = map[s[column[size_t(j)]]];
            } else if (dstTrue) {
                uint8_t* out = d + uint64_t(dstLeft) * 3;
                for (int64_t j = 0; j < dstW; ++j, out += 3) {
                    const RGBQUAD& c = source.lpColors[s[column[size_t(j)]]];
                    out[0] = c.rgbBlue;
                    out[1] = c.rgbGreen;
                    out[2] = c.rgbRed;
                }
            } else {
                uint8_t* out = d + dstLeft;
                for (int64_t j = 0; j < dstW; ++j) {
                    const uint8_t* px = s + uint64_t(column[size_t(j)]) * 3;
                    out[j] = nearest.Lookup(px[0], px[1], px[2]);
                }
            }
        }
    }
    source.Unlock();
    Unlock();
    return ok;
}

// The new picture is built in a local image and swapped in only once complete, so a failure leaves
// the current pixels alone. The undo data survives a failed Create, but not a failed StretchFrom,
// which runs after DiscardUndo.
bool DIBImage::Resize(int width, int height) {
    if (!Lock()) return false;
    const bool trueColor = lpHeader->biBitCount == 24;
    const int oldWidth = lpHeader->biWidth, oldHeight = lpHeader->biHeight;
    const int colors = NumColors();
    DIBImage resized;
    if (!resized.Create(width, height, trueColor, trueColor ? nullptr : lpColors, colors, 0)) {
        Unlock();
        return false;
    }
    DiscardUndo();
    if (!resized.StretchFrom(0, 0, width - 1, height - 1, *this, 0, 0, oldWidth - 1,
                             oldHeight - 1)) {
        resized.Clear();
        Unlock();
        return false;
    }
    // The old block is taken out before the new one is attached, so that it can be handed on as
    // undo data. Detaching also ends the lock taken above, hence no Unlock on this path.
    HGLOBAL fresh = resized.Detach();
    HGLOBAL old = Detach(); // drops the locks
    Attach(fresh);
    SetUndoDib(old); // the old picture becomes the undo image
    return true;
}

void DIBImage::ShrinkToFit(int maxWidth, int maxHeight) {
    // The natural size decides first: when it fits the box, nothing is done, whatever the current
    // size is.
    if (naturalWidth <= maxWidth && naturalHeight <= maxHeight) return;
    int w, h;
    if (!GetSize(w, h) || w < 1 || h < 1 || maxWidth < 1 || maxHeight < 1) return;
    int fw = w, fh = h;
    FitToBox(fw, fh, maxWidth, maxHeight);
    // Stopping here spares a picture that already fits a pointless Resize, which would cost it its
    // undo data.
    if (fw == w && fh == h) return;
    w = fw;
    h = fh;
    // A fitted picture never needs the full-size one for undo.
    if (Resize(w, h)) DiscardUndo();
}
