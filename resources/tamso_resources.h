// The program's resources: menus 1 to 7, the accelerator table "TamsoMainAccel", the
// About dialog 30, icon 10 and cursors 11 and 12. RegisterTamsoResources puts them into
// the platform's resource registry; it is called once at start-up, before any window.
#pragma once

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
void RegisterSlideshowOptionsDialogResource(); // dialog 37
void RegisterContactOptionsDialogResource();   // dialog 57
void RegisterMultipleOpenDialogResource();     // dialog 58
void RegisterContactPreviewDialogResource();   // dialog 60
