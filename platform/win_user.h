// Windows, the message queue, timers, input, menus, accelerators, scroll bars, dialogs
// and controls of our Windows-style API (the window layer, built on Qt 6 in platform/qt).
//
// How it behaves:
// - One queue for the whole program. Qt input, timers, control notifications and
//   posted messages all become our messages; GetMessage/PeekMessage run Qt's event
//   processing to fill it, DispatchMessage calls the window procedure. A procedure
//   never runs inside a Qt event handler.
// - WM_PAINT and WM_TIMER are made only when the queue holds nothing else.
// - Each window paints into a backing image of its client size; the screen only shows
//   a copy of it. GetDC/BeginPaint draw into that image.
// - The main (overlapped) window's caption, menu bar (which wraps onto more lines when
//   the window is narrow) and scroll bars belong to this layer, so its client size is
//   exact and measurable even while hidden. Its window rectangle is the layer's; the
//   window manager's own frame lies outside it.
// - Sizes and metrics come from one display profile (see win_steering.h).
#pragma once
#include "platform/gdi_objects.h"
#include "platform/resources.h"
#include "platform/win_messages.h"
#include "platform/win_styles.h"
#include "platform/win_types.h"

using INT_PTR = intptr_t;
using ATOM = WORD;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// Dialog procedures return TRUE when they handled a message (or, for WM_CTLCOLOR, a
// brush cast to INT_PTR, and for WM_INITDIALOG FALSE when they set the focus).
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // milliseconds of the layer's clock
    POINT pt;   // cursor position on the screen when the message was made
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or (HBRUSH)(COLOR_x + 1)
    const char* lpszMenuName; // MAKEINTRESOURCE(number) or null
    const char* lpszClassName;
};

struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    DWORD style;
    const char* lpszName;
    const char* lpszClass;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// Resource numbers travel as names the way they always did.
inline const char* MAKEINTRESOURCE(int id) { return reinterpret_cast<const char*>(uintptr_t(id)); }
inline bool IS_INTRESOURCE(const char* p) { return uintptr_t(p) < 0x10000; }

// --- Application ------------------------------------------------------------------------------
// The layer starts Qt on first use. The program's main may call this first with its
// argc/argv (Qt then takes its own options out of them); the X11 platform is chosen
// unless the user set QT_QPA_PLATFORM.
void InitWindowLayer(int* argc, char** argv);
HINSTANCE GetAppInstance();

// --- Window classes and windows -----------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
WORD GetClassWord(HWND hwnd, int index);
uintptr_t GetClassLongPtr(HWND hwnd, int index); // GCW_HCURSOR -> HCURSOR, GCW_HICON ...

// CW_USEDEFAULT positions a top-level window at (10, 10) with 300 x 300.
constexpr int CW_USEDEFAULT = int(0x80000000);
// WM_CREATE is sent before CreateWindow returns (return -1 from it to refuse); a
// visible window gets WM_SHOWWINDOW, WM_SIZE and WM_MOVE. WS_POPUP windows with a parent
// are owned by it; WS_CHILD windows live inside their parent's client area.
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param);
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
// Sends WM_DESTROY to the window and its children (children first get destroyed after
// their parent's WM_DESTROY, as on the old platform), destroys owned windows first.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetParent(HWND hwnd);   // parent of a child, owner of a pop-up
HWND GetWindow(HWND hwnd, UINT relation);
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDNEXT = 2, GW_OWNER = 4, GW_CHILD = 5;
HWND GetDesktopWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetTopWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
int GetDlgCtrlID(HWND hwnd);

LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Pointer-sized variants for user data, procedures and the extra bytes.
intptr_t GetWindowLongPtr(HWND hwnd, int index);
intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

BOOL ShowWindow(HWND hwnd, int command); // returns whether it was visible before
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL OpenIcon(HWND hwnd);
BOOL CloseWindow(HWND hwnd); // minimises
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
// Window rectangles are screen coordinates of the layer's outer rectangle (caption and
// frame included for overlapped windows); child windows report theirs on the screen too.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Overlapped-window geometry the layer uses: client rectangle from window rectangle.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);

BOOL EnableWindow(HWND hwnd, BOOL enable); // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Keyboard state as of the last message taken from the queue: the high bit (value
// < 0) when the key is down. Shift, Ctrl and Alt (VK_SHIFT, VK_CONTROL, VK_MENU) and the
// mouse buttons are tracked.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// --- Cursors and icons --------------------------------------------------------------------------
// Stock cursors (LoadCursor with a null instance) and stock icons.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
// With an instance, the name is a picture resource number (MAKEINTRESOURCE(11)).
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor); // returns the previous cursor
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
HICON LoadIcon(HINSTANCE instance, const char* name);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

// --- The message queue --------------------------------------------------------------------------
// GetMessage blocks (running Qt) until a message exists; returns FALSE for WM_QUIT.
// Filters: hwnd (0 = any), first/last message range (0, 0 = any).
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Calls the window procedure at once (a dialog's procedure for a dialog).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Answers a sent message early. Messages are never sent across threads or programs
// here, so it only records the answer (tests read it) and reports whether a send is
// in progress.
BOOL ReplyMessage(LRESULT result);
BOOL InSendMessage();
LRESULT DispatchMessage(const MSG* msg);
// Makes WM_CHAR (or WM_SYSCHAR) from WM_KEYDOWN: Ctrl+letter gives 1..26, Enter 13,
// Esc 27, Backspace 8, Tab 9; the character message is queued next.
BOOL TranslateMessage(const MSG* msg);
UINT RegisterWindowMessage(const char* name);
BOOL WaitMessage();
DWORD GetMessageTime();
DWORD GetTickCount(); // the layer's clock (controllable in tests)
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// --- Timers (WM_TIMER through the queue; 0 when the timer cannot be made) -------------------
UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// --- Painting ----------------------------------------------------------------------------------------
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase); // rect null = whole client
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an invalid region.
BOOL UpdateWindow(HWND hwnd);
// Sends WM_ERASEBKGND when the erase flag is set (the class brush fills the region when
// the procedure passes it on), clips the DC to the invalid region and validates it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Moves the client pixels (clipped to `clip`/`scroll` rectangles when given) and
// invalidates the strip uncovered by the move.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
constexpr UINT RDW_INVALIDATE = 0x0001, RDW_ERASE = 0x0004, RDW_UPDATENOW = 0x0100;
BOOL LockWindowUpdate(HWND hwnd);

// --- System information ------------------------------------------------------------------------
int GetSystemMetrics(int index);
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
UINT GetDoubleClickTime();
// Lines a wheel notch scrolls (the desktop's setting; 3 where it has none).
UINT GetWheelScrollLines();
BOOL MessageBeep(UINT type);

// --- Menus ---------------------------------------------------------------------------------------------
// Menu handles stay valid after they are detached from a window (SetMenu) until
// DestroyMenu; states (grayed, checked) and texts are kept with them.
HMENU LoadMenu(HINSTANCE instance, const char* name); // name = MAKEINTRESOURCE(number)
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// By position with MF_POPUP: the item becomes that pop-up with the new text (pass the
// handle from GetSubMenu to keep the same pop-up).
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu); // the bar's line count may change the client size
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position); // 0xFFFFFFFF for a pop-up
// Previous state (MF_GRAYED/MF_DISABLED bits), or -1 (as UINT) when there is no such item.
// By command, items of pop-ups are searched too.
UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
// MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR bits; for a pop-up the
// item count in the high byte, as on the old platform. 0xFFFFFFFF when not found.
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);
int GetMenuString(HMENU menu, UINT idOrPosition, char* buffer, int size, UINT flags);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Modal pop-up menu at screen (x, y); the chosen command is posted as WM_COMMAND to
// `owner` (or returned with TPM_RETURNCMD).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);
constexpr UINT TPM_LEFTALIGN = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_RETURNCMD = 0x0100;

// --- Accelerators ----------------------------------------------------------------------------------
// Entries with FVIRTKEY match WM_KEYDOWN/WM_SYSKEYDOWN with exactly the modifiers given
// (FSHIFT, FCONTROL, FALT); entries without it match the character of WM_CHAR.
// Only messages for `hwnd` or one of its child windows are translated; an accelerator
// whose command is a grayed or disabled item of the window's current menu sends nothing
// (and still counts as translated). Otherwise WM_COMMAND(id) is sent to hwnd.
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

// --- Window scroll bars and scroll-bar controls ---------------------------------------------------
// For SB_HORZ/SB_VERT on a window: a bar appears when its range is non-empty (max > min)
// and disappears when it becomes empty; ShowScrollBar(FALSE) keeps it hidden whatever
// its range (range and position still work) until ShowScrollBar(TRUE). Each change of bar visibility changes the client size and sends WM_SIZE.
// Positions are clamped to the range. SB_CTL addresses a scroll-bar control.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw); // returns the previous position
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);

// --- Dialogs ----------------------------------------------------------------------------------------------
// Templates come from the resource registry (RegisterDialogResource). Dialog units are
// converted with the layer's fixed dialog font: x * 6 / 4 and y * 13 / 8 pixels (see
// GetDialogBaseUnits). The template position is relative to the owner's client origin.
// The modal loop: the owner is disabled while it runs; Tab and Shift+Tab move the
// focus, Enter presses the default button (WM_COMMAND IDOK when none), Esc and the close
// box send WM_COMMAND IDCANCEL; F1 reaches the dialog procedure as WM_KEYDOWN VK_F1;
// other windows keep their timers and paints. Controls notify with WM_COMMAND
// (id | code << 16, control) through the queue; scroll-bar controls with WM_HSCROLL or
// WM_VSCROLL. EN_CHANGE comes only from the user's typing, never from SetDlgItemText.
INT_PTR DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
// Builds a dialog from a template given directly (tests, and dialogs made in code).
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc,
                       LPARAM param); // modeless
BOOL EndDialog(HWND dialog, INT_PTR result);
LONG GetDialogBaseUnits(); // MAKELONG(x units, y units)
BOOL MapDialogRect(HWND dialog, RECT* rect);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Leading and trailing blanks allowed; *translated is FALSE (result 0) when the text is
// not a number or does not fit (signed: an int; unsigned: 0..4294967295, no sign).
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
UINT IsDlgButtonChecked(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Lists files matching `pathSpec` (a pattern, optionally with a folder) into list
// `listId`; directories as "[name]". No drive entries exist here. Sets `staticId` to
// the folder. Changes the current directory to the folder when one is given.
int DlgDirList(HWND dialog, char* pathSpec, int listId, int staticId, UINT attributes);
BOOL DlgDirSelect(HWND dialog, char* buffer, int listId);

// --- Message boxes on screen --------------------------------------------------------------------
// Installs the window layer's message box (kernel.h's MessageBox then shows a real box,
// modal in our own loop: the owner is disabled, other windows keep painting and their
// timers run). Scripted and headless answers still take precedence.
void InstallWindowMessageBoxes();

// --- Modal loops ---------------------------------------------------------------------------------
// Whether a menu, message box or modal dialog is running its loop now.
BOOL ModalLoopRunning();
// Ends the innermost of them as Esc would: the menu closes, the box gives its Esc answer,
// the dialog hears IDCANCEL. Safe to call from a Qt event handler (it only queues).
void CancelModalLoop();

// --- Common-dialog errors ------------------------------------------------------------------------
// The extended error of the last common dialog (0: cancelled or none). The file and
// print dialogs set it when they fail.
DWORD CommDlgExtendedError();
void SetCommDlgExtendedError(DWORD code);

// --- Help viewer ---------------------------------------------------------------------------------------
// The help window belongs to the shell; the layer records every call (win_steering.h)
// and hands it to the installed viewer.
BOOL WinHelp(HWND hwnd, const char* helpFile, UINT command, uintptr_t data);
using WinHelpBackend = BOOL (*)(HWND hwnd, const char* helpFile, UINT command, uintptr_t data);
WinHelpBackend SetWinHelpBackend(WinHelpBackend backend);

// --- Drag and drop of files ---------------------------------------------------------------------------
void DragAcceptFiles(HWND hwnd, BOOL accept);
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size); // index 0xFFFFFFFF: count
void DragFinish(HDROP drop);
BOOL DragQueryPoint(HDROP drop, POINT* point);
