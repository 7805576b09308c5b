// GIF decode and encode of a 12-megapixel palette picture through the codec's entry
// points. The picture is TAMSO_GIF_BENCH_FILE when set (bench/gif_vs_tools.sh passes
// the file it times the other tools on), otherwise a synthetic 4000 x 3000 one.
#include "codecs/gif_codec.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Made once, on the first call, and shared by the synthetic source and the output file. mkdtemp
// writes the final name into the local array, so it is copied to a string; if that fails, /tmp
// itself is used.
const std::string& ScratchDir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/tamso-gif-bench-XXXXXX";
        const char* p = mkdtemp(tmpl);
        return std::string(p ? p : "/tmp");
    }();
    return dir;
}

// A smooth, photo-like 256-colour picture: long runs and gradual changes, not noise.
void MakeSynthetic(DIBImage& image, int w, int h) {
    RGBQUAD colors[256];
    // Index 100 becomes blue 100, green 300 & 255 = 44 and red 155.
    for (int i = 0; i < 256; ++i)
        colors[i] = RGBQUAD{uint8_t(i), uint8_t((i * 3) & 255), uint8_t(255 - i), 0};
    image.Create(w, h, false, colors, 256, 0);
    image.Lock();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < w; ++x) {
            // The waves and the small pattern term stay within -144 to 148. At x = 0, y = 0 the
            // sum is 48, so the index is 176; a sum of 148 would give 276, which the mask wraps to
            // 20.
            double v = 64 * std::sin(x / 97.0) + 48 * std::cos(y / 61.0) +
                       32 * std::sin((x + y) / 23.0) + ((x * 7 + y * 13) % 5);
            row[x] = uint8_t(int(v + 128) & 255);
        }
    }
    image.Unlock();
}

const std::string& SourceFile() {
    static std::string path = [] {
        const char* given = std::getenv("TAMSO_GIF_BENCH_FILE");
        // A variable that is set but empty counts as not set.
        if (given && *given) return std::string(given);
        std::string p = ScratchDir() + "/synthetic.gif";
        DIBImage image;
        MakeSynthetic(image, 4000, 3000);
        image.SetFileName(p);
        image.SetFileType(kTypeGif89);
        GifCodec::Write(image);
        return p;
    }();
    return path;
}

void Setup() {
    // The library may call a benchmark function several times while it looks for an iteration
    // count; the guard keeps this to one pass. Both benchmarks call it before SourceFile.
    static bool done = false;
    if (done) return;
    done = true;
    steering::SetMessageBoxesHeadless(true);
    settings.NeedQuantizeRead = 0;
    settings.UseSysPalette = 0;
}

void BM_GifDecode(benchmark::State& state) {
    Setup();
    const std::string& path = SourceFile();
    int pixels = 0;
    for (auto _ : state) {
        DIBImage image;
        image.SetFileName(path);
        if (!GifCodec::Read(image)) state.SkipWithError("read failed");
        pixels = image.Width() * image.Height();
    }
    // kIsRate divides the total by the elapsed time: 10 passes over 12 megapixels in 2 seconds
    // show as 60.
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_GifEncode(benchmark::State& state) {
    Setup();
    settings.SaveGifInterlaced = int(state.range(0));
    DIBImage image;
    image.SetFileName(SourceFile());
    // The picture is decoded once, ahead of the loop, so that only encoding is timed.
    if (!GifCodec::Read(image)) {
        state.SkipWithError("read failed");
        return;
    }
    std::string out = ScratchDir() + "/out.gif";
    for (auto _ : state) {
        // Writing under the scratch name keeps the source, which may be a file the caller
        // supplied, from being overwritten.
        image.SetFileName(out);
        image.SetFileType(kTypeGif89);
        if (!GifCodec::Write(image)) state.SkipWithError("write failed");
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(image.Width()) * image.Height() *
                                                        double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
    std::remove(out.c_str());
}

} // namespace

BENCHMARK(BM_GifDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GifEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
