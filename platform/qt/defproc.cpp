// The default window procedure: closing, erasing with the class brush, validating
// paints, cursors, mouse activation, keyboard access to the menu bar, the system
// commands of the caption.
#include "platform/qt/gdi_internal.h"
#include "platform/qt/widgets.h"
#include "platform/text.h"

using namespace layer;

// hbrBackground holds either a brush handle or a small number, a system colour index plus one. A
// value of 6 therefore means colour 5, which GetSysColor gives as white. Null means that the class
// has no background brush.
static HBRUSH ClassBrush(HWND h) {
    if (!h->cls || !h->cls->wc.hbrBackground) return nullptr;
    HBRUSH b = h->cls->wc.hbrBackground;
    if (uintptr_t(b) > 0 && uintptr_t(b) <= COLOR_COUNT) return GetSysColorBrush(int(uintptr_t(b)) - 1);
    return b;
}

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
        // The empty pair matters: it ends the paint request of a window that does not paint
        // itself.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETCURSOR: {
        // The parent is asked first, and its own default handling asks its parent in turn. A true
        // reply from any of them leaves the cursor as that window set it.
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
    case WM_MOUSEACTIVATE:
        if (hwnd->parent) {
            // A non-zero answer from the parent chain wins; otherwise the click activates the
            // window.
            LRESULT r = SendMessage(hwnd->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SYSKEYUP:
        // A lone Alt press (flag from the widget) opens the menu bar.
        if (wParam == VK_MENU && (lParam & (LPARAM(1) << 56))) {
            HWND top = TopLevelOf(hwnd);
            if (top && top->menu) MenuKeyboardMode(top);
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10) {
            HWND top = TopLevelOf(hwnd);
            if (top && top->menu) MenuKeyboardMode(top);
        } else if (wParam == VK_F4 && (lParam & kAltBit)) {
            // Alt+F4 closes the top-level window, not the child that has the focus. The message is
            // posted, so the window is still there when this call returns.
            PostMessage(TopLevelOf(hwnd), WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_SYSCHAR: {
        HWND top = TopLevelOf(hwnd);
        if (top && ValidMenu(top->menu)) {
            int i = FindMnemonicItem(top->menu, int(wParam));
            if (i >= 0) TrackBarItem(top, i, true);
            else MessageBeep(0);
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, so 0xF063 is treated as 0xF060.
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
        return GetWindowText(hwnd, reinterpret_cast<char*>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return GetWindowTextLength(hwnd);
    case WM_SETTEXT: return SetWindowText(hwnd, reinterpret_cast<const char*>(lParam));
    default: return 0;
    }
}
