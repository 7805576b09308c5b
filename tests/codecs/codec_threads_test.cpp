// Codecs on several threads at once: every format read and written by many runs at the
// same time gives exactly what one run alone gives (pixels read, bytes written).
#include "codecs/codec_common.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "document/dispatch.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A reporter of one thread: no boxes, no busy host; what the codec says is kept.
struct QuietReporter final : CodecReporter {
    // Messages in the order the codec gave them. SamePicture compares this list too, so a warning
    // that appears only under load counts as a mismatch.
    std::vector<std::string> said;
    void Warn(const std::string& text) override { said.push_back(text); }
    // The question is kept like a warning and answered with false whatever the buttons are, so no
    // run waits for a user.
    bool Ask(const std::string& text, Buttons) override {
        said.push_back(text);
        return false;
    }
    void BeginProgress() override {}
    void EndProgress() override {}
    bool Progress(long long, long long) override { return true; }
    bool Poll() override { return true; }
    void Caption(const std::string&) override {}
};

// A plain copy of what one read gave, so it can be compared after the DIBImage is gone. A failed
// read keeps ok false, the zero sizes and whatever the codec said.
struct Picture {
    bool ok = false;
    int type = 0, width = 0, height = 0, colors = 0;
    std::vector<RGBQUAD> table;
    std::vector<uint8_t> bits;
    std::vector<std::string> said;
};

// Image, reporter and run are all local to the call, so calls on several threads share none of
// these objects.
Picture Read(const std::string& path) {
    Picture p;
    DIBImage image;
    QuietReporter reporter;
    {
        // The inner block ends the run before the reporter's messages are taken and the image is
        // locked.
        CodecRun run(image, CodecMode::Read, path, path, reporter);
        p.ok = ReadPictureFile(run);
    }
    // Copied before the early return, so that a failed read still carries its messages to the
    // caller.
    p.said = reporter.said;
    if (!p.ok || !image.Lock()) return p;
    p.type = image.FileType();
    image.GetSize(p.width, p.height);
    p.colors = image.NumColors();
    // The colour table and the pixels are copied out between Lock and Unlock; the pointers are not
    // kept beyond that.
    p.table.assign(image.ColorsPtr(), image.ColorsPtr() + p.colors);
    p.bits.assign(image.BitsPtr(), image.BitsPtr() + image.BitsBytes());
    image.Unlock();
    return p;
}

// RGBQUAD has no comparison of its own, hence memcmp for the tables. The colour counts are
// compared earlier in the chain, so both tables have the same length by the time memcmp runs, and
// an empty table skips it.
bool SamePicture(const Picture& a, const Picture& b) {
    return a.ok == b.ok && a.type == b.type && a.width == b.width && a.height == b.height &&
           a.colors == b.colors && a.bits == b.bits && a.said == b.said &&
           (a.table.empty() ||
            std::memcmp(a.table.data(), b.table.data(), a.table.size() * sizeof(RGBQUAD)) == 0);
}

// Reads `source` and writes it as `type` to `target`; the bytes written.
std::vector<uint8_t> ReadAndWrite(const std::string& source, int type, const std::string& target) {
    DIBImage image;
    QuietReporter reporter;
    {
        CodecRun run(image, CodecMode::Read, source, source, reporter);
        if (!ReadPictureFile(run)) return {};
    }
    // The read run has ended with its block; the same image now goes to a second run that writes
    // it. An empty result stands for failure in either half.
    image.SetFileType(type);
    CodecRun run(image, CodecMode::Write, target, target, reporter);
    if (!WritePictureFile(run, type)) return {};
    // The bytes are fetched while the write run still exists, so the file has to be complete when
    // WritePictureFile returns, not only when the run is destroyed.
    return testsupport::ReadFile(target);
}

// One picture to generate. The extension of name picks the output format, unless args ends in a
// word with a colon, such as "BMP3:", which then goes in front of the path.
struct Source {
    const char* name;
    const char* args; // ImageMagick's convert
};

// Photographs and drawings in every format and layout the readers take apart.
const Source kSources[] = {
    {"rgb.bmp", "-size 301x203 plasma:fractal -seed 3 -type TrueColor BMP3:"},
    {"pal.bmp",
     "-size 203x151 plasma:fractal -seed 4 -colors 200 -type Palette -compress None BMP3:"},
    {"four.bmp",
     "-size 97x61 plasma:fractal -seed 5 -colors 16 -type Palette -compress None BMP3:"},
    {"a.gif", "-size 257x199 plasma:fractal -seed 6 -colors 256"},
    {"i.gif", "-size 211x97 plasma:fractal -seed 7 -colors 64 -interlace GIF"},
    {"rgb.tif", "-size 300x200 plasma:fractal -seed 8 -compress None"},
    {"lzw.tif", "-size 640x480 plasma:fractal -seed 9 -compress LZW"},
    {"pal.tif", "-size 150x100 plasma:fractal -seed 10 -colors 16 -type Palette"},
    {"rgb.pcx", "-size 311x177 plasma:fractal -seed 11"},
    {"pal.pcx", "-size 201x133 plasma:fractal -seed 12 -colors 100 -type Palette"},
    {"p.ppm", "-size 333x217 plasma:fractal -seed 13"},
    {"g.pgm", "-size 123x77 plasma:fractal -seed 14"},
    {"b.pbm", "-size 99x55 plasma:fractal -seed 15 -monochrome"},
    {"rgb.tga", "-size 281x167 plasma:fractal -seed 16"},
    {"rle.tga", "-size 222x111 plasma:fractal -seed 17 -compress RLE"},
    {"q.jpg", "-size 401x301 plasma:fractal -seed 18 -quality 90"},
    {"g.jpg", "-size 160x120 plasma:fractal -seed 19 -colorspace Gray -quality 80"},
    {"p.jpg", "-size 320x240 plasma:fractal -seed 20 -interlace JPEG -quality 85"},
};

// What every picture is written as.
const int kWriteTypes[] = {kTypeWindowsBmp, kTypeOs2Bmp, kTypeGif89, kTypeTiff, kTypeTiffCompressed,
                           kTypePcx,        kTypePnm,    kTypeTarga, kTypeJpeg};

TEST(CodecThreads, ReadsAndWritesOfEveryFormatAtOnceAreExact) {
    const std::string convert = testsupport::ImConvert();
    ASSERT_FALSE(convert.empty()) << "ImageMagick's convert is needed";
    const Settings saved = settings;
    // Settings are global to all threads, so they are changed before the first thread starts and
    // put back after the last has been joined.
    settings.NeedQuantizeRead = 0; // the one quantizer is not shared between runs
    settings.UseSysPalette = 0;
    const std::string dir = testsupport::TempDir("codecthreads");
    std::vector<std::string> sources;
    for (const Source& s : kSources) {
        std::string args = s.args;
        std::string prefix;
        // Holds the position of the last space, not of a colon. For "-type TrueColor BMP3:" the
        // prefix becomes "BMP3:" and args ends at "TrueColor"; for "-compress RLE" the last
        // character is no colon and args stays whole.
        const size_t colon = args.rfind(' ');
        if (colon != std::string::npos && args.back() == ':') {
            prefix = args.substr(colon + 1);
            args = args.substr(0, colon);
        }
        const std::string path = dir + "/" + s.name;
        ASSERT_EQ(testsupport::Run(convert + " " + args + " -depth 8 '" + prefix + path + "'"), 0)
            << path;
        sources.push_back(path);
    }
    // One run at a time first: what every run must give.
    std::vector<Picture> expected;
    // Indexed as written[source][position in kWriteTypes]; the threads look up their expected
    // bytes the same way.
    std::vector<std::vector<std::vector<uint8_t>>> written(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        expected.push_back(Read(sources[i]));
        ASSERT_TRUE(expected.back().ok)
            << sources[i] << (expected.back().said.empty() ? "" : ": " + expected.back().said[0]);
        // The reference reads must be silent, so any message from a threaded read is a difference.
        ASSERT_TRUE(expected.back().said.empty()) << sources[i] << ": " << expected.back().said[0];
        for (int type : kWriteTypes) {
            written[i].push_back(ReadAndWrite(sources[i], type, dir + "/alone.out"));
            // ReadAndWrite returns nothing on failure. With no empty reference, a failed write on
            // a thread can't pass as a match.
            ASSERT_FALSE(written[i].back().empty()) << sources[i] << " as " << type;
        }
    }
    // Then every source and every written form on many threads at once, each with its
    // own pictures, runs and files; each thread starts at another file.
    const int threads = 8, rounds = 2;
    std::atomic<int> mismatches{0};
    std::mutex reportMutex;
    std::vector<std::string> report;
    // Called from the worker threads: the counter is atomic and counts all mismatches, while the
    // list needs the lock and stops at ten entries.
    auto fail = [&](const std::string& what) {
        ++mismatches;
        std::lock_guard<std::mutex> l(reportMutex);
        if (report.size() < 10) report.push_back(what);
    };
    std::vector<std::thread> pool;
    // t is captured by value because the loop changes it while earlier threads already run. The
    // rest is captured by reference and outlives the threads, which are joined below.
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // One output file per thread, since two threads writing the same path would spoil each
            // other's bytes.
            const std::string out = dir + "/thread" + std::to_string(t) + ".out";
            for (int r = 0; r < rounds; ++r)
                for (size_t k = 0; k < sources.size(); ++k) {
                    // With 18 sources the eight threads start at 0, 5, 10, 15, 2, 7, 12 and 17,
                    // all different.
                    const size_t i = (k + size_t(t) * 5) % sources.size();
                    const Picture got = Read(sources[i]);
                    if (!SamePicture(got, expected[i]))
                        fail("read " + sources[i] + (got.said.empty() ? "" : ": " + got.said[0]));
                    // Steps through the nine types along with the sources. Thread 7 in round 0 at
                    // k = 1 writes source 0 as type 8. Modulo 9, w - i equals r - 4t, which takes
                    // all nine values only over both rounds, so each source is written as each
                    // type at least once. Changing the stride, the rounds or either table's length
                    // can break that.
                    const size_t w = (k + size_t(t + r)) % std::size(kWriteTypes);
                    if (ReadAndWrite(sources[i], kWriteTypes[w], out) != written[i][w])
                        fail("write " + sources[i] + " as " + std::to_string(kWriteTypes[w]));
                }
        });
    // After the joins no worker is left, so report is read below without the lock.
    for (std::thread& t : pool)
        t.join();
    std::string first;
    for (const std::string& r : report)
        first += r + "\n";
    EXPECT_EQ(mismatches.load(), 0) << first;
    // The written files read back as the picture that was written (GIF and JPEG files
    // change the picture, the others keep it).
    for (size_t i = 0; i < sources.size(); ++i) {
        // Index 6 is kTypePnm in kWriteTypes, so reordering that table means changing this number.
        // Only the size is compared here.
        testsupport::WriteFile(dir + "/back.ppm", written[i][6]);
        const Picture back = Read(dir + "/back.ppm");
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.width, expected[i].width) << sources[i];
        EXPECT_EQ(back.height, expected[i].height) << sources[i];
    }
    settings = saved;
    testsupport::Run("rm -rf '" + dir + "'");
}

} // namespace
