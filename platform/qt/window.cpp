// Window classes, creating and destroying windows, their properties, showing,
// enabling, activation, focus and capture.
#include "platform/qt/layer.h"
#include "platform/qt/screen_dpi_x11.h"
#include "platform/qt/widgets.h"
#include "platform/interface_scale.h"
#include "platform/text.h"

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace layer {
namespace {
// Never destroyed at exit: windows outlive static destruction (the leak checker then
// still sees them reachable). Destroyed windows stay allocated so that stale handles
// stay harmless.
std::vector<HWND>& windows = *new std::vector<HWND>;
// Handles taken out of the live list by DestroyWindow end up here. Because their memory is not
// freed, a new HWND__ cannot get the address of an old one, so a stale handle cannot match a later
// window in Alive.
std::vector<HWND>& graveyard = *new std::vector<HWND>;
// Each window keeps a pointer to its entry in cls. Map nodes do not move, so that pointer stays
// valid while other classes are registered or removed, as long as its own entry is not erased.
std::map<std::string, WindowClass>& classes = *new std::map<std::string, WindowClass>; // lower-case names
// Made on first use by DesktopWindow and not put in the window list. Alive is therefore false for
// it, and functions that accept the desktop compare against this pointer separately.
HWND desktop = nullptr;
HWND activeWindow = nullptr;
HWND focusWindow = nullptr;
HWND captureWindow = nullptr;
QApplication* app = nullptr;
// QApplication keeps referring to argc and argv for its whole life, so these have to be statics
// and not locals of EnsureApp.
int fakeArgc = 1;
char fakeArg0[] = "tamso";
char* fakeArgv[] = {fakeArg0, nullptr};
} // namespace

void EnsureApp() {
    if (QCoreApplication::instance()) {
        if (!app) app = qobject_cast<QApplication*>(QCoreApplication::instance());
        return;
    }
    InitWindowLayer(&fakeArgc, fakeArgv);
}

// The handle is looked up by pointer value before it is dereferenced, so null and unknown handles
// just give false. The dead flag covers the stretch in DestroyWindow where the tree is marked but
// still listed.
bool Alive(HWND h) {
    if (!h) return false;
    if (std::find(windows.begin(), windows.end(), h) == windows.end()) return false;
    return !h->dead;
}
const std::vector<HWND>& AllWindows() { return windows; }
// Returns a copy, in creation order, so callers may destroy windows while they walk it. They must
// recheck each entry with Alive, since destroying one window can destroy others further on.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    for (HWND h : windows)
        if (!h->dead && IsTopLevel(h)) out.push_back(h);
    return out;
}
WindowClass* FindClass(const std::string& name) {
    auto it = classes.find(text::ToLowerAscii(name));
    return it == classes.end() ? nullptr : &it->second;
}
// Only parent counts here: an owned pop-up has an owner but no parent, so it is top-level too.
bool IsTopLevel(HWND h) { return h && h->kind != Kind::Desktop && !h->parent; }
HWND TopLevelOf(HWND h) {
    while (h && h->parent) h = h->parent;
    return h;
}
// The rectangle is refreshed on each call so that it follows a change of the display profile.
HWND DesktopWindow() {
    if (!desktop) {
        desktop = new HWND__;
        desktop->kind = Kind::Desktop;
        desktop->visible = true;
        desktop->text = "";
    }
    const auto& p = steering::CurrentDisplayProfile();
    desktop->rect = {0, 0, p.screenWidth, p.screenHeight};
    return desktop;
}

// Climbs from an inner Qt widget to the nearest one that Bind has marked. The search ends at that
// first mark: if its window is already dead the result is null, not some outer window.
HWND FromWidget(const QWidget* w) {
    while (w) {
        QVariant v = w->property("tamsoHwnd");
        if (v.isValid()) {
            HWND h = reinterpret_cast<HWND>(v.value<quintptr>());
            return Alive(h) ? h : nullptr;
        }
        w = w->parentWidget();
    }
    return nullptr;
}
void Bind(QWidget* w, HWND h) { w->setProperty("tamsoHwnd", QVariant::fromValue(quintptr(h))); }

// The order matters. Dialogs have their own dispatch; next comes a window procedure, which for a
// control exists only once one was set through SetWindowLongPtr; a control without one gets the
// built-in behaviour, and a plain window the default handling.
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!h || h->dead) return 0;
    if (h->kind == Kind::Dialog) return DialogDispatch(h, msg, wp, lp);
    if (h->proc) return h->proc(h, msg, wp, lp);
    if (h->kind != Kind::Window) return ControlProc(h, msg, wp, lp);
    return DefWindowProc(h, msg, wp, lp);
}

HWND ActiveWindow() { return Alive(activeWindow) ? activeWindow : nullptr; }
// Changes the record only: no WM_ACTIVATE is sent, so the caller must tell the windows itself, as
// ShowWindow does when it hides the active window.
void SetActiveRaw(HWND h) { activeWindow = h; }

// Activation moves between top-level windows; the old one hears first.
void Activate(HWND h, bool byMouse) {
    // A child stands for its top-level window. Null is let through and means that the old window
    // is deactivated and none takes its place.
    h = TopLevelOf(h);
    if (h && (!Alive(h) || h->kind == Kind::Desktop)) return;
    HWND old = ActiveWindow();
    if (old == h) return;
    // Stored before any message goes out, so handlers already see the new active window and a
    // nested call for the same window returns at the equality test above.
    activeWindow = h;
    if (old) {
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->iconic ? 1 : 0), LPARAM(h));
    }
    // The handler of the old window may have destroyed h or its parents' windows, so h is tested
    // again.
    if (h && Alive(h)) {
        SendMessage(h, WM_ACTIVATE,
                    MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, h->iconic ? 1 : 0),
                    LPARAM(old));
        if (h->top && h->top->isVisible() && !(h->exStyle & WS_EX_TOOLWINDOW))
            h->top->activateWindow();
        // A window that takes activation takes the focus unless one of its own has it.
        if (Alive(h) && (!focusWindow || TopLevelOf(focusWindow) != h)) {
            if (h->kind != Kind::Dialog) SetFocus(h);
        }
    }
}

// Records the focus without sending messages or touching the Qt focus; SetFocus is the function
// that does both.
void NoteFocus(HWND h) { focusWindow = h; }

} // namespace layer

using namespace layer;

namespace {
// The display Qt will open: its -display option, else DISPLAY (null).
const char* DisplayOption(int argc, char** argv) {
    // The bound i + 1 < argc guarantees that the option has a value after it; an option in last
    // place is ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "-display") || !std::strcmp(argv[i], "--display")) return argv[i + 1];
    return nullptr;
}

// The interface scale, from the request the program made (none: 1, whatever the
// environment says) and what the desktop set, read before Qt replaces it.
int ChooseLayerScale(int argc, char** argv) {
    // The desktop's scale variables matter only when the program has asked for scaling. The
    // screen's DPI setting is looked up only if the request has no fixed scale of 1 or more and
    // allows that source.
    const InterfaceScaleRequest* request = RequestedInterfaceScale();
    if (!request) return 1;
    InterfaceScaleSources sources;
    sources.qtScaleFactor = std::getenv("QT_SCALE_FACTOR");
    sources.gdkScale = std::getenv("GDK_SCALE");
    if (request->fixed < 1 && request->fromScreenDpi)
        sources.screenDpi = ScreenDpiSetting(DisplayOption(argc, argv));
    return ChooseInterfaceScale(*request, sources);
}
} // namespace

void InitWindowLayer(int* argc, char** argv) {
    if (QCoreApplication::instance()) return;
    // Has to come before the qputenv calls, which overwrite the QT_SCALE_FACTOR that
    // ChooseLayerScale reads. Those calls in turn have to come before the QApplication is
    // constructed, as Qt reads the variables then. With an interface scale of 2, the font DPI set
    // below is 192.
    SetInterfaceScale(ChooseLayerScale(*argc, argv));
    // Device pixels: one picture pixel is one screen pixel whatever the scale factor.
    // The interface scale is ours (fonts, dialog units, metrics), never Qt's.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    // One rule for everything a dialog shows: dialog units, fonts, check and radio marks
    // and frames all follow the interface scale. Without this, the style sizes its marks
    // and Qt its point-size fonts by the screen's logical DPI (Xft.dpi) while the
    // templates and our pixel-size fonts stay put, and labels no longer fit their controls.
    qputenv("QT_FONT_DPI", QByteArray::number(96 * InterfaceScale()));
    // Only a default: a platform already chosen in the environment, such as offscreen, is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    app = new QApplication(*argc, argv);
    // Otherwise Qt would ask its event loop to quit when the last visible window closes, although
    // hidden windows may still exist and be shown again.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setDoubleClickInterval(500);
}

HINSTANCE GetAppInstance() { return reinterpret_cast<HINSTANCE>(uintptr_t(0x10000)); }

// Gives 0 for a missing or empty name and for a name already taken. Names are compared without
// regard to ASCII case, so "Main" and "MAIN" are the same class.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
    std::string key = text::ToLowerAscii(wc->lpszClassName);
    if (classes.count(key)) return 0;
    WindowClass c;
    c.name = wc->lpszClassName;
    c.wc = *wc;
    if (wc->lpszMenuName) {
        // The menu name may be a small number packed into the pointer. It must be tested before it
        // is read as a string, since such a value is not an address.
        if (IS_INTRESOURCE(wc->lpszMenuName)) c.menuId = int(uintptr_t(wc->lpszMenuName));
        else c.menuName = wc->lpszMenuName;
    }
    // The caller's strings need not outlive this call, so no pointer to them is kept. GetClassInfo
    // fills the class name in again from the stored copy.
    c.wc.lpszClassName = nullptr; // the name lives in c.name
    c.wc.lpszMenuName = nullptr;
    classes[key] = c;
    static ATOM next = 0xC000;
    return next++;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    if (!className) return FALSE;
    return classes.erase(text::ToLowerAscii(className)) ? TRUE : FALSE;
}

// A null out is allowed and only asks whether the class exists. The name handed back points into
// the class table, so it is good only while the class stays registered.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    WindowClass* c = className ? FindClass(className) : nullptr;
    if (!c) return FALSE;
    if (out) {
        *out = c->wc;
        out->lpszClassName = c->name.c_str();
    }
    return TRUE;
}

uintptr_t GetClassLongPtr(HWND hwnd, int index) {
    if (!Alive(hwnd) || !hwnd->cls) return 0;
    switch (index) {
    case GCW_HCURSOR: return uintptr_t(hwnd->cls->wc.hCursor);
    case GCW_HICON: return uintptr_t(hwnd->cls->wc.hIcon);
    case GCW_HBRBACKGROUND: return uintptr_t(hwnd->cls->wc.hbrBackground);
    default: return 0;
    }
}
WORD GetClassWord(HWND hwnd, int index) { return WORD(GetClassLongPtr(hwnd, index) ? 1 : 0); }

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu,
                          instance, param);
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
    EnsureApp();
    if (!className) return nullptr;
    if (FailingCreateWindow(className)) return nullptr;
    // Built-in control names are tried first, and such windows have no class entry and start
    // without a procedure. Any other name must have been registered.
    Kind kind = ControlKindFor(className);
    WindowClass* cls = nullptr;
    if (kind == Kind::Window) {
        cls = FindClass(className);
        if (!cls) return nullptr;
    }
    // The desktop fails Alive and needs its own test. As a parent it then counts as none, so a
    // WS_CHILD window asking for it is refused just below.
    if (parent && !Alive(parent) && parent != DesktopWindow()) return nullptr;
    if (parent == desktop) parent = nullptr;
    if ((style & WS_CHILD) && !parent) return nullptr;

    auto* h = new HWND__;
    h->kind = kind;
    h->cls = cls;
    h->proc = cls ? cls->wc.lpfnWndProc : nullptr;
    h->style = style;
    h->exStyle = exStyle;
    h->text = title ? title : "";
    h->instance = instance;
    // The menu argument has two meanings: for a child it carries the control number, for a
    // top-level window a real menu. The parent argument likewise becomes parent or owner, and an
    // owner is raised to its top-level window.
    if (style & WS_CHILD) {
        h->parent = parent;
        h->id = int(uintptr_t(menu));
    } else {
        h->owner = parent ? TopLevelOf(parent) : nullptr;
        if (menu) h->menu = menu;
        else if (cls && cls->menuId) h->menu = LoadMenu(instance, MAKEINTRESOURCE(cls->menuId));
        else if (cls && !cls->menuName.empty()) h->menu = nullptr;
        if (h->menu) h->menu->attached = h;
    }
    if (cls) h->extra.assign(size_t(std::max(0, cls->wc.cbWndExtra)), 0);
    // The default for x also replaces y, and the default for width also replaces height, whatever
    // was passed for the second value.
    if (x == CW_USEDEFAULT) {
        x = 10;
        y = 10;
    }
    if (width == CW_USEDEFAULT) {
        width = 300;
        height = 300;
    }
    // Negative sizes become 0, so x = 10 with width = -5 gives left and right both 10, never an
    // inverted rectangle.
    h->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    h->normalRect = h->rect;
    if (style & WS_DISABLED) h->enabled = false;
    // The window must be listed before WM_CREATE, because a handler that passes its own handle to
    // functions such as SetWindowLongPtr gets nothing done unless Alive finds it.
    windows.push_back(h);
    if (h->parent) h->parent->children.push_back(h);

    CreateQtSide(h);
    Relayout(h, false);

    CREATESTRUCT cs{param, instance, h->menu, parent, height, width, y, x, style,
                    title, className};
    // A result of -1 cancels the creation. The window is then taken down through DestroyWindow, so
    // its procedure receives WM_DESTROY as well. The CREATESTRUCT is a local and is valid only
    // during this message.
    if (CallProc(h, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!Alive(h)) return nullptr;
    h->created = true;
    // Only windows of registered classes get these first size and position messages. A child
    // reports its place from its own rectangle, a top-level window the origin of its client area.
    if (kind == Kind::Window) {
        RECT c = ClientRectOf(h);
        SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        POINT o = h->parent ? POINT{h->rect.left, h->rect.top} : ClientOrigin(h);
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    if (style & WS_VISIBLE) {
        // Visibility is kept in the visible field alone, and GetWindowLongPtr adds the bit back
        // when asked. ShowWindow does the showing, with its messages and activation.
        h->style &= ~WS_VISIBLE;
        ShowWindow(h, SW_SHOW);
    }
    return Alive(h) ? h : nullptr;
}

BOOL IsWindow(HWND hwnd) { return Alive(hwnd) || (hwnd && hwnd == desktop); }

// Sends the farewell messages only. The tree stays alive meanwhile, so handlers can still use
// their handles and read their controls; DestroyWindow marks it dead afterwards. The destroying
// flag stops a handler from starting the same destruction again.
static void DestroyTree(HWND h) {
    h->destroying = true;
    // Owned windows go first, then the window hears WM_DESTROY, then its children.
    for (HWND o : TopLevelWindows())
        if (o->owner == h && !o->destroying) DestroyWindow(o);
    if (captureWindow == h) ReleaseCapture();
    CallProc(h, WM_DESTROY, 0, 0);
    // A copy, because a WM_DESTROY handler may destroy children itself and so change the list.
    std::vector<HWND> kids = h->children;
    for (HWND c : kids)
        if (Alive(c) && !c->destroying) DestroyTree(c);
}

BOOL DestroyWindow(HWND hwnd) {
    if (!Alive(hwnd) || hwnd->destroying) return FALSE;
    // Remembered now, since the marking loop below clears activeWindow before the owner's turn
    // comes.
    bool wasActive = ActiveWindow() == hwnd;
    HWND owner = hwnd->owner;
    if (hwnd->visible && IsTopLevel(hwnd)) {
        hwnd->visible = false;
        SyncQtVisibility(hwnd);
    }
    DestroyTree(hwnd);
    // Mark the whole tree dead, then release the Qt side once.
    std::vector<HWND> tree{hwnd};
    // The list grows while it is walked, which collects all descendants level by level. An index
    // is used because push_back may move the elements and invalidate iterators.
    for (size_t i = 0; i < tree.size(); ++i)
        for (HWND c : tree[i]->children) tree.push_back(c);
    for (HWND t : tree) {
        // Once a window is dead CallProc ignores it. Its timers and queued messages go too, and no
        // shared record of focus, capture or activation may keep pointing at it.
        t->dead = true;
        KillTimersOf(t);
        RemoveMessagesFor(t);
        if (focusWindow == t) focusWindow = nullptr;
        if (captureWindow == t) captureWindow = nullptr;
        if (activeWindow == t) activeWindow = nullptr;
        if (t->menu && t->menu->attached == t) t->menu->attached = nullptr;
    }
    // Only the root is unlinked from a surviving parent; the links inside the tree lead to windows
    // that die with it.
    if (hwnd->parent) {
        auto& sib = hwnd->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
    }
    // Runs after the marking, so that Qt events raised while the widgets go away find no live
    // window through FromWidget.
    DestroyQtSide(hwnd);
    for (HWND t : tree) {
        windows.erase(std::remove(windows.begin(), windows.end(), t), windows.end());
        t->magic = 0;
        graveyard.push_back(t);
    }
    // Activation passes to the owner only if the destroyed window held it, so closing a background
    // window does not change the active one.
    if (wasActive && Alive(owner) && owner->visible) Activate(owner, false);
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

HWND GetParent(HWND hwnd) {
    if (!Alive(hwnd)) return nullptr;
    return hwnd->parent ? hwnd->parent : hwnd->owner;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    if (!Alive(hwnd)) return nullptr;
    switch (relation) {
    case GW_OWNER: return hwnd->owner;
    case GW_CHILD: return hwnd->children.empty() ? nullptr : hwnd->children.front();
    case GW_HWNDNEXT:
    case GW_HWNDFIRST: {
        const std::vector<HWND>& sib = hwnd->parent ? hwnd->parent->children : windows;
        if (relation == GW_HWNDFIRST) return sib.empty() ? nullptr : sib.front();
        auto it = std::find(sib.begin(), sib.end(), hwnd);
        return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    }
    default: return nullptr;
    }
}

HWND GetDesktopWindow() { return DesktopWindow(); }
HWND GetActiveWindow() { return ActiveWindow(); }
HWND SetActiveWindow(HWND hwnd) {
    HWND old = ActiveWindow();
    if (Alive(hwnd)) Activate(hwnd, false);
    return old;
}
HWND GetForegroundWindow() { return ActiveWindow(); }
BOOL SetForegroundWindow(HWND hwnd) {
    if (!Alive(hwnd)) return FALSE;
    Activate(hwnd, false);
    return TRUE;
}
// For a live window this is its first child. For null or a dead handle it is the top-level window
// created last, as the list is in creation order.
HWND GetTopWindow(HWND hwnd) {
    if (hwnd && Alive(hwnd)) return hwnd->children.empty() ? nullptr : hwnd->children.front();
    auto tops = TopLevelWindows();
    return tops.empty() ? nullptr : tops.back();
}
// A window is not its own child, and ownership does not count, only the chain of parents.
BOOL IsChild(HWND parent, HWND hwnd) {
    if (!Alive(hwnd)) return FALSE;
    for (HWND p = hwnd->parent; p; p = p->parent)
        if (p == parent) return TRUE;
    return FALSE;
}
int GetDlgCtrlID(HWND hwnd) { return Alive(hwnd) ? hwnd->id : 0; }

intptr_t GetWindowLongPtr(HWND hwnd, int index) {
    if (!Alive(hwnd)) return 0;
    // Dialog indexes are not negative and would otherwise be taken for offsets into the extra
    // bytes, so they are tested first.
    if (hwnd->kind == Kind::Dialog && index >= 0) {
        if (index == DWL_MSGRESULT) return hwnd->msgResult;
        if (index == DWL_DLGPROC) return intptr_t(hwnd->dlgProc);
        if (index == DWL_USER) return hwnd->dlgUser;
    }
    switch (index) {
    case GWL_WNDPROC: return intptr_t(hwnd->proc);
    case GWL_HINSTANCE: return intptr_t(hwnd->instance);
    case GWL_HWNDPARENT: return intptr_t(GetParent(hwnd));
    case GWL_ID: return hwnd->id;
    // The visible and disabled bits are worked out from the live fields, so they are right even
    // though the stored style does not track them.
    case GWL_STYLE: return intptr_t(hwnd->style | (hwnd->visible ? WS_VISIBLE : 0) |
                                    (hwnd->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE: return intptr_t(hwnd->exStyle);
    case GWL_USERDATA: return hwnd->userData;
    default:
        // A full pointer-sized value is used if it fits, else four bytes. With 12 extra bytes and
        // 8-byte pointers, index 4 reads eight bytes (4 + 8 = 12), while index 8 reads four.
        // memcpy is used because an offset need not be aligned.
        if (index >= 0 && size_t(index) + sizeof(intptr_t) <= hwnd->extra.size()) {
            intptr_t v;
            std::memcpy(&v, hwnd->extra.data() + index, sizeof v);
            return v;
        }
        if (index >= 0 && size_t(index) + 4 <= hwnd->extra.size()) {
            int32_t v;
            std::memcpy(&v, hwnd->extra.data() + index, 4);
            return v;
        }
        return 0;
    }
}

intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value) {
    if (!Alive(hwnd)) return 0;
    intptr_t old = GetWindowLongPtr(hwnd, index);
    if (hwnd->kind == Kind::Dialog && index >= 0) {
        if (index == DWL_MSGRESULT) { hwnd->msgResult = value; return old; }
        if (index == DWL_DLGPROC) { hwnd->dlgProc = DLGPROC(value); return old; }
        if (index == DWL_USER) { hwnd->dlgUser = value; return old; }
    }
    switch (index) {
    case GWL_WNDPROC: hwnd->proc = WNDPROC(value); break;
    case GWL_ID: hwnd->id = int(value); break;
    // These two bits are dropped because changing them here neither shows nor enables a window;
    // ShowWindow and EnableWindow do that.
    case GWL_STYLE: hwnd->style = DWORD(value) & ~(WS_VISIBLE | WS_DISABLED); break;
    case GWL_EXSTYLE: hwnd->exStyle = DWORD(value); break;
    case GWL_USERDATA: hwnd->userData = value; break;
    default:
        if (index >= 0 && size_t(index) + sizeof(intptr_t) <= hwnd->extra.size())
            std::memcpy(hwnd->extra.data() + index, &value, sizeof value);
        else if (index >= 0 && size_t(index) + 4 <= hwnd->extra.size()) {
            int32_t v = int32_t(value);
            std::memcpy(hwnd->extra.data() + index, &v, 4);
        }
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) { return LONG(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return LONG(SetWindowLongPtr(hwnd, index, value));
}
WORD GetWindowWord(HWND hwnd, int index) {
    if (!Alive(hwnd) || index < 0 || size_t(index) + 2 > hwnd->extra.size())
        return WORD(GetWindowLongPtr(hwnd, index));
    WORD v;
    std::memcpy(&v, hwnd->extra.data() + index, 2);
    return v;
}
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    WORD old = GetWindowWord(hwnd, index);
    if (Alive(hwnd) && index >= 0 && size_t(index) + 2 <= hwnd->extra.size())
        std::memcpy(hwnd->extra.data() + index, &value, 2);
    return old;
}

// The result is the earlier visibility, not success: showing a hidden window returns FALSE.
BOOL ShowWindow(HWND hwnd, int command) {
    if (hwnd == desktop) {
        // The desktop cannot be hidden here; full screen covers it with a topmost window.
        return TRUE;
    }
    if (!Alive(hwnd)) return FALSE;
    BOOL wasVisible = hwnd->visible;
    bool activate = false;
    switch (command) {
    case SW_HIDE:
        if (!hwnd->visible) return wasVisible;
        hwnd->visible = false;
        SyncQtVisibility(hwnd);
        // A hidden window must not stay active. A visible owner takes over through Activate; with
        // none, the record is cleared and the window is told directly.
        if (IsTopLevel(hwnd) && ActiveWindow() == hwnd) {
            HWND next = Alive(hwnd->owner) && hwnd->owner->visible ? hwnd->owner : nullptr;
            if (next) Activate(next, false);
            else {
                SetActiveRaw(nullptr);
                SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
            }
        }
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!hwnd->iconic && IsTopLevel(hwnd)) {
            // For a maximized window normalRect already holds the size from before maximizing, and
            // saving the current rectangle would lose it.
            if (!hwnd->zoomed) hwnd->normalRect = hwnd->rect;
            hwnd->iconic = true;
            hwnd->visible = true;
            Relayout(hwnd, false);
            SyncQtVisibility(hwnd);
            RECT c = ClientRectOf(hwnd);
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(c.right, c.bottom));
            // Owned windows follow their owner.
            for (HWND o : TopLevelWindows())
                if (o->owner == hwnd && o->visible && o->top) o->top->hide();
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        activate = command == SW_SHOWMINIMIZED;
        break;
    case SW_MAXIMIZE:
        if (IsTopLevel(hwnd)) {
            if (!hwnd->zoomed && !hwnd->iconic) hwnd->normalRect = hwnd->rect;
            hwnd->iconic = false;
            hwnd->zoomed = true;
            const auto& p = steering::CurrentDisplayProfile();
            NonClient nc = NonClientOf(hwnd);
            // The frame is pushed off the screen on every side. On a 1024 x 768 screen with a
            // frame of 4, the window goes to -4, -4 with size 1032 x 776.
            SetWindowPos(hwnd, nullptr, -nc.frameX, -nc.frameY, p.screenWidth + 2 * nc.frameX,
                         p.screenHeight + 2 * nc.frameY, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        hwnd->visible = true;
        activate = true;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (hwnd->iconic || hwnd->zoomed) {
            bool wasIconic = hwnd->iconic;
            hwnd->iconic = false;
            hwnd->zoomed = false;
            RECT r = hwnd->normalRect;
            hwnd->visible = true;
            SyncQtVisibility(hwnd);
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            // Minimizing hid the owned windows only on the Qt side and left their visible field
            // set, so that field tells which ones to bring back.
            if (wasIconic) {
                RECT c = ClientRectOf(hwnd);
                SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
                InvalidateRect(hwnd, nullptr, TRUE);
                for (HWND o : TopLevelWindows())
                    if (o->owner == hwnd && o->visible && o->top) SyncQtVisibility(o);
            }
        }
        hwnd->visible = true;
        activate = true;
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        hwnd->visible = true;
        break;
    default: // SW_SHOW
        hwnd->visible = true;
        activate = true;
        break;
    }
    // Only a real change from hidden to visible is announced. The handler may destroy the window,
    // hence the test before going on.
    if (!wasVisible && hwnd->visible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!Alive(hwnd)) return wasVisible;
        // A window shown for the first time paints everything.
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    SyncQtVisibility(hwnd);
    if (activate && IsTopLevel(hwnd) && hwnd->enabled) Activate(hwnd, false);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    if (hwnd == desktop) return TRUE;
    return Alive(hwnd) && ReallyVisible(hwnd);
}
BOOL IsIconic(HWND hwnd) { return Alive(hwnd) && hwnd->iconic; }
BOOL IsZoomed(HWND hwnd) { return Alive(hwnd) && hwnd->zoomed; }
BOOL OpenIcon(HWND hwnd) {
    if (!Alive(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_RESTORE);
    return TRUE;
}
BOOL CloseWindow(HWND hwnd) {
    if (!Alive(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

// Returns whether the window was disabled before. WM_ENABLE is sent only on a change, and focus
// inside a window being disabled is dropped without WM_KILLFOCUS.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    if (!Alive(hwnd)) return FALSE;
    BOOL wasDisabled = !hwnd->enabled;
    bool want = enable != 0;
    if (hwnd->enabled == want) return wasDisabled;
    hwnd->enabled = want;
    if (hwnd->control) hwnd->control->setEnabled(want);
    if (!want && focusWindow && (focusWindow == hwnd || IsChild(hwnd, focusWindow)))
        focusWindow = nullptr;
    SendMessage(hwnd, WM_ENABLE, want, 0);
    return wasDisabled;
}
BOOL IsWindowEnabled(HWND hwnd) { return Alive(hwnd) && hwnd->enabled; }

HWND SetFocus(HWND hwnd) {
    HWND old = Alive(focusWindow) ? focusWindow : nullptr;
    if (hwnd && !Alive(hwnd)) return old;
    if (hwnd == old) return old;
    if (hwnd) {
        HWND top = TopLevelOf(hwnd);
        // Activate may call SetFocus for the top-level window in turn. It has stored the new
        // active window by then, so that inner call does not activate again and the recursion
        // ends.
        if (ActiveWindow() != top && top->visible && top->enabled) Activate(top, false);
    }
    focusWindow = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    // The WM_KILLFOCUS handler may destroy this window or move the focus elsewhere; in either case
    // the rest must not run, or it would take the focus back.
    if (hwnd && Alive(hwnd) && focusWindow == hwnd) {
        QWidget* w = hwnd->control ? hwnd->control.data() : hwnd->surface.data();
        if (w) {
            if (hwnd->kind != Kind::Window && w->focusPolicy() == Qt::NoFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            w->setFocus(Qt::OtherFocusReason);
            // The style draws the focus indicator only after a keyboard focus change; in
            // a dialog the focused control always shows it.
            QWidget* window = w->window();
            if (window && hwnd->kind != Kind::Window && hwnd->parent && hwnd->parent->kind == Kind::Dialog)
                window->setAttribute(Qt::WA_KeyboardFocusChange, true);
        }
        SendMessage(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    }
    return old;
}
HWND GetFocus() { return Alive(focusWindow) ? focusWindow : nullptr; }

// Null or a dead handle changes nothing; ReleaseCapture is the way to give the capture up. The Qt
// grab moves only if the surface is visible, but the capture is recorded either way.
HWND SetCapture(HWND hwnd) {
    HWND old = GetCapture();
    if (!Alive(hwnd)) return old;
    if (old && old != hwnd && old->surface) old->surface->releaseMouse();
    captureWindow = hwnd;
    if (hwnd->surface && hwnd->surface->isVisible()) hwnd->surface->grabMouse();
    return old;
}
BOOL ReleaseCapture() {
    HWND old = GetCapture();
    captureWindow = nullptr;
    if (old && old->surface) old->surface->releaseMouse();
    return TRUE;
}
HWND GetCapture() { return Alive(captureWindow) ? captureWindow : nullptr; }

namespace steering {
// The Alive test is needed because destroying an owner also destroys owned windows later in the
// copied list. Queue and timers are reset last, so anything the final Qt pump adds is dropped too.
// Registered classes stay.
void ResetWindowLayer() {
    std::vector<HWND> tops = TopLevelWindows();
    for (HWND h : tops)
        if (Alive(h)) DestroyWindow(h);
    captureWindow = focusWindow = activeWindow = nullptr;
    layer::PumpQt(false, 0);
    layer::ResetQueue();
    layer::ResetTimers();
}
// Drops the focus record when it lies on the target or below it, without sending WM_KILLFOCUS.
void SetFocusLost(HWND target) {
    if (focusWindow == target || IsChild(target, focusWindow)) focusWindow = nullptr;
}
} // namespace steering

// Under the leak checker: fontconfig keeps its caches for the life of the process, and
// so does the session bus library Qt's X11 platform opens.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1\n"; }
