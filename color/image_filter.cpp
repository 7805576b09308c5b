// Convolution of true-colour rows, in bands of rows on the machine's cores.
//
// The three components are filtered together: byte p of a row has its horizontal
// neighbours at p - 6 ... p + 6 in steps of 3, so one pass of a tap over the bytes of a
// row serves blue, green and red. Sums are exact 32-bit integers (at most 25 * 255 * 255
// in size); the division truncates toward zero through single precision, which is exact
// for sums below 2^21 and divisors below 2^10.
#include "color/image_filter.h"

#include "document/parallel_bands.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

// The byte loops below are written to be vectorised; GCC does so for them only at its
// higher optimisation level, and with AVX2 where the processor has it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define TAMSO_VECTOR_LOOPS __attribute__((optimize("O3"), target_clones("avx2", "default")))
#elif defined(__GNUC__) && !defined(__clang__)
#define TAMSO_VECTOR_LOOPS __attribute__((optimize("O3")))
#else
#define TAMSO_VECTOR_LOOPS
#endif

namespace {

struct Kernel {
    int taps = 0;
    int row[25], column[25], weight[25];
    int divisor = 1;
    int bias = 0;
    bool component[3]; // blue, green, red
    bool allComponents = true;
};

Kernel KernelOf(const ImageFilter& f) {
    Kernel k;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            int w = std::clamp(f.matrix[size_t(r * 5 + c)], -255, 255);
            if (w == 0) continue; // zero elements add nothing
            k.row[k.taps] = r;
            k.column[k.taps] = c;
            k.weight[k.taps] = w;
            ++k.taps;
        }
    k.divisor = f.divisor >= 1 && f.divisor <= 999 ? f.divisor : 1;
    k.bias = std::clamp(f.bias, -255, 255);
    k.component[0] = f.blue != 0;
    k.component[1] = f.green != 0;
    k.component[2] = f.red != 0;
    k.allComponents = k.component[0] && k.component[1] && k.component[2];
    return k;
}

inline uint8_t Clamp255(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The n inner bytes of one row: acc receives the sums, out the results.
TAMSO_VECTOR_LOOPS void FilterBytes(const Kernel& k, const uint8_t* const rows[5], int n, int32_t* acc, uint8_t* out) {
    std::fill(acc, acc + n, 0);
    for (int t = 0; t < k.taps; ++t) {
        const uint8_t* s = rows[k.row[t]] + 3 * k.column[t];
        const int32_t w = k.weight[t];
        for (int p = 0; p < n; ++p)
            acc[p] += w * int32_t(s[p]);
    }
    const int bias = k.bias;
    if (k.divisor == 1) {
        for (int p = 0; p < n; ++p)
            out[p] = Clamp255(acc[p] + bias);
    } else {
        const float d = float(k.divisor);
        for (int p = 0; p < n; ++p)
            out[p] = Clamp255(int32_t(float(acc[p]) / d) + bias);
    }
}

// The same without a work buffer, one byte at a time.
void FilterBytesDirect(const Kernel& k, const uint8_t* const rows[5], int n, uint8_t* out) {
    for (int p = 0; p < n; ++p) {
        int32_t sum = 0;
        for (int t = 0; t < k.taps; ++t)
            sum += k.weight[t] * int32_t(rows[k.row[t]][3 * k.column[t] + p]);
        out[p] = Clamp255(sum / k.divisor + k.bias);
    }
}

} // namespace

void ApplyFilter(const ImageFilter& filter, const uint8_t* source, uint8_t* destination, int width,
                 int height) {
    if (!source || !destination || width <= 0 || height <= 0) return;
    const uint64_t stride = DibStride(width, 24);
    if (width <= 4 || height <= 4) {
        if (source != destination) std::memcpy(destination, source, stride * uint64_t(height));
        return;
    }
    const Kernel k = KernelOf(filter);
    const int rowBytes = 3 * width;
    const int n = 3 * (width - 4); // the bytes of columns 2 ... width - 3
    auto srcRow = [&](int y) { return source + uint64_t(y) * stride; };
    auto dstRow = [&](int y) { return destination + uint64_t(y) * stride; };

    WaitScope wait;
    for (int y : {0, 1, height - 2, height - 1})
        std::memcpy(dstRow(y), srcRow(y), size_t(rowBytes));
    ForEachBand(height - 4, stride, [&](int first, int last) {
        std::unique_ptr<int32_t[]> acc(new (std::nothrow) int32_t[size_t(n)]);
        for (int y = first + 2; y < last + 2; ++y) {
            const uint8_t* rows[5];
            for (int r = 0; r < 5; ++r)
                rows[r] = srcRow(y - 2 + r);
            const uint8_t* s = srcRow(y);
            uint8_t* d = dstRow(y);
            if (acc)
                FilterBytes(k, rows, n, acc.get(), d + 6);
            else
                FilterBytesDirect(k, rows, n, d + 6);
            std::memcpy(d, s, 6);
            std::memcpy(d + rowBytes - 6, s + rowBytes - 6, 6);
            if (!k.allComponents)
                for (int c = 0; c < 3; ++c)
                    if (!k.component[c])
                        for (int p = 6 + c; p < rowBytes - 6; p += 3)
                            d[p] = s[p];
        }
    });
}

bool FilterTrueColorImage(DIBImage& image, const ImageFilter& filter) {
    if (!image.HasBlock() || !image.IsTrueColor() || image.BitCount() != 24) return false;
    HGLOBAL copy = image.DuplicateDib();
    if (!copy) return false;
    const auto* bits = static_cast<const uint8_t*>(GlobalLock(copy));
    if (!bits || !image.Lock()) {
        if (bits) GlobalUnlock(copy);
        GlobalFree(copy);
        return false;
    }
    ApplyFilter(filter, bits + 40 + 1024, image.BitsPtr(), image.Width(), image.Height());
    image.Unlock();
    GlobalUnlock(copy);
    GlobalFree(copy);
    return true;
}

bool ExpandForFilter(const DIBImage& image, DIBImage& expanded) {
    if (!image.HasBlock() || image.IsTrueColor()) return false;
    if (!expanded.CopyFrom(image) || !expanded.ChangeColorDepth(0, false, false) ||
        !expanded.IsTrueColor()) {
        expanded.Clear();
        return false;
    }
    return true;
}

bool FilterPaletteImage(DIBImage& image, DIBImage& expanded, DIBImage& filtered,
                        const ImageFilter& filter, const RGBQUAD* colors, int count,
                        int displayClass) {
    if (!expanded.HasBlock() || !expanded.IsTrueColor() || count < 1) return false;
    if (!filtered.HasBlock() || filtered.Width() != expanded.Width() ||
        filtered.Height() != expanded.Height() || !filtered.IsTrueColor()) {
        if (!filtered.CopyFrom(expanded)) return false;
    }
    if (!expanded.Lock()) return false;
    if (!filtered.Lock()) {
        expanded.Unlock();
        return false;
    }
    ApplyFilter(filter, expanded.BitsPtr(), filtered.BitsPtr(), expanded.Width(), expanded.Height());
    filtered.Unlock();
    expanded.Unlock();

    if (displayClass == 0) return image.QuantizeFrom(filtered, 16, true, true);
    if (count > 16) return image.QuantizeFrom(filtered, count, true, false);
    // Few colours: keep the picture's own table.
    DIBImage mapped;
    if (!mapped.CopyFrom(filtered) || !mapped.MapToColorTable(count, true, colors)) return false;
    image.Attach(mapped.Detach());
    return true;
}

bool FilterImage(DIBImage& image, const ImageFilter& filter, int displayClass) {
    if (!image.HasBlock()) return false;
    if (image.IsTrueColor()) return FilterTrueColorImage(image, filter);
    if (image.BitCount() != 8) return false;
    if (image.Width() <= 4 || image.Height() <= 4) return true;
    RGBQUAD colors[256];
    int count = image.NumColors();
    image.GetColorTable(colors);
    DIBImage expanded, filtered;
    if (!ExpandForFilter(image, expanded)) return false;
    return FilterPaletteImage(image, expanded, filtered, filter, colors, count, displayClass);
}
