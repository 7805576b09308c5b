// Recognition across the codecs: every format is known by its content, whatever its
// name, in the probing order; a plausible Targa header is the last resort.
#include "codecs/codec_common.h"
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

class DetectOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(testsupport::ImConvert().empty());
        saved = settings;
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        dir = testsupport::TempDir("detect");
    }
    void TearDown() override { settings = saved; }

    // Makes a small picture in `format` with ImageMagick and gives it a misleading name.
    std::string Make(const std::string& format, const std::string& misleadingName) {
        std::string path = dir + "/" + misleadingName;
        std::string cmd = testsupport::ImConvert() + " -size 7x5 gradient:red-blue -depth 8 " + format +
                          ":'" + path + "'";
        EXPECT_EQ(testsupport::Run(cmd), 0) << cmd;
        return path;
    }
    Settings saved;
    std::string dir;
};

TEST_F(DetectOrder, ContentDecidesWhateverTheName) {
    struct Case {
        const char* format;
        const char* name;
        int type;
    } cases[] = {
        {"jpeg", "photo.bmp", kTypeJpeg},    {"gif", "anim.tif", kTypeGif89},
        {"bmp3", "picture.gif", kTypeWindowsBmp}, {"pcx", "scan.jpg", kTypePcx},
        {"ppm", "pixmap.pcx", kTypePnm},     {"tiff", "page.ppm", kTypeTiff},
        {"tga", "targa.dat", kTypeTarga},    {"png", "shot.tga", kTypePng},
        {"webp", "web.pcx", kTypeWebp},
    };
    for (const Case& c : cases) {
        std::string path = Make(c.format, c.name);
        DIBImage image;
        image.SetFileName(path);
        EXPECT_EQ(image.DetectType(), c.type) << c.format;
        ASSERT_TRUE(image.Load(path.c_str())) << c.format;
        int w = 0, h = 0;
        image.GetSize(w, h);
        EXPECT_EQ(w, 7) << c.format;
        EXPECT_EQ(h, 5) << c.format;
    }
}

TEST_F(DetectOrder, JpegSignatureWinsOverEverythingElse) {
    // Two bytes are enough for the JPEG probe of the dispatch; the read then fails with
    // the JPEG library's message and leaves the document empty.
    std::string path = dir + "/looks.bmp";
    ASSERT_TRUE(testsupport::WriteFile(path, std::vector<uint8_t>{0xFF, 0xD8, 'B', 'M', 0, 0}));
    DIBImage image;
    image.SetFileName(path);
    EXPECT_EQ(image.DetectType(), kTypeJpeg);
}

TEST_F(DetectOrder, ProbeFileReportsTheFrameSize) {
    for (const char* format : {"jpeg", "gif", "bmp3", "pcx", "ppm", "tiff", "tga", "png", "webp"}) {
        std::string path = Make(format, std::string("probe.") + format);
        DIBImage image;
        int w = 0, h = 0;
        EXPECT_NE(image.ProbeFile(path.c_str(), w, h), kTypeUnknown) << format;
        EXPECT_EQ(w, 7) << format;
        EXPECT_EQ(h, 5) << format;
    }
}

} // namespace
