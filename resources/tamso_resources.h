// The program's resources: menus 1 to 7, the accelerator table "TamsoMainAccel", the
// About dialog 30, icon 10 and cursors 11 and 12. RegisterTamsoResources puts them into
// the platform's resource registry; it is called once at start-up, before any window.
#pragma once
#include <cstdint>

void RegisterTamsoResources();

// Menu numbers.
constexpr int kMainMenu = 1;
constexpr int kLoadingMenu = 2;
constexpr int kSavingMenu = 3;
constexpr int kPausingMenu = 4;
constexpr int kCompressingMenu = 5;
constexpr int kPrintingMenu = 6;
constexpr int kShortMenu = 7; // the abbreviated bar, used only to measure its width

constexpr const char* kMainAccelName = "TamsoMainAccel";
constexpr int kAboutDialog = 30;
constexpr int kAppIcon = 10;
constexpr int kImageCursor = 11;
constexpr int kPickCursor = 12;
// Control of the About dialog that shows the version line.
constexpr int kAboutVersionText = 101;

// The registration in pieces, for tests that look at one table.
void RegisterTamsoMenus();
void RegisterTamsoAccelerators();
void RegisterTamsoDialogs();
void RegisterTamsoPictures();
// Templates that live beside their dialogs' other resources.
void RegisterColorDepthDialogResource(); // dialog 38
void RegisterJpegOptionsDialogResource(); // dialog 40

// The selection frame's pattern bitmaps: 760 + phase (plain area, white on red) and
// 764 + phase (detached area, white on blue), phases 0 ... 3. A row's bit 7 is its
// leftmost pixel; a set bit is white.
constexpr int kFrameBitmapFirst = 760;
void FramePatternRows(int phase, uint8_t rows[8]);
void RegisterFramePatterns();
// Dialog 54, Add Text.
constexpr int kAddTextDialog = 54;
void RegisterAddTextDialogResource();
