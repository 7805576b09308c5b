// WebP reader and writer: lossy, lossless and animated files made by cwebp, img2webp and
// ImageMagick read exactly as ImageMagick reads them composed over the background colour
// (an animation's first frame); files we write read back exactly in dwebp and
// ImageMagick; the quality and lossless settings; hostile files fail cleanly.
#include "codec_test_fixture.h"
#include "codecs/webp_codec.h"
#include "composed_pixels.h"
#include "platform/kernel.h"
#include "settings/settings.h"

namespace {

using codectest::LastBox;
using codectest::PixelsOf;
using codectest::Sh;
using testsupport::ImConvert;
using testsupport::ReadFile;

// Fixture for the tests that run outside programs on files in dir. ComposedReadTest supplies dir
// and source, and each test reads with WebpCodec and compares the result with what the cwebp,
// dwebp or ImageMagick commands make of the same file.
class Webp : public codectest::ComposedReadTest {
  protected:
    Webp() : ComposedReadTest("webp") {}
    // The base SetUp has to run first, because the command below writes into dir and reads source.
    // The alpha pattern runs through the whole range and wraps: the pixel at column 10, row 4 gets
    // (70 + 20) % 256 = 90 of 255, so fully clear, partly clear and opaque pixels can all occur.
    void SetUp() override {
        ComposedReadTest::SetUp();
        alphaSource = dir + "/alpha.png";
        ASSERT_EQ(
            Sh(ImConvert() + " " + source +
               " -alpha set -channel A -fx '((i*7+j*5)%256)/255' +channel PNG32:" + alphaSource),
            0);
    }
    // The ceiling is process-wide state. Putting it back to 0 here as well as inside the test
    // matters because a failed ASSERT leaves the test early, and later tests would then run under
    // the small limit.
    void TearDown() override {
        ComposedReadTest::TearDown();
        SetPictureMemoryCeiling(0);
    }
    // Probes the file first, keeps the size that the probe stored in the image, then does the full
    // read and requires the same size from both. It uses EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    std::vector<uint8_t> ReadOk(const std::string& path) {
        DIBImage image;
        image.SetFileName(path);
        EXPECT_EQ(WebpCodec::Probe(image), kTypeWebp);
        int pw = 0, ph = 0;
        image.GetFileSize(pw, ph);
        EXPECT_TRUE(codectest::ReadWith(WebpCodec::Read, path, image)) << LastBox();
        EXPECT_EQ(image.Width(), pw);
        EXPECT_EQ(image.Height(), ph);
        return PixelsOf(image);
    }
    std::string alphaSource;
};

TEST_F(Webp, LossyLosslessAndAnimatedFilesFromOtherTools) {
    const std::string im = ImConvert();
    struct Row {
        const char* name;
        std::string command; // {S} source, {A} source with alpha, {O} output
    };
    const Row rows[] = {
        {"cwebp-lossy", "cwebp -quiet -q 80 {S} -o {O}"},
        {"cwebp-lossy-alpha", "cwebp -quiet -q 60 {A} -o {O}"},
        {"cwebp-lossy-sharp", "cwebp -quiet -sharp_yuv -alpha_filter best {A} -o {O}"},
        {"cwebp-lossless", "cwebp -quiet -lossless {S} -o {O}"},
        {"cwebp-lossless-alpha", "cwebp -quiet -lossless -exact {A} -o {O}"},
        {"cwebp-near-lossless", "cwebp -quiet -near_lossless 40 {A} -o {O}"},
        {"imagemagick-lossy", im + " {S} -quality 55 webp:{O}"},
        {"imagemagick-lossless", im + " {A} -define webp:lossless=true webp:{O}"},
        {"img2webp-animation", "img2webp -lossless {A} -lossy {S} -o {O} >/dev/null"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string command =
            codectest::ExpandCommand(r.command, source, "", dir + "/" + r.name + ".webp");
        // {A} is a placeholder of this test alone, so it is replaced here after ExpandCommand has
        // dealt with the others. The loop handles a command that names it more than once.
        for (size_t at; (at = command.find("{A}")) != std::string::npos;)
            command.replace(at, 3, alphaSource);
        const std::string out = dir + "/" + r.name + ".webp";
        ASSERT_EQ(Sh(command), 0) << command;
        const std::vector<uint8_t> got = ReadOk(out);
        int w = 0, h = 0;
        std::vector<uint8_t> expected;
        // The expected pixels come from ImageMagick reading the same output file, not from the
        // source, so lossy rows can be compared exactly too: both decoders start from the same
        // compressed data.
        ASSERT_TRUE(codectest::ImComposedPixels(out, w, h, expected));
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}

TEST_F(Webp, PicturesWeWriteReadBackElsewhere) {
    for (int colors : {0, 16, 256}) {
        SCOPED_TRACE(colors);
        DIBImage image;
        // DIB rows are padded to four bytes, so 45 pixels take 136 bytes at 24 bits (135 + 1) and
        // 48 at one byte a pixel. A writer that took the width for the row length would skew the
        // picture.
        codectest::MakePicture(image, 45, 19, colors);
        const std::vector<uint8_t> written = codectest::PixelsAsWritten(image);
        // Lossless: the same pixels in dwebp, ImageMagick and our reader.
        settings.WebpLossless = 1;
        const std::string lossless = dir + "/lossless-" + std::to_string(colors) + ".webp";
        ASSERT_TRUE(codectest::WriteWith(WebpCodec::Write, kTypeWebp, image, lossless))
            << LastBox();
        const std::string decoded = lossless + ".ppm";
        ASSERT_EQ(Sh("dwebp -quiet " + lossless + " -ppm -o " + decoded), 0);
        int w = 0, h = 0;
        std::vector<uint8_t> theirs;
        ASSERT_TRUE(testsupport::ImPixels(decoded, w, h, theirs));
        EXPECT_EQ(theirs, written);
        // This second comparison lets ImageMagick decode the WebP file itself; the first one only
        // used it to load the PPM that dwebp had made.
        ASSERT_TRUE(testsupport::ImPixels(lossless, w, h, theirs));
        EXPECT_EQ(theirs, written);
        EXPECT_EQ(ReadOk(lossless), written);
        // Lossy: dwebp decodes what our reader decodes.
        settings.WebpLossless = 0;
        const std::string lossy = dir + "/lossy-" + std::to_string(colors) + ".webp";
        ASSERT_TRUE(codectest::WriteWith(WebpCodec::Write, kTypeWebp, image, lossy)) << LastBox();
        ASSERT_EQ(Sh("dwebp -quiet " + lossy + " -ppm -o " + lossy + ".ppm"), 0);
        ASSERT_TRUE(testsupport::ImPixels(lossy + ".ppm", w, h, theirs));
        // Lossy output differs from the picture that went in, so written is no use as the
        // reference here. The two decoders are compared with each other instead.
        EXPECT_EQ(ReadOk(lossy), theirs);
    }
}

TEST_F(Webp, TheQualityIsTheSettings) {
    DIBImage image;
    codectest::MakePicture(image, 120, 80, 0);
    size_t sizes[2];
    for (int i = 0; i < 2; ++i) {
        settings.WebpQuality = i == 0 ? 5 : 100;
        const std::string out = dir + "/q" + std::to_string(i) + ".webp";
        ASSERT_TRUE(codectest::WriteWith(WebpCodec::Write, kTypeWebp, image, out));
        sizes[i] = ReadFile(out).size();
    }
    // At quality 5 the file must be less than half the size of the one at quality 100: 1500
    // against 4000 bytes passes, 2500 against 4000 does not. Were the setting ignored, both files
    // would come out alike and the check would fail.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

TEST_F(Webp, HostileFilesAndPicturesTooLargeFailCleanly) {
    const std::string good = dir + "/good.webp";
    ASSERT_EQ(Sh("cwebp -quiet -lossless " + alphaSource + " -o " + good), 0);
    const std::vector<uint8_t> file = ReadFile(good);
    const std::string big = dir + "/big.webp";
    // One flat grey compresses to a small file but unpacks to 3000 x 3000 x 3 = 27,000,000 bytes,
    // far above the 4,194,304 allowed below. The "--" lets cwebp take the lone "-" as standard
    // input.
    ASSERT_EQ(Sh(ImConvert() + " -size 3000x3000 xc:gray PPM:- | cwebp -quiet -lossless -o " + big +
                 " -- -"),
              0);
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    // The header-only case keeps 16 bytes: the 12-byte RIFF/WEBP header and the first chunk's
    // four-letter tag, without its size. The junk string needs its explicit length of 36, since
    // the literal holds zero bytes and would otherwise end after five characters.
    const Case cases[] = {
        {"truncated",
         Write("truncated.webp",
               std::vector<uint8_t>(file.begin(), file.begin() + long(file.size() / 2))),
         "WebP: Unexpected end of file"},
        {"header-only", Write("header.webp", std::vector<uint8_t>(file.begin(), file.begin() + 16)),
         "WebP: Unexpected end of file"},
        {"riff-junk",
         Write("junk.webp", std::string("RIFF\x20\0\0\0WEBPJUNK and more junk here", 36)),
         "WebP: Invalid or damaged file"},
        {"over-the-ceiling", big, "Not enough memory !"},
    };
    SetPictureMemoryCeiling(4 << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below proves that this load alone
        // reported its failure, and did so once.
        steering::ClearShownMessageBoxes();
        DIBImage image;
        EXPECT_FALSE(image.Load(c.path.c_str()));
        ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(LastBox(), c.message);
    }
    // The same file now loads, which shows that the ceiling caused the refusal above and not the
    // file.
    SetPictureMemoryCeiling(0);
    DIBImage image;
    EXPECT_TRUE(image.Load(big.c_str())) << LastBox();
    // No WebP picture is wider than 16383 pixels.
    DIBImage wide;
    // One pixel over the limit in width and a single row high, so the picture stays small in
    // memory and only its width can be the reason for the refusal.
    ASSERT_TRUE(wide.Create(16384, 1, true));
    steering::ClearShownMessageBoxes();
    EXPECT_FALSE(codectest::WriteWith(WebpCodec::Write, kTypeWebp, wide, dir + "/wide.webp"));
    EXPECT_EQ(LastBox(), "WebP files hold at most 16383 x 16383 pixels");
}

} // namespace
