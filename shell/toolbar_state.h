// The toolbar's state, shared by its window procedure, its painting and its legend.
#pragma once
#include "platform/win_types.h"
#include "resources/tamso_resources.h"
#include "shell/toolbar_layout.h"

struct ToolbarState {
    HWND window = nullptr;
    HWND legend = nullptr;
    HBITMAP pictures[kToolbarPictureCount] = {};
    HBITMAP jpegPicture = nullptr; // button 29's picture: 729 or 734
    bool pressed[kToolbarButtons] = {};
    bool disabled[kToolbarButtons] = {};
    bool collapsed = false;     // shown as the caption button
    bool leftSide = false;      // docked against the main window's left edge
    bool autoCollapsed = false; // collapsed by the busy state, to be restored
    bool disabledAll = false;   // an operation is in progress
    bool shown = false;         // laid out and meant to be visible
    bool showPending = false;   // asked to show while a modal dialog held the main window
    bool allowed = false;       // the main window has been shown at start-up
    int tracking = -1;          // the button held down
    bool trackingRight = false; // ... by the right mouse button
    bool captionPressed = false;
    bool captionInside = false; // the pointer is inside the held caption button
    LegendClock legendClock;
    bool timerAvailable = false;
    bool syncing = false;
};

ToolbarState& Toolbar();

// Painting (toolbar_paint.cpp). The toolbar draws in its pixels of scale 1; at a larger
// interface scale each is shown as a square, without blur.
// A point of the toolbar window in the toolbar's pixels.
POINT ToolbarPoint(int windowX, int windowY);
HBITMAP ButtonPicture(int button); // 733 for a disabled button
void PaintToolbar(HDC hdc);
void DrawToolbarButton(HDC hdc, int button, bool sunken);
void DrawCaptionButton(HDC hdc);
void RedrawToolbarButton(int button);
void RedrawCaptionButton();

// The legend (toolbar_legend.cpp).
bool RegisterLegendClass(HINSTANCE instance);
void ShowLegend(int button);
void HideLegend();
void LegendTimerTick();
