// Standard controls as real Qt widgets: buttons, check boxes, radio buttons, group
// boxes, edits, statics, list boxes, combo boxes and scroll bars. Their signals post
// the classic notifications to the parent; the control messages (BM_, EM_, LB_, CB_,
// SBM_) act on the widgets. Notifications never come from the program's own calls.
#include "platform/qt/gdi_internal.h"
#include "platform/qt/widgets.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unistd.h>

namespace layer {

namespace {
// The add and insert messages test this before they insert and answer LB_ERRSPACE or CB_ERRSPACE.
// ListDir passes that answer on, and DlgDirList turns it into FALSE.
constexpr int kMaxItems = 32767; // list and combo capacity, as on the old platform

// The button types are numbers in a masked field, not separate bits, so they are compared with ==
// after masking and never tested with &.
UINT ButtonType(HWND h) { return h->style & BS_TYPEMASK; }
bool IsRadio(HWND h) {
    return h->kind == Kind::Button && (ButtonType(h) == BS_RADIOBUTTON || ButtonType(h) == BS_AUTORADIOBUTTON);
}

// The text a control shows: with `prefix`, "&x" marks a mnemonic and "&&" is a literal
// ampersand. Our dialog loop handles the mnemonic keys; the widgets only underline.
QString DisplayText(const std::string& t, bool prefix) {
    // With a prefix, "A&&B &C" becomes "A&B C": an ampersand is skipped and whatever follows it is
    // kept as it is. One at the very end has nothing to mark and stays.
    QString s = QString::fromUtf8(t.c_str());
    if (!prefix) return s;
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

// Buttons read '&' as Qt does, which is our convention too: the letter is underlined.
// Qt's own shortcut for it is dropped, so the key comes to the dialog loop.
void SetButtonText(QAbstractButton* b, const std::string& t) {
    QString s = QString::fromUtf8(t.c_str());
    // A single ampersand at the end marks no letter, so it is doubled to be shown: "Save&" goes to
    // Qt as "Save&&".
    if (s.endsWith('&') && !s.endsWith("&&")) s += '&';
    b->setText(s);
    // Must come after setText, which derives a new shortcut from the mnemonic each time it is
    // called.
    b->setShortcut(QKeySequence());
}

// A static with a mnemonic shows its letter underlined (rich text); others are plain.
void SetLabelText(QLabel* l, const std::string& t, bool prefix) {
    // Two passes: the first finds the ampersand that marks the mnemonic, the second builds the
    // HTML. "A&&B &C" has its mark at index 5 and becomes "A&amp;B <u>C</u>". Without a mark the
    // label stays plain text.
    QString s = QString::fromUtf8(t.c_str());
    int mark = -1;
    for (int i = 0; prefix && i + 1 < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (s[i + 1] != '&') {
            mark = i;
            break;
        }
        // Steps over the second half of "&&", which would otherwise be taken for a mark on the
        // letter behind it.
        ++i;
    }
    if (mark < 0) {
        // The format is set each time, because the label may have held rich text before and
        // because Qt's automatic format could read a plain text with tags in it as HTML.
        l->setTextFormat(Qt::PlainText);
        l->setText(DisplayText(t, prefix));
        return;
    }
    QString html;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            // The character is escaped before the tags go round it, so a '<' or '&' of the
            // program's text is shown and not read as markup.
            QString c = QString(s[i]).toHtmlEscaped();
            html += i == mark + 1 ? "<u>" + c + "</u>" : c;
        } else if (s[i] == '\n') {
            // HTML treats a newline as a blank, so it needs a tag of its own; '\r' is dropped, and
            // CRLF gives one break.
            html += "<br>";
        } else if (s[i] != '\r') {
            html += QString(s[i]).toHtmlEscaped();
        }
    }
    l->setTextFormat(Qt::RichText);
    l->setText(html);
}

// The radio buttons of h's group: from the WS_GROUP control at or before it to the
// next WS_GROUP control.
std::vector<HWND> GroupOf(HWND h) {
    // Returns every control in the range, not just radio buttons, so the caller filters with
    // IsRadio. With children A (WS_GROUP), B, C, D (WS_GROUP), the group of C is A, B, C. A
    // control without a parent, or not among its parent's children, is a group by itself.
    std::vector<HWND> out;
    if (!h->parent) return {h};
    const auto& sib = h->parent->children;
    auto it = std::find(sib.begin(), sib.end(), h);
    if (it == sib.end()) return {h};
    auto start = it;
    while (start != sib.begin() && !((*start)->style & WS_GROUP)) --start;
    for (auto j = start; j != sib.end(); ++j) {
        // The starting control usually carries WS_GROUP itself, so the flag ends the group only on
        // a later control.
        if (j != start && ((*j)->style & WS_GROUP)) break;
        out.push_back(*j);
    }
    return out;
}

int CompareNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

// Null when the control has no widget or one of another class. ControlProc relies on this to
// decide whether the LB_ or the CB_ messages apply.
QListWidget* List(HWND h) { return qobject_cast<QListWidget*>(h->control.data()); }
QComboBox* Combo(HWND h) { return qobject_cast<QComboBox*>(h->control.data()); }

// The place before the first item that sorts after s. Equal names count as smaller, so a new one
// lands behind them: "BEE" goes to index 2 in "Ant", "bee". The items are expected to be in order
// already.
int SortedIndex(const QStringList& items, const QString& s) {
    int i = 0;
    while (i < items.size() && CompareNoCase(items[i], s) <= 0) ++i;
    return i;
}

QStringList ListItems(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}
QStringList ComboItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Looks at each item once, starting behind `after` and wrapping round, so `after` itself comes
// last: with 4 items and after = 2 the order is 3, 0, 1, 2. A value outside the list, such as -1,
// starts at the top. An empty s matches the first item tried unless `exact` is set.
int FindPrefix(const QStringList& items, int after, const QString& s, bool exact) {
    int n = int(items.size());
    if (n == 0) return -1;
    int start = (after < 0 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        if (exact ? CompareNoCase(items[i], s) == 0 : items[i].startsWith(s, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Copies the UTF-8 bytes and their NUL. The message carries no buffer size, so the caller must ask
// for the length first and add one, as DlgDirSelect does. With a null buffer nothing is copied,
// and the message still answers the length.
void CopyOut(const QString& s, LPARAM lp) {
    if (!lp) return;
    QByteArray b = s.toUtf8();
    std::memcpy(reinterpret_cast<char*>(lp), b.constData(), size_t(b.size()) + 1);
}

// Wildcard match without regard to case; "*.*" also matches names without a dot.
bool Match(const QString& pattern, const QString& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    // The expression made from a wildcard is anchored at both ends, so the pattern has to cover
    // the whole name: "a*.bmp" does not match "data.bmp".
    QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                          QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

LRESULT ListDir(HWND h, UINT attrs, const char* wildcard, bool combo) {
    QString pattern = QString::fromUtf8(wildcard ? wildcard : "*");
    QString folder = ".";
    int slash = int(pattern.lastIndexOf('/'));
    if (slash >= 0) {
        folder = pattern.left(slash + 1);
        pattern = pattern.mid(slash + 1);
    }
    if (pattern.isEmpty()) pattern = "*";
    QDir dir(folder);
    LRESULT last = combo ? CB_ERR : LB_ERR;
    // DDL_EXCLUSIVE leaves out the ordinary files, so together with DDL_DIRECTORY it lists folders
    // alone.
    bool exclusive = attrs & DDL_EXCLUSIVE;
    bool wantFiles = !exclusive;
    bool wantDirs = attrs & DDL_DIRECTORY;
    // NoDot drops "." but keeps "..", the way up. System also lets in devices and broken links,
    // which the isFile and isDir tests below sort out again.
    QDir::Filters f = QDir::NoDot | QDir::System;
    if (attrs & DDL_HIDDEN) f |= QDir::Hidden;
    if (wantFiles) {
        for (const QFileInfo& fi : dir.entryInfoList(f | QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            if (!fi.isFile() || !Match(pattern, fi.fileName())) continue;
            QByteArray b = fi.fileName().toUtf8();
            // Adding goes through the control's own message, so its sort style and the item limit
            // hold here too.
            LRESULT r = ControlProc(h, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, LPARAM(b.constData()));
            if (r < 0) return r;
            last = r;
        }
    }
    if (wantDirs) {
        for (const QFileInfo& fi : dir.entryInfoList(f | QDir::Dirs, QDir::Name | QDir::IgnoreCase)) {
            // Folders are not matched against the pattern, so the user can still move about while
            // "*.bmp" filters the files.
            if (!fi.isDir()) continue;
            if (fi.fileName() == ".." && dir.isRoot()) continue;
            // The brackets tell a folder from a file in the list; DlgDirSelect looks for them and
            // takes them off again.
            QByteArray b = ("[" + fi.fileName() + "]").toUtf8();
            LRESULT r = ControlProc(h, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, LPARAM(b.constData()));
            if (r < 0) return r;
            last = r;
        }
    }
    return last;
}

// Sits between Qt and a control's widget. Keys that belong to the dialog or to the message queue
// are queued and kept from the widget by returning true; the others reach Qt unchanged. Focus
// changes are passed on to the parent as notifications and are never held back.
class ControlFilter : public QObject {
public:
    explicit ControlFilter(HWND h) : QObject(nullptr), hwnd(h) {}
    HWND hwnd;
    bool eventFilter(QObject*, QEvent* e) override {
        // Qt can still deliver events to a widget whose window is already gone; nothing of hwnd
        // may be read then.
        if (!Alive(hwnd)) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            int key = k->key();
            bool multiline = hwnd->kind == Kind::Edit && (hwnd->style & ES_MULTILINE);
            // Enter belongs to the dialog except in a multi-line edit with ES_WANTRETURN, where it
            // has to reach the widget and start a new line. Tab, Escape and F1 go to the dialog
            // from there too.
            bool dialogKey = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape ||
                             key == Qt::Key_F1 ||
                             ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                              !(multiline && (hwnd->style & ES_WANTRETURN)));
            bool buttonish = hwnd->kind == Kind::Button;
            // A scroll-bar control takes its keys through the queue (ControlProc turns
            // them into scroll codes); Qt's own slider keys would move the thumb silently.
            if (hwnd->kind == Kind::ScrollBar) {
                bool scrollKey = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
                                 key == Qt::Key_Right || key == Qt::Key_PageUp ||
                                 key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
                if (scrollKey || dialogKey || ((k->modifiers() & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)) {
                    QueueKey(hwnd, k, e->type() == QEvent::KeyPress);
                    return true;
                }
                return false;
            }
            // Qt's buttons would move the focus on an arrow key by themselves, past the message
            // queue.
            bool arrows = buttonish && (key == Qt::Key_Up || key == Qt::Key_Down ||
                                        key == Qt::Key_Left || key == Qt::Key_Right);
            bool mnemonic = (k->modifiers() & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z;
            // While the list of a combo box is open, Enter, Escape and Tab are meant for that
            // list, so they stay with Qt.
            bool combOpen = hwnd->kind == Kind::ComboBox && Combo(hwnd) && Combo(hwnd)->view()->isVisible();
            if ((dialogKey || arrows || mnemonic) && !combOpen) {
                // Press and release are both queued and both kept from Qt, so neither side sees
                // half a keystroke.
                QueueKey(hwnd, k, e->type() == QEvent::KeyPress);
                return true;
            }
            return false;
        }
        case QEvent::FocusIn: {
            auto* f = static_cast<QFocusEvent*>(e);
            // Focus coming back from a closed popup, such as a combo's list or a context menu, is
            // no change of focus for the program. FocusOut skips the same reason, which keeps the
            // two notifications paired.
            if (f->reason() == Qt::PopupFocusReason) return false;
            HWND old = GetFocus();
            // When this control already counts as the focus, as after a return to the window, the
            // parent is not told again.
            if (old != hwnd) {
                NoteFocus(hwnd);
                if (hwnd->kind == Kind::Edit) NotifyParent(hwnd, EN_SETFOCUS);
                else if (hwnd->kind == Kind::ListBox) NotifyParent(hwnd, LBN_SETFOCUS);
                else if (hwnd->kind == Kind::ComboBox) NotifyParent(hwnd, CBN_SETFOCUS);
            }
            return false;
        }
        case QEvent::FocusOut: {
            auto* f = static_cast<QFocusEvent*>(e);
            // Losing the focus because another window became active is not reported either: the
            // control keeps its place inside its own window.
            if (f->reason() == Qt::PopupFocusReason || f->reason() == Qt::ActiveWindowFocusReason)
                return false;
            if (hwnd->kind == Kind::Edit) NotifyParent(hwnd, EN_KILLFOCUS);
            else if (hwnd->kind == Kind::ListBox) NotifyParent(hwnd, LBN_KILLFOCUS);
            else if (hwnd->kind == Kind::ComboBox) NotifyParent(hwnd, CBN_KILLFOCUS);
            return false;
        }
        default: return false;
        }
    }
};

// The common last step for every control that is a real Qt widget. It ties widget and window
// together, and h->control is set here, so code that needs it has to come after this call. The
// filter is a child of the widget and is freed with it.
void Attach(HWND h, QWidget* w, const QFont& font) {
    Bind(w, h);
    w->setFont(font);
    auto* f = new ControlFilter(h);
    f->setParent(w);
    w->installEventFilter(f);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // The field inside an editable combo box is a widget of its own that receives the keys, so
        // it needs the binding and the filter as well. It exists only if setEditable was called
        // before.
        if (c->lineEdit()) {
            Bind(c->lineEdit(), h);
            c->lineEdit()->installEventFilter(f);
        }
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->viewport()->installEventFilter(f);
    w->setEnabled(h->enabled);
    h->control = w;
}

// Draws the rectangle and frame statics straight into the window's backing image; MarkDirty then
// has to announce the change, as no drawing call on a device context did.
void PaintStaticFrame(HWND h) {
    EnsureBacking(h);
    QImage& img = h->backing;
    // The low five bits of the style hold the type of the static, as one number.
    UINT t = h->style & 0x1F;
    QColor black(0, 0, 0), gray(128, 128, 128), white(255, 255, 255);
    QColor c = (t == SS_BLACKRECT || t == SS_BLACKFRAME) ? black : (t == SS_GRAYRECT || t == SS_GRAYFRAME) ? gray : white;
    QPainter p(&img);
    if (t == SS_BLACKRECT || t == SS_GRAYRECT || t == SS_WHITERECT) {
        p.fillRect(img.rect(), c);
    } else {
        // A frame as thick as the interface scale.
        const int k = InterfaceScale();
        // The image less its inner part gives the ring: at scale 2 a 100 x 50 static loses an
        // inner 96 x 46 and keeps a border 2 pixels thick.
        QRegion ring = QRegion(img.rect()) - QRegion(img.rect().adjusted(k, k, -k, -k));
        for (const QRect& r : ring) p.fillRect(r, c);
    }
    MarkDirty(h);
}
} // namespace

// Standard class names are matched without regard to case. A name not known here is an ordinary
// window, not an error.
Kind ControlKindFor(const std::string& n) {
    if (text::EqualsNoCase(n, "BUTTON")) return Kind::Button;
    if (text::EqualsNoCase(n, "EDIT")) return Kind::Edit;
    if (text::EqualsNoCase(n, "STATIC")) return Kind::Static;
    if (text::EqualsNoCase(n, "LISTBOX")) return Kind::ListBox;
    if (text::EqualsNoCase(n, "COMBOBOX")) return Kind::ComboBox;
    if (text::EqualsNoCase(n, "SCROLLBAR")) return Kind::ScrollBar;
    if (n == "#32770") return Kind::Dialog;
    return Kind::Window;
}

const QFont& DialogFont() {
    // Made at the first call and kept, so the scale in force at that moment stays with it. The
    // negative height asks for the size of the characters, without the internal leading.
    static QFont f = [] {
        LOGFONT lf{};
        lf.lfHeight = -11 * InterfaceScale();
        lf.lfWeight = FW_NORMAL;
        return QtFontFor(lf);
    }();
    return f;
}
// The base units of the dialog font at scale 1 (6 x 13 pixels); every length times the
// scale, so that a dialog at scale 2 is exactly twice the one at scale 1.
static int Scaled(int pixels) {
    // Multiplied in 64 bits and then limited, since a huge length from a template times the scale
    // could leave the range of int.
    return int(std::clamp<int64_t>(int64_t(pixels) * InterfaceScale(), INT_MIN, INT_MAX));
}
// Four horizontal units are one base width of 6 pixels: 50 units give 75 pixels at scale 1 and 150
// at scale 2.
int DialogUnitX(int units) { return Scaled(MulDiv(units, 6, 4)); }
// Rounding comes before scaling. 10 units are 130 / 8 = 16.25, so 16 pixels and 32 at scale 2;
// scaling first would give 33 and break the exact doubling.
int DialogUnitY(int units) { return Scaled(MulDiv(units, 13, 8)); }

// Posted, not sent, so the program's handler runs later from the message loop and not inside a Qt
// signal. suppressNotify is looked at now, at the moment of the signal, so it must be set around
// the call that changes the widget.
void NotifyParent(HWND control, int code) {
    if (!Alive(control) || !control->parent || control->suppressNotify) return;
    Post(control->parent, WM_COMMAND, MAKEWPARAM(unsigned(control->id), unsigned(code)), LPARAM(control));
}

// Makes the widget for a control on its parent's surface, which must exist already. Most kinds get
// a real Qt widget through Attach. Owner-drawn buttons and frame statics get a SurfaceWidget
// instead: they have no h->control and are painted through ControlProc.
void CreateControlWidget(HWND h) {
    if (!h->parent || !h->parent->surface) return;
    QWidget* host = h->parent->surface;
    const QFont& font = DialogFont();
    bool prefix = true;
    switch (h->kind) {
    case Kind::Button: {
        UINT t = ButtonType(h);
        if (t == BS_OWNERDRAW) {
            // As h->control stays empty, the button casts in ControlProc fail for this one, and
            // its painting, mouse and BM_CLICK cases test ownerDraw instead.
            h->ownerDraw = h->surfaceControl = true;
            auto* s = new SurfaceWidget(h, host);
            h->surface = s;
            return;
        }
        if (t == BS_GROUPBOX) {
            // Qt would grab the mnemonic of a group box title: the title is shown plain.
            QString title = DisplayText(h->text, prefix).replace("&", "&&");
            auto* g = new QGroupBox(title, host);
            // The box encloses other controls, so it lets clicks through and goes to the bottom of
            // the stack; otherwise a box created after its contents would cover them.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            Attach(h, g, font);
            g->lower();
            return;
        }
        QAbstractButton* b;
        if (t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE) {
            auto* c = new QCheckBox(host);
            c->setTristate(t == BS_3STATE || t == BS_AUTO3STATE);
            b = c;
        } else if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) {
            auto* r = new QRadioButton(host);
            r->setAutoExclusive(false); // groups are ours (WS_GROUP), not the parent's
            b = r;
        } else {
            auto* p = new QPushButton(host);
            // Qt may otherwise make a push button the default one by itself. The default follows
            // BS_DEFPUSHBUTTON alone, here and in BM_SETSTYLE.
            p->setAutoDefault(false);
            p->setDefault(t == BS_DEFPUSHBUTTON);
            b = p;
        }
        SetButtonText(b, h->text);
        Attach(h, b, font);
        b->setFocusPolicy(Qt::StrongFocus);
        // clicked comes from the user and from click(), which BM_CLICK uses, but not from
        // setChecked, so BM_SETCHECK causes no BN_CLICKED. The handler can outlive the window,
        // hence the Alive test.
        QObject::connect(b, &QAbstractButton::clicked, [h, b](bool) {
            if (!Alive(h)) return;
            UINT t = ButtonType(h);
            if (t == BS_CHECKBOX || t == BS_3STATE || t == BS_RADIOBUTTON) {
                // Manual buttons change only when the program says so.
                QSignalBlocker block(b);
                // Qt has already toggled the button when clicked arrives, so a second flip puts it
                // back: an empty BS_CHECKBOX went to checked and returns to empty before the
                // parent hears of the click.
                b->setChecked(!b->isChecked());
            } else if (t == BS_AUTORADIOBUTTON) {
                // The group can hold other kinds of control, so only radio buttons with a widget
                // are cleared.
                for (HWND o : GroupOf(h))
                    if (o != h && IsRadio(o) && o->control) {
                        QSignalBlocker block(o->control);
                        static_cast<QAbstractButton*>(o->control.data())->setChecked(false);
                    }
                QSignalBlocker block(b);
                // Without auto-exclusion a click on the chosen radio button has just switched it
                // off; this makes sure it ends up on.
                b->setChecked(true);
            }
            // Comes after the states are settled, so a parent that asks with BM_GETCHECK reads the
            // new ones.
            NotifyParent(h, BN_CLICKED);
        });
        if (t == BS_CHECKBOX || t == BS_3STATE || t == BS_RADIOBUTTON) b->setCheckable(true);
        return;
    }
    case Kind::Edit: {
        if (h->style & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(host);
            e->setPlainText(QString::fromUtf8(h->text.c_str()));
            e->setReadOnly(h->style & ES_READONLY);
            Attach(h, e, font);
            QObject::connect(e, &QPlainTextEdit::textChanged, [h, e] {
                // textChanged also fires when the program changes the text, unlike textEdited of
                // the single-line edit, so the flag has to be tested here before anything else
                // happens.
                if (!Alive(h) || h->suppressNotify) return;
                if (h->limitText > 0 && e->toPlainText().toUtf8().size() > h->limitText) {
                    QSignalBlocker block(e);
                    e->textCursor().deletePreviousChar();
                }
                e->document()->setModified(true);
                NotifyParent(h, EN_CHANGE);
            });
        } else {
            auto* e = new QLineEdit(QString::fromUtf8(h->text.c_str()), host);
            e->setReadOnly(h->style & ES_READONLY);
            if (h->style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
            if (h->style & ES_CENTER) e->setAlignment(Qt::AlignCenter);
            else if (h->style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
            // The same limit that EM_LIMITTEXT restores when it is given 0.
            e->setMaxLength(32767);
            Attach(h, e, font);
            // textEdited comes from the user only, never from setText.
            QObject::connect(e, &QLineEdit::textEdited, [h](const QString&) { NotifyParent(h, EN_CHANGE); });
        }
        h->control->setFocusPolicy(Qt::StrongFocus);
        return;
    }
    case Kind::Static: {
        UINT t = h->style & 0x1F;
        // Relies on the rectangle and frame types being consecutive numbers from SS_BLACKRECT to
        // SS_WHITEFRAME.
        if (t >= SS_BLACKRECT && t <= SS_WHITEFRAME) {
            h->surfaceControl = true;
            h->surface = new SurfaceWidget(h, host);
            // Clicks pass through to what lies below unless bit 0x0100 of the style is set.
            h->surface->setAttribute(Qt::WA_TransparentForMouseEvents, !(h->style & 0x0100));
            return;
        }
        auto* l = new QLabel(host);
        SetLabelText(l, h->text, !(h->style & SS_NOPREFIX));
        Qt::Alignment a = Qt::AlignTop;
        if (t == SS_CENTER) a |= Qt::AlignHCenter;
        else if (t == SS_RIGHT) a |= Qt::AlignRight;
        else a |= Qt::AlignLeft;
        l->setAlignment(a);
        l->setWordWrap(t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT);
        l->setContentsMargins(0, 0, 0, 0);
        l->setIndent(0);
        Attach(h, l, font);
        return;
    }
    case Kind::ListBox: {
        auto* l = new QListWidget(host);
        // LBS_EXTENDEDSEL is tested first, so it wins when a list has both styles.
        if (h->style & LBS_EXTENDEDSEL) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (h->style & LBS_MULTIPLESEL) l->setSelectionMode(QAbstractItemView::MultiSelection);
        else l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setUniformItemSizes(true);
        Attach(h, l, font);
        l->setFocusPolicy(Qt::StrongFocus);
        // Fires for changes by the program too; ControlProc keeps those quiet with its Quiet
        // guard, so the parent hears of the user's choices.
        QObject::connect(l, &QListWidget::itemSelectionChanged, [h] {
            if (Alive(h) && (h->style & LBS_NOTIFY)) NotifyParent(h, LBN_SELCHANGE);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [h](QListWidgetItem*) {
            if (Alive(h) && (h->style & LBS_NOTIFY)) NotifyParent(h, LBN_DBLCLK);
        });
        return;
    }
    case Kind::ComboBox: {
        auto* c = new QComboBox(host);
        UINT t = h->style & 3;
        // Has to come before Attach, which looks for the line edit that this call creates.
        c->setEditable(t == CBS_DROPDOWN || t == CBS_SIMPLE);
        c->setMaxVisibleItems(12);
        // Without this Qt would add a typed text to the list when Enter is pressed.
        c->setInsertPolicy(QComboBox::NoInsert);
        Attach(h, c, font);
        c->setFocusPolicy(Qt::StrongFocus);
        // The template height of a combo box includes its list; the closed box is one line.
        int natural = c->sizeHint().height();
        // Only ever shrinks: a box 100 high in the template with a natural height of 24 ends 24
        // below its top, while a lower one keeps its height.
        if (h->rect.bottom - h->rect.top > natural) h->rect.bottom = h->rect.top + natural;
        // activated is sent for a choice by the user, even of the same item again, and not for
        // setCurrentIndex.
        QObject::connect(c, QOverload<int>::of(&QComboBox::activated), [h](int) { NotifyParent(h, CBN_SELCHANGE); });
        if (c->lineEdit())
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, [h](const QString&) { NotifyParent(h, CBN_EDITCHANGE); });
        return;
    }
    case Kind::ScrollBar: {
        QWidget* s = MakeScrollBarWidget(h->parent, h, (h->style & SBS_VERT) != 0, host);
        Attach(h, s, font);
        // A scroll-bar control keeps its range and position in hbar whichever way it runs; the key
        // handling in ControlProc reads it from there too.
        SyncScrollWidget(s, h->hbar);
        return;
    }
    default: return;
    }
}

// The user's typing changes the widget and not h->text, so edits and combo boxes are read from the
// widget. A multi-line text gets its CRLF line ends back: "a\nb" is returned as "a\r\nb". Other
// kinds answer the stored text.
std::string ControlText(HWND h) {
    if (!Alive(h)) return "";
    if (h->kind == Kind::Edit) {
        if (auto* e = qobject_cast<QLineEdit*>(h->control.data())) return e->text().toStdString();
        if (auto* e = qobject_cast<QPlainTextEdit*>(h->control.data()))
            return e->toPlainText().replace("\n", "\r\n").toStdString();
    }
    if (h->kind == Kind::ComboBox) {
        if (auto* c = Combo(h)) return c->currentText().toStdString();
    }
    return h->text;
}

// Stores the text and then hands it to the widget in the form its class needs. A control without a
// widget fails every cast and just keeps h->text, which the repaint at the end makes visible for
// surface controls.
void SetControlText(HWND h, const std::string& t) {
    if (!Alive(h)) return;
    h->text = t;
    QWidget* w = h->control;
    h->suppressNotify = true;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(QString::fromUtf8(t.c_str())); // also clears the modified flag
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QSignalBlocker block(e);
        // Qt separates lines by '\n' alone, so the '\r' of each CRLF goes; ControlText adds it
        // again.
        e->setPlainText(QString::fromUtf8(t.c_str()).remove('\r'));
        // A text set by the program is not an edit by the user, so EM_GETMODIFY must answer 0
        // after it.
        e->document()->setModified(false);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        SetButtonText(b, t);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // The markers are taken out first and the ampersands left over doubled for Qt: "A&&B &C"
        // turns into "A&B C" and then "A&&B C", shown as "A&B C".
        g->setTitle(DisplayText(t, true).replace("&", "&&"));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        SetLabelText(l, t, !(h->style & SS_NOPREFIX));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) c->setEditText(QString::fromUtf8(t.c_str()));
    }
    h->suppressNotify = false;
    if (h->surfaceControl) InvalidateRect(h, nullptr, TRUE);
}

// Handles a message in three steps: the switch takes what is common or belongs to buttons, edits
// and scroll bars; then a list box or combo box gets its own messages; whatever is left goes to
// DefWindowProc. Index checks come before any item is touched, because the Qt item pointers are
// null outside the list.
LRESULT ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!Alive(h)) return 0;
    QWidget* w = h->control;
    // Keeps the control's notifications back for as long as the guard lives, so changes made by a
    // message do not come back to the program as if the user had made them. The window may be gone
    // by the end, so it is tested again before the flag is cleared.
    struct Quiet {
        HWND h;
        explicit Quiet(HWND x) : h(x) { h->suppressNotify = true; }
        ~Quiet() {
            if (Alive(h)) h->suppressNotify = false;
        }
    };
    switch (msg) {
    case WM_SETTEXT: SetControlText(h, lp ? reinterpret_cast<const char*>(lp) : ""); return TRUE;
    case WM_GETTEXT: return GetWindowText(h, reinterpret_cast<char*>(lp), int(wp));
    case WM_GETTEXTLENGTH: return GetWindowTextLength(h);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (h->ownerDraw && h->parent) {
            RECT c = ClientRectOf(h);
            DRAWITEMSTRUCT d{ODT_BUTTON, UINT(h->id), 0, ODA_DRAWENTIRE,
                             UINT((h->enabled ? 0 : ODS_DISABLED) | (GetFocus() == h ? ODS_FOCUS : 0)),
                             h, dc, c, 0};
            // Sent and not posted: the structure and the device context are valid only until
            // EndPaint, so the parent has to draw before this returns.
            SendMessage(h->parent, WM_DRAWITEM, WPARAM(h->id), LPARAM(&d));
        } else if (h->kind == Kind::Static && h->surfaceControl) {
            PaintStaticFrame(h);
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT c = ClientRectOf(h);
        // Uses the dialog's own brush when it has one, so the control blends into its background,
        // else the button face colour.
        HBRUSH b = Alive(h->parent) && h->parent->dialogBrush ? h->parent->dialogBrush : GetSysColorBrush(COLOR_BTNFACE);
        FillRect(HDC(wp), &c, b);
        return 1;
    }
    case WM_LBUTTONDOWN:
        // With the capture the release arrives here even when the pointer has left the button.
        if (h->ownerDraw) SetCapture(h);
        return 0;
    case WM_LBUTTONUP:
        if (h->ownerDraw) {
            // Read before ReleaseCapture, which would make it false. A click counts if the button
            // was pressed here and released inside; dragging off before the release cancels it.
            bool had = GetCapture() == h;
            ReleaseCapture();
            RECT c = ClientRectOf(h);
            int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
            if (had && x >= 0 && y >= 0 && x < c.right && y < c.bottom) NotifyParent(h, BN_CLICKED);
        }
        return 0;
    // Buttons.
    case BM_GETCHECK:
        // A check box is an abstract button as well, so it is asked first: isChecked below cannot
        // tell the third state from a checked one.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            return c->checkState() == Qt::Checked ? BST_CHECKED : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK:
        if (auto* c = qobject_cast<QCheckBox*>(w)) {
            QSignalBlocker block(c);
            c->setCheckState(wp == BST_CHECKED ? Qt::Checked : wp == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QSignalBlocker block(b);
            // setChecked has no effect on a button that is not checkable, such as a plain push
            // button.
            b->setCheckable(true);
            b->setChecked(wp != 0);
        }
        return 0;
    case BM_GETSTATE:
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return (b->isChecked() ? BST_CHECKED : 0) | (b->isDown() ? 4 : 0) | (b->hasFocus() ? 8 : 0);
        return 0;
    case BM_SETSTATE:
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setDown(wp != 0);
        return 0;
    case BM_CLICK:
        // click() takes the same path as a click by the user, with the toggling and the BN_CLICKED
        // of the handler above, and does nothing on a disabled button.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
        else if (h->ownerDraw) NotifyParent(h, BN_CLICKED);
        return 0;
    case BM_SETSTYLE:
        // Replaces the type bits and keeps the rest of the style, WS_GROUP among it.
        h->style = (h->style & ~BS_TYPEMASK) | (DWORD(wp) & BS_TYPEMASK);
        if (auto* p = qobject_cast<QPushButton*>(w)) p->setDefault((wp & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        return 0;
    // Edits.
    case EM_GETMODIFY:
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isModified();
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->document()->isModified();
        return 0;
    case EM_SETMODIFY:
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setModified(wp != 0);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->document()->setModified(wp != 0);
        return 0;
    case EM_LIMITTEXT:
        h->limitText = wp ? int(wp) : 32767;
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMaxLength(h->limitText);
        return 0;
    case EM_SETSEL:
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Start and end come in, but Qt wants start and length: 2 and 5 select 3 characters
            // from index 2. A negative end means the end of the text, so 0 and -1 select it all; a
            // negative start removes the selection.
            int a = int(intptr_t(wp)), b = int(lp);
            if (a < 0) e->deselect();
            else e->setSelection(a, (b < 0 ? int(e->text().size()) : b) - a);
        }
        return 0;
    case EM_GETSEL:
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Without a selection both ends are the cursor position. With "ell" selected in
            // "hello" the answer holds 1 and 4.
            int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            int end = e->hasSelectedText() ? s + int(e->selectedText().size()) : s;
            return MAKELPARAM(s, end);
        }
        return 0;
    case EM_REPLACESEL: {
        Quiet q(h);
        QString s = QString::fromUtf8(lp ? reinterpret_cast<const char*>(lp) : "");
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->insert(s);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->insertPlainText(s);
        return 0;
    }
    case EM_GETLINECOUNT:
        // Counts paragraphs, so a long line that is wrapped on the screen is still one.
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->document()->blockCount();
        return 1;
    case EM_SETREADONLY:
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(wp != 0);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setReadOnly(wp != 0);
        return TRUE;
    // Scroll-bar controls.
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // For other kinds the key falls through to DefWindowProc.
        if (h->kind != Kind::ScrollBar || !Alive(h->parent)) break;
        int code = -1;
        // Releasing one of the scroll keys ends the scroll, as releasing the mouse does; other
        // keys leave code at -1 and send nothing.
        if (msg == WM_KEYUP) {
            if (wp == VK_UP || wp == VK_DOWN || wp == VK_LEFT || wp == VK_RIGHT || wp == VK_PRIOR ||
                wp == VK_NEXT || wp == VK_HOME || wp == VK_END)
                code = SB_ENDSCROLL;
        } else {
            switch (wp) {
            case VK_UP:
            // Up and left share a code, as do down and right; the direction of the bar shows in
            // the choice between WM_VSCROLL and WM_HSCROLL.
            case VK_LEFT: code = SB_LINEUP; break;
            case VK_DOWN:
            case VK_RIGHT: code = SB_LINEDOWN; break;
            case VK_PRIOR: code = SB_PAGEUP; break;
            case VK_NEXT: code = SB_PAGEDOWN; break;
            case VK_HOME: code = SB_TOP; break;
            case VK_END: code = SB_BOTTOM; break;
            default: break;
            }
        }
        if (code < 0) return 0;
        UINT bar = (h->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        // Reports the position as it is now. Nothing is moved here: that is left to the parent.
        SendMessage(h->parent, bar, MAKE_SCROLL_WPARAM(code, h->hbar.pos), LPARAM(h));
        return 0;
    }
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, int(wp), BOOL(lp));
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE: return SetScrollRange(h, SB_CTL, int(wp), int(lp), FALSE);
    case SBM_GETRANGE: GetScrollRange(h, SB_CTL, reinterpret_cast<int*>(wp), reinterpret_cast<int*>(lp)); return 0;
    default: break;
    }
    if (QListWidget* l = List(h)) {
        Quiet q(h);
        int n = l->count();
        switch (msg) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            if (n >= kMaxItems) return LB_ERRSPACE;
            QString s = QString::fromUtf8(lp ? reinterpret_cast<const char*>(lp) : "");
            int at;
            // LBS_SORT matters for LB_ADDSTRING alone; LB_INSERTSTRING puts the item where it is
            // told. In a list of 3, index 3 or -1 appends and 4 is refused with LB_ERR.
            if (msg == LB_ADDSTRING) at = (h->style & LBS_SORT) ? SortedIndex(ListItems(l), s) : n;
            else at = (int(intptr_t(wp)) < 0 || int(wp) > n) ? n : int(wp);
            if (msg == LB_INSERTSTRING && int(intptr_t(wp)) > n) return LB_ERR;
            l->insertItem(at, s);
            return at;
        }
        case LB_DELETESTRING:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            // takeItem only detaches the item from the list and passes its ownership on, so it is
            // deleted here.
            delete l->takeItem(int(wp));
            return l->count();
        case LB_RESETCONTENT: l->clear(); return 0;
        case LB_GETCOUNT: return n;
        case LB_GETTEXT:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            CopyOut(l->item(int(wp))->text(), lp);
            return l->item(int(wp))->text().toUtf8().size();
        case LB_GETTEXTLEN:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            return l->item(int(wp))->text().toUtf8().size();
        case LB_SETCURSEL:
            // Any index outside the list clears the selection, but only a negative one counts as a
            // success.
            if (int(intptr_t(wp)) < 0 || int(wp) >= n) {
                l->clearSelection();
                l->setCurrentRow(-1);
                return int(intptr_t(wp)) < 0 ? 0 : LB_ERR;
            }
            l->setCurrentRow(int(wp), QItemSelectionModel::ClearAndSelect);
            l->scrollToItem(l->item(int(wp)));
            return int(wp);
        case LB_GETCURSEL:
            // In a single-selection list the current row can differ from the selected one, since
            // LB_SETCARETINDEX moves it alone, so the selection is asked. The other modes answer
            // the current row.
            if (l->selectionMode() == QAbstractItemView::SingleSelection) {
                auto sel = l->selectedItems();
                return sel.isEmpty() ? LB_ERR : l->row(sel.first());
            }
            return l->currentRow() < 0 ? LB_ERR : l->currentRow();
        case LB_SETSEL: {
            int i = int(lp);
            // -1 stands for all items.
            if (i == -1) {
                for (int k = 0; k < n; ++k) l->item(k)->setSelected(wp != 0);
                return 0;
            }
            if (i < 0 || i >= n) return LB_ERR;
            l->item(i)->setSelected(wp != 0);
            return 0;
        }
        case LB_GETSEL:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            return l->item(int(wp))->isSelected() ? 1 : 0;
        case LB_GETSELCOUNT:
            if (l->selectionMode() == QAbstractItemView::SingleSelection) return LB_ERR;
            return l->selectedItems().size();
        case LB_GETSELITEMS: {
            auto* out = reinterpret_cast<int*>(lp);
            int k = 0;
            // Stops after wp entries: with rows 1, 4 and 6 selected and wp = 2 it writes 1 and 4
            // and returns 2. A null buffer is only counted for.
            for (int i = 0; i < n && k < int(wp); ++i)
                if (l->item(i)->isSelected()) {
                    if (out) out[k] = i;
                    ++k;
                }
            return k;
        }
        case LB_SELITEMRANGE: {
            // First and last row are packed into 16 bits each, which is enough for kMaxItems. They
            // may come in either order, and rows past the end are ignored.
            int a = LOWORD(uintptr_t(lp)), b = HIWORD(uintptr_t(lp));
            for (int i = std::min(a, b); i <= std::max(a, b) && i < n; ++i) l->item(i)->setSelected(wp != 0);
            return 0;
        }
        case LB_GETCARETINDEX: return l->currentRow() < 0 ? 0 : l->currentRow();
        case LB_SETCARETINDEX:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            // NoUpdate moves the current row and leaves the selection as it is.
            l->setCurrentRow(int(wp), QItemSelectionModel::NoUpdate);
            return 0;
        case LB_GETTOPINDEX: {
            // The top row is the one under the upper left corner of the view; an empty list has
            // none and answers 0.
            QListWidgetItem* it = l->itemAt(0, 0);
            return it ? l->row(it) : 0;
        }
        case LB_SETTOPINDEX:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            l->scrollToItem(l->item(int(wp)), QAbstractItemView::PositionAtTop);
            return 0;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            // wp is the row behind which the search starts, -1 for the top. LB_SELECTSTRING
            // compares beginnings, like LB_FINDSTRING, and then selects the match.
            int i = FindPrefix(ListItems(l), int(intptr_t(wp)), QString::fromUtf8(lp ? reinterpret_cast<const char*>(lp) : ""),
                               msg == LB_FINDSTRINGEXACT);
            if (i < 0) return LB_ERR;
            if (msg == LB_SELECTSTRING) l->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return i;
        }
        case LB_GETITEMDATA:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            // The program's value is kept as 64 bits, so a pointer fits; an item that was given
            // none reads as 0.
            return LRESULT(l->item(int(wp))->data(Qt::UserRole).toLongLong());
        case LB_SETITEMDATA:
            if (int(wp) < 0 || int(wp) >= n) return LB_ERR;
            l->item(int(wp))->setData(Qt::UserRole, qlonglong(lp));
            return 0;
        case LB_SETHORIZONTALEXTENT: l->setProperty("hextent", int(wp)); return 0;
        case LB_GETHORIZONTALEXTENT: return l->property("hextent").toInt();
        case LB_DIR: return ListDir(h, UINT(wp), reinterpret_cast<const char*>(lp), false);
        default: break;
        }
    }
    if (QComboBox* c = Combo(h)) {
        Quiet q(h);
        int n = c->count();
        switch (msg) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            if (n >= kMaxItems) return CB_ERRSPACE;
            QString s = QString::fromUtf8(lp ? reinterpret_cast<const char*>(lp) : "");
            int at;
            if (msg == CB_ADDSTRING) at = (h->style & CBS_SORT) ? SortedIndex(ComboItems(c), s) : n;
            else {
                if (int(intptr_t(wp)) > n) return CB_ERR;
                at = int(intptr_t(wp)) < 0 ? n : int(wp);
            }
            QSignalBlocker block(c);
            int cur = c->currentIndex();
            c->insertItem(at, s);
            // Qt selects the first item put into an empty combo box by itself, so a box that had
            // no selection is set back to none.
            if (cur < 0) c->setCurrentIndex(-1); // adding never selects
            return at;
        }
        case CB_DELETESTRING: {
            if (int(wp) < 0 || int(wp) >= n) return CB_ERR;
            QSignalBlocker block(c);
            c->removeItem(int(wp));
            return c->count();
        }
        case CB_RESETCONTENT: {
            QSignalBlocker block(c);
            c->clear();
            return CB_OKAY;
        }
        case CB_GETCOUNT: return n;
        case CB_GETCURSEL: return c->currentIndex() < 0 ? CB_ERR : c->currentIndex();
        case CB_SETCURSEL: {
            QSignalBlocker block(c);
            // An index outside the list removes the selection, and here -1 also answers CB_ERR,
            // unlike LB_SETCURSEL.
            if (int(intptr_t(wp)) < 0 || int(wp) >= n) {
                c->setCurrentIndex(-1);
                return CB_ERR;
            }
            c->setCurrentIndex(int(wp));
            return int(wp);
        }
        case CB_GETLBTEXT:
            if (int(wp) < 0 || int(wp) >= n) return CB_ERR;
            CopyOut(c->itemText(int(wp)), lp);
            return c->itemText(int(wp)).toUtf8().size();
        case CB_GETLBTEXTLEN:
            if (int(wp) < 0 || int(wp) >= n) return CB_ERR;
            return c->itemText(int(wp)).toUtf8().size();
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            int i = FindPrefix(ComboItems(c), int(intptr_t(wp)), QString::fromUtf8(lp ? reinterpret_cast<const char*>(lp) : ""),
                               msg == CB_FINDSTRINGEXACT);
            if (i < 0) return CB_ERR;
            if (msg == CB_SELECTSTRING) {
                QSignalBlocker block(c);
                c->setCurrentIndex(i);
            }
            return i;
        }
        case CB_GETITEMDATA:
            if (int(wp) < 0 || int(wp) >= n) return CB_ERR;
            return LRESULT(c->itemData(int(wp)).toLongLong());
        case CB_SETITEMDATA:
            if (int(wp) < 0 || int(wp) >= n) return CB_ERR;
            c->setItemData(int(wp), qlonglong(lp));
            return CB_OKAY;
        case CB_SHOWDROPDOWN:
            if (wp) c->showPopup();
            else c->hidePopup();
            return TRUE;
        case CB_LIMITTEXT:
            if (c->lineEdit()) c->lineEdit()->setMaxLength(wp ? int(wp) : 32767);
            return TRUE;
        case CB_DIR: return ListDir(h, UINT(wp), reinterpret_cast<const char*>(lp), true);
        default: break;
        }
    }
    return DefWindowProc(h, msg, wp, lp);
}

} // namespace layer

using namespace layer;

int DlgDirList(HWND dialog, char* pathSpec, int listId, int staticId, UINT attributes) {
    HWND list = GetDlgItem(dialog, listId);
    std::string wildcard = pathSpec ? pathSpec : "";
    std::string pattern = wildcard;
    size_t slash = wildcard.rfind('/');
    // Asked before the split at the slash, so "/tmp" is entered as a folder and not read as the
    // pattern "tmp" in "/".
    if (!wildcard.empty() && QFileInfo(QString::fromUtf8(wildcard.c_str())).isDir()) {
        if (chdir(wildcard.c_str()) != 0) return FALSE;
        pattern = "*";
    } else if (slash != std::string::npos) {
        std::string folder = wildcard.substr(0, slash + 1);
        if (chdir(folder.c_str()) != 0) return FALSE;
        pattern = wildcard.substr(slash + 1);
    }
    if (pattern.empty()) pattern = "*";
    if (pathSpec) std::strcpy(pathSpec, pattern.c_str()); // never longer than what came in
    if (list) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        // The pattern has no folder part by now, so ListDir reads ".", the folder just entered.
        // Finding nothing is no failure; only a full list is.
        if (SendMessage(list, LB_DIR, attributes & ~DDL_DRIVES, LPARAM(pattern.c_str())) == LB_ERRSPACE)
            return FALSE;
    }
    if (staticId) {
        std::string cwd;
        std::vector<char> buf(4096);
        // If the folder cannot be read back, the static is set to an empty text and does not keep
        // the old path.
        if (getcwd(buf.data(), buf.size())) cwd = buf.data();
        SetDlgItemText(dialog, staticId, cwd.c_str());
    }
    return TRUE;
}

// TRUE means a folder was chosen and FALSE a file, but FALSE also comes back when nothing is
// selected, and then the buffer is left as it was. The caller provides room for the item's text
// and its NUL.
BOOL DlgDirSelect(HWND dialog, char* buffer, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    if (!list || !buffer) return FALSE;
    LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (i < 0) return FALSE;
    // LB_GETTEXTLEN leaves out the NUL that LB_GETTEXT writes, hence the one byte more.
    std::vector<char> t(size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1);
    SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(t.data()));
    std::string s = t.data();
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') {
        // "[docs]" is returned as "docs/"; with the slash at its end a pattern can be appended,
        // and DlgDirList takes the front part as the folder.
        std::strcpy(buffer, (s.substr(1, s.size() - 2) + "/").c_str());
        return TRUE;
    }
    std::strcpy(buffer, s.c_str());
    return FALSE;
}
