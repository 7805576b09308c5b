// The capture commands: a window (145), its client area (146), an area picked with a
// rubber band (147) or the whole desktop (148) becomes the picture, or floats over it.
//
// Clicks outside our own windows never reach the program, so the pick runs on a frozen
// image of the screen shown in a window of ours that covers the screen; the captured
// pixels come from that same image.
#include "shell/clipboard_commands.h"

#include "base/message_boxes.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/busy.h"
#include "shell/command_table.h"
#include "shell/document_state.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/toolbar.h"
#include "shell/view.h"
#include "ui/gui/dib_bitmaps.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace {
constexpr const char* kPickClass = "TamsoPick";

// The pick in progress.
struct Pick {
    bool area = false;    // rubber band (147) rather than a window (145, 146)
    bool down = false, up = false, cancelled = false;
    bool outline = false; // an outline is drawn from `press` to `current`
    POINT press{}, current{}, release{};
};
Pick pick;
bool picking = false;
std::deque<std::function<void(HWND)>> scripts;

POINT ScreenPointOf(HWND hwnd, LPARAM lParam) {
    POINT p{short(LOWORD(uintptr_t(lParam))), short(HIWORD(uintptr_t(lParam)))};
    ClientToScreen(hwnd, &p);
    return p;
}

// A one-pixel outline between two screen points, inverted, so that drawing it twice
// removes it.
void InvertOutline(HWND hwnd, POINT a, POINT b) {
    POINT tl{std::min(a.x, b.x), std::min(a.y, b.y)}, br{std::max(a.x, b.x), std::max(a.y, b.y)};
    ScreenToClient(hwnd, &tl);
    ScreenToClient(hwnd, &br);
    int w = br.x - tl.x + 1, h = br.y - tl.y + 1;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    PatBlt(dc, tl.x, tl.y, w, 1, PATINVERT);
    if (h > 1) PatBlt(dc, tl.x, br.y, w, 1, PATINVERT);
    if (h > 2) {
        PatBlt(dc, tl.x, tl.y + 1, 1, h - 2, PATINVERT);
        if (w > 1) PatBlt(dc, br.x, tl.y + 1, 1, h - 2, PATINVERT);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
}

LRESULT PICKWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        // The frozen screen, where it lay.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HDC screen = GetDC(nullptr);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        RECT c;
        GetClientRect(hwnd, &c);
        BitBlt(dc, 0, 0, c.right, c.bottom, screen, origin.x, origin.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
        EndPaint(hwnd, &ps);
        if (pick.outline) InvertOutline(hwnd, pick.press, pick.current);
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(pick.area ? hImageCursor : hPickCursor);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (pick.down) return 0;
        pick.down = true;
        pick.press = pick.current = ScreenPointOf(hwnd, lParam);
        if (pick.area) {
            InvertOutline(hwnd, pick.press, pick.current);
            pick.outline = true;
        }
        return 0;
    case WM_MOUSEMOVE:
        if (pick.down && pick.area) {
            if (pick.outline) InvertOutline(hwnd, pick.press, pick.current);
            pick.current = ScreenPointOf(hwnd, lParam);
            InvertOutline(hwnd, pick.press, pick.current);
            pick.outline = true;
        }
        return 0;
    case WM_LBUTTONUP:
        if (!pick.down) return 0;
        pick.release = ScreenPointOf(hwnd, lParam);
        if (pick.outline) InvertOutline(hwnd, pick.press, pick.current);
        pick.outline = false;
        pick.up = true;
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) pick.cancelled = true;
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

HWND MakePickWindow() {
    WNDCLASS wc{};
    if (!GetClassInfo(hInstance, kPickClass, &wc)) {
        wc.lpfnWndProc = PICKWNDPROC;
        wc.hInstance = hInstance;
        wc.lpszClassName = kPickClass;
        if (!RegisterClass(&wc)) return nullptr;
    }
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, kPickClass, "", WS_POPUP, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                               nullptr, nullptr, hInstance, nullptr);
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    HoldScreen(hwnd, TRUE);
    SetCapture(hwnd);
    return hwnd;
}

// Runs the pick until the button has gone down and up; false when it was given up
// (Esc, a cancel, or the program quitting).
bool RunPick(bool area) {
    pick = Pick{};
    pick.area = area;
    HWND hwnd = MakePickWindow();
    if (!hwnd) return false;
    picking = true;
    if (!scripts.empty()) {
        auto script = std::move(scripts.front());
        scripts.pop_front();
        script(hwnd);
    }
    while (!pick.up && !pick.cancelled)
        if (!PumpOneMessage()) pick.cancelled = true;
    picking = false;
    ReleaseCapture();
    HoldScreen(hwnd, FALSE);
    DestroyWindow(hwnd);
    return pick.up && !pick.cancelled;
}

// The screen rectangle to capture; false when the pick was given up or found no
// window (`noWindow` then).
bool ChooseRectangle(int id, RECT& r, bool& noWindow) {
    noWindow = false;
    if (id == kCmdCaptureDesktop) {
        r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return true;
    }
    if (!RunPick(id == kCmdCaptureArea)) return false;
    if (id == kCmdCaptureArea) {
        r = RECT{pick.press.x, pick.press.y, pick.release.x, pick.release.y};
        return true;
    }
    RECT window{}, client{};
    if (!FrozenWindowAt(pick.release, &window, &client)) {
        noWindow = true;
        return false;
    }
    r = id == kCmdCaptureWindow ? window : client;
    return true;
}

bool EmptyRect(const RECT& r) { return r.right - r.left == 0 || r.bottom - r.top == 0; }

// The frozen screen's pixels of `r` as a packed DIB of 8 or 24 bits.
HGLOBAL GrabRectangle(const RECT& r) {
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC mem = bitmap ? CreateCompatibleDC(screen) : nullptr;
    bool copied = false;
    if (mem) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        copied = BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    ReleaseDC(nullptr, screen);
    HGLOBAL dib = nullptr;
    if (copied) {
        HPALETTE palette = displayClass == 1 ? SystemPaletteSnapshot() : nullptr;
        BITMAP bm{};
        GetObject(bitmap, sizeof bm, &bm);
        // Pictures hold 8 or 24 bits: a 16-colour screen gives an 8-bit picture.
        int bits = bm.bmPlanes * bm.bmBitsPixel <= 8 ? 8 : 24;
        dib = DibFromBitmap(bitmap, BI_RGB, bits, palette);
        if (palette) DeleteObject(palette);
    }
    if (bitmap) DeleteObject(bitmap);
    return dib;
}

// The capture becomes the area's pixels, the floating area, or the document.
bool Install(HGLOBAL dib) {
    if (AreaExists()) {
        if (!AreaDetached() && !DetachSelection(false)) {
            GlobalFree(dib);
            return false;
        }
        int w = selectionImage.Width(), h = selectionImage.Height();
        // Built aside: a failure leaves the area's pixels as they were.
        DIBImage captured;
        captured.Attach(dib);
        if ((captured.Width() != w || captured.Height() != h) && !captured.Resize(w, h)) return false;
        selectionImage.Attach(captured.Detach());
        MatchSelectionToImage();
        RepaintArea();
        return true;
    }
    if (currentImage.HasImage()) {
        selectionImage.Attach(dib);
        if (!MatchSelectionToImage()) {
            selectionImage.Clear();
            return false;
        }
        FloatSelectionImage(0, 0);
        return true;
    }
    SetDocumentModified(true);
    currentImage.Clear();
    currentImage.Attach(dib);
    currentImage.SetMetadata(PictureMetadata{}); // the screen's pixels: no file's data
    ZoomForNewPicture();
    FitWindow();
    UpdateTitle();
    return true;
}

void Capture(int id) {
    RECT r{};
    bool noWindow = false;
    if (id != kCmdCaptureDesktop && !FreezeScreenImage()) {
        ShowOutOfMemory();
        return;
    }
    if (!ChooseRectangle(id, r, noWindow)) {
        if (noWindow) {
            ShowWindow(hMainWnd, SW_SHOWNORMAL);
            ShowOutOfMemory();
        }
        return;
    }
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (!EmptyRect(r)) {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, GetSystemMetrics(SM_CXSCREEN));
        r.bottom = std::min(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        // A window wholly off the screen leaves nothing after clamping.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
    }
    if (EmptyRect(r)) {
        ShowWindow(hMainWnd, SW_SHOWNORMAL);
        ShowWarning("Can't capture an area with NULL dimension.");
        return;
    }
    if (id == kCmdCaptureDesktop) {
        ShowWindow(hMainWnd, SW_HIDE);
        if (!FreezeScreenImage()) {
            ShowWindow(hMainWnd, SW_SHOWNORMAL);
            ShowOutOfMemory();
            return;
        }
    }
    HGLOBAL dib = GrabRectangle(r);
    ShowWindow(hMainWnd, SW_SHOWNORMAL);
    if (!dib || !Install(dib)) ShowOutOfMemory();
}
} // namespace

bool CapturePickRunning() { return picking; }
void QueueCaptureScript(std::function<void(HWND)> script) { scripts.push_back(std::move(script)); }
void ClearCaptureScripts() { scripts.clear(); }

void CaptureCommand(int id) {
    if (id < kCmdCaptureWindow || id > kCmdCaptureDesktop) return;
    if (!CaptureAvailable(id <= kCmdCaptureClient)) return;
    // The toolbar is a window of its own: it leaves the screen too, so that no capture
    // (and no pick on the frozen screen) shows it.
    const bool toolbarUp = ToolbarWindow() && IsWindowVisible(ToolbarWindow());
    if (toolbarUp) HideToolbar();
    if (id != kCmdCaptureDesktop) ShowWindow(hMainWnd, SW_HIDE);
    Capture(id);
    ThawScreenImage();
    // The main window is back whatever happened.
    if (!IsWindowVisible(hMainWnd)) ShowWindow(hMainWnd, SW_SHOWNORMAL);
    if (toolbarUp) ShowToolbar();
}
