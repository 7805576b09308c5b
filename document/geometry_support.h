// Helpers shared by the geometric operations: nearest colours and row buffers.
#pragma once
#include "platform/win_types.h"

#include <cstdint>

namespace geometry {

// The entry of a colour table nearest to a colour: least squared RGB distance, ties to
// the lowest index. This is the platform's nearest-palette-index rule, applied to the
// table itself so that it also works while an image has no palette handle.
int NearestTableIndex(const RGBQUAD* table, int n, int red, int green, int blue);

// map[k] = nearest entry of `to` for every colour k of `from` (identity when the two
// tables are equal); entries from fromCount up to 255 map to 0.
void BuildNearestMap(const RGBQUAD* from, int fromCount, const RGBQUAD* to, int toCount,
                     uint8_t map[256]);

// Exact nearest entries of one colour table for true-colour pixels, remembered in a
// small cache because neighbouring pixels repeat their colours.
class NearestColorCache {
  public:
    NearestColorCache(const RGBQUAD* table, int n);
    uint8_t Lookup(uint8_t blue, uint8_t green, uint8_t red);

  private:
    static constexpr int kSlots = 4096;
    const RGBQUAD* table;
    int count;
    uint32_t keys[kSlots];
    uint8_t values[kSlots];
};

// A zero-filled work buffer from the global allocator (so that memory steering reaches
// it); null data when the allocation failed.
class WorkBuffer {
  public:
    explicit WorkBuffer(uint64_t bytes);
    ~WorkBuffer();
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    uint8_t* data() const { return bytes; }

  private:
    HGLOBAL handle = nullptr;
    uint8_t* bytes = nullptr;
};

} // namespace geometry
