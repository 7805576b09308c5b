// Batch compression: target names, what is written, list order, failures that leave
// every source as it was.
#include "platform/busy_host.h"
#include "batch/jpeg_batch.h"
#include "batch/safe_replace.h"
#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "batch_test_support.h"
#include "codecs/gif_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// From the command-line busy state: a Ctrl+C that the next poll takes.
void SimulateInterrupt();

namespace {
using batchtest::AverageColor;
using batchtest::Make;
using batchtest::Messages;
using testsupport::ReadFile;

TEST(JpegTarget, Names) {
    const struct {
        const char *source, *target;
    } cases[] = {{"/p/A.BMP", "/p/A.jpg"},
                 {"/p/C.JPG", "/p/C.JPG"},
                 {"/p/c.jpg", "/p/c.jpg"},
                 {"/p/d.Jpg", "/p/d.Jpg"},
                 {"/p/e.jpeg", "/p/e.jpg"},
                 {"/home/ann/my.photos/scan", "/home/ann/my.photos/scan.jpg"},
                 {"/p/.hidden", "/p/.hidden.jpg"},
                 {"/p/x.tar.gz", "/p/x.tar.jpg"},
                 {"noext", "noext.jpg"}};
    for (const auto& c : cases) EXPECT_EQ(JpegTargetName(c.source), c.target) << c.source;
}

class JpegBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = settings;
        settings.JpegQuality = 90;
        settings.SaveJpegGS = 0;
        settings.JpegEntOpt = 1;
        // Loading options that must not reach the files written.
        settings.ResizeOnLoad = 104;
        settings.NeedQuantizeRead = 1;
        settings.JpegDenomNormal = 2;
        dir = testsupport::TempDir("jpegbatch");
        steering::ClearShownMessageBoxes();
        EnterSequence(); // clears the cancel flag
    }
    void TearDown() override {
        settings = saved;
        replaceWriteFault = nullptr;
    }
    std::vector<uint8_t> Bytes(const std::string& name) { return ReadFile(dir + "/" + name); }
    Settings saved;
    std::string dir;
};

TEST_F(JpegBatch, BitmapGifAndJpegAtFullSize) {
    Make(dir + "/A.BMP", "-size 1000x700 gradient:red-blue");
    Make(dir + "/B.GIF", "-size 300x200 xc:lime");
    Make(dir + "/C.JPG", "-size 640x480 xc:yellow -quality 60");
    std::vector<CompressOutcome> out;
    CompressOptions o;
    o.workers = 3;
    ASSERT_TRUE(CompressFiles({dir + "/A.BMP", dir + "/B.GIF", dir + "/C.JPG"}, o, &out));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].target, dir + "/A.jpg");
    EXPECT_EQ(out[2].target, dir + "/C.JPG");
    for (const auto& o2 : out) EXPECT_TRUE(o2.written) << o2.source;
    // Full size whatever the loading options say, and the sources are still there.
    DIBImage check;
    int w = 0, h = 0;
    EXPECT_EQ(check.ProbeFile((dir + "/A.jpg").c_str(), w, h), kTypeJpeg);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700);
    EXPECT_EQ(check.ProbeFile((dir + "/C.JPG").c_str(), w, h), kTypeJpeg);
    EXPECT_EQ(w, 640);
    EXPECT_FALSE(Bytes("A.BMP").empty());
    batchtest::Rgb g = AverageColor(dir + "/B.jpg", 0, 0, 299, 199);
    EXPECT_NEAR(g.g, 255, 3);
    EXPECT_NEAR(g.r, 0, 3);
    // The settings are as they were.
    EXPECT_EQ(settings.ResizeOnLoad, 104);
    EXPECT_EQ(settings.JpegDenomNormal, 2);
}

TEST_F(JpegBatch, WorkersWriteWhatTheJpegWriterWrites) {
    // Pixmaps of 8 and 16 bits, JPEG photographs (sequential, progressive, grey) and a
    // one-row greymap: the JPEG and PNM readers hand their rows on band by band, except
    // for the 16-bit pixmap; the bands' end never meets a picture's.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"p.ppm", "-size 333x217 plasma:fractal -seed 7 -depth 8"},
        {"r.ppm", "-size 333x217 plasma:fractal -seed 9 -depth 16"},
        {"q.jpg", "-size 333x217 plasma:fractal -seed 8 -quality 97"},
        {"s.jpg", "-size 97x130 plasma:fractal -seed 5 -interlace JPEG"},
        {"t.jpg", "-size 120x70 plasma:fractal -seed 4 -colorspace gray"},
        {"u.pgm", "-size 50x1 gradient: -depth 8"},
    };
    // Plain, optimised, and grey output.
    for (int variant = 0; variant < 3; ++variant) {
        settings.JpegEntOpt = variant == 1;
        settings.SaveJpegGS = variant == 2;
        std::vector<std::string> names;
        for (const auto& [name, args] : files) {
            Make(dir + "/" + name, args);
            names.push_back(dir + "/" + name);
        }
        // Reference files by the codec's own reader and writer, one after the other.
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        settings.JpegDenomNormal = 1;
        DIBImage image;
        for (const auto& f : files) {
            ASSERT_TRUE(image.Load((dir + "/" + f.first).c_str()));
            image.SetFileType(kTypeJpeg);
            ASSERT_TRUE(image.Save((dir + "/ref-" + f.first + ".jpg").c_str()));
        }
        CompressOptions o;
        o.workers = 2;
        ASSERT_TRUE(CompressFiles(names, o));
        for (const auto& f : files) {
            const std::string target = f.first.substr(0, f.first.size() - 4) + ".jpg";
            EXPECT_EQ(Bytes(target), Bytes("ref-" + f.first + ".jpg")) << f.first << " " << variant;
        }
    }
}

TEST_F(JpegBatch, TwoSourcesOneTargetTheLaterWins) {
    Make(dir + "/X.bmp", "-size 64x64 xc:red");
    Make(dir + "/X.gif", "-size 64x64 xc:blue");
    Make(dir + "/X.jpg", "-size 64x64 xc:white");
    // X.jpg is also a source after both: it is read after they wrote it.
    std::vector<std::string> names = {dir + "/X.bmp", dir + "/X.gif", dir + "/X.jpg"};
    CompressOptions o;
    o.workers = 4;
    ASSERT_TRUE(CompressFiles(names, o));
    batchtest::Rgb c = AverageColor(dir + "/X.jpg", 0, 0, 63, 63);
    EXPECT_NEAR(c.b, 255, 4);
    EXPECT_NEAR(c.r, 0, 4);
}

TEST_F(JpegBatch, AFailedWriteLeavesTheOriginalAndTheRunGoesOn) {
    Make(dir + "/a.jpg", "-size 80x60 xc:red");
    Make(dir + "/b.bmp", "-size 80x60 xc:blue");
    const std::vector<uint8_t> original = Bytes("a.jpg");
    replaceWriteFault = [](const std::string& target) {
        return target.size() >= 5 && target.compare(target.size() - 5, 5, "a.jpg") == 0;
    };
    std::vector<CompressOutcome> out;
    EXPECT_FALSE(CompressFiles({dir + "/a.jpg", dir + "/b.bmp"}, CompressOptions{}, &out));
    EXPECT_EQ(Bytes("a.jpg"), original);
    EXPECT_FALSE(out[0].written);
    EXPECT_TRUE(out[1].written);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("write"), std::string::npos) << Messages()[0];
    // Nothing but the sources and the one target is left in the folder.
    std::string listing;
    testsupport::Run("ls -A '" + dir + "'", &listing);
    EXPECT_EQ(listing, "a.jpg\nb.bmp\nb.jpg\n");
}

TEST_F(JpegBatch, MessagesComeInListOrder) {
    // A damaged JPEG (decoded on a worker, then read again by the codec in its turn), a
    // damaged bitmap (read here), and good files between them.
    Make(dir + "/1.ppm", "-size 500x400 xc:red");
    testsupport::WriteFile(dir + "/2.jpg", std::string("\xFF\xD8\xFF\xE0 broken", 12));
    Make(dir + "/3.ppm", "-size 500x400 xc:green");
    testsupport::WriteFile(dir + "/4.bmp", std::string("BM broken bitmap"));
    Make(dir + "/5.jpg", "-size 500x400 xc:blue");
    std::vector<std::string> names;
    for (const char* n : {"1.ppm", "2.jpg", "3.ppm", "4.bmp", "5.jpg"}) names.push_back(dir + "/" + n);
    std::vector<CompressOutcome> out;
    CompressOptions o;
    o.workers = 4;
    EXPECT_FALSE(CompressFiles(names, o, &out));
    const std::vector<bool> written = {true, false, true, false, true};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(out[i].written, written[i]) << i;
    std::vector<std::string> m = Messages();
    ASSERT_GE(m.size(), 2u);
    // The JPEG's message comes before the bitmap's.
    size_t jpeg = m.size(), bmp = m.size();
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i].find("4.bmp") != std::string::npos && bmp == m.size()) bmp = i;
        if (m[i].find("4.bmp") == std::string::npos && jpeg == m.size()) jpeg = i;
    }
    EXPECT_LT(jpeg, bmp);
    EXPECT_EQ(Bytes("2.jpg").size(), 12u); // the damaged source is untouched
}

// A GIF whose image data holds a corrupt code in its eighth row: the reader asks
// whether to go on.
std::vector<uint8_t> GifWithCorruptCode() {
    giftest::GifSpec s;
    s.width = 1;
    s.height = 16;
    std::vector<int> codes;
    for (int i = 0; i < 16; ++i) {
        if (i % 2 == 0) codes.push_back(4); // keep the codes at 3 bits
        codes.push_back(i == 7 ? 7 : (i % 3) + 1);
    }
    codes.push_back(5);
    s.data = giftest::SubBlocks(giftest::PackCodes(codes, 2));
    return giftest::BuildGif(s);
}

TEST_F(JpegBatch, AQuestionOfAReaderIsAskedInItsTurnAndItsAnswerCounts) {
    // The GIF is read on a worker; its question, and the answer's effect, are those of
    // the codec read on its own, and they come between the files before and after it.
    Make(dir + "/1.bmp", "-size 40x30 xc:red");
    testsupport::WriteFile(dir + "/2.gif", GifWithCorruptCode());
    testsupport::WriteFile(dir + "/3.bmp", std::string("BM broken bitmap"));
    Make(dir + "/4.bmp", "-size 40x30 xc:blue");
    std::vector<std::string> names;
    for (const char* n : {"1.bmp", "2.gif", "3.bmp", "4.bmp"}) names.push_back(dir + "/" + n);
    const std::string question = "Corrupt data in GIF file\n\nDo you want to continue ?";
    for (int answer : {IDOK, IDCANCEL}) {
        steering::ClearShownMessageBoxes();
        for (const char* n : {"1.jpg", "2.jpg", "4.jpg"}) std::remove((dir + "/" + n).c_str());
        steering::QueueMessageBoxAnswer(answer);
        std::vector<CompressOutcome> out;
        CompressOptions o;
        o.workers = 4;
        EXPECT_FALSE(CompressFiles(names, o, &out)); // 3.bmp is damaged
        ASSERT_EQ(out.size(), 4u);
        EXPECT_TRUE(out[0].written);
        EXPECT_EQ(out[1].written, answer == IDOK) << answer;
        EXPECT_FALSE(out[2].written);
        EXPECT_TRUE(out[3].written);
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 2u) << answer;
        EXPECT_EQ(m[0], question);
        EXPECT_NE(m[1].find("3.bmp"), std::string::npos) << m[1];
    }
}

TEST_F(JpegBatch, CancelWritesNothingMore) {
    Make(dir + "/a.bmp", "-size 50x50 xc:red");
    Make(dir + "/b.bmp", "-size 50x50 xc:red");
    SimulateInterrupt();
    EXPECT_FALSE(CompressFiles({dir + "/a.bmp", dir + "/b.bmp"}, CompressOptions{}));
    EXPECT_TRUE(SequenceCancelled());
    EnterSequence(); // clears the cancel flag
    struct stat st {};
    EXPECT_NE(stat((dir + "/b.jpg").c_str(), &st), 0);
}

// A folder with a read-only file and a damaged file, run by a user who may not write
// the read-only file (root may write anything, so root runs it as "nobody").
TEST_F(JpegBatch, ReadOnlyAndDamagedFilesAreReportedAndTheRunGoesOn) {
    char tmpl[] = "/tmp/tamso-batch-ro-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    Make(folder + "/a.bmp", "-size 60x40 xc:red");
    Make(folder + "/locked.jpg", "-size 60x40 xc:green");
    testsupport::WriteFile(folder + "/broken.gif", std::string("GIF89a\x10\x00", 8));
    Make(folder + "/z.gif", "-size 60x40 xc:blue");
    const std::vector<uint8_t> locked = ReadFile(folder + "/locked.jpg");
    ASSERT_EQ(chmod((folder + "/locked.jpg").c_str(), 0444), 0);
    const bool root = geteuid() == 0;
    const uid_t nobody = 65534;
    if (root) {
        for (const char* f : {"", "/a.bmp", "/locked.jpg", "/broken.gif", "/z.gif"})
            ASSERT_EQ(chown((folder + f).c_str(), nobody, nobody), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
    std::vector<std::string> names;
    for (const char* n : {"a.bmp", "locked.jpg", "broken.gif", "z.gif"}) names.push_back(folder + "/" + n);
    // Beside the folder, named without it: the folder is gone when the report is removed.
    const std::string report = "/tmp/" + std::string(tmpl + 5) + ".report";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(90);
        steering::ClearShownMessageBoxes();
        std::vector<CompressOutcome> out;
        bool all = CompressFiles(names, CompressOptions{}, &out);
        std::string text;
        for (const CompressOutcome& o : out) text += o.written ? "W" : "-";
        text += "\n";
        for (const std::string& m : Messages()) text += m + "\n";
        FILE* f = std::fopen(report.c_str(), "w");
        if (!f) _exit(91);
        std::fputs(text.c_str(), f);
        std::fclose(f);
        _exit(all ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::vector<uint8_t> r = ReadFile(report);
    std::string text(r.begin(), r.end());
    EXPECT_EQ(text.substr(0, 5), "W--W\n") << text;
    const size_t cannot = text.find("Cannot create:\n\n" + folder + "/locked.jpg");
    EXPECT_NE(cannot, std::string::npos) << text;
    EXPECT_GT(text.size(), cannot + 40) << "the damaged file is reported after it: " << text;
    EXPECT_EQ(ReadFile(folder + "/locked.jpg"), locked);
    struct stat st {};
    EXPECT_EQ(stat((folder + "/z.jpg").c_str(), &st), 0);
    EXPECT_NE(stat((folder + "/broken.jpg").c_str(), &st), 0);
    testsupport::Run("rm -rf '" + folder + "' '" + report + "'");
}
} // namespace

