// Test clicks on what Qt shows by itself (the menu bar's pop-ups, message boxes). The
// mouse events are posted to Qt, not sent: like a real click they act only when the
// queue is next pumped, which is what a modal loop waiting in GetMessage must notice.
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>

namespace layer {
namespace {

void PostMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons held) {
    QPointF global = w->mapToGlobal(local);
    QCoreApplication::postEvent(
        w, new QMouseEvent(type, QPointF(local), global,
                           type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                           Qt::NoModifier));
}

// The pointer comes from outside and moves onto the spot before it clicks: a menu only
// takes a release as a pick once the pointer has moved since it opened.
void PostClick(QWidget* w, QPoint at) {
    for (int step = 8; step >= 0; --step)
        PostMouse(w, QEvent::MouseMove, at + QPoint(0, step), Qt::NoButton);
    PostMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    PostMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

QString Plain(const QString& t) {
    QString s = t.section('\t', 0, 0);
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

} // namespace
} // namespace layer

using namespace layer;

namespace steering {

bool ClickMenuBarItem(HWND h, int index) {
    if (!Alive(h) || !h->top || !ValidMenu(h->menu)) return false;
    NonClient nc = NonClientOf(h);
    bool captioned = (h->style & WS_CAPTION) == WS_CAPTION;
    int bx = captioned ? 0 : nc.frameX, by = captioned ? 0 : nc.frameY;
    std::vector<QRect> items = MenuBarLayout(h->menu, h->top->width() - 2 * bx, nullptr);
    if (index < 0 || size_t(index) >= items.size()) return false;
    QRect r = items[size_t(index)].translated(bx, by);
    PostClick(h->top, r.center());
    return true;
}

bool ClickPopupItem(const std::string& text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
    }
    if (!menu) return false;
    QString want = QString::fromUtf8(text.c_str());
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || Plain(a->text()) != Plain(want)) continue;
        PostClick(menu, menu->actionGeometry(a).center());
        return true;
    }
    return false;
}

bool ClickMessageBoxButton(const std::string& text) {
    QString want = Plain(QString::fromUtf8(text.c_str()));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        for (QAbstractButton* b : box->buttons()) {
            if (Plain(b->text()) != want) continue;
            PostClick(b, b->rect().center());
            return true;
        }
    }
    return false;
}

} // namespace steering
