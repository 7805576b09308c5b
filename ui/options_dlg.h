// The option dialogs of the Options and Help menus: "Interface Options" (dialog 59,
// command 194), "Memory Options" (dialog 55, command 120) and "Device Caps" (dialog 39,
// command 130). Their templates are in resources/dialog_options.cpp.
#pragma once
#include "platform/win.h"

#include <array>
#include <string>

// Control numbers of "Interface Options": the check boxes, and the first and last of
// each radio group (the radio numbers are the values the settings store).
constexpr int kIoEnableUndo = 150;
constexpr int kIoAutoQuantize = 191;
constexpr int kIoAutoResize = 187;
constexpr int kIoShowScrollBars = 188;
constexpr int kIoThickFrame = 189;
constexpr int kIoAnimateFrame = 193;
constexpr int kIoLegends = 198;
constexpr int kIoConfirmSaves = 122;
constexpr int kIoPopupIcon = 123;
constexpr int kIoThumbnails = 204;
constexpr int kIoDropFirst = 111, kIoDropLast = 114;
constexpr int kIoResizeFirst = 101, kIoResizeLast = 104;
constexpr int kIoPositionFirst = 105, kIoPositionLast = 110;
constexpr int kIoClipFirst = 139, kIoClipLast = 140;
constexpr int kInterfaceOptionsHelp = 76;

// "Memory Options".
constexpr int kMoMainMemory = 101;
constexpr int kMoTempFiles = 102;
constexpr int kMoTempPath = 103;
constexpr int kMemoryOptionsHelp = 66;

// "Device Caps": the values are controls 101 .. 113.
constexpr int kDcFirstValue = 101;
constexpr int kDcValues = 13;
constexpr int kDeviceCapsHelp = 68;

INT_PTR INTERFACEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR MEMORYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DEVCAPSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The three commands; each runs its dialog over the main window. True when it ended
// with OK.
bool RunInterfaceOptions();
bool RunMemoryOptions();
bool RunDeviceCaps();

// The facts "Device Caps" shows about a display, as the texts of controls 101 .. 113.
struct DisplayCaps {
    int driverVersion, width, height, bitsPerPixel, planes, colors;
    int rasterCaps, paletteSize, reservedColors, colorResolution, clipCaps;
};
DisplayCaps ScreenCaps();
std::array<std::string, kDcValues> DeviceCapsTexts(const DisplayCaps& caps);

