// The image view of the main window: painting the visible band, fitting and placing the
// window for the picture, scrolling, palette realisation, the minimised window's icon
// and the full-screen view.
#pragma once
#include "document/view_scale.h"
#include "platform/win_types.h"

class DIBImage;

// Back to the state before start-up: no scrolling, full titles, nothing suppressed.
void ResetView();

// --- The colours shown (view_color.cpp) ---
// The pixels the view shows for the document's picture: the picture itself, or, with
// ColorManageView on and a colour profile kept with the picture, its copy converted to
// sRGB (made on the first paint that needs it, then kept). What zooms or draws the
// picture on screen takes it from here.
DIBImage& ViewSource();
// Drops that copy: the picture changed, or another one was read.
void DropViewSource();

// --- Painting (view_paint.cpp) ---
void PaintView(HDC hdc, const RECT& paint);
bool RealizeImagePalette(HWND hwnd, HPALETTE palette); // true when nothing changed
// WM_USER 197 with a heap rectangle: repaints it in four quadrants, then frees it.
void RepaintQuadrants(RECT* band);
bool PaintSuppressed(); // while the window is being re-fitted

// --- Fitting and placing (view_fit.cpp) ---
// Sizes and places the main window for the current picture ("re-fitting").
void FitWindow();
// Outer position for a window of that size, by the position mode (PosMode).
POINT PlaceWindow(int width, int height);
// Start-up, with the window hidden: the narrowest widths at which the full and the
// abbreviated menu bars fit on one line.
void MeasureMenuWidths();
int FullMenuWidth();
int ShortMenuWidth();
bool ShortMenuTitles(); // the abbreviated titles are shown

// --- Scrolling (view_scroll.cpp) ---
// Positions, ranges and steps are in view pixels: picture pixels at 1:1, and the scaled
// picture's pixels at any other zoom.
struct ViewScroller {
    int pageX = 0, pageY = 0; // page steps in pixels
    int posX = 0, posY = 0;   // view pixels hidden at the left and at the top
    int maxX = 0, maxY = 0;   // range maxima (0: no scrolling)
    bool barsVisible = true;  // the window's own bars hold range and position
    int wheelRestX = 0, wheelRestY = 0; // wheel travel not yet a whole pixel (high-resolution wheels)
    int wheelRestZoom = 0;              // Ctrl+wheel travel not yet a whole notch
};
const ViewScroller& ViewScroll();
// WM_HSCROLL / WM_VSCROLL: bar SB_HORZ or SB_VERT, the platform's scroll codes 0 ... 7.
void ScrollView(int bar, int code, int position);
// The keyboard commands 131, 205 (page up, down), 133, 134 (page left, right) and
// 135 ... 138 (line up, down, left, right).
void ScrollCommand(int command);
// WM_MOUSEWHEEL / WM_MOUSEHWHEEL: a notch moves the desktop's wheel lines of a few dozen
// pixels; Shift, the horizontal wheel, or a picture that only scrolls sideways: sideways.
// With Ctrl a notch of the vertical wheel is a zoom step around the pointer (lParam: its
// screen position).
void WheelView(UINT message, WPARAM wParam, LPARAM lParam = 0);
// Scrolls to (x, y) in view pixels, each clamped to its range, repainting what changed.
void ScrollViewTo(int x, int y);
// Back to (0, 0) with the given ranges and page steps (FitWindow).
void ResetScroll(int maxX, int maxY, int pageX, int pageY);
// Whether the window's scroll bars are used (ShowSBars), applied to the window.
void UseScrollBars(bool shown);

// --- Zoom (view_zoom.cpp): how large the view draws the picture, never its pixels ---
ViewScale ViewZoom();
// The zoom commands (kCmdZoomIn, kCmdZoomOut, kCmdZoomActual, kCmdZoomFit), around the
// middle of the client area.
void ZoomCommand(int command);
// A zoom step up (direction > 0) or down around a client point (Ctrl+wheel).
void ZoomAtPoint(int direction, POINT client);
// Shows the picture at scale s; the picture point under `client` stays there. A window
// that follows the picture (AutoResize, not maximised) is fitted to the scaled picture;
// otherwise it keeps its size. The ranges and page steps follow the scaled picture.
void SetViewZoom(ViewScale s, POINT client);
// Another picture came into the document (a load, New, a paste or a capture into an empty
// document): back to 1:1 unless KeepZoom; a kept fit fits the new picture.
void ZoomForNewPicture();
// The picture changed (an edit, an undo, a load): the scaled copies are made again.
void ForgetScreenCopies();
// The picture's size in view pixels (0 x 0 without a picture).
int ViewWidth();
int ViewHeight();
// The picture pixel under a client point (not clamped to the picture).
POINT ClientToPicture(POINT client);
// Picture pixels [left, right] x [top, bottom] (inclusive) as view pixels, exclusive,
// before scrolling.
RECT PictureToView(const RECT& inclusive);

// --- Full screen (full_screen.cpp) ---
void EnterFullScreen();
void LeaveFullScreen();
bool FullScreenUp();
HWND FullScreenWindow();
LRESULT FULLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- The minimised window (view_icon.cpp) ---
// Draws the thumbnail into a minimised window's client area (hdc 0: only makes sure
// the window's icon shows the picture).
void PaintIconThumbnail(HDC hdc);
void DiscardIconThumbnail();
// The window's icon: the picture's thumbnail while ShowThumbsIcon is on, else hAppIcon.
void UpdateWindowIcon();
