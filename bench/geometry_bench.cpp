// The geometric operations alone on a 24-megapixel picture in memory: quarter turns,
// The geometric operations alone on a 24-megapixel picture in memory: quarter turns,
// flips, nearest-neighbour resampling and the filtered resampling to a web size, true
// colour and palette; and the quarter turn and the horizontal flip of true-colour
// pictures of 12, 24 (odd and even sides) and 48 megapixels, to see the time grow with
// the picture.
#include "document/dib_image.h"
#include "document/resample.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace {
// 24 million pixels, about 72 MB in true colour and 24 MB with a palette.
constexpr int kWidth = 6000, kHeight = 4000;

// Each of the two pictures is built on first use and then kept, so benchmarks share them.
// Rotations and flips are called on the shared picture itself, not on a copy.
DIBImage& Picture(bool trueColor) {
    static DIBImage pictures[2];
    DIBImage& p = pictures[trueColor ? 1 : 0];
    if (!p.HasImage()) {
        p.Create(kWidth, kHeight, trueColor, nullptr, trueColor ? 0 : 256, 0);
        // Switched off before anything is timed, to keep undo work out of the measurements.
        p.EnableUndo(false);
        p.Lock();
        const uint64_t bytes = p.BitsBytes();
        uint8_t* bits = p.BitsPtr();
        // A multiplicative hash gives scattered but repeatable bytes: i = 0 gives 0, i = 1 gives
        // 187 and i = 2 gives 119.
        for (uint64_t i = 0; i < bytes; ++i)
            bits[i] = uint8_t(i * 2654435761u >> 13);
        p.Unlock();
    }
    return p;
}

void BM_RotateRight(benchmark::State& state) {
    DIBImage& p = Picture(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Rotate90(true));
}
void BM_RotateLeft(benchmark::State& state) {
    DIBImage& p = Picture(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Rotate90(false));
}
void BM_FlipVertical(benchmark::State& state) {
    DIBImage& p = Picture(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.FlipVertical());
}
void BM_FlipHorizontal(benchmark::State& state) {
    DIBImage& p = Picture(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.FlipHorizontal());
}
void BM_ResizeHalf(benchmark::State& state) {
    const bool trueColor = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        DIBImage copy;
        copy.EnableUndo(false);
        copy.CopyFrom(Picture(trueColor));
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.Resize(kWidth / 2, kHeight / 2));
    }
}
// Into 1600 x 1067 through each kernel, true colour: the work of convert --resize.
void BM_ResampleToWebSize(benchmark::State& state) {
    static const char* const kFilters[] = {"box", "triangle", "lanczos"};
    const ResampleFilter& filter = *FindResampleFilter(kFilters[state.range(0)]);
    state.SetLabel(filter.name);
    for (auto _ : state) {
        state.PauseTiming();
        DIBImage copy;
        copy.EnableUndo(false);
        copy.CopyFrom(Picture(true));
        state.ResumeTiming();
        benchmark::DoNotOptimize(ResampleImage(copy, 1600, 1067, filter));
    }
}
// True-colour pictures of a given size, one at a time (48 megapixels take 144 MB).
DIBImage& SizedPicture(int width, int height) {
    static DIBImage p;
    if (p.Width() != width || p.Height() != height) {
        p.Create(width, height, true);
        p.EnableUndo(false);
        p.Lock();
        const uint64_t bytes = p.BitsBytes();
        uint8_t* bits = p.BitsPtr();
        for (uint64_t i = 0; i < bytes; ++i)
            bits[i] = uint8_t(i * 2654435761u >> 13);
        p.Unlock();
    }
    return p;
}
void BM_TurnBySize(benchmark::State& state) {
    DIBImage& p = SizedPicture(int(state.range(0)), int(state.range(1)));
    // Two turns per iteration, so that every iteration starts from the same shape.
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.Rotate90(true));
        benchmark::DoNotOptimize(p.Rotate90(false));
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(2 * state.range(0) * state.range(1)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_FlipHorizontalBySize(benchmark::State& state) {
    DIBImage& p = SizedPicture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.FlipHorizontal());
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(state.range(0) * state.range(1)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void Sizes(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{4000, 3000}, {5656, 4242}, {5657, 4243}, {8000, 6000}})
        b->Args({w, h});
}
} // namespace

BENCHMARK(BM_TurnBySize)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlipHorizontalBySize)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 1 true colour, 0 palette.
BENCHMARK(BM_RotateRight)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateLeft)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipVertical)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipHorizontal)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeHalf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Argument: the kernel, 0 box, 1 triangle, 2 lanczos.
BENCHMARK(BM_ResampleToWebSize)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
