// Painting the main window: the visible band of the picture at the view's zoom, the
// light grey around it, a detached selection area over it, and the palette realisation.
#include "document/dib_image.h"
#include "document/view_pyramid.h"
#include "settings/settings.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view_internal.h"

#include <algorithm>
#include <cstring>

namespace view {
// Draws the visible part of the picture at the current zoom and tries again in smaller pieces when
// that fails. PaintView locks the pictures, selects the palette, draws the band through
// DrawZoomedBand, lays a detached area over it and fills the rest grey. DrawZoomedBand picks the
// source: the picture itself at 1:1, the reduced copy below it, or a piece enlarged just for the
// band. A refused picture band is posted to the main window as a message, and RepaintQuadrants
// repaints a rectangle quarter by quarter. The scroll position must match the zoom, since both
// place the band.
ViewScroller scroller;
bool paintSuppressed = false;
// Above zero only while RepaintQuadrants runs; PaintView then leaves the title alone.
int quadrantDepth = 0;

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give zero size, not a negative one: 0..10 and 20..30 give left
    // 20, right 10, which becomes 20..20.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}
bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

DibInfo DescribeForScreen(const DIBImage& image) {
    DibInfo d;
    bool paletteIndices = displayClass == 1 && !image.IsTrueColor();
    size_t table = paletteIndices ? sizeof identityIndices : 1024;
    d.bytes.resize(sizeof(BITMAPINFOHEADER) + table);
    // The header is copied because DrawBand rewrites its height and size for each band; the
    // picture's own header stays as it is.
    std::memcpy(d.bytes.data(), image.HeaderPtr(), sizeof(BITMAPINFOHEADER));
    if (paletteIndices) {
        // The picture's palette is the one selected: index i is palette entry i, so no
        // colour matching happens while drawing.
        std::memcpy(d.bytes.data() + sizeof(BITMAPINFOHEADER), identityIndices, table);
        d.colorUse = DIB_PAL_COLORS;
    } else {
        std::memcpy(d.bytes.data() + sizeof(BITMAPINFOHEADER), image.ColorsPtr(), table);
    }
    return d;
}

RECT DrawBand(HDC hdc, const DIBImage& image, int left, int top, int sx, int sy,
              const RECT& clip, bool& failed) {
    failed = false;
    int w = image.Width(), h = image.Height();
    int originX = left - sx, originY = top - sy;
    RECT band = Intersect(RECT{originX, originY, originX + w, originY + h}, clip);
    if (IsEmpty(band)) return band;
    DibInfo info = DescribeForScreen(image);
    int bandW = band.right - band.left, bandH = band.bottom - band.top;
    int bandTop = band.top - originY; // the band's first row in the picture
    // 64 bits wide, so that the row offsets below do not overflow for a large picture.
    uint64_t stride = image.RowBytes();
    // The header claims only the band's rows; the bits start at the stored row that
    // holds the band's bottom line (rows are stored bottom-up).
    info.Header()->biHeight = bandH;
    info.Header()->biSizeImage = uint32_t(stride * uint64_t(bandH));
    // Example: 100 rows scrolled by 30 in a clip 50 high give bandTop 30 and bandH 50, so the bits
    // start at stored row 100 - 30 - 50 = 20.
    const uint8_t* bits = image.BitsPtr() + uint64_t(h - bandTop - bandH) * stride;
    int drawn = SetDIBitsToDevice(hdc, band.left, band.top, DWORD(bandW), DWORD(bandH),
                                  band.left - originX, 0, 0, UINT(bandH), bits, info.Info(),
                                  info.colorUse);
    // SetDIBitsToDevice returns the number of lines set, so 0 for a band that is not empty means
    // failure.
    failed = drawn == 0;
    return band;
}

RECT DrawScreenBand(HDC hdc, const ScreenPicture& picture, int left, int top, int sx, int sy,
                    const RECT& clip, bool& failed) {
    failed = false;
    int w = picture.width, h = picture.height;
    int originX = left - sx, originY = top - sy;
    RECT band = Intersect(RECT{originX, originY, originX + w, originY + h}, clip);
    if (IsEmpty(band)) return band;
    // 24-bit pixels need no colour table, so a bare header can stand as the BITMAPINFO. As in
    // DrawBand, it describes the band's rows only, with a positive height for bottom-up storage.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    int bandW = band.right - band.left, bandH = band.bottom - band.top;
    int bandTop = band.top - originY;
    header.biHeight = bandH;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = uint32_t(picture.stride * uint64_t(bandH));
    const uint8_t* bits = picture.bits.data() + uint64_t(h - bandTop - bandH) * picture.stride;
    int drawn = SetDIBitsToDevice(hdc, band.left, band.top, DWORD(bandW), DWORD(bandH),
                                  band.left - originX, 0, 0, UINT(bandH), bits,
                                  reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
    failed = drawn == 0;
    return band;
}

RECT DrawZoomedBand(HDC hdc, const DIBImage& image, const ScreenPicture* reduced, ViewScale s,
                    int left, int top, int sx, int sy, const RECT& clip, bool& failed) {
    if (s.IsUnit()) return DrawBand(hdc, image, left, top, sx, sy, clip, failed);
    failed = false;
    int originX = left - sx, originY = top - sy;
    RECT whole{originX, originY, originX + ScaledLength(image.Width(), s),
               originY + ScaledLength(image.Height(), s)};
    RECT band = Intersect(whole, clip);
    if (IsEmpty(band)) return band;
    if (s.Reduces()) {
        // The reduced copy holds the whole picture at this scale, so it takes the same corner and
        // scroll as the picture would.
        if (reduced) return DrawScreenBand(hdc, *reduced, left, top, sx, sy, clip, failed);
        // No memory for the reduced copy: square pixels, as when enlarging.
    }
    // Only the band is made: view pixels of the band, relative to the picture's corner.
    ScreenPicture piece;
    RECT inView{band.left - originX, band.top - originY, band.right - originX,
                band.bottom - originY};
    // A failure here is reported like a refusal by the device: PaintView retries the picture in
    // quadrants, and each smaller band needs a smaller piece.
    if (!EnlargeBand(PixelSource::Of(image), s, inView, piece)) {
        failed = true;
        return band;
    }
    // The piece begins at the band's own corner, so that is its origin and the scroll, already
    // counted in inView, is 0.
    return DrawScreenBand(hdc, piece, band.left, band.top, 0, 0, band, failed);
}
} // namespace view

using namespace view;

namespace {
void FillGrey(HDC hdc, const RECT& r) {
    if (!IsEmpty(r)) FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

// The paint rectangle less the band: up to four strips.
void FillAround(HDC hdc, const RECT& paint, const RECT& band) {
    if (IsEmpty(band)) {
        FillGrey(hdc, paint);
        return;
    }
    // The top and bottom strips take the full width and the side strips only the band's height, so
    // nothing is filled twice and the picture is never greyed over. FillGrey skips strips without
    // size.
    FillGrey(hdc, RECT{paint.left, paint.top, paint.right, band.top});
    FillGrey(hdc, RECT{paint.left, band.bottom, paint.right, paint.bottom});
    FillGrey(hdc, RECT{paint.left, band.top, band.left, band.bottom});
    FillGrey(hdc, RECT{band.right, band.top, paint.right, band.bottom});
}

// A drawing the device refused is tried again in four quadrants, unless it is already
// smaller than 2 x 2 (each split halves the band, so the retries end).
void RetryInQuadrants(const RECT& band) {
    if (band.right - band.left < 2 && band.bottom - band.top < 2) return;
    // The rectangle must outlive this call, so it goes on the heap and travels with the message;
    // it is freed here only when posting fails.
    auto* copy = new RECT(band);
    if (!PostMessage(hMainWnd, WM_USER, WPARAM(197), LPARAM(copy))) delete copy;
}

// Where a detached selection area shows on screen, when there is one.
bool DetachedAreaOnScreen(RECT& onScreen) {
    POINT at{};
    if (!DetachedAreaAt(at) || !selectionImage.HasImage())
        return false;
    // PictureToView takes inclusive right and bottom edges and returns exclusive ones, hence the -
    // 1: an area at 10, 20 wide, passes 29.
    RECT inView = PictureToView(RECT{at.x, at.y, at.x + selectionImage.Width() - 1,
                                     at.y + selectionImage.Height() - 1});
    onScreen = {inView.left - scroller.posX, inView.top - scroller.posY,
                inView.right - scroller.posX, inView.bottom - scroller.posY};
    return true;
}
} // namespace

void ResetView() {
    DropViewSource();
    scroller = ViewScroller{};
    ResetZoom();
    paintSuppressed = false;
    quadrantDepth = 0;
}

bool PaintSuppressed() {
    return paintSuppressed;
}

void PaintView(HDC hdc, const RECT& paint) {
    // Checked before the painting guard, so a minimised window shows its thumbnail even while
    // painting is suppressed.
    if (hMainWnd && IsIconic(hMainWnd)) {
        PaintIconThumbnail(hdc);
        return;
    }
    if (paintSuppressed) return;
    if (!currentImage.HasImage()) {
        FillGrey(hdc, paint);
        if (currentImage.IsIdle()) UpdateTitle();
        return;
    }
    DIBImage& shown = ViewSource();
    if (!currentImage.Lock()) return;
    if (!shown.Lock()) {
        currentImage.Unlock();
        return;
    }
    SetStretchBltMode(hdc, COLORONCOLOR);
    HPALETTE oldPalette = nullptr;
    HPALETTE palette = currentImage.PaletteHandle();
    // Must come before any drawing: on a palette display DescribeForScreen hands over indices,
    // which GDI looks up in the palette selected in the device context.
    if (displayClass == 1 && palette) {
        oldPalette = SelectPalette(hdc, palette, FALSE);
        RealizePalette(hdc);
    }
    // The title shows the area while one is drawn, and the progress while a writer runs.
    bool tracking = AreaTracking();
    if (!tracking && quadrantDepth == 0 && currentImage.IsIdle()) UpdateTitle();

    RECT area{};
    bool hasArea = DetachedAreaOnScreen(area);
    bool areaVisible = hasArea && !IsEmpty(Intersect(area, paint));
    int saved = SaveDC(hdc);
    // The picture is kept out of the area's place, so it does not flash there before the area is
    // drawn.
    if (areaVisible) ExcludeClipRect(hdc, area.left, area.top, area.right, area.bottom);
    bool failed = false;
    RECT band = DrawZoomedBand(hdc, shown, ReducedPicture(), ViewZoom(), 0, 0, scroller.posX,
                               scroller.posY, paint, failed);
    // The clip has to be restored before the area is drawn, or the exclusion would hide the area
    // too.
    RestoreDC(hdc, saved);
    if (failed) RetryInQuadrants(band);

    bool oldPlace = AreaOldPlaceRepainting();
    if (areaVisible && !oldPlace && selectionImage.Lock()) {
        // Limited to the picture's band, so an area dragged past the edge does not cover the grey.
        RECT clip = Intersect(paint, band);
        bool areaFailed = false;
        if (!IsEmpty(clip))
            DrawZoomedBand(hdc, selectionImage, ReducedArea(), ViewZoom(), area.left, area.top, 0,
                           0, clip, areaFailed);
        selectionImage.Unlock();
    }
    shown.Unlock();
    currentImage.Unlock();
    FillAround(hdc, paint, band);
    if (oldPalette) SelectPalette(hdc, oldPalette, FALSE);
}

// Takes ownership of the rectangle and frees it before any early return can leave it behind.
void RepaintQuadrants(RECT* given) {
    if (!given) return;
    RECT b = *given;
    delete given;
    if (!hMainWnd || IsEmpty(b)) return;
    // Odd sizes leave the larger half right and below: 5 x 3 splits into widths 2 and 3, heights 1
    // and 2. A width of 1 gives halfW 0, so the left quadrants are empty and skipped.
    int halfW = (b.right - b.left) / 2, halfH = (b.bottom - b.top) / 2;
    int midX = b.left + halfW, midY = b.top + halfH;
    const RECT quadrants[4] = {{b.left, b.top, midX, midY},
                               {midX, b.top, b.right, midY},
                               {b.left, midY, midX, b.bottom},
                               {midX, midY, b.right, b.bottom}};
    ++quadrantDepth;
    for (const RECT& q : quadrants) {
        if (IsEmpty(q)) continue;
        InvalidateRect(hMainWnd, &q, FALSE);
        // Painting at once keeps the quadrants from merging into one invalid region, which would
        // repeat the refused size, and makes it happen while quadrantDepth is raised.
        UpdateWindow(hMainWnd);
    }
    --quadrantDepth;
}

// Returns true when nothing had to change, and false when realising the palette remapped entries
// and the window was invalidated. A given palette takes precedence over the picture's and works
// without a picture.
bool RealizeImagePalette(HWND hwnd, HPALETTE given) {
    if (displayClass != 1 || !hwnd) return true;
    if (!given && !currentImage.HasImage()) return true;
    HPALETTE palette = given ? given : currentImage.PaletteHandle();
    if (!palette) return true;
    if (FullScreenUp()) {
        HDC screen = GetDC(FullScreenWindow());
        RECT r{};
        GetClientRect(FullScreenWindow(), &r);
        PatBlt(screen, 0, 0, r.right, r.bottom, BLACKNESS);
        ReleaseDC(FullScreenWindow(), screen);
    }
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    // Makes the next RealizePalette map the palette afresh, as if it had never been realised.
    UnrealizeObject(palette);
    UINT changed = RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(hwnd, dc);
    if (changed) InvalidateRect(hwnd, nullptr, FALSE);
    return changed == 0;
}
