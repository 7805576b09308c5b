// GDI objects that carry only data (logical palettes) live in the core layer so that
// the picture container can make and query palettes without a display. The window
// layer derives its own objects (brushes, pens, fonts, bitmaps, regions) from GdiObject.
#pragma once
#include "platform/win_types.h"
#include <vector>

struct GdiObject {
    enum Kind { Palette, Brush, Pen, Font, Bitmap, Region, Other };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false; // stock objects are never deleted
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(Palette) {}
    std::vector<PALETTEENTRY> entries;
};

HPALETTE CreatePalette(const LOGPALETTE* logPalette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* in);
// Deterministic nearest colour: the least squared RGB distance, ties to the lowest index.
// CLR_INVALID when the palette is missing or empty.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectKind(HGDIOBJ object); // GdiObject::Kind, or -1

constexpr UINT CLR_INVALID = 0xFFFFFFFF;
