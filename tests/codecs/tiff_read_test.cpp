// TIFF reading: files from ImageMagick and tiffcp in every layout, compared with
// ImageMagick's own decoding; hostile files built byte by byte.
#include "codecs/pnm_codec.h"
#include "codecs/tiff_codec.h"
#include "jpeg_tiff_test_helpers.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>

// Declared at global scope on purpose: inside the unnamed namespace it would name a different
// function, local to this file, and the link would fail.
void SimulateInterrupt();

namespace {
using namespace jttest;
using testsupport::ImConvert;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A little-endian TIFF with one directory, built from tags and a pixel block.
class TiffBuilder {
  public:
    // A SHORT sits in the first two bytes of the four-byte value field. Written little-endian, the
    // widened number puts it exactly there, so Build needs no special case.
    void Short(uint16_t tag, uint16_t v) { Entry(tag, 3, 1, v); }
    void Long(uint16_t tag, uint32_t v) { Entry(tag, 4, 1, v); }
    // Takes several values for one tag, such as BitsPerSample 4, 4, 4. The bytes are stored low
    // byte first and Build decides where they go.
    void Shorts(uint16_t tag, const std::vector<uint16_t>& v) {
        std::vector<uint8_t> d;
        for (uint16_t x : v)
            d.insert(d.end(), {uint8_t(x), uint8_t(x >> 8)});
        Blob(tag, 3, uint32_t(v.size()), d);
    }
    void Longs(uint16_t tag, const std::vector<uint32_t>& v) {
        std::vector<uint8_t> d;
        for (uint32_t x : v)
            for (int i = 0; i < 4; ++i)
                d.push_back(uint8_t(x >> (8 * i)));
        Blob(tag, 4, uint32_t(v.size()), d);
    }
    // The count is written as given and is not checked against the data, so the caller must keep
    // the two in step: three doubles need count 3 and 24 bytes. The value stays 0 until Build
    // fills it in.
    void Blob(uint16_t tag, uint16_t type, uint32_t count, const std::vector<uint8_t>& d) {
        // A later call for the same tag replaces the earlier one, which lets a test start from
        // Grey and override single tags without creating duplicates.
        Drop(tag);
        entries.push_back({tag, type, count, 0, d});
    }
    // Pixel data; StripOffsets and StripByteCounts are added unless given.
    std::vector<uint8_t> pixels;
    // Lays the file out as header, pixels, long values, directory. With stripTags set, tags 273
    // and 279 are overwritten to describe one strip holding all the pixels; a test that supplies
    // its own strip or tile tags has to pass false.
    std::vector<uint8_t> Build(bool stripTags = true) {
        std::vector<uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
        // This is 8, straight after the header. Tests that write their own offsets rely on it.
        uint32_t pixelOffset = uint32_t(out.size());
        out.insert(out.end(), pixels.begin(), pixels.end());
        if (stripTags) {
            Long(273, pixelOffset);
            Long(279, uint32_t(pixels.size()));
        }
        // Out-of-line values after the pixels.
        for (auto& e : entries)
            if (e.data.size() > 4) {
                // TIFF offsets must be even, so an odd length gets one filler byte first.
                if (out.size() & 1) out.push_back(0);
                e.value = uint32_t(out.size());
                out.insert(out.end(), e.data.begin(), e.data.end());
            } else if (!e.data.empty()) {
                // Values of up to four bytes live in the entry itself, first byte lowest: the two
                // SHORTs 4, 4 become 0x00040004. An offset here would be taken for the value.
                e.value = 0;
                for (size_t i = 0; i < e.data.size(); ++i)
                    e.value |= uint32_t(e.data[i]) << (8 * i);
            }
        if (out.size() & 1) out.push_back(0);
        uint32_t ifd = uint32_t(out.size());
        // The directory's position is known once the pixels and long values are laid down, so the
        // zero placeholder in bytes 4 to 7 is filled in now.
        std::memcpy(&out[4], &ifd, 4);
        // The format demands ascending tags, while tests add them in any order. The values'
        // offsets are already stored in the entries, so moving these does no harm.
        std::sort(entries.begin(), entries.end(),
                  [](const E& a, const E& b) { return a.tag < b.tag; });
        Put16(out, uint16_t(entries.size()));
        for (const auto& e : entries) {
            Put16(out, e.tag);
            Put16(out, e.type);
            Put32(out, e.count);
            Put32(out, e.value);
        }
        // A next-directory offset of 0 ends the chain; the file has one picture.
        Put32(out, 0);
        return out;
    }

  private:
    struct E {
        uint16_t tag, type;
        uint32_t count, value;
        std::vector<uint8_t> data;
    };
    // Holds at most one entry per tag, because both ways of adding call Drop first.
    std::vector<E> entries;
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t v) {
        Drop(tag);
        entries.push_back({tag, type, count, v, {}});
    }
    void Drop(uint16_t tag) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [tag](const E& e) { return e.tag == tag; }),
                      entries.end());
    }
    static void Put16(std::vector<uint8_t>& o, uint16_t v) {
        o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    static void Put32(std::vector<uint8_t>& o, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            o.push_back(uint8_t(v >> (8 * i)));
    }
};

// An 8-bit grey picture of w x h with the usual tags.
TiffBuilder Grey(uint32_t w, uint32_t h, int photometric = 1) {
    // The caller still has to fill in pixels. Their number is not checked against the size, and
    // the hostile cases use that to declare far more than they store.
    TiffBuilder b;
    b.Long(256, w);
    b.Long(257, h);
    b.Short(258, 8);
    b.Short(259, 1);
    b.Short(262, uint16_t(photometric));
    b.Short(277, 1);
    // All rows in one strip, which is what the single offset and count added by Build describe.
    b.Long(278, h);
    return b;
}

class TiffRead : public ::testing::Test {
  protected:
    // Shared by the whole suite: the folder and the plain RGB file are made once, and tests must
    // pick distinct file names unless they mean to overwrite.
    static inline std::string dir, rgb;
    static void SetUpTestSuite() {
        dir = testsupport::TempDir("tiff-read");
        rgb = dir + "/rgb.tif";
        // ImageMagick's built-in rose is 70 x 46 pixels; the size checks in Probe and
        // PreviewShrinksIntoTheBox depend on it.
        Tool(ImConvert() + " rose: -compress none " + Q(rgb));
    }
    CodecTestState state;
    DIBImage image;

    // Makes the file and returns its path, so it can be called right inside a table of cases. The
    // name is also how later rows and tests find the file again.
    std::string Convert(const std::string& name, const std::string& args) {
        std::string path = dir + "/" + name + ".tif";
        Tool(ImConvert() + " rose: " + args + " " + Q(path));
        return path;
    }
    // Rewrites an existing TIFF in another layout, by default the uncompressed rose. The source
    // must already be on disk.
    std::string Tiffcp(const std::string& name, const std::string& args,
                       const std::string& from = "") {
        std::string path = dir + "/" + name + ".tif";
        Tool("tiffcp " + args + " " + Q(from.empty() ? rgb : from) + " " + Q(path));
        return path;
    }
    std::string Save(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name + ".tif";
        WriteFile(path, bytes);
        return path;
    }
    // Reads into the fixture's one image, so each call in a test replaces the result of the one
    // before. Take a copy of the pixels first if they are to be compared.
    bool Read(const std::string& path) { return ReadAs(TiffCodec::Read, image, path); }

    // `reference` is a file of the same pixels that ImageMagick decodes (default: path).
    void ExpectAsImageMagick(const std::string& path, bool palette, int tolerance = 0,
                             const std::string& reference = "") {
        // A failed ASSERT leaves this helper but not the calling test, so a loop over cases goes
        // on to the next one. Callers clear the message boxes beforehand, because the last check
        // wants none at all.
        int w, h;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(testsupport::ImPixels(reference.empty() ? path : reference, w, h, expected));
        ASSERT_TRUE(Read(path)) << (ShownTexts().empty() ? "" : ShownTexts()[0]);
        EXPECT_EQ(image.Width(), w);
        EXPECT_EQ(image.Height(), h);
        EXPECT_EQ(!image.IsTrueColor(), palette);
        // The largest difference in any channel of any pixel, not an average: one bad sample is
        // enough to fail.
        EXPECT_LE(MaxDifference(ImageRgb(image), expected), tolerance);
        EXPECT_EQ(image.FileType(), kTypeTiff);
        EXPECT_TRUE(ShownTexts().empty());
    }
};

TEST_F(TiffRead, EveryLayoutReadsAsImageMagickReadsIt) {
    // The rows are built from top to bottom, and some need files from rows above: "palette tiles"
    // copies pal8.tif and the last row copies fax.tif. Moving them up would leave tiffcp without
    // its source.
    const struct {
        const char* name;
        std::string path;
        bool palette;
        int tolerance;
    } cases[] = {
        {"RGB strips", rgb, false, 0},
        {"RGB LZW", Convert("lzw", "-compress lzw"), false, 0},
        {"RGB Deflate", Convert("zip", "-compress zip"), false, 0},
        {"RGB PackBits", Convert("packbits", "-compress rle"), false, 0},
        {"RGB big-endian", Convert("msb", "-endian MSB -compress lzw"), false, 0},
        {"RGB 7 rows a strip", Tiffcp("r7", "-r 7"), false, 0},
        {"RGB tiles, partial last column", Tiffcp("tiles", "-t -w 16 -l 16"), false, 0},
        {"RGB tiles LZW", Tiffcp("tiles-lzw", "-t -w 32 -l 16 -c lzw"), false, 0},
        {"RGB planar strips", Tiffcp("planar", "-p separate -c lzw"), false, 0},
        {"RGB planar tiles", Tiffcp("planar-tiles", "-p separate -t -w 16 -l 32"), false, 0},
        {"RGBA, alpha dropped", Convert("rgba", "-alpha set -channel A -evaluate set 40%"), false,
         0},
        {"YCbCr JPEG strips", Tiffcp("jpeg", "-c jpeg -r 16"), false, 0},
        {"YCbCr JPEG tiles", Tiffcp("jpeg-tiles", "-c jpeg -t -w 16 -l 16"), false, 0},
        {"YCbCr uncompressed", Convert("ycc", "-colorspace YCbCr"), false, 2},
        {"CMYK", Convert("cmyk", "-colorspace CMYK"), false, 1},
        // ImageMagick's colour maps are not all multiples of 257; it rounds where the
        // reader shifts right by 8.
        {"palette 8 bits", Convert("pal8", "-colors 200 -type palette"), true, 1},
        {"palette 4 bits", Convert("pal4", "-colors 16 -type palette"), true, 1},
        {"palette 1 bit", Convert("pal1", "-colors 2 -type palette"), true, 1},
        {"palette tiles", Tiffcp("pal-tiles", "-t -w 16 -l 16", dir + "/pal8.tif"), true, 1},
        {"grey 8 bits", Convert("grey8", "-type grayscale -compress lzw"), true, 0},
        {"grey 4 bits", Convert("grey4", "-type grayscale -depth 4"), true, 0},
        {"bilevel black is zero", Convert("bw1", "-monochrome -depth 1"), true, 0},
        {"bilevel white is zero, Group 4", Convert("fax", "-type bilevel -compress group4"), true,
         0},
        {"bilevel white is zero", Tiffcp("fax-none", "-c none", dir + "/fax.tif"), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a message left by a failed case would also fail the next one.
        steering::ClearShownMessageBoxes();
        ExpectAsImageMagick(c.path, c.palette, c.tolerance);
    }
}

// Samples of 16 bits lose their low bits as 16-bit PPM samples do (v * 255 / 65535);
// floating-point ones are clamped to 0 ... 1 and rounded, so ImageMagick's reading
// (which rounds both) differs by 1 at most.
TEST_F(TiffRead, WideSamplesAreReducedToEightBits) {
    // A gradient with different ends in each channel covers many 16-bit values, and its 97 x 31
    // size leaves partial tiles at the right and bottom edges.
    const std::string ramp = dir + "/ramp16.tif";
    Tool(ImConvert() + " -size 97x31 gradient:'#1234f0'-'#fe0a77' -depth 16 " + Q(ramp));
    const std::string greyRamp = dir + "/grey-ramp16.tif";
    Tool(ImConvert() + " -size 97x31 gradient:white-black -colorspace gray -depth 16 " +
         Q(greyRamp));
    // ImageMagick writes floating-point TIFF compressed only (zip with the floating-point
    // predictor unless told otherwise); tiffcp makes the uncompressed copy.
    const std::string flt = "-define quantum:format=floating-point -depth 32";
    // Kept in a variable because the uncompressed row of the table is made from this file.
    const std::string floatRgb = Convert("rgb-float", flt + " -compress zip");
    const struct {
        const char* name;
        std::string path;
        bool palette;
    } cases[] = {
        {"16-bit RGB", ramp, false},
        {"16-bit RGB LZW big-endian", Convert("rgb16-msb", "-depth 16 -endian MSB -compress lzw"),
         false},
        {"16-bit RGB tiles", Tiffcp("rgb16-tiles", "-t -w 16 -l 16", ramp), false},
        {"16-bit RGB planar strips", Convert("rgb16-planar", "-depth 16 -interlace plane"), false},
        {"16-bit RGB planar tiles",
         Tiffcp("rgb16-ptiles", "-t -w 32 -l 16", dir + "/rgb16-planar.tif"), false},
        {"16-bit RGBA", Convert("rgba16", "-depth 16 -alpha set"), false},
        {"16-bit grey", greyRamp, true},
        {"16-bit grey tiles", Tiffcp("grey16-tiles", "-t -w 16 -l 16", greyRamp), true},
        {"float RGB, predictor 3", floatRgb, false},
        {"float RGB LZW", Convert("rgb-float-lzw", flt + " -compress lzw"), false},
        {"float RGB uncompressed", Tiffcp("rgb-float-none", "-c none", floatRgb), false},
        {"float RGB planar",
         Convert("rgb-float-planar", flt + " -compress lzw -interlace plane"), false},
        {"float grey", Convert("grey-float", "-colorspace gray -compress lzw " + flt), true},
        {"double RGB",
         Convert("rgb-double", "-define quantum:format=floating-point -depth 64 -compress lzw"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steering::ClearShownMessageBoxes();
        // The allowance of 1 covers truncating against rounding: a 16-bit sample of 200 gives 200
        // * 255 / 65535 = 0.78, which is 0 when cut off and 1 when rounded.
        ExpectAsImageMagick(c.path, c.palette, 1);
    }

    // Exactly as the same samples in a 16-bit PPM.
    for (const std::string& tif : {ramp, greyRamp}) {
        // The comparison above would miss a reader that rounds. Here the PNM reader is the
        // reference and no difference is allowed, so both codecs must keep the same reduction.
        SCOPED_TRACE(tif);
        const std::string ppm = tif + ".ppm";
        Tool(ImConvert() + " " + Q(tif) + " -depth 16 " + Q(ppm));
        DIBImage fromPpm;
        ASSERT_TRUE(ReadAs(PnmCodec::Read, fromPpm, ppm));
        ASSERT_TRUE(Read(tif));
        EXPECT_EQ(ImageRgb(image), ImageRgb(fromPpm));
    }
}

TEST_F(TiffRead, FloatSamplesOutsideTheRangeAreClamped) {
    // Expected results: 0.5 * 255 = 127.5 rounds to 128 and 0.25 * 255 = 63.75 to 64; values below
    // 0 give 0, those above 1 and infinity give 255. NaN has no place in the range and must come
    // out as 0.
    const float values[] = {0.5f, -1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 0.25f};
    TiffBuilder b = Grey(6, 1);
    // Replaces the 8 bits set by Grey. Six samples of four bytes then fill the row.
    b.Short(258, 32);
    b.Short(339, 3); // IEEE floating point
    b.pixels.resize(sizeof values);
    std::memcpy(b.pixels.data(), values, sizeof values);
    ASSERT_TRUE(Read(Save("float-range", b.Build())));
    std::vector<uint8_t> rgb = ImageRgb(image);
    const uint8_t expected[] = {128, 0, 255, 0, 255, 64};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(rgb[size_t(x) * 3], expected[x]) << x;

    // Signed and half-float samples have no reduction.
    for (const auto& [bits, format] : {std::pair<uint16_t, uint16_t>{16, 2}, {16, 3}, {32, 2}}) {
        // Two pixels of zeros in the right quantity, so the sample format is the reason for
        // refusing and not missing data. The three pairs are signed 16-bit, half-float and signed
        // 32-bit.
        TiffBuilder s = Grey(2, 1);
        s.Short(258, bits);
        s.Short(339, format);
        s.pixels.assign(size_t(bits / 8) * 2, 0);
        steering::ClearShownMessageBoxes();
        EXPECT_FALSE(Read(Save("signed", s.Build())));
        EXPECT_EQ(ShownTexts(),
                  std::vector<std::string>{"TIFF: " + std::to_string(bits) +
                                           "-bit samples of this format are not supported"});
        // The refusal has to come before a picture is created, or the caller would be left with a
        // black one.
        EXPECT_FALSE(image.HasBlock());
    }
}

// Compressed files of many chunks are decoded on several threads.
TEST_F(TiffRead, ManyChunksDecodeAsOnOneThread) {
    // Large enough for many chunks: 300 rows at 5 a strip make 60 strips, and at 3 a strip 100.
    std::string big = dir + "/big-rgb.tif";
    Tool(ImConvert() + " rose: -resize 400x300! -compress none " + Q(big));
    std::string bigPal = dir + "/big-pal.tif";
    Tool(ImConvert() + " rose: -resize 400x300! -colors 100 -type palette -compress none " +
         Q(bigPal));
    // Rows shorter than the picture's (padded to 4 bytes), and strips of odd heights with a
    // shorter one last.
    std::string odd = dir + "/odd-rgb.tif", oddGrey = dir + "/odd-grey-source.tif";
    // A row of 401 pixels takes 1203 bytes in the file but 1204 in the picture, so decoding
    // straight into place has to skip a byte. With 7 rows a strip, 299 rows make 42 full strips
    // and a last one of 5 rows.
    Tool(ImConvert() + " rose: -resize 401x299! -compress none " + Q(odd));
    Tool(ImConvert() + " rose: -resize 401x299! -colorspace gray -compress none " + Q(oddGrey));
    const struct {
        const char* name;
        std::string path;
        bool palette;
        int tolerance;
    } cases[] = {
        {"LZW strips", Tiffcp("big-lzw", "-c lzw:2 -r 5", big), false, 0},
        {"Deflate tiles", Tiffcp("big-zip", "-c zip -t -w 64 -l 48", big), false, 0},
        {"PackBits strips", Tiffcp("big-packbits", "-c packbits -r 3", big), false, 0},
        {"YCbCr JPEG strips", Tiffcp("big-jpeg", "-c jpeg -r 16", big), false, 0},
        {"YCbCr JPEG tiles", Tiffcp("big-jpeg-tiles", "-c jpeg -t -w 32 -l 32", big), false, 0},
        {"palette LZW", Tiffcp("big-pal-lzw", "-c lzw -r 2", bigPal), true, 1},
        {"odd width, Deflate strips of 7 rows", Tiffcp("odd-zip", "-c zip -r 7", odd), false, 0},
        {"odd width, one-row strips", Tiffcp("odd-lzw", "-c lzw -r 1", odd), false, 0},
        {"odd width, grey strips of 8 rows", Tiffcp("odd-grey", "-c lzw -r 8", oddGrey), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steering::ClearShownMessageBoxes();
        ExpectAsImageMagick(c.path, c.palette, c.tolerance);
    }

    // A damaged strip in the middle: libtiff's text, and every strip before it is there.
    ASSERT_TRUE(Read(dir + "/big-lzw.tif"));
    std::vector<uint8_t> good = ImageRgb(image);
    std::vector<uint8_t> bytes = ReadFile(dir + "/big-lzw.tif");
    TIFF* t = TIFFOpen((dir + "/big-lzw.tif").c_str(), "r");
    ASSERT_NE(t, nullptr);
    // The array belongs to the TIFF handle, so the offset needed is copied out before the handle
    // is closed.
    uint64_t* offsets = nullptr;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets));
    const uint64_t damaged = offsets[30]; // strip 30: rows 150...154
    TIFFClose(t);
    // LZW strips begin with a clear code; a run of 0xFF bytes gives codes that the fresh table
    // does not hold, so decoding this strip fails.
    for (size_t i = 0; i < 64; ++i)
        bytes[damaged + i] = 0xFF;
    steering::ClearShownMessageBoxes();
    EXPECT_FALSE(Read(Save("damaged-lzw", bytes)));
    std::vector<std::string> texts = ShownTexts();
    // One message, however many threads were decoding when the strip failed.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0].empty());
    ASSERT_TRUE(image.HasBlock());
    std::vector<uint8_t> partial = ImageRgb(image);
    // 150 rows of 400 pixels at 3 bytes are 180000 bytes. Rows from strip 30 on are not compared,
    // since nothing is promised about them.
    const size_t before = size_t(150) * 400 * 3;
    EXPECT_TRUE(std::equal(good.begin(), good.begin() + long(before), partial.begin()));

    // Cancelled while the threads run: no message, the picture so far stays.
    steering::ClearShownMessageBoxes();
    SimulateInterrupt();
    // Reads the tiled Deflate file from the table above.
    EXPECT_FALSE(Read(dir + "/big-zip.tif"));
    EXPECT_TRUE(image.HasBlock());
    EXPECT_TRUE(ShownTexts().empty());
    // Cancelling must still release the lock on the picture's memory; a count left above 0 would
    // keep it pinned.
    EXPECT_EQ(image.LockCount(), 0);
}

TEST_F(TiffRead, SubsampledYCbCrGoesThroughTheRgbaInterface) {
    // Written with libtiff itself: 2x2 subsampling, no compression.
    std::string path = dir + "/ycc22.tif";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    const uint32_t w = 20, h = 10;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    // Each 2x2 block: four luma samples, then Cb and Cr.
    std::vector<uint8_t> data;
    // One turn per block: 5 x 10 blocks of 6 bytes are 300 bytes, the size of a 20 x 10 picture at
    // 1.5 bytes a pixel.
    for (uint32_t by = 0; by < h / 2; ++by)
        for (uint32_t bx = 0; bx < w / 2; ++bx)
            data.insert(data.end(),
                        {uint8_t(bx * 20), uint8_t(bx * 20 + 5), uint8_t(by * 40),
                         uint8_t(by * 40 + 5), uint8_t(100 + bx * 10), uint8_t(200 - by * 20)});
    // The raw call stores the bytes as they are. They are already packed in 2x2 blocks, so there
    // is nothing left for libtiff to encode.
    ASSERT_EQ(TIFFWriteRawStrip(t, 0, data.data(), tmsize_t(data.size())), tmsize_t(data.size()));
    // Closing writes the directory; until then tiff2rgba could not open the file.
    TIFFClose(t);
    // libtiff's own conversion tool gives the reference pixels.
    std::string reference = dir + "/ycc22-rgb.tif";
    // With -n the alpha channel is left out, so the reference is plain RGB.
    Tool("tiff2rgba -n " + Q(path) + " " + Q(reference));
    // Both sides start from libtiff's conversion, so no tolerance is needed.
    ExpectAsImageMagick(path, false, 0, reference);
}

TEST_F(TiffRead, GreyAndPaletteTables) {
    // White-is-zero 4 bits: 0 is white and 15 black, in steps of 17.
    TiffBuilder b = Grey(16, 1, 0);
    // Two pixels share a byte, the left one in the high half: the loop stores 0x01, 0x23 and so on
    // up to 0xEF, the indices 0 to 15 in order.
    b.Short(258, 4);
    for (int i = 0; i < 8; ++i)
        b.pixels.push_back(uint8_t((2 * i) << 4 | (2 * i + 1)));
    ASSERT_TRUE(Read(Save("white-is-zero-4", b.Build())));
    RGBQUAD t[256];
    ASSERT_EQ(image.NumColors(), 16);
    image.GetColorTable(t);
    EXPECT_EQ(t[0].rgbRed, 255);
    // One step down from white: 255 - 17 = 238.
    EXPECT_EQ(t[1].rgbRed, 238);
    EXPECT_EQ(t[15].rgbRed, 0);
    // The inversion belongs in the colour table. If the reader flipped the pixels as well, index
    // 15 would become 0 and the picture would be negative.
    EXPECT_EQ(ImageIndices(image)[15], 15);

    // A colour map written with 8-bit values is taken as it is.
    TiffBuilder p = Grey(4, 1, 3);
    p.Short(258, 8);
    // The map holds all reds, then all greens, then all blues, hence the offsets 256 and 512
    // below. No value exceeds 255, and shifting right by 8 as for 16-bit maps would turn the whole
    // table black.
    std::vector<uint16_t> map(3 * 256, 0);
    map[1] = 200;       // red of entry 1
    map[256 + 2] = 100; // green of entry 2
    map[512 + 3] = 255; // blue of entry 3
    p.Shorts(320, map);
    p.pixels = {0, 1, 2, 3};
    ASSERT_TRUE(Read(Save("colormap-8bit", p.Build())));
    std::vector<uint8_t> px = ImageRgb(image);
    EXPECT_EQ(px, (std::vector<uint8_t>{0, 0, 0, 200, 0, 0, 0, 100, 0, 0, 0, 255}));
}

TEST_F(TiffRead, RefusedDepthsAndSampleCounts) {
    // ImageMagick writes these files, so they are well formed; what is refused is the depth or the
    // sample count, with an exact text and no picture.
    const struct {
        std::string path;
        const char* text;
    } cases[] = {
        {Convert("twelve-bit", "-depth 12"),
         "TIFF: Only 1/4/8/24 bits/pixel of color information are supported"},
        {Convert("two-bit", "-type grayscale -depth 2"),
         "TIFF: Only 1/4/8/24 bits/pixel of color information are supported"},
        {Convert("grey-alpha", "-colorspace gray -alpha set"),
         "TIFF: Samples per pixel = 2 is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        steering::ClearShownMessageBoxes();
        EXPECT_FALSE(Read(c.path));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(image.HasBlock());
    }
    // Four-bit RGB: the several-samples rule.
    TiffBuilder b = Grey(2, 1, 2);
    // Three values replace the single depth from Grey, matching the three samples set next. Two
    // pixels of 3 x 4 bits fill the three bytes exactly.
    b.Shorts(258, {4, 4, 4});
    b.Short(277, 3);
    b.pixels = {0x12, 0x34, 0x56};
    steering::ClearShownMessageBoxes();
    EXPECT_FALSE(Read(Save("rgb4", b.Build())));
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{
                  "TIFF: Samples per pixel must be 8 when multiple samples are present"});
}

TEST_F(TiffRead, OtherOneSampleInterpretationsAreRefusedInLibtiffsWords) {
    TiffBuilder b = Grey(4, 2, 5); // "separated" with one ink
    b.pixels.assign(8, 7);
    EXPECT_FALSE(Read(Save("one-ink", b.Build())));
    // The picture has 8 bits and one sample, so the depth and sample checks let it pass and
    // libtiff's own refusal is what must reach the user.
    std::vector<std::string> texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    // True when the text starts with these words. The rest is left open because it is libtiff's
    // wording.
    EXPECT_EQ(texts[0].rfind("Sorry, can not handle", 0), 0u) << texts[0];
    EXPECT_FALSE(image.HasBlock()) << "no black picture reported as a success";
}

TEST_F(TiffRead, LibtiffWarningsDoNotEndTheRead) {
    TiffBuilder b = Grey(3, 2);
    b.pixels = {1, 2, 3, 4, 5, 6};
    // A GeoTIFF tag libtiff does not know: it warns and reads on.
    std::vector<uint8_t> scale(24, 0);
    // Type 12 is DOUBLE: three of them take the 24 bytes, which go out of line. The data has to be
    // complete, so that the unknown tag is all libtiff can complain about.
    b.Blob(33550, 12, 3, scale);
    ASSERT_TRUE(Read(Save("unknown-tag", b.Build())));
    EXPECT_EQ(ImageIndices(image), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(TiffRead, HostileFilesEndInAMessage) {
    // A fixed limit of 64 MiB makes the large cases fail alike on any machine, however much memory
    // it has.
    SetAllocationCeiling(uint64_t(64) << 20);
    // The pixels would come to just 100000 bytes, far below the ceiling, yet the same
    // out-of-memory text is expected.
    TiffBuilder wide = Grey(100000, 1);
    wide.pixels.assign(16, 0);
    // 900 million pixels at a byte each, declared by a file that stores 16 bytes.
    TiffBuilder huge = Grey(30000, 30000);
    huge.pixels.assign(16, 0);
    // One row would take 60000 x 60000 = 3.6 thousand million bytes, so sizes worked out from the
    // sample count must not wrap in 32 bits.
    TiffBuilder manySamples = Grey(60000, 1, 2);
    manySamples.Short(277, 60000);
    manySamples.pixels.assign(16, 0);

    // From here on most cases bring their own offsets and counts and are built with Build(false);
    // otherwise the strip tags would be replaced by correct ones. The offset 8 points at the start
    // of the pixels.
    TiffBuilder badCount = Grey(64, 64);
    badCount.pixels.assign(64, 9);
    badCount.Long(273, 8);
    badCount.Long(279, 0xFFFFFF00u);

    TiffBuilder absurdCount = Grey(64, 64); // PackBits: libtiff keeps the count it is given
    absurdCount.Short(259, 32773);
    absurdCount.pixels.assign(64, 9);
    absurdCount.Long(273, 8);
    // 64 << 20 is 67108864, against the 64 x 64 = 4096 bytes that the strip decodes to. The
    // expected message quotes both numbers.
    absurdCount.Long(279, 64u << 20);

    TiffBuilder zeroTile = Grey(64, 64);
    // A zero width would be a divisor when tiles are counted across the picture.
    zeroTile.Long(322, 0);
    zeroTile.Long(323, 16);
    zeroTile.Long(324, 8);
    zeroTile.Long(325, 64);
    zeroTile.pixels.assign(64, 0);

    TiffBuilder giantTile = Grey(64, 64);
    // 2^30 each way gives 2^60 pixels, so the tile size overflows 32 bits by far.
    giantTile.Long(322, 0x40000000u);
    giantTile.Long(323, 0x40000000u);
    giantTile.Long(324, 8);
    giantTile.Long(325, 64);
    giantTile.pixels.assign(64, 0);

    TiffBuilder bigTile = Grey(64, 64);
    // 2^14 each way gives 2^28 bytes, 256 MiB: the number itself is manageable, but the tile is
    // four times the ceiling for a picture of 4 KiB.
    bigTile.Long(322, 16384);
    bigTile.Long(323, 16384);
    bigTile.Long(324, 8);
    bigTile.Long(325, 64);
    bigTile.pixels.assign(64, 0);

    std::vector<uint8_t> cut = ReadFile(rgb);
    cut.resize(cut.size() / 2);
    TiffBuilder noWidth = Grey(0, 4);
    noWidth.pixels.assign(4, 0);

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected; // null: libtiff's own text, whatever it is
    } cases[] = {
        {"width 100000", wide.Build(), "Not enough memory !"},
        {"30000 x 30000", huge.Build(), "Not enough memory !"},
        {"60000 samples", manySamples.Build(), "Not enough memory !"},
        {"strip byte count beyond the file", badCount.Build(false), nullptr},
        {"64 MiB for a strip of 4 KiB", absurdCount.Build(false),
         "TIFF: Strip 0 claims 67108864 bytes for 4096 bytes of pixels"},
        {"tile width 0", zeroTile.Build(false), nullptr},
        {"tile of 2^60 pixels", giantTile.Build(false), nullptr},
        {"tile of 256 MiB", bigTile.Build(false),
         "TIFF: Tiles of 16384 x 16384 pixels are too large to read"},
        {"truncated", cut, nullptr},
        {"width 0", noWidth.Build(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steering::ClearShownMessageBoxes();
        // The same file is overwritten for each case, so a kept hostile.tif is the last one run.
        std::string path = Save("hostile", c.bytes);
        EXPECT_FALSE(Read(path));
        std::vector<std::string> texts = ShownTexts();
        // Exactly one: neither a silent failure nor a second message on top of libtiff's.
        ASSERT_EQ(texts.size(), 1u);
        if (c.expected)
            EXPECT_EQ(texts[0], c.expected);
        else
            EXPECT_FALSE(texts[0].empty());
        EXPECT_EQ(image.LockCount(), 0);

        // Quiet: nothing shown; 1 when a picture had been created, else 2.
        steering::ClearShownMessageBoxes();
        // The preview gets no path; it goes by the file name in the image, left there by the read
        // above.
        int r = TiffCodec::ReadPreview(image, nullptr, 50, 50);
        EXPECT_EQ(r, image.HasBlock() ? 1 : 2);
        EXPECT_TRUE(ShownTexts().empty());
    }
}

// 8-bit CMYK is converted as libtiff's RGBA interface converts it, byte for byte, in
// strips read on one thread or several, in tiles, and with an alpha sample beside the inks.
TEST_F(TiffRead, CmykAsLibtiffsRgbaInterfaceConvertsIt) {
    // A larger source, so that 5 rows a strip make 60 compressed strips. The rose itself covers
    // the small case.
    std::string big = dir + "/cmyk-source.tif";
    Tool(ImConvert() + " rose: -resize 400x300! -colorspace CMYK -compress none " + Q(big));
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"ImageMagick's strips", Convert("cmyk-im", "-colorspace CMYK -compress lzw")},
        {"many LZW strips", Tiffcp("cmyk-many", "-c lzw -r 5", big)},
        {"Deflate tiles", Tiffcp("cmyk-tiles", "-c zip -t -w 64 -l 48", big)},
        {"with alpha", Convert("cmyk-alpha", "-colorspace CMYK -alpha set -compress zip")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIFF* t = TIFFOpen(c.path.c_str(), "r");
        ASSERT_NE(t, nullptr);
        uint32_t w = 0, h = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        std::vector<uint32_t> raster(size_t(w) * h);
        // Top-left orientation is asked for because libtiff otherwise fills the raster from the
        // bottom row up. The final 1 makes it stop at the first error, so a partial raster cannot
        // serve as the reference.
        ASSERT_TRUE(TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 1));
        TIFFClose(t);
        std::vector<uint8_t> expected;
        // The macros pick the channels out of the packed 32-bit pixel; alpha is dropped, as the
        // reader drops it.
        for (uint32_t p : raster)
            expected.insert(expected.end(), {uint8_t(TIFFGetR(p)), uint8_t(TIFFGetG(p)),
                                             uint8_t(TIFFGetB(p))});
        ASSERT_TRUE(Read(c.path)) << (ShownTexts().empty() ? "" : ShownTexts()[0]);
        EXPECT_EQ(ImageRgb(image), expected);
    }
}

// libtiff holds a strip's compressed bytes beside the picture, on every handle that reads:
// the bound on all memory (tamso-cli --max-memory) counts them too, and on several
// threads only as many handles read as fit.
TEST_F(TiffRead, TheBoundOnAllMemoryCountsLibtiffsBuffers) {
    std::string big = dir + "/bound-rgb.tif";
    Tool(ImConvert() + " rose: -resize 400x300! -compress none " + Q(big));
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"one strip", Tiffcp("bound-one", "-c lzw -r 300", big)},
        {"many strips", Tiffcp("bound-many", "-c lzw -r 5", big)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read without a bound first, both to prove the file good and to have pixels to compare
        // with.
        ASSERT_TRUE(Read(c.path));
        const std::vector<uint8_t> unbounded = ImageRgb(image);
        TIFF* t = TIFFOpen(c.path.c_str(), "r");
        ASSERT_NE(t, nullptr);
        // The largest compressed strip, as that is the most one handle has to hold at a time.
        uint64_t raw = 0;
        for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s)
            raw = std::max(raw, TIFFGetStrileByteCount(t, s));
        TIFFClose(t);
        // The picture must be gone before the memory in use is measured, or it would be counted
        // twice in the ceilings below.
        image.Clear();
        // Rows of 1200 bytes are already a multiple of 4, so this is 40 + 360000 = 360040 bytes.
        const uint64_t picture = 40 + uint64_t(400 * 3) * 300;
        const uint64_t huge = uint64_t(1) << 40;
        SetHeldMemoryCeiling(huge);
        // With a ceiling far too high to matter, what is missing from the memory left is what the
        // process already holds.
        const uint64_t held = huge - HeldMemoryLeft();

        // Enough for the picture but for half of the strip buffer: a reader that counted the
        // picture alone would wrongly go ahead.
        SetHeldMemoryCeiling(held + picture + raw / 2);
        steering::ClearShownMessageBoxes();
        EXPECT_FALSE(Read(c.path));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not enough memory !"});
        image.Clear();

        // Room for one handle's bytes and its rows: read, as without the bound.
        SetHeldMemoryCeiling(held + picture + raw + 8 * 1024);
        steering::ClearShownMessageBoxes();
        EXPECT_TRUE(Read(c.path)) << (ShownTexts().empty() ? "" : ShownTexts()[0]);
        EXPECT_EQ(ImageRgb(image), unbounded);
        // Lifts the bound again; the next case begins with an unbounded read.
        SetHeldMemoryCeiling(0);
    }
}

TEST_F(TiffRead, ShortDataKeepsTheRowsRead) {
    // One row a strip; the second half of the strips lie beyond the end of the file.
    TiffBuilder b = Grey(8, 8);
    // Replaces the single strip of Grey, so the eight offsets and counts below describe eight rows
    // of 8 bytes.
    b.Long(278, 1);
    b.pixels.assign(32, 77);
    std::vector<uint32_t> offsets, counts(8, 8);
    for (uint32_t i = 0; i < 8; ++i)
        offsets.push_back(i < 4 ? 8 + 8 * i : 100000 + i);
    b.Longs(273, offsets);
    b.Longs(279, counts);
    EXPECT_FALSE(Read(Save("short", b.Build(false))));
    EXPECT_EQ(ShownTexts().size(), 1u);
    ASSERT_TRUE(image.HasBlock());
    std::vector<uint8_t> px = ImageIndices(image);
    EXPECT_EQ(px[0], 77);
    // Index 31 is the last pixel of row 3, the last row whose data exists. The rows after it are
    // not checked.
    EXPECT_EQ(px[31], 77);
}

TEST_F(TiffRead, CancelKeepsThePartialPictureAndShowsNothing) {
    // The request is used up by the one read that it stops, as the second read below shows.
    SimulateInterrupt();
    EXPECT_FALSE(Read(rgb));
    EXPECT_TRUE(image.HasBlock());
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(image.LockCount(), 0);
    EXPECT_TRUE(Read(rgb)) << "the next read is not affected";
}

TEST_F(TiffRead, QuantizeOnLoadAfterDecoding) {
    // Two ways to reduce colours on load: the system palette gives exactly 16, a created palette
    // at most the number asked for. The fixture's plain RGB file makes sure that the palette comes
    // from this step.
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 1;
    ASSERT_TRUE(Read(rgb));
    EXPECT_EQ(image.NumColors(), 16);
    settings.UseSysPalette = 0;
    settings.NColorsCreatePal = 50;
    ASSERT_TRUE(Read(rgb));
    EXPECT_FALSE(image.IsTrueColor());
    EXPECT_LE(image.NumColors(), 50);
}

TEST_F(TiffRead, Probe) {
    image.SetFileName(rgb);
    EXPECT_EQ(TiffCodec::Probe(image), kTypeTiff);
    int w, h;
    image.GetFileSize(w, h);
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 46);

    // Big-endian, ImageWidth as a SHORT 300.
    std::vector<uint8_t> mm = {'M', 'M',  0,    42, 0, 0, 0, 8, 0, 2, 1, 0, 0, 3, 0, 0,    0,
                               1,   0x01, 0x2C, 0,  0, 1, 1, 0, 4, 0, 0, 0, 1, 0, 0, 0x9C, 0x40};
    image.SetFileName(Save("mm", mm));
    EXPECT_EQ(TiffCodec::Probe(image), kTypeTiff);
    image.GetFileSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 40000);

    // The directory still announces two entries, so the probe must notice the end of the file and
    // not report a picture without a height.
    mm.resize(20); // the second entry is missing
    image.SetFileName(Save("mm-short", mm));
    EXPECT_EQ(TiffCodec::Probe(image), kTypeUnknown);
    // Version 43 marks BigTIFF, whose header has another layout; it counts as unknown here.
    image.SetFileName(Save("bigtiff", {'I', 'I', 43, 0, 8, 0, 0, 0}));
    EXPECT_EQ(TiffCodec::Probe(image), kTypeUnknown);
    image.SetFileName(dir + "/missing.tif");
    // A file that cannot be opened is told apart from one that is not a TIFF.
    EXPECT_EQ(TiffCodec::Probe(image), kTypeCannotOpen);
}

TEST_F(TiffRead, PreviewShrinksIntoTheBox) {
    EXPECT_EQ(TiffCodec::ReadPreview(image, nullptr, 35, 35), 2) << "no name: not a TIFF";
    image.SetFileName(rgb);
    EXPECT_EQ(TiffCodec::ReadPreview(image, nullptr, 35, 35), 0);
    int nw, nh;
    // The natural size keeps the dimensions of the file, while Width and Height describe the
    // shrunken picture.
    image.GetNaturalSize(nw, nh);
    EXPECT_EQ(nw, 70);
    EXPECT_EQ(nh, 46);
    // The width decides: 35 / 70 = 0.5 is less than 35 / 46, and half of 46 is 23, so the
    // proportions are kept.
    EXPECT_EQ(image.Width(), 35);
    EXPECT_EQ(image.Height(), 23);
    image.SetFileName(dir + "/../tiff-read-none.png");
    EXPECT_EQ(TiffCodec::ReadPreview(image, nullptr, 35, 35), 2);
}

} // namespace
