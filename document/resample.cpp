// Separable resampling: each output pixel is the normalised, kernel-weighted sum of the
// source pixels whose centres lie within the kernel's support, widened by the reduction
// factor when shrinking, so that every source pixel counts. One pass along the rows into
// a float buffer, one along the columns into the new picture.
#include "document/resample.h"

#include "document/dib_image.h"
#include "platform/busy_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {
double BoxKernel(double) {
    return 1.0;
}
double TriangleKernel(double x) {
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}
double Sinc(double x) {
    if (x == 0.0) return 1.0;
    const double px = M_PI * x;
    return std::sin(px) / px;
}
// Three lobes, windowed by the sinc's own central lobe stretched to them.
double LanczosKernel(double x) {
    x = std::fabs(x);
    return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

const ResampleFilter kFilters[] = {
    {"nearest", 0.0, nullptr},
    {"box", 0.5, BoxKernel},
    {"triangle", 1.0, TriangleKernel},
    {"lanczos", 3.0, LanczosKernel},
};

// The source pixels that make one output pixel, and their weights (summing to 1).
struct Contribution {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Contribution> Contributions(int from, int to, const ResampleFilter& f) {
    const double factor = double(to) / double(from);
    // Shrinking widens the kernel so that it covers every source pixel.
    const double scale = std::max(1.0 / factor, 1.0);
    const double support = f.support * scale;
    std::vector<Contribution> out(static_cast<size_t>(to));
    for (int x = 0; x < to; ++x) {
        // The output pixel's centre in source coordinates (pixel i spans i ... i + 1).
        const double centre = (x + 0.5) / factor + 1e-12;
        const int start = std::max(int(centre - support + 0.5), 0);
        const int stop = std::min(int(centre + support + 0.5), from);
        Contribution& c = out[size_t(x)];
        c.first = start;
        double density = 0;
        for (int i = start; i < stop; ++i) {
            const double w = f.kernel((i - centre + 0.5) / scale);
            c.weights.push_back(float(w));
            density += w;
        }
        if (c.weights.empty()) { // a kernel narrower than a pixel: the nearest one
            c.first = std::min(int(centre), from - 1);
            c.weights.push_back(1.0f);
        } else if (density != 0.0 && density != 1.0) {
            for (float& w : c.weights)
                w = float(w / density);
        }
    }
    return out;
}

uint8_t ToByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// One row through the column contributions: `in` holds the source row's pixels (BGR),
// `out` the new row's.
void FilterAcross(const std::vector<Contribution>& columns, const float* in, float* out) {
    for (size_t x = 0; x < columns.size(); ++x) {
        const Contribution& c = columns[x];
        float b = 0, g = 0, r = 0;
        const float* px = in + size_t(c.first) * 3;
        for (float w : c.weights) {
            b += w * px[0];
            g += w * px[1];
            r += w * px[2];
            px += 3;
        }
        out[3 * x] = b;
        out[3 * x + 1] = g;
        out[3 * x + 2] = r;
    }
}

// The source picture's rows as floats, top row first.
class SourceRows {
  public:
    explicit SourceRows(DIBImage& image)
        : image(image), width(image.Width()), height(image.Height()),
          trueColor(image.BitCount() == 24), row(size_t(width) * 3) {}
    const float* Row(int y) {
        const uint8_t* s = image.BitsPtr() + uint64_t(height - 1 - y) * image.RowBytes();
        const RGBQUAD* colors = image.ColorsPtr();
        for (int x = 0; x < width; ++x) {
            float* px = &row[size_t(x) * 3];
            if (trueColor) {
                px[0] = s[3 * x];
                px[1] = s[3 * x + 1];
                px[2] = s[3 * x + 2];
            } else {
                const RGBQUAD& c = colors[s[x]];
                px[0] = c.rgbBlue;
                px[1] = c.rgbGreen;
                px[2] = c.rgbRed;
            }
        }
        return row.data();
    }

  private:
    DIBImage& image;
    const int width, height;
    const bool trueColor;
    std::vector<float> row;
};

void Clamp(float* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        values[i] = std::clamp(values[i], 0.0f, 255.0f);
}

// Both passes; the one that shrinks more goes first, so the buffer between them is the
// smaller one. Values are kept within the byte range between the passes, as an integer
// store would keep them.
bool ResampleWithKernel(DIBImage& image, int width, int height, const ResampleFilter& f) {
    if (!image.Lock()) return false;
    const int srcW = image.Width(), srcH = image.Height();
    const bool acrossFirst = double(width) / srcW > double(height) / srcH;
    const int bufferW = acrossFirst ? width : srcW, bufferH = acrossFirst ? srcH : height;
    const std::vector<Contribution> columns = Contributions(srcW, width, f);
    const std::vector<Contribution> rows = Contributions(srcH, height, f);
    DIBImage result;
    std::vector<float> buffer, sum;
    try {
        buffer.resize(size_t(bufferW) * size_t(bufferH) * 3);
        sum.resize(size_t(std::max(width, srcW)) * 3);
    } catch (const std::bad_alloc&) {
        image.Unlock();
        return false;
    }
    if (!result.Create(width, height, true) || !result.Lock()) {
        image.Unlock();
        return false;
    }
    SourceRows source(image);
    // The weighted sum of the rows of `c` (read through `rowOf`) into `out`.
    auto sumRows = [](const Contribution& c, size_t values, auto rowOf, float* out) {
        std::fill(out, out + values, 0.0f);
        for (size_t k = 0; k < c.weights.size(); ++k) {
            const float w = c.weights[k];
            const float* s = rowOf(c.first + int(k));
            for (size_t i = 0; i < values; ++i)
                out[i] += w * s[i];
        }
    };
    auto bufferRow = [&](int y) { return &buffer[size_t(y) * size_t(bufferW) * 3]; };
    auto store = [&](int y, const float* values) {
        uint8_t* d = result.BitsPtr() + uint64_t(height - 1 - y) * result.RowBytes();
        for (size_t i = 0; i < size_t(width) * 3; ++i)
            d[i] = ToByte(values[i]);
    };
    BeginProgress();
    const long long steps = bufferH + height;
    bool stopped = false;
    for (int y = 0; y < bufferH && !stopped; ++y) {
        float* out = bufferRow(y);
        if (acrossFirst)
            FilterAcross(columns, source.Row(y), out);
        else
            sumRows(
                rows[size_t(y)], size_t(srcW) * 3, [&](int i) { return source.Row(i); }, out);
        Clamp(out, size_t(bufferW) * 3);
        stopped = !ProgressStep(y, steps);
    }
    for (int y = 0; y < height && !stopped; ++y) {
        if (acrossFirst) {
            sumRows(rows[size_t(y)], size_t(width) * 3, bufferRow, sum.data());
        } else {
            FilterAcross(columns, bufferRow(y), sum.data());
        }
        store(y, sum.data());
        stopped = !ProgressStep(bufferH + y, steps);
    }
    EndProgress();
    result.Unlock();
    image.Unlock();
    if (stopped) return false;
    image.DiscardUndo();
    HGLOBAL fresh = result.Detach();
    HGLOBAL old = image.Detach();
    image.Attach(fresh);
    image.SetUndoDib(old);
    return true;
}
} // namespace

const ResampleFilter* FindResampleFilter(const std::string& name) {
    for (const ResampleFilter& f : kFilters)
        if (name == f.name) return &f;
    return nullptr;
}

std::string ResampleFilterNames() {
    std::string names;
    for (const ResampleFilter& f : kFilters)
        names += (names.empty() ? "" : ", ") + std::string(f.name);
    return names;
}

bool ResampleImage(DIBImage& image, int width, int height, const ResampleFilter& filter) {
    if (width < 1 || height < 1 || !image.HasImage()) return false;
    if (!filter.kernel) return image.Resize(width, height);
    return ResampleWithKernel(image, width, height, filter);
}
