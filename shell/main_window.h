// The main window's procedure.
#pragma once
#include "platform/win_types.h"

LRESULT MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// How many calls of MAINWNDPROC are on the stack right now.
int MainWindowDepth();
// The number RegisterWindowMessage gave "commdlg_help" (0 before the window exists).
UINT CommonDialogHelpMessage();
