// The command identifiers of the main window: where each comes from (menu text or key),
// when its menu item is enabled, and whether its handler is built. Pure data, so the
// menu rules and the dispatch can be checked without windows.
#pragma once
#include <span>

// When a menu item is enabled; Always means it is never grayed.
enum class EnableRule {
    Always,
    Picture,          // currentImage has a picture
    DocumentNamed,    // the document path is not "UNTITLED"
    UndoAndPicture,   // CanUndo and a picture
    ClipboardPicture, // the clipboard holds a DIB or a bitmap
    AreaExists,       // a selection area exists
    AreaDetached,     // the selection area is detached
    PalettePicture,   // a picture that is a palette image
    ReopenPath,       // the reopen path is not empty
    ScreenImage,      // a capture can take the screen's image (147, 148)
    ScreenWindows,    // ... and the windows on it are known (145, 146)
};

struct CommandInfo {
    int id;
    const char* source; // the menu text, or the key or sender for commands without one
    EnableRule rule;
    bool inMenu;  // false: reached by a key, the toolbar or an internal post
    bool built;   // false: its module is not part of the program yet, so its menu item
                  // is grayed whatever the rule says
};

std::span<const CommandInfo> CommandTable();
const CommandInfo* FindCommand(int id);

// Codes of WM_USER that are not commands of the table but private messages.
constexpr int kCmdCommandLine = 143;
constexpr int kCmdExit = 158;
constexpr int kMsgIconOrQuadrants = 197;
constexpr int kMsgCancelRequest = 600;
constexpr int kMsgSizeQuery = 800;
constexpr int kMsgRunFileList = 801;
constexpr int kMsgToolbarActive = 802;
bool IsPrivateCode(int code); // 197, 600, 800, 801, 802

// The command that toggles "Save GIFs interlaced" and carries its check mark.
constexpr int kCmdGifInterlaced = 206;
