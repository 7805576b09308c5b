// Colour profiles through tamso-cli: a profile ImageMagick embeds in a JPEG, PNG, TIFF or
// WebP file reaches every save whose format holds one, byte for byte (read back by
// exiftool), through palette reductions and other changes; --strip drops it; --to-srgb
// converts the colours as ImageMagick's lcms2 conversion does; a damaged or oversized
// profile is ignored with a warning and the picture still reads.
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using testsupport::ImConvert;
using testsupport::ReadFile;

// Profiles that ship with Debian (the ghostscript profiles of libgs-common).
const std::string kIccFolder = "/usr/share/color/icc/ghostscript/";
const std::string kA98 = kIccFolder + "a98.icc";
const std::string kSrgb = kIccFolder + "srgb.icc";

std::string CliBinary() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

class CliProfile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::TempDir("cli-profile");
        struct stat st {};
        ASSERT_EQ(stat(kA98.c_str(), &st), 0) << "scripts/setup installs libgs-common";
    }
    // The tool's status; its messages in `err`.
    int Tool(const std::string& args, std::string* err = nullptr) {
        const std::string errFile = dir + "/stderr.txt";
        std::string out;
        const int status = testsupport::Run("env XDG_CONFIG_HOME=" + dir + "/config " +
                                                CliBinary() + " " + args + " 2>" + errFile +
                                                " </dev/null",
                                            &out);
        if (err) {
            const std::vector<uint8_t> e = ReadFile(errFile);
            err->assign(e.begin(), e.end());
        }
        return status;
    }
    // The profile a file holds, as exiftool extracts it (empty: none).
    std::vector<uint8_t> ProfileOf(const std::string& file) {
        std::string out;
        testsupport::Run("exiftool -q -b -ICC_Profile '" + file + "'", &out);
        return {out.begin(), out.end()};
    }
    // `file` made by ImageMagick from its rose with `options`, tagged with `profile`.
    void MakeTagged(const std::string& file, const std::string& options,
                    const std::string& profile = kA98) {
        ASSERT_EQ(testsupport::Run(ImConvert() + " rose: " + options + " -profile '" + profile +
                                   "' '" + file + "'"),
                  0)
            << file;
    }
    std::string dir;
};

TEST_F(CliProfile, EveryFormatThatHoldsAProfileCarriesIt) {
    const std::vector<uint8_t> a98 = ReadFile(kA98);
    const struct {
        const char* name;
        const char* options;
    } sources[] = {
        {"photo.jpg", ""},           {"rgb.png", ""},     {"palette.png", "-type palette"},
        {"rgb.tif", "-compress lzw"}, {"palette.tif", "-type palette"}, {"lossy.webp", ""},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const std::string in = dir + "/" + s.name;
        MakeTagged(in, s.options);
        ASSERT_EQ(ProfileOf(in), a98) << "ImageMagick tagged the source";
        for (const char* type : {"jpg", "png", "tif", "webp"}) {
            SCOPED_TRACE(type);
            const std::string out = dir + "/out." + type;
            std::string err;
            ASSERT_EQ(Tool("convert " + in + " " + out, &err), 0) << err;
            EXPECT_TRUE(err.empty()) << err;
            EXPECT_EQ(ProfileOf(out), a98);
        }
    }
}

// A profile longer than one JPEG marker holds is split over several APP2 chunks: put
// together again, it reaches the other formats whole.
TEST_F(CliProfile, AProfileOverManyJpegChunksArrivesWhole) {
    std::vector<uint8_t> big = ReadFile(kA98);
    big.resize(300000); // five chunks
    const uint32_t size = uint32_t(big.size());
    for (int i = 0; i < 4; ++i)
        big[size_t(i)] = uint8_t(size >> (24 - 8 * i));
    const std::string icc = dir + "/long.icc", jpg = dir + "/long.jpg";
    ASSERT_TRUE(testsupport::WriteFile(icc, big));
    MakeTagged(jpg, "", icc);
    ASSERT_EQ(ProfileOf(jpg), big);
    for (const char* type : {"png", "jpg"}) {
        SCOPED_TRACE(type);
        const std::string out = dir + "/out." + type;
        std::string err;
        ASSERT_EQ(Tool("convert " + jpg + " " + out, &err), 0) << err;
        EXPECT_TRUE(err.empty()) << err;
        EXPECT_EQ(ProfileOf(out), big);
    }
}

// A grey file's grey profile does not describe the RGB values the picture is read as:
// it is left out without a word.
TEST_F(CliProfile, GreyProfilesAreLeftOutQuietly) {
    for (const char* type : {"jpg", "png", "tif"}) {
        SCOPED_TRACE(type);
        const std::string in = dir + "/grey." + type, out = dir + "/out.png";
        MakeTagged(in, "-colorspace gray", kIccFolder + "sgray.icc");
        ASSERT_FALSE(ProfileOf(in).empty());
        std::string err;
        ASSERT_EQ(Tool("convert " + in + " " + out, &err), 0) << err;
        EXPECT_TRUE(err.empty()) << err;
        EXPECT_TRUE(ProfileOf(out).empty());
    }
}

// The colours keep their meaning through a change, so the profile stays; --strip and
// --to-srgb write none.
TEST_F(CliProfile, ChangesKeepTheProfileStripAndToSrgbDropIt) {
    const std::vector<uint8_t> a98 = ReadFile(kA98);
    const std::string png = dir + "/in.png", jpg = dir + "/in.jpg";
    MakeTagged(png, "");
    MakeTagged(jpg, "");
    const struct {
        const char* command; // before the files
        const std::string& in;
        const char* out; // the output's extension, and any words after the files
        bool kept;
    } cases[] = {
        {"convert --colors 16", png, "png", true},
        {"convert --vga16", png, "tif", true},
        {"convert --resize 30x30", png, "webp", true},
        {"rotate", png, "png right", true},
        {"rotate --trim", jpg, "jpg left", true}, // the lossless turn
        {"negative", png, "png", true},
        {"grayscale", jpg, "jpg", true},
        {"convert --strip", png, "png", false},
        {"convert --strip", jpg, "jpg", false},
        {"convert --to-srgb", jpg, "tif", false},
    };
    for (const auto& c : cases) {
        const std::string out = dir + "/out." + c.out;
        SCOPED_TRACE(std::string(c.command) + " " + c.in + " " + out);
        std::string err;
        ASSERT_EQ(Tool(std::string(c.command) + " " + c.in + " " + out, &err), 0) << err;
        EXPECT_EQ(ProfileOf(out.substr(0, out.find(' '))), c.kept ? a98 : std::vector<uint8_t>{});
    }
}

// --to-srgb against ImageMagick's conversion to the sRGB profile (both through lcms2):
// within one level per sample, for true colour and for a palette, whose indices stay.
TEST_F(CliProfile, ToSrgbConvertsAsImageMagickDoes) {
    for (const char* options : {"", "-type palette"}) {
        SCOPED_TRACE(options);
        const std::string in = dir + "/wide.png", ours = dir + "/ours.png",
                          theirs = dir + "/theirs.png";
        MakeTagged(in, options);
        ASSERT_EQ(Tool("convert --to-srgb " + in + " " + ours), 0);
        ASSERT_EQ(testsupport::Run(ImConvert() + " '" + in + "' -profile '" + kSrgb + "' '" +
                                   theirs + "'"),
                  0);
        int w = 0, h = 0, tw = 0, th = 0;
        std::vector<uint8_t> a, b, raw;
        ASSERT_TRUE(testsupport::ImPixels(ours, w, h, a));
        ASSERT_TRUE(testsupport::ImPixels(theirs, tw, th, b));
        ASSERT_TRUE(testsupport::ImPixels(in, tw, th, raw));
        ASSERT_EQ(a.size(), b.size());
        int worst = 0, moved = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
            moved = std::max(moved, std::abs(int(a[i]) - int(raw[i])));
        }
        EXPECT_LE(worst, 1);
        EXPECT_GT(moved, 10) << "the wide-gamut colours changed";
    }
}

// A profile that lcms2 cannot read, or one beyond what a picture keeps, is left out with
// one warning; the picture reads and saves as it is.
TEST_F(CliProfile, DamagedOrHugeProfilesAreIgnoredWithAWarning) {
    std::vector<uint8_t> damaged = ReadFile(kA98);
    ASSERT_GT(damaged.size(), 140u);
    for (size_t i = 128; i < 132; ++i)
        damaged[i] = 0xFF; // a tag count no profile of this size can hold
    std::vector<uint8_t> huge = ReadFile(kA98);
    huge.resize(9u << 20); // beyond the 8 MB kept, and libpng's own limit
    const uint32_t size = uint32_t(huge.size());
    for (int i = 0; i < 4; ++i)
        huge[size_t(i)] = uint8_t(size >> (24 - 8 * i));
    const std::string damagedIcc = dir + "/damaged.icc", hugeIcc = dir + "/huge.icc";
    ASSERT_TRUE(testsupport::WriteFile(damagedIcc, damaged));
    ASSERT_TRUE(testsupport::WriteFile(hugeIcc, huge));
    const std::string plain = dir + "/plain";
    for (const char* type : {"jpg", "png", "tif", "webp"})
        ASSERT_EQ(testsupport::Run(ImConvert() + " rose: '" + plain + "." + type + "'"), 0);

    for (const std::string& icc : {damagedIcc, hugeIcc}) {
        for (const char* type : {"jpg", "png", "tif", "webp"}) {
            const std::string in = dir + "/tagged." + type, out = dir + "/saved." + type;
            SCOPED_TRACE(icc + " in " + in);
            const std::string tag =
                std::string(type) == "webp"
                    ? "webpmux -set icc '" + icc + "' '" + plain + ".webp' -o '" + in + "'"
                    : "exiftool -q -q -o '" + in + "' '-ICC_Profile<=" + icc + "' '" + plain + "." +
                          type + "'";
            std::remove(in.c_str());
            ASSERT_EQ(testsupport::Run(tag + " >/dev/null 2>&1"), 0);
            ASSERT_FALSE(ProfileOf(in).empty()) << "the source holds the profile";
            std::string err;
            ASSERT_EQ(Tool("convert " + in + " " + out, &err), 0) << err;
            EXPECT_EQ(err, "tamso-cli: The colour profile of this file is damaged or too large "
                           "and is ignored: " + in + "\n");
            EXPECT_TRUE(ProfileOf(out).empty());
        }
    }
}

} // namespace
