// The clipboard members of DIBImage: copy as a packed DIB or a device bitmap, and
// paste from either. They need the window layer, so they live with the shell.
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "ui/gui/dib_bitmaps.h"

#include <cstring>

namespace {
// The CombineMode setting held at a value for the life of the object.
struct CombineModeHeld {
    explicit CombineModeHeld(int mode) : saved(settings.CombineMode) { settings.CombineMode = mode; }
    ~CombineModeHeld() { settings.CombineMode = saved; }
    int saved;
};

// A packed DIB the clipboard owns, wrapped for reading; the handle goes back
// untouched (released with Detach, never freed).
struct ClipboardPicture {
    explicit ClipboardPicture(HGLOBAL handle) {
        image.Attach(handle);
        image.SetExactColorTable(true);
        locked = image.Lock();
    }
    ~ClipboardPicture() {
        image.ForceUnlock();
        image.Detach();
    }
    DIBImage image;
    bool locked = false;
};

// 8 and 24 bits: a picture of the same size and colours, the pixels pasted in with
// the destination's palette kept (which is their own).
bool CopyWholePicture(const DIBImage& clip, DIBImage& into) {
    int size[2] = {clip.Width(), clip.Height()};
    RGBQUAD table[256]{};
    clip.GetColorTable(table);
    if (!into.CreateFilled(size, clip.IsTrueColor(), table, clip.NumColors(), 0)) return false;
    CombineModeHeld keepDestination(501);
    if (into.PasteFrom(0, 0, clip, 0, 0, size[0] - 1, size[1] - 1)) return true;
    into.Clear();
    return false;
}

// 1 and 4 bits: through a device bitmap drawn with the picture's own palette, read
// back as an 8-bit picture of those colours.
HGLOBAL WidenThroughBitmap(HGLOBAL handle, const DIBImage& clip) {
    int colors = clip.NumColors();
    HPALETTE palette = clip.CreatePaletteHandle();
    HBITMAP bitmap = palette ? BitmapFromDib(handle, palette, colors) : nullptr;
    HGLOBAL dib = bitmap ? DibFromBitmap(bitmap, BI_RGB, 8, palette) : nullptr;
    if (dib) {
        // The table holds the palette's colours first; only those are the picture's.
        if (auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib))) {
            h->biClrUsed = h->biClrImportant = uint32_t(colors);
            GlobalUnlock(dib);
        }
    }
    if (bitmap) DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    return dib;
}
} // namespace

HBITMAP DIBImage::CreateDdb() const {
    if (!hDib) return nullptr;
    HPALETTE palette = CreatePaletteHandle();
    int entries = exactColorTable ? NumColors() : 256;
    HBITMAP bitmap = BitmapFromDib(hDib, palette, entries);
    if (palette) DeleteObject(palette);
    return bitmap;
}

bool DIBImage::CopyToClipboard(int format, HWND owner) {
    if (!hDib) return false;
    BeginWait();
    bool ok = OpenClipboard(owner);
    if (ok) {
        EmptyClipboard();
        if (!IsTrueColor()) {
            HPALETTE palette = CreatePaletteHandle();
            if (palette && !SetClipboardData(CF_PALETTE, palette)) DeleteObject(palette);
        }
        if (format == 140) {
            HGLOBAL dib = CreateClipboardDib();
            ok = dib && SetClipboardData(CF_DIB, dib);
            if (!ok && dib) GlobalFree(dib);
        } else {
            HBITMAP bitmap = CreateDdb();
            ok = bitmap && SetClipboardData(CF_BITMAP, bitmap);
            if (!ok && bitmap) DeleteObject(bitmap);
        }
        CloseClipboard();
    }
    EndWait();
    return ok;
}

bool DIBImage::PasteFromClipboard(HWND owner) {
    if (!OpenClipboard(owner)) return false;
    // The picture is built aside and replaces this one only when complete.
    DIBImage made;
    bool ok = false;
    if (auto handle = static_cast<HGLOBAL>(GetClipboardData(CF_DIB))) {
        ClipboardPicture clip(handle);
        int bits = clip.image.BitCount();
        if (!clip.locked) ok = false;
        else if (bits == 8 || bits == 24) ok = CopyWholePicture(clip.image, made);
        else if (HGLOBAL wide = WidenThroughBitmap(handle, clip.image)) {
            made.Attach(wide);
            ok = true;
        }
    } else if (auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
        HPALETTE snapshot = nullptr;
        if (!palette && displayClass == 1) palette = snapshot = SystemPaletteSnapshot();
        if (HGLOBAL dib = DibFromBitmap(bitmap, BI_RGB, 0, palette)) {
            made.Attach(dib);
            ok = true;
        }
        if (snapshot) DeleteObject(snapshot);
    }
    CloseClipboard();
    if (!ok) return false;
    Clear();
    Attach(made.Detach());
    return true;
}

bool DIBImage::PasteFromClipboardKeepSize(HWND owner) {
    if (!HasImage()) return PasteFromClipboard(owner);
    int width = Width(), height = Height();
    if (!PasteFromClipboard(owner)) return false;
    if (Width() == width && Height() == height) return true;
    if (Resize(width, height)) {
        DiscardUndo(); // the resampling belongs to the paste, not to Undo
        return true;
    }
    Clear();
    return false;
}
