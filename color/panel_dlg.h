// What the large retouch panels (filters, macro retouch, interactive RGB) share: the
// messages every panel answers alike, and the list of named entries.
#pragma once
#include "platform/win.h"

namespace retouchdlg {

// The messages a panel answers the same way: control colours, its position remembered
// when it moves, F1 for its help topic. True when `message` was one of them, with the
// procedure's answer in `answer`.
bool PanelMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int helpContext,
                  INT_PTR& answer);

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
