// How long one step of dragging a 2000 x 2000 detached selection area takes to reach the
// screen: the mouse move, the repaint of the old place, the floating pixels drawn at the
// new place, and the copy to the screen. The picture is 4000 x 3000 in a maximised
// window. Run under a display (for example on Xvfb) or with QT_QPA_PLATFORM=offscreen.
#include "document/dib_image.h"
#include "platform/steering.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/view.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {
bool started = false;

void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void Fill(DIBImage& image, int w, int h, int salt) {
    if (!image.Create(w, h, true) || !image.Lock()) std::abort();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uint8_t(x + salt);
            row[3 * x + 1] = uint8_t(y);
            row[3 * x + 2] = uint8_t((x ^ y) + salt);
        }
    }
    image.Unlock();
}

// A 4000 x 3000 picture, maximised, with a 2000 x 2000 detached area at (50, 50) held
// by the left button.
void StartDragging() {
    if (started) return;
    started = true;
    char dir[] = "/tmp/tamso-drag-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    SetWindowsDirectoryOverride(dir);
    steering::SetMessageBoxesHeadless(true);
    if (!StartUp(GetAppInstance(), nullptr, {}, SW_SHOWMAXIMIZED)) std::abort();
    Fill(currentImage, 4000, 3000, 0);
    currentImage.RebuildPalette();
    FitWindow();
    Fill(selectionImage, 2000, 2000, 128);
    if (!FloatSelectionImage(50, 50)) std::abort();
    UpdateWindow(hMainWnd);
    Drain();
    SendMessage(hMainWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
    Drain();
}
} // namespace

// One pointer step of `step` pixels, right and then back left.
static void BM_DragStep(benchmark::State& state) {
    StartDragging();
    const int step = int(state.range(0));
    bool forward = true;
    for (auto _ : state) {
        int x = forward ? 300 + step : 300;
        SendMessage(hMainWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 300));
        Drain();
        forward = !forward;
    }
    RECT c{};
    GetClientRect(hMainWnd, &c);
    state.counters["clientW"] = double(c.right);
    state.counters["clientH"] = double(c.bottom);
}
BENCHMARK(BM_DragStep)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    InitWindowLayer(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SendMessage(hMainWnd, WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
    ShutdownWhenSafe();
    benchmark::Shutdown();
    return 0;
}
