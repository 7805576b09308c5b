// State the view's files share: the scroller, the painting guard and the drawing of a
// picture band, used by the main window, the full-screen view and the icon.
#pragma once
#include "platform/win.h"
#include "shell/view.h"

#include <vector>

class DIBImage;
struct ScreenPicture;

namespace view {
extern ViewScroller scroller;
extern bool paintSuppressed;
extern int quadrantDepth;

// A copy of the picture's header with its colour description: the 256 identity indices
// for a palette picture on a palette display (DIB_PAL_COLORS), else the 1024-byte colour
// table (DIB_RGB_COLORS). The picture is locked.
struct DibInfo {
    std::vector<uint8_t> bytes;
    UINT colorUse = DIB_RGB_COLORS;
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
};
DibInfo DescribeForScreen(const DIBImage& image);

// A fingerprint of a palette picture's colour table (0 for true colour), so that copies
// made for the screen notice an undo that exchanged the colours but kept the block.
// The picture is locked.
uint32_t ColorsFingerprint(const DIBImage& locked);

// Draws the part of `image` (locked) that falls into `clip` with its top-left at
// (left, top) on the device, scrolled by (sx, sy): the visible band only. Returns the
// band drawn (empty when nothing fell into clip); `failed` when the device refused.
RECT DrawBand(HDC hdc, const DIBImage& image, int left, int top, int sx, int sy,
              const RECT& clip, bool& failed);

// The same band from a 24-bit copy made for the screen (a reduced or enlarged picture).
RECT DrawScreenBand(HDC hdc, const ScreenPicture& picture, int left, int top, int sx, int sy,
                    const RECT& clip, bool& failed);

// The whole picture (ViewSource(): what the screen shows of it, colour-managed or not) at
// the current zoom when it reduces (made once per picture and
// zoom, from a pyramid made once per picture); null at 1:1 and above, or without memory.
const ScreenPicture* ReducedPicture();
// The whole picture area averaged to width x height (smaller than it): the minimised
// window's thumbnail. False when memory fails.
bool ThumbnailOfPicture(int width, int height, ScreenPicture& out);
// A detached area's pixels (selectionImage) reduced the same way; null when not reducing.
const ScreenPicture* ReducedArea();
// Back to 1:1 without copies (ResetView).
void ResetZoom();
// Draws `image` (locked) at scale s with its top-left at view (left, top) less the
// scroll (sx, sy): DrawBand at 1:1, `reduced` (the image already at s) below it, square
// pixels above it. Returns the band drawn.
RECT DrawZoomedBand(HDC hdc, const DIBImage& image, const ScreenPicture* reduced, ViewScale s,
                    int left, int top, int sx, int sy, const RECT& clip, bool& failed);

// The window keeps its size; the ranges and page steps follow the picture's view size.
void RefitScrollRanges();
// The box a "fit" shows the whole picture in: the screen's area when the window follows
// the picture (AutoResize, not maximised: FitWindow then sizes it), else the window's
// client area without its bars.
RECT FitBox();

RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);
} // namespace view
