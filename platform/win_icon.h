// Window icons made from pictures: what the window manager shows for a window (in its
// task list, and for a minimised window, which Linux desktops never paint themselves).
#pragma once
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// An icon holding the pixels of a DIB (DIB_RGB_COLORS, or DIB_PAL_COLORS through the
// palette selected into hdc); null when the DIB cannot be read. DestroyIcon frees it.
HICON CreateIconFromDIB(HDC hdc, const BITMAPINFO* info, const void* bits, UINT colorUse);
// Makes `icon` the window's icon (null: the program's default); returns the previous
// one. The window does not own the icon: keep it alive while it is set.
HICON SetWindowIcon(HWND hwnd, HICON icon);
HICON GetWindowIcon(HWND hwnd);
