// Accelerator tables. Virtual-key entries match key-down messages with exactly the
// modifiers they name; character entries match the character message, so Enter and
// Ctrl+M (both 13) are one entry. Only keys for the given window or its children are
// translated, and a command whose item is grayed in the window's menu sends nothing.
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"

using namespace layer;

HACCEL LoadAccelerators(HINSTANCE, const char* name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    const std::vector<AccelEntry>* t = FindAcceleratorResource(name);
    if (!t) return nullptr;
    auto* a = new HACCEL__;
    for (const AccelEntry& e : *t) a->entries.push_back(ACCEL{e.flags, e.key, e.command});
    return a;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    auto* a = new HACCEL__;
    a->entries.assign(entries, entries + count);
    return a;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    if (!table) return FALSE;
    delete table;
    return TRUE;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!table || !msg || !Alive(hwnd)) return 0;
    UINT m = msg->message;
    bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    bool charMsg = m == WM_CHAR || m == WM_SYSCHAR;
    if (!keyDown && !charMsg) return 0;
    if (msg->hwnd != hwnd && !IsChild(hwnd, msg->hwnd)) return 0;
    bool shift = msg->lParam & kShiftBit, ctrl = msg->lParam & kCtrlBit,
         alt = msg->lParam & kAltBit;
    for (const ACCEL& e : table->entries) {
        bool match;
        if (e.fVirt & FVIRTKEY) {
            match = keyDown && e.key == WORD(msg->wParam) && shift == bool(e.fVirt & FSHIFT) &&
                    ctrl == bool(e.fVirt & FCONTROL) && alt == bool(e.fVirt & FALT);
        } else {
            bool wantSys = e.fVirt & FALT;
            match = charMsg && e.key == WORD(msg->wParam) && (m == WM_SYSCHAR) == wantSys;
        }
        if (!match) continue;
        HMENU menu = GetMenu(hwnd);
        if (menu) {
            UINT state = GetMenuState(menu, e.cmd, MF_BYCOMMAND);
            if (state != 0xFFFFFFFF && (state & (MF_GRAYED | MF_DISABLED))) return 1;
        }
        if (!hwnd->enabled) return 1;
        SendMessage(hwnd, WM_COMMAND, WPARAM(e.cmd), 0);
        return 1;
    }
    return 0;
}
