// Speed of the retouch transforms and the 5 x 5 filters on a 12-megapixel true-colour
// picture (4000 x 3000), from an untouched source into the picture as a preview does,
// and of palette pictures through their colour table.
#include "color/expression_curve.h"
#include "color/image_filter.h"
#include "document/parallel_bands.h"
#include "color/retouch_image.h"
#include "color/retouch_transforms.h"
#include "document/dib_image.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// A photograph-sized picture of smooth colour with grain, and its untouched copy.
struct Photo {
    DIBImage image;
    RetouchSession session;
    Photo() {
        image.Create(kWidth, kHeight, true);
        image.Lock();
        // A fixed seed keeps the grain the same from run to run.
        std::mt19937 rng(5);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = image.RowPtr(y);
            for (int x = 0; x < kWidth; ++x) {
                // The sum can just pass the byte range: at x = 3999 the gradient is 249, and with
                // grain of 7 the 256 wraps to 0. The other two components peak at 249 as well.
                row[3 * x] = uint8_t((x / 16 + rng() % 8) & 255);
                row[3 * x + 1] = uint8_t((y / 12 + rng() % 8) & 255);
                row[3 * x + 2] = uint8_t(((x + y) / 28 + rng() % 8) & 255);
            }
        }
        image.Unlock();
        // The session starts only after the pixels are complete and the picture is unlocked.
        BeginRetouch(image, session);
    }
    // A destructor body runs before the members are destroyed, so the session is cancelled while
    // image still exists.
    ~Photo() { CancelRetouch(session); }
};
Photo& ThePhoto() {
    // Built on first use and shared from then on. Callers fetch it before their loops, so the
    // construction is not timed.
    static Photo photo;
    return photo;
}

void Run(benchmark::State& state, const std::function<void(const RetouchTarget&)>& transform) {
    Photo& p = ThePhoto();
    for (auto _ : state) {
        // The target is the same in every pass, so each iteration repeats the same work and does
        // not build on the last result.
        transform(p.session.target);
        // Makes the compiler treat the pixels written as observed, so the work cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    state.counters["threads"] = BandThreads();
}

void BM_Gamma(benchmark::State& s) { Run(s, [](const RetouchTarget& t) { ApplyGamma(t, 300, 120, -50); }); }
void BM_GammaCurveBuildAndApply(benchmark::State& s) {
    Run(s, [](const RetouchTarget& t) {
        // The curves are made inside the timed function, so each iteration pays for evaluating the
        // three expressions as well as for applying them.
        ChannelCurve c{IdentityCurve(), IdentityCurve(), IdentityCurve()};
        BuildCurveStatus("x^1.5", c.red);
        BuildCurveStatus("x*0.7+0.15", c.green);
        BuildCurveStatus("sin(x*pi/2)", c.blue);
        ApplyCurves(t, c);
    });
}
void BM_Contrast(benchmark::State& s) { Run(s, [](const RetouchTarget& t) { ApplyContrast(t, 20); }); }
void BM_ColorBalance(benchmark::State& s) {
    Run(s, [](const RetouchTarget& t) { ApplyColorBalance(t, 16, 0, 8); });
}
void BM_Hsv(benchmark::State& s) { Run(s, [](const RetouchTarget& t) { ApplyHsv(t, 40, 20, -10); }); }
void BM_Ycc(benchmark::State& s) { Run(s, [](const RetouchTarget& t) { ApplyYcc(t, 10, -20, 30); }); }
void BM_Grayscale(benchmark::State& s) { Run(s, MakeGrayscale); }
void BM_Negative(benchmark::State& s) { Run(s, MakeNegative); }

void Filter(benchmark::State& state, const ImageFilter& f) {
    Photo& p = ThePhoto();
    for (auto _ : state) {
        // The filter takes the source and destination pointers with the size, not a RetouchTarget,
        // so it cannot go through Run.
        ApplyFilter(f, p.session.target.source, p.session.target.destination, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
void BM_FilterSharpen3x3(benchmark::State& s) { Filter(s, DefaultFilter(3)); }
void BM_FilterFull5x5(benchmark::State& s) {
    ImageFilter f;
    for (int i = 0; i < 25; ++i)
        f.matrix[size_t(i)] = 1 + i % 3;
    // The weights repeat 1, 2, 3 over 25 places: eight full rounds make 48 and the last place adds
    // 1, which gives 49. The divisor equals that sum, so the weights by themselves keep an even
    // area at its level.
    f.divisor = 49;
    f.bias = 3;
    Filter(s, f);
}
void BM_FilterRedOnly5x5(benchmark::State& s) {
    ImageFilter f = DefaultFilter(2);
    // Turns off two of the three channels, so that the run shows the cost of filtering red alone.
    f.green = f.blue = 0;
    Filter(s, f);
}

// A palette picture is retouched through its 256 colours only.
void BM_PaletteGamma(benchmark::State& state) {
    RGBQUAD table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    DIBImage image;
    image.Create(kWidth, kHeight, false, table, 256);
    RetouchSession session;
    BeginRetouch(image, session);
    for (auto _ : state) {
        // The same arguments as in BM_Gamma, so the two times show the colour table against 12
        // million pixels.
        ApplyGamma(session.target, 300, 120, -50);
        benchmark::ClobberMemory();
    }
    // Cancelled by hand before the local picture goes out of scope.
    CancelRetouch(session);
}

} // namespace

// Wall-clock time is used because the work may be spread over several threads, and the CPU time of
// the calling thread would leave out the others.
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GammaCurveBuildAndApply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Contrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ycc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Grayscale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterSharpen3x3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterFull5x5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterRedOnly5x5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaletteGamma)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
