// Window icons made from pictures, shown by the window manager for our top-level windows.
#include "platform/qt/gdi_internal.h"

#include <QIcon>
#include <QPixmap>

#include <map>

using namespace layer;

namespace {
// The icon each window shows (the window does not own it).
std::map<HWND, HICON>& shownIcons = *new std::map<HWND, HICON>;
} // namespace

// Draws the DIB into a temporary screen-compatible bitmap and copies the result into a new icon,
// which belongs to the caller. Null comes back when the input is missing, a side is outside 1 to
// 1024, or drawing fails.
HICON CreateIconFromDIB(HDC hdc, const BITMAPINFO* info, const void* bits, UINT colorUse) {
    if (!info || !bits) return nullptr;
    // The height is negative for a top-down DIB, so -32 counts as 32 rows.
    int w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return nullptr;
    HDC screen = hdc ? hdc : GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HICON icon = nullptr;
    if (mem && bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        // With DIB_PAL_COLORS the colour table indexes the selected palette, so the memory DC
        // borrows the one from the source DC.
        HPALETTE pal = ValidDc(screen) ? screen->st.palette : nullptr;
        HPALETTE oldPal = pal ? SelectPalette(mem, pal, FALSE) : nullptr;
        if (SetDIBitsToDevice(mem, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits, info,
                              colorUse)) {
            icon = new HICON__;
            icon->image = AsBitmap(bitmap)->image.convertToFormat(QImage::Format_ARGB32);
        }
        if (oldPal) SelectPalette(mem, oldPal, FALSE);
        SelectObject(mem, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (mem) DeleteDC(mem);
    if (!hdc) ReleaseDC(nullptr, screen);
    return icon;
}

// Returns the previous icon, which is read before the map changes. An icon with a null image is
// still recorded, though the window then gets an empty QIcon.
HICON SetWindowIcon(HWND hwnd, HICON icon) {
    if (!Alive(hwnd)) return nullptr;
    HICON old = GetWindowIcon(hwnd);
    if (icon)
        shownIcons[hwnd] = icon;
    else
        shownIcons.erase(hwnd);
    if (hwnd->top) {
        if (icon && !icon->image.isNull())
            hwnd->top->setWindowIcon(QIcon(QPixmap::fromImage(icon->image)));
        else
            hwnd->top->setWindowIcon(QIcon());
    }
    return old;
}

HICON GetWindowIcon(HWND hwnd) {
    auto it = shownIcons.find(hwnd);
    if (it == shownIcons.end()) return nullptr;
    // A destroyed window's entry is dropped when it is next looked up.
    if (!Alive(hwnd)) {
        shownIcons.erase(it);
        return nullptr;
    }
    return it->second;
}
