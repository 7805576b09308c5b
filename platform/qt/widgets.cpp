// Qt widgets of our windows. Handlers here never call a window procedure: they turn
// Qt events into messages on our queue (or note layer state such as the focus).
#include "platform/qt/widgets.h"
#include "platform/qt/gdi_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>

namespace layer {

namespace {
bool altAlone = false; // Alt pressed with no other key: its release opens the menu bar
}

void PostWheel(HWND h, QWheelEvent* e) {
    WPARAM mk = 0;
    if (e->modifiers() & Qt::ShiftModifier) mk |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) mk |= MK_CONTROL;
    if (e->buttons() & Qt::LeftButton) mk |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) mk |= MK_RBUTTON;
    QPoint at = e->globalPosition().toPoint();
    LPARAM lp = MAKELPARAM(at.x(), at.y());
    // Qt's horizontal delta is positive towards the left; ours towards the right.
    QPoint d = e->angleDelta();
    // Input like any other: refused while the window is disabled (under a modal dialog).
    if (d.y()) PostInput(h, WM_MOUSEWHEEL, MAKEWPARAM(unsigned(mk), unsigned(d.y())), lp);
    if (d.x()) PostInput(h, WM_MOUSEHWHEEL, MAKEWPARAM(unsigned(mk), unsigned(-d.x())), lp);
}

// Returns 0 for a key without a code here, and QueueKey then drops the event. Letters, digits and
// function keys rely on both sides numbering them in unbroken runs: Key_C is Key_A + 2 and gives
// 'C'.
int VirtualKeyOf(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. It becomes plain VK_TAB, and the Shift travels in
    // the modifier bits that QueueKey adds.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    default: return 0;
    }
}

// Not a full inverse of VirtualKeyOf. Keys that share a code come back as one of them, so
// Key_Enter returns as Key_Return, and punctuation, Pause and Print give 0.
int QtKeyOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

// Packs all that is known of the key into one message, since the QKeyEvent is gone when the
// message is handled: the classic flags in the low half of lParam, the typed character and the
// modifiers in bits of the layer's own.
void QueueKey(HWND h, QKeyEvent* e, bool down) {
    if (!Alive(h)) return;
    int vk = VirtualKeyOf(e->key());
    if (!vk) return;
    Qt::KeyboardModifiers mods = e->modifiers();
    bool alt = mods & Qt::AltModifier;
    if (vk == VK_MENU) {
        // Auto-repeat must not set the flag again: with Alt held, a press of F clears it, and a
        // repeated Alt would otherwise make the release open the menu bar.
        if (down && !e->isAutoRepeat()) altAlone = true;
    } else if (down) {
        altAlone = false;
    }
    // The classic layout: a repeat count of 1, bit 29 for Alt, bit 30 for a key that was already
    // down, bit 31 for a release. A repeated press with Alt held gives 0x60000001.
    LPARAM lp = 1;
    if (alt) lp |= LPARAM(1) << 29;
    if (down && e->isAutoRepeat()) lp |= LPARAM(1) << 30;
    if (!down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    QString t = e->text();
    if (!t.isEmpty()) {
        // UCS-4 keeps a character beyond the 16-bit range in one value instead of two surrogates,
        // and 21 bits hold any Unicode code point. Only the first character of the text is
        // carried.
        uint ch = t.toUcs4().value(0);
        lp |= LPARAM(ch & 0x1FFFFF) << kCharShift;
    }
    if (mods & Qt::ShiftModifier) lp |= kShiftBit;
    if (mods & Qt::ControlModifier) lp |= kCtrlBit;
    if (alt) lp |= kAltBit;
    // Alt is named by its key code as well, because the modifiers need not include it in its own
    // press or release event.
    bool sys = alt || vk == VK_F10 || (vk == VK_MENU);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    if (!down && vk == VK_MENU && altAlone) {
        // The layer reads this flag in DefWindowProc: a lone Alt opens the menu bar.
        lp |= LPARAM(1) << 56;
        altAlone = false;
    }
    PostInput(h, msg, WPARAM(vk), lp);
}

// --- SurfaceWidget ------------------------------------------------------------------------

SurfaceWidget::SurfaceWidget(HWND h, QWidget* parent) : QWidget(parent), hwnd(h) {
    Bind(this, h);
    // Qt clears nothing before a paint, which avoids flicker but obliges paintEvent to cover every
    // exposed pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is held, and WM_MOUSEMOVE would be
    // missing for plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void SurfaceWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Painting only copies the exposed part of the backing image; the program's drawing is not run
    // from here. White fills in when there is no image yet or the window is gone.
    if (Alive(hwnd) && !hwnd->backing.isNull()) {
        p.drawImage(e->rect().topLeft(), hwnd->backing, e->rect());
    } else {
        p.fillRect(e->rect(), Qt::white);
    }
}

static UINT ButtonMessage(Qt::MouseButton b, int kind) { // kind 0 down, 1 up, 2 double
    bool right = b == Qt::RightButton;
    bool mid = b == Qt::MiddleButton;
    if (kind == 0) return right ? WM_RBUTTONDOWN : mid ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    if (kind == 1) return right ? WM_RBUTTONUP : mid ? WM_MBUTTONUP : WM_LBUTTONUP;
    return right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
}

void SurfaceWidget::mousePressEvent(QMouseEvent* e) {
    QueueMouse(hwnd, ButtonMessage(e->button(), 0), e->position().toPoint(), e->buttons(),
               e->modifiers());
}
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* e) {
    QueueMouse(hwnd, ButtonMessage(e->button(), 1), e->position().toPoint(), e->buttons(),
               e->modifiers());
}
void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // Without CS_DBLCLKS a double click is two presses, as on the old platform.
    bool dbl = Alive(hwnd) &&
               ((hwnd->cls && (hwnd->cls->wc.style & CS_DBLCLKS)) || hwnd->kind == Kind::Dialog);
    QueueMouse(hwnd, ButtonMessage(e->button(), dbl ? 2 : 0), e->position().toPoint(),
               e->buttons(), e->modifiers());
}
void SurfaceWidget::mouseMoveEvent(QMouseEvent* e) {
    QueueMouse(hwnd, WM_MOUSEMOVE, e->position().toPoint(), e->buttons(), e->modifiers());
}
void SurfaceWidget::wheelEvent(QWheelEvent* e) {
    // The wheels become WM_MOUSEWHEEL and WM_MOUSEHWHEEL for the window procedure, which
    // decides how far a notch scrolls (DefWindowProc scrolls by lines).
    if (!Alive(hwnd)) return;
    PostWheel(hwnd, e);
}
void SurfaceWidget::keyPressEvent(QKeyEvent* e) { QueueKey(hwnd, e, true); }
void SurfaceWidget::keyReleaseEvent(QKeyEvent* e) { QueueKey(hwnd, e, false); }
void SurfaceWidget::focusInEvent(QFocusEvent*) {
    if (Alive(hwnd) && GetFocus() != hwnd) {
        HWND old = GetFocus();
        NoteFocus(hwnd);
        if (old) Post(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
        Post(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    }
}
void SurfaceWidget::focusOutEvent(QFocusEvent* e) {
    // Focus lost to another program (or no window of ours) leaves no focus.
    if (Alive(hwnd) && GetFocus() == hwnd && e->reason() == Qt::ActiveWindowFocusReason &&
        !QApplication::focusWidget()) {
        NoteFocus(nullptr);
        Post(hwnd, WM_KILLFOCUS, 0, 0);
    }
}
bool SurfaceWidget::event(QEvent* e) {
    // Tab and Backtab must reach us as keys, not move Qt's focus.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

// --- TopWidget ----------------------------------------------------------------------------------

TopWidget::TopWidget(HWND h, Qt::WindowFlags flags) : QWidget(nullptr, flags), hwnd(h) {
    Bind(this, h);
    // Closing must not delete the widget: its life ends in DestroyQtSide, and closeEvent only
    // passes the request on.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
}

void TopWidget::paintEvent(QPaintEvent*) {
    if (!Alive(hwnd)) return;
    QPainter p(this);
    NonClient nc = NonClientOf(hwnd);
    bool captioned = (hwnd->style & WS_CAPTION) == WS_CAPTION;
    int bx = captioned ? 0 : nc.frameX, by = captioned ? 0 : nc.frameY;
    p.fillRect(rect(), ToQColor(GetSysColor(COLOR_ACTIVEBORDER)));
    if (!captioned && (nc.frameX > 0 || nc.frameY > 0)) {
        p.setPen(ToQColor(GetSysColor(COLOR_WINDOWFRAME)));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (nc.menu > 0 && hwnd->menu) {
        QRect bar(bx, by, width() - 2 * bx, nc.menu);
        PaintMenuBar(p, hwnd, bar, menuHighlight);
    }
}

void TopWidget::mousePressEvent(QMouseEvent* e) {
    if (!Alive(hwnd) || !hwnd->menu) return;
    NonClient nc = NonClientOf(hwnd);
    bool captioned = (hwnd->style & WS_CAPTION) == WS_CAPTION;
    int bx = captioned ? 0 : nc.frameX, by = captioned ? 0 : nc.frameY;
    QPoint pt = e->position().toPoint() - QPoint(bx, by);
    if (pt.y() < 0 || pt.y() >= nc.menu) return;
    int lines = 0;
    // The layout must use the same width as the bar in paintEvent, or wrapped items would be hit
    // in other places than they are drawn. Points are relative to the bar's corner, hence the
    // subtraction above.
    std::vector<QRect> items = MenuBarLayout(hwnd->menu, width() - 2 * bx, &lines);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].contains(pt)) {
            PostInput(hwnd, LM_TRACKMENU, WPARAM(i), 0);
            return;
        }
    }
}

void TopWidget::closeEvent(QCloseEvent* e) {
    // The close box asks the window; it decides (WM_CLOSE -> DestroyWindow).
    e->ignore();
    // A disabled window, such as an owner under a modal dialog, ignores its close box.
    if (Alive(hwnd) && hwnd->enabled) PostInput(hwnd, WM_CLOSE, 0, 0);
}

void TopWidget::changeEvent(QEvent* e) {
    // Maximised or restored by the window manager: the window knows it is zoomed (the
    // resize that comes with it reports the size).
    if (e->type() == QEvent::WindowStateChange && Alive(hwnd) && !hwnd->iconic && !syncing) {
        bool maximized = isMaximized();
        if (maximized != hwnd->zoomed) {
            // The rectangle to return to is saved only on the step into maximised. A repeated
            // state event finds zoomed already set and cannot overwrite it with the large one.
            if (maximized) hwnd->normalRect = hwnd->rect;
            hwnd->zoomed = maximized;
        }
    }
    if (e->type() == QEvent::ActivationChange && Alive(hwnd)) {
        bool active = isActiveWindow();
        if (active && hwnd->kind == Kind::Dialog) {
            // A dialog shows its focused control from the moment it opens.
            setAttribute(Qt::WA_KeyboardFocusChange, true);
            if (QWidget* f = focusWidget()) f->update();
        }
        // Posts only when Qt and the layer disagree on who is active, so an activation that the
        // layer made itself does not echo back.
        if (active != (ActiveWindow() == hwnd)) Post(hwnd, LM_QTACTIVATE, active ? 1 : 0, 0);
    }
    QWidget::changeEvent(e);
}

void TopWidget::moveEvent(QMoveEvent*) {
    if (syncing || !Alive(hwnd) || !isVisible()) return;
    // Moved by the window manager (the user dragged the frame).
    NonClient nc = NonClientOf(hwnd);
    bool captioned = (hwnd->style & WS_CAPTION) == WS_CAPTION;
    // Qt's geometry leaves out the window manager's frame, while rect includes it. With a frame of
    // 4 and a caption of 22, a widget at 104, 130 gives a window at 100, 104.
    int ox = captioned ? nc.frameX : 0, oy = captioned ? nc.frameY + nc.caption : 0;
    QPoint p = geometry().topLeft();
    int nx = p.x() - ox, ny = p.y() - oy;
    // A move to where the layer already has the window is no news and posts no WM_MOVE.
    if (nx == hwnd->rect.left && ny == hwnd->rect.top) return;
    int w = hwnd->rect.right - hwnd->rect.left, hh = hwnd->rect.bottom - hwnd->rect.top;
    hwnd->rect = {nx, ny, nx + w, ny + hh};
    POINT o = ClientOrigin(hwnd);
    Post(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
}

void TopWidget::resizeEvent(QResizeEvent*) {
    if (syncing || !Alive(hwnd) || !isVisible() || hwnd->iconic) return;
    NonClient nc = NonClientOf(hwnd);
    bool captioned = (hwnd->style & WS_CAPTION) == WS_CAPTION;
    // Frame on both sides and the caption once: with a frame of 4 and a caption of 22, a 400 by
    // 300 widget makes a 408 by 330 window.
    int ew = captioned ? 2 * nc.frameX : 0, eh = captioned ? 2 * nc.frameY + nc.caption : 0;
    int nw = width() + ew, nh = height() + eh;
    if (nw == hwnd->rect.right - hwnd->rect.left && nh == hwnd->rect.bottom - hwnd->rect.top)
        return;
    // Must be read before rect changes, since it is compared below to decide whether WM_SIZE is
    // due.
    RECT before = ClientRectOf(hwnd); // the client size the program knows
    hwnd->rect.right = hwnd->rect.left + nw;
    hwnd->rect.bottom = hwnd->rect.top + nh;
    Relayout(hwnd, false);
    RECT c = ClientRectOf(hwnd);
    // Either style bit repaints the whole client area, whichever side changed.
    if (hwnd->cls && (hwnd->cls->wc.style & (CS_HREDRAW | CS_VREDRAW)))
        InvalidateRect(hwnd, nullptr, TRUE);
    if (before.right != c.right || before.bottom != c.bottom)
        Post(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
}

void TopWidget::keyPressEvent(QKeyEvent* e) { QueueKey(hwnd, e, true); }
void TopWidget::keyReleaseEvent(QKeyEvent* e) { QueueKey(hwnd, e, false); }

// --- Creating the Qt side ------------------------------------------------------------------

void CreateQtSide(HWND h) {
    EnsureApp();
    if (h->kind != Kind::Window && h->kind != Kind::Dialog) {
        CreateControlWidget(h);
        return;
    }
    if (h->parent) {
        QWidget* host = h->parent->surface;
        h->surface = new SurfaceWidget(h, host);
        h->surface->hide();
        return;
    }
    bool captioned = (h->style & WS_CAPTION) == WS_CAPTION;
    const auto& p = steering::CurrentDisplayProfile();
    Qt::WindowFlags flags = Qt::Window;
    if (h->kind == Kind::Dialog) {
        // A dialog window: transient for its owner, a caption and a close box, no
        // minimise or maximise unless its style asks for them.
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (h->style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (h->style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (h->style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (!captioned) flags |= Qt::FramelessWindowHint;
    // This assigns rather than adds, so an owned window without a caption drops the dialog flags
    // set above and becomes a tool window.
    if (h->owner && !captioned) flags = Qt::Tool | Qt::FramelessWindowHint;
    // The filter in ServeToolWindows looks for this flag to drop false activation reports.
    if (h->owner && !captioned && (h->style & WS_POPUP))
        flags |= Qt::WindowDoesNotAcceptFocus;
    int w = h->rect.right - h->rect.left, hh = h->rect.bottom - h->rect.top;
    // Topmost windows, and captionless ones that cover the whole screen, bypass the X11 window
    // manager so that it cannot move, frame or restack them.
    if ((h->exStyle & WS_EX_TOPMOST) ||
        (!captioned && h->rect.left <= 0 && h->rect.top <= 0 && w >= p.screenWidth &&
         hh >= p.screenHeight))
        flags |= Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
    auto* top = new TopWidget(h, flags);
    top->setWindowTitle(QString::fromUtf8(h->text.c_str()));
    if (!(flags & Qt::WindowDoesNotAcceptFocus)) top->setFocusPolicy(Qt::NoFocus);
    h->top = top;
    h->surface = new SurfaceWidget(h, top);
    // Focus that Qt gives to the top widget goes on to the surface, whose focusInEvent tells the
    // layer.
    top->setFocusProxy(h->surface);
    h->hscroll = MakeScrollBarWidget(h, nullptr, false, top);
    h->vscroll = MakeScrollBarWidget(h, nullptr, true, top);
    h->hscroll->hide();
    h->vscroll->hide();
    if (h->owner && h->owner->top) {
        // Calling winId forces the native windows into being; before that windowHandle is null and
        // no transient parent could be set.
        top->winId();
        h->owner->top->winId();
        if (top->windowHandle() && h->owner->top->windowHandle())
            top->windowHandle()->setTransientParent(h->owner->top->windowHandle());
    }
}

// Deleting the top widget also deletes the surface and bars, which are its Qt children. The checks
// at the end rely on the stored pointers turning null by then, or the surface would be deleted
// twice.
void DestroyQtSide(HWND h) {
    if (h->top) {
        h->top->hide();
        delete h->top.data();
    } else if (h->surface) {
        delete h->surface.data();
    }
    if (h->control) delete h->control.data();
    if (h->surface) delete h->surface.data();
}

} // namespace layer

UINT GetWheelScrollLines() {
    int lines = QGuiApplication::styleHints() ? QGuiApplication::styleHints()->wheelScrollLines() : 3;
    return lines > 0 ? UINT(lines) : 3;
}
