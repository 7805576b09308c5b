// The mouse over the picture and timer 2: drawing a new area (rubber band), moving the
// frame of a plain area, dragging a detached area with its pixels, and scrolling when
// the pointer reaches the window's edges meanwhile.
#include "shell/selection.h"
#include "shell/selection_internal.h"

#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

#include <algorithm>

namespace area {
namespace {
// Presses, moves, releases and timer ticks drive a small state machine held in the shared `st`.
// ButtonDown tests what was hit and enters Drawing, Moving or Dragging with the mouse captured.
// Track then updates `st.rect` from the pointer and `st.anchor`, and the release of the last
// button returns the state to Idle or removes an empty area. `st.rect` is in picture pixels with
// its right and bottom edges included, while the frame and its handles are hit in view pixels.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void Shift(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Right and bottom are excluded here, so an inclusive area rectangle must be widened by one before
// it is tested.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Needs a picture: a width of 0 would put the upper bound at -1, below the lower one, which
// std::clamp does not allow.
POINT ClampToPicture(POINT p) {
    return POINT{std::clamp(int(p.x), 0, currentImage.Width() - 1),
                 std::clamp(int(p.y), 0, currentImage.Height() - 1)};
}

POINT ToPicture(POINT client) {
    return ClientToPicture(client);
}

// The client point in view pixels (scrolling undone), where the frame's pieces lie.
POINT ToViewPoint(POINT client) {
    const ViewScroller& s = ViewScroll();
    return POINT{client.x + s.posX, client.y + s.posY};
}

void StartNewArea(POINT p) {
    DropArea(false);
    SetCapture(hMainWnd);
    st.state = Drawing;
    p = ClampToPicture(p);
    // Both corners start on the pressed pixel. If no move follows, the equal edges make ButtonUp
    // remove the area again.
    st.rect = RECT{p.x, p.y, p.x, p.y};
    st.anchor = p;
    st.detachedLevel = 0;
    ShowAreaInTitle();
    StartTimer();
}

void StartMoving(POINT p) {
    SetCapture(hMainWnd);
    st.state = Moving;
    st.anchor = p;
    ShowAreaInTitle();
}

// Resizing is drawing again with the corner opposite the grabbed handle as the anchor. The
// rectangle itself stays as it is until Track next runs.
void StartRubberBandFrom(POINT opposite) {
    SetCapture(hMainWnd);
    st.state = Drawing;
    st.anchor = opposite;
    ShowAreaInTitle();
}

void StartDragging(POINT p) {
    SetCapture(hMainWnd);
    st.state = Dragging;
    EraseFrame();
    st.frameHidden = true;
    // Track compares clamped points, so an unclamped anchor would make the pixels jump on the
    // first move.
    st.anchor = ClampToPicture(p);
    ShowAreaInTitle();
}

void ButtonDown(bool right, POINT client) {
    if (!currentImage.HasImage() || InterfaceBusy()) return;
    // A second button starts nothing of its own; during a drag it only shows the hidden frame
    // until one button is released.
    if (++st.buttonsDown >= 2) {
        st.buttonsDown = 2;
        if (st.state == Dragging) {
            st.frameHidden = false;
            DrawFrame();
        }
        return;
    }
    POINT p = ToPicture(client);
    const RECT r = st.rect;
    const RECT inside{r.left, r.top, r.right + 1, r.bottom + 1};
    if (st.state == None) {
        StartNewArea(p);
        return;
    }
    // The frame and its handles keep their screen size at every zoom: they are hit in
    // view pixels, around the area's view rectangle.
    const POINT v = ToViewPoint(client);
    const RECT inView = PictureToView(r);
    FramePieces pieces = FramePiecesInPicture(
        RECT{inView.left, inView.top, inView.right - 1, inView.bottom - 1}, st.frameWidth,
        st.detachedLevel == 0);
    // Edges are tested before handles, so an edge wins where the two overlap.
    bool onEdge = std::any_of(std::begin(pieces.edges), std::end(pieces.edges),
                              [&](const RECT& e) { return Inside(e, v); });
    if (st.detachedLevel == 0) {
        if (Inside(inside, p)) {
            // The left button cuts the pixels out of the picture, the right one drags a copy. If
            // detaching fails no drag starts, and the press stays counted until its release.
            if (!DetachArea(!right)) return;
            StartDragging(p);
        } else if (onEdge) {
            StartMoving(p);
        } else if (Inside(pieces.handles[0], v)) {
            // Handles 0 to 3 run top-left, bottom-left, bottom-right, top-right; each passes the
            // corner diagonally across.
            StartRubberBandFrom(POINT{r.right, r.bottom});
        } else if (Inside(pieces.handles[1], v)) {
            StartRubberBandFrom(POINT{r.right, r.top});
        } else if (Inside(pieces.handles[2], v)) {
            StartRubberBandFrom(POINT{r.left, r.top});
        } else if (Inside(pieces.handles[3], v)) {
            StartRubberBandFrom(POINT{r.left, r.bottom});
        } else {
            StartNewArea(p);
        }
        return;
    }
    if (Inside(inside, p) || onEdge) {
        StartDragging(p);
    } else {
        ApplyArea();
        // This press is taken off the count at once; the check in ButtonUp keeps its release from
        // going below zero.
        --st.buttonsDown;
    }
}

void ButtonUp() {
    if (st.buttonsDown > 0) --st.buttonsDown;
    if (st.buttonsDown > 0) {
        if (st.state == Dragging) {
            EraseFrame();
            st.frameHidden = true;
        }
        return;
    }
    st.buttonsDown = 0;
    // Read before the switch, which leaves the tracking states.
    bool wasTracking = Tracking();
    switch (st.state) {
    case Drawing:
        // The edges are inclusive, so this also drops an area one pixel wide or high:
        // {40,30,40,90} covers a single column and is removed.
        if (st.rect.left == st.rect.right || st.rect.top == st.rect.bottom)
            RemoveArea();
        else
            st.state = Idle;
        break;
    case Moving:
        st.state = Idle;
        break;
    case Dragging:
    case OldPlace:
        st.state = Idle;
        st.frameHidden = false;
        DrawFrame();
        break;
    default:
        break;
    }
    if (!wasTracking && GetCapture() != hMainWnd) return;
    if (GetCapture() == hMainWnd) ReleaseCapture();
    UpdateTitle();
}

// Scrolls by half a page when the pointer is at an edge of the client area.
void AutoScroll(POINT client) {
    RECT c{};
    GetClientRect(hMainWnd, &c);
    const ViewScroller& s = ViewScroll();
    auto scroll = [&](int bar, int pos, int step) {
        // The frame is erased before the view moves; Track draws it again at its end.
        EraseFrame();
        ScrollView(bar, SB_THUMBPOSITION, pos + step);
    };
    if (s.maxX > 0) {
        // With a client area 800 wide, x of 799 or more scrolls right and x of 1 or less scrolls
        // left. The captured pointer may lie well outside.
        if (client.x >= c.right - 1)
            scroll(SB_HORZ, s.posX, s.pageX / 2);
        else if (client.x <= c.left + 1)
            scroll(SB_HORZ, s.posX, -(s.pageX / 2));
    }
    if (s.maxY > 0) {
        if (client.y >= c.bottom - 1)
            scroll(SB_VERT, s.posY, s.pageY / 2);
        else if (client.y <= c.top + 1)
            scroll(SB_VERT, s.posY, -(s.pageY / 2));
    }
}

// Scrolling comes before the conversion to picture coordinates, so the point is taken at the new
// scroll position. The timer calls this too, which keeps the view scrolling while the mouse rests
// at an edge.
void Track(POINT client) {
    AdvancePhase();
    AutoScroll(client);
    RECT c{};
    GetClientRect(hMainWnd, &c);
    // The inner max keeps the bounds in order when the client area is empty.
    client.x = std::clamp(int(client.x), int(c.left), std::max(int(c.left), int(c.right) - 1));
    client.y = std::clamp(int(client.y), int(c.top), std::max(int(c.top), int(c.bottom) - 1));
    POINT p = ClampToPicture(ToPicture(client));
    const RECT before = st.rect;
    switch (st.state) {
    case Drawing: {
        // Sorting the corners lets the pointer cross the anchor: anchor (50,40) and pointer
        // (20,60) give {20,40,50,60}.
        RECT next{std::min(st.anchor.x, p.x), std::min(st.anchor.y, p.y),
                  std::max(st.anchor.x, p.x), std::max(st.anchor.y, p.y)};
        if (!Same(next, st.rect)) {
            EraseFrame();
            st.rect = next;
        }
        break;
    }
    case Moving: {
        // The shift is limited so that the whole frame stays in the picture. With a width of 100
        // and an area from 10 to 30, dx ranges from -10 to 69.
        int dx = std::clamp(int(p.x - st.anchor.x), int(-st.rect.left),
                            currentImage.Width() - 1 - int(st.rect.right));
        int dy = std::clamp(int(p.y - st.anchor.y), int(-st.rect.top),
                            currentImage.Height() - 1 - int(st.rect.bottom));
        if (dx || dy) {
            EraseFrame();
            Shift(st.rect, dx, dy);
        }
        // The anchor advances only by the shift applied. After the frame stops at a border, the
        // pointer must come back to the place it grabbed before the frame follows again.
        st.anchor.x += dx;
        st.anchor.y += dy;
        break;
    }
    case Dragging:
        if (p.x != st.anchor.x || p.y != st.anchor.y) {
            // OldPlace keeps the area from being drawn while the place it left is repainted;
            // Dragging must be back before the new place is painted. Only the pointer is clamped
            // here, so the area may hang over the picture's border.
            st.state = OldPlace;
            EraseFrame();
            Shift(st.rect, p.x - st.anchor.x, p.y - st.anchor.y);
            RepaintNow(before);
            st.state = Dragging;
            RepaintNow(st.rect);
            st.anchor = p;
        }
        break;
    default:
        return;
    }
    if (!Same(before, st.rect)) ShowAreaInTitle();
    DrawFrame();
}

POINT CursorInClient() {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hMainWnd, &p);
    return p;
}
} // namespace

// OldPlace counts as tracking, but AreaMouse and AreaTimer leave it out, so an event handled
// during that repaint does not enter Track again.
bool Tracking() {
    return st.state == Drawing || st.state == Moving || st.state == Dragging ||
           st.state == OldPlace;
}

LRESULT AreaMouse(HWND, UINT message, WPARAM, LPARAM lParam) {
    // These macros keep the sign, needed because a captured mouse reports negative coordinates
    // left of or above the client area.
    POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ButtonDown(message == WM_RBUTTONDOWN, client);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        ButtonUp();
        break;
    case WM_MOUSEMOVE:
        if (st.state == Drawing || st.state == Moving || st.state == Dragging) Track(client);
        break;
    default:
        break;
    }
    return 0;
}

void AreaTimer() {
    if (st.state == Drawing || st.state == Moving || st.state == Dragging) {
        Track(CursorInClient());
        return;
    }
    if (st.state == None) return;
    // An area at rest only has its frame advanced and redrawn.
    AdvancePhase();
    DrawFrame();
}
} // namespace area
