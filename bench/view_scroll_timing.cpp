// How long one scroll step of a 12-megapixel picture takes to reach the screen: the
// scroll of the client area, the repaint of the strip it uncovers (only the visible
// band is drawn) and the copy to the screen. Run under a display (bench/view_on_screen.sh
// starts Xvfb) or with QT_QPA_PLATFORM=offscreen.
#include "document/dib_image.h"
#include "platform/steering.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/view.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
bool started = false;

// Delivers what is waiting, as the main loop does (paints and the screen copy included).
void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void StartWith12Megapixels() {
    if (started) return;
    started = true;
    char dir[] = "/tmp/tamso-view-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    SetWindowsDirectoryOverride(dir);
    steering::SetMessageBoxesHeadless(true);
    if (!StartUp(GetAppInstance(), nullptr, {}, SW_SHOWNORMAL)) std::abort();
    if (!currentImage.Create(4000, 3000, true) || !currentImage.Lock()) std::abort();
    for (int y = 0; y < 3000; ++y) {
        uint8_t* row = currentImage.RowPtr(y);
        for (int x = 0; x < 4000; ++x) {
            row[3 * x] = uint8_t(x);
            row[3 * x + 1] = uint8_t(y);
            row[3 * x + 2] = uint8_t(x ^ y);
        }
    }
    currentImage.Unlock();
    currentImage.RebuildPalette();
    FitWindow();
    UpdateWindow(hMainWnd);
    Drain();
}

// One step down and, alternately, one back up: `down` and `up` are scroll commands.
void Steps(benchmark::State& state, int down, int up) {
    StartWith12Megapixels();
    bool forward = true;
    for (auto _ : state) {
        ScrollCommand(forward ? down : up);
        Drain();
        forward = !forward;
    }
    state.counters["posY"] = ViewScroll().posY;
}
} // namespace

static void BM_LineDown(benchmark::State& state) { Steps(state, 136, 135); }
static void BM_PageDown(benchmark::State& state) { Steps(state, 205, 131); }
static void BM_PageRight(benchmark::State& state) { Steps(state, 134, 133); }
static void BM_FullRepaint(benchmark::State& state) {
    StartWith12Megapixels();
    for (auto _ : state) {
        InvalidateRect(hMainWnd, nullptr, FALSE);
        UpdateWindow(hMainWnd);
        Drain();
    }
}
BENCHMARK(BM_LineDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    InitWindowLayer(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ShutdownWhenSafe();
    benchmark::Shutdown();
    return 0;
}
