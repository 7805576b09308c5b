// JPEG writing against cjpeg: the same pixels with the same settings must give the
// same file, byte for byte.
#include "codecs/jpeg_codec.h"
#include "jpeg_tiff_test_helpers.h"

#include <unistd.h>

// Each test fills the fixture's image, sets the global settings and runs the writer once per
// output file. The result is then judged by the bytes of the file, by the message boxes the run
// left behind, or by whether the output path still exists. Settings and recorded boxes are global
// state, so every test relies on the fixture to reset them. The later tests take the failure
// paths: a full device, a missing directory, an interrupt and a refused width.
void SimulateInterrupt();

namespace {
using namespace jttest;
using testsupport::ImConvert;
using testsupport::ReadFile;

class JpegWrite : public ::testing::Test {
  protected:
    static inline std::string dir, source;
    static void SetUpTestSuite() {
        dir = testsupport::TempDir("jpeg-write");
        source = dir + "/source.ppm";
        // The "!" forces the exact size whatever the aspect ratio. 257 is 16 * 16 + 1 and 131 is 8
        // * 16 + 3, so the right and bottom blocks are only partly filled and their padding is
        // compared too.
        Tool(ImConvert() + " rose: -resize 257x131! " + Q(source));
    }
    // Built anew for each test and destroyed after it, so changed settings are put back even when
    // an ASSERT leaves the test early.
    CodecTestState state;
    DIBImage image;

    void LoadSource(const std::string& ppm) {
        int w, h;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(ReadPnm(ppm, w, h, rgb));
        ASSERT_TRUE(image.Create(w, h, true));
        ASSERT_TRUE(image.Lock());
        // The PPM holds red, green, blue and the image rows blue, green, red, hence 2 - c. For x =
        // 1, y = 0, c = 0 the index is 5, the blue of the second pixel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    image.RowPtr(y)[3 * x + c] = rgb[(size_t(y) * w + x) * 3 + 2 - c];
        image.Unlock();
    }

    // Every call overwrites the same output file, so the bytes are returned rather than the path.
    std::vector<uint8_t> Cjpeg(const std::string& args, const std::string& from) {
        std::string out = dir + "/cjpeg.jpg";
        Tool("cjpeg " + args + " -outfile " + Q(out) + " " + Q(from));
        return ReadFile(out);
    }

    bool Write(const std::string& path) {
        return WriteAs(JpegCodec::Write, image, path, kTypeJpeg);
    }
};

TEST_F(JpegWrite, SameBytesAsCjpegWithTheSameSettings) {
    LoadSource(source);
    const struct {
        int quality, entropy, gray;
        const char* cjpeg;
    } cases[] = {
        {75, 1, 0, "-quality 75 -optimize"},
        {90, 0, 0, "-quality 90"},
        {20, 1, 1, "-quality 20 -optimize -grayscale"},
        {95, 0, 1, "-quality 95 -grayscale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cjpeg);
        settings.JpegQuality = c.quality;
        settings.JpegEntOpt = c.entropy;
        settings.SaveJpegGS = c.gray;
        std::string out = dir + "/ours.jpg";
        ASSERT_TRUE(Write(out));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the byte vectors.
        EXPECT_TRUE(ReadFile(out) == Cjpeg(c.cjpeg, source));
    }
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(JpegWrite, GrayscaleSaveHasOneComponent) {
    LoadSource(source);
    settings.SaveJpegGS = 1;
    std::string out = dir + "/grey.jpg";
    ASSERT_TRUE(Write(out));
    std::string channels;
    testsupport::Run(ImConvert() + " " + Q(out) + " -format %[colorspace] info:", &channels);
    EXPECT_EQ(channels, "Gray");
}

TEST_F(JpegWrite, PaletteImagesGoThroughTheirColourTable) {
    // A palette image and the PPM of its expanded pixels compress the same.
    const int w = 40, h = 24;
    // RGBQUAD starts with blue, so the first entry is red and the third is blue.
    RGBQUAD table[5] = {
        {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {30, 60, 90, 0}, {255, 255, 255, 0}};
    ASSERT_TRUE(image.Create(w, h, false, table, 5, 0));
    ASSERT_TRUE(image.Lock());
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Tiles are 7 wide and 5 high, so colour edges fall inside the 8x8 blocks. Index 5
            // first appears at x = 35, y = 0.
            int i = (x / 7 + y / 5) % 6; // 5 is beyond the table: written as entry 0
            image.RowPtr(y)[x] = uint8_t(i);
            const RGBQUAD& c = table[i < 5 ? i : 0];
            ppm += char(c.rgbRed);
            ppm += char(c.rgbGreen);
            ppm += char(c.rgbBlue);
        }
    image.Unlock();
    std::string expanded = dir + "/expanded.ppm";
    testsupport::WriteFile(expanded, ppm);
    settings.JpegQuality = 80;
    settings.JpegEntOpt = 1;
    std::string out = dir + "/palette.jpg";
    ASSERT_TRUE(Write(out));
    EXPECT_TRUE(ReadFile(out) == Cjpeg("-quality 80 -optimize", expanded));
}

TEST_F(JpegWrite, CaptionsFollowTheCompression) {
    // Keeps the captions in call order, so the comparison catches a missing, extra or swapped one.
    struct Captions final : BoxReporter {
        std::vector<std::string> shown;
        void Caption(const std::string& text) override { shown.push_back(text); }
    } captions;
    LoadSource(source);
    InstallCodecReporter(&captions);
    ASSERT_TRUE(Write(dir + "/captions.jpg"));
    InstallCodecReporter(nullptr);
    EXPECT_EQ(captions.shown,
              (std::vector<std::string>{"starting compression...", "finishing compression..."}));
}

TEST_F(JpegWrite, WriteErrorIsReportedAndTheFileRemoved) {
    LoadSource(source);
    std::string out = dir + "/full.jpg";
    // Opening /dev/full succeeds but writing to it fails for lack of space, so the error comes
    // from the write and not from the open.
    ASSERT_EQ(symlink("/dev/full", out.c_str()), 0);
    EXPECT_FALSE(Write(out));
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"Output file write error --- out of disk space?"});
    // access follows links and /dev/full exists, so a failure here means the link itself is gone.
    EXPECT_NE(access(out.c_str(), F_OK), 0) << "the output is removed";
    EXPECT_EQ(access("/dev/full", F_OK), 0);
}

TEST_F(JpegWrite, CannotCreateNamesTheFileAsGiven) {
    LoadSource(source);
    EXPECT_FALSE(Write(dir + "/No/Such/Dir/X.JPG"));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Cannot create:\n\n" + dir +
                                                     "/No/Such/Dir/X.JPG"});
}

TEST_F(JpegWrite, CancelRemovesThePartialFile) {
    LoadSource(source);
    std::string out = dir + "/cancel.jpg";
    // Raised before the write, so the request is already there when the writer starts.
    SimulateInterrupt();
    EXPECT_FALSE(Write(out));
    EXPECT_NE(access(out.c_str(), F_OK), 0);
    EXPECT_TRUE(ShownTexts().empty());
    // The cancelled path must also release the writer's lock on the image.
    EXPECT_EQ(image.LockCount(), 0);
}

TEST_F(JpegWrite, LibraryRefusalOfTheSize) {
    // 65535 columns exceed the format's 65500.
    ASSERT_TRUE(image.Create(65535, 1, true));
    std::string out = dir + "/wide.jpg";
    EXPECT_FALSE(Write(out));
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"Maximum supported image dimension is 65500 pixels"});
    EXPECT_NE(access(out.c_str(), F_OK), 0);
}

} // namespace
