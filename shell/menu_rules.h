// The enabled, grayed and checked state of the main menu's items.
#pragma once
#include "shell/command_table.h"

// What the rules look at, gathered once per update.
struct MenuFacts {
    bool hasImage = false;
    bool paletteImage = false;
    bool canUndo = false;
    bool clipboardPicture = false;
    bool areaExists = false;
    bool areaDetached = false;
    bool documentNamed = false; // the document path is not "UNTITLED"
    bool reopenPath = false;    // the reopen path is not empty
    bool screenImage = false;   // a capture can run (area or desktop)
    bool screenWindows = false; // a capture can pick a window
};

bool RuleHolds(EnableRule rule, const MenuFacts& facts);
// A menu item is enabled when its rule holds (every row has its handler, so an enabled
// item never does nothing when clicked).
bool CommandEnabled(const CommandInfo& command, const MenuFacts& facts);
MenuFacts CurrentMenuFacts();

// Idle work after each message of the main loop: every item whose rule does not hold
// is grayed in the main menu, the others enabled
// (also while a busy menu is shown in its place); item 206 is checked when "Save GIFs
// interlaced" is on. Nothing changes while a reader or writer runs or the interface is
// locked.
void UpdateMenus();
