// JPEG reading against djpeg: the same library with the same settings must give the
// same pixels, for every variant cjpeg writes and every decoding option of both sets.
#include "codecs/jpeg_codec.h"
#include "codecs/jpeg_options.h"
#include "color/quantizer.h"
#include "jpeg_tiff_test_helpers.h"

#include <algorithm>
#include <cstring>
#include <functional>

// SimulateInterrupt comes before Read in the cancel tests below, so the request is already waiting
// when decoding starts.
void SimulateInterrupt();

namespace {
using namespace jttest;
using testsupport::ImConvert;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Fixture for the comparisons with the command-line tools: Make encodes with cjpeg, Djpeg gives
// the reference pixels and Read runs the codec into image. The folder and the source picture are
// shared by the whole suite, while state and image are new for each test.
class JpegRead : public ::testing::Test {
  protected:
    static inline std::string dir, source;
    // Runs once per suite, and once more for JpegTruncated, which inherits it. The 300 x 200
    // source made here is the size that later tests expect as numbers.
    static void SetUpTestSuite() {
        dir = testsupport::TempDir("jpeg-read");
        source = dir + "/source.ppm";
        Tool(ImConvert() + " rose: -resize 300x200! " + Q(source));
        // The fixed palette as a map file for djpeg -map.
        std::string ppm = "P6\n16 1\n255\n";
        // The map is a binary PPM one row high: after the header come 16 x 3 = 48 bytes in red,
        // green, blue order. RGBQUAD keeps blue first in memory, so the components are added by
        // name and not copied as a block.
        for (int i = 0; i < 16; ++i) {
            const RGBQUAD& c = Vga16Palette()[i];
            ppm += char(c.rgbRed);
            ppm += char(c.rgbGreen);
            ppm += char(c.rgbBlue);
        }
        WriteFile(dir + "/vga16.ppm", ppm);
    }
    CodecTestState state;
    DIBImage image;

    // An empty from means the shared source picture. The name decides the path, so a second call
    // with the same name overwrites the earlier file.
    std::string Make(const std::string& name, const std::string& cjpegArgs,
                     const std::string& from = "") {
        std::string path = dir + "/" + name + ".jpg";
        Tool("cjpeg " + cjpegArgs + " -outfile " + Q(path) + " " + Q(from.empty() ? source : from));
        return path;
    }

    // Decodes with djpeg and fills w and h from the picture it wrote. Exit status 0 is required,
    // and djpeg ends with 2 after a library warning, so this serves undamaged files only. Every
    // call writes the same output file, which is why the pixels are returned in memory.
    std::vector<uint8_t> Djpeg(const std::string& path, const std::string& args, int& w, int& h) {
        std::string out = dir + "/djpeg.pnm";
        std::vector<uint8_t> rgb;
        std::string command = "djpeg " + args + " -outfile " + Q(out) + " " + Q(path);
        EXPECT_EQ(testsupport::Run(command), 0) << command;
        EXPECT_TRUE(ReadPnm(out, w, h, rgb)) << command;
        return rgb;
    }

    bool Read(const std::string& path) { return ReadAs(JpegCodec::Read, image, path); }

    // Decodes the file both ways and compares size, pixels, file type and the absence of messages.
    // The ASSERT leaves only this helper: after a failed Read the calling test goes on with
    // whatever image then holds. Grey cases compare as well, since both sides are taken as three
    // bytes a pixel.
    void ExpectSameAsDjpeg(const std::string& path, const std::string& djpegArgs) {
        SCOPED_TRACE(djpegArgs);
        int w = 0, h = 0;
        std::vector<uint8_t> expected = Djpeg(path, djpegArgs, w, h);
        ASSERT_TRUE(Read(path));
        EXPECT_EQ(image.Width(), w);
        EXPECT_EQ(image.Height(), h);
        EXPECT_TRUE(ImageRgb(image) == expected) << "pixels differ from djpeg " << djpegArgs;
        EXPECT_EQ(image.FileType(), kTypeJpeg);
        EXPECT_TRUE(ShownTexts().empty());
    }
};

// Decodes one file per cjpeg variant with the default settings. At 2x2 sampling a row of 300
// pixels has 19 MCUs of 16 pixels, so the restart interval of 7 blocks does not line up with row
// ends, while "-restart 1" puts a marker after each MCU row.
TEST_F(JpegRead, EveryVariantCjpegWritesDecodesAsDjpegDoes) {
    const struct {
        const char* name;
        const char* args;
    } variants[] = {
        {"baseline", ""},
        {"progressive", "-progressive"},
        {"grey", "-grayscale"},
        {"restart", "-restart 1"},
        {"restart-blocks", "-restart 7B"},
        {"s420", "-sample 2x2"},
        {"s422", "-sample 2x1"},
        {"s444", "-sample 1x1"},
        {"optimised", "-optimize -quality 95"},
        {"arithmetic", "-arithmetic"},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        std::string path = Make(v.name, v.args);
        ExpectSameAsDjpeg(path, "-ppm");
        EXPECT_TRUE(image.IsTrueColor()) << "grey files too become 24-bit pictures";
        int nw, nh;
        // The natural size is that of the file, here the 300 x 200 of the source.
        image.GetNaturalSize(nw, nh);
        EXPECT_EQ(nw, 300);
        EXPECT_EQ(nh, 200);
    }
}

TEST_F(JpegRead, GreyFileWithoutQuantizingHasEqualComponents) {
    std::string path = Make("grey-equal", "-grayscale");
    ASSERT_TRUE(Read(path));
    ASSERT_TRUE(image.IsTrueColor());
    std::vector<uint8_t> rgb = ImageRgb(image);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        ASSERT_EQ(rgb[i], rgb[i + 1]);
        ASSERT_EQ(rgb[i], rgb[i + 2]);
    }
}

// Each decoding option of a set, with the djpeg switches that ask the library for the
// same thing. Run for the Normal and the Preview set.
struct OptionCase {
    // Shown in the trace, so that a failure names its case.
    const char* name;
    // Changes a default-constructed set, so a case states only what differs from the defaults.
    std::function<void(JpegDecodeSet&)> set;
    // Must run after the case's CodecTestState is made, as it writes to the global settings. A
    // null here becomes an empty function, which the loop tests before calling.
    std::function<void()> quantize; // settings around the set, or null
    // May hold the marker @VGA for the palette map file. Its path depends on the temporary folder,
    // which is not known yet when this table is initialised, so the test puts it in later.
    const char* djpeg;
    // True when the result must be a palette picture, false when it must be 24-bit.
    bool palette;
};

// The two cases with values out of range (denominator 3, DCT method 7) expect plain "-ppm", the
// same as the defaults. The cases without quantizing come first, then those that set
// NeedQuantizeRead.
const OptionCase kOptionCases[] = {
    {"defaults", [](JpegDecodeSet&) {}, nullptr, "-ppm", false},
    {"scale 1/2", [](JpegDecodeSet& s) { s.denom = 2; }, nullptr, "-ppm -scale 1/2", false},
    {"scale 1/4", [](JpegDecodeSet& s) { s.denom = 4; }, nullptr, "-ppm -scale 1/4", false},
    {"scale 1/8", [](JpegDecodeSet& s) { s.denom = 8; }, nullptr, "-ppm -scale 1/8", false},
    {"bad denominator reads as 1", [](JpegDecodeSet& s) { s.denom = 3; }, nullptr, "-ppm", false},
    {"integer fast", [](JpegDecodeSet& s) { s.dctMethod = 1; }, nullptr, "-ppm -dct fast", false},
    {"floating point", [](JpegDecodeSet& s) { s.dctMethod = 2; }, nullptr, "-ppm -dct float",
     false},
    {"bad DCT reads as accurate", [](JpegDecodeSet& s) { s.dctMethod = 7; }, nullptr, "-ppm",
     false},
    {"fast upsampling", [](JpegDecodeSet& s) { s.fastUpsampling = 1; }, nullptr, "-ppm -nosmooth",
     false},
    {"load grayscale", [](JpegDecodeSet& s) { s.loadGray = 1; }, nullptr, "-pnm -grayscale", false},
    {"two-pass built palette", [](JpegDecodeSet&) {},
     [] {
         settings.NeedQuantizeRead = 1;
         settings.NColorsCreatePal = 64;
     },
     "-ppm -colors 64", true},
    {"one-pass built palette", [](JpegDecodeSet& s) { s.onePass = 1; },
     [] {
         // The one-pass quantizer builds an even grid of levels per component instead of studying
         // the picture: 64 colours are 4 x 4 x 4.
         settings.NeedQuantizeRead = 1;
         settings.NColorsCreatePal = 64;
     },
     "-ppm -colors 64 -onepass", true},
    {"one-pass fast dithering",
     [](JpegDecodeSet& s) {
         s.onePass = 1;
         s.fastDither = 1;
     },
     [] {
         // 100 colours do not make a cube, so the components get unequal numbers of levels, 5 x 5
         // x 4. This also covers a grid that is not the same in all directions.
         settings.NeedQuantizeRead = 1;
         settings.NColorsCreatePal = 100;
     },
     "-ppm -colors 100 -onepass -dither ordered", true},
    {"two-pass without dithering", [](JpegDecodeSet&) {},
     [] {
         settings.NeedQuantizeRead = 1;
         settings.NColorsCreatePal = 256;
         settings.UseDithering = 0;
     },
     "-ppm -colors 256 -dither none", true},
    {"fixed palette", [](JpegDecodeSet&) {},
     [] {
         settings.NeedQuantizeRead = 1;
         settings.UseSysPalette = 1;
     },
     "-ppm -map @VGA", true},
    {"fixed palette without dithering", [](JpegDecodeSet& s) { s.onePass = 1; },
     [] {
         // This case also asks for one pass, yet the djpeg switches have no -onepass: with a
         // palette given, the choice of passes must not change the pixels.
         settings.NeedQuantizeRead = 1;
         settings.UseSysPalette = 1;
         settings.UseDithering = 0;
     },
     "-ppm -map @VGA -dither none", true},
    {"grey levels", [](JpegDecodeSet& s) { s.loadGray = 1; },
     [] {
         settings.NeedQuantizeRead = 1;
         settings.NColorsCreatePal = 16;
     },
     "-pnm -grayscale -colors 16", true},
    {"scaled and quantized", [](JpegDecodeSet& s) { s.denom = 4; },
     [] {
         settings.NeedQuantizeRead = 1;
         settings.NColorsCreatePal = 32;
     },
     "-ppm -scale 1/4 -colors 32", true},
};

// Runs each case once per set, choosing the set through JpegDecompressionSetup. Both go through
// the ordinary Read; the quiet ReadPreview is tested separately.
TEST_F(JpegRead, EachOptionOfBothSetsMatchesDjpeg) {
    std::string path = Make("options", "-sample 2x2");
    for (int index : {kJpegSetNormal, kJpegSetPreview}) {
        for (const OptionCase& c : kOptionCases) {
            SCOPED_TRACE(std::string(index ? "Preview: " : "Normal: ") + c.name);
            // A fresh state for every case: quantize changes the global settings and nothing in
            // the loop puts them back, so without it one case's palette settings would reach the
            // next.
            CodecTestState local;
            JpegDecodeSet set; // fancy upsampling, accurate DCT, full size, no grey
            c.set(set);
            StoreJpegDecodeSet(index, set);
            // The other set gets values that would show if it were used by mistake.
            JpegDecodeSet other;
            // 1 - index is the other set, as the two indices are 0 and 1. Scale 1/8 and grey would
            // change both size and colours, so a read from the wrong set cannot pass unnoticed.
            other.denom = 8;
            other.loadGray = 1;
            StoreJpegDecodeSet(1 - index, other);
            settings.JpegDecompressionSetup = index;
            if (c.quantize) c.quantize();
            std::string args = c.djpeg;
            size_t at = args.find("@VGA");
            // Replaces the four characters of @VGA with the quoted path of the map written in
            // SetUpTestSuite.
            if (at != std::string::npos) args.replace(at, 4, Q(dir + "/vga16.ppm"));
            ExpectSameAsDjpeg(path, args);
            EXPECT_EQ(!image.IsTrueColor(), c.palette);
        }
    }
}

// A run's own scale stands in for the loading options' (which say 1/8 here), and a sink
// gets the rows of the whole picture band by band, in order.
TEST_F(JpegRead, ARunsScaleAndItsRowSink) {
    std::string path = Make("run-scale", "-sample 2x2");
    JpegDecodeSet eighth;
    eighth.denom = 8;
    StoreJpegDecodeSet(kJpegSetNormal, eighth);
    settings.JpegDecompressionSetup = kJpegSetNormal;
    // The heights are 200, 100 and 50, none of them a multiple of the 24 rows in a band, so the
    // last band is short at every scale.
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        int w = 0, h = 0;
        const std::vector<uint8_t> expected =
            Djpeg(path, scale == 1 ? "-ppm" : "-ppm -scale 1/" + std::to_string(scale), w, h);
        // Emptied first, so that the comparison cannot pass on the pixels of the previous scale.
        image.Clear();
        CodecRun run(image, CodecMode::Read, path, path, ProgramReporter());
        run.SetReadScale(scale);
        ASSERT_TRUE(JpegCodec::Read(run));
        EXPECT_TRUE(ImageRgb(image) == expected);

        // Bands of 24 rows: the library's strips of 16 rows end inside them.
        struct Collect final : RowSink {
            std::vector<uint8_t> rgb;
            int next = 0, bands = 0, height = 0;
            bool Rows(DIBImage& band, int first, int count, int total) override {
                // The first row of a band must be the number of rows already received, which rules
                // out gaps, repeats and bands out of order.
                EXPECT_EQ(first, next);
                EXPECT_LE(count, 24);
                height = total;
                const std::vector<uint8_t> rows = ImageRgb(band);
                // Only count rows are taken, because the band picture may be higher than its last
                // filling. At full size eight bands bring 192 rows and the ninth only 8.
                rgb.insert(rgb.end(), rows.begin(),
                           rows.begin() + ptrdiff_t(count) * band.Width() * 3);
                next += count;
                ++bands;
                return true;
            }
        } sink;
        DIBImage band;
        // The second run reads into its own picture, band, so its rows can only have come through
        // the sink.
        CodecRun streamed(band, CodecMode::Read, path, path, ProgramReporter());
        streamed.SetReadScale(scale);
        streamed.SetRowSink(&sink, 24);
        ASSERT_TRUE(JpegCodec::Read(streamed));
        EXPECT_EQ(sink.height, h);
        EXPECT_EQ(sink.next, h);
        // Rounded up: 200 rows give (200 + 23) / 24 = 9 bands, 100 rows give 5 and 50 rows give 3.
        EXPECT_EQ(sink.bands, (h + 23) / 24);
        EXPECT_TRUE(sink.rgb == expected);
    }
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(JpegRead, FixedPaletteLoadsWithTheSixteenColourTable) {
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 1;
    // Colour and grey files must both get the same fixed table; a grey file does not get a palette
    // of greys.
    for (const char* args : {"", "-grayscale"}) {
        SCOPED_TRACE(args);
        ASSERT_TRUE(Read(Make("vga", args)));
        ASSERT_EQ(image.NumColors(), 16);
        RGBQUAD table[256];
        image.GetColorTable(table);
        // The order of the entries counts too, since the pixels are indices into this table. Only
        // the first 16 of the 256 places are compared, as NumColors is 16.
        EXPECT_EQ(std::memcmp(table, Vga16Palette(), 16 * sizeof(RGBQUAD)), 0);
        for (uint8_t i : ImageIndices(image))
            ASSERT_LT(i, 16);
    }
}

TEST_F(JpegRead, BuiltPaletteHasAtMostTheAskedColours) {
    settings.NeedQuantizeRead = 1;
    settings.NColorsCreatePal = 40;
    ASSERT_TRUE(Read(Make("built", "")));
    ASSERT_FALSE(image.IsTrueColor());
    // An upper limit and not an exact number, because the quantizer may find use for fewer
    // colours. The loop then checks that no pixel points past the table actually made.
    EXPECT_LE(image.NumColors(), 40);
    for (uint8_t i : ImageIndices(image))
        ASSERT_LT(i, image.NumColors());
}

TEST_F(JpegRead, CaptionsFollowTheDecompression) {
    struct Captions final : BoxReporter {
        std::vector<std::string> shown;
        void Caption(const std::string& text) override { shown.push_back(text); }
    } captions;
    // Installs the reporter for the reads that follow; captions must outlive its installation.
    InstallCodecReporter(&captions);
    std::string path = Make("captions", "");
    ASSERT_TRUE(Read(path));
    EXPECT_EQ(captions.shown, (std::vector<std::string>{"starting decompression...",
                                                        "finishing decompression..."}));
    // Cleared so that the list can only hold captions of the quiet read.
    captions.shown.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 100, 100), 0);
    std::fclose(f);
    EXPECT_TRUE(captions.shown.empty()) << "the quiet read shows nothing";
    // captions is a local of this test, so the installed pointer is taken back before it goes out
    // of scope.
    InstallCodecReporter(nullptr);
}

// Adds a file cut off in the middle of its coded data. The headers are whole, so decoding starts
// normally, and the library warns only when the data run out.
class JpegTruncated : public JpegRead {
  protected:
    std::string path;
    void SetUp() override {
        std::string full = Make("whole", "");
        std::vector<uint8_t> bytes = ReadFile(full);
        // Multiplied before dividing, to lose less to rounding: 1005 bytes keep 603. The end of
        // the file, EOI included, is gone.
        bytes.resize(bytes.size() * 6 / 10);
        path = dir + "/truncated.jpg";
        WriteFile(path, bytes);
    }
};

TEST_F(JpegTruncated, GoingOnAfterTheWarningKeepsThePicture) {
    // The question is whether to abort, so No means going on. The answer has to be queued before
    // the read that asks.
    steering::QueueMessageBoxAnswer(IDNO);
    ASSERT_TRUE(Read(path));
    EXPECT_EQ(image.Width(), 300);
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"Premature end of JPEG file.\nAbort decompression?"})
        << "one question however many warnings follow";
}

TEST_F(JpegTruncated, AbortingAtTheWarningFailsAndKeepsTheRowsRead) {
    // Yes stops at the first warning: the read fails, but the picture block with the rows decoded
    // until then stays.
    steering::QueueMessageBoxAnswer(IDYES);
    EXPECT_FALSE(Read(path));
    EXPECT_TRUE(image.HasBlock());
    EXPECT_EQ(ShownTexts().size(), 1u);
}

TEST_F(JpegTruncated, QuietReadReportsTheWarningAsOne) {
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The quiet read's results as these tests use them: 0 for a clean decode, 1 for a picture with
    // warnings, 2 for a failure. It has nobody to ask, so it goes on after the warning.
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 100, 100), 1);
    std::fclose(f);
    EXPECT_TRUE(image.HasBlock());
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(JpegRead, LibraryErrorsShowTheLibrarysText) {
    std::string png = dir + "/not.jpg";
    // The png: prefix sets the format in spite of the .jpg name. A PNG file starts with 0x89 and
    // the letter P, 0x50, which are the two bytes in the expected text.
    Tool(ImConvert() + " rose: png:" + Q(png));
    EXPECT_FALSE(Read(png));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not a JPEG file: starts with 0x89 0x50"});
    EXPECT_FALSE(image.HasBlock());

    // Quiet: no message, result 2, nothing left behind.
    steering::ClearShownMessageBoxes();
    FILE* f = std::fopen(png.c_str(), "rb");
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 50, 50), 2);
    std::fclose(f);
    EXPECT_FALSE(image.HasBlock());
    EXPECT_TRUE(ShownTexts().empty());
}

// Frame size bytes of the first SOF marker.
size_t FrameSizeOffset(const std::vector<uint8_t>& b) {
    // Starts at 2 to pass over SOI. After the two marker bytes come two of length and one of
    // precision, so the height is at i + 5 and the width at i + 7. Only baseline (C0) and
    // progressive (C2) frames are found.
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i + 5;
    // 0 means no such frame. WithFrameSize does not test for it, so it must be given a file that
    // has one.
    return 0;
}

// Works on its own copy, taken by value. Height comes before width, each with the high byte first:
// 60000 is 0xEA60 and is written as EA 60. The coded data stay those of the small picture.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> b, int w, int h) {
    size_t at = FrameSizeOffset(b);
    b[at] = uint8_t(h >> 8);
    b[at + 1] = uint8_t(h);
    b[at + 2] = uint8_t(w >> 8);
    b[at + 3] = uint8_t(w);
    return b;
}

TEST_F(JpegRead, HostileSizesAreRefusedBeforeTheLibraryAllocates) {
    // 64 MiB, while 60000 x 60000 pixels in 24 bits need 10.8 GB.
    SetAllocationCeiling(uint64_t(64) << 20);
    std::string big = dir + "/big.jpg";
    WriteFile(big, WithFrameSize(ReadFile(Make("small", "")), 60000, 60000));
    EXPECT_FALSE(Read(big));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not enough memory !"});

    // Scaled to 1/8 the picture would fit, but the progressive coefficient buffer would
    // not: the library's memory limit ends it.
    steering::ClearShownMessageBoxes();
    JpegDecodeSet s;
    // At 1/8 the 20000 x 20000 picture is 2500 x 2500, about 19 MB and under the ceiling. The
    // coefficients are kept at full size: with 2x2 sampling 1.5 per pixel at two bytes each, about
    // 1.2 GB.
    s.denom = 8;
    StoreJpegDecodeSet(kJpegSetNormal, s);
    settings.JpegDecompressionSetup = 0;
    std::string deep = dir + "/deep.jpg";
    WriteFile(deep, WithFrameSize(ReadFile(Make("small-p", "-progressive")), 20000, 20000));
    EXPECT_FALSE(Read(deep));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Backing store not supported"});
}

TEST_F(JpegRead, TooManyScansEndTheRead) {
    // Repeat the last scan of a progressive file: every copy is a further scan.
    std::vector<uint8_t> b = ReadFile(Make("scans", "-progressive"));
    size_t lastSos = 0;
    // Keeps the last match. Inside coded data a 0xFF is followed by a stuffed zero or a restart
    // marker, so FF DA there can only be a real start of scan.
    for (size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA) lastSos = i;
    ASSERT_GT(lastSos, 0u);
    // cjpeg ends the file with the two bytes of EOI. They are left out of both parts and added
    // once after the copies, or the decoder would stop at the first one.
    size_t eoi = b.size() - 2;
    std::vector<uint8_t> scan(b.begin() + long(lastSos), b.begin() + long(eoi));
    std::vector<uint8_t> hostile(b.begin(), b.begin() + long(eoi));
    // 600 copies pass the limit of 500 whatever number of scans the file had. Each copy begins at
    // its SOS and goes on using the Huffman tables defined before it.
    for (int i = 0; i < 600; ++i)
        hostile.insert(hostile.end(), scan.begin(), scan.end());
    hostile.insert(hostile.end(), {0xFF, 0xD9});
    std::string path = dir + "/many-scans.jpg";
    WriteFile(path, hostile);

    steering::QueueMessageBoxAnswer(IDNO); // go on after the progression warning
    EXPECT_FALSE(Read(path));
    std::vector<std::string> texts = ShownTexts();
    ASSERT_FALSE(texts.empty());
    // The last text is the error; the question about the repeated scans came before it.
    EXPECT_EQ(texts.back(), "Scan number 501 exceeds maximum scans (500)");
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 50, 50), 2);
    std::fclose(f);
}

TEST_F(JpegRead, OutOfMemoryForThePicture) {
    // The picture takes 300 x 200 x 3 = 180000 bytes, above the size given here.
    steering::FailAllocationsFrom(100000);
    EXPECT_FALSE(Read(Make("oom", "")));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not enough memory !"});
    EXPECT_FALSE(image.HasBlock());
}

TEST_F(JpegRead, CancelLeavesTheDocumentEmpty) {
    // A progressive file has to be read through all its scans before the final rows come out, so
    // the waiting cancel strikes while there is no picture yet. Compare the next test, where rows
    // already exist.
    for (bool twoPass : {false, true}) {
        SCOPED_TRACE(twoPass ? "two-pass quantizing" : "plain");
        settings.NeedQuantizeRead = twoPass;
        SimulateInterrupt();
        EXPECT_FALSE(Read(Make("cancel", "-progressive")));
        EXPECT_FALSE(image.HasBlock());
        EXPECT_TRUE(ShownTexts().empty());
    }
    // The next read is not affected.
    EXPECT_TRUE(Read(Make("after-cancel", "")));
}

// A cancel while rows come out keeps the rows read so far, as after a library error.
TEST_F(JpegRead, CancelKeepsTheRowsReadSoFar) {
    const std::string tall = dir + "/tall.ppm";
    // Ten times the height of the usual source, and baseline, so rows come out early and many are
    // still to come when the cancel is noticed.
    Tool(ImConvert() + " rose: -resize 300x2000! " + Q(tall));
    const std::string path = Make("cancel-rows", "", tall);
    int w = 0, h = 0;
    std::vector<uint8_t> whole = Djpeg(path, "", w, h);
    SimulateInterrupt();
    EXPECT_FALSE(Read(path));
    EXPECT_TRUE(ShownTexts().empty());
    ASSERT_TRUE(image.HasBlock());
    EXPECT_EQ(image.Width(), w);
    EXPECT_EQ(image.Height(), h);
    EXPECT_FALSE(image.IsLocked());
    // The first rows are the picture's, the last ones were never decoded.
    std::vector<uint8_t> got = ImageRgb(image);
    const size_t row = size_t(w) * 3;
    // 16 rows are one MCU row at the default 2x2 sampling, the least the decoder can have
    // delivered. The last row is still zero, so unread rows must not hold leftover memory.
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + long(row * 16), whole.begin()));
    EXPECT_TRUE(std::all_of(got.end() - long(row), got.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(JpegRead, MissingFile) {
    EXPECT_FALSE(Read(dir + "/missing.jpg"));
    EXPECT_TRUE(ShownTexts().empty()) << "the open failure itself is reported by the dispatch";
}

TEST_F(JpegRead, Probes) {
    std::string path = Make("probe", "");
    image.SetFileName(path);
    EXPECT_EQ(JpegCodec::Probe(image), kTypeJpeg);
    EXPECT_EQ(JpegCodec::ProbeWithSize(image), kTypeJpeg);
    int w, h;
    // The size comes from ProbeWithSize, so it is asked for only after that call.
    image.GetFileSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);

    // Only the signature: the plain probe takes it, the full one does not.
    std::string sig = dir + "/sig.jpg";
    // SOI and the first byte of a next marker, with no frame header to take a size from.
    WriteFile(sig, std::vector<uint8_t>{0xFF, 0xD8, 0xFF});
    image.SetFileName(sig);
    EXPECT_EQ(JpegCodec::Probe(image), kTypeJpeg);
    EXPECT_EQ(JpegCodec::ProbeWithSize(image), kTypeUnknown);

    image.SetFileName(source);
    EXPECT_EQ(JpegCodec::Probe(image), kTypeUnknown);
    EXPECT_EQ(JpegCodec::ProbeWithSize(image), kTypeUnknown);
    image.SetFileName(dir + "/missing.jpg");
    // A file that cannot be opened has its own result, apart from the unknown type given for the
    // readable PPM above.
    EXPECT_EQ(JpegCodec::Probe(image), kTypeCannotOpen);
    EXPECT_EQ(JpegCodec::ProbeWithSize(image), kTypeCannotOpen);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(JpegRead, PreviewDecodesSmallAndShrinksIntoTheBox) {
    std::string bigSource = dir + "/big.ppm";
    Tool(ImConvert() + " rose: -resize 1200x900! " + Q(bigSource));
    std::string path = Make("preview", "", bigSource);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The box allows 1/12 of 1200 x 900. The library's 1/8 gives 150 x 113, so a further shrink is
    // needed to reach the 100 x 75 checked below, while the natural size stays that of the file.
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 100, 100), 0);
    EXPECT_GE(std::ftell(f), 0) << "the stream stays open for the caller";
    std::fclose(f);
    int nw, nh;
    image.GetNaturalSize(nw, nh);
    EXPECT_EQ(nw, 1200);
    EXPECT_EQ(nh, 900);
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 75);

    // The quiet read follows the palette settings as well.
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 1;
    f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 400, 400), 0);
    std::fclose(f);
    EXPECT_EQ(image.NumColors(), 16);

    // Quantizing is switched off again, so that the grey result is checked as 24-bit pixels.
    settings.NeedQuantizeRead = 0;
    settings.ImagePreviewGray = 1;
    f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 1200, 900), 0);
    std::fclose(f);
    EXPECT_EQ(image.Width(), 1200) << "r = 1: full size";
    std::vector<uint8_t> rgb = ImageRgb(image);
    for (size_t i = 0; i < rgb.size(); i += 3)
        ASSERT_EQ(rgb[i], rgb[i + 1]);

    // Not a JPEG: 2, and the stream is left for the next reader.
    f = std::fopen(source.c_str(), "rb");
    EXPECT_EQ(JpegCodec::ReadPreview(image, f, 100, 100), 2);
    std::fclose(f);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(JpegRead, TemporaryFolderIsNotNeeded) {
    // The library keeps its work arrays in memory: no files appear in TmpPath, and a
    // folder that does not exist changes nothing.
    std::string tmp = testsupport::TempDir("jpeg-tmp");
    settings.TmpPath = tmp + "/";
    // Progressive input together with two-pass quantizing is the demanding case: the library must
    // hold the coefficients of the whole picture and its full-size rows between the passes.
    settings.NeedQuantizeRead = 1;
    ASSERT_TRUE(Read(Make("tmp", "-progressive")));
    settings.TmpPath = "/nonexistent/folder/";
    ASSERT_TRUE(Read(Make("tmp", "-progressive")));
    std::string listing;
    // -A lists hidden files too but not the . and .. entries, so an empty folder gives empty
    // output.
    testsupport::Run("ls -A " + Q(tmp), &listing);
    EXPECT_EQ(listing, "");
}

} // namespace
