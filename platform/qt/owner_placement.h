// A Qt dialog of the layer placed as the message boxes are: centred over its owner's
// frame and whole on the owner's screen, caption included.
#pragma once
#include <QMargins>
#include <QPoint>
#include <QTimer>

class QWidget;

namespace layer {

// Placed when made, before the window is shown; kept for as long as the window is up.
// Qt's own placement keeps only the client area on the screen, so a window wider than
// a small owner in a corner lost its caption above the top edge; and a resize right
// after mapping can carry a position the window manager reported before it placed the
// frame (the window then sat at the screen's corner). Once the frame is known, the
// window is put back where it belongs, never while the user drags it.
class OwnerPlacement {
  public:
    OwnerPlacement(QWidget& window, QWidget* owner);

  private:
    QWidget& window_;
    QPoint place_; // of the frame
    QTimer settle_;
    int checks_ = 0;
};

} // namespace layer
