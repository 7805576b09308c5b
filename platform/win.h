// The one header the program includes for our Windows-style API: types, styles,
// messages, memory and profiles, palettes, resources, windows and drawing.
//   win_types.h     handles, RECT/POINT, DIB headers, MB_/ID constants
//   win_styles.h    WS_/CS_/BS_/ES_/SS_/LBS_/CBS_/SBS_/MF_ flags, accelerator flags, VK_
//   win_messages.h  WM_ numbers and their parameter packing, control messages, SW_/SM_
//   kernel.h        memory blocks, profile functions, directories, version, MessageBox
//   gdi_objects.h   logical palettes, GetNearestPaletteIndex, DeleteObject
//   resources.h     the resource registry (menus, accelerators, dialogs, pictures)
//   win_user.h      windows, queue, timers, menus, scroll bars, dialogs, controls
//   win_gdi.h       device contexts and drawing
//   win_commdlg.h   the common file dialogs
//   win_icon.h      window icons made from pictures
//   win_fullscreen.h a window that holds the screen
//   win_clipboard.h  the clipboard shared with other programs
//   win_screen_grab.h a frozen image of the screen for capture
//   interface_scale.h the whole factor the interface is drawn at
// Test steering lives in steering.h and win_steering.h.
#pragma once
#include "platform/gdi_objects.h"
#include "platform/kernel.h"
#include "platform/resources.h"
#include "platform/win_gdi.h"
#include "platform/win_messages.h"
#include "platform/win_styles.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_commdlg.h"
#include "platform/win_icon.h"
#include "platform/win_fullscreen.h"
#include "platform/win_clipboard.h"
#include "platform/win_screen_grab.h"
#include "platform/interface_scale.h"
