// Contact-sheet labels through the window layer's fonts: the text is drawn into a
// memory bitmap that holds a copy of the sheet under the label, so that the edges of
// the glyphs blend with what is really there, and the bitmap is copied back.
#include "batch/contact_labels.h"

#include "document/dib_image.h"
#include "platform/win.h"
#include "ui/gui/dialog_utils.h"

#include <vector>

namespace {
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

void End() {
    if (measureDc) DeleteDC(measureDc);
    if (labelFont) DeleteObject(labelFont);
    measureDc = nullptr;
    labelFont = nullptr;
}

void Extent(const std::string& text, int& width, int& height) {
    SIZE s{0, 0};
    if (measureDc) GetTextExtentPoint(measureDc, text.c_str(), int(text.size()), &s);
    width = s.cx;
    height = s.cy;
}

bool Draw(DIBImage& sheet, const LabelBox& box, const std::string& text, const TextStyle& style) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || !labelFont || !sheet.IsTrueColor()) return true;
    if (!sheet.Lock()) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h; // bottom-up rows, as GetDIBits gives them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    const size_t stride = size_t((w * 3 + 3) & ~3);
    std::vector<uint8_t> pixels(stride * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(sheet.RowPtr(box.top + y) + size_t(box.left) * 3, size_t(w) * 3,
                    pixels.data() + stride * size_t(h - 1 - y));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 24, nullptr);
    bool ok = dc && bitmap;
    if (ok) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        SetDIBits(dc, bitmap, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS);
        HGDIOBJ oldFont = SelectObject(dc, labelFont);
        SetTextColor(dc, ToColorRef(style.foreground));
        SetBkColor(dc, ToColorRef(style.background));
        SetBkMode(dc, style.opaque ? OPAQUE : TRANSPARENT);
        UINT align = style.alignment == 1 ? DT_LEFT : style.alignment == 2 ? DT_RIGHT : DT_CENTER;
        RECT r{0, 0, w, h};
        DrawText(dc, text.c_str(), int(text.size()), &r, align | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        info.bmiHeader.biHeight = h;
        ok = GetDIBits(dc, bitmap, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS) != 0;
    }
    if (ok)
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.data() + stride * size_t(h - 1 - y), size_t(w) * 3,
                        sheet.RowPtr(box.top + y) + size_t(box.left) * 3);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    sheet.Unlock();
    return ok;
}
} // namespace

ContactLabelService GdiContactLabelService() {
    ContactLabelService s;
    s.begin = Begin;
    s.end = End;
    s.extent = Extent;
    s.draw = Draw;
    return s;
}
