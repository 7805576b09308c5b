// The geometric operations alone on a 24-megapixel picture in memory: quarter turns,
// flips, nearest-neighbour resampling and the filtered resampling to a web size, true
// colour and palette.
#include "document/dib_image.h"
#include "document/resample.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int kWidth = 6000, kHeight = 4000;

DIBImage& Picture(bool trueColor) {
    static DIBImage pictures[2];
    DIBImage& p = pictures[trueColor ? 1 : 0];
    if (!p.HasImage()) {
        p.Create(kWidth, kHeight, trueColor, nullptr, trueColor ? 0 : 256, 0);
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
} // namespace

// Argument: 1 true colour, 0 palette.
BENCHMARK(BM_RotateRight)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateLeft)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipVertical)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipHorizontal)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeHalf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Argument: the kernel, 0 box, 1 triangle, 2 lanczos.
BENCHMARK(BM_ResampleToWebSize)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
