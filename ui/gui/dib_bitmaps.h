// Packed DIBs to and from device bitmaps through a screen display context, and a
// snapshot of the system palette.
#pragma once
#include "platform/win.h"

// A packed DIB in a new zero-filled block from a device bitmap: a 40-byte header, a
// 1024-byte colour table, then the rows (bitsOffset is always 1064). Bit count 0 takes
// the bitmap's own depth; above 8 becomes 24. The palette (the default palette when
// null) gives the colours of 8 bits or fewer. Null on failure, nothing left allocated.
HGLOBAL DibFromBitmap(HBITMAP bitmap, DWORD compression, int bitCount, HPALETTE palette,
                      uint64_t* bitsOffset = nullptr);
// A device bitmap from a packed DIB whose pixels follow its header and its colour
// table (`tableEntries` 4-byte entries; -1: the count its header gives). Null on failure.
HBITMAP BitmapFromDib(HGLOBAL dib, HPALETTE palette, int tableEntries = -1);
// A logical palette (version 0x300, 256 entries) of the current system palette.
HPALETTE SystemPaletteSnapshot();
