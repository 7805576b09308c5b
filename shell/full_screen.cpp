// The full-screen view: a borderless window covering the screen shows the picture
// centred on black, shrunk to the screen when it is larger (never enlarged). A click,
// Esc or Enter leaves it; so does losing the mouse capture.
#include "base/box_fit.h"
#include "base/message_boxes.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/busy.h"
#include "shell/selection.h"
#include "shell/batch_commands.h"
#include "shell/shell_state.h"
#include "shell/view_internal.h"

#include <cstring>

using namespace view;

namespace {
constexpr UINT kWatchTimer = 4;
HWND fullWnd = nullptr;
HDC screenDC = nullptr; // the DC of the window that covers the screen
bool fullScreen = false;
bool leaving = false;
bool focusAsked = false; // a focus request the system refused is not repeated

SIZE ScreenSize() {
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    return {desk.right, desk.bottom};
}

// Draws a locked picture centred on the black screen; false when memory ran out.
bool DrawOnScreen(DIBImage& image) {
    SIZE screen = ScreenSize();
    SetStretchBltMode(screenDC, COLORONCOLOR);
    PatBlt(screenDC, 0, 0, screen.cx, screen.cy, BLACKNESS);
    HPALETTE oldPalette = nullptr;
    if (displayClass == 1 && image.PaletteHandle()) {
        oldPalette = SelectPalette(screenDC, image.PaletteHandle(), FALSE);
        RealizePalette(screenDC);
    }
    int w = image.Width(), h = image.Height();
    ShrinkToBox(w, h, screen.cx, screen.cy);
    int x = (screen.cx - w) >> 1, y = (screen.cy - h) >> 1;
    // Explicit colours whatever the display: the stretch reads the colour table.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 1024);
    std::memcpy(info.data(), image.HeaderPtr(), sizeof(BITMAPINFOHEADER));
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), image.ColorsPtr(), 1024);
    int done = StretchDIBits(screenDC, x, y, w, h, 0, 0, image.Width(), image.Height(),
                             image.BitsPtr(), reinterpret_cast<const BITMAPINFO*>(info.data()),
                             DIB_RGB_COLORS, SRCCOPY);
    bool outOfMemory = false;
    if (!done) {
        // The device cannot stretch: a resampled copy of the fitted size is drawn 1:1.
        DIBImage fitted;
        fitted.EnableUndo(false);
        int size[2] = {w, h};
        if (fitted.CreateFilled(size, true, nullptr, 0, 0) &&
            fitted.StretchFrom(0, 0, w - 1, h - 1, image, 0, 0, image.Width() - 1,
                               image.Height() - 1) &&
            fitted.Lock()) {
            bool failed = false;
            RECT all{0, 0, screen.cx, screen.cy};
            DrawBand(screenDC, fitted, x, y, 0, 0, all, failed);
            fitted.Unlock();
        } else {
            outOfMemory = true;
        }
        fitted.Clear();
    }
    if (oldPalette) SelectPalette(screenDC, oldPalette, FALSE);
    return !outOfMemory;
}

// The picture as the window shows it: with a detached area, a copy with the area pasted
// at its place (the picture itself stays as it is until the area is applied).
DIBImage* PictureAsShown(DIBImage& composed, bool& outOfMemory) {
    RECT r{};
    if (!AreaDetached() || !SelectionRect(r) || !selectionImage.HasImage()) return &ViewSource();
    composed.EnableUndo(false);
    if (!composed.CopyFrom(currentImage) ||
        !composed.PasteFrom(r.left, r.top, selectionImage, 0, 0, selectionImage.Width() - 1,
                            selectionImage.Height() - 1)) {
        outOfMemory = true;
        return nullptr;
    }
    return &composed;
}

// Draws the picture centred on the black screen.
void DrawFullScreen() {
    if (!screenDC || !currentImage.HasImage()) return;
    bool outOfMemory = false;
    DIBImage composed;
    DIBImage* shown = PictureAsShown(composed, outOfMemory);
    if (shown && !shown->Lock()) return;
    if (shown) {
        outOfMemory = !DrawOnScreen(*shown);
        shown->Unlock();
    }
    composed.Clear();
    if (outOfMemory) {
        LeaveFullScreen();
        ShowOutOfMemory();
    }
}
} // namespace

bool FullScreenUp() {
    return fullScreen;
}
HWND FullScreenWindow() {
    return fullWnd;
}

void EnterFullScreen() {
    if (!currentImage.HasImage() || !currentImage.IsIdle()) return;
    if (!fullScreen) {
        SIZE screen = ScreenSize();
        HWND w = CreateWindow("TamsoFull", "", 0, 0, 0, screen.cx, screen.cy, nullptr, nullptr,
                              hInstance, nullptr);
        if (!w) {
            ShowOutOfMemory();
            return;
        }
        fullWnd = w;
        screenDC = GetDC(fullWnd);
        ShowWindow(fullWnd, SW_SHOW);
        ShowWindow(GetDesktopWindow(), SW_HIDE);
        // The keyboard and the mouse come here even while a window manager keeps the
        // focus with the main window.
        if (fullWnd) HoldScreen(fullWnd, TRUE);
    }
    DrawFullScreen();
}

void LeaveFullScreen() {
    if (leaving || !fullWnd) return;
    leaving = true;
    DestroyWindow(fullWnd); // its WM_DESTROY hands back the DC
    fullWnd = nullptr;
    fullScreen = false;
    ShowWindow(GetDesktopWindow(), SW_SHOW);
    if (!SequenceRunning()) {
        RestoreMainMenu();
        FitWindow();
    } else if (currentImage.HasImage() && currentImage.IsIdle()) {
        // A box during a slideshow (a file that cannot be opened) shows over the slide
        // still loaded, in the window fitted to it, not over an empty window.
        FitWindow();
    }
    if (hMainWnd) SetActiveWindow(hMainWnd);
    leaving = false;
}

LRESULT FULLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetCapture(hwnd);
        SetFocus(hwnd);
        fullScreen = true;
        focusAsked = false;
        SetTimer(hwnd, kWatchTimer, 200, nullptr);
        return 0;
    case WM_DESTROY:
        HoldScreen(hwnd, FALSE);
        ReleaseCapture();
        KillTimer(hwnd, kWatchTimer);
        if (screenDC) ReleaseDC(hwnd, screenDC);
        screenDC = nullptr;
        fullScreen = false;
        if (fullWnd == hwnd) fullWnd = nullptr;
        return 0;
    case WM_PAINT: {
        // The picture is drawn straight onto the window's surface; nothing to paint here.
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_CHAR: {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        if (wParam == 27)
            PostMessage(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
        else if (wParam == 13)
            PostMessage(hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_TIMER:
        if (wParam != kWatchTimer) return 0;
        if (GetCapture() != hwnd) {
            LeaveFullScreen();
        } else if (GetFocus() != hwnd) {
            // Taken back once; a system that refuses (another program holds it) is not
            // asked again every tick.
            if (!focusAsked) SetFocus(hwnd);
            focusAsked = true;
        } else {
            focusAsked = false;
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (SequenceRunning()) {
            EndSlideWait();
            return 0;
        }
        LeaveFullScreen();
        return 0;
    case WM_LBUTTONDOWN:
        LeaveFullScreen();
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
    case WM_PALETTEISCHANGING:
    case WM_SYSCOLORCHANGE:
        if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == hwnd) return 0;
        // Realising blacks the screen out first: the picture is drawn again after it.
        if (displayClass == 1) {
            RealizeImagePalette(hwnd, nullptr);
            DrawFullScreen();
        }
        return message == WM_QUERYNEWPALETTE ? TRUE : 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
