// Pixel-exact drawing: fills, pattern brushes, raster operations, lines and shapes,
// regions and clipping, blits and device-independent bitmaps. Everything writes the
// target image directly so that right/bottom exclusion, LineTo's missing end point and
// "drawing twice removes it" hold exactly.
#include "platform/qt/gdi_internal.h"

#include <QPainter>
#include <QPainterPath>

#include <cstring>

namespace layer {

namespace {

// A one-bit bitmap still keeps its pixels in a 32-bit image, so nothing in the storage holds it to
// two colours. Drawing code asks here and passes its results through MonoOf, or works out black or
// white itself.
bool IsMono(HDC dc) {
    return dc && dc->kind == DcKind::Memory && dc->bitmap &&
           dc->bitmap->bitsPixel * dc->bitmap->planes == 1;
}

// The channel sum runs from 0 to 765 and the cut is at 384: grey 128,128,128 sums to 384 and turns
// white, while 127,128,128 sums to 383 and turns black.
inline QRgb MonoOf(QRgb c) {
    // Monochrome bitmaps keep black and white only.
    return (qRed(c) + qGreen(c) + qBlue(c)) >= 384 ? 0xFFFFFFFF : 0xFF000000;
}

// Calls fn(y, x0, x1) for the spans of `area` clipped to the DC (x1 exclusive).
template <class Fn> void ForSpans(HDC dc, const QRegion& area, Fn fn) {
    // `area` is in device coordinates. Callers index the image row with x0 and x1 without a
    // further check, so what ClipOf returns has to lie inside the target image. The rectangles of
    // a QRegion do not overlap, so each pixel is visited once, which XOR and invert depend on.
    QRegion r = area & ClipOf(dc);
    for (const QRect& rc : r) {
        // QRect::right() is the last column inside the rectangle, not the one after it. A
        // rectangle at 10 with width 10 has right() 19, so fn gets x0 = 10 and x1 = 20.
        for (int y = rc.top(); y <= rc.bottom(); ++y) fn(y, rc.left(), rc.right() + 1);
    }
}

// Right and bottom are exclusive: l = 2, r = 5 covers columns 2, 3 and 4. Inverted or zero-sized
// input gives a null rectangle, hence an empty region that draws nothing. Callers that accept
// negative sizes must put the edges in order first, as PatBlt does.
QRect RectOf(int l, int t, int r, int b) {
    if (r <= l || b <= t) return QRect();
    return QRect(l, t, r - l, b - t);
}

// Logical to device coordinates is a plain shift by the viewport origin; there is no scaling.
// Regions passed to PatternFill must already have had this shift.
QRect DevRect(HDC dc, const RECT& r) {
    return RectOf(r.left + dc->st.viewport.x, r.top + dc->st.viewport.y,
                  r.right + dc->st.viewport.x, r.bottom + dc->st.viewport.y);
}

// Copy and Xor take the brush colour, Invert, Black and White ignore it, and Rop2 leaves the
// choice to the DC's current rop2 mode.
enum class PatOp { Copy, Xor, Invert, Black, White, Rop2 };

// The common path for brush fills and for raster operations without a source. The brush may be
// null for Invert, Black and White, since these do not use the colour c.
void PatternFill(HDC dc, const QRegion& area, BrushObject* b, PatOp op) {
    QImage* img = TargetOf(dc);
    if (!img) return;
    // A hollow brush leaves the pixels alone wherever the brush colour would matter. Invert, Black
    // and White still go ahead with one selected.
    if (b && b->style == BS_NULL && (op == PatOp::Copy || op == PatOp::Xor || op == PatOp::Rop2))
        return;
    bool mono = IsMono(dc);
    QRgb solid = b ? ResolveColor(dc, b->color) : 0;
    bool pattern = b && b->style == BS_PATTERN && !b->pattern.isNull();
    int ox = dc->st.brushOrg.x, oy = dc->st.brushOrg.y;
    int rop2 = dc->st.rop2;
    ForSpans(dc, area, [&](int y, int x0, int x1) {
        QRgb* row = reinterpret_cast<QRgb*>(img->scanLine(y));
        // Patterns repeat every 8 pixels from the brush origin. C++ remainders can be negative, so
        // 8 is added and the remainder taken again: y = 3 with origin 5 gives -2, then 6, so
        // pattern row 6 is used. The columns below work the same way.
        const QRgb* prow = pattern ? reinterpret_cast<const QRgb*>(
                                         b->pattern.constScanLine(((y - oy) % 8 + 8) % 8))
                                   : nullptr;
        for (int x = x0; x < x1; ++x) {
            QRgb c = prow ? prow[((x - ox) % 8 + 8) % 8] : solid;
            QRgb& d = row[x];
            switch (op) {
            case PatOp::Copy: d = c; break;
            // XOR of two opaque pixels clears the alpha byte, so it is set again. The colour bits
            // stay a pure XOR, and filling twice with the same brush brings the old picture back.
            case PatOp::Xor: d = (d ^ c) | 0xFF000000; break;
            case PatOp::Invert: d = (~d) | 0xFF000000; break;
            case PatOp::Black: d = 0xFF000000; break;
            case PatOp::White: d = 0xFFFFFFFF; break;
            case PatOp::Rop2: ApplyRop2Pixel(&d, c, rop2); break;
            }
            // This has to follow the operation, because a coloured brush can leave something other
            // than black or white in a monochrome bitmap.
            if (mono) d = MonoOf(d);
        }
    });
    DrawDone(dc);
}

// A snapshot of the pen, clip and target taken once per drawing call, so that they are not looked
// up for each pixel. It holds a bare pointer to the image and does not follow later changes to the
// DC, so it must not be kept beyond the call.
struct PixelWriter {
    HDC dc;
    QImage* img;
    QRegion clip;
    QRgb color;
    int rop2;
    int width;
    bool mono;
    QRect bounds;
    void Plot(int x, int y) {
        // Width 0 counts as one pixel, like width 1.
        if (width <= 1) {
            Put(x, y);
            return;
        }
        // Wide pens stamp a square around the point. Width 3 covers offsets -1 to 1; width 4
        // covers -2 to 1, so an even width leans one pixel to the left and up.
        int h = width / 2;
        for (int j = -h; j < width - h; ++j)
            for (int i = -h; i < width - h; ++i) Put(x + i, y + j);
    }
    void Put(int x, int y) {
        // Lines may run far outside the image, so the bounds are tested before scanLine and the
        // pointer arithmetic below.
        if (!bounds.contains(x, y) || !clip.contains(QPoint(x, y))) return;
        QRgb* p = reinterpret_cast<QRgb*>(img->scanLine(y)) + x;
        ApplyRop2Pixel(p, color, rop2);
        if (mono) *p = MonoOf(*p);
    }
};

// False means there is nothing to draw with: no pen, a null pen or no target image. `w` is then
// left as it was and must not be used. Callers treat this as success without output, not as an
// error.
bool MakeWriter(HDC dc, PixelWriter& w) {
    PenObject* pen = AsPen(dc->st.pen);
    if (!pen || pen->style == PS_NULL) return false;
    QImage* img = TargetOf(dc);
    if (!img) return false;
    w = PixelWriter{dc, img, ClipOf(dc), ResolveColor(dc, pen->color), dc->st.rop2, pen->width,
                    IsMono(dc), img->rect()};
    return true;
}

// Bresenham from a to b, b itself not drawn.
void Line(PixelWriter& w, int x0, int y0, int x1, int y1) {
    // dx is kept positive and dy negative, so the single error term serves all eight directions.
    // From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0) and (2,1); the loop
    // stops on reaching (3,1).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Equal end points draw nothing at all. Because the end is left out, joined segments touch
    // their shared point once, and XOR does not cancel it there.
    while (!(x0 == x1 && y0 == y1)) {
        w.Plot(x0, y0);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// --- DIB decoding --------------------------------------------------------------------------
struct DibSource {
    int width = 0, height = 0; // height > 0: rows stored bottom-up
    int bits = 0;
    int stride = 0;
    bool bottomUp = true;
    // Entries that the DIB does not supply stay 0. Callers add the alpha byte, so a pixel with
    // such an index comes out as opaque black.
    QRgb table[256] = {};
    // Points into the caller's buffer and is not owned, so a DibSource is good only while that
    // buffer lives.
    const uint8_t* data = nullptr;
    bool ok = false;
    // Pixel of stored scan line s (0 = first stored).
    QRgb At(int x, int s) const {
        // Neither x nor s is checked here; callers must keep them within the width and the stored
        // rows. The multiplication is done in size_t so that large pictures do not overflow int.
        const uint8_t* row = data + size_t(s) * size_t(stride);
        switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 5. With 4 bits,
        // even x takes the upper half of the byte.
        case 1: return table[(row[x >> 3] >> (7 - (x & 7))) & 1];
        case 4: return table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        case 8: return table[row[x]];
        case 16: {
            // Two bytes, low one first, with five bits each for red, green and blue; the top bit
            // is ignored. Each channel is stretched from 0..31 to 0..255, so 31 becomes 255 and 16
            // becomes 131.
            uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
            return qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        }
        // DIB pixels are stored blue, green, red, so the bytes are taken in reverse. The fourth
        // byte of a 32-bit pixel is not used.
        case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case 32: return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        default: return 0;
        }
    }
};

// Reads the header and colour table into one form for both header kinds. `ok` is set only at the
// very end, so each early return hands back a result the callers reject. The DC serves only to
// resolve palette indexes.
DibSource Decode(HDC dc, const BITMAPINFO* info, const void* bits, UINT use) {
    DibSource d;
    if (!info || !bits) return d;
    uint32_t size;
    // Both header kinds begin with their own size, and that size tells them apart. The headers are
    // copied out with memcpy, so `info` need not be aligned.
    std::memcpy(&size, info, 4);
    const uint8_t* colors;
    int entries;
    bool core = size == sizeof(BITMAPCOREHEADER);
    if (core) {
        BITMAPCOREHEADER h;
        std::memcpy(&h, info, sizeof h);
        d.width = h.bcWidth;
        d.height = h.bcHeight;
        d.bits = h.bcBitCount;
        entries = d.bits <= 8 ? 1 << d.bits : 0;
        colors = reinterpret_cast<const uint8_t*>(info) + size;
    } else if (size >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER h;
        std::memcpy(&h, info, sizeof h);
        // Only uncompressed rows can be addressed by a fixed stride, which is how At finds its
        // pixel.
        if (h.biCompression != BI_RGB) return d;
        d.width = h.biWidth;
        d.height = h.biHeight;
        d.bits = h.biBitCount;
        // A biClrUsed of 0 stands for a full table, 16 entries at 4 bits for instance. Larger
        // values are cut to 256, the size of DibSource::table.
        entries = d.bits <= 8 ? (h.biClrUsed ? int(std::min<uint32_t>(h.biClrUsed, 256)) : 1 << d.bits) : 0;
        colors = reinterpret_cast<const uint8_t*>(info) + size;
    } else {
        return d;
    }
    if (d.width <= 0 || d.height == 0) return d;
    // This test must come before the colour table is read, since `entries` was worked out from a
    // bit count not yet checked.
    if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32)
        return d;
    // The sign of the height holds the row order, so it has to be read before abs removes it.
    d.bottomUp = d.height > 0;
    d.height = std::abs(d.height);
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes. The 64-bit product keeps a large width from overflowing.
    d.stride = int(((int64_t(d.width) * d.bits + 31) / 32) * 4);
    for (int i = 0; i < entries; ++i) {
        // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of colours. Otherwise
        // an entry takes three bytes after a core header and four after an info header.
        if (use == DIB_PAL_COLORS) {
            uint16_t idx;
            std::memcpy(&idx, colors + 2 * i, 2);
            d.table[i] = ResolveColor(dc, PALETTEINDEX(idx));
        } else if (core) {
            d.table[i] = qRgb(colors[3 * i + 2], colors[3 * i + 1], colors[3 * i]);
        } else {
            d.table[i] = qRgb(colors[4 * i + 2], colors[4 * i + 1], colors[4 * i]);
        }
    }
    d.data = static_cast<const uint8_t*>(bits);
    d.ok = true;
    return d;
}

enum class SrcOp { Copy, Or, And, Xor, NotCopy };
// Leaves `op` unset and returns false for codes it does not know. Together with PatternRop this
// defines which raster operations the blits accept.
bool SrcOpOf(DWORD rop, SrcOp& op) {
    switch (rop) {
    case SRCCOPY: op = SrcOp::Copy; return true;
    case SRCPAINT: op = SrcOp::Or; return true;
    case SRCAND: op = SrcOp::And; return true;
    case SRCINVERT: op = SrcOp::Xor; return true;
    case NOTSRCCOPY: op = SrcOp::NotCopy; return true;
    default: return false;
    }
}
inline void Combine(QRgb& d, QRgb s, SrcOp op) {
    switch (op) {
    case SrcOp::Copy: d = s; break;
    // Or needs no alpha repair, since it cannot clear bits that are already set in an opaque
    // pixel.
    case SrcOp::Or: d = d | s; break;
    case SrcOp::And: d = (d & s) | 0xFF000000; break;
    case SrcOp::Xor: d = (d ^ s) | 0xFF000000; break;
    case SrcOp::NotCopy: d = (~s) | 0xFF000000; break;
    }
}

// Returns false, with nothing drawn, for a code that is not a pure pattern or destination
// operation. StretchBlt relies on this to try the codes that need a source next.
bool PatternRop(HDC dc, const QRegion& area, DWORD rop) {
    BrushObject* b = AsBrush(dc->st.brush);
    switch (rop) {
    case PATCOPY: PatternFill(dc, area, b, PatOp::Copy); return true;
    case PATINVERT: PatternFill(dc, area, b, PatOp::Xor); return true;
    case DSTINVERT: PatternFill(dc, area, b, PatOp::Invert); return true;
    case BLACKNESS: PatternFill(dc, area, b, PatOp::Black); return true;
    case WHITENESS: PatternFill(dc, area, b, PatOp::White); return true;
    default: return false;
    }
}

} // namespace

// Pens and Rop2 fills share this, so an outline and its interior react alike to the DC's mode.
// Modes not listed write the colour as it is.
void ApplyRop2Pixel(QRgb* px, QRgb c, int rop2) {
    switch (rop2) {
    case R2_XORPEN: *px = (*px ^ c) | 0xFF000000; break;
    case R2_NOT: *px = (~*px) | 0xFF000000; break;
    case R2_BLACK: *px = 0xFF000000; break;
    case R2_WHITE: *px = 0xFFFFFFFF; break;
    case R2_NOP: break;
    default: *px = c | 0xFF000000; break;
    }
}

// `area` is in device coordinates. The fill is a plain copy and takes no notice of the DC's rop2
// mode.
void FillRegionWithBrush(HDC dc, const QRegion& area, BrushObject* brush) {
    PatternFill(dc, area, brush, PatOp::Copy);
}

} // namespace layer

using namespace layer;

// --- Fills ---------------------------------------------------------------------------------------

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!ValidDc(hdc) || !rect) return 0;
    BrushObject* b = AsBrush(brush);
    // A small number in place of a handle names a system colour plus one, so 6 means colour index
    // 5. Zero stays a missing brush, which is why one is added.
    if (!b && uintptr_t(brush) > 0 && uintptr_t(brush) <= COLOR_COUNT)
        b = AsBrush(GetSysColorBrush(int(uintptr_t(brush)) - 1)); // (HBRUSH)(COLOR_x + 1)
    if (!b) return 0;
    PatternFill(hdc, QRegion(DevRect(hdc, *rect)), b, PatOp::Copy);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!ValidDc(hdc) || !rect) return 0;
    BrushObject* b = AsBrush(brush);
    if (!b) return 0;
    QRect r = DevRect(hdc, *rect);
    if (r.isEmpty()) return 1;
    // The frame is one pixel wide whatever the pen: a 4 by 3 rectangle less its 2 by 1 inside
    // leaves 10 pixels. If a side is 1 or 2 pixels long the inside is empty and the whole
    // rectangle is filled.
    QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    PatternFill(hdc, frame, b, PatOp::Copy);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    if (!ValidDc(hdc) || !rect) return FALSE;
    PatternFill(hdc, QRegion(DevRect(hdc, *rect)), nullptr, PatOp::Invert);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    if (!ValidDc(hdc) || !rect) return FALSE;
    // A dotted frame drawn by XOR, so a second call removes it.
    QRect r = DevRect(hdc, *rect);
    QImage* img = TargetOf(hdc);
    if (!img || r.isEmpty()) return TRUE;
    QRegion clip = ClipOf(hdc);
    auto put = [&](int x, int y) {
        // The dots follow the device coordinates, not the corner of the rectangle, so a second
        // call with the same rectangle and viewport hits exactly the same pixels.
        if (((x + y) & 1) == 0 && clip.contains(QPoint(x, y))) {
            QRgb* p = reinterpret_cast<QRgb*>(img->scanLine(y)) + x;
            *p = (*p ^ 0x00FFFFFF) | 0xFF000000;
        }
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        put(x, r.top());
        // Each pixel may be flipped only once per call. In a rectangle one row high the top and
        // bottom are the same row, and a second XOR would wipe out the first. The vertical edges
        // leave out the corners for the same reason.
        if (r.bottom() != r.top()) put(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        put(r.left(), y);
        if (r.right() != r.left()) put(r.right(), y);
    }
    DrawDone(hdc);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    if (!ValidDc(hdc)) return FALSE;
    // Negative sizes extend to the left or upwards: x = 10 with width -4 covers columns 6 to 9.
    int l = std::min(x, x + width), r = std::max(x, x + width);
    int t = std::min(y, y + height), b = std::max(y, y + height);
    QRegion area(RectOf(l + hdc->st.viewport.x, t + hdc->st.viewport.y, r + hdc->st.viewport.x,
                        b + hdc->st.viewport.y));
    return PatternRop(hdc, area, rop) ? TRUE : FALSE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    QImage* img = TargetOf(hdc);
    if (!img) return CLR_INVALID;
    x += hdc->st.viewport.x;
    y += hdc->st.viewport.y;
    if (!img->rect().contains(x, y) || !ClipOf(hdc).contains(QPoint(x, y))) return CLR_INVALID;
    // The colour returned is the one really stored, after palette lookup and the reduction to
    // black or white, so it can differ from the one asked for.
    QRgb c = ResolveColor(hdc, color);
    if (IsMono(hdc)) c = MonoOf(c);
    img->setPixel(x, y, c);
    DrawDone(hdc);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    QImage* img = TargetOf(hdc);
    if (!img) return CLR_INVALID;
    x += hdc->st.viewport.x;
    y += hdc->st.viewport.y;
    // Only the image bounds matter for reading; unlike SetPixel, a pixel outside the clip can
    // still be read.
    if (!img->rect().contains(x, y)) return CLR_INVALID;
    QRgb c = img->pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// --- Lines and shapes ------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    if (!ValidDc(hdc)) return FALSE;
    if (previous) *previous = hdc->st.pos;
    // The position is kept in logical coordinates and shifted only when LineTo draws, so a
    // viewport change in between moves the start of the line too.
    hdc->st.pos = {x, y};
    return TRUE;
}
DWORD MoveTo(HDC hdc, int x, int y) {
    POINT p{0, 0};
    MoveToEx(hdc, x, y, &p);
    // The old position is packed into two 16-bit halves, x in the low one, so larger coordinates
    // are cut. MoveToEx returns them whole.
    return DWORD(MAKELPARAM(p.x, p.y));
}

BOOL LineTo(HDC hdc, int x, int y) {
    if (!ValidDc(hdc)) return FALSE;
    PixelWriter w;
    if (MakeWriter(hdc, w)) {
        POINT v = hdc->st.viewport;
        Line(w, hdc->st.pos.x + v.x, hdc->st.pos.y + v.y, x + v.x, y + v.y);
        DrawDone(hdc);
    }
    // The position moves on even if a null pen drew nothing, so that the next LineTo starts from
    // the right place.
    hdc->st.pos = {x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    // The DC's current position is neither used nor changed here. The last point of the list stays
    // undrawn, as with LineTo.
    if (!ValidDc(hdc) || !points || count < 2) return FALSE;
    PixelWriter w;
    if (!MakeWriter(hdc, w)) return TRUE;
    POINT v = hdc->st.viewport;
    for (int i = 1; i < count; ++i)
        Line(w, points[i - 1].x + v.x, points[i - 1].y + v.y, points[i].x + v.x, points[i].y + v.y);
    DrawDone(hdc);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (!ValidDc(hdc)) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    POINT v = hdc->st.viewport;
    PenObject* pen = AsPen(hdc->st.pen);
    bool outline = pen && pen->style != PS_NULL;
    // With a pen, the interior leaves out the outline pixels: 0,0,10,10 has its outline on 0 and 9
    // and its fill on 1 to 8. Without one, the fill gives up one more column and row at the right
    // and bottom and covers 0 to 8.
    QRect inner = outline ? RectOf(left + 1 + v.x, top + 1 + v.y, right - 1 + v.x, bottom - 1 + v.y)
                          : RectOf(left + v.x, top + v.y, right - 1 + v.x, bottom - 1 + v.y);
    BrushObject* b = AsBrush(hdc->st.brush);
    // The fill goes first because a wide pen also covers part of the interior and has to end up on
    // top.
    if (b && b->style != BS_NULL && !inner.isEmpty()) PatternFill(hdc, QRegion(inner), b, PatOp::Rop2);
    PixelWriter w;
    if (outline && right - left >= 1 && bottom - top >= 1 && MakeWriter(hdc, w)) {
        int l = left + v.x, t = top + v.y, r = right - 1 + v.x, bt = bottom - 1 + v.y;
        // Each edge pixel once, so XOR outlines undo themselves.
        for (int x = l; x <= r; ++x) {
            w.Plot(x, t);
            if (bt != t) w.Plot(x, bt);
        }
        for (int y = t + 1; y < bt; ++y) {
            w.Plot(l, y);
            if (r != l) w.Plot(r, y);
        }
        DrawDone(hdc);
    }
    return TRUE;
}

static void QtShape(HDC hdc, const std::function<void(QPainter&)>& draw) {
    QImage* img = TargetOf(hdc);
    if (!img) return;
    QPainter p(img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The clip is in device coordinates, so it must be set before translate. After it, Qt would
    // shift the clip by the viewport as well.
    p.setClipRegion(ClipOf(hdc));
    p.translate(hdc->st.viewport.x, hdc->st.viewport.y);
    PenObject* pen = AsPen(hdc->st.pen);
    BrushObject* b = AsBrush(hdc->st.brush);
    if (pen && pen->style != PS_NULL) p.setPen(QPen(QColor(ResolveColor(hdc, pen->color)), pen->width));
    else p.setPen(Qt::NoPen);
    if (b && b->style == BS_SOLID) p.setBrush(QColor(ResolveColor(hdc, b->color)));
    else if (b && b->style == BS_PATTERN) p.setBrush(QBrush(b->pattern));
    else p.setBrush(Qt::NoBrush);
    if (hdc->st.rop2 == R2_XORPEN) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (hdc->st.rop2 == R2_NOT) p.setCompositionMode(QPainter::RasterOp_NotDestination);
    draw(p);
    // The painter has to finish with the image before DrawDone is called.
    p.end();
    DrawDone(hdc);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    if (!ValidDc(hdc) || !points || count < 2) return FALSE;
    QtShape(hdc, [&](QPainter& p) {
        QPolygon poly;
        // The points stay logical, since QtShape has already moved the painter's origin.
        // drawPolygon joins the last point to the first.
        for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
        p.drawPolygon(poly);
    });
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    if (!ValidDc(hdc)) return FALSE;
    // With a one-pixel pen Qt outlines a rectangle one pixel beyond its width and height. Taking 1
    // off makes 0 to 10 touch columns 0 to 9, which keeps the right and bottom edges exclusive.
    QtShape(hdc, [&](QPainter& p) { p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1)); });
    return TRUE;
}

// --- Regions and clipping ------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* r = new (std::nothrow) RegionObject;
    if (!r) return nullptr;
    // The corners may come in any order; they are sorted first because RectOf would turn an
    // inverted rectangle into an empty one.
    r->region = QRegion(RectOf(std::min(left, right), std::min(top, bottom), std::max(left, right),
                               std::max(top, bottom)));
    return r;
}
HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

static int KindOf(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    RegionObject *d = AsRegion(dest), *ra = AsRegion(a), *rb = AsRegion(b);
    // `dest` must already exist, since its contents are replaced and no new region is made. `b`
    // may be missing for RGN_COPY only. `dest` may also be one of the sources, as the result is
    // complete before it is assigned. An unknown mode leaves `dest` unchanged.
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    switch (mode) {
    case RGN_AND: d->region = ra->region & rb->region; break;
    case RGN_OR: d->region = ra->region | rb->region; break;
    case RGN_XOR: d->region = ra->region ^ rb->region; break;
    case RGN_DIFF: d->region = ra->region - rb->region; break;
    case RGN_COPY: d->region = ra->region; break;
    default: return ERROR;
    }
    return KindOf(d->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    RegionObject* r = AsRegion(region);
    if (!r) return FALSE;
    r->region = QRegion(RectOf(left, top, right, bottom));
    return TRUE;
}
int GetRgnBox(HRGN region, RECT* rect) {
    RegionObject* r = AsRegion(region);
    if (!r || !rect) return ERROR;
    QRect b = r->region.boundingRect();
    *rect = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return KindOf(r->region);
}
BOOL PtInRegion(HRGN region, int x, int y) {
    RegionObject* r = AsRegion(region);
    return r && r->region.contains(QPoint(x, y));
}
BOOL RectInRegion(HRGN region, const RECT* rect) {
    RegionObject* r = AsRegion(region);
    // Any overlap is enough; the rectangle need not lie wholly inside the region.
    return r && rect && r->region.intersects(RectOf(rect->left, rect->top, rect->right, rect->bottom));
}
int OffsetRgn(HRGN region, int dx, int dy) {
    RegionObject* r = AsRegion(region);
    if (!r) return ERROR;
    r->region.translate(dx, dy);
    return KindOf(r->region);
}
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    RegionObject* r = AsRegion(region);
    BrushObject* b = AsBrush(brush);
    if (!ValidDc(hdc) || !r || !b) return FALSE;
    // The region is in logical coordinates, and a shifted copy is filled, so the caller's region
    // keeps its place.
    PatternFill(hdc, r->region.translated(hdc->st.viewport.x, hdc->st.viewport.y), b, PatOp::Copy);
    return TRUE;
}
BOOL PaintRgn(HDC hdc, HRGN region) {
    return ValidDc(hdc) ? FillRgn(hdc, region, hdc->st.brush) : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN region) {
    if (!ValidDc(hdc)) return ERROR;
    if (!region) {
        // hasClip tells "no clip" from "a clip that is empty": the first lets drawing through, the
        // second blocks it. Clearing the region alone would not be enough.
        hdc->st.hasClip = false;
        hdc->st.clip = QRegion();
        return SIMPLEREGION;
    }
    RegionObject* r = AsRegion(region);
    if (!r) return ERROR;
    hdc->st.hasClip = true;
    // The DC keeps its own copy, so later changes to the region object do not reach it. The region
    // is taken as device coordinates and, unlike in FillRgn, gets no viewport shift.
    hdc->st.clip = r->region;
    return KindOf(ClipOf(hdc));
}

// With no clip selected the whole target image is the starting point, which gives ExcludeClipRect
// something to cut from.
static QRegion CurrentClip(HDC hdc) {
    if (hdc->st.hasClip) return hdc->st.clip;
    QImage* t = TargetOf(hdc);
    return t ? QRegion(t->rect()) : QRegion();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    if (!ValidDc(hdc)) return ERROR;
    QRegion r = CurrentClip(hdc) & QRegion(RectOf(left + hdc->st.viewport.x, top + hdc->st.viewport.y,
                                                  right + hdc->st.viewport.x, bottom + hdc->st.viewport.y));
    // This is set even if nothing is left of the clip, so an empty intersection blocks drawing
    // instead of lifting the clip.
    hdc->st.hasClip = true;
    hdc->st.clip = r;
    return KindOf(ClipOf(hdc));
}
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    if (!ValidDc(hdc)) return ERROR;
    QRegion r = CurrentClip(hdc) - QRegion(RectOf(left + hdc->st.viewport.x, top + hdc->st.viewport.y,
                                                  right + hdc->st.viewport.x, bottom + hdc->st.viewport.y));
    hdc->st.hasClip = true;
    hdc->st.clip = r;
    return KindOf(ClipOf(hdc));
}
int GetClipBox(HDC hdc, RECT* rect) {
    if (!ValidDc(hdc) || !rect) return ERROR;
    // Clips are held in device coordinates, so the viewport is subtracted to give the caller
    // logical ones. An empty clip gives plain zeros without that shift.
    QRegion c = ClipOf(hdc);
    QRect b = c.boundingRect();
    *rect = b.isEmpty() ? RECT{0, 0, 0, 0}
                        : RECT{b.left() - hdc->st.viewport.x, b.top() - hdc->st.viewport.y,
                               b.right() + 1 - hdc->st.viewport.x, b.bottom() + 1 - hdc->st.viewport.y};
    return KindOf(c);
}

// --- Blits -------------------------------------------------------------------------------------------

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    if (!ValidDc(dest)) return FALSE;
    QRegion area(RectOf(std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                        std::max(y, y + height))
                     .translated(dest->st.viewport.x, dest->st.viewport.y));
    // Operations without a source are settled first, so callers may pass a null `src` with codes
    // such as PATCOPY or BLACKNESS.
    if (PatternRop(dest, area, rop)) return TRUE;
    SrcOp op;
    if (!SrcOpOf(rop, op) || !ValidDc(src)) return FALSE;
    QImage* d = TargetOf(dest);
    QImage* sImg = TargetOf(src);
    if (!d || !sImg || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return FALSE;
    QImage s = (sImg == d) ? sImg->copy() : *sImg; // overlapping copies read the old pixels
    bool srcMono = IsMono(src), dstMono = IsMono(dest);
    QRgb srcBk = ResolveColor(src, src->st.bkColor);
    QRgb dstText = ResolveColor(dest, dest->st.textColor), dstBk = ResolveColor(dest, dest->st.bkColor);
    int dx0 = x + dest->st.viewport.x, dy0 = y + dest->st.viewport.y;
    int sx0 = srcX + src->st.viewport.x, sy0 = srcY + src->st.viewport.y;
    int aw = std::abs(width), ah = std::abs(height);
    ForSpans(dest, area, [&](int py, int x0, int x1) {
        QRgb* row = reinterpret_cast<QRgb*>(d->scanLine(py));
        // j counts rows from the edge the caller named. With dy0 = 10 and height -4 the area is
        // rows 6 to 9; row 9 gets j = 0 and row 6 gets j = 3, which turns the picture over.
        int j = height > 0 ? py - dy0 : dy0 - 1 - py;
        // Takes the source row under the centre of the destination row. Shrinking 4 rows to 2
        // reads rows 1 and 3; growing 2 rows to 4 reads 0, 0, 1, 1. The product is 64-bit because
        // two large sizes would overflow int.
        int sy = sy0 + int((int64_t(2 * j + 1) * srcHeight) / (2 * ah));
        // A negative source height reads upwards from the row before sy0. Division rounds towards
        // zero, hence the extra 1: sy0 = 10 and height -4 at equal scale give rows 9, 8, 7 and 6.
        if (srcHeight < 0) sy = sy0 + int((int64_t(2 * j + 1) * srcHeight) / (2 * ah)) - 1;
        // Where the source has no pixel, the destination keeps what it had.
        if (sy < 0 || sy >= s.height()) return;
        const QRgb* srow = reinterpret_cast<const QRgb*>(s.constScanLine(sy));
        for (int px = x0; px < x1; ++px) {
            int i = width > 0 ? px - dx0 : dx0 - 1 - px;
            int sx = sx0 + int((int64_t(2 * i + 1) * srcWidth) / (2 * aw));
            if (srcWidth < 0) sx -= 1;
            if (sx < 0 || sx >= s.width()) continue;
            QRgb c = srow[sx];
            // From monochrome to colour, black becomes the destination's text colour and white its
            // background colour. The other way round, pixels matching the source DC's background
            // turn white and all others black. The alpha byte is masked off for these comparisons.
            if (srcMono && !dstMono) c = (c & 0xFFFFFF) ? dstBk : dstText;
            else if (dstMono && !srcMono) c = ((c & 0xFFFFFF) == (srcBk & 0xFFFFFF)) ? 0xFFFFFFFF : 0xFF000000;
            Combine(row[px], c, op);
        }
    });
    DrawDone(dest);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    // At equal sizes the centre formula reduces to (2j + 1) / 2 = j, so each pixel is copied one
    // to one.
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

// --- DIBs ------------------------------------------------------------------------------------------

int SetDIBitsToDevice(HDC hdc, int destX, int destY, DWORD width, DWORD height, int srcX, int srcY,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT colorUse) {
    if (FailingSetDIBits()) return 0;
    if (!ValidDc(hdc)) return 0;
    if (hdc->kind == DcKind::Printer)
        return PrinterSetDIBits(hdc, destX, destY, width, height, srcX, srcY, startScan, scanLines,
                                bits, info, colorUse);
    QImage* img = TargetOf(hdc);
    DibSource d = Decode(hdc, info, bits, colorUse);
    if (!img || !d.ok) return 0;
    int w = int(width), h = int(height);
    int dx0 = destX + hdc->st.viewport.x, dy0 = destY + hdc->st.viewport.y;
    QRegion area(RectOf(dx0, dy0, dx0 + w, dy0 + h));
    bool mono = IsMono(hdc);
    ForSpans(hdc, area, [&](int py, int x0, int x1) {
        int k = py - dy0;
        // Scan lines count from the bottom of a bottom-up DIB, from the top otherwise.
        int scan = d.bottomUp ? srcY + (h - 1 - k) : srcY + k;
        // `bits` holds only one band of the picture, beginning at startScan. For a bottom-up
        // picture of 100 rows with srcY 0, startScan 20 and 10 scan lines fill rows 70 to 79 of
        // the destination. Rows outside the band are skipped, so repeated calls can build up the
        // picture.
        int stored = scan - int(startScan);
        if (stored < 0 || stored >= int(scanLines) || scan >= d.height) return;
        QRgb* row = reinterpret_cast<QRgb*>(img->scanLine(py));
        for (int px = x0; px < x1; ++px) {
            int sx = srcX + (px - dx0);
            if (sx < 0 || sx >= d.width) continue;
            QRgb c = d.At(sx, stored) | 0xFF000000;
            row[px] = mono ? MonoOf(c) : c;
        }
    });
    DrawDone(hdc);
    // Reports the lines handed in, however many of them the clip let through.
    return int(scanLines);
}

int StretchDIBits(HDC hdc, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  UINT colorUse, DWORD rop) {
    if (FailingStretchDIBits()) return 0;
    if (!ValidDc(hdc)) return 0;
    if (hdc->kind == DcKind::Printer)
        return PrinterStretchDIBits(hdc, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth,
                                    srcHeight, bits, info, colorUse, rop);
    QImage* img = TargetOf(hdc);
    DibSource d = Decode(hdc, info, bits, colorUse);
    SrcOp op;
    if (!img || !d.ok || !SrcOpOf(rop, op) || destWidth == 0 || destHeight == 0 || srcWidth == 0 ||
        srcHeight == 0)
        return 0;
    int aw = std::abs(destWidth), ah = std::abs(destHeight);
    // The area is built from its smaller corner, so i and j below count from the left and top.
    // Negative sizes are then handled by turning those counts round.
    int dl = std::min(destX, destX + destWidth) + hdc->st.viewport.x;
    int dt = std::min(destY, destY + destHeight) + hdc->st.viewport.y;
    QRegion area(RectOf(dl, dt, dl + aw, dt + ah));
    // The source rectangle's top row, counted from the top of the picture.
    int srcTop = d.bottomUp ? d.height - (srcY + srcHeight) : srcY;
    bool mono = IsMono(hdc);
    ForSpans(hdc, area, [&](int py, int x0, int x1) {
        int j = py - dt;
        if (destHeight < 0) j = ah - 1 - j;
        // COLORONCOLOR: the source pixel under the destination pixel's centre.
        int ty = srcTop + int((int64_t(2 * j + 1) * srcHeight) / (2 * ah));
        if (ty < 0 || ty >= d.height) return;
        // Turns a row counted from the top back into a stored row. A bottom-up DIB of 10 rows with
        // srcY 2 and srcHeight 3 has srcTop 5; picture rows 5, 6 and 7 are stored rows 4, 3 and 2.
        int stored = d.bottomUp ? d.height - 1 - ty : ty;
        QRgb* row = reinterpret_cast<QRgb*>(img->scanLine(py));
        for (int px = x0; px < x1; ++px) {
            int i = px - dl;
            if (destWidth < 0) i = aw - 1 - i;
            int sx = srcX + int((int64_t(2 * i + 1) * srcWidth) / (2 * aw));
            if (sx < 0 || sx >= d.width) continue;
            QRgb c = d.At(sx, stored) | 0xFF000000;
            Combine(row[px], c, op);
            if (mono) row[px] = MonoOf(row[px]);
        }
    });
    DrawDone(hdc);
    return ah;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT colorUse) {
    BitmapObject* b = AsBitmap(bitmap);
    if (!b) return 0;
    // The DC is needed only for palette colours. The pixels go straight into the bitmap, so its
    // clip, viewport and drawing mode have no effect.
    DibSource d = Decode(hdc, info, bits, colorUse);
    if (!d.ok) return 0;
    bool mono = b->bitsPixel * b->planes == 1;
    int lines = 0;
    for (UINT s = 0; s < scanLines; ++s) {
        int scan = int(startScan + s);
        int y = d.bottomUp ? d.height - 1 - scan : scan;
        // Lines that fall outside the bitmap or the DIB are skipped and not counted, so a return
        // of 0 means that nothing was written.
        if (y < 0 || y >= b->image.height() || scan >= d.height) continue;
        QRgb* row = reinterpret_cast<QRgb*>(b->image.scanLine(y));
        for (int x = 0; x < std::min(d.width, b->image.width()); ++x) {
            // At wants the row within the buffer, which is s and not `scan`: the buffer begins at
            // startScan.
            QRgb c = d.At(x, int(s)) | 0xFF000000;
            row[x] = mono ? MonoOf(c) : c;
        }
        ++lines;
    }
    return lines;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT colorUse) {
    if (!header) return nullptr;
    int w = 0, h = 0;
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER c;
        std::memcpy(&c, header, sizeof c);
        w = c.bcWidth;
        h = c.bcHeight;
    } else {
        w = header->biWidth;
        // A negative height only marks a top-down picture; the bitmap needs the plain size.
        h = std::abs(header->biHeight);
    }
    HDC screen = ValidDc(hdc) ? hdc : nullptr;
    // A memory DC is not used as the model. In that case, without a valid DC, or if the call
    // fails, the bitmap takes its depth from the display profile, with 8 bits for a palette
    // device.
    HBITMAP b = screen && screen->kind != DcKind::Memory ? CreateCompatibleBitmap(screen, w, h)
                                                         : nullptr;
    if (!b) {
        const auto& p = steering::CurrentDisplayProfile();
        b = CreateBitmap(w, h, 1, UINT(p.paletteDevice ? 8 : p.bitsPerPixel), nullptr);
    }
    if (!b) return nullptr;
    if ((init & CBM_INIT) && bits && info) {
        if (!SetDIBits(hdc, b, 0, UINT(h), bits, info, colorUse)) {
            // The caller gets no handle on failure, so the new bitmap must be released here.
            DeleteObject(b);
            return nullptr;
        }
    }
    return b;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
    BitmapObject* b = AsBitmap(bitmap);
    if (!b || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    // A biBitCount of 0 asks for the bitmap's own depth. Depths above 8 other than 24 and 32, such
    // as 16, are delivered as 24 bits, and the header written back says so.
    int depth = h.biBitCount ? h.biBitCount : b->bitsPixel * b->planes;
    if (depth > 8 && depth != 24 && depth != 32) depth = 24;
    int w = b->image.width(), hh = b->image.height();
    h.biWidth = w;
    h.biHeight = hh;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(depth);
    h.biCompression = BI_RGB;
    int stride = int(((int64_t(w) * depth + 31) / 32) * 4);
    h.biSizeImage = uint32_t(stride) * uint32_t(hh);
    // The colour table: the DC's palette for 8 bits, black and white, or the 16 colours.
    std::vector<QRgb> table;
    if (depth <= 8) {
        // `info` must have room behind its header for all n entries: 2, 16 or 256 of them, at four
        // bytes each, or two bytes each with DIB_PAL_COLORS.
        int n = 1 << depth;
        if (depth == 1) table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        else if (depth == 4) {
            static const uint8_t vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},
                                               {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
                                               {0, 128, 128}, {128, 128, 128}, {192, 192, 192},
                                               {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                               {0, 0, 255},   {255, 0, 255}, {0, 255, 255},
                                               {255, 255, 255}};
            for (auto& c : vga) table.push_back(qRgb(c[0], c[1], c[2]));
        } else {
            PaletteObject* p = ValidDc(hdc) ? AsPaletteObj(hdc->st.palette) : nullptr;
            // Without a usable DC palette the stock palette takes its place. Entries the palette
            // lacks are filled with black, so the table still has n colours.
            if (!p) p = AsPaletteObj(GetStockObject(DEFAULT_PALETTE));
            for (int i = 0; i < n; ++i) {
                if (p && i < int(p->entries.size()))
                    table.push_back(qRgb(p->entries[size_t(i)].peRed, p->entries[size_t(i)].peGreen,
                                         p->entries[size_t(i)].peBlue));
                else table.push_back(qRgb(0, 0, 0));
            }
        }
        h.biClrUsed = 0;
        if (usage == DIB_PAL_COLORS) {
            auto* idx = reinterpret_cast<uint16_t*>(info->bmiColors);
            // The indexes simply count up, since the pixels below are matched against the same
            // palette in the same order.
            for (int i = 0; i < n; ++i) idx[i] = uint16_t(i);
        } else {
            for (int i = 0; i < n; ++i)
                info->bmiColors[i] = RGBQUAD{uint8_t(qBlue(table[size_t(i)])), uint8_t(qGreen(table[size_t(i)])),
                                             uint8_t(qRed(table[size_t(i)])), 0};
        }
    }
    // A call without a buffer only fills in the header and colour table, so the caller can
    // allocate biSizeImage bytes and call again. An empty bitmap answers 1, because 0 would read
    // as failure.
    if (!bits) return hh ? hh : 1;
    auto* out = static_cast<uint8_t*>(bits);
    // Nearest entry of the table for palette depths: least squared distance, lowest index.
    std::map<QRgb, int> cache;
    // Each distinct colour is searched for once and then found in the cache. With the 16 colours,
    // 200,200,200 is 192 away from entry 8 (192,192,192) and 9075 from white, so it becomes 8.
    auto nearest = [&](QRgb c) {
        auto it = cache.find(c);
        if (it != cache.end()) return it->second;
        int best = 0;
        long bd = -1;
        for (size_t i = 0; i < table.size(); ++i) {
            long dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]), db = qBlue(c) - qBlue(table[i]);
            long dd = dr * dr + dg * dg + db * db;
            if (bd < 0 || dd < bd) {
                bd = dd;
                best = int(i);
            }
        }
        cache[c] = best;
        return best;
    };
    int lines = 0;
    for (UINT s = 0; s < scanLines; ++s) {
        int scan = int(startScan + s);
        if (scan >= hh) break;
        int y = hh - 1 - scan; // stored bottom-up
        const QRgb* row = reinterpret_cast<const QRgb*>(b->image.constScanLine(y));
        uint8_t* dst = out + size_t(s) * size_t(stride);
        // The 1-bit and 4-bit cases only OR their bits in, so the row has to start as zeros. This
        // also clears the padding and the fourth byte of 32-bit pixels.
        std::memset(dst, 0, size_t(stride));
        for (int x = 0; x < w; ++x) {
            QRgb c = row[x];
            switch (depth) {
            // The table holds black at 0 and white at 1, so the bit is set for pixels nearer to
            // white. x = 10 sets 0x20 in byte 1.
            case 1: if (nearest(c)) dst[x >> 3] |= uint8_t(0x80 >> (x & 7)); break;
            case 4: dst[x >> 1] |= uint8_t(nearest(c) << ((x & 1) ? 0 : 4)); break;
            case 8: dst[x] = uint8_t(nearest(c)); break;
            case 24:
                dst[3 * x] = uint8_t(qBlue(c));
                dst[3 * x + 1] = uint8_t(qGreen(c));
                dst[3 * x + 2] = uint8_t(qRed(c));
                break;
            case 32:
                dst[4 * x] = uint8_t(qBlue(c));
                dst[4 * x + 1] = uint8_t(qGreen(c));
                dst[4 * x + 2] = uint8_t(qRed(c));
                break;
            }
        }
        ++lines;
    }
    return lines;
}

HBITMAP LoadBitmap(HINSTANCE, const char* name) {
    // Only numeric resource ids are supported; a real name string gives null.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const PictureResource* r = FindPictureResource(PictureKind::Bitmap, int(uintptr_t(name)));
    // The copy loop below indexes `pixels` without a check, so the resource must hold at least
    // width times height entries.
    if (!r || r->width <= 0 || r->height <= 0 || r->pixels.size() < size_t(r->width) * size_t(r->height))
        return nullptr;
    const auto& p = steering::CurrentDisplayProfile();
    HBITMAP b = CreateBitmap(r->width, r->height, 1, UINT(p.paletteDevice ? 8 : p.bitsPerPixel), nullptr);
    BitmapObject* bo = AsBitmap(b);
    if (!bo) return nullptr;
    for (int y = 0; y < r->height; ++y)
        for (int x = 0; x < r->width; ++x)
            bo->image.setPixel(x, y, r->pixels[size_t(y) * size_t(r->width) + size_t(x)] | 0xFF000000);
    return b;
}
