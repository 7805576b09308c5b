// What the retouch dialogs share: the transaction around a dialog, the preview with its
// repaint of the main window, help, and the list of named entries.
#pragma once
#include "color/retouch_image.h"
#include "platform/win.h"

#include <functional>
#include <string>

namespace retouchdlg {

// Repaints the main window without erasing (the picture shows the preview at once).
void RepaintMainWindow();
// Opens a help topic through the shell's hook, else WinHelp.
void OpenHelp(HWND dialog, int context);
// The detached-selection check before a retouch; false: the user cancelled.
bool SettleSelection();
// Keeps the source, runs `dialog` (true: OK) and commits
// (the earlier picture or colours to undo, the document modified) or restores the exact
// bytes. "Not enough memory !" when the source cannot be kept.
void RunTransaction(DIBImage& picture, const std::function<bool(RetouchSession&)>& dialog);
// One preview from the source, then the repaint.
void Preview(RetouchSession& session, const std::function<void(const RetouchTarget&)>& transform);
// OK and Cancel of a transaction, for callers that hold the session themselves.
void Commit(RetouchSession& session);
void Cancel(RetouchSession& session);

// Refills list box `listId` with the names of `entries` and selects `selected`.
template <typename Entries>
void FillNameList(HWND dialog, int listId, const Entries& entries, int selected) {
    SendDlgItemMessage(dialog, listId, LB_RESETCONTENT, 0, 0);
    for (const auto& entry : entries)
        SendDlgItemMessage(dialog, listId, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(entry.name.c_str()));
    SendDlgItemMessage(dialog, listId, LB_SETCURSEL, WPARAM(selected), 0);
}

} // namespace retouchdlg

namespace retouchdlg {
// Dialog 53 with `proc` (FILTERNAMEDLGPROC or KEYNAMEDLGPROC): the caption, the current
// name beside "Rename:", an edit box of at most `limit` bytes beside "As:". True with the
// new name on OK with a name; an empty name counts as Cancel.
bool RunRenameDialog(HWND owner, DLGPROC proc, const char* caption, std::string& name, int limit,
                     int helpContext);
// The procedure both rename dialogs share.
INT_PTR RenameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A box's text as a signed integer; false when it is not one.
bool ParseSignedInt(const char* text, int& value);
} // namespace retouchdlg
