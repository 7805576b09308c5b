// The toolbar: a floating window of 32 picture buttons in two columns kept against the
// main window's right or left edge, which collapses into one button over the main
// window's caption (by the user, or by itself while an operation runs), mirrors the
// enabled state of the main menu and names the button under the pointer in a legend.
#pragma once
#include "platform/win_types.h"

// Registers the classes (first instance only), loads the 35 pictures, creates the
// toolbar and its legend (hidden) and starts the legend timer. False when a picture or
// a window is missing; what was loaded is freed again.
bool CreateToolbar(HINSTANCE instance, HINSTANCE previous, bool collapsed, bool leftSide);
// Once the main window has been shown at start-up.
void AllowToolbar();
// Shows the toolbar (full or collapsed) beside the main window; the main window calls
// it when it moves or changes size.
void ShowToolbar();
// The main window moved: the toolbar follows it while it is up (it stays hidden while the
// main window is inactive, under a dialog or another program).
void ToolbarFollowWindow();
void HideToolbar();
// The busy state: disabled, the full toolbar collapses by itself and comes back after.
void EnableToolbar(bool enable);
// The buttons take the grayed state of their main-menu items.
void SyncToolbarWithMenu();
// Idle work of the main loop: the buttons follow the menu while the full toolbar is up,
// and a toolbar that was to be shown while a modal dialog held the main window comes
// back once the main window is active again.
void ToolbarIdle();
// Button 29 shows the JPEG Normal (0) or Preview (1) picture.
void SetPreviewButtonImage(int setting);
// At exit: the pictures are freed and the windows destroyed.
void DestroyToolbar();
// The user's choices, for the settings written at exit (a toolbar collapsed only by
// the busy state counts as not collapsed).
bool ToolbarCollapsed();
bool ToolbarOnLeft();
// Whether the legend timer could be made.
bool ToolbarTimerAvailable();

LRESULT TOOLBARWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LEGENDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// What tests look at.
HWND ToolbarWindow();
HWND LegendWindow();
bool ToolbarShown();          // laid out and meant to be visible
bool ToolbarShowsCollapsed(); // the caption button is up (by the user or the busy state)
bool ToolbarButtonDisabled(int button);
int LegendButton(); // the button whose legend is visible, -1 when none
