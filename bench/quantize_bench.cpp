// Speed of the colour quantizer on a photograph-sized picture: the single passes
// (counting, median cut, plain and dithered mapping) and whole reductions.
//
// Besides the benchmarks, the program is the driver of quantize_vs_imagemagick.sh:
//   quantize_bench --reduce IN.ppm OUT.ppm [--colors N] [--dither|--no-dither] [--refine]
//       reads a binary PPM, reduces it like the Color Depth command (with the palette
//       refinement when asked), writes the result as a PPM and prints
//       "reduce_ms=... colors=... distinct=... used=... mse=..." (distinct palette
//       entries, entries used by some pixel, mse against IN);
//   quantize_bench --mse A.ppm B.ppm
//       prints the mean squared error per component (0..255 scale) of B against A.
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// --- A raw RGB picture and binary PPM files ------------------------------------------

struct Picture {
    // The rows in rgb follow each other without padding, so pixel (x, y) starts at byte (y * width
    // + x) * 3.
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // top row first, red green blue
};

// Reads the next decimal number of a PPM header, or returns -1 if something other than a digit
// follows the blanks and comments. It also consumes the character that ends the number, which is
// why the pixel data can be read straight after the third call.
int ReadNumber(FILE* f) {
    int c = std::fgetc(f);
    // After a comment the loop goes round again, so several comment lines and blanks in a row are
    // all skipped. At the end of the file c is EOF, which ends both inner loops and then the outer
    // one.
    for (;;) {
        while (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            c = std::fgetc(f);
        if (c != '#') break;
        while (c != '\n' && c != EOF)
            c = std::fgetc(f);
    }
    long v = -1;
    if (c >= '0' && c <= '9') {
        v = 0;
        // The limit stops the number from overflowing: a digit is added only while v is below
        // 1000000, so v never exceeds 9999999. ReadPpm refuses such values anyway.
        while (c >= '0' && c <= '9' && v < 1000000) {
            v = v * 10 + (c - '0');
            c = std::fgetc(f);
        }
    }
    return int(v); // the single blank after the last number has been read
}

// The picture is left alone when the header is refused; when the pixel data is short it has
// already been resized, so its contents count only if the result is true.
bool ReadPpm(const char* path, Picture& p) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = std::fgetc(f) == 'P' && std::fgetc(f) == '6';
    // The declarators are evaluated from left to right, so the three calls read width, height and
    // maximum in file order. A wrong signature makes all three -1.
    int w = ok ? ReadNumber(f) : -1, h = ok ? ReadNumber(f) : -1, max = ok ? ReadNumber(f) : -1;
    // A maximum of 255 means one byte per component, which the read below relies on.
    ok = ok && w > 0 && h > 0 && w <= 65535 && h <= 65535 && max == 255;
    if (ok) {
        p.width = w;
        p.height = h;
        p.rgb.resize(size_t(w) * h * 3);
        ok = std::fread(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    }
    std::fclose(f);
    return ok;
}

bool WritePpm(const char* path, const Picture& p) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    bool ok = std::fwrite(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    // fclose comes first in the condition so that the file is closed even after a failed write;
    // its own result counts too, since buffered data may be written only then.
    return std::fclose(f) == 0 && ok;
}

// The picture holds red, green, blue and the DIB blue, green, red, so the outer bytes change
// places: (10, 20, 30) is stored as 30, 20, 10.
bool ToImage(const Picture& p, DIBImage& image) {
    if (!image.Create(p.width, p.height, true) || !image.Lock()) return false;
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* s = p.rgb.data() + size_t(y) * p.width * 3;
        uint8_t* d = image.RowPtr(y);
        for (int x = 0; x < p.width; ++x, s += 3, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    image.Unlock();
    return true;
}

// The reverse of ToImage, which also accepts a palette picture, since that is what a colour
// reduction leaves. There each pixel is one byte that indexes the colour table.
bool FromImage(DIBImage& image, Picture& p) {
    if (!image.Lock()) return false;
    p.width = image.Width();
    p.height = image.Height();
    p.rgb.resize(size_t(p.width) * p.height * 3);
    bool palette = !image.IsTrueColor();
    const RGBQUAD* table = image.ColorsPtr();
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* s = image.RowPtr(y);
        uint8_t* d = p.rgb.data() + size_t(y) * p.width * 3;
        for (int x = 0; x < p.width; ++x, d += 3) {
            if (palette) {
                const RGBQUAD& c = table[s[x]];
                d[0] = c.rgbRed;
                d[1] = c.rgbGreen;
                d[2] = c.rgbBlue;
            } else {
                d[0] = s[3 * x + 2];
                d[1] = s[3 * x + 1];
                d[2] = s[3 * x];
            }
        }
    }
    image.Unlock();
    return true;
}

double MeanSquaredError(const Picture& a, const Picture& b) {
    // A real error is never negative, so -1 can mark pictures that cannot be compared.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return -1;
    uint64_t sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        int d = int(a.rgb[i]) - int(b.rgb[i]);
        // One square is at most 255 * 255 = 65025 and fits an int, but the sum over millions of
        // components needs 64 bits. The mean is per component: differences of 2, 0 and 3 give 13 /
        // 3 = 4.333.
        sum += uint64_t(d * d);
    }
    return double(sum) / double(a.rgb.size());
}

// A photograph-like picture made here: smooth colour fields, a few edges and noise.
const Picture& SyntheticPhoto() {
    // The lambda runs on the first call only; later calls return the same picture.
    static Picture p = [] {
        Picture q;
        q.width = 4000;
        q.height = 3000;
        q.rgb.resize(size_t(q.width) * q.height * 3);
        uint32_t seed = 12345;
        for (int y = 0; y < q.height; ++y)
            for (int x = 0; x < q.width; ++x) {
                // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and, with
                // the fixed seed, the same in every run.
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so the noise runs from -8 to 7. The same amount
                // is added to all three components and changes brightness more than hue.
                int noise = int(seed >> 28) - 8;
                // The top third, rows 0 to 999, is sky. At y = 300 its base colour is 90 + 15 =
                // 105, 140 + 12 = 152, 220 - 10 = 210.
                int sky = y < q.height / 3;
                int r = sky ? 90 + y / 20 : 60 + (x / 30) % 80 + y / 40;
                int g = sky ? 140 + y / 25 : 90 + (x * y / 90000) % 90;
                int b = sky ? 220 - y / 30 : 40 + ((x + 2 * y) / 50) % 60;
                uint8_t* d = q.rgb.data() + (size_t(y) * q.width + x) * 3;
                d[0] = uint8_t(std::clamp(r + noise, 0, 255));
                d[1] = uint8_t(std::clamp(g + noise, 0, 255));
                d[2] = uint8_t(std::clamp(b + noise, 0, 255));
            }
        return q;
    }();
    return p;
}

// Filled on first use and then shared by the benchmarks, so none of them may change it; one that
// reduces the picture works on a copy.
DIBImage& PhotoImage() {
    static DIBImage image;
    if (!image.HasBlock()) ToImage(SyntheticPhoto(), image);
    return image;
}

// Runs `body(row, y)` over the stored rows of the locked benchmark picture.
template <class Body> void ForEachRow(DIBImage& image, Body body) {
    image.Lock();
    int h = image.Height();
    // The step between rows is RowBytes(), which can exceed three times the width because of
    // padding. The y given to the body counts rows in memory order.
    uint64_t stride = image.RowBytes();
    for (int y = 0; y < h; ++y)
        body(image.BitsPtr() + uint64_t(y) * stride, y);
    image.Unlock();
}

void CountAll(Quantizer& quantizer) {
    DIBImage& image = PhotoImage();
    int w = image.Width();
    // Without this, repeated calls would add the same pixels to the earlier counts.
    quantizer.ClearHistogram();
    ForEachRow(image, [&](const uint8_t* row, int) { quantizer.AddRgbRow(row, w); });
}

void BM_CountColours(benchmark::State& state) {
    Quantizer quantizer;
    for (auto _ : state)
        CountAll(quantizer);
    state.SetItemsProcessed(int64_t(state.iterations()) * 12000000);
}
BENCHMARK(BM_CountColours)->Unit(benchmark::kMillisecond);

void BM_SelectColors(benchmark::State& state) {
    Quantizer quantizer;
    for (auto _ : state) {
        state.PauseTiming();
        // Every selection starts from a freshly counted histogram; the counting happens with the
        // clock stopped, so only the median cut is timed.
        CountAll(quantizer);
        state.ResumeTiming();
        quantizer.SelectColors(256);
    }
}
BENCHMARK(BM_SelectColors)->Unit(benchmark::kMillisecond);

void BM_MapRows(benchmark::State& state) {
    bool dither = state.range(0) != 0;
    Quantizer quantizer;
    CountAll(quantizer);
    // Mapping needs a palette, so counting and selection are done once, before the timed loop.
    quantizer.SelectColors(256);
    DIBImage& image = PhotoImage();
    int w = image.Width();
    // One row buffer is enough, because the mapped pixels are not kept: each row overwrites the
    // one before.
    std::vector<uint8_t> out(size_t(w) + 16);
    for (auto _ : state) {
        // Starts each pass from the same dithering state instead of what the last row of the
        // previous pass left.
        if (dither) quantizer.ResetDither();
        ForEachRow(image, [&](const uint8_t* row, int) {
            if (dither)
                quantizer.DitherRgbRow(row, out.data(), w);
            else
                quantizer.MapRgbRow(row, out.data(), w);
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 12000000);
}
BENCHMARK(BM_MapRows)->Arg(0)->Arg(1)->ArgNames({"dither"})->Unit(benchmark::kMillisecond);

// The whole reduction as the Color Depth command runs it, with the median-cut palette or
// the refined one.
void BM_ChangeColorDepth(benchmark::State& state) {
    bool dither = state.range(0) != 0;
    settings.RefinePalette = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        DIBImage copy;
        // ChangeColorDepth works in place, so each iteration needs a new true-colour copy, made
        // with the clock stopped. The copy is destroyed at the end of the loop body, when the
        // clock is running again.
        copy.CopyFrom(PhotoImage());
        state.ResumeTiming();
        if (!copy.ChangeColorDepth(256, dither, false)) state.SkipWithError("reduction failed");
    }
    // The setting is global, so it is put back for the benchmarks that follow.
    settings.RefinePalette = 0;
}
BENCHMARK(BM_ChangeColorDepth)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"dither", "refine"})
    ->Unit(benchmark::kMillisecond);

// --- Driver --------------------------------------------------------------------------------

int Reduce(int argc, char** argv) {
    // A wrong command line gives exit code 2, a failure while working gives 1.
    if (argc < 4) return 2;
    const char* in = argv[2];
    const char* out = argv[3];
    int colors = 256;
    bool dither = true;
    for (int i = 4; i < argc; ++i) {
        // As the last argument, --colors has no value, so it matches no branch and ends in the
        // usage error.
        if (!std::strcmp(argv[i], "--colors") && i + 1 < argc)
            colors = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dither"))
            dither = true;
        else if (!std::strcmp(argv[i], "--no-dither"))
            dither = false;
        else if (!std::strcmp(argv[i], "--refine"))
            settings.RefinePalette = 1;
        else
            return 2;
    }
    Picture source;
    if (!ReadPpm(in, source)) {
        std::fprintf(stderr, "cannot read %s (binary PPM, maxval 255)\n", in);
        return 1;
    }
    DIBImage image;
    if (!ToImage(source, image)) {
        std::fprintf(stderr, "not enough memory\n");
        return 1;
    }
    // Only the reduction lies between the two clock readings; reading the file and converting the
    // pixels stay outside.
    auto start = std::chrono::steady_clock::now();
    bool ok = image.ChangeColorDepth(colors, dither, false);
    auto end = std::chrono::steady_clock::now();
    if (!ok) {
        std::fprintf(stderr, "reduction failed\n");
        return 1;
    }
    Picture result;
    if (!FromImage(image, result) || !WritePpm(out, result)) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    std::set<uint32_t> distinct;
    bool used[256] = {};
    if (image.Lock()) {
        for (int i = 0; i < image.NumColors(); ++i) {
            const RGBQUAD& c = image.ColorsPtr()[i];
            // The three components are packed into one number, so (1, 2, 3) becomes 0x010203 and
            // equal palette entries collapse into one element of the set.
            distinct.insert(uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue);
        }
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                used[image.RowPtr(y)[x]] = true;
        image.Unlock();
    }
    std::printf("reduce_ms=%.1f colors=%d distinct=%zu used=%d mse=%.3f\n",
                std::chrono::duration<double, std::milli>(end - start).count(), image.NumColors(),
                distinct.size(), int(std::count(used, used + 256, true)),
                MeanSquaredError(source, result));
    return 0;
}

int Mse(int argc, char** argv) {
    Picture a, b;
    if (argc < 4 || !ReadPpm(argv[2], a) || !ReadPpm(argv[3], b)) return 1;
    double mse = MeanSquaredError(a, b);
    // Negative means the two files differ in size.
    if (mse < 0) return 1;
    std::printf("%.3f\n", mse);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The driver modes are handled before the benchmark library sees the arguments, since it would
    // report --reduce and --mse as unrecognized.
    if (argc > 1 && !std::strcmp(argv[1], "--reduce")) return Reduce(argc, argv);
    if (argc > 1 && !std::strcmp(argv[1], "--mse")) return Mse(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
