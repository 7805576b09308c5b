// Dialogs built from templates: the controls at their dialog-unit positions, the
// dialog procedure with the default handling behind it, control colours, the modal
// loop with the dialog keyboard (Tab, Enter, Esc, arrows in groups, mnemonics), and
// scripted runs for tests.
#include "platform/qt/gdi_internal.h"
#include "platform/qt/widgets.h"
#include "platform/text.h"

#include <QAbstractButton>
#include <QPalette>

#include <deque>
#include <utility>

namespace layer {

namespace {
// Builds a dialog window from a template, runs it modally or hands it back modeless, and answers
// its messages and keys. BuildDialog makes the hidden window and its controls, and InitDialog then
// sends WM_INITDIALOG and takes the colours. RunModal disables the owner, plays a queued script
// and loops until EndDialog sets `dialogEnded` or the window dies. EndDialog only records the
// result; RunModal reads it and destroys the window. A dialog procedure may destroy its own dialog
// while handling a message, hence the repeated Alive checks. The queue of scripts and the list of
// opened templates last until used or cleared.
std::deque<std::pair<int, steering::DialogScript>> scripts;
// Template ids in the order RunDialogScripts received them, whether or not a script matched; 0
// stands for a dialog run through DialogBoxIndirectParam.
std::vector<int> opened;

bool TabStop(HWND c) {
    return (c->style & WS_TABSTOP) && c->visible && c->enabled;
}

// The dialog manager's own moves of the focus (the first control, Tab) select an edit
// field's whole text, so that typing replaces the value instead of appending to it.
void FocusItem(HWND c) {
    SetFocus(c);
    if (Alive(c) && c->kind == Kind::Edit) SendMessage(c, EM_SETSEL, 0, -1);
}

// Takes the first child with the default style, even when it is disabled or hidden; DialogKey
// checks the enabled state itself.
HWND DefaultButton(HWND dlg) {
    for (HWND c : dlg->children)
        if (c->kind == Kind::Button && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return c;
    return nullptr;
}

// The control type that goes into the high word of WM_CTLCOLOR's lParam. A combo box asks as a
// list box, and kinds without a case of their own ask as static text.
int CtlColorKind(HWND c) {
    switch (c->kind) {
    case Kind::Button: return CTLCOLOR_BTN;
    case Kind::Edit: return CTLCOLOR_EDIT;
    case Kind::ListBox: return CTLCOLOR_LISTBOX;
    case Kind::ComboBox: return CTLCOLOR_LISTBOX;
    case Kind::ScrollBar: return CTLCOLOR_SCROLLBAR;
    default: return CTLCOLOR_STATIC;
    }
}

// Asks the dialog procedure for its colours once and stores the answers in the Qt palettes. The
// memory DC only carries the question: the procedure sets text and background colours on it and
// returns a brush. Colours that the procedure would change later show only after another call.
void ApplyControlColors(HWND dlg) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    auto b = HBRUSH(SendMessage(dlg, WM_CTLCOLOR, WPARAM(dc), MAKELPARAM(0, CTLCOLOR_DLG)));
    // Kept for WM_ERASEBKGND in DialogDispatch; a return value that is no brush leaves null there,
    // which means the system face colour.
    dlg->dialogBrush = AsBrush(b) ? b : nullptr;
    for (HWND c : dlg->children) {
        if (!c->control) continue;
        // The DC is shared by all the questions, so it goes back to the system colours before each
        // one; otherwise a colour set for one control would carry over to the next.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        auto brush = HBRUSH(SendMessage(dlg, WM_CTLCOLOR, WPARAM(dc), MAKELPARAM(0, CtlColorKind(c))));
        BrushObject* bo = AsBrush(brush);
        // Grayed controls show the system's gray text, which reads on the dialog face.
        QPalette pal = c->control->palette();
        QColor gray = ToQColor(GetSysColor(COLOR_GRAYTEXT));
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(QPalette::Disabled, r, gray);
        c->control->setPalette(pal);
        // Without a solid brush the control keeps its own colours, apart from the gray text
        // already set above.
        if (!bo || bo->style != BS_SOLID) continue;
        QColor fill = QColor(ResolveColor(dc, bo->color));
        QColor ink = QColor(ResolveColor(dc, GetTextColor(dc)));
        // The ink of enabled controls only: a grayed control keeps the style's gray text.
        bool field = c->kind == Kind::Edit || c->kind == Kind::ListBox;
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(g, QPalette::Window, fill);
            pal.setColor(g, QPalette::Button, fill);
            if (field && g != QPalette::Disabled) pal.setColor(g, QPalette::Base, fill);
            if (g == QPalette::Disabled) continue;
            pal.setColor(g, QPalette::WindowText, ink);
            pal.setColor(g, QPalette::ButtonText, ink);
            if (field) pal.setColor(g, QPalette::Text, ink);
        }
        c->control->setPalette(pal);
        // Qt leaves a child widget's background to its parent by default, so the Window colour of
        // labels and buttons would not be painted without this.
        c->control->setAutoFillBackground(c->kind == Kind::Static || c->kind == Kind::Button);
    }
    DeleteDC(dc);
}

// Returns the first visible button or label whose marked letter equals `ch`, ignoring case. With
// two controls on the same letter the later one is never reached.
HWND FindMnemonic(HWND dlg, int ch) {
    int want = std::tolower(ch & 0xFF);
    for (HWND c : dlg->children) {
        if (c->kind != Kind::Button && c->kind != Kind::Static) continue;
        if (c->kind == Kind::Static && (c->style & SS_NOPREFIX)) continue;
        int mn = 0;
        StripMnemonic(c->text, &mn);
        if (mn && std::tolower(mn) == want && c->visible) return c;
    }
    return nullptr;
}

// Activates a button as a click would. A disabled button is refused here because the direct
// WM_COMMAND below would not check for it.
void Press(HWND dlg, HWND button) {
    if (!button || !button->enabled) return;
    if (auto* b = qobject_cast<QAbstractButton*>(button->control.data())) {
        b->click(); // checks, radios and pushes all notify through their own signal
        return;
    }
    // For a button whose widget is no Qt button: there is no click signal to raise the
    // notification, so it is sent here.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(unsigned(button->id), BN_CLICKED), LPARAM(button));
}

// Finds the next visible, enabled control within the group of `from`, wrapping at both ends. If no
// other qualifies the search comes back to `from` itself, so callers must compare; null means that
// not even `from` qualifies or that it is no child of `dlg`.
HWND NextInGroup(HWND dlg, HWND from, bool previous) {
    auto& sib = dlg->children;
    auto it = std::find(sib.begin(), sib.end(), from);
    if (it == sib.end()) return nullptr;
    // The group runs from a WS_GROUP control to the next one.
    auto start = it;
    while (start != sib.begin() && !((*start)->style & WS_GROUP)) --start;
    // Starts one past `from`, since `from` may carry WS_GROUP itself and would end its own group
    // at once.
    auto end = std::next(it);
    while (end != sib.end() && !((*end)->style & WS_GROUP)) ++end;
    std::vector<HWND> group(start, end);
    size_t i = size_t(std::find(group.begin(), group.end(), from) - group.begin());
    for (size_t k = 1; k <= group.size(); ++k) {
        // Adding the size first keeps the unsigned index from going below zero: in a group of 3,
        // going back from 0 gives (0 + 3 - 1) % 3 = 2.
        size_t j = previous ? (i + group.size() - k) % group.size() : (i + k) % group.size();
        if (group[j]->visible && group[j]->enabled) return group[j];
    }
    return nullptr;
}

} // namespace

// Returns true when the key is used up and must not reach the focused control, false when the
// message should be dispatched as usual.
bool DialogKey(HWND dlg, const MSG& m) {
    HWND focus = GetFocus();
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        int vk = int(m.wParam);
        bool shift = m.lParam & kShiftBit;
        switch (vk) {
        case VK_TAB: {
            // A focus outside the dialog is passed as null, so Tab enters at the first stop and
            // Shift+Tab at the last.
            HWND next = GetNextDlgTabItem(dlg, focus && IsChild(dlg, focus) ? focus : nullptr, shift);
            if (next) FocusItem(next);
            return true;
        }
        case VK_RETURN: {
            // A focused push button takes Enter before the default button does. The comparison
            // admits the two lowest button types, plain and default push buttons; checks and
            // radios fall through to the default.
            if (focus && IsChild(dlg, focus) && focus->kind == Kind::Button &&
                ((focus->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON)) {
                Press(dlg, focus);
                return true;
            }
            HWND def = DefaultButton(dlg);
            // A disabled default button swallows Enter; sending its command anyway would run an
            // action the dialog has switched off.
            if (def && !def->enabled) return true;
            // A dialog without a default button still gets IDOK, with a null control handle.
            int id = def ? def->id : IDOK;
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(unsigned(id), BN_CLICKED), LPARAM(def));
            return true;
        }
        case VK_ESCAPE:
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dlg, IDCANCEL)));
            return true;
        case VK_F1: SendMessage(dlg, WM_KEYDOWN, m.wParam, m.lParam); return true;
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
            if (focus && IsChild(dlg, focus) && focus->kind == Kind::Button) {
                HWND next = NextInGroup(dlg, focus, vk == VK_UP || vk == VK_LEFT);
                if (next && next != focus) {
                    // SetFocus rather than FocusItem, as the target may be a button only. An auto
                    // radio button is also pressed, so the selection follows the focus; the arrows
                    // merely move across other buttons.
                    SetFocus(next);
                    if ((next->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) Press(dlg, next);
                }
                return true;
            }
            return false;
        default: return false;
        }
    }
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        int ch = int(m.wParam);
        // Tab, Enter and Esc were already acted on at key down; their characters are dropped here
        // so that they neither act twice nor reach a control.
        if (ch == 9 || ch == 13 || ch == 27) return true;
        HWND c = FindMnemonic(dlg, ch);
        // An unmatched Alt combination is swallowed, while a plain character goes on to the
        // control.
        if (!c) return m.message == WM_SYSCHAR;
        if (c->kind == Kind::Static) {
            HWND next = GetNextDlgTabItem(dlg, c, FALSE);
            if (next) SetFocus(next);
        } else {
            SetFocus(c);
            Press(dlg, c);
        }
        return true;
    }
    return false;
}

// Calls the dialog procedure first and falls back to the default handling when it returns 0.
LRESULT DialogDispatch(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    INT_PTR r = h->dlgProc ? h->dlgProc(h, msg, wp, lp) : 0;
    // The procedure may have destroyed the window, so `h` must not be read further.
    if (!Alive(h)) return r;
    // For these messages the return value is the answer itself (a brush, an icon, whether to set
    // the focus), so 0 does not mean unhandled.
    if (msg == WM_INITDIALOG || msg == WM_CTLCOLOR || msg == WM_QUERYDRAGICON) return r;
    // Nonzero means handled. The value for the sender is then `msgResult` if that is set, else the
    // procedure's own return; WM_ERASEBKGND skips `msgResult`.
    if (r) return msg == WM_ERASEBKGND ? r : (h->msgResult ? h->msgResult : r);
    // What the dialog left to the default handling.
    switch (msg) {
    case WM_CLOSE:
        // Closing becomes a Cancel command, so the procedure needs one exit path for both. It is
        // posted, and so handled after WM_CLOSE has returned.
        PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(h, IDCANCEL)));
        return 0;
    case WM_ERASEBKGND: {
        RECT c = ClientRectOf(h);
        FillRect(HDC(wp), &c, h->dialogBrush ? h->dialogBrush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CTLCOLOR: return 0;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

// Plays at most one script per dialog: the first queued for this template or for 0, which matches
// every template. Scripts for other templates stay queued in their order.
void RunDialogScripts(HWND dialog, int templateId) {
    opened.push_back(templateId);
    for (auto it = scripts.begin(); it != scripts.end(); ++it) {
        if (it->first == templateId || it->first == 0) {
            // Moved out and erased before the call, because the script may open another dialog or
            // queue more scripts, which would invalidate `it`.
            steering::DialogScript s = std::move(it->second);
            scripts.erase(it);
            s(dialog);
            return;
        }
    }
}

} // namespace layer

using namespace layer;

// Creates the window hidden and top-level, whatever the template's style says, so nothing is seen
// before WM_INITDIALOG has filled the controls. Returns null if the window cannot be created.
static HWND BuildDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc) {
    EnsureApp();
    DWORD style = t->style ? t->style : (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    style &= ~WS_VISIBLE;
    style &= ~WS_CHILD;
    owner = owner ? TopLevelOf(owner) : nullptr;
    // The template gives the client size; the position is relative to the owner's client.
    int cw = DialogUnitX(t->cx), ch = DialogUnitY(t->cy);
    POINT origin = Alive(owner) ? ClientOrigin(owner) : POINT{0, 0};
    HWND probe = nullptr;
    (void)probe;
    const auto& p = steering::CurrentDisplayProfile();
    // Widths of one frame edge by style, the thickest first. The window size adds two edges to the
    // client size, plus the caption in height: a client 200 wide with an edge of 3 gives 206.
    int fx = (style & WS_THICKFRAME) ? p.cxFrame : ((style & WS_DLGFRAME) || (style & DS_MODALFRAME)) ? p.cxDlgFrame : (style & WS_BORDER) ? p.cxBorder : 0;
    int fy = (style & WS_THICKFRAME) ? p.cyFrame : ((style & WS_DLGFRAME) || (style & DS_MODALFRAME)) ? p.cyDlgFrame : (style & WS_BORDER) ? p.cyBorder : 0;
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a plain border
    // must not add a caption's height.
    int cap = (style & WS_CAPTION) == WS_CAPTION ? p.cyCaption : 0;
    HWND dlg = CreateWindowEx(0, "#32770", t->caption.c_str(), style, origin.x + DialogUnitX(t->x),
                              origin.y + DialogUnitY(t->y), cw + 2 * fx, ch + 2 * fy + cap, owner,
                              nullptr, instance, nullptr);
    if (!dlg) return nullptr;
    for (const DialogControlTemplate& c : t->controls) {
        HWND ctl = CreateWindowEx(0, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD | WS_VISIBLE,
                                  DialogUnitX(c.x), DialogUnitY(c.y), DialogUnitX(c.cx), DialogUnitY(c.cy),
                                  dlg, reinterpret_cast<HMENU>(uintptr_t(c.id)), instance, nullptr);
        (void)ctl;
    }
    // Set last: until here DialogDispatch finds no procedure, so messages sent during creation
    // cannot reach it before its controls exist.
    dlg->dlgProc = proc;
    return dlg;
}

// Returns false when the procedure destroyed the dialog during WM_INITDIALOG; `dlg` must not be
// used after that.
static bool InitDialog(HWND dlg, LPARAM param) {
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    INT_PTR r = SendMessage(dlg, WM_INITDIALOG, WPARAM(first), param);
    if (!Alive(dlg)) return false;
    // A nonzero answer asks for the default focus; 0 means the procedure has placed the focus
    // itself.
    if (r && first && !dlg->dialogEnded) FocusItem(first);
    // After WM_INITDIALOG, where a procedure commonly creates the brushes it answers with.
    ApplyControlColors(dlg);
    return true;
}

static INT_PTR RunModal(HWND dlg, int id, LPARAM param) {
    dlg->templateId = id;
    dlg->modal = true;
    HWND top = dlg->owner;
    if (!InitDialog(dlg, param)) return -1;
    bool disabled = false;
    // An owner already disabled, say by an outer dialog, is left alone, so that it is not enabled
    // too early at the end.
    if (Alive(top) && top->enabled) {
        EnableWindow(top, FALSE);
        disabled = true;
    }
    // EndDialog may have been called in WM_INITDIALOG; the dialog is then never shown and no
    // script is used up.
    if (!dlg->dialogEnded) {
        ShowWindow(dlg, SW_SHOW);
        if (Alive(dlg) && !GetFocus()) {
            HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
            if (first) SetFocus(first);
        }
        if (Alive(dlg) && !dlg->dialogEnded) RunDialogScripts(dlg, id);
        RunModalLoop(dlg, [dlg] { return !Alive(dlg) || dlg->dialogEnded; }, [dlg] {
            // As Esc does: the dialog procedure decides.
            if (Alive(dlg) && !dlg->dialogEnded)
                PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                            LPARAM(GetDlgItem(dlg, IDCANCEL)));
        });
    }
    // A dialog destroyed without EndDialog counts as cancelled. The result is copied before
    // DestroyWindow below.
    INT_PTR result = Alive(dlg) ? dlg->dialogResult : IDCANCEL;
    // The owner comes back before the dialog goes, so activation returns to it.
    if (disabled && Alive(top)) EnableWindow(top, TRUE);
    if (Alive(dlg)) DestroyWindow(dlg);
    if (Alive(top) && top->visible) Activate(top, false);
    return result;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc,
                               LPARAM param) {
    if (!t) return -1;
    HWND dlg = BuildDialog(instance, t, owner, proc);
    return dlg ? RunModal(dlg, 0, param) : -1;
}

// Only numeric resource names are looked up. -1 reports a text name, an unknown template or a
// failed creation.
INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
    if (!IS_INTRESOURCE(name)) return -1;
    int id = int(uintptr_t(name));
    const DialogTemplate* t = FindDialogResource(id);
    if (!t) return -1;
    HWND dlg = BuildDialog(instance, t, owner, proc);
    return dlg ? RunModal(dlg, id, param) : -1;
}

INT_PTR DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const DialogTemplate* t = FindDialogResource(int(uintptr_t(name)));
    if (!t) return nullptr;
    HWND dlg = BuildDialog(instance, t, owner, proc);
    if (!dlg) return nullptr;
    dlg->templateId = int(uintptr_t(name));
    if (!InitDialog(dlg, param)) return nullptr;
    // Tests the template's own style, since BuildDialog removed WS_VISIBLE from the window;
    // without that bit the caller shows it.
    if (t->style & WS_VISIBLE) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

// Does not destroy the window, so the procedure that calls this can go on using its controls. The
// wake is needed because the loop may be waiting for a message and would not notice the flag.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!Alive(dialog) || dialog->kind != Kind::Dialog) return FALSE;
    dialog->dialogEnded = true;
    dialog->dialogResult = result;
    if (dialog->modal && dialog->visible) ShowWindow(dialog, SW_HIDE);
    if (dialog->modal) WakeModalLoop();
    return TRUE;
}

LONG GetDialogBaseUnits() { return LONG(MAKELPARAM(6, 13)); }

BOOL MapDialogRect(HWND, RECT* r) {
    if (!r) return FALSE;
    *r = {DialogUnitX(r->left), DialogUnitY(r->top), DialogUnitX(r->right), DialogUnitY(r->bottom)};
    return TRUE;
}

// Searches direct children only; with duplicate ids the first living one wins.
HWND GetDlgItem(HWND dialog, int id) {
    if (!Alive(dialog)) return nullptr;
    for (HWND c : dialog->children)
        if (c->id == id && !c->dead) return c;
    return nullptr;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        // A missing control yields an empty string, so the caller's buffer is never left unset.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowText(c, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char buf[32];
    // The same bits print differently: 4294967295 gives "-1" when signed.
    if (isSigned) std::snprintf(buf, sizeof buf, "%d", int(value));
    else std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemText(dialog, id, buf);
}

// Accepts blanks, one sign and digits, then blanks to the end; "12a" and an empty text fail.
// Failure returns 0, which is also a valid value, so only `translated` tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c) return 0;
    std::string s = ControlText(c);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (!isSigned && s[i] == '-') return 0;
        neg = s[i] == '-';
        ++i;
    }
    size_t digits = i;
    int64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        // Stopping above 32 bits inside the loop keeps a long row of digits from overflowing `v`.
        if (v > 0xFFFFFFFFLL) return 0;
        ++i;
    }
    if (i == digits) return 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i != s.size()) return 0;
    if (neg) v = -v;
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > 0xFFFFFFFFLL)) return 0;
    if (translated) *translated = TRUE;
    // A negative result comes back as its 32-bit pattern: "-5" returns 4294967291, which the
    // caller casts to int.
    return UINT(uint32_t(int64_t(v)));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

// Clears every child in the id range except `checkId`; a `checkId` outside the range leaves them
// all unchecked.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (!Alive(dialog)) return FALSE;
    for (HWND c : dialog->children)
        if (c->id >= firstId && c->id <= lastId) SendMessage(c, BM_SETCHECK, c->id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? UINT(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!Alive(dialog)) return nullptr;
    std::vector<HWND> stops;
    for (HWND c : dialog->children)
        if (TabStop(c)) stops.push_back(c);
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    // Null, or a control that is no tab stop at present, starts from the matching end of the list.
    if (it == stops.end()) return previous ? stops.back() : stops.front();
    size_t i = size_t(it - stops.begin());
    return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    return Alive(dialog) && Alive(control) ? NextInGroup(dialog, control, previous) : nullptr;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!Alive(dialog) || !msg) return FALSE;
    // Messages for windows outside the dialog are left to the caller's own dispatch.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    return DialogKey(dialog, *msg) ? TRUE : FALSE;
}

namespace steering {
void QueueDialogScript(int templateId, DialogScript script) {
    scripts.emplace_back(templateId, std::move(script));
}
void ClearDialogScripts() { scripts.clear(); }
const std::vector<int>& OpenedDialogs() { return opened; }
void ClearOpenedDialogs() { opened.clear(); }
} // namespace steering
