// tamso-cli's geometric commands give ImageMagick's pixels for the same job (quarter
// turns, flips, crops, nearest-neighbour resampling) on true-colour and palette
// pictures made by ImageMagick; bad arguments end with exit status 2 and a message.
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

// Runs the built tamso-cli as a child process and compares the pixels it writes with those
// ImageMagick makes from the same input. The fixture creates a true-colour picture, a palette
// picture and a settings file in a temporary folder; Cli and Shell run the two programs, Read
// decodes a result to RGB, and ExpectSame ties them together for the table of cases. The remaining
// tests check results that need no ImageMagick operation, and the exit statuses. The binary is
// located from the test's own path, so the build tree may lie anywhere.
std::string CliPath() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink writes no terminating zero, so the string below is built from the returned length.
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    // Two cuts at the last slash: /b/tests/t becomes /b/tests here and /b in the return, giving
    // /b/cli/tamso-cli.
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

class CliGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        cli = CliPath();
        // An empty path from CliPath fails here as well, and a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_EQ(access(cli.c_str(), X_OK), 0) << "tamso-cli not built at " << cli;
        im = testsupport::ImConvert();
        ASSERT_FALSE(im.empty()) << "ImageMagick's convert is needed";
        dir = testsupport::TempDir("cli-geometry");
        // Odd sizes, so that middle rows and columns and row padding all play a part.
        ASSERT_EQ(Shell(im + " -seed 4 -size 37x23 plasma:fractal -depth 8 " + dir + "/photo.ppm"), 0);
        // Reduced from the photo to at most 20 colours, so that the same cases also run on a
        // picture with a colour table.
        ASSERT_EQ(Shell(im + " " + dir + "/photo.ppm -colors 20 -type palette -compress none bmp3:" +
                        dir + "/pal.bmp"),
                  0);
        // The settings of a fresh installation, so nothing here depends on the user's.
        ini = dir + "/defaults.ini";
        ASSERT_TRUE(testsupport::WriteDefaultSettings(ini));
    }
    int Shell(const std::string& command) { return testsupport::Run(command); }
    // Returns the exit status. Standard output is collected and dropped, standard error goes
    // through a file so that it can be handed back separately, and the empty standard input keeps
    // the tool from waiting on a terminal.
    int Cli(const std::string& args, std::string* err = nullptr) {
        std::string errFile = dir + "/stderr.txt";
        std::string out;
        int status = testsupport::Run(cli + " " + args + " --ini " + ini + " 2>" + errFile +
                                          " </dev/null",
                                      &out);
        if (err) {
            std::vector<uint8_t> e = testsupport::ReadFile(errFile);
            err->assign(e.begin(), e.end());
        }
        return status;
    }
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function returning
    // void.
    Pixels Read(const std::string& path) {
        Pixels p;
        EXPECT_TRUE(testsupport::ImPixels(path, p.width, p.height, p.rgb)) << path;
        return p;
    }
    // tamso-cli ARGS on IN and ImageMagick's OPERATION on IN give the same pixels.
    void ExpectSame(const std::string& in, const std::string& command, const std::string& args,
                    const std::string& imOperation) {
        // Our output keeps the input's extension, so a palette BMP is also written as BMP. The
        // other side is a PPM; the comparison is on decoded RGB, so the two formats need not
        // agree.
        const std::string ext = in.substr(in.rfind('.'));
        const std::string ours = dir + "/ours" + ext, theirs = dir + "/theirs.ppm";
        ASSERT_EQ(Cli(command + " " + in + " " + ours + " " + args), 0) << command << " " << args;
        ASSERT_EQ(Shell(im + " " + in + " " + imOperation + " " + theirs), 0);
        Pixels a = Read(ours), b = Read(theirs);
        EXPECT_EQ(a.width, b.width) << command << " " << args;
        EXPECT_EQ(a.height, b.height) << command << " " << args;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both pixel arrays.
        EXPECT_TRUE(a.rgb == b.rgb) << command << " " << args << " on " << in;
    }
    std::string cli, im, dir, ini;
};

struct Case {
    const char* command;
    const char* args;
    const char* imOperation;
};
// The numbers belong to the 37x23 fixture: "36 22 1 1" is its last pixel, and "30 10 20 20" leaves
// 7x13 after the cut. In ImageMagick's terms, +repage drops the offset a crop leaves behind and
// "!" sets the size without keeping the aspect ratio.
const Case kCases[] = {
    {"rotate", "right", "-rotate 90"},
    {"rotate", "left", "-rotate -90"},
    {"flip", "v", "-flip"},
    {"flip", "h", "-flop"},
    {"crop", "5 3 20 11", "-crop 20x11+5+3 +repage"},
    {"crop", "0 0 1 1", "-crop 1x1+0+0 +repage"},
    {"crop", "36 22 1 1", "-crop 1x1+36+22 +repage"},
    // Reaching past the picture: cut at its edges, as ImageMagick does.
    {"crop", "30 10 20 20", "-crop 20x20+30+10 +repage"},
    {"resize", "37 23", "-sample 37x23!"},
    {"resize", "74 46", "-sample 74x46!"},
};

TEST_F(CliGeometry, TrueColourGivesImageMagicksPixels) {
    for (const Case& c : kCases)
        ExpectSame(dir + "/photo.ppm", c.command, c.args, c.imOperation);
}

// These operations move or repeat pixels without mixing colours, so a palette picture must match
// exactly too.
TEST_F(CliGeometry, PaletteGivesImageMagicksPixels) {
    for (const Case& c : kCases)
        ExpectSame(dir + "/pal.bmp", c.command, c.args, c.imOperation);
}

// Pictures of several megabytes are turned and flipped in bands on several cores and in
// tiles; odd sides leave partial tiles and bands at every edge.
TEST_F(CliGeometry, LargePicturesGiveImageMagicksPixels) {
    const std::string big = dir + "/big.ppm", bigPal = dir + "/bigpal.bmp";
    ASSERT_EQ(Shell(im + " -seed 9 -size 1237x941 plasma:fractal -depth 8 " + big), 0);
    ASSERT_EQ(Shell(im + " " + big + " -colors 200 -type palette -compress none bmp3:" + bigPal), 0);
    for (const std::string& in : {big, bigPal})
        for (const Case& c : kCases)
            if (std::string(c.command) == "rotate" || std::string(c.command) == "flip")
                ExpectSame(in, c.command, c.args, c.imOperation);
}

// The size goes from 37x23 to 23x37 and back to 37x23. A half turn equals a horizontal flip
// followed by a vertical one, whatever ImageMagick does.
TEST_F(CliGeometry, TwoTurnsRightAreTwoFlips) {
    const std::string in = dir + "/photo.ppm";
    ASSERT_EQ(Cli("rotate " + in + " " + dir + "/r1.ppm right"), 0);
    ASSERT_EQ(Cli("rotate " + dir + "/r1.ppm " + dir + "/r2.ppm right"), 0);
    ASSERT_EQ(Cli("flip " + in + " " + dir + "/f1.ppm h"), 0);
    ASSERT_EQ(Cli("flip " + dir + "/f1.ppm " + dir + "/f2.ppm v"), 0);
    Pixels a = Read(dir + "/r2.ppm"), b = Read(dir + "/f2.ppm");
    EXPECT_EQ(a.width, 37);
    EXPECT_TRUE(a.rgb == b.rgb);
}

TEST_F(CliGeometry, RedimensionAndNew) {
    const std::string in = dir + "/photo.ppm";
    // A larger canvas: the picture at the top-left, black beyond it.
    ASSERT_EQ(Cli("redimension " + in + " " + dir + "/big.ppm 40 30"), 0);
    Pixels big = Read(dir + "/big.ppm"), photo = Read(in);
    ASSERT_EQ(big.width, 40);
    ASSERT_EQ(big.height, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int k = 0; k < 3; ++k) {
                int v = big.rgb[size_t((y * 40 + x) * 3 + k)];
                // Each picture is indexed with its own width: pixel (36, 22) starts at byte
                // (22*37+36)*3 = 2550 of the photo but at (22*40+36)*3 = 2748 of the canvas. The
                // test on x and y comes first, so the photo is not read outside its bounds.
                int want = x < 37 && y < 23 ? photo.rgb[size_t((y * 37 + x) * 3 + k)] : 0;
                ASSERT_EQ(v, want) << x << "," << y;
            }
    // A smaller one is the top-left crop.
    ExpectSame(in, "redimension", "10 7", "-crop 10x7+0+0 +repage");

    // A new picture has the default background (white) everywhere.
    ASSERT_EQ(Cli("new " + dir + "/white.bmp 9 5"), 0);
    Pixels white = Read(dir + "/white.bmp");
    EXPECT_EQ(white.width, 9);
    EXPECT_EQ(white.height, 5);
    EXPECT_EQ(white.rgb, std::vector<uint8_t>(9 * 5 * 3, 255));
    ASSERT_EQ(Cli("new " + dir + "/pal16.bmp 4 4 --colors 16"), 0);
    std::string info;
    // Run directly, since Cli throws away the standard output that is examined here.
    ASSERT_EQ(testsupport::Run(cli + " info " + dir + "/pal16.bmp", &info), 0);
    EXPECT_NE(info.find("16"), std::string::npos) << info;
}

TEST_F(CliGeometry, BadArgumentsAreRefused) {
    const std::string in = dir + "/photo.ppm", out = dir + "/out.ppm";
    // IN and OUT stand for the paths filled in below. The last crop starts outside the 37x23
    // picture and so has no pixel to keep, unlike the overlapping crop in kCases, which is cut and
    // accepted.
    const char* bad[] = {
        "rotate IN OUT up",         "rotate IN OUT",          "flip IN OUT x",
        "flip IN OUT h v",          "crop IN OUT 1 2 3",      "crop IN OUT 1 2 0 5",
        "crop IN OUT a 2 3 4",      "resize IN OUT 0 10",     "resize IN OUT 10 99999999",
        "redimension IN OUT 10",    "new OUT 10",             "resize IN OUT 5 5 --colors 8",
        "crop IN OUT 40 30 5 5",
    };
    for (std::string args : bad) {
        if (size_t at = args.find(" IN "); at != std::string::npos) args.replace(at + 1, 2, in);
        if (size_t at = args.find("OUT"); at != std::string::npos) args.replace(at, 3, out);
        std::string err;
        EXPECT_EQ(Cli(args, &err), 2) << args;
        EXPECT_NE(err.find("tamso-cli: "), std::string::npos) << args;
        // Nothing deletes the output between cases, so a file left by one refusal would also fail
        // those after it.
        EXPECT_NE(access(out.c_str(), F_OK), 0) << args << " wrote a file";
    }
    std::string err;
    // Well-formed arguments with an unreadable input give status 1, distinct from the 2 of a usage
    // error.
    EXPECT_EQ(Cli("rotate " + dir + "/missing.ppm " + out + " right", &err), 1);
    EXPECT_NE(err.find("missing.ppm"), std::string::npos) << err;
}

// From JPEG to JPEG the turns move the compressed blocks: four quarter turns (or two
// flips) give the original pixels, the markers stay, and the files are jpegtran's. A
// size that is not a whole number of blocks is refused unless --trim drops the edge.
TEST_F(CliGeometry, JpegTurnsAreLosslessAndKeepTheMarkers) {
    const std::string jpg = dir + "/photo.jpg";
    // 4:2:0 sampling: 16 x 16 blocks; 64 x 48 is a whole number of them.
    ASSERT_EQ(Shell(im + " " + dir + "/photo.ppm -resize '64x48!' -set comment 'kept' " +
                    "-sampling-factor 2x2 -quality 80 " + jpg),
              0);
    struct Case {
        const char* word;
        const char* command;
        int times;
        const char* jpegtran;
    } cases[] = {
        {"right", "rotate", 4, "-rotate 90"},
        {"left", "rotate", 4, "-rotate 270"},
        {"h", "flip", 2, "-flip horizontal"},
        {"v", "flip", 2, "-flip vertical"},
    };
    const Pixels original = Read(jpg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::string from = jpg;
        for (int i = 1; i <= c.times; ++i) {
            const std::string to = dir + "/turn-" + c.word + std::to_string(i) + ".jpg";
            ASSERT_EQ(Cli(std::string(c.command) + " " + from + " " + to + " " + c.word), 0);
            if (i == 1) {
                const std::string theirs = dir + "/jpegtran-" + c.word + ".jpg";
                ASSERT_EQ(Shell(std::string("jpegtran -copy all -perfect ") + c.jpegtran +
                                " -outfile " + theirs + " " + jpg),
                          0);
                EXPECT_EQ(testsupport::ReadFile(to), testsupport::ReadFile(theirs));
                std::string comment;
                testsupport::Run(im + " " + to + " -format %c info:", &comment);
                EXPECT_EQ(comment, "kept");
            }
            from = to;
        }
        const Pixels back = Read(from);
        EXPECT_EQ(back.width, original.width);
        EXPECT_EQ(back.rgb, original.rgb);
    }

    // 37 x 23 at 4:4:4: partial 8 x 8 blocks at the right and bottom edges.
    const std::string odd = dir + "/odd.jpg";
    ASSERT_EQ(Shell(im + " " + dir + "/photo.ppm -sampling-factor 1x1 " + odd), 0);
    std::string err;
    EXPECT_EQ(Cli("rotate " + odd + " " + dir + "/odd-r.jpg right", &err), 1);
    EXPECT_NE(err.find("not a whole number of 8 x 8 blocks"), std::string::npos) << err;
    EXPECT_NE(access((dir + "/odd-r.jpg").c_str(), F_OK), 0);
    EXPECT_EQ(Cli("rotate " + odd + " " + dir + "/odd-r.jpg right --trim"), 0);
    const Pixels trimmed = Read(dir + "/odd-r.jpg");
    EXPECT_EQ(trimmed.width, 16); // 23 rows trimmed to 16 become the columns
    EXPECT_EQ(trimmed.height, 37);
    // Into another format the picture is decoded and turned as before.
    EXPECT_EQ(Cli("rotate " + odd + " " + dir + "/odd-r.ppm right"), 0);
    EXPECT_EQ(Read(dir + "/odd-r.ppm").width, 23);
}

} // namespace

