// The zoom of the main window's view: the scale the picture is drawn at, the keys and
// Ctrl+wheel that change it around a point, the mapping between client and picture
// points, and the copies of the picture the scaled drawing reads (kept until the picture
// or the zoom changes).
#include "document/dib_image.h"
#include "document/view_pyramid.h"
#include "settings/settings.h"
#include "shell/command_table.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view_internal.h"

#include <algorithm>

using namespace view;

namespace {
ViewScale zoom;
bool zoomFitted = false; // the zoom is a fit ("/"): kept across loads, it fits each picture

// What the copies were made from: the picture's block, size and colours. An edit in
// place keeps the block; every edit also marks the document modified, which forgets the
// copies (ForgetScreenCopies), so the key only has to catch exchanges of blocks (undo).
struct CopyKey {
    HGLOBAL block = nullptr;
    int width = 0, height = 0, bits = 0;
    uint32_t colorsHash = 0;
    bool operator==(const CopyKey& o) const {
        return block == o.block && width == o.width && height == o.height && bits == o.bits &&
               colorsHash == o.colorsHash;
    }
};

struct ScreenCopies {
    CopyKey key;
    ViewPyramid pyramid;
    bool pyramidFailed = false;
    ScreenPicture reduced;
    ViewScale reducedScale;
    bool reducedFailed = false;
    // A detached area reduced the same way, kept only while it is dragged.
    ScreenPicture area;
    HGLOBAL areaFrom = nullptr;
    ViewScale areaScale;
};
ScreenCopies copies;

// The picture point the last zoom kept in place, and where the view stood afterwards.
struct ZoomAnchor {
    bool valid = false;
    POINT client{};
    int posX = 0, posY = 0;
    double x = 0, y = 0;
};
ZoomAnchor anchor;

CopyKey KeyOf(const DIBImage& locked) {
    return CopyKey{locked.DibHandle(), locked.Width(), locked.Height(), locked.BitCount(),
                   view::ColorsFingerprint(locked)};
}

RECT Client() {
    RECT r{};
    if (hMainWnd) GetClientRect(hMainWnd, &r);
    return r;
}

POINT ClientMiddle() {
    RECT c = Client();
    return POINT{c.right / 2, c.bottom / 2};
}
} // namespace

namespace view {
const ScreenPicture* ReducedPicture() {
    if (!zoom.Reduces()) return nullptr;
    DIBImage& picture = ViewSource();
    if (!picture.HasImage() || !picture.Lock()) return nullptr;
    CopyKey key = KeyOf(picture);
    if (!(key == copies.key)) ForgetScreenCopies();
    copies.key = key;
    const PixelSource source = PixelSource::Of(picture);
    if (!copies.pyramid.Built() && !copies.pyramidFailed)
        copies.pyramidFailed = !copies.pyramid.Build(source);
    if ((copies.reduced.Empty() && !copies.reducedFailed) || copies.reducedScale != zoom) {
        copies.reducedScale = zoom;
        // Without the pyramid (no memory for it) the reduction reads the picture itself.
        copies.reducedFailed = copies.pyramid.Built()
                                   ? !copies.pyramid.Reduce(source, zoom, copies.reduced)
                                   : !AreaReduce(source, zoom, copies.reduced);
    }
    picture.Unlock();
    return copies.reducedFailed ? nullptr : &copies.reduced;
}

bool ThumbnailOfPicture(int width, int height, ScreenPicture& out) {
    DIBImage& picture = ViewSource();
    if (!picture.HasImage() || !picture.Lock()) return false;
    const PixelSource source = PixelSource::Of(picture);
    // The pyramid when the view made one for this picture; otherwise the picture itself,
    // about eight of its rows to a thumbnail row (a thumbnail alone is not worth the
    // pyramid's memory, nor a read of every row of a large picture at every re-fit).
    bool made = copies.pyramid.Built() && copies.key == KeyOf(picture)
                    ? copies.pyramid.ReduceTo(source, width, height, out)
                    : AreaReduceTo(source.RowsApart(std::max(1, source.height / (8 * height))),
                                   width, height, out);
    picture.Unlock();
    return made;
}

const ScreenPicture* ReducedArea() {
    if (!zoom.Reduces() || !selectionImage.HasImage()) return nullptr;
    // Its pixels do not change while it is dragged: made once for the drag.
    if (AreaTracking() && copies.areaFrom == selectionImage.DibHandle() &&
        copies.areaScale == zoom && !copies.area.Empty())
        return &copies.area;
    copies.areaFrom = selectionImage.DibHandle();
    copies.areaScale = zoom;
    if (!selectionImage.Lock()) return nullptr;
    bool made = AreaReduce(PixelSource::Of(selectionImage), zoom, copies.area);
    selectionImage.Unlock();
    return made ? &copies.area : nullptr;
}

void ResetZoom() {
    zoom = ViewScale{};
    copies = ScreenCopies{};
    anchor = ZoomAnchor{};
    zoomFitted = false;
}
} // namespace view

ViewScale ViewZoom() {
    return zoom;
}

void ForgetScreenCopies() {
    // A change marked after it was painted (an area applied, then the document marked)
    // would leave the old copy on the screen: what was drawn from copies is drawn again.
    bool drawnFromCopies = copies.pyramid.Built() || !copies.reduced.Empty();
    if (drawnFromCopies && hMainWnd) InvalidateRect(hMainWnd, nullptr, FALSE);
    copies.area.Clear();
    copies.areaFrom = nullptr;
    copies.pyramid.Clear();
    copies.pyramidFailed = false;
    copies.reduced.Clear();
    copies.reducedFailed = false;
    copies.key = CopyKey{};
}

int ViewWidth() {
    return currentImage.HasImage() ? ScaledLength(currentImage.Width(), zoom) : 0;
}

int ViewHeight() {
    return currentImage.HasImage() ? ScaledLength(currentImage.Height(), zoom) : 0;
}

POINT ClientToPicture(POINT client) {
    const ViewScroller& s = ViewScroll();
    return POINT{int(ToPicture(int64_t(client.x) + s.posX, zoom)),
                 int(ToPicture(int64_t(client.y) + s.posY, zoom))};
}

RECT PictureToView(const RECT& r) {
    return RECT{int(ToView(r.left, zoom)), int(ToView(r.top, zoom)),
                int(ToView(int64_t(r.right) + 1, zoom)), int(ToView(int64_t(r.bottom) + 1, zoom))};
}

void SetViewZoom(ViewScale next, POINT client) {
    if (!hMainWnd || !currentImage.HasImage() || FullScreenUp()) return;
    zoomFitted = false;
    if (next == zoom) return;
    const ViewScroller& s = ViewScroll();
    // The picture point under the anchor, in picture pixels with fractions. Steps in a
    // row around the same point (the wheel turned on) keep the exact point, so that the
    // rounding of a small scale does not move it.
    bool sameRun = anchor.valid && anchor.client.x == client.x && anchor.client.y == client.y &&
                   anchor.posX == s.posX && anchor.posY == s.posY;
    if (!sameRun) {
        anchor.x = (double(client.x) + s.posX) / zoom.Factor();
        anchor.y = (double(client.y) + s.posY) / zoom.Factor();
    }
    ShowAreaFrame(false);
    zoom = next;
    copies.reduced.Clear();
    // A window that follows the picture (AutoResize, not maximised) follows its view size
    // too, as it follows any other change of it; otherwise it keeps its size.
    if (settings.AutoResize && !IsZoomed(hMainWnd))
        FitWindow();
    else
        RefitScrollRanges();
    ScrollViewTo(int(anchor.x * zoom.Factor() - client.x + 0.5),
                 int(anchor.y * zoom.Factor() - client.y + 0.5));
    anchor.valid = true;
    anchor.client = client;
    anchor.posX = s.posX;
    anchor.posY = s.posY;
    InvalidateRect(hMainWnd, nullptr, FALSE);
    UpdateWindow(hMainWnd);
    ShowAreaFrame(true);
    UpdateTitle();
}

void ZoomAtPoint(int direction, POINT client) {
    SetViewZoom(NextZoomStep(zoom, direction), client);
}

void ZoomCommand(int command) {
    if (!currentImage.HasImage()) return;
    switch (command) {
    case kCmdZoomIn: ZoomAtPoint(1, ClientMiddle()); break;
    case kCmdZoomOut: ZoomAtPoint(-1, ClientMiddle()); break;
    case kCmdZoomActual: SetViewZoom(ViewScale{}, ClientMiddle()); break;
    case kCmdZoomFit: {
        RECT box = FitBox();
        ViewScale fit = FitScale(currentImage.Width(), currentImage.Height(), box.right, box.bottom);
        SetViewZoom(fit, POINT{0, 0});
        ScrollViewTo(0, 0);
        zoomFitted = true;
        break;
    }
    default: break;
    }
}

void ZoomForNewPicture() {
    ForgetScreenCopies();
    anchor = ZoomAnchor{};
    if (!settings.KeepZoom) {
        zoom = ViewScale{};
        zoomFitted = false;
    } else if (zoomFitted && currentImage.HasImage()) {
        RECT box = FitBox();
        zoom = FitScale(currentImage.Width(), currentImage.Height(), box.right, box.bottom);
    }
}

namespace view {
uint32_t ColorsFingerprint(const DIBImage& locked) {
    if (locked.IsTrueColor()) return 0;
    uint32_t h = 2166136261u;
    const auto* p = reinterpret_cast<const uint8_t*>(locked.ColorsPtr());
    for (int i = 0; i < 1024; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}
} // namespace view
