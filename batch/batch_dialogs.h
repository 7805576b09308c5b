// The dialogs of the batch destinations (desktop build only): Multiple File Open (58),
// Slideshow Options (37), Contact Sheet Options (57) and the contact sheet preview (60).
#pragma once
#include "batch/contact_layout.h"
#include "platform/win.h"

#include <string>
#include <vector>

// Their templates are resources/dialog_37.cpp, dialog_57.cpp, dialog_58.cpp, dialog_60.cpp.
constexpr int kSlideshowOptionsDialog = 37;
constexpr int kContactOptionsDialog = 57;
constexpr int kMultipleOpenDialog = 58;
constexpr int kContactPreviewDialog = 60;

// Slideshow Options over `owner` (the main window when null); true for OK.
bool RunSlideshowOptions(HWND owner);
INT_PTR SSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Contact Sheet Options over `owner`; true for OK.
bool RunContactSheetOptions(HWND owner);
INT_PTR CSODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Multiple File Open: true when it ended with OK, the file list then being active with
// the destination chosen. The preview picture is cleared when it closes and the Preview
// box is kept in ImagePreview.
bool RunMultipleOpen(HWND owner);
INT_PTR MODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The contact sheet preview: the cells may be moved and resized; true for OK.
bool RunContactPreview(std::vector<ContactCell>& cells, int sheetWidth, int sheetHeight);
INT_PTR CPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

