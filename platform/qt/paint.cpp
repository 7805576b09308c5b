// Invalid regions, WM_PAINT, BeginPaint/EndPaint, ScrollWindow and the backing
// images that hold what each window shows.
#include "platform/qt/gdi_internal.h"
#include "platform/qt/widgets.h"

#include <QPainter>

namespace layer {

namespace {
// Stands in for the screen; made at the first call of ScreenSurface.
QImage screenSurface;
}

// Backings are made on first use, and a null image means there is none yet. Does nothing if one
// exists, so it can be called before each drawing.
void EnsureBacking(HWND h) {
    if (!Alive(h) || !h->backing.isNull()) return;
    RECT c = ClientRectOf(h);
    if (h->kind != Kind::Window && h->kind != Kind::Dialog && !h->surface && h->parent) {
        // Drawing on a standard control: an overlay shows what is drawn over it.
        auto* s = new SurfaceWidget(h, h->parent->surface);
        // Clicks must pass through the overlay to the control beneath it.
        s->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->surface = s;
        SyncQtGeometry(h);
        s->setVisible(h->visible);
        s->raise();
    }
    ResizeBacking(h, c.right, c.bottom);
}

// Keeps the old picture at the top left and marks just the new part for painting. Growing from 100
// by 50 to 120 by 50 makes the strip from x = 100, 20 wide, invalid. Shrinking invalidates
// nothing.
void ResizeBacking(HWND h, int w, int hh) {
    // At least one pixel each way: an empty QImage is null, which would read as no backing at all.
    w = std::max(w, 1);
    hh = std::max(hh, 1);
    if (!h->backing.isNull() && h->backing.width() == w && h->backing.height() == hh) return;
    QImage img(w, hh, QImage::Format_RGB32);
    QColor fill = Qt::white;
    if (h->kind == Kind::Dialog || (h->cls && h->cls->wc.hbrBackground)) fill = QColor(192, 192, 192);
    // For a dialog the system colour replaces the fixed grey chosen above.
    if (h->kind == Kind::Dialog) fill = ToQColor(GetSysColor(COLOR_BTNFACE));
    img.fill(fill);
    QRegion fresh(0, 0, w, hh);
    if (!h->backing.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, h->backing);
        fresh -= QRegion(0, 0, h->backing.width(), h->backing.height());
    }
    h->backing = img;
    // Parts outside the new size could never be painted and would keep the window asking for
    // WM_PAINT.
    h->invalid &= QRegion(0, 0, w, hh);
    if (!fresh.isEmpty()) {
        h->invalid += fresh;
        h->erase = true;
    }
    h->screenDirty = true;
}

void MarkDirty(HWND h) {
    if (h) h->screenDirty = true;
}

// Finds the first window that needs painting and reports WM_PAINT without clearing its region.
// BeginPaint or ValidateRect must do that, or the same window is reported again. With a filter,
// the window and its descendants count.
bool TakePaint(HWND filter, MSG* out) {
    for (HWND h : AllWindows()) {
        if (h->dead || h->invalid.isEmpty() || !ReallyVisible(h)) continue;
        if (filter && h != filter && !IsChild(filter, h)) continue;
        // Standard controls are painted by Qt, so their region is dropped rather than reported.
        if (h->kind != Kind::Window && h->kind != Kind::Dialog && !h->surfaceControl) {
            h->invalid = QRegion();
            continue;
        }
        *out = MSG{h, WM_PAINT, 0, 0, Now(), {0, 0}};
        return true;
    }
    return false;
}

// A change of the profile's screen size makes a new image and loses what was drawn. The reference
// stays usable, as the new image is assigned to the same variable.
QImage& ScreenSurface() {
    const auto& p = steering::CurrentDisplayProfile();
    if (screenSurface.width() != p.screenWidth || screenSurface.height() != p.screenHeight) {
        screenSurface = QImage(std::max(1, p.screenWidth), std::max(1, p.screenHeight),
                               QImage::Format_RGB32);
        screenSurface.fill(QColor(0, 128, 128));
    }
    return screenSurface;
}

} // namespace layer

using namespace layer;

// A null rectangle means the whole client area, and the result never reaches beyond it. A RECT
// leaves out its right and bottom edge while a QRect made from two points includes them, hence the
// -1: left 10 and right 20 cover pixels 10 to 19.
static QRegion RegionOfRect(HWND h, const RECT* rect) {
    RECT c = ClientRectOf(h);
    QRegion all(0, 0, c.right, c.bottom);
    if (!rect) return all;
    return all & QRegion(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        // No window means the top-level windows, each in full.
        for (HWND h : TopLevelWindows()) InvalidateRect(h, nullptr, erase);
        return TRUE;
    }
    if (!Alive(hwnd)) return FALSE;
    if (hwnd->control && !hwnd->surfaceControl) hwnd->control->update();
    if (hwnd->kind != Kind::Window && hwnd->kind != Kind::Dialog && !hwnd->surfaceControl)
        return TRUE;
    hwnd->invalid += RegionOfRect(hwnd, rect);
    // The flag is set but not taken back here: a later call without erase does not cancel an
    // earlier one with it.
    if (erase) hwnd->erase = true;
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!Alive(hwnd)) return FALSE;
    if (!region) return InvalidateRect(hwnd, nullptr, erase);
    RegionObject* r = AsRegion(region);
    if (!r) return FALSE;
    // The region is cut to the client area, since painting outside it would never validate it.
    hwnd->invalid += r->region & RegionOfRect(hwnd, nullptr);
    if (erase) hwnd->erase = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    if (!Alive(hwnd)) return FALSE;
    if (!rect) {
        hwnd->invalid = QRegion();
        // Validating everything also drops the pending erase; validating a part leaves it, as
        // other parts may still need it.
        hwnd->erase = false;
    } else {
        hwnd->invalid -= RegionOfRect(hwnd, rect);
    }
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    if (!Alive(hwnd)) return FALSE;
    if (!region) return ValidateRect(hwnd, nullptr);
    if (RegionObject* r = AsRegion(region)) hwnd->invalid -= r->region;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    if (!Alive(hwnd)) return FALSE;
    QRect b = hwnd->invalid.boundingRect();
    // QRect::right and bottom are the last pixels inside, so 1 is added to get the edges of a
    // RECT.
    if (rect) *rect = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return !hwnd->invalid.isEmpty();
}

// Sends WM_PAINT directly instead of waiting for the queue, so the painting is done on return. A
// hidden window keeps its region for later.
BOOL UpdateWindow(HWND hwnd) {
    if (!Alive(hwnd)) return FALSE;
    if (!hwnd->invalid.isEmpty() && ReallyVisible(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// Invalidating comes before updating, so both flags together paint the new area at once. A region
// takes precedence over the rectangle.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    if (flags & RDW_INVALIDATE) {
        if (region) InvalidateRgn(hwnd, region, flags & RDW_ERASE);
        else InvalidateRect(hwnd, rect, flags & RDW_ERASE);
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// Takes over the invalid region as the clip of the DC and clears it at once. Whatever is
// invalidated while the window paints therefore stays pending and leads to another WM_PAINT.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (!Alive(hwnd) || !ps) return nullptr;
    EnsureBacking(hwnd);
    QRegion area = hwnd->invalid & RegionOfRect(hwnd, nullptr);
    bool erase = hwnd->erase;
    hwnd->invalid = QRegion();
    hwnd->erase = false;
    HDC dc = GetDC(hwnd);
    if (!dc) return nullptr;
    // Set before the erase message goes out, so the background too is drawn just inside the area
    // to be painted.
    dc->hasPaintClip = true;
    dc->paintClip = area;
    QRect b = area.boundingRect();
    ps->hdc = dc;
    ps->rcPaint = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    ps->fErase = FALSE;
    // fErase tells the program whether the background is still to be erased: TRUE if the handler
    // returned 0.
    if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

// Just gives back the DC, as BeginPaint has already validated the region.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps || !ps->hdc) return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

// Moves the pixels inside scroll and marks what they leave behind. In an area 100 high, dy = -10
// moves rows 10 to 99 up to 0 to 89 and leaves rows 90 to 99 to be painted. Nothing is drawn or
// invalidated outside clip.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    if (!Alive(hwnd)) return FALSE;
    EnsureBacking(hwnd);
    RECT c = ClientRectOf(hwnd);
    QRect area(0, 0, c.right, c.bottom);
    if (scroll) area &= QRect(QPoint(scroll->left, scroll->top), QPoint(scroll->right - 1, scroll->bottom - 1));
    QRect limit = area;
    if (clip) limit &= QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1));
    if (area.isEmpty()) return TRUE;
    // Source and target overlap, so the pixels are copied out before they are drawn back.
    QImage copy = hwnd->backing.copy(area);
    QRect dest = area.translated(dx, dy) & limit;
    {
        QPainter p(&hwnd->backing);
        p.setClipRect(dest);
        p.drawImage(area.topLeft() + QPoint(dx, dy), copy);
    }
    // What the move uncovered needs painting; pending invalid parts move along.
    QRegion moved = (hwnd->invalid & QRegion(area)).translated(dx, dy) & QRegion(limit);
    hwnd->invalid = (hwnd->invalid - QRegion(area)) + moved;
    QRegion uncovered = QRegion(limit) - QRegion(area.translated(dx, dy));
    hwnd->invalid += uncovered;
    if (!uncovered.isEmpty()) hwnd->erase = true;
    // Child windows move along when the whole client area scrolls, not when the caller names a
    // part.
    if (!scroll) {
        for (HWND ch : hwnd->children) {
            RECT r = ch->rect;
            SetWindowPos(ch, nullptr, r.left + dx, r.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    MarkDirty(hwnd);
    return TRUE;
}

namespace steering {
// Windows and dialogs give their backing with the children drawn over it, drawn-on controls their
// own backing, and other controls what Qt renders. A dead window gives an empty snapshot.
Snapshot ReadWindowImage(HWND hwnd) {
    Snapshot s;
    if (!Alive(hwnd)) return s;
    QImage img;
    if (hwnd->kind == Kind::Dialog || hwnd->kind == Kind::Window) {
        EnsureBacking(hwnd);
        img = hwnd->backing.copy();
        // Controls are real widgets on top of the backing: render them over it.
        if (!hwnd->children.empty() && hwnd->surface) {
            QPainter p(&img);
            for (HWND c : hwnd->children) {
                QWidget* w = c->control ? c->control.data() : c->surface.data();
                if (!w || !c->visible) continue;
                // A widget that was never shown has not got its final style yet.
                w->ensurePolished();
                w->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
                // What the program drew on a control lies in that control's backing and goes on
                // last, as on screen.
                if (c->control && c->surface && !c->backing.isNull())
                    p.drawImage(c->surface->pos(), c->backing);
            }
        }
    } else if (!hwnd->backing.isNull()) {
        img = hwnd->backing.copy();
    } else if (hwnd->control) {
        img = QImage(hwnd->control->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        hwnd->control->render(&img);
    }
    // The loop below reads each pixel as 32 bits, so the format must be certain.
    img = img.convertToFormat(QImage::Format_RGB32);
    s.width = img.width();
    s.height = img.height();
    s.pixels.resize(size_t(s.width) * size_t(s.height));
    for (int y = 0; y < s.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // The top byte is not part of the colour: 0xFF102030 is stored as 0x102030.
        for (int x = 0; x < s.width; ++x) s.pixels[size_t(y) * s.width + x] = row[x] & 0xFFFFFF;
    }
    return s;
}

Snapshot ReadScreenImage() {
    Snapshot s;
    QImage& img = ScreenSurface();
    s.width = img.width();
    s.height = img.height();
    s.pixels.resize(size_t(s.width) * size_t(s.height));
    for (int y = 0; y < s.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < s.width; ++x) s.pixels[size_t(y) * s.width + x] = row[x] & 0xFFFFFF;
    }
    return s;
}
} // namespace steering
