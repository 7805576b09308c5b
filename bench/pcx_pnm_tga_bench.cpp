// Decode and encode speed of the PCX, PNM and Targa codecs on a 12-megapixel picture.
// bench/pcx_pnm_tga_vs_tools.sh makes the files with other tools and compares the times
// with ImageMagick; run alone, the program makes a synthetic picture with our writers.
//   TAMSO_PPT_BENCH_DIR=dir: photo.ppm, photo.pgm, photo.pcx (24-bit), photo8.pcx,
//   photo.tga, photo-rle.tga, photo8.tga
#include "codecs/pcx_codec.h"
#include "codecs/pnm_codec.h"
#include "codecs/targa_codec.h"
#include "platform/steering.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using Reader = bool (*)(DIBImage&);
using Writer = bool (*)(DIBImage&);

// A null write marks an entry that is only decoded. The type is used for saving alone; Decode
// never looks at it.
struct Format {
    const char* file;
    Reader read;
    Writer write;
    int type;
};

// The names must match those MakeSynthetic saves. It makes no photo.pgm and no photo-rle.tga, so
// without prepared files these two are skipped as missing.
const Format kFormats[] = {
    {"photo.ppm", PnmCodec::Read, PnmCodec::Write, kTypePnm},
    {"photo.pgm", PnmCodec::Read, nullptr, kTypePnm},
    {"photo.pcx", PcxCodec::Read, PcxCodec::Write, kTypePcx},
    {"photo8.pcx", PcxCodec::Read, PcxCodec::Write, kTypePcx},
    {"photo.tga", TargaCodec::Read, TargaCodec::Write, kTypeTarga},
    {"photo-rle.tga", TargaCodec::Read, nullptr, kTypeTarga},
    {"photo8.tga", TargaCodec::Read, TargaCodec::Write, kTypeTarga},
};

// An empty result means that no folder was prepared and sends the callers to MakeSynthetic; unset
// and empty count the same.
std::string Dir() {
    const char* d = std::getenv("TAMSO_PPT_BENCH_DIR");
    return d ? d : "";
}

bool Load(const std::string& path, Reader read, DIBImage& image) {
    image.SetFileName(path);
    bool ok = read(image);
    return ok;
}

// Without prepared files: a smooth 4000 x 3000 picture with some texture, and a 256-
// colour version of it, written by our own writers.
std::string MakeSynthetic() {
    static std::string dir;
    if (!dir.empty()) return dir;
    char tmpl[] = "/tmp/tamso-ppt-bench-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    DIBImage rgb, pal;
    rgb.Create(4000, 3000, true);
    RGBQUAD table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    pal.Create(4000, 3000, false, table, 256);
    rgb.Lock();
    pal.Lock();
    for (int y = 0; y < 3000; ++y) {
        uint8_t* p = rgb.RowPtr(y);
        uint8_t* q = pal.RowPtr(y);
        for (int x = 0; x < 4000; ++x) {
            p[3 * x] = uint8_t(x / 16 + ((x * y) & 3));
            p[3 * x + 1] = uint8_t(y / 12);
            p[3 * x + 2] = uint8_t((x + y) / 28);
            q[x] = uint8_t((x / 16 + y / 12) & 255);
        }
    }
    rgb.Unlock();
    pal.Unlock();
    auto save = [&](DIBImage& image, const char* name, Writer write, int type) {
        image.SetFileName(dir + "/" + name);
        image.SetFileType(type);
        write(image);
    };
    save(rgb, "photo.ppm", PnmCodec::Write, kTypePnm);
    save(rgb, "photo.pcx", PcxCodec::Write, kTypePcx);
    save(rgb, "photo.tga", TargaCodec::Write, kTypeTarga);
    save(pal, "photo8.pcx", PcxCodec::Write, kTypePcx);
    save(pal, "photo8.tga", TargaCodec::Write, kTypeTarga);
    return dir;
}

void Decode(benchmark::State& state, const Format& f) {
    // Any synthetic pictures are made here, ahead of the loop, so their cost stays out of the
    // timing.
    std::string path = Dir().empty() ? MakeSynthetic() + "/" + f.file : Dir() + "/" + f.file;
    if (access(path.c_str(), R_OK) != 0) {
        state.SkipWithError("file missing");
        return;
    }
    for (auto _ : state) {
        // A fresh image for each pass puts allocation and release inside the measured time.
        DIBImage image;
        if (!Load(path, f.read, image)) {
            state.SkipWithError("read failed");
            return;
        }
        // Using the handle keeps the compiler from treating the decoded picture as unused.
        benchmark::DoNotOptimize(image.DibHandle());
    }
}

void Encode(benchmark::State& state, const Format& f) {
    std::string path = Dir().empty() ? MakeSynthetic() + "/" + f.file : Dir() + "/" + f.file;
    DIBImage image;
    if (access(path.c_str(), R_OK) != 0 || !Load(path, f.read, image)) {
        state.SkipWithError("file missing");
        return;
    }
    // Written beside the inputs, so that a memory-backed folder keeps disk speed out.
    std::string out = path + ".bench-out";
    image.SetFileName(out);
    image.SetFileType(f.type);
    for (auto _ : state) {
        if (!f.write(image)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    unlink(out.c_str());
}

int Register() {
    steering::SetMessageBoxesHeadless(true);
    for (const Format& f : kFormats) {
        benchmark::RegisterBenchmark((std::string("BM_Decode/") + f.file).c_str(), Decode, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // Entries without a writer get no encode benchmark.
        if (f.write)
            benchmark::RegisterBenchmark((std::string("BM_Encode/") + f.file).c_str(), Encode, f)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    return 0;
}
// Exists for the side effect of its initialiser: registration happens before main, in time for
// BENCHMARK_MAIN to find the benchmarks. It must stay below kFormats, which Register walks.
const int registered = Register();

} // namespace

BENCHMARK_MAIN();
