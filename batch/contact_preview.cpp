/*
 * Converts between sheet and preview coordinates and changes thumbnail rectangles in sheet
 * coordinates. A PreviewScale from FitPreviewScale holds both sizes, and hit testing goes through
 * it so that tolerances count in screen pixels. Both ways of resizing first set the new rectangle
 * from the picture's ratio, then apply the minimum size and last the sheet limit, which therefore
 * has the final word.
 */
#include "batch/contact_preview.h"

#include "base/box_fit.h"

#include <algorithm>
#include <cstdint>

namespace {
int Scale(int v, int num, int den) {
    if (den <= 0) return 0;
    // Half the divisor rounds values from zero up to the nearest pixel: 101 on an 800 sheet shown
    // 400 wide is 50.5 and gives 51. The product is 64-bit so that large sizes cannot overflow it.
    return int((int64_t(v) * num + den / 2) / den);
}
} // namespace

int PreviewScale::ToPreviewX(int x) const { return Scale(x, pw, sw); }
int PreviewScale::ToPreviewY(int y) const { return Scale(y, ph, sh); }
int PreviewScale::ToSheetX(int px) const { return Scale(px, sw, pw); }
int PreviewScale::ToSheetY(int py) const { return Scale(py, sh, ph); }

PreviewScale FitPreviewScale(int areaW, int areaH, int sheetW, int sheetH) {
    PreviewScale s;
    s.sw = std::max(1, sheetW);
    s.sh = std::max(1, sheetH);
    areaW = std::max(1, areaW);
    areaH = std::max(1, areaH);
    // The side that limits is the one whose area is narrower in the sheet's ratio.
    if (int64_t(areaW) * s.sh <= int64_t(areaH) * s.sw) {
        // A 400 x 400 area for an 800 x 600 sheet compares 240000 with 320000, so the full width
        // is used and the height becomes 300.
        s.pw = areaW;
        s.ph = std::max(1, Scale(areaW, s.sh, s.sw));
    } else {
        s.ph = areaH;
        s.pw = std::max(1, Scale(areaH, s.sw, s.sh));
    }
    return s;
}

CellEdge HitEdge(const ContactCell& c, const PreviewScale& s, int px, int py) {
    const int l = s.ToPreviewX(c.left), r = s.ToPreviewX(c.right);
    const int t = s.ToPreviewY(c.top), b = s.ToPreviewY(c.bottom);
    CellEdge edge = CellEdge::None;
    if (px >= l && px <= r) {
        // Where a thumbnail is so flat that both bands overlap, the top is found first; in a
        // narrow one the left is.
        if (py >= t - 1 && py <= t + 1) edge = CellEdge::Top;
        else if (py >= b - 1 && py <= b + 1) edge = CellEdge::Bottom;
    }
    if (py >= t && py <= b) {
        if (px >= l - 1 && px <= l + 1) edge = CellEdge::Left;
        else if (px >= r - 1 && px <= r + 1) edge = CellEdge::Right;
    }
    return edge;
}

bool InsideCell(const ContactCell& c, const PreviewScale& s, int px, int py) {
    return px >= s.ToPreviewX(c.left) && px <= s.ToPreviewX(c.right) && py >= s.ToPreviewY(c.top) &&
           py <= s.ToPreviewY(c.bottom);
}

void ApplyMinimumSize(ContactCell& c) {
    const int w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    if (std::min(w, h) > 9) return;
    const int W = std::max(c.imageWidth, 1), H = std::max(c.imageHeight, 1);
    // A 300 x 600 picture becomes 10 x 20 here.
    if (w <= h) {
        c.right = c.left + 10 - 1;
        c.bottom = c.top + int(int64_t(10) * H / W) - 1;
    } else {
        c.bottom = c.top + 10 - 1;
        c.right = c.left + int(int64_t(10) * W / H) - 1;
    }
    // Integer division can leave nothing of the other side: a 2000 x 100 picture gives 10 x 0, and
    // this brings back one row.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
}

void LimitToSheet(ContactCell& c, int sheetWidth, int sheetHeight) {
    int w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    if (w <= sheetWidth && h <= sheetHeight) return;
    if (c.imageWidth > 0 && c.imageHeight > 0) {
        // Shrunk as a whole, so the thumbnail keeps its picture's ratio.
        w = c.imageWidth;
        h = c.imageHeight;
        FitToBox(w, h, std::max(1, sheetWidth), std::max(1, sheetHeight));
    }
    // Only the size is bounded, measured from the top-left corner. Without a picture size the two
    // sides are cut independently.
    c.right = c.left + std::min(w, sheetWidth) - 1;
    c.bottom = c.top + std::min(h, sheetHeight) - 1;
}

void ResizeCellEdge(ContactCell& c, CellEdge edge, int v, int sheetWidth, int sheetHeight) {
    const int64_t W = c.imageWidth, H = c.imageHeight;
    // Without both picture sizes there is no aspect ratio to keep: only the edge moves.
    const bool aspect = W > 0 && H > 0;
    switch (edge) {
    case CellEdge::Bottom:
        // The edge stops at the opposite one, so the height is at least 1. For a 400 x 300 picture
        // with top 10 and v 159 the height is 150 and the width 200.
        c.bottom = std::max(v, c.top);
        if (aspect) c.right = c.left + int(W * (c.bottom - c.top + 1) / H) - 1;
        break;
    case CellEdge::Top:
        c.top = std::min(v, c.bottom);
        if (aspect) c.left = c.right - int(W * (c.bottom - c.top + 1) / H) + 1;
        break;
    case CellEdge::Left:
        c.left = std::min(v, c.right);
        if (aspect) c.top = c.bottom - int(H * (c.right - c.left + 1) / W) + 1;
        break;
    case CellEdge::Right:
        c.right = std::max(v, c.left);
        if (aspect) c.bottom = c.top + int(H * (c.right - c.left + 1) / W) - 1;
        break;
    case CellEdge::None:
        return;
    }
    ApplyMinimumSize(c);
    LimitToSheet(c, sheetWidth, sheetHeight);
}

void GlobalResize(std::vector<ContactCell>& cells, int percent, int sheetWidth, int sheetHeight) {
    const double f = percent / 100.0;
    for (ContactCell& c : cells) {
        // This is the distance between inclusive edges, one less than the width, so at 100 percent
        // a distance of 199 stays 199.
        const int d = int((c.right - c.left) * f + 0.5);
        c.right = c.left + d;
        if (c.imageWidth > 0) c.bottom = c.top + int(int64_t(c.imageHeight) * d / c.imageWidth);
        ApplyMinimumSize(c);
        LimitToSheet(c, sheetWidth, sheetHeight);
    }
}
