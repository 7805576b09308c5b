// The commands of the main window as one table of named rows: for each its number, where
// it comes from (menu text or key), when its menu item is enabled, whether it runs while
// a long operation holds the interface, and its handler. The dispatch, the menu rules
// and the tests all read this table; the numbers are the ones menus, accelerators, the
// toolbar and other programs send.
#pragma once
#include "platform/win_types.h"

#include <span>

// The command numbers. Positions are also the stored values of the setting PosMode.
enum CommandId : int {
    kCmdPlaceSame = 105, // Ctrl+S
    kCmdPlaceLeftTop = 106,
    kCmdPlaceLeftBottom = 107,
    kCmdPlaceRightTop = 108,
    kCmdPlaceRightBottom = 109,
    kCmdPlaceCenter = 110,
    kCmdBackgroundColor = 115,
    kCmdJpegOptions = 116,
    kCmdSlideshowOptions = 117,
    kCmdPrinterOptions = 118,
    kCmdContactSheetOptions = 119,
    kCmdMemoryOptions = 120,
    kCmdLoadSettings = 124,
    kCmdSaveSettings = 125,
    kCmdDefaultSettings = 126,
    kCmdHelpContents = 127,
    kCmdAbout = 128,
    kCmdDiagnosis = 129,
    kCmdDeviceCaps = 130,
    kCmdPageUp = 131,
    kCmdPageLeft = 133, // Home
    kCmdPageRight = 134, // End
    kCmdLineUp = 135,
    kCmdLineDown = 136,
    kCmdLineLeft = 137,
    kCmdLineRight = 138,
    kCmdColorDepth = 141,
    kCmdCommandLine = 143, // posted at start-up: open the names of the command line
    kCmdFullScreen = 144,
    kCmdCaptureWindow = 145,
    kCmdCaptureClient = 146,
    kCmdCaptureArea = 147,
    kCmdCaptureDesktop = 148,
    kCmdQuantizingOptions = 149,
    kCmdNew = 151,
    kCmdOpen = 152,
    kCmdSave = 153,
    kCmdSaveAs = 154,
    kCmdDeleteFile = 155,
    kCmdPrint = 156,
    kCmdPrinterSetup = 157,
    kCmdExit = 158,
    kCmdUndo = 159,
    kCmdCut = 160,
    kCmdCopy = 161,
    kCmdPaste = 162,
    kCmdDelete = 163,
    kCmdResize = 164,
    kCmdRedimension = 165,
    kCmdCrop = 166,
    kCmdUndefine = 167,
    kCmdApply = 168,
    kCmdAddText = 169,
    kCmdFlipHorizontal = 170,
    kCmdFlipVertical = 171,
    kCmdRotateLeft = 172,
    kCmdRotateRight = 173,
    kCmdGamma = 174,
    kCmdInteractiveRgb = 175,
    kCmdLogEnhance = 176,
    kCmdExpEnhance = 177,
    kCmdSineHEnhance = 178,
    kCmdHsvAdjust = 179,
    kCmdYCbCrAdjust = 180,
    kCmdColorBalance = 181,
    kCmdContrastEnhance = 182,
    kCmdGrayscale = 183,
    kCmdNegative = 184,
    kCmdPaletteEntry = 185,
    kCmdImageFilters = 186,
    kCmdMultipleOpen = 190,
    kCmdInterfaceOptions = 194,
    kCmdReopen = 195,
    kCmdMacroSetup = 200,
    kCmdRunMacro = 201, // Ctrl+K
    kCmdPageDown = 205,
    kCmdGifInterlaced = 206, // toggles "Save GIFs interlaced" and carries its check mark
    kCmdNextPicture = 230,     // Space: the next picture of the document's folder
    kCmdPreviousPicture = 231, // Backspace: the previous one
    kCmdZoomIn = 232,          // +: the view a zoom step larger
    kCmdZoomOut = 233,         // -: a step smaller
    kCmdZoomActual = 234,      // Ctrl+0: 1:1
    kCmdZoomFit = 235,         // /: the whole picture, scaled down to the window or screen
    kCmdHelpKey = 998,       // F1 and the Help buttons
};

// Codes of WM_USER that are private messages rather than commands.
enum PrivateCode : int {
    kMsgIconOrQuadrants = 197,
    kMsgCancelRequest = 600,
    kMsgSizeQuery = 800,
    kMsgRunFileList = 801,
    kMsgToolbarActive = 802,
};

// When a menu item is enabled; Always means it is never grayed.
enum class EnableRule {
    Always,
    Picture,          // currentImage has a picture
    DocumentNamed,    // the document path is not "UNTITLED"
    UndoAndPicture,   // CanUndo and a picture
    ClipboardPicture, // the clipboard holds a DIB or a bitmap
    AreaExists,       // a selection area exists
    AreaDetached,     // the selection area is detached
    PalettePicture,   // a picture that is a palette image
    ReopenPath,       // the reopen path is not empty
    ScreenImage,      // a capture can take the screen's image (147, 148)
    ScreenWindows,    // ... and the windows on it are known (145, 146)
};

// A handler gets the number it was reached by (rows share handlers) and the message's
// lParam; it sets the message's answer when it has one (the size query).
using CommandHandler = void (*)(int id, LPARAM lParam, LRESULT& result);

struct CommandInfo {
    int id;
    const char* source; // the menu text, or the key or sender for commands without one
    EnableRule rule;
    bool inMenu;    // false: reached by a key, the toolbar or an internal post
    bool whileBusy; // also runs while a long operation holds the interface
    CommandHandler handler;
};

// The commands, in the order of their numbers.
std::span<const CommandInfo> CommandTable();
const CommandInfo* FindCommand(int id);
// The private codes, with the same rows (rule Always, no menu item).
std::span<const CommandInfo> PrivateCodeTable();
bool IsPrivateCode(int code); // 197, 600, 800, 801, 802
const CommandInfo* FindCommandOrPrivateCode(int id);
