/*
 * Converts between device bitmaps and packed DIBs in global memory, with GDI calls on the screen's
 * device context. Both directions select and realize a palette there before converting, then put
 * the earlier one back and release the context. DibFromBitmap keeps room for 256 table entries
 * whatever the depth, while BitmapFromDib works out the pixel position from the header size and an
 * entry count, so a block from the first needs a count of 256 in the second: 40 + 256 * 4 = 1064.
 */
#include "ui/gui/dib_bitmaps.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint64_t kHeader = 40, kTable = 1024;

int TableEntriesOf(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    // A count above 256 is capped; with biClrUsed 0 the depth decides, so 4 bits give 1 << 4 = 16
    // entries.
    if (h.biClrUsed) return int(h.biClrUsed > 256 ? 256 : h.biClrUsed);
    return 1 << h.biBitCount;
}
} // namespace

HGLOBAL DibFromBitmap(HBITMAP bitmap, DWORD compression, int bitCount, HPALETTE palette,
                      uint64_t* bitsOffset) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return nullptr;
    if (bitCount == 0) bitCount = bm.bmPlanes * bm.bmBitsPixel;
    if (bitCount > 8) bitCount = 24;
    HGLOBAL block = GlobalAlloc(GHND, kHeader + kTable);
    if (!block) return nullptr;
    HDC screen = GetDC(nullptr);
    HPALETTE old = SelectPalette(screen, palette ? palette : HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen);
    auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
    bool ok = info != nullptr;
    if (ok) {
        info->bmiHeader.biSize = 40;
        info->bmiHeader.biBitCount = uint16_t(bitCount);
        info->bmiHeader.biCompression = compression;
        // With no pixel buffer this call only completes the header, whose biSizeImage then sizes
        // the block.
        ok = GetDIBits(screen, bitmap, 0, UINT(bm.bmHeight), nullptr, info, DIB_RGB_COLORS) != 0;
    }
    uint64_t image = 0;
    if (ok) {
        image = info->bmiHeader.biSizeImage;
        // Without a reported size, rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits,
        // which take 8 words or 32 bytes. Compressed data gets half as much again.
        if (!image) {
            image = ((uint64_t(info->bmiHeader.biWidth) * uint64_t(bitCount) + 31) / 32) * 4 *
                    uint64_t(info->bmiHeader.biHeight);
            if (compression != BI_RGB) image = image * 3 / 2;
        }
        // The block has to be unlocked before it can move, and info must be fetched again
        // afterwards.
        GlobalUnlock(block);
        HGLOBAL grown = GlobalReAlloc(block, kHeader + kTable + image, GMEM_MOVEABLE | GMEM_ZEROINIT);
        ok = grown != nullptr;
        // A failed GlobalReAlloc leaves the old block valid, so block still names it and the
        // cleanup frees it.
        if (ok) block = grown;
        info = ok ? static_cast<BITMAPINFO*>(GlobalLock(block)) : nullptr;
        ok = info != nullptr;
    }
    if (ok)
        ok = GetDIBits(screen, bitmap, 0, UINT(bm.bmHeight),
                       reinterpret_cast<uint8_t*>(info) + kHeader + kTable, info, DIB_RGB_COLORS) != 0;
    if (info) GlobalUnlock(block);
    SelectPalette(screen, old, FALSE);
    ReleaseDC(nullptr, screen);
    if (!ok) {
        GlobalFree(block);
        return nullptr;
    }
    if (bitsOffset) *bitsOffset = kHeader + kTable;
    return block;
}

HBITMAP BitmapFromDib(HGLOBAL dib, HPALETTE palette, int tableEntries) {
    if (!dib) return nullptr;
    auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
    if (!p) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(p);
    int entries = tableEntries >= 0 ? tableEntries : TableEntriesOf(info->bmiHeader);
    HDC screen = GetDC(nullptr);
    HPALETTE old = SelectPalette(screen, palette ? palette : HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                    p + info->bmiHeader.biSize + uint64_t(entries) * 4, info,
                                    DIB_RGB_COLORS);
    SelectPalette(screen, old, FALSE);
    ReleaseDC(nullptr, screen);
    GlobalUnlock(dib);
    return bitmap;
}

HPALETTE SystemPaletteSnapshot() {
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    HDC screen = GetDC(nullptr);
    // The storage starts zero-filled, so entries this call does not supply stay black.
    GetSystemPaletteEntries(screen, 0, 256, lp->palPalEntry);
    ReleaseDC(nullptr, screen);
    return CreatePalette(lp);
}
