// The toolbar window: creation, placement beside the main window, the mouse on the
// buttons, the caption strip and the collapsed button, the busy state and the mirror of
// the main menu.
#include "shell/toolbar.h"

#include "base/message_boxes.h"
#include "platform/tool_window.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/toolbar_state.h"
#include "shell/view.h"

namespace {
// The state of the one toolbar, which the legend code changes too, through Toolbar().
// CreateToolbar and DestroyToolbar both reset it whole.
ToolbarState state;
// Kept outside state so that the reset in CreateToolbar does not lose it: when creation fails
// after registering, the classes stay, and the next call must not register them again.
bool classesRegistered = false;
HINSTANCE classInstance = nullptr;

constexpr const char* kToolbarClass = "TamsoTools";
constexpr const char* kLegendClass = "TamsoToolBarLegend";
constexpr UINT kLegendTimer = 1;
constexpr UINT kLegendTimerMs = 200;

void FreePictures() {
    for (HBITMAP& b : state.pictures) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
    // jpegPicture only points at one of the pictures just deleted, so it is cleared and not
    // deleted itself.
    state.jpegPicture = nullptr;
}

// A modal dialog or box disables the window that owns it, so a disabled main window is taken as a
// sign that one is up.
bool MainWindowUsable() {
    return hMainWnd && IsWindowEnabled(hMainWnd);
}

ToolbarFrame CurrentFrame() {
    ToolbarFrame f{};
    GetWindowRect(hMainWnd, &f.main);
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    f.desktopRight = desk.right;
    f.desktopBottom = desk.bottom;
    f.frameWidth = GetSystemMetrics(SM_CXFRAME);
    f.frameHeight = GetSystemMetrics(SM_CYFRAME);
    f.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    f.menuHeight = GetSystemMetrics(SM_CYMENU);
    f.captionButtonWidth = GetSystemMetrics(SM_CXSIZE);
    DWORD v = GetVersion();
    // The low byte is the major version and the next byte the minor one: 3.95 arrives as 0x5F03,
    // giving major 3 and minor 95.
    int major = int(v & 0xFF), minor = int((v >> 8) & 0xFF);
    f.threeCaptionButtons = major > 3 || (major == 3 && minor >= 95);
    f.scale = InterfaceScale();
    return f;
}

void Repaint() {
    InvalidateRect(state.window, nullptr, TRUE);
    UpdateWindow(state.window);
}

// The menu is read again after the repaint because ToolbarIdle skips that while the toolbar is
// collapsed, so the disabled flags may be stale when it opens.
void LayoutFull() {
    POINT at = FullToolbarOrigin(CurrentFrame(), state.leftSide);
    SetWindowPos(state.window, nullptr, at.x, at.y, kToolbarWidth * InterfaceScale(),
                 kToolbarHeight * InterfaceScale(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Repaint();
    SyncToolbarWithMenu();
}

void LayoutCaption() {
    POINT at = CollapsedButtonOrigin(CurrentFrame());
    SetWindowPos(state.window, nullptr, at.x, at.y, kButtonWidth * InterfaceScale(),
                 kButtonHeight * InterfaceScale(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Repaint();
}

void Layout() {
    if (state.collapsed)
        LayoutCaption();
    else
        LayoutFull();
}

// A press that is still held ends without doing anything.
void EndTracking() {
    if (state.tracking >= 0) {
        int k = state.tracking;
        // tracking is cleared before the redraw and the release of the capture, so whatever those
        // calls set off finds no press in progress.
        state.tracking = -1;
        state.pressed[k] = false;
        RedrawToolbarButton(k);
    }
    state.captionPressed = state.captionInside = false;
    // By now another window may hold the capture, and that one must keep it.
    if (GetCapture() == state.window) ReleaseCapture();
}

// Both forms are the same window: it is hidden at full size, then LayoutCaption resizes, moves and
// shows it. autoCollapsed stays false, which marks this as the user's choice.
void Collapse() {
    ShowWindow(state.window, SW_HIDE);
    state.collapsed = true;
    LayoutCaption();
}

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void PostCommand(int command) {
    // Posted and not sent, so the mouse handler finishes before the command runs. A command of 0
    // means none and is dropped.
    if (hMainWnd && command) PostMessage(hMainWnd, WM_USER, WPARAM(command), 0);
}

void RightCommand(int button) {
    // This button has no right command to post: the setting is toggled here and its picture
    // changed to match at once.
    if (button == kJpegButton) {
        settings.JpegDecompressionSetup = settings.JpegDecompressionSetup ? 0 : 1;
        SetPreviewButtonImage(settings.JpegDecompressionSetup);
        return;
    }
    PostCommand(ToolbarButtonInfo(button).rightCommand);
}

// Begins a press but runs no command; that waits for ButtonUp. x and y are toolbar pixels at scale
// 1, already converted by TOOLBARWNDPROC.
void ButtonDown(int x, int y, bool right) {
    if (state.collapsed) {
        if (right) return;
        state.captionPressed = state.captionInside = true;
        RedrawCaptionButton();
        SetCapture(state.window);
        return;
    }
    // The caption strip acts on the press itself, with no tracking: x = 14 still collapses the
    // toolbar, x = 15 moves it to the other side.
    if (!right && y <= kCaptionStrip) {
        if (x > kCollapseBoxRight) {
            state.leftSide = !state.leftSide;
            LayoutFull();
        } else {
            Collapse();
        }
        return;
    }
    int k = ToolbarButtonAt(x, y);
    if (k < 0 || state.disabled[k] || (right && !AcceptsRightClick(k))) return;
    // With the capture, moves and the release arrive even outside the window, so a press dragged
    // away can still be ended.
    SetCapture(state.window);
    state.tracking = k;
    state.trackingRight = right;
    state.pressed[k] = true;
    RedrawToolbarButton(k);
}

void MouseMoved(int x, int y) {
    if (state.collapsed) {
        if (!state.captionPressed) return;
        bool inside = Inside(RECT{0, 0, kButtonWidth, kButtonHeight}, x, y);
        if (inside != state.captionInside) {
            state.captionInside = inside;
            RedrawCaptionButton();
        }
        return;
    }
    if (state.tracking < 0) return;
    int k = state.tracking;
    bool inside = Inside(ToolbarButtonRect(k), x, y);
    // pressed also records whether the pointer was inside at the last move. The button is
    // therefore redrawn only when the pointer crosses its edge, rising on the way out and sinking
    // again on the way back.
    if (inside != state.pressed[k]) {
        state.pressed[k] = inside;
        RedrawToolbarButton(k);
    }
}

void ButtonUp(int x, int y, bool right) {
    if (state.collapsed) {
        if (right || !state.captionPressed) return;
        bool inside = Inside(RECT{0, 0, kButtonWidth, kButtonHeight}, x, y);
        state.captionPressed = state.captionInside = false;
        ReleaseCapture();
        if (inside) {
            state.collapsed = false;
            LayoutFull();
        } else {
            RedrawCaptionButton();
        }
        return;
    }
    // The mouse button that began the press must end it; releasing the other one changes nothing.
    if (state.tracking < 0 || state.trackingRight != right) return;
    int k = state.tracking;
    // The press is undone in full before the position is tested, so a release outside the button
    // leaves it raised and the capture free, and posts nothing.
    state.tracking = -1;
    ReleaseCapture();
    state.pressed[k] = false;
    RedrawToolbarButton(k);
    if (!Inside(ToolbarButtonRect(k), x, y)) return;
    if (right)
        RightCommand(k);
    else
        PostCommand(ToolbarButtonInfo(k).command);
}

bool RegisterClasses(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TOOLBARWNDPROC;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a system colour number plus one in place of a brush; the one keeps
    // colour 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = kToolbarClass;
    if (!RegisterClass(&wc)) return false;
    if (!RegisterLegendClass(instance)) {
        // Both classes or neither: a toolbar class left behind would make the next attempt fail on
        // a name already taken.
        UnregisterClass(kToolbarClass, instance);
        return false;
    }
    classesRegistered = true;
    classInstance = instance;
    return true;
}
} // namespace

ToolbarState& Toolbar() {
    return state;
}

bool CreateToolbar(HINSTANCE instance, HINSTANCE previous, bool collapsed, bool leftSide) {
    state = ToolbarState{};
    state.collapsed = collapsed;
    state.leftSide = leftSide;
    if (!previous && !classesRegistered && !RegisterClasses(instance)) return false;
    for (int i = 0; i < kToolbarPictureCount; ++i) {
        state.pictures[i] = LoadBitmap(instance, MAKEINTRESOURCE(kToolbarFirstPicture + i));
        if (!state.pictures[i]) {
            FreePictures();
            return false;
        }
    }
    state.jpegPicture = state.pictures[kJpegButton];
    // An owned popup and not a child, so it may lie outside the main window's area yet stays above
    // it. The legend is owned by the toolbar in the same way.
    state.window = CreateWindow(kToolbarClass, "", WS_POPUP, 0, 0, kToolbarWidth * InterfaceScale(),
                                kToolbarHeight * InterfaceScale(), hMainWnd, nullptr, instance, nullptr);
    if (state.window)
        state.legend = CreateWindow(kLegendClass, "", WS_POPUP | WS_BORDER, 0, 0, 10, 10,
                                    state.window, nullptr, instance, nullptr);
    if (!state.window || !state.legend) {
        if (state.window) DestroyWindow(state.window);
        // With a null window the show, hide and sync functions return early, so the program can go
        // on without a toolbar.
        state.window = state.legend = nullptr;
        FreePictures();
        return false;
    }
    // The toolbar never takes the activation, and the legend sees the pointer leave.
    ServeToolWindows();
    // The timer serves more than the legends: each tick also runs ToolbarIdle and ends presses
    // whose release was lost.
    state.timerAvailable = SetTimer(state.window, kLegendTimer, kLegendTimerMs, nullptr) != 0;
    if (!state.timerAvailable && settings.ShowToolBarLegend)
        ShowWarning("Toolbar timer is not available, toolbar legends will not be displayed");
    return true;
}

void AllowToolbar() {
    // Shows nothing by itself. Until this is set ShowToolbar only records the wish in shown, so a
    // call to it has to follow.
    state.allowed = true;
}

void ShowToolbar() {
    if (!state.window) return;
    // Nothing of the toolbar may act while a modal dialog or box holds the main window,
    // and nothing of it shows over the full-screen view.
    if (!MainWindowUsable() || FullScreenUp()) {
        HideToolbar();
        state.showPending = state.allowed; // once they have gone (ToolbarIdle)
        return;
    }
    state.showPending = false;
    // Set before the test below, so it holds the wish to be visible even while the main window is
    // an icon. ToolbarFollowWindow and EnableToolbar go by it.
    state.shown = true;
    if (!state.allowed || IsIconic(hMainWnd)) return;
    // A toolbar first shown during an operation starts collapsed. autoCollapsed marks that as the
    // busy state's doing, so EnableToolbar(true) opens it again.
    if (state.disabledAll && !state.collapsed) state.collapsed = state.autoCollapsed = true;
    Layout();
}

void HideToolbar() {
    if (!state.window) return;
    HideLegend();
    // A hidden window that kept the capture would go on taking the mouse from the others.
    EndTracking();
    state.shown = false;
    // Hidden for a window of our own (a modal dialog or box holds the main window, or the
    // full screen covers it): it comes back once they have gone. Hidden for another
    // program: it waits for the main window's activation.
    state.showPending = state.allowed && (!MainWindowUsable() || FullScreenUp());
    ShowWindow(state.window, SW_HIDE);
}

void ToolbarIdle() {
    // The return does not wait for the main window's activation: the window system may
    // report it late, or never when the window that had it (the full-screen view, a box)
    // went while nothing of ours was active.
    if (state.showPending && MainWindowUsable() && !FullScreenUp()) ShowToolbar();
    if (!state.collapsed) SyncToolbarWithMenu();
}

// collapsed is the form on screen; autoCollapsed says that the busy state caused it. Only a
// toolbar collapsed that way opens again on enabling, while one the user collapsed just has its
// button redrawn.
void EnableToolbar(bool enable) {
    if (!enable) {
        // Set ahead of the early returns, so a toolbar that is hidden now still collapses if
        // ShowToolbar runs during the operation.
        state.disabledAll = true;
        if (!state.window) return;
        EndTracking();
        if (!state.shown) return;
        HideLegend();
        if (!state.collapsed) {
            state.autoCollapsed = state.collapsed = true;
            ShowWindow(state.window, SW_HIDE);
        }
        LayoutCaption();
        return;
    }
    state.disabledAll = false;
    bool restore = state.autoCollapsed;
    // The flags are restored even when nothing can be laid out now; the next ShowToolbar then
    // brings up the full form.
    if (restore) state.autoCollapsed = state.collapsed = false;
    if (!state.window || !state.shown || !state.allowed || IsIconic(hMainWnd)) return;
    if (restore)
        LayoutFull();
    else if (state.collapsed)
        RedrawCaptionButton();
}

void SyncToolbarWithMenu() {
    // syncing makes a nested call return at once instead of walking the buttons a second time.
    if (state.syncing || !state.window || !hMainMenu) return;
    state.syncing = true;
    for (int k = 0; k < kToolbarButtons; ++k) {
        UINT s = GetMenuState(hMainMenu, UINT(ToolbarButtonInfo(k).command), MF_BYCOMMAND);
        // A command missing from the menu cannot be offered either.
        bool off = s == 0xFFFFFFFF || (s & (MF_GRAYED | MF_DISABLED)) != 0;
        // This runs on idle passes and timer ticks, so only buttons whose state changed are
        // redrawn.
        if (off == state.disabled[k]) continue;
        state.disabled[k] = off;
        RedrawToolbarButton(k);
    }
    state.syncing = false;
}

void SetPreviewButtonImage(int setting) {
    if (!state.pictures[kJpegButton]) return;
    state.jpegPicture =
        setting ? state.pictures[734 - kToolbarFirstPicture] : state.pictures[kJpegButton];
    RedrawToolbarButton(kJpegButton);
}

void DestroyToolbar() {
    // Button 29 gets its own picture back before the pictures go.
    state.jpegPicture = state.pictures[kJpegButton];
    // The toolbar may already have gone with the main window that owns it, hence IsWindow.
    // Destroying it takes the legend along, and LEGENDWNDPROC still reads Toolbar().window then,
    // so the handles are cleared only afterwards.
    if (state.window && IsWindow(state.window)) DestroyWindow(state.window);
    state.window = state.legend = nullptr;
    FreePictures();
    if (classesRegistered) {
        // A class cannot be unregistered while a window of it exists, so this comes after the
        // windows.
        UnregisterClass(kLegendClass, classInstance);
        UnregisterClass(kToolbarClass, classInstance);
        classesRegistered = false;
    }
    state = ToolbarState{};
}

bool ToolbarCollapsed() {
    // Without the second test, quitting during an operation would save a collapse the user never
    // chose.
    return state.collapsed && !state.autoCollapsed;
}
bool ToolbarOnLeft() {
    return state.leftSide;
}
bool ToolbarTimerAvailable() {
    return state.timerAvailable;
}

HWND ToolbarWindow() {
    return state.window;
}
HWND LegendWindow() {
    return state.legend;
}
bool ToolbarShown() {
    return state.shown;
}
bool ToolbarShowsCollapsed() {
    return state.collapsed;
}
bool ToolbarButtonDisabled(int button) {
    return button >= 0 && button < kToolbarButtons && state.disabled[button];
}
int LegendButton() {
    return state.legendClock.shown;
}

LRESULT TOOLBARWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE; // a click does not take the activation from the main window
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // BeginPaint and EndPaint run even when nothing is drawn; otherwise the area would stay
        // invalid and WM_PAINT would keep coming.
        if (hwnd == state.window) PaintToolbar(hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (hwnd != state.window) return 0;
        HideLegend();
        bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
        bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
        // The signed macros matter here: under capture, a pointer left of or above the window
        // gives negative coordinates.
        POINT at = ToolbarPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        int x = at.x, y = at.y;
        // Releases are swallowed as well as presses, so a command cannot be posted once the busy
        // state or a dialog has begun.
        if (state.disabledAll || !MainWindowUsable()) {
            EndTracking();
            return 0;
        }
        if (down)
            ButtonDown(x, y, right);
        else
            ButtonUp(x, y, right);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (hwnd == state.window) {
            POINT at = ToolbarPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            MouseMoved(at.x, at.y);
        }
        return 0;
    case WM_TIMER:
        if (hwnd == state.window && wParam == kLegendTimer) LegendTimerTick();
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void ToolbarFollowWindow() {
    // shown is false after HideToolbar, so moving the main window does not bring a hidden toolbar
    // back.
    if (ToolbarShown()) ShowToolbar();
}
