// The Qt widgets that show our windows: a top-level frame (menu bar, border, client
// surface and scroll bars inside) and the surface that shows a backing image. Their
// event handlers only translate Qt events into queued messages.
#pragma once
#include "platform/qt/layer.h"

#include <QWidget>

namespace layer {

class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(HWND h, QWidget* parent);
    HWND hwnd;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
};

class TopWidget : public QWidget {
public:
    TopWidget(HWND h, Qt::WindowFlags flags);
    HWND hwnd;
    int menuHighlight = -1;
    bool syncing = false;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

void CreateQtSide(HWND h);
void DestroyQtSide(HWND h);
// Queues the key message of a Qt key event for window h.
void QueueKey(HWND h, QKeyEvent* e, bool down);
// Posts a Qt wheel event as WM_MOUSEWHEEL / WM_MOUSEHWHEEL input for window h.
void PostWheel(HWND h, QWheelEvent* e);
int VirtualKeyOf(int qtKey);
int QtKeyOf(int vk);
// lParam layout of key messages: the Qt text's character and the modifiers travel in
// the upper half (LPARAM is 64-bit here) for TranslateMessage and GetKeyState.
constexpr int kCharShift = 32;
constexpr LPARAM kShiftBit = LPARAM(1) << 53;
constexpr LPARAM kCtrlBit = LPARAM(1) << 54;
constexpr LPARAM kAltBit = LPARAM(1) << 55;

} // namespace layer
