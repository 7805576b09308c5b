// Fitting and placing the main window for the picture: the window follows the picture
// (AutoResize) or keeps its size, scroll ranges for what does not fit, the position
// mode, and the abbreviated menu titles of a narrow window.
#include "document/dib_image.h"
#include "shell/command_table.h"
#include "resources/tamso_resources.h"
#include "settings/settings.h"
#include "shell/toolbar.h"
#include "shell/shell_state.h"
#include "shell/view_internal.h"

#include <algorithm>

using namespace view;

namespace {
bool fitting = false;
int fullMenuWidth = 0;
int shortMenuWidth = 0;
bool shortTitles = false;

constexpr const char* kFullTitles[] = {"&File", "&Edit", "&Retouch", "&Options", "&Help"};
constexpr const char* kShortTitles[] = {"&F", "&E", "&R", "&O", "&H"};

int Metric(int index) {
    return GetSystemMetrics(index);
}

RECT ClientOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// Renames the pop-up titles only when the form changes (the pop-ups stay the same).
void ChooseMenuTitles(int windowWidth) {
    if (!hMainMenu) return;
    bool wantShort = windowWidth < fullMenuWidth;
    if (wantShort == shortTitles) return;
    const char* const* titles = wantShort ? kShortTitles : kFullTitles;
    int count = std::min(GetMenuItemCount(hMainMenu), 5);
    for (int i = 0; i < count; ++i) {
        HMENU popup = GetSubMenu(hMainMenu, i);
        if (popup)
            ModifyMenu(hMainMenu, UINT(i), MF_BYPOSITION | MF_POPUP, uintptr_t(popup), titles[i]);
    }
    shortTitles = wantShort;
    if (GetMenu(hMainWnd) == hMainMenu) DrawMenuBar(hMainWnd);
}

struct Bars {
    bool horizontal = false, vertical = false;
};

// The two rounds that decide the bars of a window whose client area is (availW, availH).
void BarsForFixedClient(int w, int h, int& availW, int& availH, Bars& bars) {
    int hBar = Metric(SM_CYHSCROLL), vBar = Metric(SM_CXVSCROLL);
    for (int round = 0; round < 2; ++round) {
        if (availW < w && !bars.horizontal) {
            availH -= hBar;
            bars.horizontal = true;
        }
        if (availH < h && !bars.vertical) {
            availW -= vBar;
            bars.vertical = true;
        }
    }
}

struct Fit {
    int clientW = 0, clientH = 0;
    int rangeX = 0, rangeY = 0;
    int menuAllowance = 0; // menu-bar lines added for a bar that will wrap
    Bars bars;
};

// The window follows the picture, up to the maximised client area.
Fit FitFollowingPicture(int w, int h, int availW, int availH) {
    Fit f;
    int hBar = Metric(SM_CYHSCROLL), vBar = Metric(SM_CXVSCROLL), cyMenu = Metric(SM_CYMENU);
    f.clientW = availW;
    f.clientH = availH;
    int extraW = 0, extraH = 0;
    if (settings.ShowSBars) {
        for (int round = 0; round < 2; ++round) {
            if (w + extraW > availW && !f.bars.horizontal) {
                extraH = hBar;
                f.bars.horizontal = true;
            }
            if (h + extraH > availH && !f.bars.vertical) {
                extraW = vBar;
                f.bars.vertical = true;
            }
        }
    }
    bool allowanceMarked = false;
    for (;;) {
        if (w + extraW >= availW) {
            f.rangeX = w + extraW - availW;
            break;
        }
        f.rangeX = 0;
        f.clientW = w + extraW;
        if (f.clientW >= shortMenuWidth || allowanceMarked) break;
        // Narrower than the short menu bar: it will wrap onto a second line.
        extraH += cyMenu;
        f.menuAllowance = 1;
        if (h + extraH <= availH || f.bars.vertical) break;
        extraW += vBar;
        f.bars.vertical = true;
        allowanceMarked = true;
    }
    if (h + extraH < availH) {
        f.rangeY = 0;
        f.clientH = h + extraH;
    } else {
        f.rangeY = h + extraH - availH;
    }
    return f;
}

// The ranges the window really needs once it stands: its client area read back (the
// menu bar may have taken more lines than allowed for) less the bars it will show.
void RangesForClient(int w, int h, const RECT& client, int& rangeX, int& rangeY) {
    int cw = client.right, ch = client.bottom;
    Bars bars;
    if (settings.ShowSBars) BarsForFixedClient(w, h, cw, ch, bars);
    rangeX = std::max(0, w - cw);
    rangeY = std::max(0, h - ch);
}
} // namespace

int FullMenuWidth() {
    return fullMenuWidth;
}
int ShortMenuWidth() {
    return shortMenuWidth;
}
bool ShortMenuTitles() {
    return shortTitles;
}

POINT PlaceWindow(int width, int height) {
    RECT current{};
    GetWindowRect(hMainWnd, &current);
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    int screenW = desk.right, screenH = desk.bottom;
    int fx = Metric(SM_CXFRAME), fy = Metric(SM_CYFRAME);
    width = std::min(width, screenW + 2 * fx);
    height = std::min(height, screenH + 2 * fy);
    switch (settings.PosMode) {
    case kCmdPlaceLeftTop:
        return {-fx, -fy};
    case kCmdPlaceLeftBottom:
        return {-fx, screenH - height + fy};
    case kCmdPlaceRightTop:
        return {screenW + fx - width, -fy};
    case kCmdPlaceRightBottom:
        return {screenW + fx - width, screenH - height + fy};
    case kCmdPlaceCenter:
        return {(screenW - width) / 2, (screenH - height) / 2};
    default:
        return {current.left, current.top}; // 105, and values out of range
    }
}

void FitWindow() {
    if (fitting || !hMainWnd) return;
    // While a reader or writer runs (its busy menu can change the bar's lines) the window
    // keeps its size; the flow re-fits it when it ends.
    if (!currentImage.IsIdle()) return;
    fitting = true;
    paintSuppressed = true;
    if (IsIconic(hMainWnd)) {
        if (!settings.PopupIcon) {
            if (currentImage.HasImage()) PaintIconThumbnail(nullptr);
            paintSuppressed = false;
            fitting = false;
            return;
        }
        OpenIcon(hMainWnd);
    }
    UseScrollBars(settings.ShowSBars != 0);
    ResetScroll(0, 0, 0, 0);

    bool has = currentImage.HasImage();
    int ncW = 2 * Metric(SM_CXFRAME);
    int ncH = Metric(SM_CYCAPTION) + Metric(SM_CYMENU) + 2 * Metric(SM_CYFRAME);
    int rangeX = 0, rangeY = 0;
    if (!has) {
        if (!IsZoomed(hMainWnd) && settings.AutoResize) {
            // The empty window is interface: its size follows the interface scale.
            const int w = 320 * InterfaceScale(), h = 400 * InterfaceScale();
            POINT at = PlaceWindow(w, h);
            SetWindowPos(hMainWnd, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RECT r{};
        GetWindowRect(hMainWnd, &r);
        ChooseMenuTitles(r.right - r.left);
    } else {
        // The picture as the view shows it: its own size at 1:1.
        int w = ViewWidth(), h = ViewHeight();
        int availW = Metric(SM_CXFULLSCREEN);
        int availH = Metric(SM_CYFULLSCREEN) - Metric(SM_CYMENU);
        Fit f;
        if (IsZoomed(hMainWnd)) {
            f.clientW = availW;
            f.clientH = availH;
            int aw = availW, ah = availH;
            if (settings.ShowSBars) BarsForFixedClient(w, h, aw, ah, f.bars);
            f.rangeX = std::max(0, w - aw);
            f.rangeY = std::max(0, h - ah);
        } else if (settings.AutoResize) {
            f = FitFollowingPicture(w, h, availW, availH);
        } else {
            RECT wr{};
            GetWindowRect(hMainWnd, &wr);
            f.clientW = wr.right - wr.left - ncW;
            f.clientH = wr.bottom - wr.top - ncH;
            int aw = f.clientW, ah = f.clientH;
            if (f.clientW < shortMenuWidth) ah -= Metric(SM_CYMENU);
            if (settings.ShowSBars) BarsForFixedClient(w, h, aw, ah, f.bars);
            f.rangeX = std::max(0, w - aw);
            f.rangeY = std::max(0, h - ah);
        }
        // No window is narrower than the system allows; the picture then has grey
        // beside it.
        int winW = std::max(f.clientW + ncW, Metric(SM_CXMIN));
        int winH = f.clientH + ncH;
        ChooseMenuTitles(winW);
        POINT at = PlaceWindow(winW, winH);
        if (IsZoomed(hMainWnd)) {
            // A maximised window keeps the size it was given (by the window manager, whose
            // screen may hold panels); the ranges follow its client area.
            RangesForClient(w, h, ClientOf(hMainWnd), f.rangeX, f.rangeY);
        } else {
            SetWindowPos(hMainWnd, nullptr, at.x, at.y, winW, winH, SWP_NOZORDER | SWP_NOACTIVATE);
        }

        // A menu bar that wraps onto more lines than allowed for would cover the top of
        // the picture: the window grows by what it took (up to the screen's height), and
        // the ranges follow the client area that results.
        if (!IsZoomed(hMainWnd)) {
            RECT client = ClientOf(hMainWnd);
            int wanted = f.clientH - f.menuAllowance * Metric(SM_CYMENU);
            RECT desk{};
            GetWindowRect(GetDesktopWindow(), &desk);
            int tallest = desk.bottom + 2 * Metric(SM_CYFRAME);
            if (client.bottom < wanted && winH < tallest) {
                winH = std::min(tallest, winH + wanted - client.bottom);
                at = PlaceWindow(winW, winH);
                SetWindowPos(hMainWnd, nullptr, at.x, at.y, winW, winH,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                RangesForClient(w, h, ClientOf(hMainWnd), f.rangeX, f.rangeY);
            }
        }
        rangeX = f.rangeX;
        rangeY = f.rangeY;
    }

    ResetScroll(rangeX, rangeY, 0, 0);
    RECT client = ClientOf(hMainWnd);
    ResetScroll(rangeX, rangeY, rangeX ? client.right / 4 : 0, rangeY ? client.bottom / 4 : 0);
    paintSuppressed = false;
    InvalidateRect(hMainWnd, nullptr, TRUE);
    ToolbarFollowWindow();
    // Re-fitting follows every change of the picture's size and every load: the icon's
    // thumbnail is made again from the picture as it is now.
    DiscardIconThumbnail();
    UpdateWindowIcon();
    fitting = false;
}

namespace view {
void RefitScrollRanges() {
    if (fitting || !hMainWnd) return;
    // The bars going off and on change the client area (WM_SIZE): that is no re-fit.
    fitting = true;
    ResetScroll(0, 0, 0, 0); // the bars off: the whole client area
    int w = ViewWidth(), h = ViewHeight();
    RECT client = ClientOf(hMainWnd);
    int rangeX = 0, rangeY = 0;
    RangesForClient(w, h, client, rangeX, rangeY);
    ResetScroll(rangeX, rangeY, 0, 0);
    client = ClientOf(hMainWnd);
    ResetScroll(rangeX, rangeY, rangeX ? client.right / 4 : 0, rangeY ? client.bottom / 4 : 0);
    fitting = false;
}

RECT FitBox() {
    if (hMainWnd && settings.AutoResize && !IsZoomed(hMainWnd))
        return RECT{0, 0, Metric(SM_CXFULLSCREEN), Metric(SM_CYFULLSCREEN) - Metric(SM_CYMENU)};
    // The client area with the bars the picture needs now given back.
    RECT c = ClientOf(hMainWnd);
    if (scroller.barsVisible && scroller.maxY > 0) c.right += Metric(SM_CXVSCROLL);
    if (scroller.barsVisible && scroller.maxX > 0) c.bottom += Metric(SM_CYHSCROLL);
    return c;
}
} // namespace view

void MeasureMenuWidths() {
    shortTitles = false; // a freshly loaded main menu has the full titles
    if (!hMainWnd || !hMainMenu) return;
    int narrowest = std::max(1, Metric(SM_CXMIN));
    int widest = std::max(narrowest, Metric(SM_CXFULLSCREEN));
    auto setWidth = [](int width) {
        SetWindowPos(hMainWnd, nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return ClientOf(hMainWnd).bottom;
    };
    int oneLine = setWidth(widest);
    // The narrowest width whose client height is still that of a one-line bar; both
    // single steps stay inside the system's limits, so they always end.
    auto search = [&](int upper) {
        int lo = narrowest, hi = std::max(narrowest, upper), width = hi;
        while (lo <= hi) {
            width = lo + (hi - lo) / 2;
            if (setWidth(width) == oneLine)
                hi = width - 1;
            else
                lo = width + 1;
        }
        while (setWidth(width) < oneLine && width < widest) ++width;
        while (width > narrowest && setWidth(width) == oneLine) --width;
        return width;
    };
    fullMenuWidth = search(widest) + 1;
    HMENU shortMenu = LoadMenu(hInstance, MAKEINTRESOURCE(kShortMenu));
    if (shortMenu) {
        SetMenu(hMainWnd, shortMenu);
        shortMenuWidth = search(fullMenuWidth - 1) + 2;
        SetMenu(hMainWnd, hMainMenu);
        DestroyMenu(shortMenu);
    } else {
        shortMenuWidth = fullMenuWidth;
    }
    SetWindowPos(hMainWnd, nullptr, 0, 0, 320, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
