// The program's resources: menus 1 to 7, the accelerator table "TamsoMainAccel", the
// About dialog 30, the option dialogs 39, 55 and 59, icon 10, cursors 11 and 12 and the
// toolbar's bitmaps 700 to 734. RegisterTamsoResources puts them into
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

// The toolbar's pictures: 700 + button for buttons 0 to 31, 732 the collapsed toolbar,
// 733 a disabled button (and the collapsed toolbar while disabled), 734 the picture of
// button 29 while the JPEG Preview set is in use.
constexpr int kToolbarFirstPicture = 700;
constexpr int kToolbarPictureCount = 35;
constexpr int kToolbarPictureWidth = 16;
constexpr int kToolbarPictureHeight = 15;
// Row y of picture `id` as drawn (one character per pixel), null for another id.
const char* ToolbarPictureRow(int id, int y);

// The option dialogs.
constexpr int kDeviceCapsDialog = 39;
constexpr int kMemoryOptionsDialog = 55;
constexpr int kInterfaceOptionsDialog = 59;

// The registration in pieces, for tests that look at one table.
void RegisterTamsoMenus();
void RegisterTamsoAccelerators();
void RegisterTamsoDialogs();
void RegisterTamsoPictures();
void RegisterToolbarPictures();
void RegisterOptionDialogResources(); // dialogs 39, 55 and 59
// Templates that live beside their dialogs' other resources.
void RegisterColorDepthDialogResource(); // dialog 38
void RegisterJpegOptionsDialogResource(); // dialog 40
void RegisterPrintDialogResource(); // dialog 35
void RegisterPrinterOptionsDialogResource(); // dialog 56
void RegisterResizeDialogResource();      // dialog 33
void RegisterNewDialogResource();         // dialog 36
void RegisterThreeBarDialogResources();    // dialogs 31 and 43
void RegisterOneBarDialogResource();       // dialog 44
void RegisterInteractiveRgbDialogResource(); // dialog 48
void RegisterFunctionEditorDialogResource(); // dialog 49
void RegisterPalettePickerDialogResource();  // dialog 50
void RegisterTrueColorPickerDialogResource(); // dialog 51
void RegisterFilterPanelDialogResource();    // dialog 52
void RegisterRenameDialogResource();         // dialog 53
void RegisterMacroSetupDialogResource();     // dialog 66
// All the retouch and picker dialogs above (31 ... 66).
void RegisterRetouchDialogResources();

// The selection frame's pattern bitmaps: 760 + phase (plain area, white on red) and
// 764 + phase (detached area, white on blue), phases 0 ... 3. A row's bit 7 is its
// leftmost pixel; a set bit is white.
constexpr int kFrameBitmapFirst = 760;
void FramePatternRows(int phase, uint8_t rows[8]);
void RegisterFramePatterns();
// Dialog 54, Add Text.
constexpr int kAddTextDialog = 54;
void RegisterAddTextDialogResource();
void RegisterSlideshowOptionsDialogResource(); // dialog 37
void RegisterContactOptionsDialogResource();   // dialog 57
void RegisterMultipleOpenDialogResource();     // dialog 58
void RegisterContactPreviewDialogResource();   // dialog 60
