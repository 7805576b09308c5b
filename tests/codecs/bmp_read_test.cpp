// The bitmap reader against files made by ImageMagick and hand-made hostile files.
#include "codecs/bmp_codec.h"
#include "test_picture.h"
#include "bmp_test_support.h"

#include "base/dib_layout.h"
#include "color/quantizer.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

// Feeds bitmap files to the reader and checks the pixels, sizes, types and message texts that come
// out. Files come from ImageMagick, whose own decoding gives the expected RGB bytes, or from
// BmpSpec descriptions, whose expected bytes are worked out by hand. Tests write a file, pass its
// path to the reader, then compare the image and the recorded message boxes. The settings, the
// allocation ceiling, the box record and currentImage are shared by the whole process, so the
// fixture or the test itself has to put them back.
void SimulateInterrupt();

namespace {
using bmptest::BmpSpec;
using bmptest::BuildBmp;
using bmptest::PictureRgb;
using testsupport::ImPixels;
using testsupport::ReadFile;
using testsupport::WriteFile;

class BmpRead : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = settings;
        settings.NeedQuantizeRead = 0;
        settings.UseSysPalette = 0;
        settings.UseDithering = 0;
        steering::ClearShownMessageBoxes();
        dir = testsupport::TempDir("bmp-read");
    }
    void TearDown() override {
        settings = saved;
        SetAllocationCeiling(0);
    }
    // Reads a file with the bitmap reader into `image`.
    bool ReadInto(DIBImage& image, const std::string& path) {
        image.SetFileName(path);
        return BmpCodec::Read(image);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    Settings saved;
    std::string dir;
};

// A picture with many colours that differ from column to column and row to row.
std::string MakeSource(const std::string& dir) {
    // The fixed seed gives the same picture on every call. The width of 29 exercises row padding:
    // 87 bytes become 88 at 24 bits, 29 become 32 at 8 bits and 15 become 16 at 4 bits, while 1
    // bit leaves three unused bits in the fourth byte.
    std::string src = dir + "/source.png";
    EXPECT_TRUE(bmptest::ImMake("-seed 7 -size 29x23 plasma:fuchsia-yellow " + src));
    return src;
}

// Crosses four depths with three header families. Each file is first proved to be the intended
// variant, so that a change in ImageMagick's choices fails here and does not quietly drop a case.
TEST_F(BmpRead, EveryVariantImageMagickWrites) {
    ASSERT_FALSE(testsupport::ImConvert().empty());
    const std::string src = MakeSource(dir);
    struct Case {
        const char* reduce;
        const char* format;
        uint32_t headerSize; // 0: 108 or 124, as ImageMagick chooses
        int bits;
    } cases[] = {
        {"-monochrome", "BMP3", 40, 1},
        {"-monochrome", "BMP", 0, 1},
        {"-monochrome", "BMP2", 12, 1},
        {"-colors 12 -type palette", "BMP3", 40, 4},
        {"-colors 12 -type palette", "BMP", 0, 4},
        {"-colors 12 -type palette", "BMP2", 12, 4},
        {"-colors 200 -type palette", "BMP3", 40, 8},
        {"-colors 200 -type palette", "BMP", 0, 8},
        {"-colors 200 -type palette", "BMP2", 12, 8},
        {"-type truecolor", "BMP3", 40, 24},
        {"-type truecolor", "BMP", 0, 24},
        {"-type truecolor", "BMP2", 12, 24},
    };
    for (const Case& c : cases) {
        // Format and depth together are unique in the table, so no case overwrites another's file,
        // for example BMP3-4.bmp and BMP2-4.bmp.
        std::string path = dir + "/" + c.format + "-" + std::to_string(c.bits) + ".bmp";
        ASSERT_TRUE(
            bmptest::ImMake(src + " " + c.reduce + " -compress none " + c.format + ":" + path));
        std::vector<uint8_t> file = ReadFile(path);
        ASSERT_GT(file.size(), 30u);
        // The file is the variant the case is about.
        const uint32_t headerSize = bmptest::Get32(file, 14);
        if (c.headerSize)
            ASSERT_EQ(headerSize, c.headerSize) << path;
        else
            ASSERT_TRUE(headerSize == 108 || headerSize == 124) << path;
        // The 12-byte header stores width and height in 2 bytes each, which puts the bit count at
        // 14+4+2+2+2 = 24. With 4-byte sizes it is at 14+4+4+4+2 = 28.
        ASSERT_EQ(bmptest::Get16(file, headerSize == 12 ? 24 : 28), c.bits) << path;
        // The compression field exists only in the longer headers, so 0 stands in for it with the
        // 12-byte one.
        ASSERT_EQ(headerSize == 12 ? 0u : bmptest::Get32(file, 30), 0u) << path;

        DIBImage image;
        ASSERT_TRUE(ReadInto(image, path)) << path;
        EXPECT_EQ(image.FileType(), headerSize == 12 ? kTypeOs2Bmp : kTypeWindowsBmp);
        EXPECT_EQ(image.IsTrueColor(), c.bits == 24);
        if (c.bits < 24) {
            // An upper bound, because a file may declare fewer entries than its depth can address:
            // 12 colours in a 4-bit file are fine, 17 are not.
            EXPECT_LE(image.NumColors(), 1 << c.bits);
        }
        int w, h;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(ImPixels(path, w, h, expected));
        EXPECT_EQ(image.Width(), w);
        EXPECT_EQ(image.Height(), h);
        // Both sides are plain RGB, top row first, so palette and true-colour pictures are
        // compared in the same way.
        EXPECT_EQ(PictureRgb(image), expected) << path;
        int nw, nh;
        image.GetNaturalSize(nw, nh);
        EXPECT_EQ(nw, 29);
        EXPECT_EQ(nh, 23);
    }
    // The record is not cleared inside the loop, so this one check covers all the reads above.
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// The 108-byte header: ImageMagick writes 124 bytes; the same file cut to 108 is the
// V4 form other programs write.
TEST_F(BmpRead, HundredAndEightByteHeader) {
    ASSERT_FALSE(testsupport::ImConvert().empty());
    const std::string src = MakeSource(dir);
    for (const char* reduce : {"-type truecolor", "-colors 12 -type palette"}) {
        std::string v5 = dir + "/v5.bmp";
        ASSERT_TRUE(bmptest::ImMake(src + " " + reduce + " -compress none BMP:" + v5));
        std::vector<uint8_t> f = ReadFile(v5);
        // A file that already has the short header needs no cutting, and the erase below would
        // remove bytes that follow the header.
        if (bmptest::Get32(f, 14) == 108) continue; // already the form this is about
        ASSERT_EQ(bmptest::Get32(f, 14), 124u);
        // Drops the last 16 header bytes, file positions 122 to 137. The three fields patched next
        // must follow: header size, pixel offset and file size. Pixels that began at 138, right
        // after the header, now begin at 122.
        f.erase(f.begin() + 14 + 108, f.begin() + 14 + 124);
        bmptest::Put32(f, 14, 108);
        bmptest::Put32(f, 10, bmptest::Get32(f, 10) - 16);
        bmptest::Put32(f, 2, uint32_t(f.size()));
        std::string v4 = Write("v4.bmp", f);
        DIBImage image;
        ASSERT_TRUE(ReadInto(image, v4));
        int w, h;
        std::vector<uint8_t> expected;
        // The expected pixels come from the uncut file, so the check does not depend on how
        // ImageMagick reads the edited one.
        ASSERT_TRUE(ImPixels(v5, w, h, expected));
        EXPECT_EQ(PictureRgb(image), expected) << reduce;
    }
}

// 16- and 32-bit files with their masks, in every header that can carry them: the
// 124-byte header ImageMagick writes, and the same file relabelled with a 40-byte header
// (the masks then follow it, as BI_BITFIELDS or BI_ALPHABITFIELDS) or the 52-, 56- and
// 108-byte ones, which end after the masks.
TEST_F(BmpRead, SixteenAndThirtyTwoBitsWithTheirMasks) {
    ASSERT_FALSE(testsupport::ImConvert().empty());
    const std::string src = MakeSource(dir);
    const std::string alpha = " -alpha set -channel A -fx i/w +channel";
    const struct {
        const char* name;
        std::string args;
        int bits;
        uint32_t compression;
    } cases[] = {
        {"RGB555", "-define bmp:subtype=RGB555", 16, 3},
        {"RGB565", "-define bmp:subtype=RGB565", 16, 3},
        {"ARGB4444", alpha + " -define bmp:subtype=ARGB4444", 16, 3},
        {"ARGB1555", alpha + " -define bmp:subtype=ARGB1555", 16, 3},
        {"ARGB8888", alpha + " -define bmp:subtype=ARGB8888", 32, 3},
        {"XRGB8888", alpha + " -define bmp:subtype=XRGB8888", 32, 3},
        {"32 bits uncompressed", alpha + " -define bmp3:alpha=true BMP3:", 32, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/masked-" + std::to_string(&c - cases) + ".bmp";
        const bool bmp3 = c.args.back() == ':';
        ASSERT_TRUE(bmptest::ImMake(src + " " + c.args + (bmp3 ? "" : " ") + path));
        const std::vector<uint8_t> file = ReadFile(path);
        ASSERT_EQ(bmptest::Get16(file, 28), c.bits);
        ASSERT_EQ(bmptest::Get32(file, 30), c.compression);
        int w, h;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(ImPixels(path, w, h, expected));
        // ImageMagick leaves the low bits of a 4-bit field empty (a full field is 240);
        // the reader repeats the field's bits, so that it is 255.
        if (c.name == std::string("ARGB4444"))
            for (uint8_t& v : expected)
                v = uint8_t(v | v >> 4);

        std::vector<std::pair<std::string, std::vector<uint8_t>>> forms = {{"as written", file}};
        if (bmptest::Get32(file, 14) == 124 && c.compression == 3) {
            for (uint32_t size : {40u, 52u, 56u, 108u}) {
                std::vector<uint8_t> f = file;
                bmptest::Put32(f, 14, size); // the pixel offset still skips the rest
                forms.push_back({std::to_string(size) + "-byte header", f});
            }
            std::vector<uint8_t> f = file;
            bmptest::Put32(f, 14, 40);
            bmptest::Put32(f, 30, 6);
            forms.push_back({"BI_ALPHABITFIELDS", f});
        }
        for (const auto& [form, bytes] : forms) {
            SCOPED_TRACE(form);
            DIBImage image;
            ASSERT_TRUE(ReadInto(image, Write("form.bmp", bytes)));
            EXPECT_TRUE(image.IsTrueColor());
            EXPECT_EQ(image.Width(), w);
            EXPECT_EQ(image.Height(), h);
            EXPECT_EQ(PictureRgb(image), expected);
        }
    }
    // Quantized on load as 24-bit files are, in both passes.
    settings.NeedQuantizeRead = 1;
    settings.NColorsCreatePal = 32;
    for (const char* name : {"/masked-1.bmp", "/masked-4.bmp"}) {
        DIBImage image;
        ASSERT_TRUE(ReadInto(image, dir + name));
        EXPECT_FALSE(image.IsTrueColor());
        EXPECT_LE(image.NumColors(), 32);
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// Masks of other widths: wide fields keep their top 8 bits, short ones repeat theirs,
// an empty mask gives 0; rows stored top first; a short file is refused.
TEST_F(BmpRead, UnusualMasksTopDownAndShortRows) {
    BmpSpec s;
    s.width = 2;
    s.height = -2; // top first
    s.bits = 32;
    s.compression = 3;
    auto px = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16),
                                    uint8_t(v >> 24)};
    };
    // Red 10 bits at 20, green 2 bits at 4, blue nothing.
    for (uint32_t v : {0x3FF00000u | 0x30u, 0x20000000u | 0x10u, 0x01000000u, 0xFFFFFFFFu})
        for (uint8_t b : px(v))
            s.pixels.push_back(b);
    std::vector<uint8_t> f = BuildBmp(s);
    std::vector<uint8_t> masks;
    for (uint32_t m : {0x3FF00000u, 0x00000030u, 0u})
        for (uint8_t b : px(m))
            masks.push_back(b);
    f.insert(f.begin() + 54, masks.begin(), masks.end());
    bmptest::Put32(f, 10, 54 + 12);
    DIBImage image;
    ASSERT_TRUE(ReadInto(image, Write("masks.bmp", f)));
    const std::vector<uint8_t> expected = {255, 255, 0, 0x80, 0x55, 0, // top row
                                           0x04, 0, 0, 255, 255, 0};
    EXPECT_EQ(PictureRgb(image), expected);

    f.pop_back();
    steering::ClearShownMessageBoxes();
    EXPECT_FALSE(ReadInto(image, Write("short.bmp", f)));
    EXPECT_FALSE(image.HasBlock());
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
    // The masks themselves cut short.
    f.resize(54 + 6);
    steering::ClearShownMessageBoxes();
    EXPECT_FALSE(ReadInto(image, Write("short-masks.bmp", f)));
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
}

// Rows stored top first (negative height) come out the right way up, in every path.
TEST_F(BmpRead, TopDownFiles) {
    ASSERT_FALSE(testsupport::ImConvert().empty());
    const std::string src = MakeSource(dir);
    for (const char* reduce : {"-type truecolor", "-colors 12 -type palette",
                               "-colors 200 -type palette", "-monochrome"}) {
        std::string up = dir + "/bottom-up.bmp";
        ASSERT_TRUE(bmptest::ImMake(src + " " + reduce + " -compress none BMP3:" + up));
        std::vector<uint8_t> f = ReadFile(up);
        const uint32_t offset = bmptest::Get32(f, 10);
        const int32_t height = int32_t(bmptest::Get32(f, 22));
        // Derives the row size from the file itself, padding included: 29 x 23 at 24 bits holds
        // 2024 bytes of pixels, so 88 per row.
        const size_t stride = (f.size() - offset) / size_t(height);
        // Headers and colour table are copied unchanged; only the order of the rows and the sign
        // of the height differ from the original.
        std::vector<uint8_t> flipped(f.begin(), f.begin() + offset);
        // Starts at the last stored row, which is the top of a bottom-up picture. The index is
        // signed so that the loop can end below 0.
        for (int32_t r = height - 1; r >= 0; --r)
            flipped.insert(flipped.end(), f.begin() + offset + r * stride,
                           f.begin() + offset + (r + 1) * stride);
        // A negative height marks top-down rows. It is stored in two's complement, so 23 becomes
        // 0xFFFFFFE9.
        bmptest::Put32(flipped, 22, uint32_t(-height));
        std::string down = Write("top-down.bmp", flipped);

        int w, h;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(ImPixels(up, w, h, expected));
        for (int quantize : {0, 1}) {
            settings.NeedQuantizeRead = quantize;
            DIBImage image;
            ASSERT_TRUE(ReadInto(image, down)) << reduce;
            EXPECT_EQ(image.Height(), height);
            // Building a palette for a true-colour picture may change its colours, so only the
            // height is compared there. Palette files must keep their exact pixels under both
            // settings.
            if (!quantize || std::strcmp(reduce, "-type truecolor") != 0) {
                EXPECT_EQ(PictureRgb(image), expected) << reduce;
            }
        }
    }
    // The quantized top-down read keeps the order too: a 2-colour true-colour picture,
    // red above blue, stays so.
    settings.NeedQuantizeRead = 1;
    // The smallest picture that shows row order: had the rows been swapped, rgb[0], the red of the
    // top pixel, would be near 0 and not near 255.
    BmpSpec s;
    s.width = 1;
    s.height = -2;
    s.pixels = {0, 0, 255, 0, 255, 0, 0, 0}; // row 0 red, row 1 blue (BGR, padded)
    DIBImage image;
    ASSERT_TRUE(ReadInto(image, Write("down24.bmp", BuildBmp(s))));
    ASSERT_FALSE(image.IsTrueColor());
    std::vector<uint8_t> rgb = PictureRgb(image); // palette colours are cell averages
    ASSERT_EQ(rgb.size(), 6u);
    EXPECT_GT(rgb[0], 240);
    EXPECT_LT(rgb[2], 16);
    EXPECT_LT(rgb[3], 16);
    EXPECT_GT(rgb[5], 240);
}

TEST_F(BmpRead, RefusalsAndTruncations) {
    auto palette = [](int n) {
        std::vector<RGBQUAD> c(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            c[size_t(i)] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        return c;
    };
    BmpSpec eight;
    eight.width = 8;
    eight.height = 4;
    eight.bits = 8;
    eight.colors = palette(256);
    eight.pixels.assign(32, 7);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message; // %s is the name as given
    };
    std::vector<Case> cases;
    {
        BmpSpec s = eight;
        s.compression = 1;
        cases.push_back({"RLE8", BuildBmp(s), "Compressed Bitmap files are not supported:\n\n%s"});
        s.compression = 2;
        s.bits = 4;
        cases.push_back({"RLE4", BuildBmp(s), "Compressed Bitmap files are not supported:\n\n%s"});
        s.compression = 3;
        s.bits = 24;
        cases.push_back({"bit fields on 24 bits", BuildBmp(s),
                         "Compressed Bitmap files are not supported:\n\n%s"});
        s.bits = 8;
        cases.push_back({"bit fields on 8 bits", BuildBmp(s),
                         "Compressed Bitmap files are not supported:\n\n%s"});
    }
    {
        BmpSpec s = eight;
        s.bits = 2;
        cases.push_back(
            {"2 bits", BuildBmp(s), "Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n%s"});
        s.bits = 64;
        s.colors.clear();
        cases.push_back(
            {"64 bits", BuildBmp(s), "Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n%s"});
    }
    {
        BmpSpec s = eight;
        s.headerSize = 64; // OS/2 2.x
        cases.push_back(
            {"64-byte header", BuildBmp(s), "Not a MS Windows or OS/2 Bitmap file:\n\n%s"});
        s.headerSize = 100;
        cases.push_back(
            {"100-byte header", BuildBmp(s), "Not a MS Windows or OS/2 Bitmap file:\n\n%s"});
    }
    for (int32_t width : {0, -5}) {
        BmpSpec s = eight;
        s.width = width;
        cases.push_back({"bad width", BuildBmp(s), "Not a MS Windows or OS/2 Bitmap file:\n\n%s"});
    }
    for (int32_t height : {0, INT_MIN}) {
        BmpSpec s = eight;
        s.height = height;
        cases.push_back({"bad height", BuildBmp(s), "Not a MS Windows or OS/2 Bitmap file:\n\n%s"});
    }
    {
        BmpSpec s = eight;
        s.width = 70000;
        cases.push_back({"too wide", BuildBmp(s), "Not enough memory !"});
        s.width = 8;
        s.height = -70000;
        cases.push_back({"too high", BuildBmp(s), "Not enough memory !"});
    }
    {
        std::vector<uint8_t> f = BuildBmp(eight);
        f[1] = 'A';
        cases.push_back({"not BM", f, "Not a BITMAP file:\n\n%s"});
        std::vector<uint8_t> header(f.begin(), f.begin() + 10);
        cases.push_back({"short file header", header, "Short file: %s"});
        std::vector<uint8_t> info(f.begin(), f.begin() + 30);
        info[1] = 'M';
        cases.push_back({"short info header", info, "Short file: %s"});
        f[1] = 'M';
        std::vector<uint8_t> table(f.begin(), f.begin() + 54 + 100);
        cases.push_back({"short colour table", table, "Short file: %s"});
        std::vector<uint8_t> pixels(f.begin(), f.end() - 1);
        cases.push_back({"8-bit pixels", pixels, "Short file: %s"});
    }
    for (uint16_t bits : {1, 4, 24}) {
        BmpSpec s;
        s.width = 13;
        s.height = 3;
        s.bits = bits;
        if (bits < 24) s.colors = palette(1 << bits);
        s.pixels.assign(size_t(DibStride(13, bits) * 3 - 1), 0);
        cases.push_back({"short rows", BuildBmp(s), "Short file: %s"});
    }
    {
        std::vector<uint8_t> f = BuildBmp(eight);
        bmptest::Put32(f, 10, 100000); // pixels beyond the end
        cases.push_back({"offset past the end", f, "Short file: %s"});
        // Pixels that would start inside the headers: header bytes are no pixels.
        for (uint32_t offset : {0u, 14u, 14u + 39u}) {
            bmptest::Put32(f, 10, offset);
            cases.push_back({"offset inside the headers", f, "Short file: %s"});
        }
        BmpSpec core = eight;
        core.headerSize = 12;
        core.colors.resize(256);
        core.pixelOffset = 14 + 11;
        cases.push_back({"offset inside the core header", BuildBmp(core), "Short file: %s"});
        for (uint16_t bits : {1, 24}) {
            BmpSpec s = eight;
            s.bits = bits;
            s.colors = bits == 1 ? palette(2) : std::vector<RGBQUAD>{};
            s.pixelOffset = 0;
            cases.push_back({"offset 0", BuildBmp(s), "Short file: %s"});
        }
    }

    if (!testsupport::ImConvert().empty()) {
        std::string rle = dir + "/rle.bmp";
        ASSERT_TRUE(bmptest::ImMake(MakeSource(dir) +
                                    " -colors 200 -type palette -compress RLE BMP3:" + rle));
        std::vector<uint8_t> f = ReadFile(rle);
        ASSERT_EQ(bmptest::Get32(f, 30), 1u); // RLE8
        cases.push_back(
            {"RLE8 by ImageMagick", f, "Compressed Bitmap files are not supported:\n\n%s"});
        std::string rle4 = dir + "/rle4.bmp";
        ASSERT_TRUE(bmptest::ImMake(MakeSource(dir) +
                                    " -colors 12 -type palette -compress RLE BMP3:" + rle4));
        f = ReadFile(rle4);
        if (bmptest::Get32(f, 30) == 2) // RLE4, where this ImageMagick writes it
            cases.push_back(
                {"RLE4 by ImageMagick", f, "Compressed Bitmap files are not supported:\n\n%s"});
    }
    for (const Case& c : cases) {
        steering::ClearShownMessageBoxes();
        // Capitals in the name: the file opens, and messages show it, by its exact name.
        std::string path = Write("Refused.BMP", c.bytes);
        DIBImage image;
        EXPECT_FALSE(ReadInto(image, path)) << c.what;
        EXPECT_FALSE(image.HasBlock()) << c.what;
        std::vector<std::string> shown = bmptest::ShownTexts();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        char expected[512];
        std::snprintf(expected, sizeof expected, c.message,
                      (dir + "/Refused.BMP").c_str());
        EXPECT_EQ(shown[0], expected) << c.what;
    }
}

// The picture would need 60000 x 60000 x 3 = 10.8 billion bytes, more than 32 bits can count,
// against a ceiling of 64 MiB. The file has only 16 pixel bytes, so the memory text, and not the
// short-file one, shows that size is judged before rows are read.
TEST_F(BmpRead, HugePictureBeyondTheCeilingIsRefusedBeforeAllocating) {
    SetAllocationCeiling(uint64_t(64) << 20);
    BmpSpec s;
    s.width = 60000;
    s.height = 60000;
    s.bits = 24;
    s.pixels.assign(16, 0);
    DIBImage image;
    EXPECT_FALSE(ReadInto(image, Write("huge.bmp", BuildBmp(s))));
    EXPECT_EQ(bmptest::ShownTexts(), std::vector<std::string>{"Not enough memory !"});
}

TEST_F(BmpRead, ColourCountsAndIndices) {
    // 8 bits with biClrUsed 20: 20 entries, and indices beyond them become 0.
    BmpSpec s;
    s.width = 4;
    s.height = 1;
    s.bits = 8;
    s.clrUsed = 20;
    for (int i = 0; i < 20; ++i)
        s.colors.push_back(RGBQUAD{uint8_t(i * 10), 0, 0, 0});
    // Indices 3 and 19 lie inside the table of 20. Index 20 is the first one outside and 255 the
    // last possible; both must come out as 0.
    s.pixels = {3, 19, 20, 255};
    DIBImage image;
    ASSERT_TRUE(ReadInto(image, Write("c20.bmp", BuildBmp(s))));
    EXPECT_EQ(image.NumColors(), 20);
    // Row pointers are taken only between Lock and Unlock, so the bytes are copied into vectors
    // before the lock is released.
    ASSERT_TRUE(image.Lock());
    EXPECT_EQ(std::vector<uint8_t>(image.RowPtr(0), image.RowPtr(0) + 4),
              (std::vector<uint8_t>{3, 19, 0, 0}));
    image.Unlock();

    // A count beyond what 4 bits address reads 16 entries; the pixel offset then skips
    // the rest of the table.
    BmpSpec big;
    big.width = 2;
    big.height = 1;
    big.bits = 4;
    big.clrUsed = 100000;
    for (int i = 0; i < 40; ++i)
        big.colors.push_back(RGBQUAD{0, uint8_t(i), 0, 0});
    // The high half of a byte is the left pixel: 0x1F gives indices 1 and 15. Entry i has green i,
    // hence the expected greens 1 and 15.
    big.pixels = {0x1F, 0, 0, 0};
    ASSERT_TRUE(ReadInto(image, Write("c100000.bmp", BuildBmp(big))));
    EXPECT_EQ(image.NumColors(), 16);
    EXPECT_EQ(PictureRgb(image), (std::vector<uint8_t>{0, 1, 0, 0, 15, 0}));

    // 1 bit, 13 pixels: rows of 4 bytes, 13 indices, most significant bit first.
    BmpSpec one;
    one.width = 13;
    one.height = 2;
    one.bits = 1;
    one.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // 0xA5 is 10100101 and the top five bits of 0xF8 are ones, which makes the bottom row. In the
    // second row 0x08 sets only the thirteenth pixel. The two 0xFF bytes are padding and must not
    // reach the picture.
    one.pixels = {0xA5, 0xF8, 0xFF, 0xFF, 0x00, 0x08, 0, 0};
    ASSERT_TRUE(ReadInto(image, Write("one.bmp", BuildBmp(one))));
    ASSERT_TRUE(image.Lock());
    // Files store the bottom row first, whereas RowPtr counts from the top, so the first stored
    // row is row 1 of 2.
    std::vector<uint8_t> bottom(image.RowPtr(1), image.RowPtr(1) + 13);
    std::vector<uint8_t> top(image.RowPtr(0), image.RowPtr(0) + 13);
    image.Unlock();
    EXPECT_EQ(bottom, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(top, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    // A gap between the table and the pixels: the pixel offset decides.
    BmpSpec gap;
    gap.width = 1;
    gap.height = 1;
    // The headers end at 54, so 146 bytes lie between them and the pixel. The stored order is
    // blue, green, red, and the expected bytes are reversed.
    gap.pixelOffset = 200;
    gap.pixels = {10, 20, 30, 0};
    ASSERT_TRUE(ReadInto(image, Write("gap.bmp", BuildBmp(gap))));
    EXPECT_EQ(PictureRgb(image), (std::vector<uint8_t>{30, 20, 10}));
}

// An OS/2 file smaller than 54 bytes is complete: the header is 12 bytes.
TEST_F(BmpRead, SmallOs2File) {
    BmpSpec s;
    s.headerSize = 12;
    s.width = 8;
    s.height = 2;
    s.bits = 1;
    s.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    s.pixels = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    std::vector<uint8_t> f = BuildBmp(s);
    // 14 for the file header, 12 for the info header, two colour entries of 3 bytes and two rows
    // of 4: 40 bytes in all.
    ASSERT_EQ(f.size(), 40u);
    std::string path = Write("small.bmp", f);
    DIBImage image;
    ASSERT_TRUE(ReadInto(image, path));
    EXPECT_EQ(image.FileType(), kTypeOs2Bmp);
    EXPECT_EQ(image.NumColors(), 2);
    image.SetFileName(path);
    // Probe reports the Windows type even for a 12-byte header; only a full read tells the OS/2
    // kind apart.
    EXPECT_EQ(BmpCodec::Probe(image), kTypeWindowsBmp);
    int w, h;
    image.GetFileSize(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 2);
}

TEST_F(BmpRead, ProbeReportsSizes) {
    BmpSpec s;
    s.headerSize = 124;
    s.width = 300;
    // A top-down file: the size reported must be the positive 200.
    s.height = -200;
    std::vector<uint8_t> f = BuildBmp(s);
    DIBImage image;
    image.SetFileName(Write("probe.bmp", f));
    EXPECT_EQ(BmpCodec::Probe(image), kTypeWindowsBmp);
    int w, h;
    image.GetFileSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);

    f[0] = 'X';
    image.SetFileName(Write("probe2.bmp", f));
    EXPECT_EQ(BmpCodec::Probe(image), kTypeUnknown);
    image.SetFileName(dir + "/missing.bmp");
    EXPECT_EQ(BmpCodec::Probe(image), kTypeCannotOpen);
    // The signature is right but three bytes cannot hold a header. That counts as an unknown type,
    // unlike a file that cannot be opened.
    image.SetFileName(Write("tiny.bmp", std::vector<uint8_t>{'B', 'M', 0}));
    EXPECT_EQ(BmpCodec::Probe(image), kTypeUnknown);
}

TEST_F(BmpRead, QuantizeOnLoad) {
    // 24 colour bands, 8 pixels each: a built palette reproduces them.
    BmpSpec s;
    s.width = 8;
    s.height = 24;
    // Eight pixels make 24 bytes, so rows need no padding. The largest r is 23, giving 230, 25 and
    // 161, so no channel wraps round.
    for (int r = 0; r < 24; ++r)
        for (int x = 0; x < 8; ++x) {
            s.pixels.push_back(uint8_t(r * 10));
            s.pixels.push_back(uint8_t(255 - r * 10));
            s.pixels.push_back(uint8_t(r * 7));
        }
    std::string path = Write("bands.bmp", BuildBmp(s));
    DIBImage plain;
    ASSERT_TRUE(ReadInto(plain, path));
    ASSERT_TRUE(plain.IsTrueColor());
    // Read with quantizing off, by the same reader, so the comparison below measures only what the
    // palette changes.
    const std::vector<uint8_t> truth = PictureRgb(plain);

    settings.NeedQuantizeRead = 1;
    settings.NColorsCreatePal = 256;
    DIBImage built;
    ASSERT_TRUE(ReadInto(built, path));
    ASSERT_FALSE(built.IsTrueColor());
    EXPECT_LE(built.NumColors(), 256);
    std::vector<uint8_t> got = PictureRgb(built);
    ASSERT_EQ(got.size(), truth.size());
    // A tolerance is needed because palette entries may be averages of nearby colours and not the
    // exact originals.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], truth[i], 8) << i;

    settings.NColorsCreatePal = 4;
    settings.UseDithering = 1;
    ASSERT_TRUE(ReadInto(built, path));
    // Only the count is checked: 24 bands cannot keep their colours in four entries.
    EXPECT_LE(built.NumColors(), 4);

    // The fixed palette, for a 24-bit file and in place for a palette file.
    settings.UseSysPalette = 1;
    ASSERT_TRUE(ReadInto(built, path));
    // NColorsCreatePal is still 4 here, so 16 colours show that the fixed palette takes precedence
    // over the built one.
    ASSERT_EQ(built.NumColors(), 16);
    RGBQUAD table[256];
    built.GetColorTable(table);
    EXPECT_EQ(std::memcmp(table, Vga16Palette(), 16 * 4), 0);
    if (!testsupport::ImConvert().empty()) {
        std::string pal = dir + "/pal8.bmp";
        ASSERT_TRUE(bmptest::ImMake(MakeSource(dir) +
                                    " -colors 200 -type palette -compress none BMP3:" + pal));
        for (int dither : {0, 1}) {
            settings.UseDithering = dither;
            DIBImage remapped;
            ASSERT_TRUE(ReadInto(remapped, pal));
            ASSERT_EQ(remapped.NumColors(), 16);
            remapped.GetColorTable(table);
            EXPECT_EQ(std::memcmp(table, Vga16Palette(), 16 * 4), 0);
        }
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// A short file in the quantizing path keeps the rows read so far (the image remains).
TEST_F(BmpRead, ShortFileWhileQuantizingKeepsTheImage) {
    settings.NeedQuantizeRead = 1;
    BmpSpec s;
    s.width = 4;
    s.height = 4;
    // Four rows of 12 bytes make 48. With 42, three rows are whole and the last is cut in half.
    s.pixels.assign(48 - 6, 200);
    DIBImage image;
    EXPECT_FALSE(ReadInto(image, Write("short24.bmp", BuildBmp(s))));
    // Differs from the refusals without quantizing, which leave no block. The lock taken for
    // reading must still be released, hence the count of 0.
    EXPECT_TRUE(image.HasBlock());
    EXPECT_EQ(image.LockCount(), 0);
    ASSERT_EQ(bmptest::ShownTexts().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the path open.
    EXPECT_EQ(bmptest::ShownTexts()[0].rfind("Short file: ", 0), 0u);
}

TEST_F(BmpRead, CancelFreesTheImageWithoutAMessage) {
    BmpSpec s;
    s.width = 16;
    s.height = 8;
    s.bits = 4;
    for (int i = 0; i < 16; ++i)
        s.colors.push_back(RGBQUAD{uint8_t(i), 0, 0, 0});
    s.pixels.assign(64, 0x12);
    std::string path = Write("cancel.bmp", BuildBmp(s));
    // Through the document (the cancel path cleans up via AbortIo) and on its own.
    for (DIBImage* image : {&testPicture, static_cast<DIBImage*>(nullptr)}) {
        DIBImage local;
        DIBImage& target = image ? *image : local;
        target.SetFileType(kTypeWindowsBmp);
        SimulateInterrupt();
        EXPECT_FALSE(ReadInto(target, path));
        EXPECT_FALSE(target.HasBlock());
        EXPECT_EQ(target.IoMode(), 0);
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    testPicture.Clear();
}

TEST_F(BmpRead, PreviewIsQuietAndFitsTheBox) {
    BmpSpec s;
    s.width = 100;
    s.height = 50;
    s.pixels.assign(size_t(DibStride(100, 24)) * 50, 90);
    DIBImage image;
    image.SetFileName(Write("preview.bmp", BuildBmp(s)));
    EXPECT_EQ(BmpCodec::ReadPreview(image, nullptr, 20, 20), 0);
    EXPECT_EQ(image.Width(), 20);
    EXPECT_EQ(image.Height(), 10);
    int nw, nh;
    image.GetNaturalSize(nw, nh);
    EXPECT_EQ(nw, 100);
    EXPECT_EQ(nh, 50);

    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{'B', 'M', 1, 2}, std::vector<uint8_t>(60, 'x')}) {
        DIBImage none;
        none.SetFileName(Write("bad-preview.bmp", bad));
        EXPECT_EQ(BmpCodec::ReadPreview(none, nullptr, 20, 20), 2);
        EXPECT_FALSE(none.HasBlock());
    }
    std::vector<uint8_t> truncated = BuildBmp(s);
    truncated.resize(truncated.size() / 2);
    DIBImage cut;
    cut.SetFileName(Write("cut-preview.bmp", truncated));
    EXPECT_EQ(BmpCodec::ReadPreview(cut, nullptr, 20, 20), 2);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

} // namespace
