// JPEG and TIFF codec speed on one large picture. The files come from
// bench/jpeg_tiff_vs_tools.sh, which also times djpeg, cjpeg and ImageMagick on them:
//   TAMSO_BENCH_DIR=<dir> jpeg_tiff_bench
// expects <dir>/big.jpg (baseline, 4:2:0) and <dir>/big.tif (RGB, uncompressed) and
// <dir>/big-lzw.tif.
#include "codecs/jpeg_codec.h"
#include "codecs/tiff_codec.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The variable is looked up again on every call; when it is not set, the folder is
// /tmp/tamso-bench.
std::string Dir() {
    const char* d = std::getenv("TAMSO_BENCH_DIR");
    return d ? d : "/tmp/tamso-bench";
}

using ReadFn = bool (*)(DIBImage&);
using WriteFn = bool (*)(DIBImage&);

// The reader receives only the picture and no path, so the file name must be set on it before read
// is called. Clearing first lets one DIBImage serve a whole run of reads.
bool ReadInto(DIBImage& image, const std::string& path, ReadFn read) {
    image.Clear();
    image.SetFileName(path);
    bool ok = read(image);
    return ok;
}

void BenchRead(benchmark::State& state, const char* name, ReadFn read) {
    // The settings are shared by the whole process, so each benchmark sets this one itself and
    // does not depend on which benchmark ran before it.
    settings.NeedQuantizeRead = 0;
    DIBImage image;
    const std::string path = Dir() + "/" + name;
    for (auto _ : state)
        if (!ReadInto(image, path, read)) state.SkipWithError(("cannot read " + path).c_str());
    // The size is known only after a read, so it is taken from the picture the last iteration
    // left. Widening Width() first keeps the whole product in 64 bits; the reported rate is pixels
    // per second.
    state.SetItemsProcessed(state.iterations() * int64_t(image.Width()) * image.Height());
}

void BenchWrite(benchmark::State& state, const char* source, int type, ReadFn read, WriteFn write) {
    settings.NeedQuantizeRead = 0;
    DIBImage image;
    // The source is decoded once, ahead of the loop, so its cost stays out of the write times.
    if (!ReadInto(image, Dir() + "/" + source, read)) {
        state.SkipWithError("cannot read the source");
        return;
    }
    const std::string out = Dir() + "/out.bin";
    for (auto _ : state) {
        // A save writes a new file (beside the target); truncating an old one would add
        // the file system's cost of freeing it.
        state.PauseTiming();
        // The result is ignored because on the first pass there may be no file to remove.
        std::remove(out.c_str());
        state.ResumeTiming();
        // Until here the picture carries the name of the source it was read from. The writer gets
        // nothing but the picture, so the output name must be in place before it runs.
        image.SetFileName(out);
        image.SetFileType(type);
        if (!write(image)) state.SkipWithError("cannot write");
    }
    // The loop removes only the output of the pass before, so the last one is left to delete here.
    std::remove(out.c_str());
    state.SetItemsProcessed(state.iterations() * int64_t(image.Width()) * image.Height());
}

void JpegDecode(benchmark::State& s) {
    BenchRead(s, "big.jpg", JpegCodec::Read);
}
void JpegEncode(benchmark::State& s) {
    settings.JpegQuality = 75;
    settings.JpegEntOpt = 1;
    settings.SaveJpegGS = 0;
    BenchWrite(s, "big.tif", kTypeJpeg, TiffCodec::Read, JpegCodec::Write);
}
void TiffReadUncompressed(benchmark::State& s) {
    BenchRead(s, "big.tif", TiffCodec::Read);
}
void TiffReadLzw(benchmark::State& s) {
    BenchRead(s, "big-lzw.tif", TiffCodec::Read);
}
void TiffWriteUncompressed(benchmark::State& s) {
    BenchWrite(s, "big.tif", kTypeTiff, TiffCodec::Read, TiffCodec::Write);
}
void TiffWriteLzw(benchmark::State& s) {
    // The writer is the same as for the uncompressed case; only the file type set on the picture
    // differs.
    BenchWrite(s, "big.tif", kTypeTiffCompressed, TiffCodec::Read, TiffCodec::Write);
}

BENCHMARK(JpegDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(JpegEncode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TiffReadUncompressed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TiffReadLzw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TiffWriteUncompressed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TiffWriteLzw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv) {
    steering::SetMessageBoxesHeadless(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
