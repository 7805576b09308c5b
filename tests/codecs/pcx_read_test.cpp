// PCX reader: files of every accepted plane layout made by netpbm and ImageMagick,
// compared pixel by pixel with ImageMagick's decoding (composed over the background
// where the file has an alpha plane), plus hand-made files for the corner cases and for
// hostile headers.
#include "codec_test_fixture.h"
#include "codecs/pcx_codec.h"
#include "codecs/targa_codec.h"
#include "composed_pixels.h"
#include "platform/kernel.h"

namespace {

using codectest::LastBox;
using codectest::PixelsOf;
using codectest::Sh;
using testsupport::ImConvert;
using testsupport::ReadFile;
using testsupport::WriteFile;

bool ReadPcx(const std::string& path, DIBImage& image) {
    return codectest::ReadWith(PcxCodec::Read, path, image);
}

void ExpectSamePixels(DIBImage& image, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(testsupport::ImPixels(path, w, h, expected)) << path;
    ASSERT_EQ(image.Width(), w) << path;
    ASSERT_EQ(image.Height(), h) << path;
    std::vector<uint8_t> got = PixelsOf(image);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i]) {
            ADD_FAILURE() << path << ": pixel " << i / 3 << " channel " << i % 3 << " is "
                          << int(got[i]) << ", ImageMagick has " << int(expected[i]);
            return;
        }
}

// A 128-byte header of the given layout.
std::vector<uint8_t> PcxHeader(int version, int encoding, int bits, int planes, int width,
                               int height, int bpl) {
    std::vector<uint8_t> h(128, 0);
    h[0] = 10;
    h[1] = uint8_t(version);
    h[2] = uint8_t(encoding);
    h[3] = uint8_t(bits);
    h[8] = uint8_t((width - 1) & 255);
    h[9] = uint8_t((width - 1) >> 8);
    h[10] = uint8_t((height - 1) & 255);
    h[11] = uint8_t((height - 1) >> 8);
    h[65] = uint8_t(planes);
    h[66] = uint8_t(bpl & 255);
    h[67] = uint8_t(bpl >> 8);
    return h;
}

class PcxRead : public codectest::SourcePictureTest {
protected:
    PcxRead() : SourcePictureTest("pcx-read") {}
};

// Each tool encodes a prepared PNM picture; the decoded PCX must equal that picture.
// (ImageMagick reads 1-bit PCX files with 0 as white, unlike netpbm, GIMP and the
// format's own convention, so the PNM is the reference where the encoding is lossless.)
TEST_F(PcxRead, EveryPlaneLayoutFromOtherTools) {
    struct Case {
        const char* name;
        std::string prepare; // {S} -> {P}
        std::string encode;  // {P} -> {O}
        int bits, planes;
        bool lossless = true; // the PCX holds exactly the PNM, else ImageMagick decodes it
    } cases[] = {
        {"mono", "ppmtopgm {S} | pgmtopbm -threshold > {P}", "ppmtopcx {P} > {O}", 1, 1},
        {"planar16", "pnmquant 16 {S} > {P}", "ppmtopcx {P} > {O}", 1, 4},
        {"planar8", "pnmquant 8 {S} > {P}", "ppmtopcx -planes 3 {P} > {O}", 1, 3},
        {"planar4", "pnmquant 4 {S} > {P}", "ppmtopcx {P} > {O}", 1, 2},
        {"packed4", "pnmquant 4 {S} > {P}", "ppmtopcx -packed {P} > {O}", 2, 1},
        {"packed16", "pnmquant 16 {S} > {P}", "ppmtopcx -packed {P} > {O}", 4, 1},
        {"palette", "pnmquant 200 {S} > {P}", "ppmtopcx {P} > {O}", 8, 1},
        {"rgb", "cp {S} {P}", "ppmtopcx -24bit {P} > {O}", 8, 3},
        {"im-rgb", "cp {S} {P}", ImConvert() + " {P} {O}", 8, 3},
        {"im-palette", "pnmquant 100 {S} > {P}", ImConvert() + " {P} -type Palette {O}", 8, 1,
         false},
    };
    for (const Case& c : cases) {
        std::string pnm = dir + "/" + c.name + ".pnm", out = dir + "/" + c.name + ".pcx";
        auto expand = [&](const std::string& cmd) {
            return codectest::ExpandCommand(cmd, source, pnm, out);
        };
        ASSERT_EQ(Sh(expand(c.prepare)), 0) << c.name;
        ASSERT_EQ(Sh(expand(c.encode)), 0) << c.name;
        std::vector<uint8_t> file = ReadFile(out);
        ASSERT_GE(file.size(), 128u);
        ASSERT_EQ(file[3], c.bits) << c.name << ": the tool made another layout";
        ASSERT_EQ(file[65], c.planes) << c.name;

        DIBImage image;
        image.SetFileName(out);
        EXPECT_EQ(PcxCodec::Probe(image), kTypePcx) << c.name;
        int pw, ph;
        image.GetFileSize(pw, ph);
        EXPECT_EQ(pw, 37);
        EXPECT_EQ(ph, 23);
        ASSERT_TRUE(ReadPcx(out, image)) << c.name << ": " << LastBox();
        EXPECT_EQ(image.IsTrueColor(), c.planes == 3 && c.bits == 8) << c.name;
        ExpectSamePixels(image, c.lossless ? pnm : out);

        // Tiny stream buffers put their boundaries everywhere: inside runs, between a
        // count and its value, at plane and row ends.
        codectest::ExpectSameThroughSmallBuffers(PcxCodec::Read, out, PixelsOf(image), c.name,
                                                 {1, 2, 3, 7, 16, 17, 61});
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// ImageMagick writes a picture with transparency as 4 planes of 8 bits, the fourth its
// alpha; the reader composes it over the background colour as ImageMagick shows it there.
TEST_F(PcxRead, AlphaPlaneFromImageMagickIsComposedOverTheBackground) {
    const Settings saved = settings;
    settings.CBackR = codectest::kBackRed;
    settings.CBackG = codectest::kBackGreen;
    settings.CBackB = codectest::kBackBlue;
    const std::string out = dir + "/alpha.pcx";
    ASSERT_EQ(Sh(ImConvert() + " " + source +
                 " -alpha set -channel A -fx '((i*7+j*5)%256)/255' +channel " + out),
              0);
    std::vector<uint8_t> file = ReadFile(out);
    ASSERT_GE(file.size(), 128u);
    ASSERT_EQ(file[3], 8);
    ASSERT_EQ(file[65], 4);
    DIBImage image;
    ASSERT_TRUE(ReadPcx(out, image)) << LastBox();
    EXPECT_TRUE(image.IsTrueColor());
    int w = 0, h = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(codectest::ImComposedPixels(out, w, h, expected));
    EXPECT_EQ(image.Width(), w);
    EXPECT_EQ(image.Height(), h);
    EXPECT_TRUE(PixelsOf(image) == expected);
    settings = saved;
}

TEST_F(PcxRead, PaletteComesFromTheTrailerOnlyFromVersion5) {
    std::string path = dir + "/p.pcx";
    ASSERT_EQ(Sh(ImConvert() + " " + source + " -colors 50 " + path), 0);
    DIBImage image;
    ASSERT_TRUE(ReadPcx(path, image));
    ExpectSamePixels(image, path);

    // The same file marked version 4 shows its indices as grey levels.
    std::vector<uint8_t> file = ReadFile(path);
    file[1] = 4;
    std::string old = dir + "/v4.pcx";
    ASSERT_TRUE(WriteFile(old, file));
    DIBImage grey;
    ASSERT_TRUE(ReadPcx(old, grey));
    ASSERT_EQ(grey.NumColors(), 256);
    ASSERT_TRUE(grey.Lock());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(grey.ColorsPtr()[i].rgbRed, i);
        EXPECT_EQ(grey.ColorsPtr()[i].rgbBlue, i);
    }
    grey.Unlock();
}

// A 16-colour file whose 769th byte from the end happens to be 12 keeps its header
// palette; encoding 0 means raw scanlines, where bytes of 0xC0 and up are plain data.
TEST_F(PcxRead, SixteenColoursIgnoreTrailerAndRawScanlines) {
    const int width = 8, height = 100, bpl = 2;
    std::vector<uint8_t> file = PcxHeader(5, 0, 1, 4, width, height, bpl);
    for (int i = 0; i < 16; ++i) {
        file[16 + 3 * i] = uint8_t(i * 16);
        file[17 + 3 * i] = uint8_t(255 - i);
        file[18 + 3 * i] = uint8_t(i);
    }
    std::vector<uint8_t> data(size_t(height) * 4 * bpl, 0);
    // Row 0: every plane 0xC5 -> pixels 0, 2, 5, 7 have index 15.
    for (int p = 0; p < 4; ++p)
        data[p * bpl] = 0xC5;
    file.insert(file.end(), data.begin(), data.end());
    file[file.size() - 769] = 12;
    ASSERT_GE(file.size() - 769, 128u + 8);
    std::string path = dir + "/raw16.pcx";
    ASSERT_TRUE(WriteFile(path, file));

    DIBImage image;
    ASSERT_TRUE(ReadPcx(path, image)) << LastBox();
    ASSERT_EQ(image.NumColors(), 16);
    ASSERT_TRUE(image.Lock());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image.ColorsPtr()[i].rgbRed, i * 16);
        EXPECT_EQ(image.ColorsPtr()[i].rgbGreen, 255 - i);
        EXPECT_EQ(image.ColorsPtr()[i].rgbBlue, i);
    }
    const uint8_t expected[8] = {15, 15, 0, 0, 0, 15, 0, 15};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.RowPtr(0)[x], expected[x]) << x;
    image.Unlock();
}

TEST_F(PcxRead, PlanarBitsAndRunsAcrossScanlines) {
    // 4 x 1 planar: planes 0 and 2 set for pixel 0 gives index 5. Width 8, two rows; the
    // run 0xC3 at the end of row 0's last plane carries two bytes into row 1.
    std::vector<uint8_t> file = PcxHeader(5, 1, 1, 4, 8, 2, 1);
    file.insert(file.end(), {0x80, 0x00, 0x80}); // row 0, planes 0..2
    file.insert(file.end(), {0xC3, 0x01});       // plane 3 of row 0, planes 0..1 of row 1
    file.insert(file.end(), {0x00, 0xC1, 0xFF}); // planes 2..3 of row 1
    std::string path = dir + "/planar.pcx";
    ASSERT_TRUE(WriteFile(path, file));
    DIBImage image;
    ASSERT_TRUE(ReadPcx(path, image)) << LastBox();
    ASSERT_TRUE(image.Lock());
    EXPECT_EQ(image.RowPtr(0)[0], 5); // plane 3 byte is 0x01: the bit of pixel 7 only
    EXPECT_EQ(image.RowPtr(0)[7], 8);
    EXPECT_EQ(image.RowPtr(1)[7], 1 | 2 | 8);
    EXPECT_EQ(image.RowPtr(1)[0], 8);
    image.Unlock();
}

TEST_F(PcxRead, HostileHeadersAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    auto with = [](std::vector<uint8_t> h, int at, int v) {
        h[size_t(at)] = uint8_t(v);
        return h;
    };
    std::vector<uint8_t> good = PcxHeader(5, 1, 8, 1, 16, 4, 16);
    std::vector<uint8_t> backwards = good; // xmin above xmax
    backwards[4] = 50;
    std::vector<uint8_t> huge = PcxHeader(5, 1, 8, 3, 65535, 65535, 65535);
    Case cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 60),
         "Unexpected EOF in PCX file"},
        {"bpl-too-small", with(good, 66, 15), "Invalid or unsupported PCX file"},
        {"bpl-zero", with(good, 66, 0), "Invalid or unsupported PCX file"},
        {"two-planes", with(good, 65, 2), "Invalid or unsupported PCX file"},
        {"encoding-2", with(good, 2, 2), "Invalid or unsupported PCX file"},
        {"backwards", backwards, "Invalid or unsupported PCX file"},
        {"huge", huge, "Not enough memory !"},
        {"no-pixels", good, "Unexpected EOF in PCX file"},
    };
    SetAllocationCeiling(uint64_t(512) << 20);
    for (const Case& c : cases) {
        std::string path = dir + "/" + c.name + ".pcx";
        ASSERT_TRUE(WriteFile(path, c.bytes));
        steering::ClearShownMessageBoxes();
        DIBImage image;
        EXPECT_FALSE(ReadPcx(path, image)) << c.name;
        EXPECT_EQ(LastBox(), c.message) << c.name;
        EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u) << c.name;
        EXPECT_FALSE(image.IsLocked());
    }
    SetAllocationCeiling(0);
}

TEST_F(PcxRead, TruncatedFileKeepsRowsReadSoFar) {
    std::string path = dir + "/full.pcx";
    ASSERT_EQ(Sh("ppmtopcx -24bit " + source + " > " + path), 0);
    std::vector<uint8_t> file = ReadFile(path);
    file.resize(128 + (file.size() - 128) / 2);
    ASSERT_TRUE(WriteFile(path, file));
    DIBImage image;
    EXPECT_FALSE(ReadPcx(path, image));
    EXPECT_EQ(LastBox(), "Unexpected EOF in PCX file");
    EXPECT_TRUE(image.HasBlock());
    EXPECT_EQ(image.LockCount(), 0);

    // The preview stays quiet and reports the partial picture, or 2 without one.
    steering::ClearShownMessageBoxes();
    DIBImage preview;
    preview.SetFileName(path);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(PcxCodec::ReadPreview(preview, f, 100, 100), 1);
    std::fclose(f);
    std::string junk = dir + "/junk.pcx";
    ASSERT_TRUE(WriteFile(junk, std::vector<uint8_t>(128, 0)));
    f = std::fopen(junk.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    DIBImage none;
    none.SetFileName(junk);
    EXPECT_EQ(PcxCodec::ReadPreview(none, f, 100, 100), 2);
    std::fclose(f);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// A Targa file with a 10-byte image ID starts with the PCX manufacturer byte; the PCX
// probe must leave it to the Targa codec.
TEST_F(PcxRead, ProbeLeavesTargaWithTenByteIdAlone) {
    std::string tga = dir + "/id.tga";
    ASSERT_EQ(Sh(ImConvert() + " " + source + " " + tga), 0);
    std::vector<uint8_t> file = ReadFile(tga);
    file[0] = 10;
    file.insert(file.begin() + 18, 10, uint8_t('x'));
    ASSERT_TRUE(WriteFile(tga, file));
    DIBImage image;
    image.SetFileName(tga);
    EXPECT_EQ(PcxCodec::Probe(image), kTypeUnknown);
    EXPECT_EQ(TargaCodec::Probe(image), kTypeTarga);
    image.SetFileName(dir + "/missing.pcx");
    EXPECT_EQ(PcxCodec::Probe(image), kTypeCannotOpen);
}

TEST_F(PcxRead, CancelKeepsPartialImageAndShowsNothing) {
    std::string path = dir + "/c.pcx";
    ASSERT_EQ(Sh("ppmtopcx -24bit " + source + " > " + path), 0);
    DIBImage image;
    SimulateInterrupt();
    EXPECT_FALSE(ReadPcx(path, image));
    EXPECT_TRUE(image.HasBlock());
    EXPECT_EQ(image.LockCount(), 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    // The next read runs normally: no state is left behind.
    ASSERT_TRUE(ReadPcx(path, image));
    ExpectSamePixels(image, path);
}

} // namespace
