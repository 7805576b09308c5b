// Speed of the colour-managed view's conversion: a 12-megapixel true-colour picture
// (4000 x 3000) from a wide-gamut profile to sRGB through lcms2 on the process's cores,
// a palette picture through its colour table, and the check every read with a profile
// makes. The profile is made by lcms2 itself (Adobe RGB primaries, gamma 2.2).
#include "color/icc_profile.h"
#include "document/dib_image.h"
#include "document/parallel_bands.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

std::vector<uint8_t> WideProfile() {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // One curve serves all three channels, so it is freed once; the profile holds its own copy by
    // then.
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    // The first call, with no buffer, only reports the size needed; the second fills a vector of
    // that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

void Fill(DIBImage& image) {
    image.Lock();
    // The fixed seed repeats the same noise, so separate runs work on the same picture.
    std::mt19937 rng(5);
    for (int y = 0; y < image.Height(); ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < image.Width(); ++x) {
            // Three gradients, each reaching 249 at the far end of a 4000 x 3000 picture, with
            // noise of 0 to 7 on top. At x = 160 the first byte lies between 10 and 17; at the far
            // end 249 + 7 = 256 wraps to 0 through the mask.
            row[3 * x] = uint8_t((x / 16 + rng() % 8) & 255);
            row[3 * x + 1] = uint8_t((y / 12 + rng() % 8) & 255);
            row[3 * x + 2] = uint8_t(((x + y) / 28 + rng() % 8) & 255);
        }
    }
    image.Unlock();
}

void BM_TrueColourToSrgb(benchmark::State& state) {
    const std::vector<uint8_t> profile = WideProfile();
    DIBImage picture, out;
    picture.Create(kWidth, kHeight, true);
    Fill(picture);
    for (auto _ : state) {
        if (ConvertToSrgb(picture, profile, out) != SrgbStatus::Converted)
            state.SkipWithError("conversion failed");
        // Makes the compiler treat memory as read here, so that the conversion's stores into the
        // result cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Pixels are the items, so the rate shown is pixels per second.
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    state.counters["threads"] = BandThreads();
}

void BM_PaletteToSrgb(benchmark::State& state) {
    const std::vector<uint8_t> profile = WideProfile();
    RGBQUAD table[256];
    // Index 100 becomes blue 100, green 155 and red 700 cut to 8 bits, which is 188.
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    DIBImage picture, out;
    picture.Create(kWidth, kHeight, false, table, 256);
    for (auto _ : state) {
        if (ConvertToSrgb(picture, profile, out) != SrgbStatus::Converted)
            state.SkipWithError("conversion failed");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

void BM_ProfileCheck(benchmark::State& state) {
    // Built outside the loop, so that only the check is timed.
    const std::vector<uint8_t> profile = WideProfile();
    for (auto _ : state)
        benchmark::DoNotOptimize(IccProfileUsable(profile));
}

BENCHMARK(BM_TrueColourToSrgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaletteToSrgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProfileCheck)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
