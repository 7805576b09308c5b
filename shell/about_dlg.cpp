// The About box (dialog 30): closed by its button, Esc or the close box.
#include "platform/win.h"
#include "resources/tamso_resources.h"
#include "shell/commands.h"
#include "shell/shell_state.h"

namespace {
INT_PTR ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (GET_WM_COMMAND_ID(wParam, 0) == IDOK || GET_WM_COMMAND_ID(wParam, 0) == IDCANCEL) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
} // namespace

void ShowAboutBox() {
    DialogBox(hInstance, MAKEINTRESOURCE(kAboutDialog), hMainWnd, ABOUTDLGPROC);
}
