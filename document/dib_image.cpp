// The picture container: packed-DIB layout, locking, ownership, colour table, palette,
// creation and filling.
#include "document/dib_image.h"
#include "document/codec_run.h"

#include "platform/gdi_objects.h"
#include "platform/kernel.h"
#include "settings/settings.h"
#include "platform/busy_host.h"

#include <algorithm>
#include <cstring>

// Keeps a picture in one global memory block: header, colour table, then rows stored bottom-up.
// Queries read the header under a brief lock of their own, while pixel work goes through Lock,
// RowPtr and Unlock, whose pointers hold only while the picture is locked. Functions that replace
// the block unlock and free the old one, then rebuild the GDI palette, which must match the colour
// table. The fills choose between palette indices and colour bytes by the picture's depth.
DIBImage selectionImage;
DIBImage previewImage;


namespace {
constexpr uint64_t kHeaderBytes = 40;
// Room for 256 four-byte entries, reserved even in true colour, so pixels normally start at byte
// 1064.
constexpr uint64_t kSlotBytes = 1024;
// Added to the block's size only. RowPtr steps by the plain stride, so the spare bytes gather
// after the last row and do not separate rows.
constexpr uint64_t kSpareBytesPerRow = 16;

// Colour count as the header describes it (the NumColors rule).
int ColorsOfHeader(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    // The cap matters to callers that copy the table into arrays of 256 entries.
    if (h.biClrUsed) return int(std::min<uint32_t>(h.biClrUsed, 256));
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Reads the header of a block without disturbing the image's lock count.
bool PeekHeader(HGLOBAL block, BITMAPINFOHEADER& out) {
    if (!block) return false;
    // GlobalLock counts its own nesting, so this works whether or not the picture is already
    // locked.
    const void* p = GlobalLock(block);
    if (!p) return false;
    std::memcpy(&out, p, sizeof out);
    GlobalUnlock(block);
    return true;
}
} // namespace

bool DibSizeAcceptable(int width, int height, int bitCount) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
    return DibBlockBytes(width, height, bitCount) != 0;
}

uint64_t DibBlockBytes(int width, int height, int bitCount) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return 0;
    // For 100 x 50 in 24 bits the stride is 300, giving 40 + 1024 + 50 * 316 = 16864 bytes.
    uint64_t bytes = kHeaderBytes + kSlotBytes +
                     uint64_t(height) * (DibStride(width, bitCount) + kSpareBytesPerRow);
    return bytes <= PictureMemoryCeiling() ? bytes : 0;
}

DIBImage::DIBImage() { backgroundRgb = DefaultBackgroundRgb(); }

DIBImage::~DIBImage() {
    // The block has to be unlocked before it is freed. The picture, its undo block and the GDI
    // palette are three separate possessions.
    ForceUnlock();
    if (hDib) GlobalFree(hDib);
    if (hUndoDib) GlobalFree(hUndoDib);
    if (hPalette) DeleteObject(hPalette);
}

// --- Locking ---------------------------------------------------------------------

void DIBImage::SetPointers() {
    lpHeader = reinterpret_cast<BITMAPINFOHEADER*>(lpDib);
    lpColors = reinterpret_cast<RGBQUAD*>(lpDib + kHeaderBytes);
    // An exact table has no unused slot behind it: with 16 colours the pixels start at 40 + 64 =
    // 104. The count comes from the header, so lpHeader must be set first.
    uint64_t slot = exactColorTable ? uint64_t(ColorsOfHeader(*lpHeader)) * 4 : kSlotBytes;
    lpBits = lpDib + kHeaderBytes + slot;
}

bool DIBImage::Lock() {
    if (!hDib) return false;
    // Only the outermost Lock pins the block and sets the pointers; nested calls just count, and
    // each successful one needs its own Unlock.
    if (lockCount++ > 0) return true;
    lpDib = static_cast<uint8_t*>(GlobalLock(hDib));
    if (!lpDib) {
        lockCount = 0;
        return false;
    }
    SetPointers();
    return true;
}

void DIBImage::Unlock() {
    // A surplus Unlock does nothing, so the count cannot go negative and spoil the next Lock.
    if (lockCount <= 0) {
        lockCount = 0;
        return;
    }
    if (--lockCount == 0) GlobalUnlock(hDib);
}

void DIBImage::ForceUnlock() {
    // One GlobalUnlock suffices however deep the nesting, because nested locks took only one
    // GlobalLock.
    if (lockCount > 0 && hDib) GlobalUnlock(hDib);
    lockCount = 0;
}

// --- Description -------------------------------------------------------------------

bool DIBImage::GetSize(int& width, int& height) const {
    BITMAPINFOHEADER h;
    if (!PeekHeader(hDib, h)) {
        // Zeros on failure let Width() and Height() ignore the result.
        width = height = 0;
        return false;
    }
    width = h.biWidth;
    height = h.biHeight;
    return true;
}

int DIBImage::Width() const {
    int w, h;
    GetSize(w, h);
    return w;
}
int DIBImage::Height() const {
    int w, h;
    GetSize(w, h);
    return h;
}

int DIBImage::NumColors() const {
    BITMAPINFOHEADER h;
    return PeekHeader(hDib, h) ? ColorsOfHeader(h) : 0;
}

int DIBImage::BitCount() const {
    BITMAPINFOHEADER h;
    return PeekHeader(hDib, h) ? h.biBitCount : 0;
}

uint64_t DIBImage::ColorTableBytes(bool fourBytes) const {
    return uint64_t(NumColors()) * (fourBytes ? 4 : 3);
}

uint64_t DIBImage::RowBytes() const {
    BITMAPINFOHEADER h;
    return PeekHeader(hDib, h) ? DibStride(h.biWidth, h.biBitCount) : 0;
}

// A negative height counts as 0; cast directly to an unsigned type it would become an enormous
// size.
uint64_t DIBImage::BitsBytes() const { return RowBytes() * uint64_t(std::max(0, Height())); }
uint64_t DIBImage::PackedBytes() const {
    return hDib ? kHeaderBytes + kSlotBytes + BitsBytes() : 0;
}

int DIBImage::SaveBitCount() const {
    BITMAPINFOHEADER h;
    if (!PeekHeader(hDib, h)) return 0;
    // The depth follows the number of colours, not the depth in memory: an 8-bit picture with 10
    // colours is saved in 4 bits, one with 200 in 8.
    int n = ColorsOfHeader(h);
    if (n == 0) return 24;
    if (n <= 2) return 1;
    if (n <= 16) return 4;
    return h.biBitCount;
}

uint64_t DIBImage::SaveRowBytes() const { return DibStride(Width(), SaveBitCount()); }
uint64_t DIBImage::SaveBitsBytes() const { return SaveRowBytes() * uint64_t(std::max(0, Height())); }
uint64_t DIBImage::SavePackedBytes(bool fourBytes) const {
    return hDib ? kHeaderBytes + ColorTableBytes(fourBytes) + SaveBitsBytes() : 0;
}

// Right and bottom are inclusive, unlike the usual RECT: 640 x 480 gives 639 and 479. Code that
// measures such a rectangle must add 1.
bool DIBImage::GetBounds(RECT* r) const {
    int w, h;
    if (!GetSize(w, h)) {
        *r = RECT{0, 0, 0, 0};
        return false;
    }
    *r = RECT{0, 0, w - 1, h - 1};
    return true;
}

bool DIBImage::ClipToBounds(RECT* r) const {
    RECT b;
    if (!GetBounds(&b)) return false;
    r->left = std::max(r->left, b.left);
    r->top = std::max(r->top, b.top);
    r->right = std::min(r->right, b.right);
    r->bottom = std::min(r->bottom, b.bottom);
    // Equal edges still mean one pixel. A rectangle wholly outside comes out inverted, such as
    // left 700 and right 639, and is reported as empty.
    return r->left <= r->right && r->top <= r->bottom;
}

uint8_t* DIBImage::RowPtr(int y) const {
    if (lockCount <= 0) return nullptr;
    uint64_t stride = DibStride(lpHeader->biWidth, lpHeader->biBitCount);
    // y counts from the top while storage starts at the bottom, so in a picture 480 rows high y =
    // 0 lies 479 strides in. The caller keeps y in range.
    return lpBits + uint64_t(lpHeader->biHeight - 1 - y) * stride;
}

// --- Handles and ownership ----------------------------------------------------------

void DIBImage::Attach(HGLOBAL handle) {
    // Takes ownership of the handle. It must not be the block already held, since that one is
    // freed first, and its layout must have the full 1024-byte colour slot.
    ForceUnlock();
    if (hDib) GlobalFree(hDib);
    hDib = handle;
    exactColorTable = false;
    RebuildPalette();
}

HGLOBAL DIBImage::Detach() {
    ForceUnlock();
    // Ownership passes to the caller. With no block left, RebuildPalette below deletes the old
    // palette and leaves none.
    HGLOBAL h = hDib;
    hDib = nullptr;
    exactColorTable = false;
    DiscardUndo();
    RebuildPalette();
    return h;
}

void DIBImage::Clear() {
    ForceUnlock();
    DiscardUndo();
    HGLOBAL h = Detach();
    if (h) GlobalFree(h);
}

void DIBImage::DiscardUndo() {
    if (hUndoDib) GlobalFree(hUndoDib);
    hUndoDib = nullptr;
    undoKind = 0;
}

HGLOBAL DIBImage::DuplicateDib() const {
    if (!hDib) return nullptr;
    BeginWait();
    // Copies the block as allocated, spare bytes included, so the duplicate has the same layout
    // and needs the same exactColorTable setting.
    uint64_t n = GlobalSize(hDib);
    HGLOBAL copy = GlobalAlloc(GHND, n);
    if (copy) {
        void* dst = GlobalLock(copy);
        const void* src = GlobalLock(hDib);
        if (dst && src) std::memcpy(dst, src, size_t(n));
        GlobalUnlock(hDib);
        GlobalUnlock(copy);
        if (!dst || !src) {
            GlobalFree(copy);
            copy = nullptr;
        }
    }
    // Failures fall through to here instead of returning early, which keeps BeginWait and EndWait
    // paired.
    EndWait();
    return copy;
}

bool DIBImage::CopyFrom(const DIBImage& other) {
    // Without this test Clear would free the very block about to be copied.
    if (&other == this) return hDib != nullptr;
    Clear();
    hDib = other.DuplicateDib();
    if (!hDib) return false;
    // The flag must travel with the block, or SetPointers would look for the pixels at the wrong
    // offset.
    exactColorTable = other.exactColorTable;
    backgroundRgb = other.backgroundRgb;
    backgroundIndex = other.backgroundIndex;
    fileType = other.fileType;
    fileWidth = other.fileWidth;
    fileHeight = other.fileHeight;
    RebuildPalette();
    return true;
}

HGLOBAL DIBImage::CreateClipboardDib() const {
    if (!hDib) return nullptr;
    BITMAPINFOHEADER h;
    if (!PeekHeader(hDib, h)) return nullptr;
    uint64_t colors = uint64_t(ColorsOfHeader(h)) * 4;
    uint64_t bits = DibStride(h.biWidth, h.biBitCount) * uint64_t(h.biHeight);
    HGLOBAL block = GlobalAlloc(GHND, kHeaderBytes + colors + bits);
    if (!block) return nullptr;
    auto* dst = static_cast<uint8_t*>(GlobalLock(block));
    const auto* src = static_cast<const uint8_t*>(GlobalLock(hDib));
    if (dst && src) {
        // The clipboard layout has pixels directly after the colours used, so the unused part of
        // the slot is dropped: with 16 colours they move from offset 1064 to 104.
        uint64_t slot = exactColorTable ? colors : kSlotBytes;
        std::memcpy(dst, src, kHeaderBytes + colors);
        std::memcpy(dst + kHeaderBytes + colors, src + kHeaderBytes + slot, size_t(bits));
    }
    GlobalUnlock(hDib);
    GlobalUnlock(block);
    if (!dst || !src) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

// --- Colour table and palette --------------------------------------------------------

void DIBImage::GetColorTable(RGBQUAD* dest) const {
    int n = NumColors();
    if (!n || !dest) return;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(hDib));
    // dest needs room for NumColors() entries, at most 256.
    if (p) std::memcpy(dest, p + kHeaderBytes, size_t(n) * 4);
    GlobalUnlock(hDib);
}

void DIBImage::SetColorTable(const RGBQUAD* src) {
    int n = NumColors();
    if (!n || !src) return;
    auto* p = static_cast<uint8_t*>(GlobalLock(hDib));
    // memmove allows src to point into this same table, as lpColors does.
    if (p) std::memmove(p + kHeaderBytes, src, size_t(n) * 4);
    GlobalUnlock(hDib);
    RebuildPalette();
}

bool DIBImage::FillLogPalette(LOGPALETTE* lp) const {
    int n = NumColors();
    if (!n || !lp) return false;
    RGBQUAD table[256];
    GetColorTable(table);
    lp->palVersion = 0x300;
    lp->palNumEntries = uint16_t(n);
    // The order changes here: RGBQUAD stores blue first, PALETTEENTRY red first.
    for (int i = 0; i < n; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    return true;
}

HPALETTE DIBImage::CreatePaletteHandle() const {
    int n = NumColors();
    if (!n) return nullptr;
    // LOGPALETTE holds one entry inline; room for n entries in all.
    alignas(LOGPALETTE) uint8_t buffer[sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY)];
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer);
    if (!FillLogPalette(lp)) return nullptr;
    return CreatePalette(lp);
}

void DIBImage::RebuildPalette() {
    // Any copy of the old handle is invalid from here on. A true-colour or empty picture ends up
    // with a null palette.
    if (hPalette) DeleteObject(hPalette);
    hPalette = CreatePaletteHandle();
}

int DIBImage::NearestIndex(uint32_t rgb) const {
    // Colour values here are 0x00RRGGBB; the platform takes 0x00BBGGRR.
    COLORREF c = RGB(int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255));
    UINT i = GetNearestPaletteIndex(hPalette, c);
    return i == CLR_INVALID ? -1 : int(i);
}

// --- Creation and filling -------------------------------------------------------------

int BuildUniformCube(int n, RGBQUAD* table, int levelsOut[3]) {
    if (n < 1) n = 1;
    if (n > 256) n = 256;
    // d becomes the largest edge whose cube fits in n: 100 gives 4, as 64 fits and 125 does not.
    int d = 1;
    while ((d + 1) * (d + 1) * (d + 1) <= n) ++d;
    int lv[3]; // red, green, blue
    if (n == 256) {
        lv[0] = 8; lv[1] = 8; lv[2] = 4;
    } else if (n < 12) {
        // Eight corner colours are the minimum, even for a smaller n, so a table passed in needs
        // room for at least eight entries.
        lv[0] = 2; lv[1] = 2; lv[2] = 2;
    } else if (n < 18) {
        lv[0] = 2; lv[1] = 3; lv[2] = 2;
    } else if (n < 24) {
        lv[0] = 3; lv[1] = 3; lv[2] = 2;
    } else if (n < 27) {
        lv[0] = 3; lv[1] = 4; lv[2] = 2;
    } else if (n < 36) {
        lv[0] = 3; lv[1] = 3; lv[2] = 3;
    } else {
        // Scales the edge by about 1.04, 1.39 and 0.69, giving green the most steps and blue the
        // fewest: d = 4 yields 4, 5 and 2.
        lv[0] = int(uint16_t(d * 266) >> 8);
        lv[1] = int(uint16_t(d * 355) >> 8);
        lv[2] = int(uint16_t(d * 177) >> 8);
        for (int& l : lv) l = std::max(l, 1);
    }
    int total = lv[0] * lv[1] * lv[2];
    if (n != 256) {
        bool changed = true;
        while (changed) {
            changed = false;
            // Adds a level per channel while the product still fits. For n = 100, 4 x 5 x 2 = 40
            // grows to 60 with blue, 72 with green and 90 with red; the next step needs at least
            // 105, so 5 x 6 x 3 stays.
            for (int c : {2, 1, 0}) { // blue, green, red
                int t = (total / lv[c]) * (lv[c] + 1);
                if (n >= t) {
                    ++lv[c];
                    total = t;
                    changed = true;
                }
            }
        }
    }
    if (levelsOut) std::copy(lv, lv + 3, levelsOut);
    // Spreads the levels evenly from 0 to 255 with rounding: three levels give 0, 128 and 255. A
    // single level gives 0 and avoids dividing by zero.
    auto level = [](int j, int L) { return L > 1 ? (j * 255 + (L - 1) / 2) / (L - 1) : 0; };
    int k = 0;
    // Blue runs fastest, so an entry's index is (r * greens + g) * blues + b.
    for (int r = 0; r < lv[0]; ++r)
        for (int g = 0; g < lv[1]; ++g)
            for (int b = 0; b < lv[2]; ++b, ++k)
                if (k < 256 && table)
                    table[k] = RGBQUAD{uint8_t(level(b, lv[2])), uint8_t(level(g, lv[1])),
                                       uint8_t(level(r, lv[0])), 0};
    return total;
}

bool DIBImage::Create(const int size[2], bool trueColor, const RGBQUAD* colors, int numColors,
                      int bgIndex) {
    // The old picture and its undo go before the size is checked, so a refused size leaves the
    // image empty.
    Clear();
    pageCount = 1;
    storedOrientation = 0;
    metadata = PictureMetadata{};
    int width = size[0], height = size[1];
    int bits = trueColor ? 24 : 8;
    uint64_t blockBytes = DibBlockBytes(width, height, bits);
    if (!blockBytes) return false;

    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(bits);
    RGBQUAD table[256]{};
    if (trueColor) {
        backgroundRgb = DefaultBackgroundRgb();
    } else {
        // An unusable count becomes 256, and then colors, when given, must supply 256 entries.
        if (numColors <= 0 || numColors > 256) numColors = 256;
        h.biClrUsed = h.biClrImportant = uint32_t(numColors);
        backgroundIndex = bgIndex;
        if (colors) std::memcpy(table, colors, size_t(numColors) * 4);
        else BuildUniformCube(numColors, table);
    }
    // The header field has 32 bits; a larger picture stores the maximum rather than a wrapped
    // size.
    h.biSizeImage = uint32_t(std::min<uint64_t>(DibStride(width, bits) * uint64_t(height),
                                                0xFFFFFFFFu));

    // GHND zeroes the block, so pixels start as index 0 or black and the spare bytes as zero.
    HGLOBAL block = GlobalAlloc(GHND, blockBytes);
    if (!block) return false;
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(p, &h, sizeof h);
    if (!trueColor) std::memcpy(p + kHeaderBytes, table, sizeof table);
    GlobalUnlock(block);
    // The block is taken over only once header and table are in place, so the earlier failures
    // leave no half-made picture.
    hDib = block;
    exactColorTable = false;
    RebuildPalette();
    return true;
}

bool DIBImage::CreateFilled(const int size[2], bool trueColor, const RGBQUAD* colors,
                            int numColors, int bgIndex) {
    if (!Create(size, trueColor, colors, numColors, bgIndex)) return false;
    RECT all;
    GetBounds(&all);
    FillBackground(&all);
    return true;
}

void DIBImage::FillBackground(const RECT* r) {
    if (IsTrueColor()) FillRectRgb(r, backgroundRgb);
    else FillRectIndex(r, backgroundIndex);
}

void DIBImage::FillRectIndex(const RECT* rect, int index) {
    if (!hDib || !rect) return;
    if (IsTrueColor()) {
        // An index means nothing in true colour, so the background colour is used and the index
        // ignored.
        FillRectRgb(rect, backgroundRgb);
        return;
    }
    RECT r = *rect;
    if (!ClipToBounds(&r)) return;
    if (!Lock()) return;
    // An index outside the table falls back to entry 0.
    uint8_t value = (index >= 0 && index < NumColors()) ? uint8_t(index) : 0;
    // Going from the bottom row up follows ascending memory addresses.
    for (int y = r.bottom; y >= r.top; --y)
        std::memset(RowPtr(y) + r.left, value, size_t(r.right - r.left + 1));
    Unlock();
}

void DIBImage::FillRectRgb(const RECT* rect, uint32_t rgb) {
    if (!hDib || !rect) return;
    if (!IsTrueColor()) {
        if (!hPalette) RebuildPalette();
        // A palette picture cannot store the colour itself, so the closest entry is filled in, or
        // entry 0 when the lookup fails.
        int nearest = NearestIndex(rgb);
        FillRectIndex(rect, nearest < 0 ? 0 : nearest);
        return;
    }
    RECT r = *rect;
    if (!ClipToBounds(&r)) return;
    if (!Lock()) return;
    // Splits 0x00RRGGBB: 0xFF8000 gives red 255, green 128 and blue 0, stored below with blue
    // first.
    uint8_t b = uint8_t(rgb & 255), g = uint8_t((rgb >> 8) & 255), red = uint8_t((rgb >> 16) & 255);
    for (int y = r.bottom; y >= r.top; --y) {
        uint8_t* p = RowPtr(y) + uint64_t(r.left) * 3;
        for (int x = r.left; x <= r.right; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = red;
        }
    }
    Unlock();
}

void DIBImage::SetBackgroundRgb(uint32_t rgb) {
    backgroundRgb = rgb;
    // The default changes too, so images constructed or created in true colour later start with
    // this background.
    SetDefaultBackgroundRgb(rgb);
}

// --- Codec support -------------------------------------------------------------------

int DIBImage::IoMode() const {
    // Gives 0 without a run, 2 for a write and 1 for probe, read and preview alike.
    if (!run) return 0;
    return run->Mode() == CodecMode::Write ? 2 : 1;
}
