// The default window procedure: closing, erasing with the class brush, validating
// paints, cursors, mouse activation, keyboard access to the menu bar, the system
// commands of the caption.
#include "platform/qt/gdi_internal.h"
#include "platform/qt/widgets.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>

using namespace layer;

// The class background is either a real brush or a small number, a system colour index plus one.
// The value 6 therefore means index 5, COLOR_WINDOW. The offset keeps index 0 apart from null,
// which means no background.
static HBRUSH ClassBrush(HWND h) {
    if (!h->cls || !h->cls->wc.hbrBackground) return nullptr;
    HBRUSH b = h->cls->wc.hbrBackground;
    if (uintptr_t(b) > 0 && uintptr_t(b) <= COLOR_COUNT) return GetSysColorBrush(int(uintptr_t(b)) - 1);
    return b;
}

// A window that does not handle the wheel scrolls its bars by the desktop's lines a notch
// (Shift, or a window with no vertical bar: sideways).
static void WheelByLines(HWND hwnd, UINT message, WPARAM wParam) {
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    bool horizontal = message == WM_MOUSEHWHEEL || (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) ||
                      !hwnd->vbar.Visible();
    // A reference, not a copy: each message below carries the position that the previous one left
    // behind.
    const ScrollState& s = horizontal ? hwnd->hbar : hwnd->vbar;
    if (!s.Visible() || delta == 0) return;
    // Away from the user scrolls up; a tilt to the right scrolls right.
    bool back = message == WM_MOUSEHWHEEL ? delta < 0 : delta > 0;
    // A full notch of 120 at three lines a notch gives 3. A small turn of 40 at one line would
    // give 0 and is raised to 1, so that fine wheels still move.
    int lines = std::max(1, std::abs(delta) * int(GetWheelScrollLines()) / WHEEL_DELTA);
    UINT msg = horizontal ? WM_HSCROLL : WM_VSCROLL;
    // A scroll handler may destroy the window, and s with it, hence the test before each message.
    for (int i = 0; i < lines && Alive(hwnd); ++i)
        SendMessage(hwnd, msg, MAKE_SCROLL_WPARAM(back ? SB_LINEUP : SB_LINEDOWN, s.pos), 0);
    if (Alive(hwnd)) SendMessage(hwnd, msg, MAKE_SCROLL_WPARAM(SB_ENDSCROLL, s.pos), 0);
}

// Handles what a window procedure passes on. Messages without a case return 0, as does a window
// that is already destroyed.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Alive(hwnd)) return 0;
    switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ERASEBKGND: {
        HBRUSH b = ClassBrush(hwnd);
        // Zero tells the sender that the background was not erased.
        if (!b) return 0;
        RECT c;
        GetClientRect(hwnd, &c);
        FillRect(HDC(wParam), &c, b);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair marks the window as painted. Without it the same area would stay invalid
        // and WM_PAINT would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETCURSOR: {
        // The parent is asked first, and a nonzero answer settles the cursor for the child.
        if (hwnd->parent && SendMessage(hwnd->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (LOWORD(uintptr_t(lParam)) == HTCLIENT) {
            HCURSOR c = hwnd->cls ? hwnd->cls->wc.hCursor : nullptr;
            if (c) {
                SetCursor(c);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        WheelByLines(hwnd, message, wParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if (hwnd->parent) {
            LRESULT r = SendMessage(hwnd->parent, WM_MOUSEACTIVATE, wParam, lParam);
            // Zero from the parent counts as no decision, and the default below applies.
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SYSKEYUP:
        // A lone Alt press (flag from the widget) opens the menu bar.
        if (wParam == VK_MENU && (lParam & (LPARAM(1) << 56))) {
            // The menu bar belongs to the top-level window, so keys pressed in a child are carried
            // up to it.
            HWND top = TopLevelOf(hwnd);
            if (top && top->menu) MenuKeyboardMode(top);
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10) {
            HWND top = TopLevelOf(hwnd);
            if (top && top->menu) MenuKeyboardMode(top);
        } else if (wParam == VK_F4 && (lParam & kAltBit)) {
            // Posted rather than sent, so the window closes only after this key message is
            // finished.
            PostMessage(TopLevelOf(hwnd), WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SYSCHAR: {
        HWND top = TopLevelOf(hwnd);
        if (top && ValidMenu(top->menu)) {
            // wParam is the character typed with Alt. A negative index means no item has that
            // mnemonic, which is answered by a beep.
            int i = FindMnemonicItem(top->menu, int(wParam));
            if (i >= 0) TrackBarItem(top, i, true);
            else MessageBeep(0);
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is still SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: PostMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_KEYMENU:
            if (hwnd->menu) MenuKeyboardMode(hwnd);
            break;
        default: break;
        }
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_GETTEXT:
        // wParam is the size of the buffer and lParam its address.
        return GetWindowText(hwnd, reinterpret_cast<char*>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return GetWindowTextLength(hwnd);
    case WM_SETTEXT: return SetWindowText(hwnd, reinterpret_cast<const char*>(lParam));
    default: return 0;
    }
}
