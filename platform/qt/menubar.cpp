// The menu bar drawn by the layer: items flow left to right and wrap onto further
// lines when the window is narrow (each line SM_CYMENU high). Pop-ups are QMenus
// run in a modal loop of ours, so timers and paints of our windows go on meanwhile.
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace layer {

namespace {
constexpr int kItemPad = 7; // blank on each side of an item's text, at scale 1
int ItemPad() { return kItemPad * InterfaceScale(); }
}

const QFont& MenuFont() {
    static QFont f = [] {
        LOGFONT lf{};
        lf.lfHeight = -12 * InterfaceScale();
        lf.lfWeight = FW_NORMAL;
        return QtFontFor(lf);
    }();
    return f;
}

std::vector<QRect> MenuBarLayout(HMENU m, int width, int* lines) {
    std::vector<QRect> out;
    int cy = steering::CurrentDisplayProfile().cyMenu;
    QFontMetrics fm(MenuFont());
    int x = 0, line = 0;
    if (!ValidMenu(m)) {
        if (lines) *lines = 0;
        return out;
    }
    for (const MenuItem& it : m->items) {
        int w = fm.horizontalAdvance(QString::fromUtf8(StripMnemonic(it.text).c_str())) + 2 * ItemPad();
        if (it.flags & MF_SEPARATOR) w = ItemPad();
        if (x > 0 && (x + w > width || (it.flags & MF_MENUBARBREAK))) {
            ++line;
            x = 0;
        }
        out.emplace_back(x, line * cy, w, cy);
        x += w;
    }
    if (lines) *lines = line + 1;
    return out;
}

int MenuBarLinesFor(HMENU m, int width) {
    int lines = 0;
    MenuBarLayout(m, width, &lines);
    return lines;
}

void PaintMenuBar(QPainter& p, HWND h, const QRect& area, int highlight) {
    if (!ValidMenu(h->menu)) return;
    // The system colours: the classic ones, or the desktop's under a dark palette.
    auto sys = [](int index) { return ToQColor(GetSysColor(index)); };
    p.fillRect(area, sys(COLOR_MENU));
    p.setFont(MenuFont());
    QFontMetrics fm(MenuFont());
    int lines = 0;
    std::vector<QRect> items = MenuBarLayout(h->menu, area.width(), &lines);
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& it = h->menu->items[i];
        if (it.flags & MF_SEPARATOR) continue;
        QRect r = items[i].translated(area.topLeft());
        bool gray = it.flags & (MF_GRAYED | MF_DISABLED);
        if (int(i) == highlight) {
            p.fillRect(r, sys(COLOR_HIGHLIGHT));
            p.setPen(sys(COLOR_HIGHLIGHTTEXT));
        } else {
            p.setPen(sys(gray ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        }
        int mn = 0;
        QString t = QString::fromUtf8(StripMnemonic(it.text, &mn).c_str());
        int tx = r.x() + ItemPad(), ty = r.y() + (r.height() - fm.height()) / 2;
        p.drawText(QPoint(tx, ty + fm.ascent()), t);
        // Underline the mnemonic letter.
        std::string raw = it.text.substr(0, it.text.find('\t'));
        size_t amp = raw.find('&');
        while (amp != std::string::npos && amp + 1 < raw.size() && raw[amp + 1] == '&')
            amp = raw.find('&', amp + 2);
        if (amp != std::string::npos && amp + 1 < raw.size()) {
            QString before = QString::fromUtf8(StripMnemonic(raw.substr(0, amp)).c_str());
            int ux = tx + fm.horizontalAdvance(before);
            int uw = fm.horizontalAdvance(QString::fromUtf8(raw.substr(amp + 1, 1).c_str()));
            int uy = ty + fm.ascent() + 1;
            p.fillRect(QRect(ux, uy, uw, InterfaceScale()), p.pen().color());
        }
    }
    // The line under the bar, as thick as the interface scale.
    const int line = InterfaceScale();
    p.fillRect(QRect(area.left(), area.bottom() + 1 - line, area.width(), line), sys(COLOR_WINDOWFRAME));
}

static QString QtMenuText(const std::string& text) {
    // Our "\t" key hints are Qt's too; "&&" and "&x" mean the same.
    return QString::fromUtf8(text.c_str());
}

// The actions write through chosen when triggered, so it must outlive the menu. A popup item whose
// menu is not valid becomes a plain entry.
static void FillQMenu(QMenu* q, HMENU m, UINT* chosen) {
    for (const MenuItem& it : m->items) {
        if (it.flags & MF_SEPARATOR) {
            q->addSeparator();
            continue;
        }
        bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
        if ((it.flags & MF_POPUP) && ValidMenu(it.popup)) {
            QMenu* sub = q->addMenu(QtMenuText(it.text));
            sub->setEnabled(enabled);
            FillQMenu(sub, it.popup, chosen);
            continue;
        }
        QAction* a = q->addAction(QtMenuText(it.text));
        a->setEnabled(enabled); // grayed items are shown and refused
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            // The check mark belongs to this temporary menu; a click does not change the item's
            // flags.
            a->setChecked(true);
        }
        UINT id = it.id;
        QObject::connect(a, &QAction::triggered, [chosen, id] { *chosen = id; });
    }
}

// Left and Right in an open pop-up move to the neighbouring pop-up of the bar.
class MenuSwitcher : public QObject {
public:
    // Stays 0 unless an arrow key closed the pop-up; then it is -1 for Left or 1 for Right.
    int step = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            auto* menu = qobject_cast<QMenu*>(o);
            // While a sub-menu is open the arrows are left to Qt, so that Left can close just the
            // sub-menu.
            bool inSub = menu && menu->activeAction() && menu->activeAction()->menu() &&
                         menu->activeAction()->menu()->isVisible();
            if (!inSub && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)) {
                if (k->key() == Qt::Key_Right && menu && menu->activeAction() &&
                    menu->activeAction()->menu())
                    return false; // opens the sub-menu
                step = k->key() == Qt::Key_Left ? -1 : 1;
                // Closing ends the wait in RunPopup, and returning true keeps the key from the
                // menu that is going away.
                if (menu) menu->close();
                return true;
            }
        }
        return false;
    }
};

// Blocks until the pop-up is closed and returns the chosen id. 0 means that nothing was chosen, so
// an item with id 0 looks the same as a dismissal.
static int RunPopup(HWND owner, HMENU popup, QPoint global, bool keyboard, int* step) {
    UINT chosen = 0;
    QMenu q;
    FillQMenu(&q, popup, &chosen);
    MenuSwitcher sw;
    q.installEventFilter(&sw);
    // Qt closes the menu inside its own event handling: wake the loop that waits for it.
    QObject::connect(&q, &QMenu::aboutToHide, [] { WakeModalLoop(); });
    q.popup(global);
    // Opened by keyboard, the pop-up starts on its first enabled entry; opened by mouse, it starts
    // with none selected.
    if (keyboard && !q.actions().isEmpty()) {
        for (QAction* a : q.actions())
            if (a->isEnabled() && !a->isSeparator()) {
                q.setActiveAction(a);
                break;
            }
    }
    // The owner's death ends the wait too, as its messages are still handled while the menu is
    // open.
    RunModalLoop(nullptr, [&] { return !q.isVisible() || !Alive(owner); }, [&q] { q.close(); });
    if (step) *step = sw.step;
    return int(chosen);
}

void TrackBarItem(HWND h, int index, bool keyboard) {
    if (!Alive(h) || !ValidMenu(h->menu) || !h->top) return;
    // A command picked a moment ago has not run yet: a second pick would run it twice
    // (two dialogs, one inside the other).
    if (CommandPending(h)) return;
    auto* top = static_cast<TopWidget*>(h->top.data());
    SendMessage(h, WM_INITMENU, WPARAM(h->menu), 0);
    while (Alive(h) && ValidMenu(h->menu) && index >= 0 && size_t(index) < h->menu->items.size()) {
        // A copy, because the messages sent below may let the program change the item list.
        MenuItem it = h->menu->items[size_t(index)];
        if (it.flags & MF_SEPARATOR) return;
        if (!(it.flags & MF_POPUP)) {
            // A command on the bar itself (the busy menus' single item).
            if (!(it.flags & (MF_GRAYED | MF_DISABLED))) PostMessage(h, WM_COMMAND, it.id, 0);
            return;
        }
        if (!ValidMenu(it.popup)) return;
        // Sent before the QMenu is filled, so the program can still gray or check entries for this
        // opening.
        SendMessage(h, WM_INITMENUPOPUP, WPARAM(it.popup), MAKELPARAM(index, 0));
        NonClient nc = NonClientOf(h);
        // WS_CAPTION is two bits, one of them WS_BORDER, so both must be compared; a window with
        // just a border would pass a plain nonzero test.
        bool captioned = (h->style & WS_CAPTION) == WS_CAPTION;
        int bx = captioned ? 0 : nc.frameX, by = captioned ? 0 : nc.frameY;
        int lines = 0;
        std::vector<QRect> items = MenuBarLayout(h->menu, top->width() - 2 * bx, &lines);
        QRect r = items[size_t(index)].translated(bx, by);
        top->menuHighlight = index;
        top->update();
        int step = 0;
        // QRect's bottom is its last row, so one more pixel puts the pop-up right under the item:
        // top 0 and height 20 give bottom 19 and a pop-up at 20.
        int chosen = RunPopup(h, it.popup, top->mapToGlobal(r.bottomLeft() + QPoint(0, 1)), keyboard, &step);
        if (!Alive(h)) return;
        top->menuHighlight = -1;
        top->update();
        if (chosen) {
            PostMessage(h, WM_COMMAND, WPARAM(chosen), 0);
            return;
        }
        // Closed without an arrow key and without a choice, so tracking ends.
        if (step == 0) return;
        int n = int(h->menu->items.size());
        // Wraps at both ends. The remainder of a negative number is negative in C++, so n is
        // added: with 5 items, index 0 and step -1 give 4.
        index = ((index + step) % n + n) % n;
        keyboard = true;
    }
}

void MenuKeyboardMode(HWND h) {
    if (!Alive(h) || !ValidMenu(h->menu) || h->menu->items.empty() || !h->top) return;
    auto* top = static_cast<TopWidget*>(h->top.data());
    int n = int(h->menu->items.size());
    int index = 0;
    bool done = false;
    top->menuHighlight = index;
    top->update();
    while (!done && Alive(h)) {
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(int(m.wParam));
            break;
        }
        bool key = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
        bool ours = m.hwnd == h || IsChild(h, m.hwnd);
        if (key && ours) {
            int vk = int(m.wParam);
            if (vk == VK_LEFT) index = (index + n - 1) % n;
            else if (vk == VK_RIGHT) index = (index + 1) % n;
            else if (vk == VK_ESCAPE || vk == VK_MENU || vk == VK_F10) done = true;
            else if (vk == VK_RETURN || vk == VK_DOWN || vk == VK_UP) {
                top->menuHighlight = -1;
                TrackBarItem(h, index, true);
                return;
            } else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
                int i = FindMnemonicItem(h->menu, vk);
                if (i >= 0) {
                    top->menuHighlight = -1;
                    TrackBarItem(h, i, true);
                    return;
                }
            }
            if (Alive(h)) {
                top->menuHighlight = done ? -1 : index;
                top->update();
            }
            continue;
        }
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP || m.message == WM_CHAR ||
            m.message == WM_SYSCHAR)
            continue;
        const bool press = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN ||
                           m.message == WM_MBUTTONDOWN || m.message == LM_MOUSEACTIVATE;
        if (press) {
            done = true;
            // A press on another window (the toolbar beside the bar) only ends the menu,
            // as a click outside an open menu closes it first.
            if (!ours) continue;
        }
        DispatchMessage(&m);
    }
    if (Alive(h)) {
        top->menuHighlight = -1;
        top->update();
    }
}

} // namespace layer

using namespace layer;

// With TPM_RETURNCMD the result is the chosen id, 0 if none, and no message is posted. Otherwise
// the choice goes to the owner as WM_COMMAND, and TRUE is returned even when nothing was picked.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!ValidMenu(menu)) return FALSE;
    int chosen = RunPopup(owner, menu, QPoint(x, y), false, nullptr);
    if (flags & TPM_RETURNCMD) return chosen;
    if (chosen && Alive(owner)) PostMessage(owner, WM_COMMAND, WPARAM(chosen), 0);
    return TRUE;
}
