// The common file dialogs: GetOpenFileName and GetSaveFileName with their hook.
//
// Underneath is a Qt file dialog run in the layer's modal loop (the owner is disabled
// meanwhile). The hook is called with a dialog handle that holds the two controls the
// hook may use: the file-name box `edt1` (GetDlgItemText / SetDlgItemText) and the type
// list `cmb1` (CB_GETCURSEL); it hears WM_INITDIALOG (lParam the OPENFILENAME) when the
// dialog opens and WM_COMMAND (cmb1, CBN_SELCHANGE) when the user picks another type.
// What the hook writes into the name box shows in the dialog.
//
// Type patterns match names regardless of case, and "*.*" matches every name, with or
// without a dot, as on the file system the patterns come from.
//
// Tests steer the dialogs with scripts (win_commdlg_steering.h); without a script a test
// program never shows one (the dialog is cancelled).
#pragma once
#include "platform/win_types.h"

using LPOFNHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char* lpstrFilter; // "description\0patterns\0" pairs, ended by "\0"
    char* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based, in and out
    char* lpstrFile;    // in: initial name; out: the full path chosen
    DWORD nMaxFile;
    char* lpstrFileTitle; // out: name and extension
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;    // of the name in lpstrFile
    WORD nFileExtension; // of the extension (after the dot), or 0
    const char* lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    const char* lpTemplateName;
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;

// Control identifiers of the dialog that the hook may use.
constexpr int edt1 = 0x0480; // the file-name box
constexpr int cmb1 = 0x0470; // the type list
constexpr int pshHelp = 0x040E;

// Extended errors (CommDlgExtendedError).
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// True when the user chose a file (OK); false for Cancel or a failure, which
// CommDlgExtendedError tells apart (0 for Cancel). The current directory is left as it
// was; the registered message "commdlg_help" goes to the owner when Help is pressed.
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
