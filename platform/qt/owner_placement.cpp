/*
 * Works out once where the dialog's frame belongs and puts the window there. A timer then compares
 * the real frame with that place for ten ticks and moves the window back when they differ.
 */
#include "platform/qt/owner_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace layer {

OwnerPlacement::OwnerPlacement(QWidget& window, QWidget* owner) : window_(window) {
    window.adjustSize();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect avail = screen->availableGeometry();
    bool shown = owner && owner->isVisible();
    QRect over = shown ? owner->frameGeometry() : avail;
    // The frame the window manager adds is taken to be the owner's.
    QMargins frame;
    if (shown) {
        QRect inner = owner->geometry();
        frame = QMargins(inner.left() - over.left(), inner.top() - over.top(),
                         over.right() - inner.right(), over.bottom() - inner.bottom());
    }
    QSize outer = window.size().grownBy(frame);
    QPoint at = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // right() is the last pixel inside, hence the + 1: with 1920 pixels from 0, a window 400 wide
    // gets x up to 1520. The inner max keeps clamp's bounds in order when the window is wider than
    // the screen; it then starts at the left edge.
    at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - outer.height())));
    place_ = at;
    // The client area's place: the frame is not known before the window is first shown.
    window.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window.size()));
    settle_.setInterval(50);
    QObject::connect(&settle_, &QTimer::timeout, [this] {
        if (++checks_ >= 10) settle_.stop();
        if (window_.isVisible() && !QGuiApplication::mouseButtons() &&
            window_.frameGeometry().topLeft() != place_)
            window_.move(place_);
    });
    settle_.start();
}

} // namespace layer
