// Test steering of the window layer: the display profile, the clock, injected
// failures, scripted dialogs and a view of what windows show. Programs never call
// these, except the desktop program which may set the display profile from options.
#pragma once
#include "platform/win_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace steering {

// --- The display ----------------------------------------------------------------------------
// Everything the layer reports about the screen comes from here. By default it is
// filled from the real screen (device pixels) with the fixed frame metrics below.
// The frame metrics are those of interface scale 1: CurrentDisplayProfile gives them
// multiplied by the interface scale (platform/interface_scale.h).
struct DisplayProfile {
    int screenWidth = 1024, screenHeight = 768;
    int bitsPerPixel = 24;      // 4, 8, 16, 24 or 32
    bool paletteDevice = false; // an 8-bit display with a system palette
    int paletteSize = 256;      // SIZEPALETTE on a palette device
    int reservedColors = 20;    // NUMRESERVED: static colours, half at each end
    int colorResolution = 18;   // COLORRES
    int cxFrame = 4, cyFrame = 4;
    int cyCaption = 20;         // caption height (SM_CYCAPTION)
    int cyMenu = 20;            // one line of menu bar
    int cxVScroll = 17, cyHScroll = 17;
    int cxMin = 100, cyMin = 27; // smallest window
    int cxSize = 18, cySize = 18; // caption buttons
    int cxBorder = 1, cyBorder = 1;
    int cxDlgFrame = 4, cyDlgFrame = 4;
    int cxFullScreen = 0, cyFullScreen = 0; // 0: screen width, screen height - caption
    int logPixelsX = 96, logPixelsY = 96;
    int driverVersion = 0x030A;
    int clipCaps = 2; // CP_REGION
};
// The profile in effect (the real screen's until a test sets one), its frame metrics
// scaled.
const DisplayProfile& CurrentDisplayProfile();
void SetDisplayProfile(const DisplayProfile& profile);
void ResetDisplayProfile(); // back to the real screen
// The desktop's palette as a dark theme gives it (true), or Qt's own light one.
void UseDarkDesktopPalette(bool dark);
// Common test profiles.
DisplayProfile Profile640x480Palette();  // 640 x 480, 8-bit palette device
DisplayProfile Profile640x480x16();      // 640 x 480, 4 bits, 16 colours
DisplayProfile Profile1024x768True();    // 1024 x 768, 24 bits

// --- The clock ----------------------------------------------------------------------------------
// While the manual clock is on, time only moves through AdvanceClock: timers fire
// when the clock passes their due time (a blocking GetMessage with only timers pending
// advances the clock to the next due time instead of sleeping).
void UseManualClock(bool manual);
bool ManualClock();
void AdvanceClock(uint32_t milliseconds);
uint32_t ClockNow();

// --- Injected failures -------------------------------------------------------------------------
void FailSetTimer(bool fail);          // every SetTimer returns 0 while set
void FailSetDIBitsToDevice(bool fail); // returns 0 while set
void FailStretchDIBits(bool fail);     // returns 0 while set
void FailCreateWindow(const std::string& className, bool fail);
void ResetWindowFailures();
// (LoadMenu failures: SetMenuResourceMissing in platform/resources.h.)

// --- Scripted dialogs ------------------------------------------------------------------------
// When a dialog built from template `id` (or any dialog: id 0) opens, after
// WM_INITDIALOG, the callback runs inside the modal loop with the dialog's handle. It
// may set controls, send messages and press buttons (ClickButton). If the dialog is
// still open when the callback returns, it stays open and the loop continues, so a
// callback that never ends the dialog makes it wait for the user: tests always end it.
// Scripts are used once each, in the order queued.
using DialogScript = std::function<void(HWND dialog)>;
void QueueDialogScript(int templateId, DialogScript script);
void ClearDialogScripts();
// Every dialog opened, by template id, in order.
const std::vector<int>& OpenedDialogs();
void ClearOpenedDialogs();

// --- Acting like the user ------------------------------------------------------------------------
// These go through Qt like real input would (the messages arrive through the queue).
void ClickButton(HWND control);             // a push button, check box or radio button
void PressKey(HWND target, int virtualKey, bool shift = false, bool ctrl = false,
              bool alt = false);            // key down and up, with its character
void TypeText(HWND target, const std::string& text);
void MouseDown(HWND target, int x, int y, bool right = false); // client coordinates
void MouseUp(HWND target, int x, int y, bool right = false);
void MouseMove(HWND target, int x, int y);
// A wheel turned by `notches` (positive: away from the user), or the horizontal wheel
// tilted (positive: to the right), with Shift held or not.
void MouseWheel(HWND target, int notches, bool horizontal = false, bool shift = false);
void SetFocusLost(HWND target); // the system took the focus away (another program)
void SelectListItem(HWND control, int index, bool doubleClick = false); // list or combo
// Drags data of the MIME type "text/uri-list" (as file managers send it: one URI a line,
// CR LF line ends) onto a window and drops it at (x, y) in client coordinates, through
// the same Qt drag-enter and drop events a real drop delivers. False when the window
// did not take the drop.
bool DropUriList(HWND target, const std::string& uriList, int x, int y);
// Runs Qt's event processing once and moves what it produced into the queue.
void ProcessPendingEvents();
// Clicks posted to Qt (they act when the queue is next pumped, as a real click would):
// the menu-bar item `index` of a window, the item of the open pop-up menu whose text
// (mnemonic marks and key hint left out) is `text`, the button of the message box on
// screen whose text is `text`. False when there is no such thing to click.
bool ClickMenuBarItem(HWND hwnd, int index);
bool ClickPopupItem(const std::string& text);
bool ClickMessageBoxButton(const std::string& text);
// Times a blocking GetMessage under the manual clock gave up because nothing could
// arrive (a loop that was never woken).
int StalledWaits();

// --- What windows show --------------------------------------------------------------------------
// The client area of a window as 0x00RRGGBB pixels, top row first (the backing image
// for windows of ours; a rendering of the widget for controls and dialogs).
struct Snapshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
Snapshot ReadWindowImage(HWND hwnd);
Snapshot ReadScreenImage(); // the screen surface of GetDC(NULL)
// The number of lines the menu bar of an overlapped window takes at its current width.
int MenuBarLines(HWND hwnd);
// The text of a window or control as shown (caption, button text, edit text).
std::string WindowTextOf(HWND hwnd);
// Geometry of a control inside its dialog's client area, in pixels.
RECT ControlRect(HWND control);
// Whether a window is shown on the screen (not only flagged visible).
bool IsShownOnScreen(HWND hwnd);
// The texts of a dialog's controls that do not fit their rectangles (cut labels).
std::vector<std::string> ControlsCut(HWND dialog);

// --- Help calls ---------------------------------------------------------------------------------
struct HelpCall {
    std::string file;
    UINT command;
    uintptr_t data;
};
const std::vector<HelpCall>& HelpCalls();
void ClearHelpCalls();

// --- Answers of sent messages -------------------------------------------------------------------
LRESULT LastReply(); // the value of the last ReplyMessage

// Destroys every window and resets the layer's queue, timers, capture and focus (tests).
void ResetWindowLayer();

} // namespace steering
