// What a view draws when it does not show a picture at 1:1: copies of the picture in
// 24-bit DIB layout, reduced by area averaging (every view pixel the mean of the picture
// area it covers) or enlarged with square pixels (nearest). The picture itself never
// changes; these are made from it and thrown away when it changes.
#pragma once
#include "document/view_scale.h"
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

class DIBImage;

// A 24-bit picture in DIB layout: bottom-up rows of `stride` bytes, blue, green, red.
struct ScreenPicture {
    int width = 0, height = 0;
    uint64_t stride = 0;
    std::vector<uint8_t> bits;

    bool Empty() const { return width <= 0 || height <= 0; }
    // False (and empty) when the memory cannot be had.
    bool Allocate(int w, int h);
    void Clear();
    // Row y, 0 the top.
    uint8_t* Row(int y) { return bits.data() + uint64_t(height - 1 - y) * stride; }
    const uint8_t* Row(int y) const { return bits.data() + uint64_t(height - 1 - y) * stride; }
};

// Rows of a picture to read from: a locked DIBImage (8 or 24 bits) or a ScreenPicture.
struct PixelSource {
    const uint8_t* bits = nullptr;
    uint64_t stride = 0;
    int width = 0, height = 0;
    int bytesPerPixel = 3;
    const RGBQUAD* colors = nullptr; // the colour table of an 8-bit picture

    static PixelSource Of(const DIBImage& locked);
    static PixelSource Of(const ScreenPicture& picture);
    // Every k-th row of this one (the middle row of each k): a cheap, still area
    // averaged sideways, source for a result many times smaller.
    PixelSource RowsApart(int k) const;
    const uint8_t* Row(int y) const { return bits + uint64_t(height - 1 - y) * stride; }
};

// The part `band` (view coordinates, exclusive, inside the scaled picture) of `source`
// shown at scale s (above 1:1): view pixel (x, y) is picture pixel
// (ToPicture(x), ToPicture(y)). False when memory fails.
bool EnlargeBand(const PixelSource& source, ViewScale s, const RECT& band, ScreenPicture& out);

// The whole of `source` at scale s (below 1:1), each view pixel the average of the area
// [ToPicture-exact edges) it covers, weighted by how much of each pixel lies inside.
// False when memory fails.
bool AreaReduce(const PixelSource& source, ViewScale s, ScreenPicture& out);

// The whole of `source` reduced to width x height (each no larger than the source's),
// area averaged on each axis by its own ratio. False when memory fails.
bool AreaReduceTo(const PixelSource& source, int width, int height, ScreenPicture& out);

// Halved copies of one picture (1/2, 1/4, 1/8, 1/16), each the 2 x 2 average of the one
// before, so that any reduction reads a level two to four times as fine as its result.
class ViewPyramid {
public:
    // From the picture (locked); false (and empty) when memory fails.
    bool Build(const PixelSource& picture);
    void Clear() { levels.clear(); }
    bool Built() const { return !levels.empty(); }
    uint64_t Bytes() const;
    int LevelCount() const { return int(levels.size()); }
    const ScreenPicture& Level(int i) const { return levels[size_t(i)]; } // 0: 1/2

    // The picture at scale s (below 1:1), area averaged from the coarsest level at least
    // twice as fine as the result (the picture itself for 1/4 < s < 1).
    // `picture` is the one the pyramid was built from.
    bool Reduce(const PixelSource& picture, ViewScale s, ScreenPicture& out) const;
    // The same to an exact size (a thumbnail), from the level the smaller ratio allows.
    bool ReduceTo(const PixelSource& picture, int width, int height, ScreenPicture& out) const;

private:
    int LevelFor(double step) const; // -1: the picture itself

    std::vector<ScreenPicture> levels;
};
