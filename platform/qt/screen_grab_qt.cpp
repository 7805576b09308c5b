// The frozen screen image on QScreen::grabWindow (the root window under X11). Tests
// may hand in a picture of their own instead.
#include "platform/qt/layer.h"
#include "platform/qt/screen_windows_x11.h"
#include "platform/win_screen_grab.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {
// Makes ScreenGrabAvailable report no image, ahead of any steering picture.
bool failGrab = false;
QImage stand; // the steering picture, when set
std::vector<steering::FrozenWindow> steeredWindows;
bool steeredKnown = false;
bool windowsSteered = false;
std::vector<steering::FrozenWindow> frozenWindows; // bottom first
bool frozenKnown = false;
bool frozen = false;

// Right and bottom are excluded, so two windows that touch never both claim the shared edge: a
// rectangle from 0 to 100 holds 99 but not 100.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

BOOL ScreenGrabAvailable() {
    if (failGrab) return FALSE;
    if (!stand.isNull()) return TRUE;
    layer::EnsureApp();
    // Native Wayland hands out no screen image to clients.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return FALSE;
    return QGuiApplication::primaryScreen() != nullptr;
}

// Every failure returns before the surface, the flag or the window list is touched, so an earlier
// freeze stays as it was.
BOOL FreezeScreenImage() {
    if (!ScreenGrabAvailable()) return FALSE;
    QImage shot = stand;
    if (shot.isNull()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return FALSE;
        // Windows just hidden must be gone from the screen, and what they covered
        // repainted by its owners, before the image is taken.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            // Events are pumped for a quarter of a second rather than slept through, so our own
            // windows can process their hiding and repainting.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 250) layer::PumpQt(true, 20);
        }
        shot = screen->grabWindow(0).toImage();
        if (shot.isNull()) return FALSE;
    }
    QImage& surface = layer::ScreenSurface();
    // A picture smaller than the surface leaves black around it, not remains of the last freeze.
    surface.fill(Qt::black);
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // With a ratio of 1 the painter copies pixel for pixel; a 3840 pixel wide grab marked with
    // ratio 2 would be drawn only 1920 wide.
    shot.setDevicePixelRatio(1.0);
    painter.drawImage(QPoint(0, 0), shot.convertToFormat(QImage::Format_RGB32));
    painter.end();
    frozen = true;
    // Steered windows win even when their list is empty, so a test can stage a screen without
    // windows.
    frozenWindows = windowsSteered ? steeredWindows : layer::ScreenWindows();
    frozenKnown = windowsSteered ? steeredKnown : layer::ScreenWindowsReported();
    return TRUE;
}

void ThawScreenImage() {
    frozen = false;
    frozenWindows.clear();
}

namespace layer {
bool ScreenFrozen() { return frozen; }
} // namespace layer

BOOL ScreenWindowsAvailable() {
    if (windowsSteered) return steeredKnown;
    return !failGrab && layer::ScreenWindowsReported();
}

// The list runs bottom first, so the walk from its end finds the topmost window under the point.
// Either output may be null, and both stay untouched on FALSE.
BOOL FrozenWindowAt(POINT point, RECT* window, RECT* client) {
    if (!frozenKnown) return FALSE;
    for (auto it = frozenWindows.rbegin(); it != frozenWindows.rend(); ++it) {
        if (!Contains(it->window, point)) continue;
        if (window) *window = it->window;
        if (client) *client = it->client;
        return TRUE;
    }
    return FALSE;
}

namespace steering {
void SetScreenGrabImage(int width, int height, const std::vector<uint32_t>& pixels) {
    // Too few pixels or an empty size clears the picture, which brings back the real grab. The
    // product is taken in size_t so that large sizes do not overflow int.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) {
        stand = QImage();
        return;
    }
    stand = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            stand.setPixel(x, y, pixels[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u);
}
void FailScreenGrab(bool fail) { failGrab = fail; }
void SetFrozenWindows(const std::vector<FrozenWindow>& windows, bool known) {
    steeredWindows = windows;
    steeredKnown = known;
    windowsSteered = true;
}
void ResetScreenGrab() {
    failGrab = false;
    stand = QImage();
    steeredWindows.clear();
    steeredKnown = windowsSteered = false;
    frozenWindows.clear();
    frozenKnown = frozen = false;
}
} // namespace steering
