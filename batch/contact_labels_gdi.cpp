// Contact-sheet labels through the window layer's fonts: the pixels under the label go
// into a memory bitmap, the text is drawn there, and the bitmap is read back.
#include "batch/contact_labels.h"

#include "platform/win.h"
#include "ui/gui/dialog_utils.h"

#include <algorithm>

namespace {
// Draws label text over pixels the caller already has. Begin creates the font and a measuring
// context that live until End, so Extent and Draw do their work between those two calls. Draw
// copies the caller's rows into a bottom-up buffer, passes them through a bitmap where the text is
// drawn, and copies the result back with the rows turned over again.
HFONT labelFont = nullptr;
HDC measureDc = nullptr;

COLORREF ToColorRef(uint32_t bbggrr) { return COLORREF(bbggrr & 0xFFFFFF); }

bool Begin(const TextStyle& style) {
    labelFont = CreateStyleFont(style);
    if (!labelFont) return false;
    measureDc = CreateCompatibleDC(nullptr);
    if (!measureDc) {
        DeleteObject(labelFont);
        labelFont = nullptr;
        return false;
    }
    SelectObject(measureDc, labelFont);
    return true;
}

// The context goes first because the font is still selected into it. With both handles cleared, a
// second call does nothing.
void End() {
    if (measureDc) DeleteDC(measureDc);
    if (labelFont) DeleteObject(labelFont);
    measureDc = nullptr;
    labelFont = nullptr;
}

void Extent(const char* text, int* width, int* height) {
    SIZE s{0, 0};
    if (measureDc && text) GetTextExtentPoint(measureDc, text, -1, &s);
    *width = s.cx;
    *height = s.cy;
}

bool Draw(const LabelPixels& p, const char* text, const TextStyle& style) {
    const int w = p.width, h = p.height;
    // An empty rectangle or a missing font counts as success and leaves the pixels as they were.
    if (w <= 0 || h <= 0 || !labelFont) return true;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h; // bottom-up rows, as GetDIBits gives them back
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t stride = size_t((w * 3 + 3) & ~3);
    std::vector<uint8_t> dib(stride * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(p.bgr + p.stride * size_t(y), size_t(w) * 3, dib.data() + stride * size_t(h - 1 - y));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 24, nullptr);
    bool ok = dc && bitmap;
    if (ok) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        SetDIBits(dc, bitmap, 0, UINT(h), dib.data(), &info, DIB_RGB_COLORS);
        HGDIOBJ oldFont = SelectObject(dc, labelFont);
        SetTextColor(dc, ToColorRef(style.foreground));
        SetBkColor(dc, ToColorRef(style.background));
        SetBkMode(dc, style.opaque ? OPAQUE : TRANSPARENT);
        UINT align = style.alignment == 1 ? DT_LEFT : style.alignment == 2 ? DT_RIGHT : DT_CENTER;
        RECT r{0, 0, w, h};
        // An opaque label is its whole rectangle, not only the text's cells.
        if (style.opaque) {
            HBRUSH back = CreateSolidBrush(ToColorRef(style.background));
            FillRect(dc, &r, back);
            DeleteObject(back);
        }
        DrawText(dc, text, -1, &r, align | DT_WORDBREAK | DT_NOPREFIX);
        // GetDIBits wants the bitmap out of any device context, so the old objects go back before
        // the read.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        info.bmiHeader.biHeight = h;
        ok = GetDIBits(dc, bitmap, 0, UINT(h), dib.data(), &info, DIB_RGB_COLORS) != 0;
    }
    // The caller's pixels change only after a successful read. Row 0 of the label is the last row
    // of the buffer.
    if (ok)
        for (int y = 0; y < h; ++y)
            std::copy_n(dib.data() + stride * size_t(h - 1 - y), size_t(w) * 3, p.bgr + p.stride * size_t(y));
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return ok;
}
} // namespace

LabelRenderer GdiLabelRenderer() {
    LabelRenderer r;
    r.begin = Begin;
    r.end = End;
    r.extent = Extent;
    r.draw = Draw;
    return r;
}
