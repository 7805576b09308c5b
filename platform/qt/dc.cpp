// Device contexts and their attributes, GDI objects (stock and created), device
// capabilities, system metrics and colours.
#include "platform/qt/gdi_internal.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include "platform/print.h"
#include "platform/text.h"

#include <new>

namespace layer {

namespace {
// Holds each DC from NewDc until ReleaseDC or DeleteDC takes it out. Membership here is what makes
// a handle valid.
std::vector<HDC> liveDcs;
// Filled on demand by GetStockObject. A null slot means the object is not built yet or MakeStock
// has none for that index.
HGDIOBJ stockObjects[17] = {};
// One bitmap shared by all memory DCs that have nothing else selected.
BitmapObject* defaultBitmap = nullptr;

// The kind tag is checked before the cast, so a null handle or an object of another kind yields
// null instead of a wrongly typed pointer.
template <class T> T* As(HGDIOBJ o, GdiObject::Kind k) {
    return (o && o->kind == k) ? static_cast<T*>(o) : nullptr;
}

// Builds a new object on each call. GetStockObject does the caching, so calling this directly
// would give a second object for the same index.
HGDIOBJ MakeStock(int index) {
    GdiObject* o = nullptr;
    auto brush = [](UINT style, COLORREF c) {
        auto* b = new BrushObject;
        b->style = style;
        b->color = c;
        return b;
    };
    auto pen = [](UINT style, COLORREF c) {
        auto* p = new PenObject;
        p->style = style;
        p->color = c;
        return p;
    };
    switch (index) {
    case WHITE_BRUSH: o = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o = brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: o = brush(BS_NULL, 0); break;
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: {
        LOGFONT lf{};
        // Text grows with the interface: a scale of 2 asks for a height of 32.
        lf.lfHeight = 16 * InterfaceScale();
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(lf.lfFaceName, "Courier");
        o = CreateFontIndirect(&lf);
        break;
    }
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: {
        LOGFONT lf{};
        lf.lfHeight = 16 * InterfaceScale();
        // The three indices share one face and height. Only SYSTEM_FONT is bold.
        lf.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
        std::strcpy(lf.lfFaceName, "System");
        o = CreateFontIndirect(&lf);
        break;
    }
    case DEFAULT_PALETTE: {
        // The twenty static colours of a palette display.
        static const uint8_t c[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},  {255, 255, 255}};
        auto* p = new PaletteObject;
        for (auto& e : c) p->entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
        o = p;
        break;
    }
    default: return nullptr;
    }
    // o can be null here only when CreateFontIndirect returned null. The flag tells these shared
    // objects apart from the ones a caller creates and owns.
    if (o) o->stock = true;
    return o;
}

// Sets only the four object handles. Other attributes keep the initial values DcState gives them.
// The first DC made also causes these four stock objects to be built.
DcState DefaultState() {
    DcState s;
    s.pen = GetStockObject(BLACK_PEN);
    s.brush = GetStockObject(WHITE_BRUSH);
    s.font = GetStockObject(SYSTEM_FONT);
    s.palette = GetStockObject(DEFAULT_PALETTE);
    return s;
}

// Common constructor for all kinds of DC. It leaves the kind-specific part to the caller:
// CreateCompatibleDC adds the bitmap and NewPrinterDc the print device. Returns null when memory
// runs out.
HDC NewDc(DcKind kind, HWND h) {
    auto* dc = new (std::nothrow) HDC__;
    if (!dc) return nullptr;
    dc->kind = kind;
    dc->hwnd = h;
    dc->st = DefaultState();
    liveDcs.push_back(dc);
    return dc;
}

// The pixel is stored as RGB32 while the recorded depth is 1 bit. CreateCompatibleBitmap reads
// that recorded depth, so a fresh memory DC produces monochrome bitmaps.
BitmapObject* DefaultBitmap() {
    if (!defaultBitmap) {
        defaultBitmap = new BitmapObject;
        defaultBitmap->image = QImage(1, 1, QImage::Format_RGB32);
        defaultBitmap->image.fill(Qt::black);
        defaultBitmap->planes = 1;
        defaultBitmap->bitsPixel = 1;
        defaultBitmap->stock = true;
    }
    return defaultBitmap;
}
} // namespace

// Compares pointer values only and does not look inside dc, so a handle that was already deleted
// can be passed in.
bool ValidDc(HDC dc) {
    return dc && std::find(liveDcs.begin(), liveDcs.end(), dc) != liveDcs.end();
}

BrushObject* AsBrush(HGDIOBJ o) { return As<BrushObject>(o, GdiObject::Brush); }
PenObject* AsPen(HGDIOBJ o) { return As<PenObject>(o, GdiObject::Pen); }
FontObject* AsFont(HGDIOBJ o) { return As<FontObject>(o, GdiObject::Font); }
BitmapObject* AsBitmap(HGDIOBJ o) { return As<BitmapObject>(o, GdiObject::Bitmap); }
RegionObject* AsRegion(HGDIOBJ o) { return As<RegionObject>(o, GdiObject::Region); }
PaletteObject* AsPaletteObj(HGDIOBJ o) { return As<PaletteObject>(o, GdiObject::Palette); }

// Finds the image that drawing on this DC goes to. The pointer refers to the image owned by the
// window, the screen or the selected bitmap, not to a copy. Null means there is nothing to draw
// on: an invalid DC, a destroyed window, a memory DC without a bitmap, or a printer.
QImage* TargetOf(HDC dc) {
    if (!ValidDc(dc)) return nullptr;
    switch (dc->kind) {
    case DcKind::Window:
        if (!Alive(dc->hwnd)) return nullptr;
        EnsureBacking(dc->hwnd);
        return &dc->hwnd->backing;
    case DcKind::Screen: return &ScreenSurface();
    case DcKind::Memory: return dc->bitmap ? &dc->bitmap->image : nullptr;
    default: return nullptr;
    }
}

// Intersects the target's bounds with the paint clip and the clip selected by the program, where
// they are set. On a 100 by 80 target, a paint clip of 50 by 50 at the origin and a selected clip
// of 50 by 50 at (40, 40) leave 10 by 10 at (40, 40). Without a target the region is empty.
QRegion ClipOf(HDC dc) {
    QImage* t = TargetOf(dc);
    if (!t) return QRegion();
    QRegion r(0, 0, t->width(), t->height());
    if (dc->hasPaintClip) r &= dc->paintClip;
    if (dc->st.hasClip) r &= dc->st.clip;
    return r;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// A high byte of 1 marks a palette index in the low 16 bits; any other value is read as plain red,
// green and blue. With the default palette selected, 0x01000009 gives entry 9, which is (166, 202,
// 240). An index past the end of the palette gives black.
QRgb ResolveColor(HDC dc, COLORREF c) {
    if ((c >> 24) == 1) {
        int i = int(c & 0xFFFF);
        PaletteObject* p = ValidDc(dc) ? AsPaletteObj(dc->st.palette) : nullptr;
        // An invalid DC, or one whose palette handle is not a palette, still resolves indices
        // through the default palette.
        if (!p) p = AsPaletteObj(GetStockObject(DEFAULT_PALETTE));
        if (p && i < int(p->entries.size())) {
            const PALETTEENTRY& e = p->entries[size_t(i)];
            return qRgb(e.peRed, e.peGreen, e.peBlue);
        }
        return qRgb(0, 0, 0);
    }
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// To be called after drawing on a DC, so that the result reaches the windows. Memory and printer
// DCs need nothing here.
void DrawDone(HDC dc) {
    if (!ValidDc(dc)) return;
    if (dc->kind == DcKind::Window && Alive(dc->hwnd)) {
        MarkDirty(dc->hwnd);
    } else if (dc->kind == DcKind::Screen) {
        // What is drawn on the screen shows over whatever windows are there.
        QImage& s = ScreenSurface();
        for (HWND h : TopLevelWindows()) {
            if (!h->visible || h->iconic) continue;
            EnsureBacking(h);
            POINT o = ClientOrigin(h);
            QPainter p(&h->backing);
            // The client origin is the offset into the screen image. For a window whose client
            // area starts at (100, 50), screen pixel (110, 60) lands on backing pixel (10, 10).
            p.drawImage(0, 0, s, o.x, o.y, h->backing.width(), h->backing.height());
            MarkDirty(h);
        }
    }
}

// The DC keeps the device pointer, and DeleteDC later hands it to ClosePrintDevice. When this
// returns null, the device has not been taken over.
HDC NewPrinterDc(PrintDevice* device) {
    HDC dc = device ? NewDc(DcKind::Printer, nullptr) : nullptr;
    if (dc) dc->printer = device;
    return dc;
}
} // namespace layer

using namespace layer;

HGDIOBJ GetStockObject(int index) {
    // The bound matches the 17 slots of stockObjects, so the index can be used below without
    // another check.
    if (index < 0 || index > 16) return nullptr;
    EnsureApp();
    if (!stockObjects[index]) stockObjects[index] = MakeStock(index);
    return stockObjects[index];
}

// Null or the desktop window gives a screen DC, any other live window a DC on its backing image. A
// window DC is counted in dcCount, which ReleaseDC lowers again, so each one obtained has to be
// given back.
HDC GetDC(HWND hwnd) {
    EnsureApp();
    if (!hwnd || hwnd == GetDesktopWindow()) {
        // The screen shows the windows as they stand; drawing goes on top of them.
        // A frozen screen image (capture) stays as it was taken.
        if (!ScreenFrozen()) {
            QImage& s = ScreenSurface();
            // The painter ends with this block, before the DC is handed out, because Qt allows
            // only one active painter on an image at a time.
            QPainter p(&s);
            p.fillRect(s.rect(), QColor(0, 128, 128));
            for (HWND h : TopLevelWindows()) {
                // A window without a backing image has drawn nothing yet and is passed over rather
                // than given one here.
                if (!h->visible || h->iconic || h->backing.isNull()) continue;
                POINT o = ClientOrigin(h);
                p.drawImage(o.x, o.y, h->backing);
            }
        }
        return NewDc(DcKind::Screen, nullptr);
    }
    if (!Alive(hwnd)) return nullptr;
    // The backing must exist before the DC does, since drawing goes straight into it.
    EnsureBacking(hwnd);
    hwnd->dcCount++;
    return NewDc(DcKind::Window, hwnd);
}

// There is no separate DC for the frame: origin and extent are those of GetDC, and the handle is
// given back in the same way.
HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

// The window is taken from the DC itself, so the hwnd argument has no effect. Memory DCs are
// refused with 0 because they belong to DeleteDC.
int ReleaseDC(HWND hwnd, HDC hdc) {
    if (!ValidDc(hdc)) return 0;
    if (hdc->kind == DcKind::Memory) return 0;
    // The window may have been destroyed while the DC was still held. In that case only the DC is
    // removed.
    if (hdc->hwnd && Alive(hdc->hwnd)) {
        hdc->hwnd->dcCount--;
        MarkDirty(hdc->hwnd);
    }
    (void)hwnd;
    // The handle leaves the list before the memory is freed, so ValidDc no longer accepts it.
    liveDcs.erase(std::remove(liveDcs.begin(), liveDcs.end(), hdc), liveDcs.end());
    delete hdc;
    return 1;
}

// The hdc argument is not consulted. The new DC starts on the shared 1 by 1 bitmap, so a bitmap of
// useful size has to be selected before drawing shows anything.
HDC CreateCompatibleDC(HDC hdc) {
    EnsureApp();
    HDC dc = NewDc(DcKind::Memory, nullptr);
    if (dc) dc->bitmap = DefaultBitmap();
    (void)hdc;
    return dc;
}

HDC CreateDC(const char* driver, const char* device, const char* output, const void* devMode) {
    // The display, or a printer of the print support.
    std::string d = driver ? driver : "";
    // Null names become empty strings first, since a std::string must not be built from a null
    // pointer. Either name may say DISPLAY, in any letter case.
    std::string v = device ? device : "";
    if (text::EqualsNoCase(d, "DISPLAY") || text::EqualsNoCase(v, "DISPLAY")) return GetDC(nullptr);
    return CreatePrinterDC(driver, device, output, devMode);
}
// An information context is a full DC here and has to be deleted like one.
HDC CreateIC(const char* driver, const char* device, const char* output, const void* devMode) {
    return CreateDC(driver, device, output, devMode);
}

// Ends a DC of any kind. The selected bitmap is released but not deleted, so it can go into
// another DC afterwards.
BOOL DeleteDC(HDC hdc) {
    if (!ValidDc(hdc)) return FALSE;
    // The comparison matters because the default bitmap is shared: its selectedInto may name a
    // different DC, whose mark must stay.
    if (hdc->bitmap && hdc->bitmap->selectedInto == hdc) hdc->bitmap->selectedInto = nullptr;
    // Window DCs go through ReleaseDC so that the window's dcCount drops and the window is marked
    // dirty.
    if (hdc->kind == DcKind::Window) return ReleaseDC(hdc->hwnd, hdc);
    if (hdc->kind == DcKind::Printer) ClosePrintDevice(hdc->printer);
    liveDcs.erase(std::remove(liveDcs.begin(), liveDcs.end(), hdc), liveDcs.end());
    delete hdc;
    return TRUE;
}

HWND WindowFromDC(HDC hdc) { return ValidDc(hdc) ? hdc->hwnd : nullptr; }

// Swaps the object into the slot for its kind and returns the previous one, which callers keep in
// order to put it back. Null means that nothing was selected. The DC stores only the handle, so
// the object must outlive its selection.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    if (!ValidDc(hdc) || !object) return nullptr;
    HGDIOBJ old = nullptr;
    switch (object->kind) {
    case GdiObject::Pen: old = hdc->st.pen; hdc->st.pen = object; break;
    case GdiObject::Brush: old = hdc->st.brush; hdc->st.brush = object; break;
    case GdiObject::Font: old = hdc->st.font; hdc->st.font = object; break;
    case GdiObject::Palette: old = hdc->st.palette; hdc->st.palette = object; break;
    case GdiObject::Bitmap: {
        // Only a memory DC draws into a bitmap. The other kinds have a fixed target.
        if (hdc->kind != DcKind::Memory) return nullptr;
        auto* b = static_cast<BitmapObject*>(object);
        // A bitmap can be in one live DC at a time. A mark left by a DC that no longer exists does
        // not block it, because ValidDc rejects that handle.
        if (b->selectedInto && b->selectedInto != hdc && ValidDc(b->selectedInto)) return nullptr;
        old = hdc->bitmap;
        // The old mark is cleared before the new one is set. In this order, selecting the bitmap
        // that is already in the DC leaves it correctly marked.
        if (hdc->bitmap) hdc->bitmap->selectedInto = nullptr;
        hdc->bitmap = b;
        b->selectedInto = hdc;
        // A clip chosen for the previous bitmap does not carry over, so ClipOf no longer limits
        // drawing on the new one by it.
        hdc->st.hasClip = false;
        break;
    }
    case GdiObject::Region:
        // For a region the return value is the result code of SelectClipRgn in the shape of a
        // handle, not the earlier region. It must not be selected back or dereferenced.
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(hdc, object)));
    default: return nullptr;
    }
    return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind) {
    if (!ValidDc(hdc)) return nullptr;
    switch (kind) {
    case OBJ_PEN: return hdc->st.pen;
    case OBJ_BRUSH: return hdc->st.brush;
    case OBJ_FONT: return hdc->st.font;
    case OBJ_PAL: return hdc->st.palette;
    case OBJ_BITMAP: return hdc->bitmap;
    default: return nullptr;
    }
}

// Copies the attributes in st only; the selected bitmap and the paint clip lie outside it and are
// not saved. The result is the level for RestoreDC, counted from 1, so 0 can stand for failure.
int SaveDC(HDC hdc) {
    if (!ValidDc(hdc)) return 0;
    hdc->saved.push_back(hdc->st);
    return int(hdc->saved.size());
}
BOOL RestoreDC(HDC hdc, int saved) {
    if (!ValidDc(hdc) || hdc->saved.empty()) return FALSE;
    // A negative number counts back from the newest level. With three levels saved, -1 gives 3 and
    // -2 gives 2, the unsigned sum wrapping round to the right value. Both 0 and -4 give 0, and -5
    // wraps to a huge number; the check below refuses all of these.
    size_t level = saved < 0 ? hdc->saved.size() + size_t(saved) + 1 : size_t(saved);
    if (level < 1 || level > hdc->saved.size()) return FALSE;
    hdc->st = hdc->saved[level - 1];
    // The restored level and those above it are dropped. Going back to level 2 of 3 leaves one.
    hdc->saved.resize(level - 1);
    return TRUE;
}

// Each use defines a setter that returns the previous value and a getter for the same field of st.
// Both return 0 for an invalid DC, which for colours cannot be told from black. Since the fields
// are in st, SaveDC and RestoreDC cover them.
#define TAMSO_DC_ATTR(type, setter, getter, field)                                         \
    type setter(HDC hdc, type v) {                                                         \
        if (!ValidDc(hdc)) return type(0);                                                 \
        type old = type(hdc->st.field);                                                    \
        hdc->st.field = v;                                                                 \
        return old;                                                                        \
    }                                                                                      \
    type getter(HDC hdc) { return ValidDc(hdc) ? type(hdc->st.field) : type(0); }
TAMSO_DC_ATTR(COLORREF, SetTextColor, GetTextColor, textColor)
TAMSO_DC_ATTR(COLORREF, SetBkColor, GetBkColor, bkColor)
TAMSO_DC_ATTR(int, SetBkMode, GetBkMode, bkMode)
TAMSO_DC_ATTR(int, SetROP2, GetROP2, rop2)
TAMSO_DC_ATTR(int, SetStretchBltMode, GetStretchBltMode, stretchMode)
#undef TAMSO_DC_ATTR

UINT SetTextAlign(HDC hdc, UINT align) {
    if (!ValidDc(hdc)) return 0;
    UINT old = hdc->st.textAlign;
    hdc->st.textAlign = align;
    return old;
}

// Packs the previous origin into one value, x in the low word and y in the high word: (3, 5) comes
// back as 0x00050003. Only 16 bits of each coordinate survive, so larger origins need
// SetBrushOrgEx.
DWORD SetBrushOrg(HDC hdc, int x, int y) {
    POINT old{0, 0};
    SetBrushOrgEx(hdc, x, y, &old);
    return DWORD(MAKELPARAM(old.x, old.y));
}
// previous may be null. It is left untouched when the DC is invalid, which is why SetBrushOrg
// presets its own to zero.
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
    if (!ValidDc(hdc)) return FALSE;
    if (previous) *previous = hdc->st.brushOrg;
    hdc->st.brushOrg = {x, y};
    return TRUE;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
    if (!ValidDc(hdc)) return FALSE;
    if (previous) *previous = hdc->st.viewport;
    hdc->st.viewport = {x, y};
    return TRUE;
}

// Palette indices are resolved to real colours first, so the result is plain RGB with a zero high
// byte. Only a palette display then snaps it to a system colour.
COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    QRgb c = ResolveColor(hdc, color);
    if (steering::CurrentDisplayProfile().paletteDevice) c = NearestSystemColor(c);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// --- Created objects -------------------------------------------------------------------------

HPEN CreatePen(UINT style, int width, COLORREF color) {
    auto* p = new (std::nothrow) PenObject;
    if (!p) return nullptr;
    p->style = style;
    // Widths of zero or less become 1, so a pen made here has at least one pixel of width.
    p->width = std::max(1, width);
    p->color = color;
    return p;
}
HPEN CreatePenIndirect(const LOGPEN* pen) {
    // The width in a LOGPEN is a point, of which only x counts.
    return pen ? CreatePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : nullptr;
}
HBRUSH CreateSolidBrush(COLORREF color) {
    auto* b = new (std::nothrow) BrushObject;
    if (!b) return nullptr;
    b->color = color;
    return b;
}
// Takes a copy of the top left 8 by 8 pixels, so the brush does not depend on the bitmap
// afterwards. A larger bitmap is cut to that corner.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObject* src = AsBitmap(bitmap);
    if (!src || src->image.isNull()) return nullptr;
    auto* b = new (std::nothrow) BrushObject;
    if (!b) return nullptr;
    b->style = BS_PATTERN;
    b->pattern = src->image.copy(0, 0, 8, 8).convertToFormat(QImage::Format_RGB32);
    return b;
}
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return nullptr;
    // This is the shared stock brush, not a new object, unlike the results of the other two paths.
    if (brush->lbStyle == BS_NULL) return GetStockObject(NULL_BRUSH);
    // For a pattern, lbHatch carries the bitmap handle. Styles not named here, hatches included,
    // become a solid brush of lbColor.
    if (brush->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    return CreateSolidBrush(brush->lbColor);
}
// The hatch style is ignored and the area is filled evenly with the colour.
HBRUSH CreateHatchBrush(int, COLORREF color) { return CreateSolidBrush(color); }

// The image is RGB32 whatever depth is asked for; planes and bitsPerPixel are only recorded for
// those who query them. Returns null for a size out of range or when memory runs out.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
    // Four bytes a pixel are what the image really takes. The product is formed in 64 bits because
    // 65535 by 65535 pixels need about 17 billion bytes, far past 32 bits.
    if (uint64_t(width) * uint64_t(height) * 4 > AllocationCeiling()) return nullptr;
    auto* b = new (std::nothrow) BitmapObject;
    if (!b) return nullptr;
    b->image = QImage(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null rather than by throwing.
    if (b->image.isNull()) {
        delete b;
        return nullptr;
    }
    b->image.fill(Qt::black);
    b->planes = int(planes ? planes : 1);
    b->bitsPixel = int(bitsPerPixel ? bitsPerPixel : 1);
    // Initial bits are used only for one plane of one bit. At other depths they are not read and
    // the bitmap starts black.
    if (bits && b->planes * b->bitsPixel == 1) {
        // Monochrome rows, word aligned, set bit = white.
        const auto* p = static_cast<const uint8_t*>(bits);
        // Rows are padded to 16 bits: a width of 16 takes 2 bytes and a width of 17 takes 4. The
        // caller's buffer must hold this many bytes for each row.
        int stride = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit. Pixel 10 is in byte 1 under the mask
                // 0x20.
                bool on = p[y * stride + x / 8] & (0x80 >> (x % 8));
                b->image.setPixel(x, y, on ? 0xFFFFFFFF : 0xFF000000);
            }
    }
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (!ValidDc(hdc)) return nullptr;
    // As on the old platform, a memory DC makes bitmaps like the one it holds.
    if (hdc->kind == DcKind::Memory && hdc->bitmap && hdc->bitmap->bitsPixel * hdc->bitmap->planes == 1)
        return CreateBitmap(width, height, 1, 1, nullptr);
    // Apart from the monochrome case, the depth comes from the display profile and not from the
    // DC.
    const auto& p = steering::CurrentDisplayProfile();
    int bits = p.paletteDevice ? 8 : p.bitsPerPixel;
    // Sixteen colours are described as four planes of one bit, in agreement with what
    // GetDeviceCaps answers for PLANES and BITSPIXEL.
    if (bits == 4) return CreateBitmap(width, height, 4, 1, nullptr);
    return CreateBitmap(width, height, 1, UINT(bits), nullptr);
}

// Returns the size of the description even when nothing is copied, so a call with a null out tells
// how much room is needed. A buffer that is too small is left unchanged instead of being partly
// filled.
int GetObject(HGDIOBJ object, int size, void* out) {
    if (!object) return 0;
    switch (object->kind) {
    case GdiObject::Bitmap: {
        auto* b = static_cast<BitmapObject*>(object);
        // The row size follows from the recorded depth, padded to 16 bits: 9 pixels at 8 bits are
        // 72 bits and take 10 bytes. The pointer to the pixels is always null.
        BITMAP bm{0, b->image.width(), b->image.height(),
                  LONG(((b->image.width() * b->bitsPixel + 15) / 16) * 2), WORD(b->planes),
                  WORD(b->bitsPixel), nullptr};
        if (out && size >= int(sizeof bm)) std::memcpy(out, &bm, sizeof bm);
        return int(sizeof bm);
    }
    case GdiObject::Pen: {
        auto* p = static_cast<PenObject*>(object);
        LOGPEN lp{p->style, {p->width, 0}, p->color};
        if (out && size >= int(sizeof lp)) std::memcpy(out, &lp, sizeof lp);
        return int(sizeof lp);
    }
    case GdiObject::Brush: {
        auto* b = static_cast<BrushObject*>(object);
        LOGBRUSH lb{b->style, b->color, 0};
        if (out && size >= int(sizeof lb)) std::memcpy(out, &lb, sizeof lb);
        return int(sizeof lb);
    }
    case GdiObject::Font: {
        auto* f = static_cast<FontObject*>(object);
        if (out && size >= int(sizeof f->lf)) std::memcpy(out, &f->lf, sizeof f->lf);
        return int(sizeof f->lf);
    }
    case GdiObject::Palette: {
        auto* p = static_cast<PaletteObject*>(object);
        // A palette is described by its number of entries alone, in two bytes.
        WORD n = WORD(p->entries.size());
        if (out && size >= 2) std::memcpy(out, &n, 2);
        return 2;
    }
    default: return 0;
    }
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
    BitmapObject* b = AsBitmap(bitmap);
    if (!b || !bits) return 0;
    // The bytes are the image's own storage. A bitmap from CreateBitmap has 4 bytes a pixel
    // whatever depth it records, so 10 by 10 pixels make 400 bytes. The copy stops at the smaller
    // of the two sizes.
    LONG n = std::min<LONG>(size, LONG(b->image.sizeInBytes()));
    std::memcpy(bits, b->image.constBits(), size_t(n));
    return n;
}
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    BitmapObject* b = AsBitmap(bitmap);
    if (!b || !bits) return 0;
    LONG n = std::min<LONG>(LONG(size), LONG(b->image.sizeInBytes()));
    // bits() detaches the image first, so another QImage that shared these pixels keeps its old
    // content.
    std::memcpy(b->image.bits(), bits, size_t(n));
    return n;
}

// --- Capabilities, metrics, colours ----------------------------------------------------------

int GetDeviceCaps(HDC hdc, int index) {
    // Printers answer for themselves. Everything below describes the display, and an invalid or
    // null DC gets those answers too.
    if (ValidDc(hdc) && hdc->kind == DcKind::Printer) return PrintDeviceCaps(hdc->printer, index);
    const auto& p = steering::CurrentDisplayProfile();
    bool pal = p.paletteDevice;
    int bpp = pal ? 8 : p.bitsPerPixel;
    bool vga = !pal && bpp == 4;
    // A memory DC reports the depth of its selected bitmap, for example 1 for a monochrome one.
    // Its other capabilities are those of the display.
    if (ValidDc(hdc) && hdc->kind == DcKind::Memory && hdc->bitmap && index == BITSPIXEL)
        return hdc->bitmap->bitsPixel;
    switch (index) {
    case DRIVERVERSION: return p.driverVersion;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres from pixels: 254 over 10 is 25.4 mm to the inch. 640 pixels at 96 to the inch
    // give 162560 / 960, rounded to 169.
    case HORZSIZE: return MulDiv(p.screenWidth, 254, p.logPixelsX * 10);
    case VERTSIZE: return MulDiv(p.screenHeight, 254, p.logPixelsY * 10);
    case HORZRES: return p.screenWidth;
    case VERTRES: return p.screenHeight;
    case BITSPIXEL: return vga ? 1 : bpp;
    case PLANES: return vga ? 4 : 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return vga ? 80 : -1;
    case NUMFONTS: return 0;
    // A palette display counts only its reserved colours; -1 stands for more than can usefully be
    // counted.
    case NUMCOLORS: return pal ? p.reservedColors : bpp <= 4 ? 16 : -1;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7E00;
    case CLIPCAPS: return p.clipCaps;
    case RASTERCAPS: {
        int caps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
                   RC_BIGFONT | RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
        if (pal) caps |= RC_PALETTE;
        return caps;
    }
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two values above: the root of 36² + 36² is 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return p.logPixelsX;
    case LOGPIXELSY: return p.logPixelsY;
    case SIZEPALETTE: return pal ? p.paletteSize : 0;
    case NUMRESERVED: return pal ? p.reservedColors : 0;
    case COLORRES: return pal ? p.colorResolution : 0;
    default: return 0;
    }
}

// Sizes come from the display profile, except for a few fixed ones. An index not listed gives 0.
int GetSystemMetrics(int index) {
    const auto& p = steering::CurrentDisplayProfile();
    switch (index) {
    case SM_CXSCREEN: return p.screenWidth;
    case SM_CYSCREEN: return p.screenHeight;
    case SM_CXVSCROLL: return p.cxVScroll;
    case SM_CYHSCROLL: return p.cyHScroll;
    // Arrows and thumbs are square, so the vertical bar's heights reuse its width and the
    // horizontal bar's widths reuse its height.
    case SM_CYVSCROLL: return p.cxVScroll;
    case SM_CXHSCROLL: return p.cyHScroll;
    case SM_CYVTHUMB: return p.cxVScroll;
    case SM_CXHTHUMB: return p.cyHScroll;
    case SM_CYCAPTION: return p.cyCaption;
    case SM_CXBORDER: return p.cxBorder;
    case SM_CYBORDER: return p.cyBorder;
    case SM_CXDLGFRAME: return p.cxDlgFrame;
    case SM_CYDLGFRAME: return p.cyDlgFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return p.cyMenu;
    case SM_CXFULLSCREEN: return p.cxFullScreen ? p.cxFullScreen : p.screenWidth;
    // Zero in the profile means no explicit value, and the height is then derived: a screen of 480
    // with a caption of 20 leaves 460.
    case SM_CYFULLSCREEN: return p.cyFullScreen ? p.cyFullScreen : p.screenHeight - p.cyCaption;
    case SM_CXMIN:
    case SM_CXMINTRACK: return p.cxMin;
    case SM_CYMIN:
    case SM_CYMINTRACK: return p.cyMin;
    case SM_CXSIZE: return p.cxSize;
    case SM_CYSIZE: return p.cySize;
    case SM_CXFRAME: return p.cxFrame;
    case SM_CYFRAME: return p.cyFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

namespace {
// The classic scheme: the colours with Qt's own light palette, and wherever the
// desktop's palette is light.
const COLORREF kClassicColors[COLOR_COUNT] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255)};

// Calls inside this namespace find this function before the one in layer. Alpha is dropped.
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Under a dark desktop palette (the theme's window colour is dark) the system colours
// are the palette's, so dialogs, menus and boxes read alike; false otherwise.
bool DesktopColor(int index, COLORREF& out) {
    // Colours can be asked for before the application object exists; the classic table then
    // answers.
    if (!qApp) return false;
    const QPalette pal = QGuiApplication::palette();
    // Lightness runs from 0 to 255 and the middle divides light from dark. A window colour of (53,
    // 53, 53) has lightness 53 and counts as dark.
    if (pal.color(QPalette::Active, QPalette::Window).lightness() >= 128) return false;
    using R = QPalette::ColorRole;
    auto role = [&](R r) { return FromQColor(pal.color(QPalette::Active, r)); };
    auto grayed = [&](R r) { return FromQColor(pal.color(QPalette::Disabled, r)); };
    switch (index) {
    // The desktop background keeps its classic colour even under a dark palette.
    case COLOR_BACKGROUND: return false;
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT: out = role(R::Highlight); break;
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT: out = role(R::HighlightedText); break;
    case COLOR_WINDOW: out = role(R::Base); break;
    case COLOR_WINDOWFRAME:
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT: out = role(R::WindowText); break;
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_BTNFACE: out = role(R::Button); break;
    case COLOR_BTNSHADOW: out = role(R::Dark); break;
    case COLOR_GRAYTEXT:
    case COLOR_INACTIVECAPTIONTEXT: out = grayed(R::WindowText); break;
    case COLOR_BTNTEXT: out = role(R::ButtonText); break;
    case COLOR_BTNHIGHLIGHT: out = role(R::Light); break;
    default: out = role(R::Window); break; // scroll bar, inactive caption, menu, workspace
    }
    return true;
}
} // namespace

// An index out of range gives 0, which is also black. The palette is read again on each call, so a
// change of theme shows without any notification.
COLORREF GetSysColor(int index) {
    if (index < 0 || index >= COLOR_COUNT) return 0;
    COLORREF desktop = 0;
    return DesktopColor(index, desktop) ? desktop : kClassicColors[index];
}

namespace steering {
// Switches the application palette between dark and default. GetSysColor follows at its next call,
// because DesktopColor judges by the Window role set here.
void UseDarkDesktopPalette(bool dark) {
    layer::EnsureApp();
    if (!dark) {
        QGuiApplication::setPalette(QPalette());
        return;
    }
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), gray(128, 128, 128);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only the three text roles differ when disabled. That grey is what DesktopColor returns
        // for COLOR_GRAYTEXT.
        bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::WindowText, off ? gray : text);
        p.setColor(g, QPalette::ButtonText, off ? gray : text);
        p.setColor(g, QPalette::Text, off ? gray : text);
        p.setColor(g, QPalette::Light, QColor(80, 80, 80));
        p.setColor(g, QPalette::Dark, QColor(25, 25, 25));
        p.setColor(g, QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    QGuiApplication::setPalette(p);
}
} // namespace steering

// Keeps one brush for each index and returns the same handle every time, so callers share it and
// do not own it. A handle kept by a caller changes colour once the index is asked for again.
HBRUSH GetSysColorBrush(int index) {
    static auto& brushes = *new std::map<int, HBRUSH>; // kept past static destruction
    if (index < 0 || index >= COLOR_COUNT) return nullptr;
    HBRUSH& b = brushes[index];
    if (!b) {
        b = CreateSolidBrush(GetSysColor(index));
        b->stock = true;
    }
    // The brush follows its colour when the desktop's palette changes.
    if (BrushObject* o = AsBrush(b)) o->color = GetSysColor(index);
    return b;
}

UINT GetDoubleClickTime() { return 500; }
// Makes no sound and reports success.
BOOL MessageBeep(UINT) { return TRUE; }

// Computes number * numerator / denominator with a 64-bit product, so the intermediate value
// cannot overflow. Adding half the denominator rounds: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4.
// A zero denominator or a result outside 32 bits gives -1, which can also be a genuine result.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t p = int64_t(number) * numerator;
    // Rounded half away from zero, as the old function did.
    int64_t q = (p >= 0) == (denominator > 0) ? (std::llabs(p) + std::llabs(denominator) / 2) / std::llabs(denominator)
                                              : -((std::llabs(p) + std::llabs(denominator) / 2) / std::llabs(denominator));
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return int(q);
}

// Print jobs: print_qt.cpp.
