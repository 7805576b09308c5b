// How long a slideshow takes to step to the next 12-megapixel JPEG, beside the decode of
// that JPEG alone: the step is the decode plus the document change, the window fitting
// and the drawing (in the window, or full screen). Run under a display or with
// QT_QPA_PLATFORM=offscreen; the JPEGs are made by cjpeg at start.
#include "batch/batch_list.h"
#include "document/dib_image.h"
#include "platform/steering.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/batch_commands.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::vector<std::string> jpegs;

void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// A 4000 x 3000 photograph-like picture (smooth areas and fine detail) as a JPEG.
std::string MakeJpeg(const std::string& dir, int seed) {
    const int w = 4000, h = 3000;
    std::string ppm = dir + "/p" + std::to_string(seed) + ".ppm";
    std::string jpg = dir + "/p" + std::to_string(seed) + ".jpg";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) std::abort();
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(size_t(w) * 3);
    unsigned r = unsigned(seed) * 2654435761u;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            r = r * 1103515245u + 12345u;
            int noise = int(r >> 28) - 8;
            row[size_t(3 * x)] = (unsigned char)std::clamp(x / 16 + noise, 0, 255);
            row[size_t(3 * x + 1)] = (unsigned char)std::clamp(y / 12 + noise, 0, 255);
            row[size_t(3 * x + 2)] = (unsigned char)std::clamp(((x ^ y) & 255) / 2 + 64 + noise, 0, 255);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    std::string cmd = "cjpeg -quality 90 -outfile '" + jpg + "' '" + ppm + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
    unlink(ppm.c_str());
    return jpg;
}

void Start() {
    if (!jpegs.empty()) return;
    char dir[] = "/tmp/tamso-slide-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    SetWindowsDirectoryOverride(dir);
    steering::SetMessageBoxesHeadless(true);
    if (!StartUp(GetAppInstance(), nullptr, {}, SW_SHOWNORMAL)) std::abort();
    jpegs = {MakeJpeg(dir, 1), MakeJpeg(dir, 2)};
    settings.ResizeOnLoad = 101; // as loaded: no resize
    settings.NeedQuantizeRead = 0;
    settings.SSAuto = 1;
    settings.SSNSecondsDelay = 0;
    settings.SSCycle = 0;
    Drain();
}

void BM_DecodeOnly(benchmark::State& state) {
    Start();
    DIBImage image;
    size_t i = 0;
    for (auto _ : state) {
        if (!image.Load(jpegs[i++ % 2].c_str())) std::abort();
        image.Clear();
    }
}

// One run shows the two files in turn, kSlides slides in all, so that starting and ending
// the run weigh little; the time is given per slide.
constexpr int kSlides = 20;
void Steps(benchmark::State& state, bool fullScreen) {
    Start();
    settings.SSFullScreen = fullScreen ? 1 : 0;
    std::vector<std::string> names;
    for (int i = 0; i < kSlides; ++i)
        names.push_back(jpegs[size_t(i % 2)]);
    for (auto _ : state) {
        if (!PrepareCommandLineList(names)) std::abort();
        RunBatch(nullptr);
        Drain(); // the last slide's paint in the window
        state.PauseTiming();
        if (FullScreenUp()) LeaveFullScreen();
        state.ResumeTiming();
    }
    state.counters["slide_ms"] = benchmark::Counter(
        double(state.iterations()) * kSlides / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_SlideStepWindow(benchmark::State& state) { Steps(state, false); }
void BM_SlideStepFullScreen(benchmark::State& state) { Steps(state, true); }
} // namespace

BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlideStepWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlideStepFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
