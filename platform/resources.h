// Resources as data: menus, accelerator tables, dialog templates and small pictures
// (icons, cursors, bitmaps), registered by number or name at start-up and looked up by
// LoadMenu, LoadAccelerators, DialogBox, LoadIcon, LoadCursor and LoadBitmap.
#pragma once
#include "platform/win_styles.h"

#include <cstdint>
#include <string>
#include <vector>

struct MenuItemTemplate {
    std::string text;    // with '&' mnemonics and "\t" key hints; empty for a separator
    int id = 0;          // command number (0 for pop-ups and separators)
    UINT flags = 0;      // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_HELP ...
    std::vector<MenuItemTemplate> popup; // non-empty: this item opens a pop-up
};
struct MenuTemplate {
    std::vector<MenuItemTemplate> items; // the bar (or a pop-up's items)
};

struct AccelEntry {
    BYTE flags; // FVIRTKEY with FSHIFT/FCONTROL/FALT, or 0 for a character match
    WORD key;   // virtual key, or character code (13 for Enter/Ctrl+M)
    WORD command;
};

// Control classes in templates: "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX",
// "SCROLLBAR", or a registered window class.
struct DialogControlTemplate {
    std::string className;
    std::string text;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;                  // WS_CHILD | WS_VISIBLE are implied
};
struct DialogTemplate {
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units, relative to the owner's client origin
    DWORD style = 0;
    std::vector<DialogControlTemplate> controls;
};

// A small picture: width x height pixels, 0xAARRGGBB, top row first. For cursors the
// hot spot is given too.
struct PictureResource {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int hotX = 0, hotY = 0;
};

void RegisterMenuResource(int id, MenuTemplate menu);
const MenuTemplate* FindMenuResource(int id);
void RegisterAcceleratorResource(const std::string& name, std::vector<AccelEntry> table);
const std::vector<AccelEntry>* FindAcceleratorResource(const std::string& name);
void RegisterDialogResource(int id, DialogTemplate dialog);
const DialogTemplate* FindDialogResource(int id);
enum class PictureKind { Icon, Cursor, Bitmap };
void RegisterPictureResource(PictureKind kind, int id, PictureResource picture);
const PictureResource* FindPictureResource(PictureKind kind, int id);
// Test steering: make FindMenuResource(id) fail (LoadMenu failure paths).
void SetMenuResourceMissing(int id, bool missing);
