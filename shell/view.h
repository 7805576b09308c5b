// The image view of the main window: painting, fitting and placing the window for the
// picture, palette realisation, the minimised window and the full-screen view.
#pragma once
#include "platform/win_types.h"

void PaintView(HDC hdc, const RECT& paint);
// Sizes and places the main window for the current picture ("re-fitting").
void FitWindow();
// Outer position for a window of that size, by the position mode (PosMode).
POINT PlaceWindow(int width, int height);
bool RealizeImagePalette(HWND hwnd, HPALETTE palette); // true when nothing changed
void DiscardIconThumbnail();
bool PaintSuppressed(); // while the window is being re-fitted
bool FullScreenUp();
LRESULT FULLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
