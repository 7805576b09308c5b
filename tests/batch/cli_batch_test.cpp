// tamso-cli contact-sheet and jpeg-batch as a user runs them.
#include "batch_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using batchtest::AverageColor;
using batchtest::Make;

// Finds the program relative to the running test: the file name and then its folder are cut off,
// so /build/tests/run leads to /build/cli/tamso-cli. If the link cannot be read the result is
// empty, and the stat in SetUp stops the test.
std::string CliPath() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    // readlink adds no terminating zero, so the length it returned has to bound the string.
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

// Each test gets its own folder and settings file, and runs the real program through the shell.
class CliBatch : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so a missing program gives one clear
    // message instead of a row of odd failures.
    void SetUp() override {
        cli = CliPath();
        struct stat st {};
        ASSERT_EQ(stat(cli.c_str(), &st), 0) << "tamso-cli not built at " << cli;
        dir = testsupport::TempDir("clibatch");
        ini = dir + "/tamso.ini";
        testsupport::WriteDefaultSettings(ini);
    }
    // The arguments go through a shell, so callers put paths in single quotes. Standard error goes
    // to a file that each run overwrites, so err holds the messages of the latest run only.
    // Standard output is collected and dropped.
    int Run(const std::string& args, std::string* err = nullptr) {
        const std::string errFile = dir + "/stderr.txt";
        std::string out;
        // Input comes from /dev/null, so a program that tried to read would meet the end of input
        // and not hang the test.
        int status = testsupport::Run(cli + " " + args + " --ini '" + ini + "' 2>'" + errFile +
                                      "' </dev/null", &out);
        std::vector<uint8_t> e = testsupport::ReadFile(errFile);
        if (err) err->assign(e.begin(), e.end());
        return status;
    }
    // Takes a name relative to the test's folder. It is true for folders as well as files.
    bool Exists(const std::string& name) {
        struct stat st {};
        return stat((dir + "/" + name).c_str(), &st) == 0;
    }
    std::string cli, dir, ini;
};

TEST_F(CliBatch, ContactSheetWithLabels) {
    Make(dir + "/red.ppm", "-size 300x200 xc:red");
    Make(dir + "/blue.jpg", "-size 2400x1600 xc:blue");
    std::string err;
    ASSERT_EQ(Run("contact-sheet '" + dir + "/red.ppm' '" + dir + "/blue.jpg' -o '" + dir +
                      "/sheet.bmp' --size 0 --background 00FF00 --label-color FFFFFF --points 12",
                  &err),
              0)
        << err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(testsupport::ImPixels(dir + "/sheet.bmp", w, h, rgb));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Two files: one column, two rows; the first thumbnail is red, the sheet green.
    batchtest::Rgb top = AverageColor(dir + "/sheet.bmp", 300, 60, 340, 100);
    // The averaged square lies well inside the first thumbnail, away from scaled edges. The bounds
    // leave a little play for scaling.
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.g, 15);
    batchtest::Rgb corner = AverageColor(dir + "/sheet.bmp", 0, 0, 3, 3);
    // The layout leaves a margin of 5 pixels, so the 4 x 4 pixels in the corner hold pure
    // background and can be compared exactly.
    EXPECT_EQ(corner.g, 255);
    if (err.find("no fonts") != std::string::npos) return; // a build without the window layer
    // White label pixels on the green row under the first thumbnail.
    int white = 0;
    // Red, green and blue areas each have two channels near zero, so only label text can pass 200
    // in all three.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgb[size_t(y * w + x) * 3];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    // A low floor, as the number of bright pixels depends on the font and its smoothing.
    EXPECT_GT(white, 20);
}

// An opaque label fills its whole rectangle: the thumbnail's width, from the row under it.
TEST_F(CliBatch, AnOpaqueLabelFillsItsRectangle) {
    Make(dir + "/red.ppm", "-size 300x200 xc:red");
    std::string err;
    ASSERT_EQ(Run("contact-sheet '" + dir + "/red.ppm' -o '" + dir +
                      "/sheet.bmp' --size 0 --background 00FF00 --label-color FFFFFF "
                      "--label-background 0000FF --points 10",
                  &err),
              0)
        << err;
    if (err.find("no fonts") != std::string::npos) return; // a build without the window layer
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(testsupport::ImPixels(dir + "/sheet.bmp", w, h, rgb));
    // Three bytes a pixel, rows from the top, without padding.
    auto at = [&](int x, int y) { return &rgb[size_t(y * w + x) * 3]; };
    // The limits start inverted, so the first red pixel replaces them all. With no red pixel at
    // all, right stays below left and the ASSERT below stops the test.
    int left = w, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y)[0] > 240 && at(x, y)[1] < 15 && at(x, y)[2] < 15) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    ASSERT_LT(bottom + 1, h);
    // Only the two ends of the first row under the thumbnail are checked. The short name is
    // centred there, so a label filled only behind its text would leave both ends green.
    for (int x : {left, right}) {
        const uint8_t* p = at(x, bottom + 1);
        EXPECT_TRUE(p[0] < 15 && p[1] < 15 && p[2] > 240)
            << x << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

// A file that passes the probe but does not load (cut short, or beyond --max-memory)
// fails the run by name; the sheet still holds the others.
TEST_F(CliBatch, ContactSheetNamesTheFilesThatDidNotLoad) {
    Make(dir + "/red.ppm", "-size 300x200 xc:red");
    Make(dir + "/whole.bmp", "-size 300x200 xc:blue");
    std::vector<uint8_t> bmp = testsupport::ReadFile(dir + "/whole.bmp");
    // Half the bytes keep the header whole and lose pixel data, so the file is recognised and
    // fails only on loading.
    bmp.resize(bmp.size() / 2);
    ASSERT_TRUE(testsupport::WriteFile(dir + "/cut.bmp", std::string(bmp.begin(), bmp.end())));
    // 3000 x 3000 pixels at 3 bytes are 27,000,000 bytes, well beyond the 16M allowed in the
    // second case.
    Make(dir + "/large.ppm", "-size 3000x3000 xc:white");
    struct Case {
        std::string files, options, named;
    } cases[] = {
        {"'" + dir + "/red.ppm' '" + dir + "/cut.bmp'", "", "cut.bmp"},
        {"'" + dir + "/red.ppm' '" + dir + "/large.ppm'", "--max-memory 16M", "large.ppm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::string err;
        // The exit status is 1 although a sheet is written, so a script can tell that it is
        // incomplete.
        EXPECT_EQ(Run("contact-sheet " + c.files + " -o '" + dir + "/sheet.bmp' --size 0 " + c.options,
                      &err),
                  1);
        EXPECT_NE(err.find(c.named + " left out of the sheet"), std::string::npos) << err;
        EXPECT_TRUE(Exists("sheet.bmp"));
    }
}

// Without an output folder each JPEG goes beside its source. The good file after the damaged one
// shows that a failure does not end the run, only turns its status into 1.
TEST_F(CliBatch, JpegBatchReportsDamagedFilesAndGoesOn) {
    Make(dir + "/a.bmp", "-size 64x48 xc:red");
    // The text begins with BM, the mark of a BMP file, but no usable header follows.
    testsupport::WriteFile(dir + "/b.bmp", std::string("BM damaged"));
    Make(dir + "/c.gif", "-size 64x48 xc:blue");
    std::string err;
    EXPECT_EQ(Run("jpeg-batch --quality 50 '" + dir + "/a.bmp' '" + dir + "/b.bmp' '" + dir +
                      "/c.gif'",
                  &err),
              1);
    EXPECT_NE(err.find("b.bmp"), std::string::npos) << err;
    EXPECT_TRUE(Exists("a.jpg"));
    EXPECT_FALSE(Exists("b.jpg"));
    EXPECT_TRUE(Exists("c.jpg"));
    // A quality out of range is an error in the command line and gives 2, apart from the 1 for
    // files that failed.
    EXPECT_EQ(Run("jpeg-batch '" + dir + "/a.bmp' --quality 0"), 2);
    // The libraries' messages name their file too.
    ASSERT_TRUE(testsupport::MakeJpegTheLibraryRefuses(dir + "/deep.jpg", 40, 30));
    EXPECT_EQ(Run("jpeg-batch '" + dir + "/deep.jpg' '" + dir + "/a.bmp'", &err), 1);
    // The whole output is compared: one line for the refused file, nothing for a.bmp, which
    // converts without a word.
    EXPECT_EQ(err, "tamso-cli: " + dir + "/deep.jpg: Unsupported JPEG data precision 12\n");
}

// -o DIR: every file into the folder (made when missing) under its own name with .jpg,
// the sources untouched; --no-clobber keeps what is there; a failure is counted.
TEST_F(CliBatch, JpegBatchIntoAFolder) {
    Make(dir + "/a.bmp", "-size 64x48 xc:red");
    Make(dir + "/b.jpg", "-size 40x30 xc:blue");
    testsupport::WriteFile(dir + "/c.bmp", std::string("BM damaged"));
    // b.jpg already has the target's extension, so written beside its source it would replace
    // itself. The copy of its bytes proves that it did not.
    const std::vector<uint8_t> sourceB = testsupport::ReadFile(dir + "/b.jpg");
    const std::string files = "'" + dir + "/a.bmp' '" + dir + "/b.jpg'";
    std::string err;
    ASSERT_EQ(Run("jpeg-batch " + files + " -o '" + dir + "/out/'", &err), 0) << err;
    // The folder was given with a slash at its end, and the message shows it without one.
    EXPECT_EQ(err, "tamso-cli: 2 of 2 written to " + dir + "/out\n");
    EXPECT_TRUE(Exists("out/a.jpg"));
    EXPECT_TRUE(Exists("out/b.jpg"));
    EXPECT_FALSE(Exists("a.jpg"));
    EXPECT_EQ(testsupport::ReadFile(dir + "/b.jpg"), sourceB);
    // AverageColor includes its last column and row and stops at the picture's edge, so 64 and 48
    // are harmless here. The bounds allow for JPEG loss.
    const batchtest::Rgb red = AverageColor(dir + "/out/a.jpg", 0, 0, 64, 48);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g + red.b, 30);

    // An existing target is kept with --no-clobber, replaced without it.
    testsupport::WriteFile(dir + "/out/a.jpg", std::string("mine"));
    // Both targets exist from the run before, so two files are kept, and the damaged third one
    // fails: 0 of 3 written. The failure alone makes the status 1. The long option --output-dir=
    // means the same as -o.
    EXPECT_EQ(Run("jpeg-batch --no-clobber " + files + " '" + dir + "/c.bmp' --output-dir='" +
                      dir + "/out'",
                  &err),
              1);
    EXPECT_NE(err.find("c.bmp"), std::string::npos) << err;
    EXPECT_NE(err.find("tamso-cli: 0 of 3 written to " + dir + "/out, 2 kept (--no-clobber), 1 failed\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(testsupport::ReadFile(dir + "/out/a.jpg"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
    EXPECT_FALSE(Exists("out/c.jpg"));
    EXPECT_EQ(Run("jpeg-batch '" + dir + "/a.bmp' -o '" + dir + "/out'", &err), 0) << err;
    // The placeholder "mine" has 4 bytes, so more than 100 means that a real picture has replaced
    // it.
    EXPECT_GT(testsupport::ReadFile(dir + "/out/a.jpg").size(), 100u);

    // Beside the sources, --no-clobber names the target it keeps.
    EXPECT_EQ(Run("jpeg-batch --no-clobber '" + dir + "/b.jpg'", &err), 0) << err;
    EXPECT_EQ(err, "tamso-cli: " + dir + "/b.jpg exists already; kept (--no-clobber)\n");
    EXPECT_EQ(testsupport::ReadFile(dir + "/b.jpg"), sourceB);

    // A folder that is a file is refused before anything is read.
    EXPECT_EQ(Run("jpeg-batch '" + dir + "/a.bmp' -o '" + dir + "/a.bmp'", &err), 1);
    EXPECT_EQ(err, "tamso-cli: " + dir + "/a.bmp is not a folder\n");
}

TEST_F(CliBatch, CtrlCCancelsAndLeavesNoTemporaryFiles) {
    std::string list;
    for (int i = 0; i < 30; ++i) {
        const std::string name = dir + "/p" + std::to_string(i) + ".ppm";
        // One slow picture is made once and hard-linked under 29 more names. Every name is a
        // separate job with its own target, without the cost of making 30 pictures.
        if (i == 0) Make(name, "-size 1500x1500 plasma:fractal -seed 3");
        else ASSERT_EQ(link((dir + "/p0.ppm").c_str(), name.c_str()), 0);
        list += " '" + name + "'";
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The exec inside the shell command puts the program in the shell's place, so the pid from
        // fork is the program's own and the signal reaches it, not a shell around it. A single
        // worker keeps the files in sequence, leaving plenty to cancel.
        execl("/bin/sh", "sh", "-c",
              ("exec '" + cli + "' jpeg-batch --workers 1 --ini '" + ini + "'" + list +
               " 2>/dev/null")
                  .c_str(),
              (char*)nullptr);
        // Reached only if the shell could not be started. _exit leaves without running the exit
        // handlers or flushing the buffers copied from the test process.
        _exit(127);
    }
    // Interrupt once the first file is written.
    for (int i = 0; i < 2000 && !Exists("p0.jpg"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above waits at most 2000 x 5 ms, or 10 seconds. If no file has appeared by then the
    // signal is sent anyway, so the test cannot wait forever.
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // True only if the program caught the signal and ended by itself; being killed by SIGINT would
    // fail here.
    ASSERT_TRUE(WIFEXITED(status));
    // 128 plus 2, the number of SIGINT, as shells report an interrupted command.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // p29 is last in the list, so its JPEG would mean that the run went on to the end.
    EXPECT_FALSE(Exists("p29.jpg"));
    std::string listing;
    // The settings file is tamso.ini, without the hyphen, so it is not counted.
    testsupport::Run("ls -A '" + dir + "' | grep tamso- | wc -l", &listing);
    EXPECT_EQ(listing, "0\n");
}
// A picture the sheet cannot draw is named in its message.
TEST_F(CliBatch, ContactSheetMessagesNameTheirFile) {
    // The file is a JPEG that the library refuses. The good picture beside it does not hide the
    // failure, and the status is still 1.
    ASSERT_TRUE(testsupport::MakeJpegTheLibraryRefuses(dir + "/deep.jpg", 40, 30));
    Make(dir + "/plain.ppm", "-size 40x30 xc:blue");
    std::string err;
    EXPECT_EQ(Run("contact-sheet '" + dir + "/deep.jpg' '" + dir + "/plain.ppm' -o '" + dir +
                      "/sheet.bmp'",
                  &err),
              1);
    EXPECT_NE(err.find(dir + "/deep.jpg"),
              std::string::npos)
        << err;
}
} // namespace
