// The toolbar's table and geometry without windows: the buttons with their pictures,
// commands and legends, where each button sits, where the toolbar and its collapsed
// button go beside the main window, where a legend goes, and the legend's timing.
// The toolbar is drawn and hit in its own pixels of interface scale 1; on the screen
// each is a square of scale x scale (the frame's `scale`).
#pragma once
#include "platform/win_types.h"

constexpr int kToolbarButtons = 32;  // buttons 0 .. 31
constexpr int kCollapsedButton = 32; // the collapsed toolbar, "Open ToolBar"
constexpr int kToolbarWidth = 54;
constexpr int kToolbarHeight = 365;
constexpr int kCaptionStrip = 9;      // rows of the caption strip
constexpr int kCollapseBoxRight = 14; // a click at x <= 14 in the strip collapses
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 23;
constexpr int kJpegButton = 29; // its picture follows the JPEG decompression set

struct ToolbarButton {
    int picture; // bitmap resource
    int command; // posted to the main window (0: the collapsed button)
    const char* legend;
    int rightCommand; // posted on a right click; 0: none (button 29 toggles instead)
};
// Buttons 0 .. 31 and the collapsed button 32.
const ToolbarButton& ToolbarButtonInfo(int button);
// Whether the right mouse button works on the button (0 Reopen, 1 Save, 29 the JPEG set).
bool AcceptsRightClick(int button);

// Button k in toolbar client coordinates (right and bottom exclusive).
RECT ToolbarButtonRect(int button);
// The first button containing the point, -1 when none.
int ToolbarButtonAt(int x, int y);

// What the placement looks at: the main window's screen rectangle, the desktop and the
// system metrics.
struct ToolbarFrame {
    RECT main;
    int desktopRight, desktopBottom;
    int frameWidth, frameHeight; // SM_CXFRAME, SM_CYFRAME
    int captionHeight;           // SM_CYCAPTION
    int menuHeight;              // SM_CYMENU
    int captionButtonWidth;      // SM_CXSIZE
    bool threeCaptionButtons;    // platform version 3.95 or later
    int scale = 1;               // the interface scale
};
// Top-left of the full toolbar, kept on the desktop.
POINT FullToolbarOrigin(const ToolbarFrame& f, bool leftSide);
// Top-left of the collapsed button over the main window's caption, kept on the desktop.
POINT CollapsedButtonOrigin(const ToolbarFrame& f);

// Screen rectangle of a legend of text size (tw, th) for a button whose screen
// rectangle starts at (left, top): right of a right-column button and left of a
// left-column one, flipped to the other side at the screen's edges.
// `scale` is the interface scale the toolbar is shown at.
RECT LegendRect(int button, int left, int top, int tw, int th, int screenWidth, int scale = 1);

// The legend's timing, one step per timer tick.
struct LegendClock {
    int lastButton = -1; // under the pointer at the last tick
    int ticks = 0;
    int shown = -1; // the button whose legend is visible
};
enum class LegendStep { Nothing, Show, Hide };
// `button`: the enabled button under the pointer (-1 none); `overToolbar`: the pointer
// is over the toolbar window. Show: the legend of clock.shown is to be shown now.
LegendStep TickLegend(LegendClock& clock, int button, bool overToolbar);
