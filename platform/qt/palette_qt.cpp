// Logical palettes on device contexts and the system palette of an emulated palette
// display: reserved static colours at both ends, the free entries taken by the
// foreground palette, and WM_PALETTECHANGED to the other top-level windows when
// realising changed the system palette.
#include "platform/qt/gdi_internal.h"

namespace layer {
namespace {
// Filled on first use by Build. The two ends hold the reserved colours, and RealizePalette
// rewrites the entries between them.
std::vector<PALETTEENTRY> systemPalette;
// A slot holding 0 has not been worked out yet. Whatever changes systemPalette must clear this
// too, or old answers survive.
std::vector<QRgb> nearestCache; // 15-bit colour -> nearest system colour
// Set while WM_PALETTECHANGED goes out, so a window that realises its own palette in response
// doesn't start a second round inside the first.
bool broadcasting = false;

// Only a different size causes a rebuild; otherwise the realised colours would be lost at each
// call.
void Build() {
    const auto& p = steering::CurrentDisplayProfile();
    int size = std::max(2, p.paletteSize);
    if (int(systemPalette.size()) == size) return;
    systemPalette.assign(size_t(size), PALETTEENTRY{0, 0, 0, 0});
    auto* def = AsPaletteObj(GetStockObject(DEFAULT_PALETTE));
    // With 256 entries, 20 reserved and a default palette of 20, half is 10: its first ten colours
    // go to 0-9, its last ten to 246-255.
    int half = std::min(p.reservedColors, int(def->entries.size())) / 2;
    for (int i = 0; i < half; ++i) {
        systemPalette[size_t(i)] = def->entries[size_t(i)];
        systemPalette[size_t(size - half + i)] = def->entries[def->entries.size() - size_t(half) + size_t(i)];
    }
    nearestCache.clear();
}
bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}
} // namespace

const std::vector<PALETTEENTRY>& SystemPalette() {
    Build();
    return systemPalette;
}
void ResetSystemPalette() {
    // An empty palette never matches the wanted size, which is at least 2, so Build must refill
    // it.
    systemPalette.clear();
    Build();
}

QRgb NearestSystemColor(QRgb c) {
    Build();
    if (nearestCache.empty()) nearestCache.assign(32768, 0);
    // Five bits per channel: (255, 128, 0) gives 31, 16, 0 and key 32256. Colours sharing a key
    // share the answer found for the first one asked.
    int key = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
    if (nearestCache[size_t(key)]) return nearestCache[size_t(key)];
    long best = -1;
    QRgb out = 0;
    for (const PALETTEENTRY& e : systemPalette) {
        long dr = e.peRed - qRed(c), dg = e.peGreen - qGreen(c), db = e.peBlue - qBlue(c);
        long d = dr * dr + dg * dg + db * db;
        // On a tie the lower index wins.
        if (best < 0 || d < best) {
            best = d;
            out = qRgb(e.peRed, e.peGreen, e.peBlue);
        }
    }
    // The opaque alpha keeps a cached black from reading as an unfilled slot.
    nearestCache[size_t(key)] = out | 0xFF000000;
    return out;
}
} // namespace layer

using namespace layer;

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL background) {
    if (!ValidDc(hdc) || !AsPaletteObj(palette)) return nullptr;
    HPALETTE old = hdc->st.palette;
    // Selecting only notes the palette and its background flag; the system palette changes when
    // RealizePalette runs.
    hdc->st.palette = palette;
    hdc->paletteBackground = background != 0;
    return old;
}

UINT RealizePalette(HDC hdc) {
    if (!ValidDc(hdc)) return 0;
    const auto& prof = steering::CurrentDisplayProfile();
    if (!prof.paletteDevice) return 0;
    PaletteObject* p = AsPaletteObj(hdc->st.palette);
    if (!p || p->stock || hdc->paletteBackground) return 0;
    Build();
    int size = int(systemPalette.size());
    int half = prof.reservedColors / 2;
    // With 256 entries and 20 reserved, the free range is 10 to 245.
    int firstFree = half, lastFree = size - half - 1;
    // The foreground palette takes the free entries in its own order; colours that a
    // static entry already shows are not copied.
    std::vector<PALETTEENTRY> next(systemPalette);
    int slot = firstFree;
    for (const PALETTEENTRY& e : p->entries) {
        bool statically = false;
        for (int i = 0; i < half && !statically; ++i)
            statically = Same(systemPalette[size_t(i)], e) || Same(systemPalette[size_t(size - 1 - i)], e);
        if (statically) continue;
        bool dup = false;
        // Only slots filled in this pass are searched, so a colour left by an earlier palette
        // doesn't count as a duplicate. Colours that find no free slot are dropped.
        for (int i = firstFree; i < slot && !dup; ++i) dup = Same(next[size_t(i)], e);
        if (dup || slot > lastFree) continue;
        next[size_t(slot++)] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
    }
    UINT changed = 0;
    // Slots past the last one filled keep their former colours and aren't counted.
    for (int i = firstFree; i <= lastFree; ++i)
        if (!Same(next[size_t(i)], systemPalette[size_t(i)]) && i < slot) ++changed;
    // The new colours must be in place before the broadcast, since receivers may read the system
    // palette or realise against it.
    for (int i = firstFree; i < slot; ++i) systemPalette[size_t(i)] = next[size_t(i)];
    nearestCache.clear();
    if (changed && !broadcasting) {
        broadcasting = true;
        // Without a window behind the context, from is null and every living top-level window is
        // told.
        HWND from = hdc->hwnd ? TopLevelOf(hdc->hwnd) : nullptr;
        for (HWND h : TopLevelWindows())
            if (h != from && Alive(h)) SendMessage(h, WM_PALETTECHANGED, WPARAM(from), 0);
        broadcasting = false;
    }
    return changed;
}

// There is no mapping to reset, as RealizePalette works out its slots afresh each time.
BOOL UnrealizeObject(HGDIOBJ object) { return object ? TRUE : FALSE; }

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries) {
    const auto& sys = SystemPalette();
    if (!steering::CurrentDisplayProfile().paletteDevice) return 0;
    if (!entries) return UINT(sys.size());
    UINT n = 0;
    // The copy stops at the palette's end: start 250 and count 10 on 256 entries yield 6.
    for (UINT i = start; i < sys.size() && n < count; ++i) entries[n++] = sys[i];
    return n;
}

UINT GetSystemPaletteUse(HDC) { return 1; } // SYSPAL_STATIC

BOOL ResizePalette(HPALETTE palette, UINT entries) {
    PaletteObject* p = AsPaletteObj(palette);
    if (!p || entries == 0 || entries > 1024) return FALSE;
    // Growing adds black entries at the end; shrinking drops the last ones.
    p->entries.resize(entries, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

void AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    SetPaletteEntries(palette, start, count, entries);
}
