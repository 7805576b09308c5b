// State the view's files share: the scroller, the painting guard and the drawing of a
// picture band, used by the main window, the full-screen view and the icon.
#pragma once
#include "platform/win.h"
#include "shell/view.h"

#include <vector>

class DIBImage;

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

// Draws the part of `image` (locked) that falls into `clip` with its top-left at
// (left, top) on the device, scrolled by (sx, sy): the visible band only. Returns the
// band drawn (empty when nothing fell into clip); `failed` when the device refused.
RECT DrawBand(HDC hdc, const DIBImage& image, int left, int top, int sx, int sy,
              const RECT& clip, bool& failed);

RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);
} // namespace view
