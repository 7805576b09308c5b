// The shell's side of the retouch dialogs and commands.
#include "shell/retouch_glue.h"

#include "color/retouch_commands.h"
#include "color/retouch_dlg.h"
#include "color/retouch_transforms.h"
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "shell/add_text.h"
#include "shell/document_state.h"
#include "shell/edit_commands.h"
#include "shell/help.h"
#include "shell/shell_links.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

namespace {
void MarkModified() {
    SetDocumentModified(true);
    UpdateTitle();
}

// The palette is realized first, so that the repaint asked for next uses the new colours.
// InvalidateRect only queues that repaint, and FALSE leaves the background unerased.
void PictureChanged() {
    RealizeImagePalette(hMainWnd, nullptr);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    MarkModified();
}
} // namespace

void InstallRetouchLinks() {
    retouch_links::confirmSelection = [] {
        // Without an installed hook the command goes ahead. With the selection area's hook, false
        // means the user cancelled the question about a detached area.
        return !links::confirmSelection || links::confirmSelection();
    };
    retouch_links::pictureChanged = PictureChanged;
    // The picture (or colour table) as it was goes to the undo module.
    retouch_links::setUndo = TakeUndoImage;
    retouch_links::saveColorsForUndo = TakeUndoColors;
    retouchdlg_links::openHelp = OpenHelpTopic;
    // Add Text's colour buttons use the same pickers.
    pickRgbColorHook = [](HWND owner, uint32_t& bbggrr) {
        // The picker works on a copy, so the caller's colour stays as it was when PickRgbColor
        // returns false.
        COLORREF color = bbggrr;
        if (!PickRgbColor(owner, color)) return false;
        bbggrr = color;
        return true;
    };
    pickPaletteIndexHook = PickPaletteIndex;
    // Sets the modified flag and the title without a repaint, unlike pictureChanged above.
    retouchdlg_links::markModified = MarkModified;
}
