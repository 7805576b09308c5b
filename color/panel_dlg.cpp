/*
 * Answers colour, move and key messages for a panel's dialog procedure and returns false for the
 * rest, leaving them to the caller.
 */
#include "color/panel_dlg.h"

#include "color/retouch_dlg_common.h"
#include "ui/gui/dialog_utils.h"

namespace retouchdlg {

bool PanelMessage(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, int helpContext,
                  INT_PTR& answer) {
    switch (message) {
    case WM_CTLCOLOR:
        answer = reinterpret_cast<INT_PTR>(
            DialogControlColors(HDC(wParam), GET_WM_CTLCOLOR_TYPE(wParam, lParam)));
        return true;
    case WM_MOVE:
        RememberBigDialog(dlg);
        answer = FALSE;
        return true;
    case WM_KEYDOWN:
        answer = FALSE;
        // Other keys count as handled too, with FALSE as the answer.
        if (wParam != VK_F1) return true;
        OpenHelp(dlg, helpContext);
        answer = TRUE;
        return true;
    default:
        return false;
    }
}

} // namespace retouchdlg
