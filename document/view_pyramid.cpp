/*
 * Scales a picture into 24-bit view pictures. A PixelSource borrows the pixels of a locked image
 * or of a ScreenPicture, so the same loops read both. Enlarging repeats the nearest pixel, while
 * reducing averages by area, with bands of output rows shared out among threads. Build halves the
 * picture level by level; Reduce and ReduceTo then start from the coarsest level still fine
 * enough, or from the picture itself, so they need the picture that Build was given.
 */
#include "document/view_pyramid.h"

#include "document/dib_image.h"
#include "document/parallel_bands.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
constexpr int kFinestLevelDivisor = 16; // the last level kept: 1/16

// Blue, green, red of pixel x of a source row.
inline void PixelAt(const PixelSource& s, const uint8_t* row, int x, float out[3]) {
    if (s.bytesPerPixel == 1) {
        const RGBQUAD& c = s.colors[row[x]];
        out[0] = c.rgbBlue;
        out[1] = c.rgbGreen;
        out[2] = c.rgbRed;
    } else {
        const uint8_t* p = row + 3 * x;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
    }
}

// Adding a half before the cut rounds to nearest (99.5 gives 100); the clamp keeps the result
// within a byte.
inline uint8_t ToByte(float v) {
    return uint8_t(std::clamp(int(v + 0.5f), 0, 255));
}

// One output pixel's share of the source: the source pixels [first, first + count) with
// their weights (summing to 1).
struct Taps {
    std::vector<int> first, count;
    std::vector<float> weights; // count per output, in order
    std::vector<size_t> offset; // into weights
};

// Output pixel o covers [o * step, (o + 1) * step) of a source `length` long, cut at its
// end (the last output pixel may reach past it when the scaled length was rounded).
Taps MakeTaps(int outLength, double step, int length) {
    Taps t;
    t.first.resize(size_t(outLength));
    t.count.resize(size_t(outLength));
    t.offset.resize(size_t(outLength));
    for (int o = 0; o < outLength; ++o) {
        // With length 5 and step 2.5, output 0 spans 0 to 2.5 and takes pixels 0, 1, 2 at 0.4,
        // 0.4, 0.2; output 1 shares pixel 2 and takes 0.2, 0.4, 0.4.
        double a = std::min(double(length), o * step);
        double b = std::min(double(length), (o + 1) * step);
        if (b - a < 1e-9) { // rounding left nothing: the last source pixel
            // Going back a whole step, and at least one pixel, keeps total above zero: with length
            // 5 and step 2, output 3 would start at 6, so it averages pixels 3 and 4.
            a = std::max(0.0, double(length) - std::max(step, 1.0));
            b = double(length);
        }
        int i0 = int(std::floor(a)), i1 = std::min(length, int(std::ceil(b)));
        t.first[size_t(o)] = i0;
        t.count[size_t(o)] = i1 - i0;
        t.offset[size_t(o)] = t.weights.size();
        double total = b - a;
        for (int i = i0; i < i1; ++i) {
            double w = std::min(b, double(i + 1)) - std::max(a, double(i));
            t.weights.push_back(float(std::max(0.0, w) / total));
        }
    }
    return t;
}

// The box resample of `src` to outW x outH, stepX and stepY source pixels per output
// pixel.
bool BoxResample(const PixelSource& src, double stepX, double stepY, int outW, int outH,
                 ScreenPicture& out) {
    if (!out.Allocate(outW, outH)) return false;
    const Taps tx = MakeTaps(outW, stepX, src.width);
    const Taps ty = MakeTaps(outH, stepY, src.height);
    try {
        ForEachBand(outH, uint64_t(src.width) * 3 * uint64_t(std::ceil(stepY) + 1),
                    [&](int y0, int y1) {
            // A source row is narrowed to the output width in line, then added to acc by its row
            // weight. A row straddling two output rows is narrowed for each, so bands share
            // nothing they write.
            std::vector<float> line(size_t(outW) * 3), acc(size_t(outW) * 3);
            float px[3];
            for (int oy = y0; oy < y1; ++oy) {
                std::fill(acc.begin(), acc.end(), 0.0f);
                const float* wy = ty.weights.data() + ty.offset[size_t(oy)];
                for (int k = 0; k < ty.count[size_t(oy)]; ++k) {
                    const uint8_t* row = src.Row(ty.first[size_t(oy)] + k);
                    for (int ox = 0; ox < outW; ++ox) {
                        const float* wx = tx.weights.data() + tx.offset[size_t(ox)];
                        float b = 0, g = 0, r = 0;
                        int x0 = tx.first[size_t(ox)];
                        for (int j = 0; j < tx.count[size_t(ox)]; ++j) {
                            PixelAt(src, row, x0 + j, px);
                            b += wx[j] * px[0];
                            g += wx[j] * px[1];
                            r += wx[j] * px[2];
                        }
                        line[size_t(3 * ox)] = b;
                        line[size_t(3 * ox + 1)] = g;
                        line[size_t(3 * ox + 2)] = r;
                    }
                    for (size_t i = 0; i < acc.size(); ++i) acc[i] += wy[k] * line[i];
                }
                uint8_t* dst = out.Row(oy);
                for (size_t i = 0; i < acc.size(); ++i) dst[i] = ToByte(acc[i]);
            }
        });
    } catch (const std::bad_alloc&) {
        out.Clear();
        return false;
    }
    return true;
}

// The next level: each pixel the mean of the 2 x 2 (at an odd edge 2 x 1 or 1 x 1)
// pixels it covers.
bool Halve(const PixelSource& src, ScreenPicture& out) {
    // Rounded up so that an odd last row or column keeps a pixel of its own: 5 becomes 3.
    int w = (src.width + 1) / 2, h = (src.height + 1) / 2;
    if (!out.Allocate(w, h)) return false;
    ForEachBand(h, uint64_t(src.width) * 6, [&](int y0, int y1) {
        float a[3], b[3];
        for (int y = y0; y < y1; ++y) {
            int sy0 = 2 * y, sy1 = std::min(src.height - 1, 2 * y + 1);
            const uint8_t* r0 = src.Row(sy0);
            const uint8_t* r1 = src.Row(sy1);
            uint8_t* dst = out.Row(y);
            for (int x = 0; x < w; ++x) {
                // At an odd edge both indices name the last pixel (width 5, x = 2: both 4), so it
                // counts twice and the factor 0.25 still gives the mean.
                int sx0 = 2 * x, sx1 = std::min(src.width - 1, 2 * x + 1);
                float sum[3] = {0, 0, 0};
                PixelAt(src, r0, sx0, a);
                PixelAt(src, r0, sx1, b);
                for (int c = 0; c < 3; ++c) sum[c] += a[c] + b[c];
                PixelAt(src, r1, sx0, a);
                PixelAt(src, r1, sx1, b);
                for (int c = 0; c < 3; ++c) dst[3 * x + c] = ToByte((sum[c] + a[c] + b[c]) * 0.25f);
            }
        }
    });
    return true;
}
} // namespace

bool ScreenPicture::Allocate(int w, int h) {
    Clear();
    if (w <= 0 || h <= 0) return false;
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    uint64_t s = (uint64_t(w) * 3 + 3) & ~uint64_t(3);
    try {
        bits.assign(size_t(s * uint64_t(h)), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width = w;
    height = h;
    stride = s;
    return true;
}

void ScreenPicture::Clear() {
    width = height = 0;
    stride = 0;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(bits);
}

// Copies pointers, not pixels: the image has to stay locked while the source is in use. Any depth
// but 24 is read as one palette index per byte.
PixelSource PixelSource::Of(const DIBImage& locked) {
    PixelSource s;
    s.bits = locked.BitsPtr();
    s.stride = locked.RowBytes();
    s.width = locked.Width();
    s.height = locked.Height();
    s.bytesPerPixel = locked.BitCount() == 24 ? 3 : 1;
    s.colors = locked.ColorsPtr();
    return s;
}

// Views every k-th row without copying, by widening the stride. With height 10 and k = 4, first is
// 2 and the new height (10 - 2 - 1) / 4 + 1 = 2, giving rows 2 and 6; bits then points at row 6,
// the lowest, 3 strides in.
PixelSource PixelSource::RowsApart(int k) const {
    if (k <= 1 || height <= 0) return *this;
    PixelSource s = *this;
    const int first = std::min(k / 2, height - 1); // original row of row 0
    s.height = (height - first - 1) / k + 1;
    s.stride = stride * uint64_t(k);
    // Row y is original row first + k * y; rows are stored bottom-up.
    s.bits = bits + uint64_t(height - 1 - first - k * (s.height - 1)) * stride;
    return s;
}

PixelSource PixelSource::Of(const ScreenPicture& p) {
    PixelSource s;
    s.bits = p.bits.data();
    s.stride = p.stride;
    s.width = p.width;
    s.height = p.height;
    s.bytesPerPixel = 3;
    return s;
}

// Fills out with the view rectangle band, each pixel copied from one picture pixel without
// blending. Positions beyond the picture take its nearest edge pixel.
bool EnlargeBand(const PixelSource& src, ViewScale s, const RECT& band, ScreenPicture& out) {
    int w = band.right - band.left, h = band.bottom - band.top;
    if (!out.Allocate(w, h)) return false;
    std::vector<int> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[size_t(x)] =
            int(std::clamp<int64_t>(ToPicture(band.left + x, s), 0, src.width - 1));
    float px[3];
    int lastSource = -1;
    for (int y = 0; y < h; ++y) {
        int sy = int(std::clamp<int64_t>(ToPicture(band.top + y, s), 0, src.height - 1));
        uint8_t* dst = out.Row(y);
        if (sy == lastSource) { // the same picture row as the view row above
            std::copy_n(out.Row(y - 1), size_t(w) * 3, dst);
            continue;
        }
        lastSource = sy;
        const uint8_t* row = src.Row(sy);
        for (int x = 0; x < w; ++x) {
            PixelAt(src, row, columns[size_t(x)], px);
            dst[3 * x] = uint8_t(px[0]);
            dst[3 * x + 1] = uint8_t(px[1]);
            dst[3 * x + 2] = uint8_t(px[2]);
        }
    }
    return true;
}

bool AreaReduce(const PixelSource& src, ViewScale s, ScreenPicture& out) {
    if (src.width <= 0 || src.height <= 0) return false;
    double step = double(s.den) / double(s.num);
    return BoxResample(src, step, step, ScaledLength(src.width, s), ScaledLength(src.height, s),
                       out);
}

bool AreaReduceTo(const PixelSource& src, int width, int height, ScreenPicture& out) {
    if (src.width <= 0 || src.height <= 0 || width <= 0 || height <= 0) return false;
    return BoxResample(src, double(src.width) / width, double(src.height) / height, width, height,
                       out);
}

// Makes each level from the one before. A 5 x 3 picture gives 3 x 2, 2 x 1 and 1 x 1, then stops;
// a 1 x 1 picture gives no level and still succeeds.
bool ViewPyramid::Build(const PixelSource& picture) {
    Clear();
    PixelSource from = picture;
    for (int divisor = 2; divisor <= kFinestLevelDivisor; divisor *= 2) {
        if (from.width < 2 && from.height < 2) break;
        levels.emplace_back();
        if (!Halve(from, levels.back())) {
            Clear();
            return false;
        }
        // This points into the level's own buffer, which has to stay where it is while the next
        // level is added.
        from = PixelSource::Of(levels.back());
    }
    return true;
}

uint64_t ViewPyramid::Bytes() const {
    uint64_t n = 0;
    for (const ScreenPicture& l : levels) n += l.bits.size();
    return n;
}

int ViewPyramid::LevelFor(double step) const {
    // Level i halves i + 1 times; take the coarsest one whose pixels still go at least
    // two to a view pixel each way, so that every view pixel averages a few of them (an
    // average of averages made on another grid is visibly softer).
    int chosen = -1;
    // Step 8 passes for divisors 2 and 4 but not 8, so level 1 is chosen; below step 4 the answer
    // is -1, the picture itself. The 1e-9 forgives a step that division left just short.
    double divisor = 2;
    for (int i = 0; i < LevelCount(); ++i, divisor *= 2)
        if (2 * divisor <= step + 1e-9) chosen = i;
    return chosen;
}

bool ViewPyramid::Reduce(const PixelSource& picture, ViewScale s, ScreenPicture& out) const {
    if (picture.width <= 0 || picture.height <= 0) return false;
    const double step = double(s.den) / double(s.num);
    const int chosen = LevelFor(step);
    PixelSource from = chosen < 0 ? picture : PixelSource::Of(levels[size_t(chosen)]);
    // The step in level pixels: step 6 picks level 0 and becomes 3. With chosen at -1 the divisor
    // is 1. The output size comes from the picture, since level sizes are rounded up.
    const double levelStep = step / double(int64_t(1) << (chosen + 1));
    return BoxResample(from, levelStep, levelStep, ScaledLength(picture.width, s),
                       ScaledLength(picture.height, s), out);
}

bool ViewPyramid::ReduceTo(const PixelSource& picture, int width, int height,
                           ScreenPicture& out) const {
    if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return false;
    const double stepX = double(picture.width) / width, stepY = double(picture.height) / height;
    // The axis that shrinks less decides, so the level is not too coarse for it: 1600 x 1200 to
    // 200 x 300 has steps 8 and 4, takes level 0 and goes on with 4 and 2.
    const int chosen = LevelFor(std::min(stepX, stepY));
    if (chosen < 0) return AreaReduceTo(picture, width, height, out);
    const ScreenPicture& level = levels[size_t(chosen)];
    const double d = double(int64_t(1) << (chosen + 1));
    return BoxResample(PixelSource::Of(level), stepX / d, stepY / d, width, height, out);
}
