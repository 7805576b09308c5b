// Renders a text style white on black through a memory device context compatible with
// the main window's display, and reads the pixels back.
#include "ui/gui/text_raster.h"

#include "base/message_boxes.h"
#include "platform/win.h"
#include "ui/gui/dialog_utils.h"

// Each handle is made only if the one it depends on exists, so one cleanup at the end serves
// success and failure alike. On failure ink keeps its old contents.
bool GdiRasterizeText(const TextStyle& style, int width, int height, std::vector<uint8_t>& ink) {
    if (width < 1 || height < 1) return false;
    HDC screen = GetDC(messageBoxMainWindow);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen, since a new memory context holds a monochrome bitmap and would yield a
    // monochrome one.
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (screen) ReleaseDC(messageBoxMainWindow, screen);
    HFONT font = bitmap ? CreateStyleFont(style) : nullptr;
    bool ok = font != nullptr;
    if (ok) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        RECT all{-1, -1, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, font);
        UINT align = style.alignment == 1 ? DT_LEFT : style.alignment == 2 ? DT_RIGHT : DT_CENTER;
        RECT box{0, 0, width - 1, height - 1};
        DrawText(dc, style.text.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX | align);
        // Both objects must be out of the context here: GetDIBits requires an unselected bitmap,
        // and the font is deleted below.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);

        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height; // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        // DIB rows are padded to 4 bytes: width 5 needs 15 bytes and takes 16, while width 4 stays
        // at 12.
        const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
        std::vector<uint8_t> bits(stride * size_t(height));
        ok = GetDIBits(dc, bitmap, 0, UINT(height), bits.data(), &info, DIB_RGB_COLORS) != 0;
        if (ok) {
            ink.assign(size_t(width) * size_t(height), 0);
            for (int y = 0; y < height; ++y) {
                // Flips the bottom-up rows: with height 3, output row 0 reads stored row 2.
                const uint8_t* row = bits.data() + stride * size_t(height - 1 - y);
                uint8_t* out = ink.data() + size_t(y) * size_t(width);
                // A pixel counts as ink when any of its three colour bytes is non-zero, giving 1,
                // else 0.
                for (int x = 0; x < width; ++x)
                    out[x] = (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) != 0;
            }
        }
    }
    if (font) DeleteObject(font);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return ok;
}
