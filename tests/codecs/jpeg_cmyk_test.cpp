// CMYK and YCCK JPEG files read as RGB: ImageMagick's files (Adobe's inverted inks)
// against ImageMagick's reading, and files written here through libjpeg with the inks
// plain, inverted and as YCCK.
#include "codecs/jpeg_codec.h"
#include "codecs/jpeg_options.h"
#include "jpeg_tiff_test_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <jpeglib.h>

namespace {
using namespace jttest;
using testsupport::ImConvert;
using testsupport::ReadFile;

// Writes w x h CMYK samples (four bytes a pixel) through libjpeg: `space` is JCS_CMYK or
// JCS_YCCK; `adobe` writes the Adobe marker (and then the inks are stored inverted).
bool WriteCmykJpeg(const std::string& path, const std::vector<uint8_t>& inks, int w, int h,
                   J_COLOR_SPACE space, bool adobe) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, space);
    jpeg_set_quality(&c, 100, TRUE);
    for (int i = 0; i < c.num_components; ++i) // no subsampled chroma in YCCK
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    c.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < row.size(); ++i) {
            const uint8_t ink = inks[size_t(y) * row.size() + i];
            row[i] = adobe ? uint8_t(255 - ink) : ink;
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

class JpegCmyk : public ::testing::Test {
  protected:
    static inline std::string dir;
    static void SetUpTestSuite() { dir = testsupport::TempDir("jpeg-cmyk"); }
    CodecTestState state;
    DIBImage image;
    bool Read(const std::string& path) { return ReadAs(JpegCodec::Read, image, path); }
};

TEST_F(JpegCmyk, ImageMagicksCmykReadsAsImageMagickReadsIt) {
    const std::string path = dir + "/im-cmyk.jpg";
    Tool(ImConvert() + " rose: -colorspace CMYK -quality 95 " + Q(path));
    int w, h;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(testsupport::ImPixels(path, w, h, expected));
    ASSERT_TRUE(Read(path)) << (ShownTexts().empty() ? "" : ShownTexts()[0]);
    EXPECT_EQ(image.Width(), w);
    EXPECT_EQ(image.Height(), h);
    EXPECT_TRUE(image.IsTrueColor());
    EXPECT_LE(MaxDifference(ImageRgb(image), expected), 1);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(JpegCmyk, PlainInvertedAndYcckInksReadAlike) {
    const std::string raw = dir + "/inks.cmyk";
    Tool(ImConvert() + " rose: -colorspace CMYK -depth 8 cmyk:" + Q(raw));
    std::vector<uint8_t> inks = ReadFile(raw);
    const int w = 70, h = 46; // rose:
    ASSERT_EQ(inks.size(), size_t(w) * h * 4);
    // ImageMagick's RGB of the same inks, from an uncompressed file.
    const std::string tif = dir + "/inks.tif";
    Tool(ImConvert() + " -size 70x46 -depth 8 cmyk:" + Q(raw) + " " + Q(tif));
    int iw, ih;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(testsupport::ImPixels(tif, iw, ih, expected));

    const struct {
        const char* name;
        J_COLOR_SPACE space;
        bool adobe;
    } cases[] = {
        {"plain CMYK, no Adobe marker", JCS_CMYK, false},
        {"inverted CMYK with the Adobe marker", JCS_CMYK, true},
        {"YCCK", JCS_YCCK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + std::to_string(int(c.space)) + (c.adobe ? "a" : "") +
                                 ".jpg";
        ASSERT_TRUE(WriteCmykJpeg(path, inks, w, h, c.space, c.adobe));
        ASSERT_TRUE(Read(path));
        // Quality 100 still rounds the coefficients: a few levels.
        EXPECT_LE(MaxDifference(ImageRgb(image), expected), 4);
    }
}

TEST_F(JpegCmyk, QuantizeOnLoadAndGrey) {
    const std::string path = dir + "/q-cmyk.jpg";
    Tool(ImConvert() + " rose: -colorspace CMYK " + Q(path));
    settings.NeedQuantizeRead = 1;
    settings.NColorsCreatePal = 64;
    ASSERT_TRUE(Read(path));
    EXPECT_FALSE(image.IsTrueColor());
    EXPECT_LE(image.NumColors(), 64);

    // Grey: equal components, the luminance of the colour reading.
    settings.NeedQuantizeRead = 0;
    ASSERT_TRUE(Read(path));
    const std::vector<uint8_t> colour = ImageRgb(image);
    JpegDecodeSet grey = ActiveJpegDecodeSet();
    grey.loadGray = 1;
    StoreJpegDecodeSet(ActiveJpegSetIndex(), grey);
    ASSERT_TRUE(Read(path));
    const std::vector<uint8_t> g = ImageRgb(image);
    ASSERT_EQ(g.size(), colour.size());
    int worst = 0;
    for (size_t i = 0; i < g.size(); i += 3) {
        EXPECT_TRUE(g[i] == g[i + 1] && g[i] == g[i + 2]);
        const double y = 0.299 * colour[i] + 0.587 * colour[i + 1] + 0.114 * colour[i + 2];
        worst = std::max(worst, int(std::abs(y - g[i]) + 0.5));
    }
    EXPECT_LE(worst, 1);
}
} // namespace
