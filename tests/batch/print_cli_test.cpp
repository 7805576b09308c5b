// tamso-cli print as a user runs it: one PDF per picture with numbered names, the fit
// and centre options, a bad file reported between good ones, and Ctrl+C.
#include "print_pdf_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace printtest;

namespace {

// Runs the built command-line program in a real shell and judges it by exit status, error text and
// the files it leaves. The fixture finds the program, makes a fresh folder and points the
// configuration there; each test makes its pictures with ImageMagick, prints them and reads the
// PDFs back as page counts or rendered pixels. The Ctrl+C test starts the program with fork and
// exec instead, because it needs the process id to signal. The expected statuses are 0 for
// success, 1 for a picture that could not be printed, 2 for a refused command line and 130 for an
// interrupted run.
std::string CliPath() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    // Two names are cut off, the program's and its folder's: /b/tests/x becomes /b/tests, then /b,
    // and the result is /b/cli/tamso-cli.
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class CliPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        cli = CliPath();
        // A fatal failure in SetUp keeps the test body from running, so a missing program gives
        // this one message and not a string of failed prints.
        ASSERT_TRUE(Exists(cli)) << "tamso-cli not built at " << cli;
        dir = testsupport::TempDir("cliprint");
        im = testsupport::ImConvert();
        ASSERT_FALSE(im.empty());
        // A configuration folder without a settings file: the defaults (fit and centre
        // on).
        env = "XDG_CONFIG_HOME='" + dir + "' HOME='" + dir + "' ";
    }
    // `shell` comes before the command (limits of the shell that runs it).
    int Run(const std::string& args, std::string* err = nullptr, const std::string& shell = "") {
        std::string errFile = dir + "/stderr.txt";
        std::string stdoutText;
        // The order matters: variable assignments hold for the command right after them, so the
        // shell's own commands must come before env. Standard input is /dev/null, so the program
        // cannot wait for typing.
        int status = testsupport::Run(shell + env + cli + " print " + args + " 2>'" + errFile +
                                          "' </dev/null",
                                      &stdoutText);
        if (err) {
            auto e = testsupport::ReadFile(errFile);
            // assign replaces the old text, so one string can serve several runs without keeping
            // earlier messages.
            err->assign(e.begin(), e.end());
        }
        return status;
    }
    std::string cli, dir, im, env;
};

TEST_F(CliPrint, EachPictureGetsItsOwnNumberedPdf) {
    std::string a = dir + "/a.ppm", b = dir + "/b.jpg", bad = dir + "/bad.jpg";
    ASSERT_EQ(testsupport::Run(im + " -size 640x480 xc:red '" + a + "'"), 0);
    ASSERT_EQ(testsupport::Run(im + " -size 300x600 xc:blue -quality 95 '" + b + "'"), 0);
    // The two bytes are a JPEG start marker, so the file begins like a picture but has no valid
    // data after it.
    ASSERT_TRUE(testsupport::WriteFile(bad, std::string("\xFF\xD8 not really a JPEG")));
    std::string out = dir + "/album.pdf", err;
    // A bad file in the middle is reported; the next one still prints.
    EXPECT_EQ(Run("'" + a + "' '" + bad + "' '" + b + "' --pdf '" + out + "' --dpi 100", &err), 1);
    EXPECT_NE(err.find("bad.jpg"), std::string::npos) << err;
    ASSERT_TRUE(Exists(out));
    // The failed picture uses up no number: three inputs give album.pdf and album-2.pdf, and the
    // blue picture gets the second although it is the third argument.
    ASSERT_TRUE(Exists(dir + "/album-2.pdf"));
    EXPECT_FALSE(Exists(dir + "/album-3.pdf"));
    EXPECT_EQ(PdfPages(out), 1);
    PdfPage page;
    // A4 at 100 dpi; fitted and centred: the tall blue picture fills the height.
    ASSERT_TRUE(RenderPdf(dir + "/album-2.pdf", 100, page));
    // The page is about 827 x 1169 pixels. A 300 x 600 picture fitted to that height is about 585
    // wide, which leaves some 121 on either side.
    InkBox ink = FindInk(page);
    EXPECT_NEAR(ink.top, 0, 1);
    EXPECT_NEAR(ink.bottom, page.height - 1, 2);
    EXPECT_NEAR((ink.left + ink.right) / 2, page.width / 2, 2);
    EXPECT_TRUE(Near(page.At(page.width / 2, page.height / 2), 0x0000FF, 20));
}

TEST_F(CliPrint, FitAndCentreOptionsOverTheSettings) {
    std::string a = dir + "/a.ppm";
    ASSERT_EQ(testsupport::Run(im + " -size 200x100 xc:lime '" + a + "'"), 0);
    std::string out = dir + "/o.pdf";
    ASSERT_EQ(Run("'" + a + "' --pdf '" + out + "' --dpi 100 --no-fit --no-center --cols 300"), 0);
    PdfPage page;
    ASSERT_TRUE(RenderPdf(out, 100, page));
    InkBox ink = FindInk(page);
    EXPECT_NEAR(ink.left, 0, 1);
    EXPECT_NEAR(ink.top, 0, 1);
    // 300 % of 200 columns is 600, so the last inked column is 599. The rows stay at 100. Printing
    // and rendering both use 100 dpi, so one picture pixel is one page pixel.
    EXPECT_NEAR(ink.right, 599, 1);
    EXPECT_NEAR(ink.bottom, 99, 1);
    // The value after an equals sign, and a value out of range refused.
    ASSERT_EQ(Run("'" + a + "' --pdf='" + out + "' --dpi=100 --no-fit --center"), 0);
    ASSERT_TRUE(RenderPdf(out, 100, page));
    ink = FindInk(page);
    EXPECT_NEAR((ink.left + ink.right) / 2, page.width / 2, 2);
    // Without --cols the width is 200 again: the 300 of the run before was not stored.
    EXPECT_NEAR(ink.right - ink.left, 199, 2);
    std::string err;
    // An option out of range is refused by name with status 2, where a stored setting out of range
    // is pulled into its range.
    EXPECT_EQ(Run("'" + a + "' --pdf '" + out + "' --rows 1000", &err), 2);
    EXPECT_NE(err.find("--rows"), std::string::npos);
    EXPECT_EQ(Run("'" + a + "'", &err), 2);
}

std::string Text(const std::string& path) {
    auto bytes = testsupport::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Each PDF that cannot be made whole leaves the file it would replace as it was, and the
// run fails saying why; a link is written through, as an image save does.
TEST_F(CliPrint, APdfIsWrittenWholeOrNotAtAll) {
    std::string a = dir + "/a.ppm";
    // Fractal noise compresses badly, which keeps the PDF well above the size limit used below.
    ASSERT_EQ(testsupport::Run(im + " -size 300x200 plasma:fractal '" + a + "'"), 0);
    std::string err;
    {
        SCOPED_TRACE("a full disk: a file size limit, its signal ignored");
        std::string old = dir + "/old.pdf";
        ASSERT_TRUE(testsupport::WriteFile(old, std::string("an older file")));
        // The limit is 16 blocks, 8 or 16 KiB depending on the shell. With SIGXFSZ ignored, which
        // exec passes on, a write past it fails with an error instead of killing the program.
        EXPECT_EQ(Run("'" + a + "' --pdf '" + old + "'", &err, "ulimit -f 16; trap '' XFSZ; "), 1);
        EXPECT_NE(err.find("Error writing"), std::string::npos) << err;
        EXPECT_NE(err.find("old.pdf"), std::string::npos) << err;
        EXPECT_EQ(Text(old), "an older file");
    }
    {
        SCOPED_TRACE("a read-only file");
        std::string ro = dir + "/ro.pdf";
        ASSERT_TRUE(testsupport::WriteFile(ro, std::string("read-only")));
        // The folder stays writable, so a new file renamed over this one would succeed. The
        // program has to respect the target's own mode.
        ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
        EXPECT_EQ(Run("'" + a + "' --pdf '" + ro + "'", &err), 1);
        EXPECT_NE(err.find("Cannot create"), std::string::npos) << err;
        EXPECT_EQ(Text(ro), "read-only");
        struct stat st {};
        ASSERT_EQ(stat(ro.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
    }
    {
        SCOPED_TRACE("a link planted where a temporary file could go");
        std::string victim = dir + "/victim.txt", out = dir + "/out.pdf";
        ASSERT_TRUE(testsupport::WriteFile(victim, std::string("victim")));
        ASSERT_EQ(symlink("victim.txt", (out + ".part").c_str()), 0);
        EXPECT_EQ(Run("'" + a + "' --pdf '" + out + "'", &err), 0) << err;
        EXPECT_EQ(Text(victim), "victim");
        struct stat st {};
        // lstat does not follow links, so this shows that out.pdf is a file of its own and not the
        // planted link moved into place.
        ASSERT_EQ(lstat(out.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(PdfPages(out), 1);
    }
    {
        SCOPED_TRACE("a link as the target");
        std::string real = dir + "/real.pdf", link = dir + "/link.pdf";
        ASSERT_TRUE(testsupport::WriteFile(real, std::string("old")));
        ASSERT_EQ(chmod(real.c_str(), 0640), 0);
        ASSERT_EQ(symlink("real.pdf", link.c_str()), 0);
        EXPECT_EQ(Run("'" + a + "' --pdf '" + link + "'", &err), 0) << err;
        struct stat st {};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(stat(real.c_str(), &st), 0);
        // The link is still a link, and the file behind it has new contents under its old mode.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(PdfPages(real), 1);
    }
    // The memory bound of every command.
    EXPECT_EQ(Run("'" + a + "' --pdf '" + dir + "/out.pdf' --max-memory 64M", &err), 0) << err;
    EXPECT_EQ(Run("'" + a + "' --pdf '" + dir + "/out.pdf' --max-memory lots", &err), 2) << err;
    // Nothing else was left in the folder.
    std::string listing;
    // -A lists dot files too, so a hidden temporary file or a settings file written here would
    // show. The out.pdf.part in the list is the link made above.
    testsupport::Run("ls -A '" + dir + "'", &listing);
    EXPECT_EQ(listing, "a.ppm\nlink.pdf\nold.pdf\nout.pdf\nout.pdf.part\nreal.pdf\nro.pdf\nstderr.txt\nvictim.txt\n");
}

TEST_F(CliPrint, CtrlCStopsTheRunAndLeavesNoPartialFile) {
    std::string a = dir + "/big.ppm";
    ASSERT_EQ(testsupport::Run(im + " -size 2000x1500 plasma:fractal '" + a + "'"), 0);
    std::string out = dir + "/many.pdf";
    std::vector<std::string> words = {cli, "print", "--pdf", out, "--dpi", "150"};
    for (int i = 0; i < 60; ++i) words.push_back(a);
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        dup2(pipeFd[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        close(pipeFd[0]);
        std::vector<char*> argv;
        // The pointers lead into words, which must not change between here and execv.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(cli.c_str(), argv.data());
        // _exit skips the exit handlers and stream buffers copied from the test process. It is
        // reached when execv fails.
        _exit(127);
    }
    // While the parent holds the write end, the reading loop below would never see the end of the
    // output.
    close(pipeFd[1]);
    // Wait for the first picture, then press Ctrl+C.
    FILE* in = fdopen(pipeFd[0], "r");
    char line[4096];
    ASSERT_NE(fgets(line, sizeof line, in), nullptr);
    kill(child, SIGINT);
    // The rest is read to the end so that the child cannot block on a full pipe while waitpid
    // waits for it.
    while (fgets(line, sizeof line, in)) {
    }
    fclose(in);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The program must catch the signal and exit by itself; a process killed by SIGINT fails here.
    // 130 is 128 plus signal number 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_TRUE(Exists(out));
    // Sixty pictures would end with many-60.pdf, so its absence shows that the run stopped early.
    EXPECT_FALSE(Exists(dir + "/many-60.pdf"));
    // Whatever job was running when the run stopped left no partial file behind.
    std::string listing;
    testsupport::Run("ls '" + dir + "'", &listing);
    EXPECT_EQ(listing.find(".part"), std::string::npos) << listing;
}

} // namespace
