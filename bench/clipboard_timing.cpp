// The clipboard with a 12-megapixel picture: Copy, what another program receives
// (image/bmp, image/png), Paste of our own copy and of another program's image/bmp.
// Run with QT_QPA_PLATFORM=offscreen (the clipboard then stays in the process) or
// under a display.
#include "document/dib_image.h"
#include "platform/steering.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {
bool started = false;

// The benchmark library may call a function several times while it settles the iteration count, so
// the guard keeps start-up and the picture to one run per process.
void StartWith12Megapixels() {
    if (started) return;
    started = true;
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char dir[] = "/tmp/tamso-clipboard-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    // The scratch folder and the headless message boxes have to be in place before StartUp runs.
    SetWindowsDirectoryOverride(dir);
    steering::SetMessageBoxesHeadless(true);
    if (!StartUp(GetAppInstance(), nullptr, {}, SW_SHOWNORMAL)) std::abort();
    if (!currentImage.Create(4000, 3000, true) || !currentImage.Lock()) std::abort();
    for (int y = 0; y < 3000; ++y) {
        uint8_t* row = currentImage.RowPtr(y);
        for (int x = 0; x < 4000; ++x) {
            // Coordinates wrap at 256, so x = 300 stores 44; the picture is the same on every run.
            row[3 * x] = uint8_t(x);
            row[3 * x + 1] = uint8_t(y);
            row[3 * x + 2] = uint8_t(x ^ y);
        }
    }
    currentImage.Unlock();
}

void Copy(benchmark::State& state) {
    StartWith12Megapixels();
    for (auto _ : state)
        if (!currentImage.CopyToClipboard(140, hMainWnd)) state.SkipWithError("copy failed");
}

// The copy happens before the loop, so only producing the bytes for the given type is timed.
void Offer(benchmark::State& state, const char* mime) {
    StartWith12Megapixels();
    currentImage.CopyToClipboard(140, hMainWnd);
    for (auto _ : state) benchmark::DoNotOptimize(steering::ClipboardOffer(mime).size());
}

// The clipboard keeps the same copy throughout, and each iteration pastes into the same image.
void PasteOwn(benchmark::State& state) {
    StartWith12Megapixels();
    currentImage.CopyToClipboard(140, hMainWnd);
    DIBImage pasted;
    for (auto _ : state)
        if (!pasted.PasteFromClipboard(hMainWnd)) state.SkipWithError("paste failed");
}

void PasteForeignBmp(benchmark::State& state) {
    StartWith12Megapixels();
    currentImage.CopyToClipboard(140, hMainWnd);
    // Our own BMP bytes, kept here so they can be offered back as if from another program.
    std::vector<uint8_t> bmp = steering::ClipboardOffer("image/bmp");
    DIBImage pasted;
    for (auto _ : state) {
        // This call lies inside the timed loop, so its cost is part of the result.
        steering::SetForeignClipboard("image/bmp", bmp); // decoded afresh each time
        if (!pasted.PasteFromClipboard(hMainWnd)) state.SkipWithError("paste failed");
    }
}
} // namespace

BENCHMARK(Copy)->Unit(benchmark::kMillisecond);
// The capture name tells the two runs of Offer apart in the report, and the string after it
// becomes `mime`.
BENCHMARK_CAPTURE(Offer, bmp, "image/bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Offer, png, "image/png")->Unit(benchmark::kMillisecond);
BENCHMARK(PasteOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteForeignBmp)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
