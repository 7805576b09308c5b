// MAINWNDPROC: every message the main window handles.
#include "shell/main_window.h"
#include "shell/toolbar.h"
#include "shell/batch_commands.h"
#include "shell/clipboard_commands.h"

#include "base/message_boxes.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "shell/busy.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/file_commands.h"
#include "shell/help.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/view.h"
#include "ui/gui/file_dialogs.h"

#include <string>
#include <vector>

// WM_USER 197 carries a heap rectangle in lParam.
static_assert(sizeof(LPARAM) >= sizeof(void*));

namespace {
// How many calls of MAINWNDPROC are on the stack. It passes 1 when a handler causes another
// message to be sent to this window: a command run from WM_COMMAND at depth 1 that calls
// UpdateWindow has WM_PAINT handled at depth 2.
int depth = 0;
UINT commdlgHelp = 0;

// Counts down in the destructor, so each of the many returns in MAINWNDPROC leaves the depth
// balanced.
struct DepthScope {
    DepthScope() { ++depth; }
    ~DepthScope() { --depth; }
};

bool IsMouseMessage(UINT m) {
    return m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN ||
           m == WM_RBUTTONUP;
}

LRESULT OnMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
    if (CapturePickRunning()) return 0; // the pick window has the mouse
    // A sequence takes the mouse for itself, so no selection can start during it. A left press
    // posts a cancel request, which DispatchCommand gets after this handler has returned; a right
    // press ends the wait for the current slide, and the other mouse messages are swallowed.
    if (SequenceRunning()) {
        if (message == WM_LBUTTONDOWN)
            PostMessage(hwnd, WM_USER, kMsgCancelRequest, 0);
        else if (message == WM_RBUTTONDOWN)
            EndSlideWait();
        return 0;
    }
    if (right && FullScreenUp()) return 0;
    return SelectionMouse(hwnd, message, wParam, lParam);
}

LRESULT OnSetCursor(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word is the hit-test code. Outside the client area the default handling supplies the
    // cursors of the frame, such as the sizing arrows.
    if (LOWORD(lParam) != HTCLIENT) return DefWindowProc(hwnd, message, wParam, lParam);
    if (WaitCursorOn())
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
    else if (CapturePickRunning())
        SetCursor(hPickCursor);
    else
        SetCursor(hImageCursor);
    // TRUE tells Windows the cursor is settled; passing the message on would let the class cursor
    // replace it.
    return TRUE;
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when nothing is drawn, because they validate the update
    // region; without them Windows would keep sending WM_PAINT.
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!FullScreenUp() && !PaintSuppressed()) PaintView(hdc, ps.rcPaint);
    EndPaint(hwnd, &ps);
}

void OnDropFiles(WPARAM wParam) {
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    // Ignored while a long operation runs: a second load under the running reader
    // would free the picture it is filling.
    if (InterfaceBusy()) {
        // A refused drop never reaches RunBatch, so its handle has to be released here.
        DragFinish(drop);
        return;
    }
    RunBatch(drop);
}
} // namespace

int MainWindowDepth() {
    return depth;
}
UINT CommonDialogHelpMessage() {
    return commdlgHelp;
}

LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DepthScope scope;
    // The help message of the common dialogs gets its number at run time, so it cannot be a case
    // label. The number is 0 until WM_CREATE has registered it, and without the first test
    // WM_NULL, which is also 0, would match.
    if (commdlgHelp && message == commdlgHelp) {
        int topic = FileDialogHelpTopic();
        if (topic) OpenHelpTopic(topic);
        return 0;
    }
    if (IsMouseMessage(message)) return OnMouse(hwnd, message, wParam, lParam);

    switch (message) {
    case WM_CREATE:
        // Set here and not after CreateWindow returns, so code that runs while the window is still
        // being created already finds the handle.
        hMainWnd = hwnd;
        hMainMenu = GetMenu(hwnd);
        commdlgHelp = RegisterWindowMessage("commdlg_help");
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        if (hMainWnd == hwnd) {
            // Code that may run after the window is gone tests hMainWnd for null, as
            // LeaveFullScreen does before activating it.
            hMainWnd = nullptr;
            messageBoxMainWindow = nullptr;
        }
        return 0;
    case WM_MOVE:
        if (!startingUp) ToolbarFollowWindow();
        return 0;
    case WM_SIZE:
        // A minimised window has no client area to fit the picture to, so only the icon's
        // thumbnail is dropped.
        if (wParam == SIZE_MINIMIZED)
            DiscardIconThumbnail();
        else if (!startingUp) {
            FitWindow();
            ToolbarFollowWindow();
        }
        return 0;
    case WM_ACTIVATE:
        if (!startingUp && !GET_WM_ACTIVATE_FMINIMIZED(wParam, lParam) && !IsIconic(hwnd) &&
            !Exiting())
            PostMessage(hwnd, WM_USER, kMsgToolbarActive,
                        GET_WM_ACTIVATE_STATE(wParam, lParam) != WA_INACTIVE ? 1 : 0);
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        return 0;
    case WM_CLOSE:
        // Not passed to DefWindowProc, which would destroy the window at once; when ConfirmExit
        // refuses, the window simply stays.
        if (ConfirmExit()) ShutdownWhenSafe();
        return 0;
    case WM_QUERYENDSESSION:
        // Only answers the question. Another program may still refuse to end the session, so
        // leaving waits for WM_ENDSESSION with a nonzero wParam.
        return ConfirmExit() ? TRUE : FALSE;
    case WM_ENDSESSION:
        // The session ends after all: leave in order, so the interface settings are kept.
        if (wParam) ShutdownWhenSafe();
        return 0;
    case WM_ERASEBKGND:
        return 0; // painting covers the whole client area
    case WM_SYSCOLORCHANGE:
        RealizeImagePalette(hwnd, nullptr);
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor(hwnd, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // The click that activates the window is eaten, so it starts no selection.
        return LOWORD(lParam) == HTCLIENT ? MA_ACTIVATEANDEAT : MA_ACTIVATE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(hAppIcon);
    case WM_COMMAND:
        return DispatchCommand(GET_WM_COMMAND_ID(wParam, lParam), lParam);
    case WM_USER:
        // Internal requests such as kMsgCancelRequest travel as WM_USER with their number in
        // wParam and share the dispatcher of the menu commands, so the two sets of numbers must
        // not overlap.
        return DispatchCommand(int(wParam), lParam);
    case WM_TIMER:
        if (wParam == 2)
            SelectionFrameTimer();
        else if (wParam == 3)
            EndSlideWait(); // the slideshow's delay has passed
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollView(message == WM_HSCROLL ? SB_HORZ : SB_VERT, GET_WM_SCROLL_CODE(wParam, lParam),
                   GET_WM_SCROLL_POS(wParam, lParam));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        WheelView(message, wParam, lParam);
        return 0;
    case WM_DROPFILES:
        OnDropFiles(wParam);
        return 0;
    case WM_QUERYNEWPALETTE:
        return RealizeImagePalette(hwnd, nullptr) ? FALSE : TRUE;
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        // wParam names the window that caused the change. Realising again in answer to this
        // window's own change could set off an endless round of palette messages.
        if (reinterpret_cast<HWND>(wParam) != hwnd) {
            RealizeImagePalette(hwnd, nullptr);
            return 0;
        }
        return 1;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
