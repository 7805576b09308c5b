// Menus as data: loading from the resource registry, items and their states. A menu
// keeps its states and texts when it is detached from its window.
#include "platform/qt/layer.h"

#include <QWidget>

#include <set>

namespace layer {
namespace {
// Kept past static destruction, and destroyed menus kept, as for windows.
std::set<HMENU>& liveMenus = *new std::set<HMENU>;
// Because a destroyed menu is never freed, a later new cannot hand out its address again, so a
// stale handle cannot come to mean another menu.
std::vector<HMENU>& destroyedMenus = *new std::vector<HMENU>;

// The entry in liveMenus is what makes a handle valid: without it ValidMenu refuses the menu and
// the calls on it fail.
HMENU NewMenu(bool popup) {
    auto* m = new HMENU__;
    m->popup = popup;
    liveMenus.insert(m);
    return m;
}

// By position this looks in m alone; by command it also searches the pop-ups below, so owner may
// come back as a sub-menu. Callers that change the list must work on owner, not on m. The result
// points into the owner's vector and holds until items are added or removed there. On failure
// owner is left as it was.
MenuItem* ItemAt(HMENU m, UINT idOrPos, UINT flags, HMENU* owner) {
    if (!ValidMenu(m)) return nullptr;
    if (flags & MF_BYPOSITION) {
        // The position is unsigned, so -1 arrives as a huge number and is refused here too.
        if (idOrPos >= m->items.size()) return nullptr;
        if (owner) *owner = m;
        return &m->items[idOrPos];
    }
    return FindItemByCommand(m, idOrPos, owner);
}

void Refresh(HMENU m) {
    // A change to a menu shown in a bar shows at the next paint of that bar.
    for (HWND h : AllWindows())
        if (h->menu == m && h->top) h->top->update();
}

// Works depth first: a sub-menu is filled before it is hung into its parent. A template entry
// counts as a pop-up by having entries of its own, whatever its flags say.
void Build(HMENU m, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& t : items) {
        if (!t.popup.empty()) {
            HMENU sub = NewMenu(true);
            Build(sub, t.popup);
            AppendMenu(m, MF_POPUP | (t.flags & ~MF_POPUP), uintptr_t(sub), t.text.c_str());
        } else if ((t.flags & MF_SEPARATOR) || (t.text.empty() && t.id == 0)) {
            // An entry without text and with id 0 becomes a separator even when its flags do not
            // say so.
            AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(m, MF_STRING | t.flags, uintptr_t(t.id), t.text.c_str());
        }
    }
}
} // namespace

// The order matters: the set is searched by address first, so magic is read just for menus known
// to exist and a stray pointer is never followed.
bool ValidMenu(HMENU m) { return m && liveMenus.count(m) && m->magic == 0x4D454E55; }

// Depth first, in display order, and the first match wins if an id occurs twice. Pop-ups and
// separators never match by id, so a search for 0 does not stop at a separator.
MenuItem* FindItemByCommand(HMENU m, UINT id, HMENU* owner) {
    if (!ValidMenu(m)) return nullptr;
    for (MenuItem& it : m->items) {
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == id) {
            if (owner) *owner = m;
            return &it;
        }
        if ((it.flags & MF_POPUP) && it.popup)
            if (MenuItem* r = FindItemByCommand(it.popup, id, owner)) return r;
    }
    return nullptr;
}

// Gives the text as shown and the key after the first single ampersand, or 0 if there is none.
// "&Open\tCtrl+O" gives "Open" and 'O'; "A && B" gives "A & B" and 0. A lone ampersand at the very
// end is kept as text.
std::string StripMnemonic(const std::string& text, int* mnemonic) {
    std::string out;
    if (mnemonic) *mnemonic = 0;
    // Without a tab find returns npos, and substr then takes the whole text.
    std::string t = text.substr(0, text.find('\t'));
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size()) {
            ++i;
            if (t[i] != '&' && mnemonic && !*mnemonic) *mnemonic = (unsigned char)t[i];
        }
        out += t[i];
    }
    return out;
}

// Returns a position, not an id, so that pop-ups, which have no id, can be found as well. Case is
// ignored and the first item with the letter wins; disabled items are not passed over.
int FindMnemonicItem(HMENU m, int ch) {
    if (!ValidMenu(m)) return -1;
    int want = std::tolower(ch & 0xFF);
    for (size_t i = 0; i < m->items.size(); ++i) {
        int mn = 0;
        StripMnemonic(m->items[i].text, &mn);
        if (mn && std::tolower(mn) == want) return int(i);
    }
    return -1;
}

} // namespace layer

using namespace layer;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

// Menus are found by number; a name given as a string yields null.
HMENU LoadMenu(HINSTANCE, const char* name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const MenuTemplate* t = FindMenuResource(int(uintptr_t(name)));
    if (!t) return nullptr;
    HMENU m = NewMenu(false);
    Build(m, t->items);
    return m;
}

// Takes the whole tree down: sub-menus first, then the windows that show this menu, then the menu
// itself. A sub-menu destroyed earlier is no longer valid, so the recursive call just returns
// FALSE for it.
BOOL DestroyMenu(HMENU menu) {
    if (!ValidMenu(menu)) return FALSE;
    for (MenuItem& it : menu->items)
        if ((it.flags & MF_POPUP) && it.popup) DestroyMenu(it.popup);
    for (HWND h : AllWindows())
        if (h->menu == menu) {
            // Cleared before Relayout, so the window is laid out without the menu.
            h->menu = nullptr;
            Relayout(h, true);
        }
    liveMenus.erase(menu);
    destroyedMenus.push_back(menu);
    menu->magic = 0;
    menu->items.clear();
    return TRUE;
}

// The meaning of idOrPopup depends on the flags: a menu handle with MF_POPUP, otherwise a command
// id. For a separator both it and the text are ignored.
static MenuItem MakeItem(UINT flags, uintptr_t idOrPopup, const char* text) {
    MenuItem it;
    // MF_BYPOSITION says how the caller addressed an item; it is not a state, so it is not stored.
    it.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_SEPARATOR) return it;
    it.text = text ? text : "";
    if (flags & MF_POPUP) {
        it.popup = reinterpret_cast<HMENU>(idOrPopup);
        // A menu made by CreateMenu turns into a pop-up once it is hung into another menu.
        if (ValidMenu(it.popup)) it.popup->popup = true;
    } else {
        it.id = UINT(idOrPopup);
    }
    return it;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const char* text) {
    if (!ValidMenu(menu)) return FALSE;
    menu->items.push_back(MakeItem(flags, idOrPopup, text));
    Refresh(menu);
    return TRUE;
}

// The new item goes in front of the one addressed. With five items, position 2 puts it before the
// third, while position 9, or a command id that is not found, puts it at the end.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text) {
    if (!ValidMenu(menu)) return FALSE;
    size_t at = menu->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < at) at = position;
    } else {
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (menu->items[i].id == position && !(menu->items[i].flags & MF_POPUP)) at = i;
    }
    menu->items.insert(menu->items.begin() + long(at), MakeItem(flags, idOrPopup, text));
    Refresh(menu);
    return TRUE;
}

// Takes the item out but leaves its pop-up alive, so the caller can still use that handle;
// DeleteMenu is the call that destroys it too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    MenuItem* it = ItemAt(menu, position, flags, &owner);
    if (!it) return FALSE;
    owner->items.erase(owner->items.begin() + (it - owner->items.data()));
    Refresh(owner);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    MenuItem* it = ItemAt(menu, position, flags, &owner);
    if (!it) return FALSE;
    if ((it->flags & MF_POPUP) && it->popup) DestroyMenu(it->popup);
    // Destroying the pop-up changed the pop-up's own list, not the owner's, so the pointer still
    // gives the index. Removal is by position because a pop-up cannot be found by command.
    return RemoveMenu(owner, UINT(it - owner->items.data()), MF_BYPOSITION);
}

// Replaces the whole item: a check mark or grayed state is lost unless the new flags carry it.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text) {
    HMENU owner = nullptr;
    MenuItem* it = ItemAt(menu, position, flags, &owner);
    if (!it) return FALSE;
    MenuItem next = MakeItem(flags, idOrPopup, text);
    // The pop-up being replaced goes, unless the same one is handed back.
    if ((it->flags & MF_POPUP) && it->popup && it->popup != next.popup) DestroyMenu(it->popup);
    *it = next;
    Refresh(owner);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) { return (Alive(hwnd) && ValidMenu(hwnd->menu)) ? hwnd->menu : nullptr; }

// Accepts windows without a parent; a null menu takes the bar away. The previous menu is detached
// but not destroyed, so it can be set again later.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!Alive(hwnd) || hwnd->parent) return FALSE;
    if (menu && !ValidMenu(menu)) return FALSE;
    // The old menu may have been given to another window since, and that link must not be cut.
    if (hwnd->menu && ValidMenu(hwnd->menu) && hwnd->menu->attached == hwnd)
        hwnd->menu->attached = nullptr;
    hwnd->menu = menu;
    if (menu) menu->attached = hwnd;
    Relayout(hwnd, true);
    if (hwnd->top) hwnd->top->update();
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (!ValidMenu(menu) || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
    const MenuItem& it = menu->items[size_t(position)];
    return (it.flags & MF_POPUP) && ValidMenu(it.popup) ? it.popup : nullptr;
}

int GetMenuItemCount(HMENU menu) { return ValidMenu(menu) ? int(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
    if (!ValidMenu(menu) || position < 0 || size_t(position) >= menu->items.size()) return 0xFFFFFFFF;
    const MenuItem& it = menu->items[size_t(position)];
    if (it.flags & MF_POPUP) return 0xFFFFFFFF;
    return it.id;
}

// Both state bits are replaced by those in flags, so passing neither enables the item. Returns the
// old bits, or 0xFFFFFFFF if there is no such item.
UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    HMENU owner = nullptr;
    MenuItem* it = ItemAt(menu, idOrPosition, flags, &owner);
    if (!it) return 0xFFFFFFFF;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    if (old != (it->flags & (MF_GRAYED | MF_DISABLED))) Refresh(owner);
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    HMENU owner = nullptr;
    MenuItem* it = ItemAt(menu, idOrPosition, flags, &owner);
    if (!it) return 0xFFFFFFFF;
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

// For a pop-up the low byte holds the state and the bits above it the item count: five items add 5
// << 8 = 0x500. The mask keeps higher flags from mixing with the count.
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuItem* it = ItemAt(menu, idOrPosition, flags, nullptr);
    if (!it) return 0xFFFFFFFF;
    UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                              MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
    if ((it->flags & MF_POPUP) && ValidMenu(it->popup))
        state = (state & 0xFF) | (UINT(it->popup->items.size()) << 8);
    return state;
}

// Returns the stored text with its ampersand and tab. A short buffer gets a cut, terminated copy
// and the copied length: "Open" with size 3 gives "Op" and 2. Without a buffer the full length
// comes back.
int GetMenuString(HMENU menu, UINT idOrPosition, char* buffer, int size, UINT flags) {
    MenuItem* it = ItemAt(menu, idOrPosition, flags, nullptr);
    if (!it) return 0;
    if (buffer && size > 0) {
        size_t n = std::min(it->text.size(), size_t(size - 1));
        std::memcpy(buffer, it->text.data(), n);
        buffer[n] = 0;
        return int(n);
    }
    return int(it->text.size());
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!Alive(hwnd)) return FALSE;
    Relayout(hwnd, true);
    if (hwnd->top) hwnd->top->update();
    return TRUE;
}

// Callers get null, which the menu calls here refuse as an invalid handle.
HMENU GetSystemMenu(HWND, BOOL) { return nullptr; }
