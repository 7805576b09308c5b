// HoldScreen: the full-screen window takes the keyboard and the mouse. A window that is
// not yet mapped cannot be given either, so the grabs are repeated once it shows.
#include "platform/qt/layer.h"

#include <QTimer>
#include <QWindow>

using namespace layer;

namespace {
void Grab(HWND hwnd) {
    if (!Alive(hwnd) || !hwnd->top || !hwnd->surface) return;
    QWidget* top = hwnd->top;
    top->raise();
    top->activateWindow();
    if (top->windowHandle()) top->windowHandle()->requestActivate();
    hwnd->surface->setFocus(Qt::OtherFocusReason);
    hwnd->surface->grabKeyboard();
    hwnd->surface->grabMouse();
}
} // namespace

BOOL HoldScreen(HWND hwnd, BOOL hold) {
    if (!Alive(hwnd) || !hwnd->top || !hwnd->surface) return FALSE;
    if (!hold) {
        hwnd->surface->releaseKeyboard();
        hwnd->surface->releaseMouse();
        return TRUE;
    }
    Grab(hwnd);
    // The display maps the window a moment later; grab again then (the window may be
    // gone by that time, which Grab checks).
    for (int ms : {50, 250})
        QTimer::singleShot(ms, hwnd->surface.data(), [hwnd] { Grab(hwnd); });
    return TRUE;
}
