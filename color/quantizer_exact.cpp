// Exact palettes. While colours are counted, the distinct colours are kept as well (up to
// 256). A picture with no more colours than its palette gets a palette of exactly those
// colours, and each of its pixels maps to its own colour: the median cut would replace
// them by the averages of 5-bit cell centres.
#include "color/quantizer_state.h"

#include <algorithm>
#include <cstring>

namespace quantizer_detail {

void ForgetDistinctColours(State& q) {
    ColourSet& s = q.distinct;
    for (int k = 0; k < s.count; ++k)
        s.cellKey[CellOfKey(s.keys[k])] = 0;
    if (s.count) std::memset(s.slots, 0, sizeof s.slots);
    s.count = 0;
    s.overflow = false;
    std::memset(q.sourceSeen, 0, sizeof q.sourceSeen);
}

namespace {

void Insert(ColourSet& s, uint32_t key) {
    int cell = CellOfKey(key);
    if (s.cellKey[cell] == key) return;
    for (int i = HashSlot(key);; i = (i + 1) & (ColourSet::kSlots - 1)) {
        if (s.slots[i] == key) return;
        if (!s.slots[i]) {
            if (s.count == 256) {
                s.overflow = true;
                return;
            }
            s.slots[i] = key;
            s.keys[s.count++] = key;
            if (!s.cellKey[cell]) s.cellKey[cell] = key;
            return;
        }
    }
}

RGBQUAD QuadOf(uint32_t key) {
    return RGBQUAD{uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), 0};
}

void SetEntry(State& q, int i, const RGBQUAD& c) {
    RGBQUAD& e = q.map[i];
    e.rgbBlue = c.rgbBlue;
    e.rgbGreen = c.rgbGreen;
    e.rgbRed = c.rgbRed;
}

// The exact lookup for the current map: every entry's colour to its first index.
void BuildExactIndex(State& q) {
    ExactIndex& e = q.exact;
    std::memset(e.keys, 0, sizeof e.keys);
    for (int j = 0; j < e.cellCount; ++j)
        e.cellKey[e.cellsUsed[j]] = 0;
    e.cellCount = 0;
    for (int i = 0; i < q.count; ++i) {
        const RGBQUAD& c = q.map[i];
        uint32_t key = KeyOf(c.rgbRed, c.rgbGreen, c.rgbBlue);
        int cell = CellOfKey(key);
        if (!e.cellKey[cell]) {
            e.cellKey[cell] = key;
            e.cellIndex[cell] = uint8_t(i);
            e.cellsUsed[e.cellCount++] = uint16_t(cell);
        } else if (e.cellKey[cell] == key) {
            continue; // an earlier entry has this colour
        }
        for (int s = HashSlot(key);; s = (s + 1) & (ColourSet::kSlots - 1)) {
            if (q.exact.keys[s] == key) break;
            if (!q.exact.keys[s]) {
                q.exact.keys[s] = key;
                q.exact.index[s] = uint8_t(i);
                break;
            }
        }
    }
}

} // namespace

void TrackRgbRow(State& q, const uint8_t* row, int width) {
    ColourSet& s = q.distinct;
    for (int x = 0; x < width && !s.overflow; ++x, row += 3) {
        uint32_t key = KeyOf(row[2], row[1], row[0]);
        if (s.cellKey[CellOf(row[2], row[1], row[0])] != key) Insert(s, key);
    }
}

void TrackIndexRow(State& q, const uint8_t* row, int width) {
    ColourSet& s = q.distinct;
    for (int x = 0; x < width && !s.overflow; ++x) {
        int k = row[x];
        if (q.sourceSeen[k]) continue;
        q.sourceSeen[k] = true;
        const RGBQUAD& c = q.sourcePalette[k];
        Insert(s, KeyOf(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
}

// The layouts of SelectColors with their fixed colours: 8 at each end for 16 colours or
// more, black and white at the ends below. The counted colours that are not fixed ones
// go where the median cut puts its colours when they fit there; otherwise the palette
// holds the counted colours alone, in order of value. Unused entries are black.
bool SelectExactColors(State& q, int n) {
    const ColourSet& s = q.distinct;
    int capacity = std::max(n, 2);
    if (s.overflow || s.count == 0 || s.count > capacity) return false;

    const RGBQUAD* vga = Vga16Palette();
    RGBQUAD fixed[16];
    int fixedAt[16], fixedCount = 0, first = 0, room = 0;
    auto addFixed = [&](int at, const RGBQUAD& c) {
        fixedAt[fixedCount] = at;
        fixed[fixedCount++] = c;
    };
    if (n >= 16) {
        for (int i = 0; i < 8; ++i)
            addFixed(i, vga[i]);
        for (int i = 0; i < 8; ++i)
            addFixed(n - 8 + i, vga[8 + i]);
        first = 8;
        room = n - 16;
    } else {
        addFixed(0, RGBQUAD{0, 0, 0, 0});
        addFixed(capacity - 1, RGBQUAD{255, 255, 255, 0});
        first = 1;
        room = capacity - 2;
    }

    uint32_t sorted[256], others[256];
    std::copy(s.keys, s.keys + s.count, sorted);
    std::sort(sorted, sorted + s.count);
    int otherCount = 0;
    for (int k = 0; k < s.count; ++k) {
        bool isFixed = false;
        for (int f = 0; f < fixedCount && !isFixed; ++f)
            isFixed = KeyOf(fixed[f].rgbRed, fixed[f].rgbGreen, fixed[f].rgbBlue) == sorted[k];
        if (!isFixed) others[otherCount++] = sorted[k];
    }

    for (int i = 0; i < 256; ++i)
        SetEntry(q, i, RGBQUAD{0, 0, 0, 0});
    if (otherCount <= room) {
        for (int f = 0; f < fixedCount; ++f)
            SetEntry(q, fixedAt[f], fixed[f]);
        for (int k = 0; k < otherCount; ++k)
            SetEntry(q, first + k, QuadOf(others[k]));
    } else {
        for (int k = 0; k < s.count; ++k)
            SetEntry(q, k, QuadOf(sorted[k]));
    }
    q.count = capacity;
    BuildExactIndex(q);
    return true;
}

} // namespace quantizer_detail
