// Window geometry: the layer's own non-client area (frame, caption, menu bar lines,
// scroll bars), client rectangles, moving and sizing, coordinate mapping, and the
// placement of the Qt widgets that show it.
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

#include <QApplication>
#include <cstring>
#include "platform/text.h"

#include <algorithm>

namespace layer {

// Derives the space around the client area from the style bits and the current display profile.
// Nothing is cached, so a changed style, menu or scroll bar counts from the next call on. Null and
// the desktop get an untouched NonClient.
NonClient NonClientOf(HWND h) {
    NonClient nc;
    if (!h || h->kind == Kind::Desktop) return nc;
    const auto& p = steering::CurrentDisplayProfile();
    bool ownBars = h->kind == Kind::Window || h->kind == Kind::Dialog;
    // A child never gets a caption or menu height here, and only the Window and Dialog kinds get a
    // frame, one pixel wide, when WS_BORDER is set.
    if (h->parent) {
        if (ownBars && (h->style & WS_BORDER)) nc.frameX = nc.frameY = 1;
    } else {
        // WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so a captioned sizing window matches
        // every branch. The sizing frame has to be tested first and the plain border last.
        if (h->style & WS_THICKFRAME) {
            nc.frameX = p.cxFrame;
            nc.frameY = p.cyFrame;
        } else if ((h->style & WS_DLGFRAME) || (h->style & DS_MODALFRAME)) {
            nc.frameX = p.cxDlgFrame;
            nc.frameY = p.cyDlgFrame;
        } else if (h->style & WS_BORDER) {
            nc.frameX = p.cxBorder;
            nc.frameY = p.cyBorder;
        }
        // WS_CAPTION is two bits, so the whole mask is compared. A plain non-zero test would give
        // a caption to a window that has only a border.
        if ((h->style & WS_CAPTION) == WS_CAPTION) nc.caption = p.cyCaption;
        if (h->menu && !h->iconic) {
            // The number of menu lines is asked for the width inside the frame, so frameX must be
            // settled by now. A change of width alone can therefore change the client height too.
            int w = h->rect.right - h->rect.left - 2 * nc.frameX;
            nc.menuLines = MenuBarLinesFor(h->menu, w);
            nc.menu = nc.menuLines * p.cyMenu;
        }
    }
    if (ownBars && !h->iconic) {
        if (h->vbar.Visible()) nc.vbar = p.cxVScroll;
        if (h->hbar.Visible()) nc.hbar = p.cyHScroll;
    }
    return nc;
}

// Apart from the desktop, which returns its own rect, the result starts at 0,0 and right and
// bottom are the client size. With a width of 200, a frame of 4 and a vertical bar of 16, the
// client is 200 - 8 - 16 = 176 wide. A window smaller than its frame gives 0, not a negative size.
RECT ClientRectOf(HWND h) {
    if (!h) return {0, 0, 0, 0};
    if (h->kind == Kind::Desktop) return h->rect;
    if (h->iconic) return {0, 0, 32, 32};
    NonClient nc = NonClientOf(h);
    int w = h->rect.right - h->rect.left - 2 * nc.frameX - nc.vbar;
    int hh = h->rect.bottom - h->rect.top - 2 * nc.frameY - nc.caption - nc.menu - nc.hbar;
    return {0, 0, std::max(0, w), std::max(0, hh)};
}

// Screen position of the client area's top left corner. A child's rect is relative to its parent's
// client area, so the recursion adds up the origins of the ancestors. A top window at 100,50 with
// a frame of 4, a caption of 20 and a menu of 20 gives 104,94; a frameless child at 10,10 in it
// gives 114,104.
POINT ClientOrigin(HWND h) {
    if (!h || h->kind == Kind::Desktop) return {0, 0};
    NonClient nc = NonClientOf(h);
    POINT o{h->rect.left + nc.frameX, h->rect.top + nc.frameY + nc.caption + nc.menu};
    if (h->parent) {
        POINT po = ClientOrigin(h->parent);
        o.x += po.x;
        o.y += po.y;
    }
    return o;
}

// One hidden or dead ancestor is enough to make a window invisible, whatever its own flag says.
bool ReallyVisible(HWND h) {
    for (; h; h = h->parent)
        if (!h->visible || h->dead) return false;
    return true;
}

// Pushes the layer's rectangles out to the Qt widgets. The layer's rect is the source here and is
// not changed.
void SyncQtGeometry(HWND h) {
    if (!Alive(h)) return;
    NonClient nc = NonClientOf(h);
    RECT c = ClientRectOf(h);
    int w = h->rect.right - h->rect.left, hh = h->rect.bottom - h->rect.top;
    if (h->top) {
        auto* top = static_cast<TopWidget*>(h->top.data());
        bool captioned = (h->style & WS_CAPTION) == WS_CAPTION;
        // With a caption the Qt window covers only the part inside the frame and below the
        // caption; without one it covers the whole rect.
        QRect g = captioned ? QRect(h->rect.left + nc.frameX, h->rect.top + nc.frameY + nc.caption,
                                    w - 2 * nc.frameX, hh - 2 * nc.frameY - nc.caption)
                            : QRect(h->rect.left, h->rect.top, w, hh);
        // The client area may shrink to 0, but the Qt window is kept at one pixel or more each
        // way.
        g.setWidth(std::max(1, g.width()));
        g.setHeight(std::max(1, g.height()));
        if (!h->iconic) {
            // Resizing or moving a visible widget delivers its Qt events at once, inside these
            // calls. The flag is up for exactly that time and marks them as the layer's own
            // changes.
            top->syncing = true;
            // A dialog without a sizing frame has one size: the window manager offers
            // neither resizing nor maximising.
            if (h->kind == Kind::Dialog && !(h->style & WS_THICKFRAME) && top->size() != g.size())
                top->setFixedSize(g.size());
            if (top->geometry() != g) top->setGeometry(g);
            top->syncing = false;
        }
        // Offset of the client area inside the Qt window. A captioned widget already starts inside
        // the frame, an uncaptioned one has to skip it, and both contain the menu lines. With a
        // frame of 4 and a menu of 20 this is 0,20 or 4,24.
        int ix = captioned ? 0 : nc.frameX, iy = (captioned ? 0 : nc.frameY) + nc.menu;
        if (h->surface) h->surface->setGeometry(ix, iy, c.right, c.bottom);
        if (h->vscroll) {
            // The client rect already has the bar thickness taken off, so the bars fit exactly
            // along its right and bottom edges.
            h->vscroll->setGeometry(ix + c.right, iy, nc.vbar, c.bottom);
            h->vscroll->setVisible(nc.vbar > 0);
            SyncScrollWidget(h->vscroll, h->vbar);
        }
        if (h->hscroll) {
            h->hscroll->setGeometry(ix, iy + c.bottom, c.right, nc.hbar);
            h->hscroll->setVisible(nc.hbar > 0);
            SyncScrollWidget(h->hscroll, h->hbar);
        }
        top->update();
        return;
    }
    QRect g(h->rect.left, h->rect.top, w, hh);
    if (h->control) h->control->setGeometry(g);
    if (h->surface) {
        if (h->control) h->surface->setGeometry(g); // overlay on a control
        else h->surface->setGeometry(g.x() + nc.frameX, g.y() + nc.frameY, c.right, c.bottom);
    }
}

void SyncQtVisibility(HWND h) {
    if (!Alive(h)) return;
    if (h->top) {
        // An owned window is hidden while its owner is minimised. Its own visible flag stays set,
        // so a later sync can show it again.
        bool ownerIconic = Alive(h->owner) && h->owner->iconic;
        if (!h->visible || ownerIconic) {
            h->top->hide();
        } else if (h->iconic) {
            h->top->showMinimized();
        } else {
            // Must be set before the widget is shown, or showing an owned window could take the
            // activation away.
            if (h->owner) h->top->setAttribute(Qt::WA_ShowWithoutActivating, true);
            if (h->top->isMinimized()) h->top->showNormal();
            else h->top->show();
            if (h->surface) h->surface->show();
            // Qt lets only visible widgets grab the mouse, so a capture held by this window is
            // applied again once its surface is shown.
            if (GetCapture() == h && h->surface) h->surface->grabMouse();
        }
        return;
    }
    if (h->control) h->control->setVisible(h->visible);
    if (h->surface) h->surface->setVisible(h->visible);
}

// Brings the backing image and the Qt widgets in line with the window's rect, then reports a new
// client size if notify is set. The WM_SIZE handler runs inside this call and may destroy the
// window, so callers must check Alive before using it again.
void Relayout(HWND h, bool notify) {
    if (!Alive(h)) return;
    RECT before = ClientRectOf(h);
    // Read before ResizeBacking, as the old backing size is what tells whether the client area
    // changed. A null image counts as 0 x 0.
    QSize old = h->backing.size();
    RECT c = ClientRectOf(h);
    if (h->kind == Kind::Window || h->kind == Kind::Dialog || !h->backing.isNull())
        ResizeBacking(h, c.right, c.bottom);
    SyncQtGeometry(h);
    (void)before;
    if (notify && h->created && (old.width() != c.right || old.height() != c.bottom)) {
        // Each class style watches its own direction. Going from 300 x 200 to 320 x 200
        // invalidates the window only with CS_HREDRAW, while WM_SIZE is sent either way.
        if (h->cls && (((h->cls->wc.style & CS_HREDRAW) && old.width() != c.right) ||
                       ((h->cls->wc.style & CS_VREDRAW) && old.height() != c.bottom)))
            InvalidateRect(h, nullptr, TRUE);
        SendMessage(h, WM_SIZE, h->iconic ? SIZE_MINIMIZED : h->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(c.right, c.bottom));
    }
}

} // namespace layer

using namespace layer;

// Central path for moving, sizing, showing and raising; MoveWindow goes through it too. The new
// rect is stored first, so that the later steps and the message handlers see it.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!Alive(hwnd)) return FALSE;
    RECT r = hwnd->rect;
    int w = r.right - r.left, hh = r.bottom - r.top;
    if (!(flags & SWP_NOMOVE)) {
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        w = std::max(0, cx);
        hh = std::max(0, cy);
    }
    r.right = r.left + w;
    r.bottom = r.top + hh;
    // Compared with the old rect before that is overwritten below.
    bool moved = r.left != hwnd->rect.left || r.top != hwnd->rect.top;
    bool sized = w != hwnd->rect.right - hwnd->rect.left || hh != hwnd->rect.bottom - hwnd->rect.top;
    if (hwnd->iconic) {
        // A minimised window remembers where it goes when restored.
        hwnd->normalRect = r;
        // Clearing both flags keeps the new place from causing a layout or messages while the
        // window is an icon.
        moved = sized = false;
    } else {
        hwnd->rect = r;
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!(flags & SWP_NOZORDER) && hwnd->top) {
        if (insertAfter == HWND_TOPMOST) {
            hwnd->exStyle |= WS_EX_TOPMOST;
            // Changing a window flag makes Qt hide the widget, so the visibility has to be applied
            // again afterwards.
            hwnd->top->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            SyncQtVisibility(hwnd);
        } else if (insertAfter == HWND_NOTOPMOST) {
            hwnd->exStyle &= ~WS_EX_TOPMOST;
        }
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) hwnd->top->raise();
    }
    if (moved || sized) {
        // A pure move passes false and sends no WM_SIZE. When both change, WM_SIZE goes out before
        // WM_MOVE, and its handler may have destroyed the window, hence the check that follows.
        Relayout(hwnd, sized);
        if (!Alive(hwnd)) return TRUE;
        if (moved) {
            // A child reports its corner in parent coordinates, a top-level window the screen
            // position of its client area. The rect is read afresh because the WM_SIZE handler may
            // have moved the window.
            POINT o = hwnd->parent ? POINT{hwnd->rect.left, hwnd->rect.top} : ClientOrigin(hwnd);
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
        }
    }
    if (!(flags & (SWP_NOSIZE | SWP_NOMOVE)) || (flags & SWP_FRAMECHANGED)) {
        // A new style or menu can change the client area while the outer rect stays the same, so
        // moved and sized would not show it.
        if (flags & SWP_FRAMECHANGED) Relayout(hwnd, true);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    BOOL ok = SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Invalidates the whole client area even when the position and size were unchanged.
    if (ok && repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return ok;
}

BOOL BringWindowToTop(HWND hwnd) {
    if (!Alive(hwnd)) return FALSE;
    if (hwnd->top) hwnd->top->raise();
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return FALSE;
    if (hwnd == GetDesktopWindow()) {
        *rect = DesktopWindow()->rect;
        return TRUE;
    }
    if (!Alive(hwnd)) return FALSE;
    // Child rects are relative to the parent's client area and need its origin added; top-level
    // rects are in screen coordinates already.
    if (hwnd->parent) {
        POINT o = ClientOrigin(hwnd->parent);
        RECT r = hwnd->rect;
        *rect = {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    } else if (hwnd->iconic) {
        // A minimised window sits as an icon; its restored place is kept aside.
        *rect = {hwnd->rect.left, hwnd->rect.top, hwnd->rect.left + 36, hwnd->rect.top + 36};
    } else {
        *rect = hwnd->rect;
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return FALSE;
    if (hwnd == GetDesktopWindow()) {
        *rect = DesktopWindow()->rect;
        return TRUE;
    }
    if (!Alive(hwnd)) return FALSE;
    *rect = ClientRectOf(hwnd);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    if (!point) return FALSE;
    // Client and screen coordinates are the same for the desktop, so the point stays as it is.
    if (hwnd == GetDesktopWindow()) return TRUE;
    if (!Alive(hwnd)) return FALSE;
    POINT o = ClientOrigin(hwnd);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!point) return FALSE;
    if (hwnd == GetDesktopWindow()) return TRUE;
    if (!Alive(hwnd)) return FALSE;
    POINT o = ClientOrigin(hwnd);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null or dead window counts as the screen, with origin 0,0. From origin 104,94 to origin 4,4
// the shift is 100,90, so point 5,5 becomes 105,95. Null points still give the shift, packed with
// dx in the low word and dy in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a = (from && Alive(from)) ? ClientOrigin(from) : POINT{0, 0};
    POINT b = (to && Alive(to)) ? ClientOrigin(to) : POINT{0, 0};
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELPARAM(dx, dy);
}

// Goes from a wanted client rect to the outer rect of a top-level window. With a frame of 4, a
// caption of 20 and a menu of 20, the rect 0,0,300,200 becomes -4,-44,304,204. The menu counts as
// a single line and scroll bars are not included, so a wrapped menu or a bar leaves a smaller
// client area.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (!rect) return FALSE;
    const auto& p = steering::CurrentDisplayProfile();
    int fx = 0, fy = 0;
    if (style & WS_THICKFRAME) {
        fx = p.cxFrame;
        fy = p.cyFrame;
    } else if (style & WS_DLGFRAME) {
        fx = p.cxDlgFrame;
        fy = p.cyDlgFrame;
    } else if (style & WS_BORDER) {
        fx = p.cxBorder;
        fy = p.cyBorder;
    }
    int cap = (style & WS_CAPTION) == WS_CAPTION ? p.cyCaption : 0;
    rect->left -= fx;
    rect->right += fx;
    rect->top -= fy + cap + (menu ? p.cyMenu : 0);
    rect->bottom += fy;
    return TRUE;
}

static bool ContainsScreen(HWND h, POINT pt) {
    RECT r;
    GetWindowRect(h, &r);
    // Right and bottom are exclusive, so of two windows side by side only one claims a pixel on
    // their shared edge.
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Walks the children from the back of the list, so where siblings overlap the later one wins. The
// search stays inside the child it found and returns h itself when no child contains the point.
static HWND DeepestChild(HWND h, POINT pt) {
    for (auto it = h->children.rbegin(); it != h->children.rend(); ++it) {
        HWND c = *it;
        if (c->visible && !c->dead && ContainsScreen(c, pt)) return DeepestChild(c, pt);
    }
    return h;
}

HWND WindowFromPoint(POINT pt) {
    std::vector<HWND> tops = TopLevelWindows();
    HWND active = ActiveWindow();
    // Sorts from lowest to highest, and the loop below starts at the end: topmost windows first,
    // then the active one, then the rest. The stable sort keeps the order of TopLevelWindows
    // within a rank.
    std::stable_sort(tops.begin(), tops.end(), [&](HWND a, HWND b) {
        auto rank = [&](HWND x) {
            return (x->exStyle & WS_EX_TOPMOST) ? 2 : x == active ? 1 : 0;
        };
        return rank(a) < rank(b);
    });
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        HWND h = *it;
        if (!h->visible || h->iconic) continue;
        if (ContainsScreen(h, pt)) return DeepestChild(h, pt);
    }
    return GetDesktopWindow();
}

// Looks at direct children only, without descending. The point comes in the parent's client
// coordinates and is turned into screen coordinates for the hit test.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    if (!Alive(parent)) return nullptr;
    POINT s = pt;
    ClientToScreen(parent, &s);
    for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it)
        if ((*it)->visible && ContainsScreen(*it, s)) return *it;
    RECT c = ClientRectOf(parent);
    // No child was hit: the parent is the answer inside its own client area, null outside it.
    if (pt.x < 0 || pt.y < 0 || pt.x >= c.right || pt.y >= c.bottom) return nullptr;
    return parent;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!Alive(hwnd)) return FALSE;
    // Null text is taken as empty. Windows and dialogs keep their text in the window itself, the
    // other kinds in their control.
    std::string t = text ? text : "";
    if (hwnd->kind == Kind::Window || hwnd->kind == Kind::Dialog) {
        hwnd->text = t;
        if (hwnd->top) hwnd->top->setWindowTitle(QString::fromUtf8(t.c_str()));
        return TRUE;
    }
    SetControlText(hwnd, t);
    return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Done before the Alive check, so that the caller gets a terminated string even for a dead
    // window.
    buffer[0] = 0;
    if (!Alive(hwnd)) return 0;
    std::string t = (hwnd->kind == Kind::Window || hwnd->kind == Kind::Dialog) ? hwnd->text
                                                                              : ControlText(hwnd);
    text::CopyCut(buffer, size_t(size), t);
    // Length of what was stored, which is shorter than the full text when the buffer was too
    // small.
    return int(std::strlen(buffer));
}

// Full length in bytes without the terminator, so a buffer for GetWindowText needs one more. A
// character outside ASCII counts as several bytes in UTF-8.
int GetWindowTextLength(HWND hwnd) {
    if (!Alive(hwnd)) return 0;
    return int((hwnd->kind == Kind::Window || hwnd->kind == Kind::Dialog) ? hwnd->text.size()
                                                                          : ControlText(hwnd).size());
}

namespace steering {
RECT ControlRect(HWND control) { return Alive(control) ? control->rect : RECT{0, 0, 0, 0}; }
// Asks the Qt widgets, not the layer's flags. The control is preferred to the surface, and a
// window with neither counts as shown when its top-level window is.
bool IsShownOnScreen(HWND hwnd) {
    if (!Alive(hwnd)) return false;
    HWND top = TopLevelOf(hwnd);
    if (!top->top || !top->top->isVisible()) return false;
    QWidget* w = hwnd->control ? hwnd->control.data() : hwnd->surface.data();
    return w ? w->isVisible() : true;
}
int MenuBarLines(HWND hwnd) { return Alive(hwnd) ? NonClientOf(hwnd).menuLines : 0; }
std::string WindowTextOf(HWND hwnd) {
    if (!Alive(hwnd)) return "";
    return (hwnd->kind == Kind::Window || hwnd->kind == Kind::Dialog) ? hwnd->text
                                                                      : ControlText(hwnd);
}
} // namespace steering
