// PNM reader: P1 to P6 from netpbm and ImageMagick (with header comments, maxvals other
// than 255 and 16-bit samples) compared with ImageMagick's decoding, the corner cases of
// the format as small texts, and hostile headers.
#include "codec_test_fixture.h"
#include "codecs/pnm_codec.h"
#include "platform/kernel.h"

#include <cstdlib>

namespace {

using codectest::LastBox;
using codectest::PixelsOf;
using codectest::Sh;
using testsupport::ImConvert;
using testsupport::ReadFile;

// Every full read in these tests goes through here, so the reader's result is judged in one way:
// the returned bool, the pixels left in image and, after a failure, the text in LastBox().
bool ReadPnm(const std::string& path, DIBImage& image) {
    return codectest::ReadWith(PnmCodec::Read, path, image);
}

// The base class supplies dir, source and Write(). The source picture is 37 x 23, which the
// preview check further down relies on.
class PnmRead : public codectest::SourcePictureTest {
protected:
    PnmRead() : SourcePictureTest("pnm-read") {}
};

// Each tool's file is probed, read in full and compared with ImageMagick's decoding, then read
// again through tiny buffers. The last step takes the first decoding as its reference, so it must
// come after the comparison.
TEST_F(PnmRead, EveryVariantFromOtherTools) {
    struct Case {
        const char* name;
        std::string command; // {S} source picture, {O} output
        const char* magic;
        // With maxval 1000 a sample of 501 is 127.755 on the 0 to 255 scale: truncated it is 127,
        // rounded 128, hence a tolerance of 1. With maxval 15 the factor is exactly 17 and both
        // ways agree.
        int tolerance; // ImageMagick rounds where 255 / maxval is not whole; we truncate
    } cases[] = {
        {"p1", "pbmtext -builtin fixed Tamso | pnmtoplainpnm > {O}", "P1", 0},
        {"p2-15", "ppmtopgm {S} | pamdepth 15 | pnmtoplainpnm > {O}", "P2", 0},
        {"p2-1000", "ppmtopgm {S} | pamdepth 1000 | pnmtoplainpnm > {O}", "P2", 1},
        {"p3", "pnmtoplainpnm {S} > {O}", "P3", 0},
        {"p3-7", "pamdepth 7 {S} | pnmtoplainpnm > {O}", "P3", 0},
        {"p4", "pbmtext -builtin fixed Tamso > {O}", "P4", 0},
        {"p5", "ppmtopgm {S} > {O}", "P5", 0},
        {"p5-15", "ppmtopgm {S} | pamdepth 15 > {O}", "P5", 0},
        {"p5-1000", "ppmtopgm {S} | pamdepth 1000 > {O}", "P5", 1},
        {"p5-16bit", ImConvert() + " {S} -colorspace gray -depth 16 pgm:{O}", "P5", 0},
        {"p6", "cp {S} {O}", "P6", 0},
        {"p6-31", "pamdepth 31 {S} > {O}", "P6", 1},
        {"p6-16bit", ImConvert() + " {S} -depth 16 ppm:{O}", "P6", 0},
        {"p6-comment", ImConvert() + " {S} -set comment 'made by a tool' ppm:{O}", "P6", 0},
    };
    for (const Case& c : cases) {
        std::string out = dir + "/" + c.name + ".pnm";
        std::string cmd = codectest::ExpandCommand(c.command, source, "", out);
        ASSERT_EQ(Sh(cmd), 0) << cmd;
        std::vector<uint8_t> file = ReadFile(out);
        ASSERT_GE(file.size(), 2u);
        // Plain and raw variants store their samples differently. A tool that wrote another
        // variant would leave the intended one untested while the pixels still matched, so the
        // magic is checked first.
        ASSERT_EQ(std::string(file.begin(), file.begin() + 2), c.magic) << c.name;

        DIBImage image;
        image.SetFileName(out);
        ASSERT_EQ(PnmCodec::Probe(image), kTypePnm) << c.name;
        int pw = 0, ph = 0;
        // The size is taken between probe and read, so the checks below compare the header as the
        // probe understood it with the picture that Read created.
        image.GetFileSize(pw, ph);
        ASSERT_TRUE(ReadPnm(out, image)) << c.name << ": " << LastBox();
        EXPECT_EQ(image.Width(), pw);
        EXPECT_EQ(image.Height(), ph);
        // Bitmaps and grey files also become true-colour pictures, with three equal channels per
        // pixel.
        EXPECT_TRUE(image.IsTrueColor());

        int w = 0, h = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(testsupport::ImPixels(out, w, h, expected));
        ASSERT_EQ(image.Width(), w) << c.name;
        ASSERT_EQ(image.Height(), h) << c.name;
        std::vector<uint8_t> got = PixelsOf(image);
        ASSERT_EQ(got.size(), expected.size());
        // The index counts samples, so i / 3 is the pixel and i % 3 the channel. The bytes are
        // promoted to int before the subtraction, so a negative difference doesn't wrap. Only the
        // first mismatch is reported, and the remaining cases still run.
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - expected[i]) > c.tolerance) {
                ADD_FAILURE() << c.name << ": sample " << i << " is " << int(got[i])
                              << ", ImageMagick has " << int(expected[i]);
                break;
            }
        // With a one-byte buffer each byte needs a refill, so numbers, comments and the two halves
        // of a 16-bit sample are all split across buffers.
        codectest::ExpectSameThroughSmallBuffers(PnmCodec::Read, out, got, c.name, {1, 2, 5, 61});
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// Rows wider than the stream buffer are read past it, straight into the picture.
TEST_F(PnmRead, RowsWiderThanTheStreamBuffer) {
    std::string path = dir + "/wide.ppm";
    // A row is 30000 * 3 = 90000 bytes, and three rows make a raster of 270000 bytes.
    ASSERT_EQ(Sh("pgmramp -lr 30000 3 | pgmtoppm blue-yellow > " + path), 0);
    DIBImage image;
    ASSERT_TRUE(ReadPnm(path, image)) << LastBox();
    // Too wide for ImageMagick's limits; the raster itself (maxval 255) is the reference.
    std::vector<uint8_t> file = ReadFile(path);
    // Without this many bytes, the iterator arithmetic below would start before the beginning of
    // the file.
    ASSERT_GE(file.size(), 30000u * 3 * 3);
    std::vector<uint8_t> expected(file.end() - 30000 * 3 * 3, file.end());
    // The exact header proves two things the comparison needs: the raster begins right where
    // expected starts, and maxval is 255, so its bytes are the pixel values without scaling.
    EXPECT_EQ(std::string(file.begin(), file.end() - long(expected.size())), "P6\n30000 3\n255\n");
    EXPECT_EQ(PixelsOf(image), expected);
}

// Some cases turn on a single byte. In P4 a row is padded to whole bytes: width 10 takes two, and
// the six low bits set in the final 0x3F must not show up as pixels. After a raw maxval exactly
// one whitespace byte is skipped, so a raster that begins with 0x20 keeps it as the level 32.
TEST_F(PnmRead, SmallFilesWithTheFormatsCornerCases) {
    struct Case {
        const char* name;
        // Raw cases give an explicit length because their raster may hold zero bytes, where
        // construction from a C string would stop. The length must be kept in step with the text:
        // "P5 3 1 15\n" is 10 bytes, plus 3 samples makes 13.
        std::string bytes;
        // Levels are value * 255 / maxval, truncated, and values above maxval count as maxval: 7
        // of 15 gives 119, 5 of 10 gives 127 and 20 of 10 gives 255. In P1 and P4 a 1 bit is
        // black, so it gives 0.
        std::vector<uint8_t> grey; // expected levels, one per pixel (r = g = b)
    } cases[] = {
        {"plain-grey-15", "P2 3 1 15\n0 15 7\n", {0, 255, 119}},
        {"above-maxval", "P2 2 1 10\n20 5\n", {255, 127}},
        {"plain-bits", "P1 2 1\n1 0\n", {0, 255}},
        {"bits-no-spaces", "P1 5 1\n01101", {255, 0, 0, 255, 0}},
        {"bits-comment", "P1 3 1\n1# a 1 in a comment\n00", {0, 255, 255}},
        {"number-then-comment", "P2 2 1 9\n9# row 2\n0\n", {255, 0}},
        {"header-comments", "P2\n# GIMP says hello\n2 # w\n1\n#x\n255\n3 4", {3, 4}},
        {"raw-bits-width-10",
         std::string("P4 10 2\n\xFF\xC0\x00\x3F", 12),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {"raw-maxval-15", std::string("P5 3 1 15\n\x00\x0F\x07", 13), {0, 255, 119}},
        {"raw-above-maxval", std::string("P5 2 1 100\n\xC8\x32", 13), {255, 127}},
        {"raw-16-bit", std::string("P5 2 1 65535\n\xFF\xFF\x80\x00", 17), {255, 127}},
        {"comment-ends-maxval", std::string("P5 2 1 255#c\n\x0A\xC8", 15), {10, 200}},
        {"raster-starts-with-space-byte", std::string("P5 2 1 255\n\x20\x0A", 13), {32, 10}},
    };
    for (const Case& c : cases) {
        std::string path = Write(std::string(c.name) + ".pnm", c.bytes);
        DIBImage image;
        ASSERT_TRUE(ReadPnm(path, image)) << c.name << ": " << LastBox();
        std::vector<uint8_t> expected;
        for (uint8_t g : c.grey)
            expected.insert(expected.end(), {g, g, g});
        EXPECT_EQ(PixelsOf(image), expected) << c.name;
    }
    // Colour samples keep their order: red, green, blue.
    std::string path =
        Write("p6.ppm", std::string("P6\n# GIMP\n2 1 255\n\x01\x02\x03\xF0\xF1\xF2", 24));
    DIBImage image;
    ASSERT_TRUE(ReadPnm(path, image)) << LastBox();
    EXPECT_EQ(PixelsOf(image), (std::vector<uint8_t>{1, 2, 3, 0xF0, 0xF1, 0xF2}));
    // A maxval above 255 makes each sample two bytes, high byte first: 0x03FF is 1023 and gives
    // 255, 0x0200 is 512 and gives 127.6, cut to 127. The image still holds the 2 x 1 picture from
    // the previous read, which this 1 x 1 one must replace.
    path = Write("p6-16.ppm", std::string("P6 1 1 1023\n\x03\xFF\x00\x00\x02\x00", 18));
    ASSERT_TRUE(ReadPnm(path, image)) << LastBox();
    EXPECT_EQ(PixelsOf(image), (std::vector<uint8_t>{255, 0, 127}));
}

// The expected texts also fix the order of the checks: bad sides are reported as a damaged header
// before memory is requested or the raster is read. An endless row of digits must not overflow;
// the maxval case expects it to stop at 1073741824, which is 2 to the power of 30.
TEST_F(PnmRead, HostileHeadersAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"p7", "P7 1 1 255\n", "Invalid or unsupported PBM file"},
        {"not-p", "Q6 1 1 255\n", "Invalid or unsupported PBM file"},
        {"one-byte", "P", "Unexpected EOF in PBM file"},
        {"no-height", "P5 3", "Unexpected EOF in PBM file"},
        {"comment-to-end", "P5 3 # no end", "Unexpected EOF in PBM file"},
        {"no-maxval", "P5 3 1 ", "Unexpected EOF in PBM file"},
        {"maxval-0", "P5 3 1 0\n", "Invalid MaxGray value: 0"},
        {"maxval-large", "P5 3 1 70000\n", "Invalid MaxGray value: 70000"},
        {"maxval-digits", "P5 3 1 99999999999999999999999\n", "Invalid MaxGray value: 1073741824"},
        {"negative-width", "P6 -5 3 255\n", "Invalid or unsupported PBM file"},
        {"zero-height", "P6 5 0 255\n", "Invalid or unsupported PBM file"},
        // Sides no picture can have are a damaged header, however short the file.
        {"too-wide", "P6 70000 1 255\n", "Invalid or unsupported PBM file"},
        {"too-high", "P5 1 65536 255\n", "Invalid or unsupported PBM file"},
        {"huge-digits", "P6 99999999999999999999 1 255\n", "Invalid or unsupported PBM file"},
        {"huge-digits-plain",
         "P3 4 99999999999999999999999999999999999999999999999999 255\n"
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27\n",
         "Invalid or unsupported PBM file"},
        {"too-large", "P6 30000 30000 255\n", "Not enough memory !"},
        {"plain-short", "P3 2 1 255\n1 2 3 4", "Unexpected EOF in PBM file"},
        {"plain-comment-short", "P2 2 1 255\n7 # no end", "Unexpected EOF in PBM file"},
        {"raw-bits-short", "P4 9 2\n\x01", "Unexpected EOF in PBM file"},
        {"raw-16-short", std::string("P5 2 1 300\n\x00\x01\x02", 14), "Unexpected EOF in PBM file"},
    };
    // The "too-large" picture needs about 2.7 billion bytes, so under a ceiling of 256 MiB it
    // fails alike on every machine. The loop uses EXPECT only: an ASSERT would return early and
    // leave the ceiling set for later tests.
    SetAllocationCeiling(uint64_t(256) << 20);
    for (const Case& c : cases) {
        std::string path = Write(std::string(c.name) + ".pnm", c.bytes);
        // Shown boxes accumulate, so the list is emptied for each case; otherwise the count of
        // exactly one below would fail from the second case on.
        steering::ClearShownMessageBoxes();
        DIBImage image;
        EXPECT_FALSE(ReadPnm(path, image)) << c.name;
        EXPECT_EQ(LastBox(), c.message) << c.name;
        EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u) << c.name;
        // Some cases fail only in the raster, after the picture exists, and those too must give
        // back every lock.
        EXPECT_EQ(image.LockCount(), 0);
    }
    SetAllocationCeiling(0);
}

TEST_F(PnmRead, TruncatedRasterKeepsWhatWasRead) {
    // Row 0 complete, row 1 two pixels and a part of the third.
    std::string bytes = "P6 4 3 255\n";
    // A row takes 12 bytes, so 20 bytes are row 0 and 8 bytes of row 1. Starting at 1 keeps every
    // byte that was read distinct from the 0 of an unread sample.
    for (int i = 0; i < 20; ++i)
        bytes += char(i + 1);
    std::string path = Write("short.ppm", bytes);
    DIBImage image;
    EXPECT_FALSE(ReadPnm(path, image));
    EXPECT_EQ(LastBox(), "Unexpected EOF in PBM file");
    ASSERT_TRUE(image.HasBlock());
    std::vector<uint8_t> px = PixelsOf(image);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(px[size_t(i)], i + 1) << i;
    // Bytes 19 and 20 are in the file, but their pixel lacks its blue sample, so it's dropped
    // whole and its red stays 0.
    EXPECT_EQ(px[18], 0);

    // The preview is quiet: 1 with a partial picture, 2 without one.
    steering::ClearShownMessageBoxes();
    for (auto [file, result] : {std::pair{path, 1}, {Write("bad.ppm", "P9 1 1"), 2}}) {
        FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        DIBImage preview;
        preview.SetFileName(file);
        EXPECT_EQ(PnmCodec::ReadPreview(preview, f, 50, 50), result) << file;
        std::fclose(f);
    }
    FILE* f = std::fopen(source.c_str(), "rb");
    DIBImage preview;
    preview.SetFileName(source);
    // A complete file gives 0, the third possible result beside the 1 and 2 above.
    EXPECT_EQ(PnmCodec::ReadPreview(preview, f, 50, 50), 0);
    std::fclose(f);
    int nw, nh;
    preview.GetNaturalSize(nw, nh);
    EXPECT_EQ(nw, 37);
    EXPECT_EQ(nh, 23);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// The probe needs both sides to accept a file, so "P6 12" is unknown although its magic is right.
TEST_F(PnmRead, ProbeUnderstandsCommentsAndRefusesOthers) {
    struct Case {
        std::string bytes;
        int type, width, height;
    } cases[] = {
        {"P6\n# CREATOR: XV\n# two lines\n640 # w\n480\n255\n", kTypePnm, 640, 480},
        {"P1 3 2\n", kTypePnm, 3, 2},
        {"P7 WIDTH 2\n", kTypeUnknown, 0, 0},
        {"P6 12", kTypeUnknown, 0, 0},
        {"hello", kTypeUnknown, 0, 0},
    };
    for (const Case& c : cases) {
        std::string path = Write("probe.pnm", c.bytes);
        DIBImage image;
        image.SetFileName(path);
        EXPECT_EQ(PnmCodec::Probe(image), c.type) << c.bytes;
        int w = 0, h = 0;
        image.GetFileSize(w, h);
        // The sizes listed for refused files are only fillers, so they are compared just for a
        // non-zero type.
        if (c.type) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
    }
    DIBImage image;
    image.SetFileName(dir + "/missing.ppm");
    EXPECT_EQ(PnmCodec::Probe(image), kTypeCannotOpen);
}

TEST_F(PnmRead, CancelKeepsPartialImage) {
    DIBImage image;
    // The interrupt is raised before the read starts, yet a block is expected afterwards, so the
    // reader must create the picture before it reacts to the cancel.
    SimulateInterrupt();
    EXPECT_FALSE(ReadPnm(source, image));
    EXPECT_TRUE(image.HasBlock());
    EXPECT_EQ(image.LockCount(), 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    // The cancelled read must use up the interrupt; if it stayed pending, this read would fail
    // too.
    ASSERT_TRUE(ReadPnm(source, image));
}

} // namespace
