// What the history of states behind Ctrl+Z and Ctrl+Y costs on a 24-megapixel picture
// (6000 x 4000, true colour, 72 MB), beside a flip of the same picture: the copy made
// when an action may change an uncopied picture, and one step back and forward again.
#include "document/dib_image.h"
#include "shell/undo_history.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {
constexpr uint64_t kBound = uint64_t(4) << 30;

DIBImage& Photo() {
    static DIBImage* image = [] {
        auto* p = new DIBImage;
        p->EnableUndo(true);
        if (!p->Create(6000, 4000, true) || !p->Lock()) std::abort();
        for (int y = 0; y < p->Height(); ++y) {
            uint8_t* row = p->RowPtr(y);
            for (int x = 0; x < 3 * p->Width(); ++x) row[x] = uint8_t(x * 7 + y * 3);
        }
        p->Unlock();
        return p;
    }();
    return *image;
}

void BM_FlipForComparison(benchmark::State& state) {
    DIBImage& photo = Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(photo.FlipHorizontal());
}
BENCHMARK(BM_FlipForComparison)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copy of the shown picture: once per state, at the first action that may change it.
void BM_RecordState(benchmark::State& state) {
    DIBImage& photo = Photo();
    UndoHistory history;
    for (auto _ : state) {
        history.Restart();
        benchmark::DoNotOptimize(history.Record(photo, kBound));
    }
}
BENCHMARK(BM_RecordState)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ctrl+Z then Ctrl+Y: two copies of a held state into the picture.
void BM_StepBackAndForward(benchmark::State& state) {
    DIBImage& photo = Photo();
    UndoHistory history;
    history.Record(photo, kBound);
    photo.FlipVertical();
    history.Changed();
    history.Record(photo, kBound);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Step(photo, -1));
        benchmark::DoNotOptimize(history.Step(photo, +1));
    }
}
BENCHMARK(BM_StepBackAndForward)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
