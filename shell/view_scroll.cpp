// Scrolling the picture: the window's scroll bars and the keyboard. With the bars
// hidden (ShowSBars off) the scroller's own fields hold the range and the position, and
// the keys scroll the same way.
#include "shell/selection.h"
#include "shell/command_table.h"
#include "shell/shell_state.h"
#include "shell/view_internal.h"

#include <algorithm>

using namespace view;

const ViewScroller& ViewScroll() {
    return scroller;
}

// Ranges and positions set while the bars were hidden reached only the fields, so showing the bars
// copies them over.
void UseScrollBars(bool shown) {
    if (scroller.barsVisible == shown) return;
    scroller.barsVisible = shown;
    if (hMainWnd) {
        ShowScrollBar(hMainWnd, SB_BOTH, shown ? TRUE : FALSE);
        if (shown) {
            SetScrollRange(hMainWnd, SB_HORZ, 0, scroller.maxX, FALSE);
            SetScrollPos(hMainWnd, SB_HORZ, scroller.posX, TRUE);
            SetScrollRange(hMainWnd, SB_VERT, 0, scroller.maxY, FALSE);
            SetScrollPos(hMainWnd, SB_VERT, scroller.posY, TRUE);
        }
    }
}

// Changes the numbers only and repaints no picture; the caller invalidates the window. FitWindow
// calls it twice, because setting the ranges can show or hide bars and the page steps are taken
// from the client area that remains.
void ResetScroll(int maxX, int maxY, int pageX, int pageY) {
    scroller.posX = scroller.posY = 0;
    // Never negative, which ScrollView relies on when it clamps to 0 ... max.
    scroller.maxX = std::max(0, maxX);
    scroller.maxY = std::max(0, maxY);
    scroller.pageX = pageX;
    scroller.pageY = pageY;
    if (!hMainWnd || !scroller.barsVisible) return;
    SetScrollPos(hMainWnd, SB_HORZ, 0, FALSE);
    SetScrollRange(hMainWnd, SB_HORZ, 0, scroller.maxX, TRUE);
    SetScrollPos(hMainWnd, SB_VERT, 0, FALSE);
    SetScrollRange(hMainWnd, SB_VERT, 0, scroller.maxY, TRUE);
}

void ScrollView(int bar, int code, int position) {
    if (!hMainWnd || (bar != SB_HORZ && bar != SB_VERT)) return;
    bool horizontal = bar == SB_HORZ;
    // A reference, so the assignment further down updates the scroller itself.
    int& pos = horizontal ? scroller.posX : scroller.posY;
    int max = horizontal ? scroller.maxX : scroller.maxY;
    int page = horizontal ? scroller.pageX : scroller.pageY;
    int next = pos;
    switch (code) {
    case SB_LINEUP: next = pos - 1; break;
    case SB_LINEDOWN: next = pos + 1; break;
    case SB_PAGEUP: next = pos - page; break;
    case SB_PAGEDOWN: next = pos + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = position; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = max; break;
    default: return; // SB_ENDSCROLL
    }
    // With pos 90, page 40 and max 100, a page down asks for 130 and stops at 100.
    next = std::clamp(next, 0, max);
    if (scroller.barsVisible) SetScrollPos(hMainWnd, bar, next, TRUE);
    if (next == pos) return;
    int delta = pos - next;
    // Stored before the window is updated, because PaintView reads the scroller to choose which
    // part of the picture fills the uncovered strip. Going from 100 to 140 gives delta -40: the
    // pixels move left or up by 40.
    pos = next;
    // The pixels still on screen move; only the strip they uncover is painted.
    ScrollWindow(hMainWnd, horizontal ? delta : 0, horizontal ? 0 : delta, nullptr, nullptr);
    UpdateWindow(hMainWnd);
}

void ScrollViewTo(int x, int y) {
    if (!hMainWnd) return;
    x = std::clamp(x, 0, scroller.maxX);
    y = std::clamp(y, 0, scroller.maxY);
    if (scroller.barsVisible) {
        SetScrollPos(hMainWnd, SB_HORZ, x, TRUE);
        SetScrollPos(hMainWnd, SB_VERT, y, TRUE);
    }
    if (x == scroller.posX && y == scroller.posY) return;
    int dx = scroller.posX - x, dy = scroller.posY - y;
    scroller.posX = x;
    scroller.posY = y;
    ScrollWindow(hMainWnd, dx, dy, nullptr, nullptr);
    UpdateWindow(hMainWnd);
}

void ScrollCommand(int command) {
    int bar = SB_VERT, code = -1;
    switch (command) {
    case kCmdPageUp: code = SB_PAGEUP; break;
    case kCmdPageDown: code = SB_PAGEDOWN; break;
    case kCmdPageLeft: bar = SB_HORZ; code = SB_PAGELEFT; break; // Home: a page to the left
    case kCmdPageRight: bar = SB_HORZ; code = SB_PAGERIGHT; break;
    case kCmdLineUp: code = SB_LINEUP; break;
    case kCmdLineDown: code = SB_LINEDOWN; break;
    case kCmdLineLeft: bar = SB_HORZ; code = SB_LINELEFT; break;
    case kCmdLineRight: bar = SB_HORZ; code = SB_LINERIGHT; break;
    default: return;
    }
    if (FullScreenUp()) return;
    ShowAreaFrame(false);
    ScrollView(bar, code, 0);
    ShowAreaFrame(true);
}

namespace {
// One wheel line in picture pixels: three lines a notch cross a photo in a few dozen notches.
constexpr int kWheelLinePixels = 24;
} // namespace

void WheelView(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hMainWnd || FullScreenUp()) return;
    if (message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)) {
        // A notch is one zoom step (away from the user: larger), around the pointer.
        scroller.wheelRestZoom += GET_WHEEL_DELTA_WPARAM(wParam);
        int steps = scroller.wheelRestZoom / WHEEL_DELTA;
        scroller.wheelRestZoom %= WHEEL_DELTA;
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hMainWnd, &at);
        for (; steps != 0; steps += steps > 0 ? -1 : 1) ZoomAtPoint(steps > 0 ? 1 : -1, at);
        return;
    }
    bool horizontal = message == WM_MOUSEHWHEEL || (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) ||
                      (scroller.maxY == 0 && scroller.maxX > 0);
    // Away from the user (positive) scrolls up; a tilt to the right (positive) scrolls right.
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (message == WM_MOUSEWHEEL) delta = -delta;
    int& rest = horizontal ? scroller.wheelRestX : scroller.wheelRestY;
    int travel = rest + delta * int(GetWheelScrollLines()) * kWheelLinePixels;
    rest = travel % WHEEL_DELTA;
    int pixels = travel / WHEEL_DELTA;
    if (pixels == 0) return;
    int pos = horizontal ? scroller.posX : scroller.posY;
    ShowAreaFrame(false);
    ScrollView(horizontal ? SB_HORZ : SB_VERT, SB_THUMBPOSITION, pos + pixels);
    ShowAreaFrame(true);
}
