// The selection frame: its geometry, the eight pattern brushes, drawing and erasing it,
// the animation timer and the area shown in the title.
#include "shell/selection.h"
#include "shell/selection_internal.h"

#include "document/dib_image.h"
#include "resources/tamso_resources.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/view.h"

#include <algorithm>
#include <cstdio>

namespace area {
AreaState st;

bool Detached() {
    return st.state != None && st.detachedLevel > 0;
}

// Turns the inclusive rectangle into exclusive pieces that lie wholly outside it, so the frame
// covers none of the area's own pixels.
FramePieces FramePiecesInPicture(const RECT& a, int t, bool plain) {
    const int l = a.left, t0 = a.top, r = a.right, b = a.bottom;
    FramePieces p;
    // Each edge takes one corner, so the four never overlap. For an area from 10 to 19 both ways
    // and t = 1: left {9, 9, 10, 20}, bottom {9, 20, 20, 21}, right {20, 10, 21, 21}, top {10, 9,
    // 21, 10}.
    p.edges[0] = {l - t, t0 - t, l, b + 1};             // left
    p.edges[1] = {l - t, b + 1, r + 1, b + t + 1};      // bottom
    p.edges[2] = {r + 1, t0, r + t + 1, b + t + 1};     // right
    p.edges[3] = {l, t0 - t, r + t + 1, t0};            // top
    if (plain) {
        // The handles are squares of side 2 * t + 1, each sharing one pixel with the frame's outer
        // corner: 3 pixels wide at t = 1, 9 at t = 4.
        p.handles[0] = {l - 3 * t, t0 - 3 * t, l - t + 1, t0 - t + 1};     // top-left
        p.handles[1] = {l - 3 * t, b + t, l - t + 1, b + 3 * t + 1};       // bottom-left
        p.handles[2] = {r + t, b + t, r + 3 * t + 1, b + 3 * t + 1};       // bottom-right
        p.handles[3] = {r + t, t0 - 3 * t, r + 3 * t + 1, t0 - t + 1};     // top-right
        p.handleCount = 4;
    }
    return p;
}

FramePieces FrameGeometry(const RECT& a, int t, bool plain, int posX, int posY, int width,
                          int height) {
    FramePieces p = FramePiecesInPicture(a, t, plain);
    auto place = [&](RECT& r) {
        // A piece wholly outside collapses to an empty rectangle, which Visible then leaves out.
        // With posX 30 and width 100, a piece from 95 to 105 becomes 65 to 70. The scroll position
        // must not exceed the size, as std::clamp needs its lower bound first.
        r.left = std::clamp(int(r.left) - posX, 0, width - posX);
        r.right = std::clamp(int(r.right) - posX, 0, width - posX);
        r.top = std::clamp(int(r.top) - posY, 0, height - posY);
        r.bottom = std::clamp(int(r.bottom) - posY, 0, height - posY);
    };
    for (RECT& r : p.edges) place(r);
    for (int i = 0; i < p.handleCount; ++i) place(p.handles[i]);
    return p;
}

namespace {
// The frame keeps its screen size at every zoom: it lies around the area's view
// rectangle, clamped to the picture's view size.
FramePieces CurrentPieces() {
    const ViewScroller& s = ViewScroll();
    const RECT v = PictureToView(st.rect);
    // PictureToView gives exclusive right and bottom sides while FrameGeometry expects inclusive
    // ones, hence the - 1.
    return FrameGeometry(RECT{v.left, v.top, v.right - 1, v.bottom - 1}, st.frameWidth,
                         st.detachedLevel == 0, s.posX, s.posY, ViewWidth(), ViewHeight());
}

bool Visible(const RECT& r) {
    return r.right > r.left && r.bottom > r.top;
}
} // namespace

void DrawFrame() {
    if (st.state == None || st.frameHidden || st.frameErasing || !hMainWnd) return;
    if (!currentImage.HasImage() || PaintSuppressed() || FullScreenUp() || IsIconic(hMainWnd))
        return;
    // Plain areas use brushes 0 to 3 and detached ones 4 to 7: phase 2 with level 4 picks brush 6.
    // Without the full set a solid black or white stock brush still tells the two kinds apart.
    HBRUSH brush = st.brushesLoaded
                       ? st.brushes[(st.animPhase + st.detachedLevel) & 7]
                       : static_cast<HBRUSH>(
                             GetStockObject(st.detachedLevel ? BLACK_BRUSH : WHITE_BRUSH));
    FramePieces p = CurrentPieces();
    HDC dc = GetDC(hMainWnd);
    if (!dc) return;
    for (const RECT& r : p.edges)
        if (Visible(r)) FillRect(dc, &r, brush);
    for (int i = 0; i < p.handleCount; ++i)
        if (Visible(p.handles[i])) FillRect(dc, &p.handles[i], brush);
    ReleaseDC(hMainWnd, dc);
}

// Nothing is saved from under the frame: its pieces are invalidated and the window repaints them
// at once. Call it while the rectangle, width, level and scroll position are still those the frame
// was drawn with, or other pieces are repainted and the old ones stay.
void EraseFrame() {
    if (st.frameErasing || st.state == None || !hMainWnd || !currentImage.HasImage()) return;
    // While this is set DrawFrame returns at once, so the repaint in UpdateWindow cannot bring the
    // frame back, and a nested erase ends immediately.
    st.frameErasing = true;
    FramePieces p = CurrentPieces();
    for (const RECT& r : p.edges)
        if (Visible(r)) InvalidateRect(hMainWnd, &r, FALSE);
    for (int i = 0; i < p.handleCount; ++i)
        if (Visible(p.handles[i])) InvalidateRect(hMainWnd, &p.handles[i], FALSE);
    UpdateWindow(hMainWnd);
    st.frameErasing = false;
}

void AdvancePhase() {
    // The phase runs 0 to 3 only, because DrawFrame adds the level to reach the other four
    // brushes.
    if (settings.AnimateAreaFrame) st.animPhase = (st.animPhase + 1) & 3;
}

void StartTimer() {
    if (!hMainWnd) return;
    if (st.timerRunning) KillTimer(hMainWnd, kFrameTimer);
    // When SetTimer fails the flag stays false, and StopTimer then has no timer to kill.
    st.timerRunning = SetTimer(hMainWnd, kFrameTimer, kFrameTimerMs, nullptr) != 0;
}

void StopTimer() {
    if (st.timerRunning && hMainWnd) KillTimer(hMainWnd, kFrameTimer);
    st.timerRunning = false;
}

RECT OnScreen(const RECT& r) {
    const ViewScroller& s = ViewScroll();
    const RECT v = PictureToView(r);
    return RECT{v.left - s.posX, v.top - s.posY, v.right - s.posX, v.bottom - s.posY};
}

void RepaintNow(const RECT& pictureRect) {
    if (!hMainWnd) return;
    RECT r = OnScreen(pictureRect);
    InvalidateRect(hMainWnd, &r, FALSE);
    // UpdateWindow paints before it returns, so callers must set the area's state first for the
    // repaint to show it.
    UpdateWindow(hMainWnd);
}

void ShowAreaInTitle() {
    if (!hMainWnd) return;
    char text[64];
    // Both corners belong to the area, hence the + 1: from 10, 20 to 19, 24 the title reads "10,
    // 20: 10x5".
    std::snprintf(text, sizeof text, "%d, %d: %dx%d", int(st.rect.left), int(st.rect.top),
                  int(st.rect.right - st.rect.left + 1), int(st.rect.bottom - st.rect.top + 1));
    SetWindowText(hMainWnd, text);
}

// The frame is erased first, since EraseFrame does nothing once the state is None. The pixels in
// selectionImage are left for the caller to clear.
void RemoveArea() {
    EraseFrame();
    StopTimer();
    st.state = None;
    st.detachedLevel = 0;
    st.frameHidden = false;
}
} // namespace area

using namespace area;

void InstallFrameBrushes() {
    ReleaseSelectionArea();
    bool ok = true;
    // Stops at the first brush that cannot be made.
    for (int i = 0; i < 8 && ok; ++i) {
        HBITMAP bitmap = LoadBitmap(hInstance, MAKEINTRESOURCE(kFrameBitmapFirst + i));
        st.brushes[i] = bitmap ? CreatePatternBrush(bitmap) : nullptr;
        // A pattern brush keeps its own copy of the pattern, so the bitmap can go at once.
        if (bitmap) DeleteObject(bitmap);
        ok = st.brushes[i] != nullptr;
    }
    // All eight brushes or none: a partial set is freed, and DrawFrame falls back to the stock
    // brushes.
    if (!ok) ReleaseSelectionArea();
    st.brushesLoaded = ok;
}

void ReleaseSelectionArea() {
    for (HBRUSH& b : st.brushes) {
        if (b) DeleteObject(b);
        // Cleared so that a repeated call finds nothing to delete; InstallFrameBrushes calls this
        // before every load.
        b = nullptr;
    }
    st.brushesLoaded = false;
}

void SetFrameWidth(bool thick) {
    // Erased at the old width: after a change from thick to thin, the outer rim would otherwise
    // stay on screen.
    EraseFrame();
    st.frameWidth = (thick ? 4 : 1) * InterfaceScale();
    DrawFrame();
}
