/*
 * Implements palette handles as pointers to heap objects that CreatePalette allocates and
 * DeleteObject frees. The palette calls first check the handle's kind through AsPalette, then work
 * directly on the object's entry list, whose length stays fixed after creation.
 */
#include "platform/gdi_objects.h"

#include <new>

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024) return nullptr;
    auto* p = new (std::nothrow) PaletteObject;
    if (!p) return nullptr;
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return p;
}

// Turns null or another kind of object into null, which callers report as 0 or CLR_INVALID.
static PaletteObject* AsPalette(HPALETTE h) {
    return (h && h->kind == GdiObject::Palette) ? static_cast<PaletteObject*>(h) : nullptr;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
    PaletteObject* p = AsPalette(palette);
    if (!p) return 0;
    // Without an output buffer the call asks for the total number of entries, whatever the start
    // and count.
    if (!out) return UINT(p->entries.size());
    UINT n = 0;
    // Stops at the end of the palette: start 250 and count 10 on 256 entries copies 6.
    for (UINT i = start; i < p->entries.size() && n < count; ++i) out[n++] = p->entries[i];
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* in) {
    PaletteObject* p = AsPalette(palette);
    if (!p || !in) return 0;
    UINT n = 0;
    for (UINT i = start; i < p->entries.size() && n < count; ++i) p->entries[i] = in[n++];
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    PaletteObject* p = AsPalette(palette);
    if (!p || p->entries.empty()) return CLR_INVALID;
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    UINT best = 0;
    long bestDist = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        // Squared distance needs no root, since only the order matters.
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) { // strict: ties keep the lower index
            bestDist = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Stock objects are shared, so they are refused and stay alive.
    if (!object || object->stock) return FALSE;
    delete object;
    return TRUE;
}

int GetObjectKind(HGDIOBJ object) { return object ? int(object->kind) : -1; }
