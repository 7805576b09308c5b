// Why the PNG codec is on libpng: the same file decoded to 8-bit RGB by libpng (row by
// row, as the codec reads) and by libspng (its whole-picture call), median of the runs.
// The file is TAMSO_BENCH_PNG, else a 4000 x 3000 picture with noise written by our own
// encoder at level 6. Results: bench/png_webp_vs_tools_results.txt.
#include "codecs/png_core.h"
#include "document/dib_image.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The environment variable wins on every call. Otherwise the picture is written once and its path
// kept in a static, so both benchmarks decode the same file.
std::string PicturePath() {
    if (const char* p = std::getenv("TAMSO_BENCH_PNG")) return p;
    static std::string made;
    if (!made.empty()) return made;
    made = "/tmp/tamso-png-choice.png";
    DIBImage image;
    if (!image.Create(4000, 3000, true) || !image.Lock()) std::abort();
    // The fixed seed gives the same noise, and so the same picture, in every run.
    std::mt19937 noise(11);
    for (int y = 0; y < 3000; ++y) {
        uint8_t* row = image.RowPtr(y);
        // x counts bytes, not pixels: x / 3 is the column and x % 3 the component. At y = 0, x = 4
        // the value is 0 + 60 plus noise of 0 to 8. Sums above 255 wrap: 249 + 120 + 8 = 377 is
        // stored as 121.
        for (int x = 0; x < 4000 * 3; ++x)
            row[x] = uint8_t((x / 3 + y) / 28 + (x % 3) * 60 + int(noise() % 9));
    }
    image.Unlock();
    FILE* f = std::fopen(made.c_str(), "wb");
    if (!f || !PngCore::Encode(image, f, PngCore::WriteOptions{}, nullptr).Ok()) std::abort();
    // Closing flushes the stream, so the file is complete before a benchmark opens it.
    std::fclose(f);
    return made;
}

void Libpng(benchmark::State& state) {
    const std::string path = PicturePath();
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports errors by jumping back to this point. The jump buffer belongs to the read
        // struct, which is new in every iteration, so it has to be set each time.
        if (setjmp(png_jmpbuf(png))) std::abort();
        png_init_io(png, f);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        // Conversions must be requested before png_read_update_info, which makes them take effect
        // for the rows that follow.
        png_set_strip_16(png);
        png_set_palette_to_rgb(png);
        png_read_update_info(png, info);
        // The size is the same in every pass, so only the first one has to allocate.
        rgb.resize(size_t(w) * h * 3);
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(png, rgb.data() + size_t(y) * w * 3, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        benchmark::DoNotOptimize(rgb.data());
    }
}

void Libspng(benchmark::State& state) {
    const std::string path = PicturePath();
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_file(ctx, f);
        size_t bytes = 0;
        // Both spng calls return 0 on success, so a nonzero result aborts. The size depends on the
        // output format, so the same format is passed to the decode.
        if (spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &bytes)) std::abort();
        rgb.resize(bytes);
        if (spng_decode_image(ctx, rgb.data(), bytes, SPNG_FMT_RGB8, 0)) std::abort();
        spng_ctx_free(ctx);
        std::fclose(f);
        benchmark::DoNotOptimize(rgb.data());
    }
}

BENCHMARK(Libpng)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(Libspng)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
