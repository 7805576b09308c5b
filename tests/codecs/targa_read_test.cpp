// Targa reader: colour-mapped, true-colour and grey files, plain and run-length, in both
// row orders, made by ImageMagick and netpbm and compared pixel by pixel; hand-made files
// for the format's corners, truncation and hostile headers; quantizing while loading.
#include "codec_test_fixture.h"
#include "codecs/targa_codec.h"
#include "color/quantizer.h"
#include "platform/kernel.h"
#include "settings/settings.h"

#include <cstdlib>

namespace {

using codectest::LastBox;
using codectest::PixelsOf;
using codectest::Sh;
using testsupport::ImConvert;
using testsupport::ReadFile;

bool ReadTga(const std::string& path, DIBImage& image) {
    return codectest::ReadWith(TargaCodec::Read, path, image);
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// An 18-byte header followed by the given bytes (ID, map, pixels).
std::vector<uint8_t> Tga(int mapType, int type, int mapFirst, int mapLength, int mapBits, int width,
                         int height, int depth, int descriptor, const std::vector<uint8_t>& rest,
                         int idLength = 0) {
    const uint8_t header[18] = {uint8_t(idLength),
                                uint8_t(mapType),
                                uint8_t(type),
                                uint8_t(mapFirst),
                                uint8_t(mapFirst >> 8),
                                uint8_t(mapLength),
                                uint8_t(mapLength >> 8),
                                uint8_t(mapBits),
                                0,
                                0,
                                0,
                                0,
                                uint8_t(width),
                                uint8_t(width >> 8),
                                uint8_t(height),
                                uint8_t(height >> 8),
                                uint8_t(depth),
                                uint8_t(descriptor)};
    std::vector<uint8_t> f(header, header + 18);
    f.resize(18 + rest.size());
    std::copy(rest.begin(), rest.end(), f.begin() + 18);
    return f;
}

class TargaRead : public codectest::SourcePictureTest {
protected:
    TargaRead() : SourcePictureTest("tga-read") {}
    void SetUp() override {
        saved = settings;
        settings.NeedQuantizeRead = 0;
        SourcePictureTest::SetUp();
    }
    void TearDown() override { settings = saved; }
    Settings saved;
};

TEST_F(TargaRead, EveryKindFromOtherTools) {
    struct Case {
        const char* name;
        std::string prepare, encode; // {S} source -> {P} picture -> {O} Targa file
        int type, depth, descriptor;
    } cases[] = {
        {"im-rgb", "cp {S} {P}", ImConvert() + " {P} {O}", 2, 24, 0},
        {"im-rgb-rle", "cp {S} {P}", ImConvert() + " {P} -compress RLE {O}", 10, 24, 0},
        {"im-top-first", "cp {S} {P}", ImConvert() + " {P} -orient TopLeft {O}", 2, 24, 0x20},
        {"im-rgba", "cp {S} {P}", ImConvert() + " {P} -alpha set {O}", 2, 32, 8},
        {"im-map", "pnmquant 200 {S} > {P}", ImConvert() + " {P} -type Palette {O}", 1, 8, 0},
        {"im-map-rle", "pnmquant 200 {S} > {P}",
         ImConvert() + " {P} -type Palette -compress RLE {O}", 9, 8, 0},
        {"im-grey", "ppmtopgm {S} > {P}", ImConvert() + " {P} {O}", 3, 8, 0},
        {"im-grey-rle", "ppmtopgm {S} > {P}", ImConvert() + " {P} -compress RLE {O}", 11, 8, 0},
        {"nb-rgb", "cp {S} {P}", "ppmtotga -rgb -norle {P} > {O}", 2, 24, 0},
        {"nb-rgb-rle", "cp {S} {P}", "ppmtotga -rgb {P} > {O}", 10, 24, 0},
        {"nb-map", "pnmquant 200 {S} > {P}", "ppmtotga -cmap -norle {P} > {O}", 1, 8, 0},
        {"nb-map-rle", "pnmquant 200 {S} > {P}", "ppmtotga -cmap {P} > {O}", 9, 8, 0},
        {"nb-grey-rle", "ppmtopgm {S} > {P}", "ppmtotga -mono {P} > {O}", 11, 8, 0},
    };
    for (const Case& c : cases) {
        std::string pnm = dir + "/" + c.name + ".pnm", out = dir + "/" + c.name + ".tga";
        auto expand = [&](const std::string& cmd) {
            return codectest::ExpandCommand(cmd, source, pnm, out);
        };
        ASSERT_EQ(Sh(expand(c.prepare)), 0) << c.name;
        ASSERT_EQ(Sh(expand(c.encode)), 0) << c.name;
        std::vector<uint8_t> file = ReadFile(out);
        ASSERT_GE(file.size(), 18u);
        ASSERT_EQ(file[2], c.type) << c.name << ": the tool made another kind";
        ASSERT_EQ(file[16], c.depth) << c.name;
        ASSERT_EQ(file[17] & 0x30, c.descriptor & 0x30) << c.name;

        DIBImage image;
        image.SetFileName(out);
        ASSERT_EQ(TargaCodec::Probe(image), kTypeTarga) << c.name;
        int pw, ph;
        image.GetFileSize(pw, ph);
        EXPECT_EQ(pw, 37);
        EXPECT_EQ(ph, 23);
        ASSERT_TRUE(ReadTga(out, image)) << c.name << ": " << LastBox();
        EXPECT_EQ(image.IsTrueColor(), c.type % 8 != 1) << c.name;
        // The header alone tells the colours of the picture the read made.
        DIBImage header;
        header.SetFileName(out);
        HeaderFacts facts;
        facts.colors = -1;
        EXPECT_TRUE(TargaCodec::Describe(header, facts)) << c.name;
        EXPECT_EQ(facts.colors, image.NumColors()) << c.name;
        EXPECT_FALSE(header.HasBlock()) << c.name;

        // ImageMagick keeps the stored row order and records the orientation; only
        // -auto-orient applies it. (Its own writer stores rows top first under a
        // bottom-first descriptor, so its files come out upside down in other readers
        // too, netpbm's included.)
        std::string oriented = dir + "/" + c.name + "-oriented.ppm";
        // (Named "tga:", as a short ID field can look like another format's signature.)
        ASSERT_EQ(Sh(ImConvert() + " tga:" + out + " -auto-orient -depth 8 " + oriented), 0)
            << c.name;
        int w, h;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(testsupport::ImPixels(oriented, w, h, expected));
        EXPECT_EQ(PixelsOf(image), expected) << c.name;

        codectest::ExpectSameThroughSmallBuffers(TargaCodec::Read, out, expected, c.name,
                                                 {1, 2, 5, 61});
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(TargaRead, HandMadeCorners) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int width;
        std::vector<uint8_t> rgb; // top row first
    } cases[] = {
        // 16-bit pixels: 0x7FFF white, 0x001F blue; 5-bit 1 is 8, 30 is 246.
        {"16-bit",
         Tga(0, 2, 0, 0, 0, 2, 2, 16, 0x20, {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x04, 0xC0, 0x03}),
         2,
         {255, 255, 255, 0, 0, 255, 8, 0, 0, 0, 246, 0}},
        {"15-bit-depth", Tga(0, 2, 0, 0, 0, 1, 1, 15, 0, {0x1F, 0x00}), 1, {0, 0, 255}},
        // A literal packet of 3 and a run of 1 across the row boundary, stored bottom first.
        {"packets-cross-rows",
         Tga(0, 10, 0, 0, 0, 2, 2, 24, 0, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x80, 10, 11, 12}),
         2,
         {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        // Rows stored right to left (bit 0x10), top first.
        {"right-to-left",
         Tga(0, 3, 0, 0, 0, 3, 1, 8, 0x30, {10, 20, 30}),
         3,
         {30, 30, 30, 20, 20, 20, 10, 10, 10}},
        // A true-colour file with a colour map (16-bit entries) that it does not use.
        {"unused-map",
         Tga(1, 2, 0, 2, 16, 1, 1, 24, 0, {0xAA, 0xBB, 0xCC, 0xDD, 1, 2, 3}),
         1,
         {3, 2, 1}},
        // Colour-mapped, with an index beyond the map: shown as entry 0.
        {"index-beyond-map",
         Tga(1, 1, 0, 2, 24, 3, 1, 8, 0x20, {0, 0, 255, 0, 255, 0, 1, 7, 0}),
         3,
         {0, 255, 0, 255, 0, 0, 255, 0, 0}},
        // The ID field is skipped.
        {"id-field", Tga(0, 3, 0, 0, 0, 1, 1, 8, 0, {'a', 'b', 'c', 77}, 3), 1, {77, 77, 77}},
    };
    for (const Case& c : cases) {
        std::string path = Write(std::string(c.name) + ".tga", c.file);
        DIBImage image;
        ASSERT_TRUE(ReadTga(path, image)) << c.name << ": " << LastBox();
        EXPECT_EQ(image.Width(), c.width) << c.name;
        EXPECT_EQ(PixelsOf(image), c.rgb) << c.name;
    }
    // The same data with bit 0x20 clear or set: the first stored row goes to the bottom
    // or to the top.
    for (int descriptor : {0, 0x20}) {
        std::string path = Write("order.tga", Tga(0, 3, 0, 0, 0, 1, 2, 8, descriptor, {1, 2}));
        DIBImage image;
        ASSERT_TRUE(ReadTga(path, image));
        std::vector<uint8_t> px = PixelsOf(image);
        EXPECT_EQ(px[0], descriptor ? 1 : 2);
        EXPECT_EQ(px[3], descriptor ? 2 : 1);
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(TargaRead, BadFilesAreRefusedAndLeaveNoImage) {
    std::vector<uint8_t> map257(257 * 3 + 1, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"short-header", std::vector<uint8_t>(10, 0), "Unexpected end of file"},
        {"map-type-2", Tga(2, 2, 0, 0, 0, 1, 1, 24, 0, {1, 2, 3}),
         "Invalid or unsupported Targa file"},
        {"type-4", Tga(0, 4, 0, 0, 0, 1, 1, 24, 0, {1, 2, 3}), "Invalid or unsupported Targa file"},
        {"depth-12", Tga(0, 2, 0, 0, 0, 1, 1, 12, 0, {1, 2}), "Invalid or unsupported Targa file"},
        {"depth-40", Tga(0, 2, 0, 0, 0, 1, 1, 40, 0, {1, 2, 3, 4, 5}),
         "Invalid or unsupported Targa file"},
        {"interleave", Tga(0, 2, 0, 0, 0, 1, 1, 24, 0x40, {1, 2, 3}),
         "Invalid or unsupported Targa file"},
        {"grey-16", Tga(0, 3, 0, 0, 0, 1, 1, 16, 0, {1, 2}), "Invalid or unsupported Targa file"},
        {"map-without-map", Tga(0, 1, 0, 0, 0, 1, 1, 8, 0, {0}),
         "Invalid or unsupported Targa file"},
        {"index-16", Tga(1, 1, 0, 2, 24, 1, 1, 16, 0, {0, 0, 0, 0, 0, 0, 0, 0}),
         "Invalid or unsupported Targa file"},
        {"zero-width", Tga(0, 2, 0, 0, 0, 0, 1, 24, 0, {}), "Invalid or unsupported Targa file"},
        {"map-length-0", Tga(1, 1, 0, 0, 24, 1, 1, 8, 0, {0}), "Invalid or unsupported Targa file"},
        {"map-257", Tga(1, 1, 0, 257, 24, 1, 1, 8, 0, map257), "Colormap too large"},
        {"map-first-1", Tga(1, 1, 1, 2, 24, 1, 1, 8, 0, {0, 0, 0, 0, 0, 0, 0}),
         "Colormap too large"},
        {"map-16-bit", Tga(1, 1, 0, 2, 16, 1, 1, 8, 0, {0, 0, 0, 0, 0}),
         "Unsupported Targa colormap format"},
        {"id-past-end", Tga(0, 2, 0, 0, 0, 1, 1, 24, 0, {1, 2}, 200),
         "Premature EOF in Targa file"},
        {"map-past-end", Tga(1, 1, 0, 256, 24, 1, 1, 8, 0, {1, 2}), "Premature EOF in Targa file"},
        // A truncated file is an error, never a picture with white rows.
        {"pixels-short", Tga(0, 2, 0, 0, 0, 4, 4, 24, 0, std::vector<uint8_t>(40, 9)),
         "Premature EOF in Targa file"},
        {"packets-short", Tga(0, 10, 0, 0, 0, 4, 4, 24, 0, {0x83, 1, 2, 3, 0x05, 1}),
         "Premature EOF in Targa file"},
        {"packet-header-missing", Tga(1, 9, 0, 1, 24, 3, 1, 8, 0, {1, 2, 3, 0x81, 0}),
         "Premature EOF in Targa file"},
        {"huge", Tga(0, 2, 0, 0, 0, 65535, 65535, 24, 0, {}), "Not enough memory !"},
    };
    SetAllocationCeiling(uint64_t(256) << 20);
    for (const Case& c : cases) {
        std::string path = Write(std::string(c.name) + ".tga", c.file);
        steering::ClearShownMessageBoxes();
        DIBImage image;
        EXPECT_FALSE(ReadTga(path, image)) << c.name;
        EXPECT_EQ(LastBox(), c.message) << c.name;
        EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u) << c.name;
        EXPECT_FALSE(image.HasBlock()) << c.name;

        // The preview says nothing and reports 2.
        steering::ClearShownMessageBoxes();
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        DIBImage preview;
        preview.SetFileName(path);
        EXPECT_EQ(TargaCodec::ReadPreview(preview, f, 10, 10), 2) << c.name;
        std::fclose(f);
        EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << c.name;
    }
    SetAllocationCeiling(0);
}

TEST_F(TargaRead, ProbeChecksTheHeader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int type;
    } cases[] = {
        {"good", Tga(0, 2, 0, 0, 0, 5, 3, 24, 0, {}), kTypeTarga},
        {"text", Bytes("hello, this is plain text"), kTypeUnknown},
        {"short", std::vector<uint8_t>(17, 0), kTypeUnknown},
        {"id-past-end", Tga(0, 2, 0, 0, 0, 5, 3, 24, 0, {1}, 9), kTypeUnknown},
        {"map-length-0", Tga(1, 2, 0, 0, 24, 5, 3, 24, 0, {}), kTypeUnknown},
    };
    for (const Case& c : cases) {
        DIBImage image;
        image.SetFileName(Write(std::string(c.name) + ".tga", c.file));
        EXPECT_EQ(TargaCodec::Probe(image), c.type) << c.name;
        if (c.type) {
            int w, h;
            image.GetFileSize(w, h);
            EXPECT_EQ(w, 5);
            EXPECT_EQ(h, 3);
        }
    }
    DIBImage image;
    image.SetFileName(dir + "/missing.tga");
    EXPECT_EQ(TargaCodec::Probe(image), kTypeCannotOpen);
}

// Quantizing while loading, in one pass to the fixed palette or in two passes to a
// built one. The last packet of the file runs past the last pixel; the second pass must
// start with a clean packet state.
TEST_F(TargaRead, QuantizesWhileLoading) {
    const uint8_t colors[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    std::vector<uint8_t> data, expected;
    const int width = 8, height = 6;
    for (int y = 0; y < height; ++y) // runs of two pixels; the file's rows bottom first
        for (int k = 0; k < width / 2; ++k) {
            const uint8_t* c = colors[(k + y) % 4];
            bool last = y == height - 1 && k == width / 2 - 1;
            data.insert(data.end(), {uint8_t(last ? 0xFF : 0x81), c[0], c[1], c[2]});
        }
    std::string path = Write("quant.tga", Tga(0, 10, 0, 0, 0, width, height, 24, 0, data));
    settings.NeedQuantizeRead = 0;
    DIBImage truth;
    ASSERT_TRUE(ReadTga(path, truth));
    expected = PixelsOf(truth);

    struct Mode {
        int sysPalette, dithering, colours;
    } modes[] = {{0, 0, 256}, {0, 1, 64}, {1, 0, 16}, {1, 1, 16}};
    for (const Mode& m : modes) {
        settings.NeedQuantizeRead = 1;
        settings.UseSysPalette = m.sysPalette;
        settings.UseDithering = m.dithering;
        settings.NColorsCreatePal = m.colours;
        DIBImage image;
        ASSERT_TRUE(ReadTga(path, image)) << LastBox();
        EXPECT_FALSE(image.IsTrueColor());
        EXPECT_LE(image.NumColors(), m.colours);
        // The fixed palette holds the four colours; a built one holds cell centres of
        // the histogram, a few levels off. A misaligned second pass would be far off.
        std::vector<uint8_t> got = PixelsOf(image);
        ASSERT_EQ(got.size(), expected.size());
        int tolerance = m.sysPalette ? 0 : 8;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_LE(std::abs(got[i] - expected[i]), tolerance)
                << "sample " << i << " mode " << m.sysPalette << m.dithering << m.colours;
    }

    // A colour-mapped file goes to the fixed palette through its own colours.
    std::string mapped =
        Write("map.tga", Tga(1, 1, 0, 2, 24, 2, 1, 8, 0x20, {0, 0, 255, 255, 255, 255, 0, 1}));
    settings.UseSysPalette = 1;
    DIBImage image;
    ASSERT_TRUE(ReadTga(mapped, image)) << LastBox();
    EXPECT_EQ(image.NumColors(), 16);
    EXPECT_EQ(PixelsOf(image), (std::vector<uint8_t>{255, 0, 0, 255, 255, 255}));
}

TEST_F(TargaRead, CancelLeavesNoImage) {
    std::string path = dir + "/c.tga";
    ASSERT_EQ(Sh(ImConvert() + " " + source + " " + path), 0);
    DIBImage image;
    SimulateInterrupt();
    EXPECT_FALSE(ReadTga(path, image));
    EXPECT_FALSE(image.HasBlock());
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    ASSERT_TRUE(ReadTga(path, image));

    FILE* f = std::fopen(path.c_str(), "rb");
    DIBImage preview;
    preview.SetFileName(path);
    EXPECT_EQ(TargaCodec::ReadPreview(preview, f, 100, 100), 0);
    std::fclose(f);
    int nw, nh;
    preview.GetNaturalSize(nw, nh);
    EXPECT_EQ(nw, 37);
    EXPECT_EQ(nh, 23);
}

} // namespace
