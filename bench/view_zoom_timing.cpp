// The view's zoom on a 24-megapixel picture (6000 x 4000): the repaint while the scroll
// bar's thumb is dragged and a whole window repainted, at zooms from 1/16 to 4:1 (a frame
// is 16 ms), the pyramid made once per picture, and the reduced copy made once per zoom.
// Run under a display (Xvfb) or with QT_QPA_PLATFORM=offscreen.
#include "document/dib_image.h"
#include "document/view_pyramid.h"
#include "platform/steering.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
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

// A photograph's detail: every pixel differs from its neighbours.
void Fill24Megapixels(DIBImage& image) {
    if (!image.Create(6000, 4000, true) || !image.Lock()) std::abort();
    uint32_t seed = 12345;
    for (int y = 0; y < 4000; ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < 6000; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[3 * x] = uint8_t(x / 24 + (seed >> 28));
            row[3 * x + 1] = uint8_t(y / 16 + (seed >> 24 & 15));
            row[3 * x + 2] = uint8_t((x + y) / 40 + (seed >> 20 & 15));
        }
    }
    image.Unlock();
}

void Start() {
    if (started) return;
    started = true;
    char dir[] = "/tmp/tamso-zoom-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    SetWindowsDirectoryOverride(dir);
    steering::SetMessageBoxesHeadless(true);
    if (!StartUp(GetAppInstance(), nullptr, {}, SW_SHOWNORMAL)) std::abort();
    Fill24Megapixels(currentImage);
    currentImage.RebuildPalette();
    FitWindow();
    ShowWindow(hMainWnd, SW_MAXIMIZE);
    FitWindow();
    UpdateWindow(hMainWnd);
    Drain();
}

const ViewScale kZooms[] = {{1, 16}, {1, 4}, {16, 75}, {1, 2}, {2, 3}, {1, 1}, {2, 1}, {4, 1}};

std::string Name(ViewScale s) {
    return std::to_string(s.num) + "/" + std::to_string(s.den);
}

// At the zoom, with its copies made (the first paint after a zoom step makes them).
void ZoomTo(ViewScale s) {
    Start();
    SetViewZoom(s, POINT{0, 0});
    UpdateWindow(hMainWnd);
    Drain();
}

// The thumb dragged down the vertical bar in steps of 40 view pixels and back: the
// window scrolls and repaints the strip uncovered, as when the user drags.
void BM_ThumbDrag(benchmark::State& state) {
    ViewScale s = kZooms[state.range(0)];
    ZoomTo(s);
    int pos = 0, direction = 1;
    for (auto _ : state) {
        int max = ViewScroll().maxY;
        int step = std::min(40, max / 2);
        if (step == 0) {
            InvalidateRect(hMainWnd, nullptr, FALSE); // nothing to scroll: a repaint
        } else {
            if (pos + direction * step > max || pos + direction * step < 0) direction = -direction;
            pos += direction * step;
            SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBTRACK, pos), 0);
        }
        UpdateWindow(hMainWnd);
        Drain();
    }
    state.SetLabel(Name(s) + ", vertical range " + std::to_string(ViewScroll().maxY));
}

// The whole client area painted again (a jump of the thumb across the bar, an expose).
void BM_FullRepaint(benchmark::State& state) {
    ViewScale s = kZooms[state.range(0)];
    ZoomTo(s);
    for (auto _ : state) {
        InvalidateRect(hMainWnd, nullptr, FALSE);
        UpdateWindow(hMainWnd);
        Drain();
    }
    state.SetLabel(Name(s));
}

// Made once per picture.
void BM_PyramidBuild(benchmark::State& state) {
    static DIBImage picture;
    if (!picture.HasImage()) Fill24Megapixels(picture);
    if (!picture.Lock()) std::abort();
    for (auto _ : state) {
        ViewPyramid pyramid;
        if (!pyramid.Build(PixelSource::Of(picture))) std::abort();
        benchmark::DoNotOptimize(pyramid.Bytes());
    }
    picture.Unlock();
}

// Made once per zoom below 1:1, from the pyramid.
void BM_ReducedCopy(benchmark::State& state) {
    static DIBImage picture;
    static ViewPyramid pyramid;
    if (!picture.HasImage()) Fill24Megapixels(picture);
    if (!picture.Lock()) std::abort();
    if (!pyramid.Built() && !pyramid.Build(PixelSource::Of(picture))) std::abort();
    ViewScale s = kZooms[state.range(0)];
    for (auto _ : state) {
        ScreenPicture out;
        if (!pyramid.Reduce(PixelSource::Of(picture), s, out)) std::abort();
        benchmark::DoNotOptimize(out.bits.data());
    }
    picture.Unlock();
    state.SetLabel(Name(s));
}
} // namespace

BENCHMARK(BM_ThumbDrag)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReducedCopy)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    InitWindowLayer(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ShutdownWhenSafe();
    benchmark::Shutdown();
    return 0;
}
