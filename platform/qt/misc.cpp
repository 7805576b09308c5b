// Cursors and icons, the help hand-off, dropped files, injected failures and the test
// actions that act like the user (through Qt, so their messages come via the queue).
#include "platform/qt/gdi_internal.h"
#include "platform/qt/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QWheelEvent>

#include <set>

// Serves cursors, icons, help requests and dropped files for the window layer, and lets tests
// force failures or act as the user. A drop is caught by an event filter on the Qt widget, packed
// into a heap-allocated HDROP__ and queued as the wParam of WM_DROPFILES; DragQueryFile and
// DragQueryPoint read it and DragFinish frees it. The test actions build Qt events and send them
// straight to a widget, so the Qt handlers run before the action returns. The current cursor, the
// help log and the failure switches are file-level state shared by all windows.
struct HDROP__ {
    std::vector<std::string> files;
    POINT pt{0, 0};
};

namespace layer {
namespace {
// Stock cursors live for the whole run; the map is never destroyed, so they stay
// reachable until the process ends.
std::map<int, HCURSOR>& stockCursors = *new std::map<int, HCURSOR>;
// Last handle given to SetCursor, not owned here; null is a valid value and means a blank pointer.
HCURSOR currentCursor = nullptr;
int cursorShowCount = 0;
// Grows with each WinHelp call until ClearHelpCalls empties it.
std::vector<steering::HelpCall> helpCalls;
WinHelpBackend helpBackend = nullptr;
bool failSetDIBits = false, failStretchDIBits = false;
// Class names are compared exactly, so upper and lower case differ.
std::set<std::string> failingClasses;

// A number not listed falls back to the arrow, so an unknown stock id still gives a visible
// pointer.
Qt::CursorShape ShapeOf(int id) {
    switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32640: return Qt::SizeAllCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
    }
}

QCursor QtCursor(HCURSOR c) {
    if (!c) return QCursor(Qt::BlankCursor);
    if (c->stockId) return QCursor(ShapeOf(c->stockId));
    // The program's cursors are interface: square pixels at the interface scale.
    const int k = InterfaceScale();
    if (k == 1) return QCursor(QPixmap::fromImage(c->image), c->hotX, c->hotY);
    // Fast transformation repeats pixels instead of blending them. The hot spot must grow by the
    // same factor: at scale 2 a 32 by 32 image becomes 64 by 64 and hot spot (5, 3) becomes (10,
    // 6).
    QImage big = c->image.scaled(c->image.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return QCursor(QPixmap::fromImage(big), c->hotX * k, c->hotY * k);
}

// The pixels are stored row by row without padding: at width 32, the pixel at x 3, y 2 is entry 2
// * 32 + 3 = 67. The callers check that the resource exists and has a positive size.
QImage PictureImage(const PictureResource* r) {
    QImage img(r->width, r->height, QImage::Format_ARGB32);
    for (int y = 0; y < r->height; ++y)
        for (int x = 0; x < r->width; ++x) img.setPixel(x, y, r->pixels[size_t(y) * size_t(r->width) + size_t(x)]);
    return img;
}

// Only local files, as the exact bytes of their percent-decoded paths (a name need not be
// UTF-8). Left out: other URIs, a path that is not absolute ("file:name" would be taken
// against whatever folder the program is in) and one with a NUL byte ("%00" would cut
// the name short, so another file would open).
bool LocalDropPath(const QUrl& u, std::string& path) {
    if (!u.isLocalFile() || !(u.host().isEmpty() || u.host() == "localhost")) return false;
    // Asking for the fully encoded path keeps the percent signs until the bytes are decoded here.
    // "%FF" thus becomes the single byte 0xFF, which a detour through a QString would not
    // preserve.
    const QByteArray bytes = QByteArray::fromPercentEncoding(u.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty() || bytes[0] != '/' || bytes.contains('\0')) return false;
    // Written only on success; a refused URL leaves the caller's string untouched.
    path = bytes.toStdString();
    return true;
}

class DropFilter : public QObject {
public:
    explicit DropFilter(HWND h) : hwnd(h) {}
    HWND hwnd;
    // Returning true ends the event here; false lets the widget handle it. A drop on a window that
    // is dead or has stopped accepting files takes the second way, since the filter stays
    // installed after DragAcceptFiles turns dropping off.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::DragEnter) {
            auto* d = static_cast<QDragEnterEvent*>(e);
            // Any URL is enough to let the drag in; which of them are usable local files is
            // decided at the drop.
            if (d->mimeData()->hasUrls()) d->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop && Alive(hwnd) && hwnd->acceptFiles) {
            auto* d = static_cast<QDropEvent*>(e);
            // A window that a modal dialog disables takes no drop (its input is refused,
            // and the drop's names would be lost on the way).
            if (!IsWindowEnabled(hwnd)) return true;
            auto* drop = new HDROP__;
            for (const QUrl& u : d->mimeData()->urls()) {
                std::string path;
                if (LocalDropPath(u, path)) drop->files.push_back(path);
            }
            QPoint p = d->position().toPoint();
            drop->pt = {p.x(), p.y()};
            // With no usable file no message is posted, so nobody would call DragFinish and the
            // object must be freed here.
            if (drop->files.empty()) {
                delete drop;
                return true;
            }
            // From here the object belongs to whoever handles the message, who ends its life with
            // DragFinish.
            PostInput(hwnd, WM_DROPFILES, WPARAM(drop), 0);
            d->acceptProposedAction();
            return true;
        }
        return false;
    }
};

// Picks the widget that would get the user's keys. For a dialog or a parentless window that is the
// focused window inside it, if there is one; an editable combo box passes the keys to its inner
// line edit.
QWidget* InputWidget(HWND h) {
    if (!Alive(h)) return nullptr;
    if (h->kind == Kind::Dialog || (h->kind == Kind::Window && !h->parent)) {
        HWND f = GetFocus();
        if (f && (f == h || IsChild(h, f))) h = f;
    }
    if (h->control) {
        if (auto* c = qobject_cast<QComboBox*>(h->control.data()))
            if (c->lineEdit()) return c->lineEdit();
        return h->control;
    }
    return h->surface;
}
} // namespace

bool FailingSetDIBits() { return failSetDIBits; }
bool FailingStretchDIBits() { return failStretchDIBits; }
bool FailingCreateWindow(const std::string& c) { return failingClasses.count(c) > 0; }

} // namespace layer

using namespace layer;

// Stock cursors are created once per id and shared, so repeated calls return the same handle. A
// resource cursor is a new object on each call, which the caller releases with DestroyCursor. Ids
// from 32512 up count as stock even when an instance is given.
HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    int id = int(uintptr_t(name));
    if (!instance || id >= 32512) {
        // The lookup inserts a null entry for a new id, and the reference lets the lines below
        // fill it in place.
        HCURSOR& c = stockCursors[id];
        if (!c) {
            c = new HCURSOR__;
            c->stockId = id;
            c->stock = true;
        }
        return c;
    }
    const PictureResource* r = FindPictureResource(PictureKind::Cursor, id);
    if (!r || r->width <= 0 || r->height <= 0) return nullptr;
    auto* c = new HCURSOR__;
    c->image = PictureImage(r);
    c->hotX = r->hotX;
    c->hotY = r->hotY;
    return c;
}

HCURSOR SetCursor(HCURSOR cursor) {
    EnsureApp();
    HCURSOR old = currentCursor;
    currentCursor = cursor;
    QCursor q = QtCursor(cursor);
    // During a mouse capture the pointer may be over some other widget, so the capturing window's
    // surface takes the shape instead of whatever lies under the pointer.
    HWND cap = GetCapture();
    QWidget* w = cap ? cap->surface.data() : QApplication::widgetAt(QCursor::pos());
    // FromWidget keeps the shape off widgets that belong to no window of the layer.
    if (w && FromWidget(w)) w->setCursor(q);
    for (HWND h : AllWindows())
        if (h->surface && h->surface->underMouse()) h->surface->setCursor(q);
    return old;
}
HCURSOR GetCursor() { return currentCursor; }
BOOL DestroyCursor(HCURSOR c) {
    if (!c || c->stock) return FALSE;
    // Otherwise the next SetCursor would return a freed handle as the previous cursor.
    if (currentCursor == c) currentCursor = nullptr;
    delete c;
    return TRUE;
}
int ShowCursor(BOOL show) { return show ? ++cursorShowCount : --cursorShowCount; }

// A null instance gives a transparent 32 by 32 icon marked as stock, which DestroyIcon refuses to
// delete. With an instance, a missing or empty resource gives null.
HICON LoadIcon(HINSTANCE instance, const char* name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    int id = int(uintptr_t(name));
    const PictureResource* r = instance ? FindPictureResource(PictureKind::Icon, id) : nullptr;
    auto* icon = new HICON__;
    if (r && r->width > 0 && r->height > 0) icon->image = PictureImage(r);
    else if (!instance) {
        icon->image = QImage(32, 32, QImage::Format_ARGB32);
        icon->image.fill(Qt::transparent);
        icon->stock = true;
    } else {
        delete icon;
        return nullptr;
    }
    return icon;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    QImage* t = TargetOf(hdc);
    if (!t || !icon) return FALSE;
    QPainter p(t);
    p.setClipRegion(ClipOf(hdc));
    // The viewport origin is added by hand because the painter works directly on the target image:
    // x 10 with a viewport x of -4 draws at 6.
    p.drawImage(x + hdc->st.viewport.x, y + hdc->st.viewport.y, icon->image);
    // The painter must finish with the image before DrawDone is told that the drawing is complete.
    p.end();
    DrawDone(hdc);
    return TRUE;
}
BOOL DestroyIcon(HICON icon) {
    if (!icon || icon->stock) return FALSE;
    delete icon;
    return TRUE;
}

BOOL WinHelp(HWND hwnd, const char* helpFile, UINT command, uintptr_t data) {
    // Logged before the backend runs, so a call it refuses is listed too. A null file name is
    // logged as an empty string, while the backend receives the null itself.
    helpCalls.push_back({helpFile ? helpFile : "", command, data});
    if (helpBackend) return helpBackend(hwnd, helpFile, command, data);
    return TRUE;
}
// Returns the previous backend so that a caller can put it back; with null, WinHelp just logs the
// call and reports success.
WinHelpBackend SetWinHelpBackend(WinHelpBackend backend) {
    WinHelpBackend old = helpBackend;
    helpBackend = backend;
    return old;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!Alive(hwnd)) return;
    hwnd->acceptFiles = accept != 0;
    QWidget* w = hwnd->top ? hwnd->top.data() : hwnd->surface.data();
    if (!w) return;
    w->setAcceptDrops(accept != 0);
    // The property marks a widget that already has its filter, so later calls only switch
    // acceptFiles and the widget's drop setting.
    if (accept && !w->property("tamsoDrop").toBool()) {
        auto* f = new DropFilter(hwnd);
        // As a child of the widget, the filter is deleted together with it.
        f->setParent(w);
        w->installEventFilter(f);
        w->setProperty("tamsoDrop", true);
    }
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!drop) return 0;
    // This index asks for the number of files, so it must be tested before the range check, which
    // would reject it.
    if (index == 0xFFFFFFFF) return UINT(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& f = drop->files[index];
    if (!buffer) return UINT(f.size());
    // The size must also hold the closing NUL: a name of 8 bytes needs a buffer of 9. With a size
    // of 8 the buffer becomes an empty string and the result is 0.
    if (size <= f.size()) {
        // A name that does not fit is refused rather than cut.
        if (size) buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, f.c_str(), f.size() + 1);
    return UINT(f.size());
}
void DragFinish(HDROP drop) { delete drop; }
BOOL DragQueryPoint(HDROP drop, POINT* point) {
    if (!drop || !point) return FALSE;
    *point = drop->pt;
    return TRUE;
}

namespace steering {
// Plays a drag as Qt delivers it, the enter event first and the drop only if that was accepted.
// Both events merely point to the MIME data, so it has to outlive them. The result tells whether
// the drop was accepted, not whether the program has handled WM_DROPFILES.
bool DropUriList(HWND target, const std::string& uriList, int x, int y) {
    if (!layer::Alive(target)) return false;
    QWidget* w = target->top ? target->top.data() : target->surface.data();
    if (!w) return false;
    QMimeData mime;
    mime.setData("text/uri-list", QByteArray(uriList.data(), qsizetype(uriList.size())));
    QDragEnterEvent enter(QPoint(x, y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(x, y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    layer::PumpQt(false, 0);
    return drop.isAccepted();
}
} // namespace steering

namespace steering {
// Gives a reference to the live list: later WinHelp calls and ClearHelpCalls change what the
// caller sees.
const std::vector<HelpCall>& HelpCalls() { return helpCalls; }
void ClearHelpCalls() { helpCalls.clear(); }
void FailSetDIBitsToDevice(bool fail) { failSetDIBits = fail; }
void FailStretchDIBits(bool fail) { failStretchDIBits = fail; }
void FailCreateWindow(const std::string& className, bool fail) {
    if (fail) failingClasses.insert(className);
    else failingClasses.erase(className);
}
// Clears the timer failure as well, which is set through its own function, so one call ends all
// these injected failures.
void ResetWindowFailures() {
    failSetDIBits = failStretchDIBits = false;
    failingClasses.clear();
    FailSetTimer(false);
}

void ClickButton(HWND control) {
    if (!Alive(control)) return;
    if (auto* b = qobject_cast<QAbstractButton*>(control->control.data())) {
        // Qt ignores click() on a disabled button, as it would a user's click.
        b->click();
        return;
    }
    // A control drawn by the layer has no Qt button, so it gets a press and a release just inside
    // its top-left corner.
    if (control->surface) {
        MouseDown(control, 1, 1);
        MouseUp(control, 1, 1);
    }
}

static void SendKey(QWidget* w, int vk, Qt::KeyboardModifiers mods, bool press) {
    int key = QtKeyOf(vk);
    // A key without a Qt counterpart is dropped silently.
    if (!key) return;
    QString text;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter carries the control character: C gives 67 - 65 + 1 = 3. Without Ctrl,
        // Shift keeps the capital and a plain C becomes 67 - 65 + 97 = 99, a small c.
        if (mods & Qt::ControlModifier) text = QChar(vk - 'A' + 1);
        else text = QChar((mods & Qt::ShiftModifier) ? vk : vk - 'A' + 'a');
    } else if (vk >= '0' && vk <= '9') text = QChar(vk);
    else if (vk == VK_RETURN) text = "\r";
    else if (vk == VK_ESCAPE) text = QChar(27);
    else if (vk == VK_SPACE) text = " ";
    else if (vk == VK_BACK) text = QChar(8);
    else if (vk == VK_TAB) text = "\t";
    // An Alt combination carries no text, so an edit field does not take it as typing.
    if (mods & Qt::AltModifier) text.clear();
    // Qt reports Shift+Tab as a key of its own, and its backward focus movement relies on that.
    if (vk == VK_TAB && (mods & Qt::ShiftModifier)) key = Qt::Key_Backtab;
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &e);
}

// The modifiers travel as flags on the two events; no separate presses of Shift, Ctrl or Alt are
// sent.
void PressKey(HWND target, int vk, bool shift, bool ctrl, bool alt) {
    QWidget* w = InputWidget(target);
    if (!w) return;
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (ctrl) mods |= Qt::ControlModifier;
    if (alt) mods |= Qt::AltModifier;
    SendKey(w, vk, mods, true);
    SendKey(w, vk, mods, false);
}

void TypeText(HWND target, const std::string& s) {
    QWidget* w = InputWidget(target);
    if (!w) return;
    for (QChar c : QString::fromUtf8(s.c_str())) {
        // Qt's letter and digit codes are consecutive, so an e gives Key_A + 4, which is Key_E.
        int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_unknown;
        if (c == ' ') key = Qt::Key_Space;
        // A letter outside A to Z, such as é, has no code in that run. It is sent as an unknown
        // key, and its text still carries the character.
        if (c.isLetter() && (c.toUpper().unicode() < 'A' || c.toUpper().unicode() > 'Z')) key = Qt::Key_unknown;
        QKeyEvent down(QEvent::KeyPress, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &up);
    }
}

// Here b is the button that caused the event and held the buttons still down after it. The surface
// is preferred because it lies over the control or shows the client area.
static void SendMouse(HWND target, QEvent::Type type, int x, int y, Qt::MouseButton b, Qt::MouseButtons held) {
    if (!Alive(target)) return;
    QWidget* w = target->surface ? target->surface.data() : target->control.data();
    if (!w) return;
    QPointF local(x, y);
    QPointF global = w->mapToGlobal(local.toPoint());
    QMouseEvent e(type, local, global, b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void MouseDown(HWND target, int x, int y, bool right) {
    Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    SendMouse(target, QEvent::MouseButtonPress, x, y, b, b);
}
void MouseUp(HWND target, int x, int y, bool right) {
    Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    // Qt leaves the released button out of the held set, so nothing is held here, while a press
    // includes its own button.
    SendMouse(target, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton);
}
void MouseMove(HWND target, int x, int y) {
    // With no button held this is a hover, not a drag.
    SendMouse(target, QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
}

void MouseWheel(HWND target, int notches, bool horizontal, bool shift) {
    if (!Alive(target)) return;
    QWidget* w = target->surface ? target->surface.data() : target->control.data();
    if (!w) return;
    QPointF local(1, 1);
    // Qt's horizontal delta is positive towards the left.
    QPoint delta = horizontal ? QPoint(-notches * 120, 0) : QPoint(0, notches * 120);
    // A wheel step is 120 units, so 2 notches upwards give a delta of (0, 240). The pixel delta
    // stays empty, as with an ordinary mouse wheel.
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), delta, Qt::NoButton,
                  shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

void SelectListItem(HWND control, int index, bool doubleClick) {
    if (!Alive(control)) return;
    if (auto* l = qobject_cast<QListWidget*>(control->control.data())) {
        if (index < 0 || index >= l->count()) return;
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        // Changing the row does not raise this signal, so the double click is announced by hand.
        if (doubleClick) emit l->itemDoubleClicked(l->item(index));
    } else if (auto* c = qobject_cast<QComboBox*>(control->control.data())) {
        if (index < 0 || index >= c->count()) return;
        c->setCurrentIndex(index);
        // Qt raises activated only for a choice by the user, not for setCurrentIndex, so it is
        // emitted here, even when the index was already current.
        emit c->activated(index);
    }
}
} // namespace steering

namespace {
DWORD commDlgError = 0;
}
// Reading the code does not clear it; it stays until the next SetCommDlgExtendedError.
DWORD CommDlgExtendedError() { return commDlgError; }
void SetCommDlgExtendedError(DWORD code) { commDlgError = code; }
