// PNG reader and writer: files of every colour type, bit depth and interlace made by
// ImageMagick, netpbm, optipng and pngcrush (and tRNS chunks set into such files) read exactly as
// ImageMagick reads them composed over the background colour; files we write read back
// exactly there; hostile files fail cleanly.
#include "codec_test_fixture.h"
#include "codecs/png_codec.h"
#include "composed_pixels.h"
#include "settings/settings.h"

#include <cstring>

namespace {

using codectest::LastBox;
using codectest::PixelsOf;
using codectest::Sh;
using testsupport::ImConvert;
using testsupport::ReadFile;

// Runs the reflected CRC-32 a bit at a time and returns the register as it stands, without the
// final inversion. Callers must apply ~ themselves to get the value a PNG chunk stores.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

// Appends v with its most significant byte first, the order PNG uses for lengths, sizes and
// checksums: 13 becomes 0, 0, 0, 13.
void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

// The file with a chunk of `type` and `data` set in before its first IDAT.
std::vector<uint8_t> WithChunkBeforeIdat(const std::vector<uint8_t>& file, const char* type,
                                         const std::vector<uint8_t>& data) {
    // Chunks start after the 8-byte signature. The file is expected to hold an IDAT, since the
    // walk's end is where the new chunk goes.
    size_t at = 8;
    // The bound keeps the length and type fields, 8 bytes in all, inside the file before they are
    // read.
    while (at + 8 <= file.size() && std::memcmp(&file[at + 4], "IDAT", 4) != 0) {
        const uint32_t length =
            uint32_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. From 8, an
        // IHDR with 13 bytes of data leads to 33.
        at += 12 + length;
    }
    std::vector<uint8_t> chunk;
    PutBE32(chunk, uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length field, so the first 4 bytes are
    // left out.
    PutBE32(chunk, ~Crc32(chunk.data() + 4, chunk.size() - 4));
    std::vector<uint8_t> out(file.begin(), file.begin() + long(at));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), file.begin() + long(at), file.end());
    return out;
}

class Png : public codectest::ComposedReadTest {
  protected:
    Png() : ComposedReadTest("png") {}

    // Reads `path` and compares it with ImageMagick's reading over the background.
    void ExpectAsImageMagick(const std::string& path, const std::string& name) {
        // An ASSERT that fails here only leaves this helper, so the caller's loop still goes on to
        // its next case; the trace tells which case a failure belongs to.
        SCOPED_TRACE(name);
        DIBImage image;
        image.SetFileName(path);
        ASSERT_EQ(PngCodec::Probe(image), kTypePng);
        // The size known after Probe is kept apart, to check that it agrees with the size of the
        // decoded picture below.
        int pw = 0, ph = 0;
        image.GetFileSize(pw, ph);
        ASSERT_TRUE(codectest::ReadWith(PngCodec::Read, path, image)) << LastBox();
        EXPECT_EQ(image.Width(), pw);
        EXPECT_EQ(image.Height(), ph);
        int w = 0, h = 0;
        std::vector<uint8_t> expected;
        // ImageMagick's size is compared before the samples, as two pictures of different shape
        // can have the same number of samples.
        ASSERT_TRUE(codectest::ImComposedPixels(path, w, h, expected));
        ASSERT_EQ(image.Width(), w);
        ASSERT_EQ(image.Height(), h);
        std::vector<uint8_t> got = PixelsOf(image);
        // Must stop the helper on a mismatch, because the loop below indexes both vectors by the
        // length of one.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != expected[i]) {
                // Only the first differing sample is reported; a wrongly decoded picture would
                // otherwise give a failure for nearly every sample.
                ADD_FAILURE() << "sample " << i << " is " << int(got[i]) << ", ImageMagick has "
                              << int(expected[i]);
                break;
            }
    }
};

// An alpha channel with every level across the picture.
const char* kAlpha = " -alpha set -channel A -fx '((i*7+j*5)%256)/255' +channel ";

TEST_F(Png, EveryColourTypeDepthAndInterlaceFromOtherTools) {
    struct Case {
        const char* name;
        std::string command;             // {S} source picture, {P} prepared picture, {O} output
        int colorType, depth, interlace; // depth -1: the tool's choice
    };
    const std::string im = ImConvert();
    const std::string grey = " -colorspace gray -define png:color-type=0 ";
    // The three numbers are the IHDR values expected of the tool's output. A palette case has
    // depth -1 where the tool may pack few colours into fewer bits or leave them at 8.
    const Case cases[] = {
        {"rgb8", im + " {S} PNG24:{O}", 2, 8, 0},
        {"rgb16", im + " {S} -depth 16 PNG48:{O}", 2, 16, 0},
        {"rgba8", im + " {S}" + kAlpha + "PNG32:{O}", 6, 8, 0},
        {"rgba16", im + " {S}" + kAlpha + "-depth 16 PNG64:{O}", 6, 16, 0},
        {"grey1", im + " {S}" + grey + "-threshold 50% -define png:bit-depth=1 {O}", 0, 1, 0},
        {"grey2", im + " {S}" + grey + "-depth 2 -define png:bit-depth=2 {O}", 0, 2, 0},
        {"grey4", im + " {S}" + grey + "-depth 4 -define png:bit-depth=4 {O}", 0, 4, 0},
        {"grey8", im + " {S}" + grey + "-depth 8 {O}", 0, 8, 0},
        {"grey16", im + " {S}" + grey + "-depth 16 {O}", 0, 16, 0},
        {"grey-alpha8",
         im + " {S} -colorspace gray" + kAlpha + "-define png:color-type=4 -depth 8 {O}", 4, 8, 0},
        {"grey-alpha16",
         im + " {S} -colorspace gray" + kAlpha + "-define png:color-type=4 -depth 16 {O}", 4, 16,
         0},
        {"palette2-colours", im + " {S} -colors 2 PNG8:{O}", 3, -1, 0},
        {"palette4-colours", im + " {S} -colors 4 PNG8:{O}", 3, -1, 0},
        {"palette16-colours", im + " {S} -colors 16 PNG8:{O}", 3, -1, 0},
        {"palette2-bits", im + " {S} -colors 4 ppm:- | pnmtopng > {O}", 3, 2, 0},
        {"palette1-bit", im + " {S} -colors 2 ppm:- | pnmtopng > {O}", 3, 1, 0},
        {"palette2-bits-interlaced", im + " {S} -colors 4 ppm:- | pnmtopng -interlace > {O}", 3, 2,
         1},
        {"palette8", im + " {S} -colors 200 PNG8:{O}", 3, 8, 0},
        {"palette-trns",
         im + " {S} -colors 12 -alpha set -channel A -fx 'i<w/3?0:(i<2*w/3?0.5:1)' +channel "
              "-define png:color-type=3 {O}",
         3, 8, 0},
        {"rgb8-interlaced", im + " {S} -interlace PNG PNG24:{O}", 2, 8, 1},
        {"rgba16-interlaced", im + " {S}" + kAlpha + "-depth 16 -interlace PNG PNG64:{O}", 6, 16,
         1},
        {"grey2-interlaced",
         im + " {S}" + grey + "-depth 2 -define png:bit-depth=2 -interlace PNG {O}", 0, 2, 1},
        {"palette-interlaced", im + " {S} -colors 16 -interlace PNG PNG8:{O}", 3, -1, 1},
        {"optipng-rgba", im + " {S}" + kAlpha + "PNG32:{P} && optipng -quiet -o2 {P} -out {O}", 6,
         8, 0},
        {"optipng-to-palette", im + " {S} -colors 20 PNG24:{P} && optipng -quiet -o2 {P} -out {O}",
         3, 8, 0},
        {"pngcrush-rgba", im + " {S}" + kAlpha + "PNG32:{P} && pngcrush -q {P} {O}", 6, 8, 0},
        {"pngcrush-grey", im + " {S} -colorspace gray PNG24:{P} && pngcrush -q -c 0 {P} {O}", 0, 8,
         0},
    };
    for (const Case& c : cases) {
        const std::string out = dir + "/" + c.name + ".png";
        const std::string prepared = dir + "/" + c.name + "-in.png";
        // The prepared path matters only to commands that name {P}, such as those that make a PNG
        // first and have optipng or pngcrush rewrite it.
        const std::string cmd = codectest::ExpandCommand(c.command, source, prepared, out);
        ASSERT_EQ(Sh(cmd + " 2>/dev/null"), 0) << cmd;
        const codectest::PngHeader h = codectest::PngHeaderOf(ReadFile(out));
        // Tools may pick another encoding than the one asked for. Without these checks a case
        // could pass while testing a different kind of file than its name says.
        EXPECT_EQ(h.colorType, c.colorType) << c.name;
        if (c.depth >= 0) {
            EXPECT_EQ(h.depth, c.depth) << c.name;
        }
        EXPECT_EQ(h.interlace, c.interlace) << c.name;
        ExpectAsImageMagick(out, c.name);
    }
}

// tRNS chunks set into grey and RGB files: the colour they name is transparent.
TEST_F(Png, TransparentColoursOfGreyAndRgbFiles) {
    const std::string im = ImConvert();
    struct Case {
        const char* name;
        std::string command;
        std::vector<uint8_t> trns; // the chunk's data: a sample value of the file's depth
    };
    // tRNS holds two bytes per sample, high byte first, whatever the depth: one sample for grey,
    // three for RGB. An 8-bit 10 is {0, 10}; at 16 bits it scales to 10 * 257 = 2570, which is
    // {0x0A, 0x0A}.
    const Case cases[] = {
        {"grey8", im + " {S} -colorspace gray -define png:color-type=0 -depth 8 {O}", {0, 0x80}},
        {"grey4",
         im + " {S} -colorspace gray -define png:color-type=0 -depth 4 -define png:bit-depth=4 {O}",
         {0, 8}},
        {"grey16",
         im + " {S} -colorspace gray -define png:color-type=0 -depth 16 {O}",
         {0x80, 0x80}},
        {"rgb8",
         im + " -size 37x23 xc:'rgb(10,20,30)' -fill red -draw 'rectangle 3,3 20,15' PNG24:{O}",
         {0, 10, 0, 20, 0, 30}},
        {"rgb16",
         im + " -size 37x23 xc:'rgb(10,20,30)' -fill red -draw 'rectangle 3,3 20,15' -depth 16 "
              "PNG48:{O}",
         {0x0A, 0x0A, 0x14, 0x14, 0x1E, 0x1E}},
    };
    for (const Case& c : cases) {
        const std::string plain = dir + "/" + c.name + "-plain.png";
        ASSERT_EQ(Sh(codectest::ExpandCommand(c.command, source, "", plain)), 0) << c.name;
        // tRNS has to come before the image data, and its checksum must be right for the file to
        // stay valid; WithChunkBeforeIdat sees to both.
        const std::string out = Write(std::string(c.name) + "-trns.png",
                                      WithChunkBeforeIdat(ReadFile(plain), "tRNS", c.trns));
        ExpectAsImageMagick(out, c.name);
    }
}

TEST_F(Png, PicturesWeWriteReadBackExactlyElsewhere) {
    // The default width of 41 makes packed rows end inside a byte: at 1 bit a row is 5 bytes and
    // one bit, at 4 bits it is 20 and a half bytes.
    struct Case {
        const char* name;
        int colors; // 0: true colour
        int colorType, depth;
        int width = 41, height = 17;
    };
    // The expected depth is the smallest PNG palette depth that holds the colours: 3 colours need
    // 2 bits, 16 need 4, and 17 go to 8 as there is no 5-bit depth. The band cases hold about 4.5,
    // 4.2 and 4.4 million bytes of packed pixels.
    const Case cases[] = {
        {"true-colour", 0, 2, 8}, {"2-colours", 2, 3, 1},   {"3-colours", 3, 3, 2},
        {"16-colours", 16, 3, 4}, {"17-colours", 17, 3, 8}, {"256-colours", 256, 3, 8},
        // Pictures of several megabytes are deflated in bands on several cores.
        {"true-colour in bands", 0, 2, 8, 1500, 1000},
        {"16-colours in bands", 16, 3, 4, 3001, 2800},
        {"256-colours in bands", 256, 3, 8, 2100, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIBImage image;
        codectest::MakePicture(image, c.width, c.height, c.colors);
        const std::string out = dir + "/" + c.name + ".png";
        ASSERT_TRUE(codectest::WriteWith(PngCodec::Write, kTypePng, image, out)) << LastBox();
        const codectest::PngHeader h = codectest::PngHeaderOf(ReadFile(out));
        EXPECT_EQ(h.colorType, c.colorType);
        EXPECT_EQ(h.depth, c.depth);
        // Both readers are held to this one expectation, so an error shared by our writer and our
        // reader still shows up against ImageMagick.
        const std::vector<uint8_t> written = codectest::PixelsAsWritten(image);
        int w = 0, ht = 0;
        std::vector<uint8_t> theirs;
        ASSERT_TRUE(testsupport::ImPixels(out, w, ht, theirs));
        EXPECT_EQ(theirs, written);
        DIBImage back;
        ASSERT_TRUE(codectest::ReadWith(PngCodec::Read, out, back));
        EXPECT_EQ(PixelsOf(back), written);
        // The colour count must survive as well as the pixels; 0 stands for true colour, so such a
        // file must not come back with a palette.
        EXPECT_EQ(back.NumColors(), c.colors);
    }
}

// With quantize-on-load on, a true-colour file comes in as a palette picture, as the
// other true-colour formats do; a palette file keeps its colours.
TEST_F(Png, QuantizeOnLoadReducesTrueColour) {
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 0;
    settings.NColorsCreatePal = 64;
    const std::string rgb = dir + "/rgb.png";
    const std::string palette = dir + "/palette.png";
    ASSERT_EQ(Sh(ImConvert() + " " + source + kAlpha + "PNG32:" + rgb), 0);
    ASSERT_EQ(Sh(ImConvert() + " " + source + " -colors 20 PNG8:" + palette), 0);
    DIBImage image;
    ASSERT_TRUE(codectest::ReadWith(PngCodec::Read, rgb, image)) << LastBox();
    // More than 0 colours shows that the picture is no longer true colour; 64 is the limit set
    // above.
    EXPECT_GT(image.NumColors(), 0);
    EXPECT_LE(image.NumColors(), 64);
    ASSERT_TRUE(codectest::ReadWith(PngCodec::Read, palette, image)) << LastBox();
    // Exactly 20 colours, though the limit would allow 64: the file's own palette is taken over.
    // The same image object is read into twice, so the second read must replace the first picture.
    EXPECT_EQ(image.NumColors(), 20);
}

TEST_F(Png, TheCompressionLevelIsTheSettings) {
    DIBImage image;
    codectest::MakePicture(image, 200, 100, 0);
    size_t sizes[2];
    for (int i = 0; i < 2; ++i) {
        settings.PngCompression = i == 0 ? 0 : 9;
        const std::string out = dir + "/level" + std::to_string(i) + ".png";
        ASSERT_TRUE(codectest::WriteWith(PngCodec::Write, kTypePng, image, out));
        sizes[i] = ReadFile(out).size();
    }
    // The raw samples alone are 200 * 100 * 3 = 60000 bytes, so a file written at level 0 must be
    // larger than that.
    EXPECT_GT(sizes[0], 200u * 100 * 3); // stored
    EXPECT_LT(sizes[1], sizes[0] / 4);
}

TEST_F(Png, HostileFilesFailCleanly) {
    const std::string im = ImConvert();
    const std::string good = dir + "/good.png";
    ASSERT_EQ(Sh(im + " " + source + kAlpha + "PNG32:" + good), 0);
    const std::vector<uint8_t> file = ReadFile(good);
    // Builds a file that ends after its IHDR, for 8-bit RGB of the given size. The checksum is
    // correct, so a refusal comes from the size and not from a damaged header.
    auto header = [](uint32_t width, uint32_t height) {
        std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<uint8_t> ihdr;
        PutBE32(ihdr, width);
        PutBE32(ihdr, height);
        ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
        std::vector<uint8_t> chunk;
        PutBE32(chunk, 13);
        chunk.insert(chunk.end(), {'I', 'H', 'D', 'R'});
        chunk.insert(chunk.end(), ihdr.begin(), ihdr.end());
        PutBE32(chunk, ~Crc32(chunk.data() + 4, chunk.size() - 4));
        f.insert(f.end(), chunk.begin(), chunk.end());
        return f;
    };
    std::vector<uint8_t> badCrc = file;
    // Offset 29 is 8 for the signature, 8 for the length and type, and 13 for the IHDR data.
    badCrc[29] ^= 1; // the IHDR checksum
    std::vector<uint8_t> badData = file;
    for (size_t i = file.size() / 2; i < file.size() / 2 + 40; ++i)
        badData[i] ^= 0x5A;
    // After the header, a text chunk that claims 1.5 GB of a file of a few hundred bytes:
    // refused before anything is allocated for it.
    std::vector<uint8_t> lyingText(file.begin(), file.begin() + 33);
    PutBE32(lyingText, 1560281125u);
    lyingText.insert(lyingText.end(), {'t', 'E', 'X', 't', 'a', 0, 'b'});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message; // "" : any message beginning with "PNG: "
    };
    // At 3 bytes a pixel, 60000 x 60000 needs 10.8 billion bytes, but 70000 x 1 only 210000: the
    // second is refused for its width alone, with the same message.
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(file.begin(), file.begin() + long(file.size() / 2)),
         "PNG: Unexpected end of file"},
        {"signature-only", std::vector<uint8_t>(file.begin(), file.begin() + 8),
         "PNG: Unexpected end of file"},
        {"header-crc", badCrc, ""},
        {"damaged-data", badData, ""},
        {"huge", header(60000, 60000), "Not enough memory !"},
        {"too-wide", header(70000, 1), "Not enough memory !"},
        {"zero-width", header(0, 10), ""},
        {"text-of-gigabytes", lyingText, "PNG: Unexpected end of file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes must be cleared for each case, since exactly one is expected below.
        steering::ClearShownMessageBoxes();
        const std::string path = Write(std::string(c.name) + ".png", c.bytes);
        DIBImage image;
        EXPECT_FALSE(image.Load(path.c_str()));
        ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix.
        if (c.message.empty())
            EXPECT_EQ(LastBox().rfind("PNG: ", 0), 0u) << LastBox();
        else
            EXPECT_EQ(LastBox(), c.message);
    }
}

TEST_F(Png, ACancelStopsTheReadAndTheWrite) {
    const std::string path = dir + "/big.png";
    ASSERT_EQ(Sh(ImConvert() + " -size 300x300 gradient: PNG24:" + path), 0);
    DIBImage image;
    // The interrupt stops just the next operation: the same file loads normally a few lines down,
    // and each cancelled step has to ask for its own.
    SimulateInterrupt();
    EXPECT_FALSE(image.Load(path.c_str()));
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
    ASSERT_TRUE(image.Load(path.c_str()));
    SimulateInterrupt();
    image.SetFileType(kTypePng);
    EXPECT_FALSE(image.Save((dir + "/cancelled.png").c_str()));
    // A cancelled save must not leave a partly written file behind.
    EXPECT_NE(access((dir + "/cancelled.png").c_str(), F_OK), 0);
    // The same when the rows are deflated in bands.
    codectest::MakePicture(image, 1500, 1000, 0);
    image.SetFileType(kTypePng);
    SimulateInterrupt();
    EXPECT_FALSE(image.Save((dir + "/cancelled.png").c_str()));
    EXPECT_NE(access((dir + "/cancelled.png").c_str(), F_OK), 0);
}

TEST_F(Png, APreviewIsShrunkToItsBox) {
    const std::string path = dir + "/preview.png";
    ASSERT_EQ(Sh(ImConvert() + " " + source + kAlpha + "-interlace PNG PNG32:" + path), 0);
    DIBImage image;
    image.SetFileName(path);
    // No open file is passed, so the reader has to work from the file name set above. The result
    // is 0 for success and 2 for a file it cannot read as PNG.
    EXPECT_EQ(PngCodec::ReadPreview(image, nullptr, 10, 10), 0);
    EXPECT_LE(image.Width(), 10);
    EXPECT_LE(image.Height(), 10);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    DIBImage other;
    other.SetFileName(source);
    EXPECT_EQ(PngCodec::ReadPreview(other, nullptr, 10, 10), 2);
}

} // namespace
