// tamso-cli's colour commands give the bytes the colour functions give for the same
// values, on true-colour and palette pictures made by ImageMagick; bad values and
// formulas end with the messages and exit status 2.
#include "color/expression_curve.h"
#include "color/image_filter.h"
#include "color/macro_retouch.h"
#include "color/quantizer.h"
#include "color/retouch_image.h"
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <unistd.h>

namespace {

// Finds the tool from the running test's own path by cutting two names off its end:
// /build/tests/retouch becomes /build/tests, then /build, and /cli/tamso-cli is added. An
// unreadable link gives an empty string, which the access check in SetUp turns into a failure.
std::string CliPath() {
    char self[PATH_MAX];
    // readlink writes no closing NUL, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

struct Result {
    int status;
    std::string out, err;
};

// One picture as plain bytes, so that a file the tool wrote and a picture made in this process can
// be compared after both images are gone.
struct Picture {
    int width = 0, height = 0, colors = 0;
    std::vector<uint8_t> bits;
    std::vector<uint8_t> table;
    // Equality covers the size, the colour count, the pixel bytes and the colour table, so two
    // pictures that look alike but order their palettes differently are unequal.
    bool operator==(const Picture&) const = default;
};

// Copies the bytes out between Lock and Unlock, so the result does not depend on the image
// afterwards. An image that cannot be locked gives the empty Picture of size 0 x 0.
Picture Snapshot(DIBImage& image) {
    Picture p;
    if (!image.Lock()) return p;
    image.GetSize(p.width, p.height);
    p.colors = image.NumColors();
    p.bits.assign(image.BitsPtr(), image.BitsPtr() + image.BitsBytes());
    // Four bytes per table entry: 12 colours give 48 bytes, and a count of 0 gives an empty table.
    p.table.assign(reinterpret_cast<uint8_t*>(image.ColorsPtr()),
                   reinterpret_cast<uint8_t*>(image.ColorsPtr()) + 4 * p.colors);
    image.Unlock();
    return p;
}

// Makes the input pictures and a settings file before each test. The expected side works with the
// settings in this process, while the tool is a process of its own and gets the same values only
// through the file named by --ini.
class CliRetouch : public ::testing::Test {
  protected:
    void SetUp() override {
        cli = CliPath();
        ASSERT_EQ(access(cli.c_str(), X_OK), 0) << "tamso-cli not built at " << cli;
        std::string im = testsupport::ImConvert();
        ASSERT_FALSE(im.empty()) << "ImageMagick's convert is needed";
        dir = testsupport::TempDir("cli-retouch");
        // The fixed seed makes the same plasma at each run. Both palette pictures are reduced from
        // this file, so it must come first.
        ASSERT_EQ(testsupport::Run(im + " -seed 3 -size 48x36 plasma:fractal -depth 8 " + dir + "/photo.ppm"), 0);
        ASSERT_EQ(testsupport::Run(im + " " + dir + "/photo.ppm -colors 12 -type palette bmp3:" + dir +
                                   "/pal.bmp"),
                  0);
        // 40 colours need more than the 16 entries of a 4-bit picture, while the 12 of pal.bmp fit
        // in one, so the commands meet both palette sizes.
        ASSERT_EQ(testsupport::Run(im + " " + dir +
                                   "/photo.ppm -colors 40 -type palette -compress none bmp3:" +
                                   dir + "/pal40.bmp"),
                  0);
        displayClass = 2;
        // A settings file of our own with a custom filter 12 and a set that uses it.
        SetWindowsDirectoryOverride(dir);
        SetSettingsFile("");
        settings = Settings{};
        LoadAllSettings();
        ini = LocateSettingsFile();
        // Slot 12 is built-in filter 3 under another name and with green off. The expected filter
        // in the output test is built by the same steps, so a change here must be made there too.
        settings.filters[12] = DefaultFilter(3);
        settings.filters[12].name = "Mine";
        settings.filters[12].green = 0;
        // Must succeed before any run of the tool, which can learn of slot 12 only from the file.
        ASSERT_TRUE(SaveFilters());
        MacroSet set;
        set.name = "with mine";
        set.steps[0].code = 2;
        set.steps[0].params = {30, -20, 10};
        set.steps[1].code = 9;
        // The 12 is the slot of the custom filter saved above, so running this set needs the
        // filter list as well as the set.
        set.steps[1].params = {12, 0, 0};
        set.steps[2].code = 6;
        set.steps[2].params = {2, 0, 0};
        settings.macroSets[6] = set;
        // The case "macro {IN} {OUT}" names no set and expects set 6, which this choice selects.
        settings.KSCurrent = 6;
        ASSERT_TRUE(SaveMacroSets());
        // Set after both saves, so these three values are not part of what the saves wrote; they
        // apply to the pictures this process loads itself.
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        settings.UseSysPalette = 0;
    }
    void TearDown() override { SetSettingsFile(""); }
    // The line goes through a shell, which is why formulas in the cases stand in single quotes:
    // the < in 'x<0.5?0:x' would otherwise redirect input. Standard error goes to a file that each
    // run overwrites, and /dev/null as input keeps the tool from waiting on a terminal.
    Result Run(const std::string& args) {
        Result r;
        std::string errFile = dir + "/stderr.txt";
        r.status = testsupport::Run(cli + " " + args + " 2>" + errFile + " </dev/null", &r.out);
        std::vector<uint8_t> e = testsupport::ReadFile(errFile);
        r.err.assign(e.begin(), e.end());
        return r;
    }
    Picture Load(const std::string& path) {
        DIBImage image;
        EXPECT_TRUE(image.Load(path.c_str())) << path;
        return Snapshot(image);
    }
    // The picture the colour functions make from `input`.
    Picture Expected(const std::string& input, const std::function<bool(DIBImage&)>& change) {
        // Loaded afresh for each case, so one change never builds on another.
        DIBImage image;
        EXPECT_TRUE(image.Load(input.c_str()));
        EXPECT_TRUE(change(image));
        return Snapshot(image);
    }
    std::string cli, dir, ini;
};

// Sliders left out are 0, matching options not given on the command line: "--g=-99" is compared
// with the values 0, -99, 0. The values are captured by copy because the returned function runs
// long after this call.
std::function<bool(DIBImage&)> Slider(int kind, int a, int b = 0, int c = 0) {
    return [=](DIBImage& image) {
        const int p[3] = {a, b, c};
        return TransformInPlace(image, [&](const RetouchTarget& t) { ApplyRetouch(kind, t, p); }, nullptr);
    };
}
std::function<bool(DIBImage&)> Tone(void (*f)(const RetouchTarget&)) {
    return [=](DIBImage& image) { return TransformInPlace(image, f, nullptr); };
}
// A channel the command does not name is passed as "x", the identity. A formula that does not
// build returns false, which fails the check in Expected instead of comparing an unchanged
// picture.
std::function<bool(DIBImage&)> Curves(const char* r, const char* g, const char* b) {
    return [=](DIBImage& image) {
        ChannelCurve c{IdentityCurve(), IdentityCurve(), IdentityCurve()};
        if (BuildCurveStatus(r, c.red) != kEvalNoErrors || BuildCurveStatus(g, c.green) != kEvalNoErrors ||
            BuildCurveStatus(b, c.blue) != kEvalNoErrors)
            return false;
        return TransformInPlace(image, [&](const RetouchTarget& t) { ApplyCurves(t, c); }, nullptr);
    };
}
// The capture copies the filter, so later changes to the caller's object do not reach the expected
// result.
std::function<bool(DIBImage&)> Filtered(const ImageFilter& f) {
    return [=](DIBImage& image) { return FilterImage(image, f, 2); };
}

TEST_F(CliRetouch, OutputEqualsTheColourFunctions) {
    ImageFilter sharpen = DefaultFilter(3);
    ImageFilter mine = DefaultFilter(3);
    mine.green = 0;
    ImageFilter custom;
    // Five rows of five, in the order --matrix takes them. The last row, -1 0 0 0 3, has no mirror
    // image elsewhere, so a matrix read flipped or transposed would give other weights.
    custom.matrix = {0, 0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 2, 4, 2, 0, 0, 1, 2, 1, 0, -1, 0, 0, 0, 3};
    custom.divisor = 7;
    custom.bias = -12;
    // A cleared channel matches a letter left out of --components: "rg" here, and "gb" for the
    // filter with red off.
    custom.blue = 0;
    // Keeps the stored matrix of filter 3 and replaces the rest, as the options given after a
    // filter's name should.
    ImageFilter sharpened = sharpen;
    sharpened.divisor = 20;
    sharpened.bias = 9;
    sharpened.red = 0;
    MacroSet set6 = settings.macroSets[6];
    FilterList filters = settings.filters;
    struct Case {
        std::string args;
        std::function<bool(DIBImage&)> expected;
    };
    // The macro entries capture set6 and filters by reference; both are locals that outlive the
    // loops below.
    const Case cases[] = {
        {"gamma {IN} {OUT} --red 300 --green -50 --blue 120", Slider(kRetouchGamma, 300, -50, 120)},
        {"gamma {IN} {OUT} --all 300", Slider(kRetouchGamma, 300, 300, 300)},
        {"gamma {IN} {OUT} --g=-99", Slider(kRetouchGamma, 0, -99, 0)},
        {"balance {IN} {OUT} --red 16 --blue -255", Slider(kRetouchColorBalance, 16, 0, -255)},
        {"contrast {IN} {OUT} --contrast -32", Slider(kRetouchContrast, -32)},
        {"contrast {IN} {OUT} --c 64", Slider(kRetouchContrast, 64)},
        {"hsv {IN} {OUT} --hue -120 --saturation 40 --value -10", Slider(kRetouchHsv, -120, 40, -10)},
        {"ycc {IN} {OUT} --y 20 --cb -30 --cr 40", Slider(kRetouchYcc, 20, -30, 40)},
        {"exp {IN} {OUT} --exp 3", Slider(kRetouchExp, 3)},
        {"log {IN} {OUT} --log 150", Slider(kRetouchLog, 150)},
        {"sineh {IN} {OUT} --sineh 50", Slider(kRetouchSineh, 50)},
        {"grayscale {IN} {OUT}", Tone(MakeGrayscale)},
        {"negative {IN} {OUT}", Tone(MakeNegative)},
        {"curve {IN} {OUT} --red 'x^2' --blue '1-x'", Curves("x^2", "x", "1-x")},
        {"curve {IN} {OUT} --all 'x<0.5?0:x*0.7+0.15'",
         Curves("x<0.5?0:x*0.7+0.15", "x<0.5?0:x*0.7+0.15", "x<0.5?0:x*0.7+0.15")},
        {"filter Sharpen {IN} {OUT}", Filtered(sharpen)},
        {"filter 3 {IN} {OUT} --divisor 20 --bias 9 --components gb", Filtered(sharpened)},
        {"filter mine {IN} {OUT}", Filtered(mine)},
        {"filter {IN} {OUT} --matrix '0 0 0 0 0 0 1 2 1 0 0 2 4 2 0 0 1 2 1 0 -1 0 0 0 3' --divisor 7 "
         "--bias -12 --components rg",
         Filtered(custom)},
        {"macro 6 {IN} {OUT}",
         [&](DIBImage& image) { return RunMacroSet(image, set6, filters, nullptr) == MacroOutcome::Done; }},
        {"macro {IN} {OUT}",
         [&](DIBImage& image) { return RunMacroSet(image, set6, filters, nullptr) == MacroOutcome::Done; }},
        {"macro 'dark+yellowish' {IN} {OUT}",
         [&](DIBImage& image) {
             return RunMacroSet(image, DefaultMacroSets()[4], filters, nullptr) == MacroOutcome::Done;
         }},
    };
    for (const char* input : {"photo.ppm", "pal.bmp", "pal40.bmp"}) {
        std::string in = dir + "/" + input;
        Picture original = Load(in);
        for (const Case& c : cases) {
            std::string out = dir + "/out.bmp";
            // Without this, a run that wrote nothing could pass on the file left by the case
            // before it.
            std::remove(out.c_str());
            std::string args = c.args;
            // 4 and 5 are the lengths of the two placeholders. Each case here must hold both,
            // since replace throws when find returns npos.
            args.replace(args.find("{IN}"), 4, in);
            args.replace(args.find("{OUT}"), 5, out);
            Result r = Run(args + " --ini " + ini);
            ASSERT_EQ(r.status, 0) << args << "\n" << r.err;
            // Read back from the saved file but compared with a picture that was never saved, so
            // the BMP writer must keep bits and table too.
            Picture got = Load(out);
            EXPECT_EQ(got, Expected(in, c.expected)) << args;
            // Filter commands are exempt because they compute pixels from their neighbours; macro
            // commands are held to the rule. A colour count of 0 skips the true-colour photo.
            if (original.colors && c.args.rfind("filter", 0) != 0) {
                // A palette picture keeps its pixels; only the colour table changes.
                EXPECT_EQ(got.bits, original.bits) << args;
                EXPECT_EQ(got.colors, original.colors) << args;
            }
        }
    }
}

TEST_F(CliRetouch, BadValuesAndFormulasExitWithTwo) {
    std::string in = dir + "/photo.ppm", out = dir + "/never.bmp";
    struct Case {
        std::string args;
        const char* message;
    };
    // Several numbers lie just outside their range, such as --hue -360, --exp 6, --bias 256 and
    // --divisor 0, so a limit off by one shows. The second --matrix case is 48 blanks, an argument
    // that is present but holds no number.
    const Case cases[] = {
        {"gamma {IN} {OUT} --red 400", "--red takes a number from -99 to 300, not '400'"},
        {"gamma {IN} {OUT} --all x", "--all takes a number from -99 to 300, not 'x'"},
        {"hsv {IN} {OUT} --hue -360", "--hue takes a number from -359 to 359"},
        {"hsv {IN} {OUT} --saturation -300", "--saturation takes a number from -255 to 255"},
        {"exp {IN} {OUT} --exp 6", "--exp takes a number from 0 to 5"},
        {"contrast {IN} {OUT} --red 3", "unknown option '--red'"},
        {"gamma {IN} {OUT} --colors 16", "unknown option '--colors'"},
        {"gamma {IN} {OUT} --blue=", "--blue takes a number from -99 to 300, not ''"},
        {"gamma {IN}", "gamma needs an input and an output file"},
        {"curve {IN} {OUT} --red 'x)'", "Syntax Error"},
        {"curve {IN} {OUT} --green '(x'", "Unbalanced Parenthesis"},
        {"curve {IN} {OUT} --blue 'log(x 10)'", "Comma expected"},
        {"curve {IN} {OUT} --all 'sqrt(x)'", "Undefined Variable"},
        {"curve {IN} {OUT} --all 'log(x,10)'", "Execution Error"},
        {"curve {IN} {OUT} --all 'x/0'", "Division by Zero"},
        {"curve {IN} {OUT} --all 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'", "Too Long Identifier"},
        {"curve {IN} {OUT} --all '1e999'", "Execution Error"},
        {"curve {IN} {OUT} --all '" + std::string(300, '(') + "'", "Expression too Long"},
        {"filter {IN} {OUT} --matrix '1 2 3'", "--matrix takes 25 whole numbers"},
        {"filter {IN} {OUT} --matrix '" + std::string(24 * 2, ' ') + "'", "--matrix takes 25 whole numbers"},
        {"filter Sharpen {IN} {OUT} --divisor 0", "--divisor takes a number from 1 to 999"},
        {"filter Sharpen {IN} {OUT} --bias 256", "--bias takes a number from -255 to 255"},
        {"filter Sharpen {IN} {OUT} --components x", "--components takes letters of 'rgb'"},
        {"filter Nothing {IN} {OUT}", "no filter 'Nothing'"},
        {"filter 20 {IN} {OUT}", "no filter '20'"},
        {"filter {IN} {OUT}", "filter needs a name or number, an input and an output file"},
        {"macro 17 {IN} {OUT}", "no macro retouch set '17'"},
        {"negative {IN} {OUT} --type nope", "unknown format 'nope'"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        args.replace(args.find("{IN}"), 4, in);
        // "gamma {IN}" has no output on purpose, so this placeholder is optional.
        if (args.find("{OUT}") != std::string::npos) args.replace(args.find("{OUT}"), 5, out);
        Result r = Run(args + " --ini " + ini);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << args << "\n" << r.err;
        // All cases share one output path that nothing creates, so a single file written by
        // mistake would also fail the cases after it.
        EXPECT_NE(access(out.c_str(), F_OK), 0) << args << ": no output after a refusal";
    }
    // Kept out of the table because --red must be the last word: the loop appends --ini, which
    // would then follow it.
    Result last = Run("gamma " + in + " " + out + " --red");
    EXPECT_EQ(last.status, 2);
    EXPECT_NE(last.err.find("--red needs a value"), std::string::npos) << last.err;
    // A missing input is a failed file, not a usage error.
    Result r = Run("negative " + dir + "/missing.ppm " + out);
    EXPECT_EQ(r.status, 1);
}

TEST_F(CliRetouch, HelpForEachCommand) {
    for (const char* command : {"gamma", "balance", "contrast", "hsv", "ycc", "exp", "log", "sineh",
                                "grayscale", "negative", "curve", "filter", "macro"}) {
        Result r = Run(std::string(command) + " --help");
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find(std::string("Usage: tamso-cli ") + command), std::string::npos) << command;
    }
    Result gamma = Run("gamma --help");
    EXPECT_NE(gamma.out.find("-99 ... 300"), std::string::npos);
    Result all = Run("--help");
    // The two spaces before and one after match a command's entry in the list, not the same
    // letters inside another word.
    for (const char* command : {"info", "convert", "gamma", "curve", "filter", "macro"})
        EXPECT_NE(all.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

} // namespace
