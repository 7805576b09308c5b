// True-colour pictures with no more colours than a palette holds, made by ImageMagick,
// keep every pixel when tamso-cli writes them as GIF, reduces them to 256 (or exactly
// their number of) colours and writes 8-bit BMP or true-colour files, dithered or not.
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes pictures with a known number of colours from formulas, sends them through "tamso-cli
// convert" and compares the decoded result with the source. The first test demands identical
// pixels for each combination of options and format, because the colours fit the palette. The
// second takes a fractal picture and demands that --refine lowers the mean squared error. Both
// find the binary from the path of the running test.
std::string CliBinary() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

// The expressions give ImageMagick's channel range of 0 to 1, which is why levels are divided by
// 255; plain "k" works for two colours, as k is then 0 or 1.
struct Picture {
    const char* name;
    int colours;
    const char* red; // -fx expressions of the colour number k (0 ... colours - 1)
    const char* green;
    const char* blue;
};

// Colour number k of pixel (i, j), scattered over the picture.
const char* kNumber = "mod(i*7+j*13,N)";

// The multipliers 73 and 151 are odd, so modulo 256 they give a different level for each k below
// 256. "two" comes out as (40, 9, 30) and (113, 160, 120). In "sixteen-close" red rises by one per
// colour and green by one per two colours, so neighbours would be the first to be merged by an
// inexact palette.
const Picture kPictures[] = {
    {"black-white", 2, "k", "k", "k"},
    {"two", 2, "mod(k*73+40,256)/255", "mod(k*151+9,256)/255", "(k*90+30)/255"},
    {"sixteen-close", 16, "(100+k)/255", "(50+floor(k/2))/255", "20/255"},
    {"two-hundred", 200, "mod(k*73,256)/255", "mod(k*151,256)/255", "k/255"},
    {"greys", 256, "k/255", "k/255", "k/255"},
    {"all-256", 256, "mod(k*73,256)/255", "mod(k*151+7,256)/255", "k/255"},
};

// The search restarts at the beginning after each replacement, so value must not contain key or
// the loop would not end.
std::string Replace(std::string s, const std::string& key, const std::string& value) {
    for (size_t p; (p = s.find(key)) != std::string::npos;)
        s.replace(p, key.size(), value);
    return s;
}

// N is filled in before the result takes the place of k: "k/255" with 200 colours becomes
// "mod(i*7+j*13,200)/255". The added double quotes keep the shell from interpreting the
// parentheses and asterisks.
std::string Fx(const char* expression, int colours) {
    std::string k = Replace(kNumber, "N", std::to_string(colours));
    return "\"" + Replace(expression, "k", k) + "\"";
}

TEST(CliPaletteRoundTrip, PicturesThatFitThePaletteComeBackExactly) {
    std::string im = testsupport::ImConvert();
    ASSERT_FALSE(im.empty()) << "needs ImageMagick";
    ASSERT_TRUE(testsupport::HaveTool("identify")) << "needs ImageMagick's identify";
    std::string cli = CliBinary();
    struct stat st {};
    ASSERT_EQ(stat(cli.c_str(), &st), 0) << cli;
    std::string dir = testsupport::TempDir("palette-roundtrip");

    for (const Picture& p : kPictures) {
        std::string src = dir + "/" + p.name + ".ppm";
        ASSERT_EQ(testsupport::Run(im + " -size 61x37 xc:black -channel R -fx " +
                                   Fx(p.red, p.colours) + " -channel G -fx " +
                                   Fx(p.green, p.colours) + " -channel B -fx " +
                                   Fx(p.blue, p.colours) + " +channel -depth 8 " + src),
                  0)
            << p.name;
        std::string unique;
        ASSERT_EQ(testsupport::Run("identify -format %k " + src, &unique), 0);
        // identify's %k counts the distinct colours. This proves that all colour numbers occur in
        // the 61x37 pixels and that rounding to 8 bits merged none, without which the comparisons
        // below would prove less.
        ASSERT_EQ(std::stoi(unique), p.colours) << p.name << ": the fixture has other colours";
        int w = 0, h = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(testsupport::ImPixels(src, w, h, expected)) << p.name;

        // Asking for exactly as many colours as there are leaves the palette no spare entry.
        const std::string exact = std::to_string(p.colours);
        struct Way {
            std::string options, ext;
            bool eightBitBmp; // 256 colours: an 8-bit BMP
        } ways[] = {
            {"", "gif", false},
            {"--no-dither", "gif", false},
            {"--colors 256", "bmp", true},
            {"--colors 256 --no-dither", "bmp", true},
            {"--colors 256", "ppm", false},
            {"--colors " + exact, "bmp", false}, // 1, 4 or 8 bits
            {"--colors " + exact, "gif", false},
            {"--colors 256 --refine", "gif", false},
        };
        for (const Way& way : ways) {
            std::string out = dir + "/" + p.name + ".out." + way.ext;
            std::string what = std::string(p.name) + " " + way.options + " -> " + way.ext;
            ASSERT_EQ(testsupport::Run(cli + " convert " + way.options + " " + src + " " + out), 0)
                << what;
            if (way.eightBitBmp) {
                std::vector<uint8_t> bytes = testsupport::ReadFile(out);
                ASSERT_GT(bytes.size(), 30u) << what;
                // The bit depth is the two-byte field at offset 28 of a BMP, 14 bytes into the
                // header that follows the 14-byte file header. Its low byte comes first, hence the
                // size check above 30.
                EXPECT_EQ(bytes[28], 8) << what << ": not an 8-bit BMP";
            }
            int gw = 0, gh = 0;
            std::vector<uint8_t> got;
            ASSERT_TRUE(testsupport::ImPixels(out, gw, gh, got)) << what;
            EXPECT_EQ(gw, w) << what;
            EXPECT_EQ(gh, h) << what;
            EXPECT_TRUE(got == expected) << what << ": pixels differ";
        }
    }
}

// The mean is taken over channel bytes, not pixels: {0, 10} against {3, 6} gives (9 + 16) / 2 =
// 12.5. Unequal or empty arrays give -1, which no real mean can be.
double MeanSquaredError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return -1;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (int(a[i]) - int(b[i])) * (int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

TEST(CliPaletteRoundTrip, RefineGivesAPaletteCloserToThePicture) {
    std::string im = testsupport::ImConvert();
    ASSERT_FALSE(im.empty()) << "needs ImageMagick";
    std::string cli = CliBinary();
    std::string dir = testsupport::TempDir("refine");
    std::string src = dir + "/plasma.ppm";
    // The fixed seed keeps the fractal the same from run to run, so the errors compared below do
    // not vary by chance.
    ASSERT_EQ(testsupport::Run(im + " -size 160x120 -seed 5 plasma:fractal -depth 8 " + src), 0);
    int w = 0, h = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(testsupport::ImPixels(src, w, h, expected));
    for (const char* ext : {"bmp", "gif"})
        for (const char* dither : {"--dither", "--no-dither"}) {
            // Index 0 holds the error without --refine, index 1 the error with it; format and
            // dithering are the same for both.
            double error[2];
            for (int refine = 0; refine < 2; ++refine) {
                std::string out = dir + "/out" + std::to_string(refine) + "." + ext;
                // A BMP can hold true colour, so it is told to use 64 colours; a GIF needs a
                // palette anyway. ext is a char pointer, hence the std::string, which makes the
                // comparison one of text.
                std::string options = std::string(dither) + (refine ? " --refine" : "") +
                                      (ext == std::string("bmp") ? " --colors 64" : "");
                ASSERT_EQ(testsupport::Run(cli + " convert " + options + " " + src + " " + out), 0)
                    << options;
                int gw = 0, gh = 0;
                std::vector<uint8_t> got;
                ASSERT_TRUE(testsupport::ImPixels(out, gw, gh, got)) << options;
                error[refine] = MeanSquaredError(expected, got);
            }
            EXPECT_GE(error[0], 0) << ext << " " << dither;
            EXPECT_LT(error[1], error[0]) << ext << " " << dither;
        }
    std::string ignored;
    // --refine is a switch, so giving it a value is a usage error. The message is captured along
    // with the output to keep it out of the test log.
    EXPECT_EQ(testsupport::Run(cli + " convert --refine=1 " + src + " " + dir + "/x.gif 2>&1", &ignored),
              2);
}

} // namespace
