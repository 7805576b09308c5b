// A plain view until the full one is built: the picture at 1:1 in the top-left corner
// of the client area, light grey around it, the window sized to the picture (up to the
// screen) and placed by the position mode. No scrolling, thumbnails or full screen yet.
#include "shell/view.h"

#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/title.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Set while FitWindow resizes. SetWindowPos sends WM_SIZE, whose handler calls FitWindow again,
// and this flag ends that recursion.
bool fitting = false;

// Rectangles that do not meet give one of zero width or height, never an inverted one.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

void Fill(HDC hdc, RECT r) {
    if (!Empty(r)) FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

// Draws the rows of the picture that meet `paint`.
void DrawPicture(HDC hdc, const RECT& paint) {
    int w = currentImage.Width(), h = currentImage.Height();
    RECT band = Intersect(paint, RECT{0, 0, w, h});
    // Emptiness is tested before Lock, so this return never leaves the picture locked.
    if (Empty(band) || !currentImage.Lock()) return;
    // Header and colour table copied, the height cut to the band's rows, the bits
    // pointing at the stored row of the band's bottom line.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 1024);
    // The height is changed on a copy, so the picture's own header stays whole. The 1024 bytes are
    // 256 entries of four bytes, copied whatever the depth, so ColorsPtr must supply that many.
    std::memcpy(info.data(), currentImage.HeaderPtr(), sizeof(BITMAPINFOHEADER));
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), currentImage.ColorsPtr(), 1024);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    int bandH = band.bottom - band.top;
    uint64_t stride = currentImage.RowBytes();
    header->biHeight = bandH;
    header->biSizeImage = uint32_t(stride * uint64_t(bandH));
    const uint8_t* bits = currentImage.BitsPtr() + uint64_t(h - band.bottom) * stride;
    SetDIBitsToDevice(hdc, band.left, band.top, DWORD(band.right - band.left), DWORD(bandH),
                      band.left, 0, 0, UINT(bandH), bits,
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    currentImage.Unlock();
}
} // namespace

void PaintView(HDC hdc, const RECT& paint) {
    if (IsIconic(hMainWnd)) {
        Fill(hdc, paint);
        if (hAppIcon) DrawIcon(hdc, 0, 0, hAppIcon);
        return;
    }
    if (!currentImage.HasImage()) {
        Fill(hdc, paint);
        if (currentImage.IsIdle()) UpdateTitle();
        return;
    }
    if (currentImage.IsIdle()) UpdateTitle();
    DrawPicture(hdc, paint);
    int w = currentImage.Width(), h = currentImage.Height();
    // The grey is split so that the parts do not overlap: first all that lies right of the
    // picture, then what is below it, no wider than the picture. For a 100 x 80 picture and a 300
    // x 200 paint area these are (100,0)-(300,200) and (0,80)-(100,200). Fill drops a part that is
    // empty.
    Fill(hdc, RECT{std::max(paint.left, w), paint.top, paint.right, paint.bottom});
    Fill(hdc, RECT{paint.left, std::max(paint.top, h), std::min(paint.right, w), paint.bottom});
}

POINT PlaceWindow(int width, int height) {
    RECT current{};
    GetWindowRect(hMainWnd, &current);
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    int screenW = desk.right, screenH = desk.bottom;
    // The frame is pushed off the screen edge. With a 1024 x 768 screen, 4-pixel frames and a 400
    // x 300 window, mode 107 gives x = -4 and y = 768 - 300 + 4 = 472, so the bottom border ends
    // at 772. The size limit allows for a frame on both sides.
    int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    width = std::min(width, screenW + 2 * fx);
    height = std::min(height, screenH + 2 * fy);
    switch (settings.PosMode) {
    case 106:
        return {-fx, -fy};
    case 107:
        return {-fx, screenH - height + fy};
    case 108:
        return {screenW + fx - width, -fy};
    case 109:
        return {screenW + fx - width, screenH - height + fy};
    case 110:
        return {(screenW - width) / 2, (screenH - height) / 2};
    default:
        return {current.left, current.top}; // 105, and values out of range
    }
}

void FitWindow() {
    if (fitting || !hMainWnd) return;
    if (IsIconic(hMainWnd) || IsZoomed(hMainWnd)) {
        InvalidateRect(hMainWnd, nullptr, TRUE);
        return;
    }
    bool has = currentImage.HasImage();
    // AutoResize off matters only with a picture loaded; without one the window goes to 320 x 400
    // regardless.
    if (has && !settings.AutoResize) {
        InvalidateRect(hMainWnd, nullptr, TRUE);
        return;
    }
    fitting = true;
    int width = 320, height = 400, clientH = 0;
    if (has) {
        int availW = GetSystemMetrics(SM_CXFULLSCREEN);
        int availH = GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU);
        clientH = std::min(currentImage.Height(), availH);
        RECT r{0, 0, std::min(currentImage.Width(), availW), clientH};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    POINT at = PlaceWindow(width, height);
    SetWindowPos(hMainWnd, nullptr, at.x, at.y, width, height, SWP_NOZORDER);
    // A narrow window wraps its menu bar onto more lines: give those lines back.
    RECT client{};
    GetClientRect(hMainWnd, &client);
    // AdjustWindowRect allows for a single menu line. If clientH is 200 and the menu wraps onto
    // two more lines of 20, the client is 160 high and this adds 40. The position is not worked
    // out again.
    if (has && client.bottom < clientH)
        SetWindowPos(hMainWnd, nullptr, at.x, at.y, width, height + clientH - client.bottom,
                     SWP_NOZORDER);
    fitting = false;
    InvalidateRect(hMainWnd, nullptr, TRUE);
}

// True means no colour mapping changed, including when there was nothing to realise; false means
// the window was invalidated for redrawing. A null `palette` stands for the picture's own.
bool RealizeImagePalette(HWND hwnd, HPALETTE palette) {
    if (displayClass != 1) return true;
    HPALETTE pal = palette ? palette : currentImage.PaletteHandle();
    if (!pal) return true;
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    // Makes the next RealizePalette map the colours afresh instead of keeping the earlier mapping.
    UnrealizeObject(pal);
    UINT changed = RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(hwnd, dc);
    if (changed) InvalidateRect(hwnd, nullptr, FALSE);
    return changed == 0;
}

void DiscardIconThumbnail() {
    if (iconImage) iconImage->Clear();
}

// A paint that arrives during the resizing draws nothing; FitWindow invalidates the whole client
// area after lowering the flag.
bool PaintSuppressed() {
    return fitting;
}
bool FullScreenUp() {
    return false;
}

LRESULT FULLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}
