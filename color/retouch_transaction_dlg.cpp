// The retouch transaction around a dialog: the untouched source, previews from it, and
// OK (the earlier picture to undo) or Cancel (the exact bytes back).
#include "base/message_boxes.h"
#include "color/retouch_commands.h"
#include "color/retouch_dlg.h"
#include "color/retouch_dlg_common.h"
#include "platform/busy_host.h"
#include "ui/gui/dialog_utils.h"

namespace retouchdlg_links {
void (*openHelp)(int) = nullptr;
void (*markModified)() = nullptr;
} // namespace retouchdlg_links

namespace retouchdlg {

void RepaintMainWindow() {
    if (!messageBoxMainWindow) return;
    InvalidateRect(messageBoxMainWindow, nullptr, FALSE);
    UpdateWindow(messageBoxMainWindow);
}

void OpenHelp(HWND dialog, int context) {
    OpenHelpTopic(dialog, retouchdlg_links::openHelp, context);
}

void Preview(RetouchSession& s, const std::function<void(const RetouchTarget&)>& transform) {
    if (!s.image) return;
    if (s.trueColor) {
        WaitScope wait;
        PreviewRetouch(s, transform);
    } else {
        PreviewRetouch(s, transform);
    }
    RepaintMainWindow();
}

void Commit(RetouchSession& s) {
    bool trueColor = s.trueColor;
    HGLOBAL before = CommitRetouch(s);
    if (trueColor) {
        if (retouch_links::setUndo)
            retouch_links::setUndo(before);
        else if (before)
            GlobalFree(before);
    } else if (retouch_links::saveColorsForUndo) {
        retouch_links::saveColorsForUndo(s.savedColors, s.colorCount);
    }
    if (retouch_links::pictureChanged)
        retouch_links::pictureChanged();
    else
        RepaintMainWindow();
}

void Cancel(RetouchSession& s) {
    CancelRetouch(s);
    RepaintMainWindow();
}

bool SettleSelection() {
    return !retouch_links::confirmSelection || retouch_links::confirmSelection();
}

void RunTransaction(const std::function<bool(RetouchSession&)>& dialog) {
    if (!currentImage.HasImage()) return;
    RetouchSession session;
    if (!BeginRetouch(currentImage, session)) {
        ShowOutOfMemory();
        return;
    }
    if (dialog(session))
        Commit(session);
    else
        Cancel(session);
}

} // namespace retouchdlg
