// The tool-window service: one filter on the application's events.
// - Qt reports a frameless tool window as active whenever the application is (its
//   activation is shared with the owner); the layer would then take the activation
//   from the owner, the owner would hide its tool windows, and so on. Those reports
//   are dropped for windows that do not accept the focus.
// - When a window of ours loses the pointer (Qt's leave event), the layer's cursor
//   position is taken from the screen; when one gets it (an enter event, also when the
//   window that covered it goes, as a closed dialog), from the event. So the position
//   is never the one last seen before a dialog took the pointer.
#include "platform/qt/layer.h"
#include "platform/tool_window.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>

namespace {
class ToolWindowFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !layer::FromWidget(w)) return false;
        if (e->type() == QEvent::ActivationChange &&
            (w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            return true;
        if (e->type() == QEvent::Leave) {
            QPoint p = QCursor::pos();
            SetCursorPos(p.x(), p.y());
        } else if (e->type() == QEvent::Enter) {
            QPoint p = static_cast<QEnterEvent*>(e)->globalPosition().toPoint();
            SetCursorPos(p.x(), p.y());
        }
        return false;
    }
};
ToolWindowFilter* filter = nullptr;
} // namespace

void ServeToolWindows() {
    layer::EnsureApp();
    if (filter) return;
    filter = new ToolWindowFilter(qApp);
    qApp->installEventFilter(filter);
}
