// The retouch transaction around a dialog: the untouched source, previews from it, and
// OK (the earlier picture to undo) or Cancel (the exact bytes back).
#include "base/message_boxes.h"
#include "platform/program_hosts.h"
#include "color/retouch_dlg.h"
#include "color/retouch_dlg_common.h"
#include "platform/busy_host.h"
#include "ui/gui/dialog_utils.h"

namespace retouchdlg {

// Runs one retouch dialog as a transaction on a picture: a session is begun, the dialog previews
// through it, and its result selects Commit or Cancel. Preview and Cancel finish with a repaint,
// so the screen follows the picture's bytes.
void RepaintMainWindow() {
    if (!messageBoxMainWindow) return;
    InvalidateRect(messageBoxMainWindow, nullptr, FALSE);
    UpdateWindow(messageBoxMainWindow);
}

void OpenHelp(HWND dialog, int context) {
    Help().OpenHelpTopic(context);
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
    // Taken before CommitRetouch, which receives the session by mutable reference, so that the
    // kind of undo rests on the state the dialog worked with.
    bool trueColor = s.trueColor;
    HGLOBAL before = CommitRetouch(s);
    if (trueColor)
        Undo().KeepUndoImage(before);
    else
        Undo().KeepUndoColors(s.savedColors, s.colorCount);
    Document().PictureChanged();
}

void Cancel(RetouchSession& s) {
    CancelRetouch(s);
    RepaintMainWindow();
}

bool SettleSelection() {
    return Area().SettleDetachedArea();
}

void RunTransaction(DIBImage& picture, const std::function<bool(RetouchSession&)>& dialog) {
    if (!picture.HasImage()) return;
    RetouchSession session;
    // A failed begin returns before the dialog runs, so neither Commit nor Cancel meets a session
    // that was not begun.
    if (!BeginRetouch(picture, session)) {
        ShowOutOfMemory();
        return;
    }
    if (dialog(session))
        Commit(session);
    else
        Cancel(session);
}

} // namespace retouchdlg
