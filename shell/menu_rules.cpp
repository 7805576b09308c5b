/*
 * Decides which main menu items can be clicked. UpdateMenus takes one snapshot of the program's
 * state through CurrentMenuFacts, then hands it with each menu row of the command table to
 * CommandEnabled, whose answer comes from RuleHolds. The rules read nothing but the snapshot, so
 * all rows of one update are judged against the same state.
 */
#include "shell/menu_rules.h"
#include "shell/clipboard_commands.h"
#include "shell/edit_commands.h"

#include "base/interface_lock.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/document_state.h"
#include "shell/selection.h"
#include "shell/shell_state.h"

bool RuleHolds(EnableRule rule, const MenuFacts& f) {
    switch (rule) {
    case EnableRule::Always:
        return true;
    case EnableRule::Picture:
        return f.hasImage;
    case EnableRule::DocumentNamed:
        return f.documentNamed;
    case EnableRule::UndoAndPicture:
        return f.canUndo && f.hasImage;
    case EnableRule::ClipboardPicture:
        return f.clipboardPicture;
    case EnableRule::AreaExists:
        return f.areaExists;
    case EnableRule::AreaDetached:
        return f.areaDetached;
    case EnableRule::PalettePicture:
        return f.hasImage && f.paletteImage;
    case EnableRule::ReopenPath:
        return f.reopenPath;
    case EnableRule::ScreenImage:
        return f.screenImage;
    case EnableRule::ScreenWindows:
        return f.screenWindows;
    }
    // A rule without a case above leaves its item enabled.
    return true;
}

bool CommandEnabled(const CommandInfo& c, const MenuFacts& facts) {
    return RuleHolds(c.rule, facts);
}

MenuFacts CurrentMenuFacts() {
    MenuFacts f;
    f.hasImage = currentImage.HasImage();
    // With no picture the test stops at hasImage, so IsTrueColor is not asked of an empty image.
    f.paletteImage = f.hasImage && !currentImage.IsTrueColor();
    f.canUndo = DocumentCanUndo();
    f.clipboardPicture = PasteAvailable();
    f.areaExists = AreaExists();
    f.areaDetached = f.areaExists && AreaDetached();
    f.documentNamed = !DocumentUntitled();
    f.reopenPath = !ReopenPath().empty();
    f.screenImage = CaptureAvailable(false);
    f.screenWindows = CaptureAvailable(true);
    return f;
}

void UpdateMenus() {
    // Leaving early keeps the item states of the last full update; they catch up at the first call
    // after the picture is idle and the interface is free.
    if (!hMainMenu || !currentImage.IsIdle() || !InterfaceFree()) return;
    MenuFacts facts = CurrentMenuFacts();
    for (const CommandInfo& c : CommandTable()) {
        if (!c.inMenu) continue;
        EnableMenuItem(hMainMenu, UINT(c.id),
                       MF_BYCOMMAND | (CommandEnabled(c, facts) ? MF_ENABLED : MF_GRAYED));
    }
    CheckMenuItem(hMainMenu, kCmdGifInterlaced,
                  MF_BYCOMMAND | (settings.SaveGifInterlaced ? MF_CHECKED : MF_UNCHECKED));
}
