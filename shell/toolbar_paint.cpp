// Drawing the toolbar: the caption strip with its collapse box, the buttons raised or
// sunken pixel by pixel, and the collapsed button; magnified at interface scales above 1.
#include "platform/win.h"
#include "shell/toolbar_state.h"

#include <algorithm>

namespace {
// One-pixel lines of a button, in the button's own coordinates.
struct Painter {
    HDC hdc;
    // Where the button's top-left corner lies in the device context.
    int ox, oy;
    // Both ends are inclusive, while FillRect leaves out the right and bottom edges, hence the +
    // 1: Row(c, 0, 1, 22) paints 22 pixels.
    void Row(COLORREF c, int y, int x0, int x1) const { Fill(c, x0, y, x1 + 1, y + 1); }
    void Column(COLORREF c, int x, int y0, int y1) const { Fill(c, x, y0, x + 1, y1 + 1); }
    void Fill(COLORREF c, int l, int t, int r, int b) const {
        HBRUSH brush = CreateSolidBrush(c);
        RECT rc{ox + l, oy + t, ox + r, oy + b};
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
    }
};

void DrawPicture(HDC hdc, HBITMAP picture, int x, int y) {
    // A missing picture leaves just the button's frame.
    if (!picture) return;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, picture);
    BitBlt(hdc, x, y, kToolbarPictureWidth, kToolbarPictureHeight, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before the DC goes, as it belongs to the toolbar
    // state and is used again.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// A button at (x, y) with the given picture.
void DrawButtonAt(HDC hdc, int x, int y, HBITMAP picture, bool sunken) {
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
    Painter p{hdc, x, y};
    // The black outline stops short of the four corner pixels, which keep the background and make
    // the button look rounded.
    p.Column(black, 0, 1, 21);
    p.Column(black, 23, 1, 21);
    p.Row(black, 0, 1, 22);
    p.Row(black, 22, 1, 22);
    if (!sunken) {
        p.Row(white, 1, 1, 21);
        p.Column(white, 1, 2, 20);
        p.Column(shadow, 22, 1, 21);
        p.Row(shadow, 21, 1, 22);
        p.Column(shadow, 21, 2, 21);
        p.Row(shadow, 20, 2, 22);
        // The raised picture sits one pixel up and left of the sunken one. These two face-coloured
        // lines wipe the row and column the sunken picture leaves behind, as redraws do not erase
        // first.
        p.Row(face, 19, 4, 19);
        p.Column(face, 19, 5, 19);
        DrawPicture(hdc, picture, x + 3, y + 4);
    } else {
        p.Row(shadow, 1, 1, 22);
        p.Column(shadow, 1, 2, 21);
        p.Column(face, 22, 2, 21);
        p.Row(face, 21, 2, 22);
        p.Column(face, 21, 2, 21);
        p.Row(face, 20, 2, 22);
        // The same wipe in the other direction: the top row and left column left over from the
        // raised picture.
        p.Row(face, 4, 3, 18);
        p.Column(face, 3, 4, 18);
        DrawPicture(hdc, picture, x + 4, y + 5);
    }
}

// Runs draw(dc, x, y) for a part w x h of the toolbar whose top-left is (x, y) in the
// toolbar's pixels: straight into the window at scale 1; else into a picture of the
// part, shown with every pixel a square of scale x scale.
template <typename Draw>
void DrawPart(HDC hdc, int x, int y, int w, int h, Draw draw) {
    const int scale = InterfaceScale();
    if (scale == 1) {
        draw(hdc, x, y);
        return;
    }
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP part = mem ? CreateCompatibleBitmap(hdc, w, h) : nullptr;
    if (!part) {
        if (mem) DeleteDC(mem);
        return;
    }
    HGDIOBJ old = SelectObject(mem, part);
    RECT all{0, 0, w, h};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE)); // the class background
    FillRect(mem, &all, face);
    DeleteObject(face);
    draw(mem, 0, 0);
    StretchBlt(hdc, x * scale, y * scale, w * scale, h * scale, mem, 0, 0, w, h, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(part);
    DeleteDC(mem);
}

void FrameWith(HDC hdc, RECT r, int color) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(color));
    FrameRect(hdc, &r, brush);
    DeleteObject(brush);
}
void FillWith(HDC hdc, RECT r, int color) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(color));
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// The caption strip: the top rows in the caption colour, the collapse box at its left
// with a small raised square.
void DrawStrip(HDC hdc) {
    FrameWith(hdc, RECT{0, 0, kToolbarWidth, kToolbarHeight}, COLOR_WINDOWFRAME);
    FrameWith(hdc, RECT{0, 0, kToolbarWidth, kCaptionStrip}, COLOR_WINDOWFRAME);
    FillWith(hdc, RECT{1, 1, kToolbarWidth - 1, kCaptionStrip - 1}, COLOR_ACTIVECAPTION);
    FrameWith(hdc, RECT{0, 0, kCollapseBoxRight, kCaptionStrip}, COLOR_WINDOWFRAME);
    FillWith(hdc, RECT{1, 1, kCollapseBoxRight - 1, kCaptionStrip - 1}, COLOR_SCROLLBAR);
    // The order makes the small square look raised: the shadow lies one pixel right and down, then
    // the frame and the light inside cover all but its edge at x 10 and y 6.
    FillWith(hdc, RECT{4, 3, 11, 7}, COLOR_BTNSHADOW);
    FrameWith(hdc, RECT{3, 2, 10, 6}, COLOR_WINDOWFRAME);
    FillWith(hdc, RECT{4, 3, 9, 5}, COLOR_WINDOW);
}
} // namespace

HBITMAP ButtonPicture(int button) {
    ToolbarState& t = Toolbar();
    // The disabled picture wins over everything else, including the JPEG button's choice between
    // two pictures.
    if (button >= 0 && button < kToolbarButtons && t.disabled[button])
        return t.pictures[733 - kToolbarFirstPicture];
    if (button == kJpegButton) return t.jpegPicture;
    return t.pictures[std::min(button, kCollapsedButton)];
}

POINT ToolbarPoint(int windowX, int windowY) {
    const int scale = InterfaceScale();
    auto down = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    return {down(windowX), down(windowY)};
}

void DrawToolbarButton(HDC hdc, int button, bool sunken) {
    RECT r = ToolbarButtonRect(button);
    HBITMAP picture = ButtonPicture(button);
    DrawPart(hdc, r.left, r.top, kButtonWidth, kButtonHeight,
             [&](HDC dc, int x, int y) { DrawButtonAt(dc, x, y, picture, sunken); });
}

void DrawCaptionButton(HDC hdc) {
    ToolbarState& t = Toolbar();
    const int collapsed = 732 - kToolbarFirstPicture, unavailable = 733 - kToolbarFirstPicture;
    bool sunken = t.captionPressed && t.captionInside;
    HBITMAP picture = !sunken && t.disabledAll ? t.pictures[unavailable] : t.pictures[collapsed];
    DrawPart(hdc, 0, 0, kButtonWidth, kButtonHeight,
             [&](HDC dc, int x, int y) { DrawButtonAt(dc, x, y, picture, sunken); });
}

void PaintToolbar(HDC hdc) {
    ToolbarState& t = Toolbar();
    if (t.collapsed) {
        DrawCaptionButton(hdc);
        return;
    }
    DrawPart(hdc, 0, 0, kToolbarWidth, kToolbarHeight, [&](HDC dc, int, int) {
        DrawStrip(dc);
        for (int k = 0; k < kToolbarButtons; ++k) {
            RECT r = ToolbarButtonRect(k);
            DrawButtonAt(dc, r.left, r.top, ButtonPicture(k), t.pressed[k]);
        }
    });
}

// Draws directly, without waiting for WM_PAINT. The button must be 0 to 31, as it indexes
// pressed[]. While collapsed it does nothing, or a full-toolbar button would land on the small
// window.
void RedrawToolbarButton(int button) {
    ToolbarState& t = Toolbar();
    if (!t.window || t.collapsed || !IsWindowVisible(t.window)) return;
    HDC hdc = GetDC(t.window);
    DrawToolbarButton(hdc, button, t.pressed[button]);
    ReleaseDC(t.window, hdc);
}

// The counterpart for the collapsed state; each of the two ignores calls meant for the other
// layout.
void RedrawCaptionButton() {
    ToolbarState& t = Toolbar();
    if (!t.window || !t.collapsed || !IsWindowVisible(t.window)) return;
    HDC hdc = GetDC(t.window);
    DrawCaptionButton(hdc);
    ReleaseDC(t.window, hdc);
}
