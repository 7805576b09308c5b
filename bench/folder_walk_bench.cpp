// Stepping to the next picture of a folder of 10,000 files (9,000 pictures by their names,
// 1,000 others): a step on the kept listing, and the listing made again after a change.
#include "batch/folder_walk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kFiles = 10000;

// Names as a camera and a user mix them: "IMG_1234.JPG", "holiday 12.jpg", "notes 3.txt".
std::string NameOf(int i) {
    char name[64];
    switch (i % 10) {
    case 0: std::snprintf(name, sizeof name, "notes %d.txt", i); break;
    case 1: std::snprintf(name, sizeof name, "holiday %d.jpg", i); break;
    case 2: std::snprintf(name, sizeof name, "scan%05d.tif", i); break;
    default: std::snprintf(name, sizeof name, "IMG_%d.JPG", i); break;
    }
    return name;
}

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tamso-folder-walk-XXXXXX";
        std::string dir = mkdtemp(pattern) ? pattern : "";
        for (int i = 0; i < kFiles; ++i) {
            int fd = open((dir + "/" + NameOf(i)).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) close(fd);
        }
        // An old change time: the listing is trusted at once, as for a folder one browses.
        timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        utimensat(AT_FDCWD, dir.c_str(), times, 0);
        return dir;
    }();
    return folder;
}

// One step on the kept listing: a stat of the folder and a binary search (the check
// accepts every name, so the decode the viewer does next is left out).
void BM_StepKeptListing(benchmark::State& state) {
    FolderWalk walk;
    std::string at = walk.First(Folder(), nullptr);
    for (auto _ : state) {
        at = walk.Step(at, 1, nullptr);
        benchmark::DoNotOptimize(at);
    }
    state.counters["listings"] = walk.Listings();
}

// The listing made again (a file was added or deleted): read the folder, sort 9,000 names.
void BM_ListFolder(benchmark::State& state) {
    for (auto _ : state) {
        FolderWalk walk;
        benchmark::DoNotOptimize(walk.Refresh(Folder()));
    }
}

// One comparison of the listing's order.
void BM_NaturalCompare(benchmark::State& state) {
    const std::string a = "IMG_1234.JPG", b = "img_1235.jpg";
    for (auto _ : state)
        benchmark::DoNotOptimize(NaturallyBefore(a, b));
}
} // namespace

BENCHMARK(BM_StepKeptListing);
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaturalCompare);
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
