// Scroll bars: a window's own bars (part of the layer's non-client area) and
// scroll-bar controls. Both are QScrollBars whose mouse handling is ours: each press,
// repeat, drag and release becomes WM_HSCROLL/WM_VSCROLL with the classic codes, and
// the thumb only moves when the program sets the position.
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

namespace layer {

namespace {

class LayerScrollBar : public QScrollBar {
public:
    LayerScrollBar(HWND owner, HWND control, bool vertical, QWidget* parent)
        : QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent), owner_(owner),
          control_(control), vertical_(vertical) {
        repeat_.setInterval(50);
        QObject::connect(&repeat_, &QTimer::timeout, [this] {
            // The press starts the timer with 300 ms, which also becomes its interval. Setting it
            // back here gives one long delay and then a repeat every 50 ms.
            repeat_.setInterval(50);
            Send(code_, State().pos);
        });
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        QStyle::SubControl sc =
            style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, e->position().toPoint(), this);
        switch (sc) {
        case QStyle::SC_ScrollBarSubLine: code_ = SB_LINEUP; break;
        case QStyle::SC_ScrollBarAddLine: code_ = SB_LINEDOWN; break;
        case QStyle::SC_ScrollBarSubPage: code_ = SB_PAGEUP; break;
        case QStyle::SC_ScrollBarAddPage: code_ = SB_PAGEDOWN; break;
        case QStyle::SC_ScrollBarSlider: {
            dragging_ = true;
            QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                                   QStyle::SC_ScrollBarSlider, this);
            grab_ = vertical_ ? e->position().toPoint().y() - handle.y()
                              : e->position().toPoint().x() - handle.x();
            dragValue_ = State().pos;
            return;
        }
        default: return;
        }
        Send(code_, State().pos);
        repeat_.start(300);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                               QStyle::SC_ScrollBarGroove, this);
        QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                               QStyle::SC_ScrollBarSlider, this);
        int pos = vertical_ ? e->position().toPoint().y() - grab_ - groove.y()
                            : e->position().toPoint().x() - grab_ - groove.x();
        int span = vertical_ ? groove.height() - handle.height() : groove.width() - handle.width();
        const ScrollState& s = State();
        int v = QStyle::sliderValueFromPosition(s.min, s.max, pos, std::max(1, span));
        if (v != dragValue_) {
            dragValue_ = v;
            blockSignals(true);
            setSliderPosition(v);
            blockSignals(false);
            Send(SB_THUMBTRACK, v);
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        repeat_.stop();
        if (dragging_) {
            dragging_ = false;
            Send(SB_THUMBPOSITION, dragValue_);
        } else if (code_ < 0) {
            return;
        }
        code_ = -1;
        Send(SB_ENDSCROLL, State().pos);
        SyncScrollWidget(this, State());
    }
    void paintEvent(QPaintEvent* e) override {
        QScrollBar::paintEvent(e);
        if (!control_ || !hasFocus()) return;
        // A focused scroll-bar control marks its thumb with the focus frame.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.rect = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this)
                         .adjusted(2, 2, -2, -2);
        QPainter p(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    void focusInEvent(QFocusEvent* e) override {
        QScrollBar::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QScrollBar::focusOutEvent(e);
        update();
    }
    void wheelEvent(QWheelEvent* e) override {
        // Over a window's own bar the wheel is the window's, as over its client area.
        if (!control_) {
            if (Alive(owner_)) PostWheel(owner_, e);
            return;
        }
        int d = e->angleDelta().y();
        if (!d) return;
        // Input like any other: refused while the window is disabled.
        for (int i = 0; i < 3; ++i) Send(d > 0 ? SB_LINEUP : SB_LINEDOWN, State().pos);
        Send(SB_ENDSCROLL, State().pos);
    }

private:
    // A control keeps its state in hbar even when it is vertical; only a window's own bars are
    // told apart by direction. Dead handles get the shared empty state, so callers need no null
    // check.
    const ScrollState& State() {
        static ScrollState none;
        if (control_) return Alive(control_) ? control_->hbar : none;
        if (!Alive(owner_)) return none;
        return vertical_ ? owner_->vbar : owner_->hbar;
    }
    // A control reports to its parent and names itself in lParam. A window's own bar reports to
    // that window with lParam 0, which is how the receiver tells the two apart.
    void Send(int code, int pos) {
        HWND to = control_ ? (Alive(control_) ? control_->parent : nullptr) : owner_;
        if (!Alive(to)) return;
        UINT msg = vertical_ ? WM_VSCROLL : WM_HSCROLL;
        PostInput(to, msg, MAKE_SCROLL_WPARAM(code, pos), LPARAM(control_));
    }

    HWND owner_, control_;
    bool vertical_;
    QTimer repeat_;
    int code_ = -1;
    bool dragging_ = false;
    int grab_ = 0, dragValue_ = 0;
};

ScrollState* StateOf(HWND h, int bar) {
    if (!Alive(h)) return nullptr;
    if (bar == SB_CTL) return h->kind == Kind::ScrollBar ? &h->hbar : nullptr;
    if (bar == SB_HORZ) return &h->hbar;
    if (bar == SB_VERT) return &h->vbar;
    return nullptr;
}

// The caller must read visibilityBefore before it changes the state, or a bar that appears or
// vanishes would go unnoticed and the client area would keep its old size.
void Changed(HWND h, int bar, bool visibilityBefore[2]) {
    if (bar == SB_CTL) {
        if (h->control) SyncScrollWidget(h->control, h->hbar);
        return;
    }
    bool now[2] = {h->hbar.Visible(), h->vbar.Visible()};
    if (now[0] != visibilityBefore[0] || now[1] != visibilityBefore[1]) {
        // Bars belong to the non-client area: the client size changes (WM_SIZE).
        Relayout(h, true);
    } else {
        if (h->hscroll) SyncScrollWidget(h->hscroll, h->hbar);
        if (h->vscroll) SyncScrollWidget(h->vscroll, h->vbar);
    }
}

} // namespace

QWidget* MakeScrollBarWidget(HWND owner, HWND control, bool vertical, QWidget* parent) {
    return new LayerScrollBar(owner, control, vertical, parent);
}

void SyncScrollWidget(QWidget* w, const ScrollState& s) {
    auto* bar = static_cast<QScrollBar*>(w);
    if (!bar) return;
    bar->blockSignals(true);
    // The range goes in before the value, because Qt clamps a value to the range it has at that
    // moment. Reversed ends collapse to the single value min. Signals are blocked so that syncing
    // is not taken for user input.
    bar->setRange(s.min, std::max(s.min, s.max));
    bar->setValue(s.pos);
    // A page is a tenth of the range, at least 1: 0 to 200 gives 20, while 0 to 5 would give 0 and
    // becomes 1.
    bar->setPageStep(std::max(1, (s.max - s.min) / 10));
    bar->blockSignals(false);
}

} // namespace layer

using namespace layer;

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
    ScrollState* s = StateOf(hwnd, bar);
    if (!s) return FALSE;
    bool before[2] = {hwnd->hbar.Visible(), hwnd->vbar.Visible()};
    s->min = minPos;
    s->max = maxPos;
    // The old position is pulled into the new range: 80 becomes 50 when the range shrinks to 0 to
    // 50. The ends are sorted first because std::clamp needs its lower bound first.
    s->pos = std::clamp(s->pos, std::min(minPos, maxPos), std::max(minPos, maxPos));
    Changed(hwnd, bar, before);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ScrollState* s = StateOf(hwnd, bar);
    if (!s) return FALSE;
    if (minPos) *minPos = s->min;
    if (maxPos) *maxPos = s->max;
    return TRUE;
}

// Returns the position before the call. A 0 can also mean that there is no such bar.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
    ScrollState* s = StateOf(hwnd, bar);
    if (!s) return 0;
    int old = s->pos;
    s->pos = std::clamp(pos, std::min(s->min, s->max), std::max(s->min, s->max));
    bool before[2] = {hwnd->hbar.Visible(), hwnd->vbar.Visible()};
    Changed(hwnd, bar, before);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollState* s = StateOf(hwnd, bar);
    return s ? s->pos : 0;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!Alive(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    bool before[2] = {hwnd->hbar.Visible(), hwnd->vbar.Visible()};
    if (bar == SB_HORZ || bar == SB_BOTH) hwnd->hbar.allowed = show != 0;
    if (bar == SB_VERT || bar == SB_BOTH) hwnd->vbar.allowed = show != 0;
    // For anything but SB_CTL, Changed compares both bars, so passing SB_HORZ also covers a change
    // to the vertical one.
    Changed(hwnd, SB_HORZ, before);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    if (!Alive(hwnd)) return FALSE;
    QWidget* w = bar == SB_CTL ? hwnd->control.data() : bar == SB_HORZ ? hwnd->hscroll.data() : hwnd->vscroll.data();
    // Zero enables the bar and any other value disables the whole widget, not single arrows.
    if (w) w->setEnabled(arrows == 0);
    return TRUE;
}
