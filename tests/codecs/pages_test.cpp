// Files of several pictures: multi-page TIFF and animated GIF from ImageMagick, animated
// WebP from img2webp and gif2webp. The count comes without decoding, any page or frame
// can be read, and one past the last fails with a message.
#include "codecs/codec_table.h"
#include "codecs/gif_codec.h"
#include "codecs/tiff_codec.h"
#include "codecs/webp_codec.h"
#include "document/dib_image.h"
#include "jpeg_tiff_test_helpers.h"

namespace {
using namespace jttest;
using testsupport::ImConvert;

class Pages : public ::testing::Test {
  protected:
    static inline std::string dir, tiff, gif;
    static void SetUpTestSuite() {
        dir = testsupport::TempDir("pages");
        tiff = dir + "/three.tif";
        gif = dir + "/three.gif";
        // Three pictures of different sizes, the last in a palette of its own.
        const std::string three = " rose: \\( rose: -negate -resize 50x30! \\) \\( rose: "
                                  "-flip -resize 20x40! -colors 7 \\) ";
        Tool(ImConvert() + three + "-compress lzw " + Q(tiff));
        Tool(ImConvert() + " -delay 20" + three + Q(gif));
    }
    CodecTestState state;
    DIBImage image;

    // ImageMagick's pixels of picture `index` as it stands in the file (not composed).
    void ExpectPage(const std::string& path, int index) {
        SCOPED_TRACE(path + " #" + std::to_string(index));
        int w, h;
        std::vector<uint8_t> expected;
        const std::string frame = dir + "/frame.ppm";
        Tool(ImConvert() + " " + Q(path + "[" + std::to_string(index) + "]") +
             " +repage -depth 8 " + Q(frame));
        ASSERT_TRUE(ReadPnm(frame, w, h, expected));
        image.SetPageToRead(index);
        ASSERT_TRUE(image.Load(path.c_str())) << (ShownTexts().empty() ? "" : ShownTexts()[0]);
        EXPECT_EQ(image.Width(), w);
        EXPECT_EQ(image.Height(), h);
        // 1: ImageMagick rounds a TIFF colour map where the reader shifts right by 8.
        EXPECT_LE(MaxDifference(ImageRgb(image), expected), path == tiff ? 1 : 0);
        EXPECT_EQ(image.PageCount(), 3);
    }
};

TEST_F(Pages, EveryPageAndFrameReadsAsImageMagickReadsIt) {
    for (const std::string& path : {tiff, gif})
        for (int i = 0; i < 3; ++i)
            ExpectPage(path, i);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_STREQ(PageNounOf(kTypeTiff), "page");
    EXPECT_STREQ(PageNounOf(kTypeGif89), "frame");
    EXPECT_EQ(PageNounOf(kTypeJpeg), nullptr);
}

// An animated WebP frame is read as a viewer shows it: on the canvas, over the frames
// before it as its blending and disposal say (ImageMagick's -coalesce), composed over
// the background colour.
TEST_F(Pages, EveryFrameOfAnAnimatedWebpReadsAsItShows) {
    // Frames that cover part of the canvas, with transparency, so that blending shows.
    Tool(ImConvert() + " -size 40x30 xc:'#c04020' " + Q(dir + "/f0.png") + " && " + ImConvert() +
         " -size 40x30 xc:none -fill '#2050e0' -draw 'rectangle 4,4 20,16' " + Q(dir + "/f1.png") +
         " && " + ImConvert() +
         " -size 40x30 xc:none -fill '#40a040a0' -draw 'circle 25,15 25,25' " + Q(dir + "/f2.png"));
    const std::string lossless = dir + "/img2webp.webp", mixed = dir + "/mixed.webp",
                      fromGif = dir + "/gif2webp.webp";
    Tool("img2webp -lossless " + Q(dir + "/f0.png") + " " + Q(dir + "/f1.png") + " " +
         Q(dir + "/f2.png") + " -o " + Q(lossless) + " >/dev/null 2>&1");
    Tool("img2webp -mixed -q 70 " + Q(dir + "/f0.png") + " " + Q(dir + "/f1.png") + " " +
         Q(dir + "/f2.png") + " -o " + Q(mixed) + " >/dev/null 2>&1");
    Tool("gif2webp -quiet " + Q(gif) + " -o " + Q(fromGif));
    settings.CBackR = 37, settings.CBackG = 200, settings.CBackB = 129;
    for (const std::string& path : {lossless, mixed, fromGif}) {
        const std::string frames = dir + "/co%d.ppm";
        Tool(ImConvert() + " " + Q(path) +
             " -coalesce -background 'rgb(37,200,129)' -alpha "
             "remove -alpha off -depth 8 " +
             Q(frames));
        image.SetFileName(path);
        CodecRun run(image, CodecMode::Probe, path, path, ProgramReporter());
        EXPECT_EQ(WebpCodec::CountFrames(run), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(path + " #" + std::to_string(i));
            int w, h;
            std::vector<uint8_t> expected;
            ASSERT_TRUE(ReadPnm(dir + "/co" + std::to_string(i) + ".ppm", w, h, expected));
            image.SetPageToRead(i);
            ASSERT_TRUE(image.Load(path.c_str())) << (ShownTexts().empty() ? "" : ShownTexts()[0]);
            EXPECT_EQ(image.Width(), w);
            EXPECT_EQ(image.Height(), h);
            EXPECT_EQ(MaxDifference(ImageRgb(image), expected), 0);
            EXPECT_EQ(image.PageCount(), 3);
        }
    }
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_STREQ(PageNounOf(kTypeWebp), "frame");
}

TEST_F(Pages, OnePastTheLastFailsWithAMessage) {
    const std::string still = dir + "/still.webp", moving = dir + "/moving.webp";
    Tool(ImConvert() + " rose: " + Q(dir + "/rose.png") + " && cwebp -quiet -lossless " +
         Q(dir + "/rose.png") + " -o " + Q(still));
    Tool("gif2webp -quiet " + Q(gif) + " -o " + Q(moving));
    const struct {
        std::string path;
        int page;
        const char* text;
    } cases[] = {
        {tiff, 3, "TIFF: The file has no page 4"},
        {gif, 3, "Too few images in GIF file"},
        {moving, 3, "WebP: The file has no frame 4"},
        {still, 1, "WebP: The file has no frame 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        steering::ClearShownMessageBoxes();
        image.SetPageToRead(c.page);
        EXPECT_FALSE(image.Load(c.path.c_str()));
        EXPECT_FALSE(image.HasBlock());
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.text});
    }
}

TEST_F(Pages, CountsOfSinglePicturesAndDamagedFiles) {
    const std::string one = dir + "/one.gif";
    Tool(ImConvert() + " rose: " + Q(one));
    image.SetPageToRead(0);
    ASSERT_TRUE(image.Load(one.c_str()));
    EXPECT_EQ(image.PageCount(), 1);
    // A saved picture is one page, whatever file it came from.
    ASSERT_TRUE(image.Load(gif.c_str()));
    EXPECT_EQ(image.PageCount(), 3);
    ASSERT_TRUE(image.Save((dir + "/saved.gif").c_str()));
    EXPECT_EQ(image.PageCount(), 1);

    // The GIF count stops where the file does: the frames begun are counted.
    std::vector<uint8_t> bytes = testsupport::ReadFile(gif);
    size_t third = 0;
    for (size_t i = bytes.size() - 20, seen = 0; i > 13 && !third; --i)
        if (bytes[i] == 0x21 && bytes[i + 1] == 0xF9 && ++seen == 1) third = i;
    ASSERT_GT(third, 0u);
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(third) + 8 + 12);
    const std::string cutPath = dir + "/cut.gif";
    testsupport::WriteFile(cutPath, cut);
    image.SetFileName(cutPath);
    CodecRun run(image, CodecMode::Probe, cutPath, cutPath, ProgramReporter());
    EXPECT_EQ(GifCodec::CountFrames(run), 3);
    std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 13);
    testsupport::WriteFile(cutPath, header);
    EXPECT_EQ(GifCodec::CountFrames(run), 0);
    EXPECT_EQ(TiffCodec::CountPages(run), 0);
}
} // namespace
