// The legend: a small yellow window that names the button under the pointer, shown
// after the pointer has rested on a button for six ticks of the toolbar's timer.
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/toolbar.h"
#include "shell/toolbar_state.h"

namespace {
constexpr const char* kLegendClass = "TamsoToolBarLegend";
HBRUSH legendBrush = nullptr; // the class background, solid yellow

// The enabled button under the pointer, -1 when none.
int ButtonUnderPointer(const POINT& screen) {
    ToolbarState& t = Toolbar();
    POINT p = screen;
    ScreenToClient(t.window, &p);
    p = ToolbarPoint(p.x, p.y);
    // Collapsed, the window is one button, and the full layout's rectangles and disabled flags do
    // not apply. Its number, 32, selects the "Open ToolBar" entry.
    if (t.collapsed)
        return p.x >= 0 && p.y >= 0 && p.x < kButtonWidth && p.y < kButtonHeight ? kCollapsedButton
                                                                                 : -1;
    int k = ToolbarButtonAt(p.x, p.y);
    return k >= 0 && !t.disabled[k] ? k : -1;
}

bool PointerOverToolbar(const POINT& screen) {
    // Compared in screen pixels with the real window, so gaps and disabled buttons count as over
    // the toolbar.
    RECT r{};
    GetWindowRect(Toolbar().window, &r);
    return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}
} // namespace

bool RegisterLegendClass(HINSTANCE instance) {
    if (!legendBrush) legendBrush = CreateSolidBrush(RGB(255, 255, 0));
    WNDCLASS wc{};
    // The system keeps the pixels under the legend, so hiding it need not make the windows below
    // repaint.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = LEGENDWNDPROC;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = legendBrush;
    wc.lpszClassName = kLegendClass;
    return RegisterClass(&wc) != 0;
}

void ShowLegend(int button) {
    ToolbarState& t = Toolbar();
    if (!t.legend) return;
    const char* text = ToolbarButtonInfo(button).legend;
    // The window text is how the legend reaches WM_PAINT in LEGENDWNDPROC, which reads it back.
    SetWindowText(t.legend, text);
    HDC hdc = GetDC(t.legend);
    SIZE extent{};
    GetTextExtentPoint(hdc, text, -1, &extent);
    ReleaseDC(t.legend, hdc);
    RECT onScreen{};
    GetWindowRect(t.window, &onScreen);
    // ToolbarButtonRect(32) would give a place below the last row, so the collapsed button needs
    // its own rectangle.
    RECT b = t.collapsed ? RECT{0, 0, kButtonWidth, kButtonHeight} : ToolbarButtonRect(button);
    const int scale = InterfaceScale();
    RECT r = LegendRect(button, onScreen.left + b.left * scale, onScreen.top + b.top * scale,
                        int(extent.cx), int(extent.cy), GetSystemMetrics(SM_CXSCREEN), scale);
    SetWindowPos(t.legend, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A legend passing from one button to the next is already visible and may keep its size, so
    // the new text needs an explicit repaint.
    InvalidateRect(t.legend, nullptr, TRUE);
    UpdateWindow(t.legend);
}

void HideLegend() {
    ToolbarState& t = Toolbar();
    // The clock is reset even when no legend is visible, so a click restarts the wait. lastButton
    // is kept: if the pointer rests on that same button, the legend comes back on the fifth tick
    // from here, not the sixth.
    t.legendClock.shown = -1;
    t.legendClock.ticks = 0;
    if (t.legend && IsWindowVisible(t.legend)) ShowWindow(t.legend, SW_HIDE);
}

void LegendTimerTick() {
    ToolbarState& t = Toolbar();
    ToolbarIdle(); // a toolbar waiting for its dialog to go comes back
    // A press whose release went elsewhere (the capture was lost) ends here.
    if (GetCapture() != t.window) {
        if (t.captionPressed) {
            t.captionPressed = t.captionInside = false;
            RedrawCaptionButton();
        } else if (t.tracking >= 0) {
            int k = t.tracking;
            t.tracking = -1;
            t.pressed[k] = false;
            RedrawToolbarButton(k);
        }
    }
    // While the toolbar is busy, hidden or held by a dialog the clock does not advance, and a
    // legend already up is taken down.
    if (!t.allowed || t.disabledAll || !IsWindowVisible(t.window) || !settings.ShowToolBarLegend ||
        !hMainWnd || !IsWindowEnabled(hMainWnd)) {
        if (t.legendClock.shown >= 0) HideLegend();
        return;
    }
    POINT pointer{};
    GetCursorPos(&pointer);
    switch (TickLegend(t.legendClock, ButtonUnderPointer(pointer), PointerOverToolbar(pointer))) {
    case LegendStep::Show:
        // TickLegend has already stored the new button in shown, both for a first legend and for a
        // change of button.
        ShowLegend(t.legendClock.shown);
        break;
    case LegendStep::Hide:
        HideLegend();
        break;
    case LegendStep::Nothing:
        break;
    }
}

LRESULT LEGENDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // GetWindowText cuts longer text to fit; the legends in the button table are all far
        // shorter than 63 characters.
        char text[64];
        GetWindowText(hwnd, text, sizeof text);
        RECT r{};
        GetClientRect(hwnd, &r);
        SetTextColor(hdc, RGB(0, 0, 255));
        SetBkMode(hdc, TRANSPARENT);
        DrawText(hdc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        // The legend goes with the toolbar; the timer goes with it.
        if (Toolbar().window) KillTimer(Toolbar().window, 1);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
