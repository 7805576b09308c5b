// Reading GIF files made by other tools and by hand, compared pixel by pixel with what
// ImageMagick and giflib decode from the same files.
#include "gif_test_helpers.h"

#include "color/quantizer.h"
#include "platform/kernel.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace giftest;
using testsupport::ImConvert;

// Declared by hand and outside the unnamed namespace on purpose: inside it, the name would have
// internal linkage and would not link to the definition elsewhere.
void SimulateInterrupt();

namespace {

// Fixture for the reading tests. The global settings object and the recorded message boxes outlive
// a single test, so both are brought to a known state before the test body runs.
class GifRead : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::TempDir("gif-read");
        // The copy must be taken before the two overrides below, since TearDown writes it back
        // whole. That also undoes whatever a test body changes, such as UseDithering.
        saved = settings;
        // With quantizing on, a picture would come back in a fixed palette, and the comparisons
        // with other decoders need the file's own colours.
        settings.NeedQuantizeRead = 0;
        settings.UseSysPalette = 0;
        steering::ClearShownMessageBoxes();
        steering::ClearMessageBoxAnswers();
    }
    void TearDown() override {
        settings = saved;
        steering::ClearMessageBoxAnswers();
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string Make(const std::string& name, const Bytes& bytes) const {
        std::string p = Path(name);
        testsupport::WriteFile(p, bytes);
        return p;
    }
    // Makes a file with a shell command in which %o stands for the output path.
    std::string Tool(const std::string& name, std::string command) const {
        std::string out = Path(name);
        // The search restarts at the beginning after a replacement, so the loop ends only if the
        // quoted path does not itself contain %o. A command may name %o more than once.
        for (size_t at; (at = command.find("%o")) != std::string::npos;)
            command.replace(at, 2, Q(out));
        // The parentheses make a pipeline or an && list one unit for the shell. EXPECT is used
        // because ASSERT macros need a function returning void, so after a failed command the path
        // is still returned.
        EXPECT_EQ(testsupport::Run("(" + command + ")"), 0) << command;
        return out;
    }
    // Reads the file with our reader and with ImageMagick and giflib; all must agree.
    void ExpectSameAsTools(const std::string& path, int expectedType = 0, bool giflib = true) {
        SCOPED_TRACE(path);
        DIBImage image;
        // A fatal failure leaves only this helper, not the calling test, so a loop over many files
        // still goes on to the next one.
        ASSERT_TRUE(ReadGif(image, path)) << LastBox();
        // Zero means the caller does not care about the type. Elsewhere 3 stands for an 87a file
        // and 4 for an 89a file.
        if (expectedType) {
            EXPECT_EQ(image.FileType(), expectedType);
        }
        int w = 0, h = 0;
        std::vector<uint8_t> im;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, im));
        int ow = 0, oh = 0;
        image.GetSize(ow, oh);
        // The pixel buffers carry no dimensions: a plain red 20x10 picture and a 10x20 one hold
        // the same bytes. Width and height therefore have to be compared on their own.
        ASSERT_EQ(ow, w);
        ASSERT_EQ(oh, h);
        Bytes ours = ImageRgb(image);
        EXPECT_TRUE(ours == im) << "differs from ImageMagick";
        if (giflib) {
            Bytes gl;
            ASSERT_TRUE(GiflibPixels(path, Path("giflib.rgb"), gl));
            EXPECT_TRUE(ours == gl) << "differs from giflib";
        }
        // The list is not cleared here, so a box shown by an earlier read in the same test fails
        // this check too.
        EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
    }

    std::string dir;
    Settings saved;
};

std::string Convert() {
    return ImConvert();
}

} // namespace

TEST_F(GifRead, FilesOfOtherToolsDecodeAsTheyDo) {
    ASSERT_FALSE(Convert().empty());
    const std::string im = Convert();
    // The fixed seed keeps the noise the same from run to run. The string has no output name
    // because the cases append their own options and %o.
    const std::string noise = im + " -size 300x200 xc: -seed 7 +noise Random";
    struct Case {
        const char* name;
        std::string command;
        int type;
    } cases[] = {
        {"im2.gif", im + " -size 61x37 gradient:red-blue -colors 2 %o", 4},
        {"im4.gif", im + " -size 61x37 gradient:red-blue -colors 4 %o", 4},
        {"im16.gif", im + " -size 61x37 gradient:yellow-navy -colors 16 %o", 4},
        {"im256.gif", im + " -size 97x67 -seed 3 plasma: -colors 256 %o", 4},
        {"im-interlaced.gif", im + " -size 97x67 -seed 3 plasma: -colors 64 -interlace GIF %o", 4},
        // A noise picture fills the 4096-entry table many times over.
        {"noise256.gif", noise + " -colors 256 %o", 4},
        {"noise-interlaced.gif", noise + " -colors 200 -interlace GIF %o", 4},
        {"tall.gif", im + " -size 3x301 gradient:red-blue -colors 8 -interlace GIF %o", 4},
        {"pam.gif", im + " -size 50x31 gradient:red-green -colors 7 ppm:- | pamtogif >%o", 3},
        {"pam-interlaced.gif",
         im + " -size 50x31 gradient:red-green -colors 9 ppm:- | pamtogif -interlace >%o", 3},
        // Uncompressed: a clear code before the table would grow.
        {"pam-nolzw.gif",
         im + " -size 50x31 gradient:red-green -colors 30 ppm:- | pamtogif -nolzw >%o", 3},
        {"gif2rgb.gif", // giflib's own quantizer and encoder
         im + " -size 40x30 -seed 5 plasma: -depth 8 rgb:" + Path("src.rgb") +
             " && gif2rgb -1 -c 6 -s 40 30 <" + Path("src.rgb") + " >%o",
         0},
        {"giftool-interlaced.gif",
         im + " -size 45x23 gradient:red-blue -colors 5 gif:- | giftool -i 1 >%o", 3},
    };
    // The files share one directory, so the names in the table must differ; giflib.rgb, in
    // contrast, is overwritten for each file.
    for (const Case& c : cases)
        ExpectSameAsTools(Tool(c.name, c.command), c.type);
}

TEST_F(GifRead, ColourCountsFromTwoTo256) {
    // The counts sit on and beside powers of two, because a GIF colour table has a power-of-two
    // size: 17 colours need a table of 32, and 129 need 256.
    for (int n : {2, 3, 4, 5, 8, 16, 17, 31, 64, 128, 129, 256}) {
        std::string path =
            Tool("n" + std::to_string(n) + ".gif",
                 Convert() + " -size 64x40 -seed 9 plasma: -colors " + std::to_string(n) + " %o");
        ExpectSameAsTools(path);
        DIBImage image;
        ASSERT_TRUE(ReadGif(image, path));
        std::string count;
        testsupport::Run(Convert() + " " + Q(path) + " -format %k info:", &count);
        // Only a lower bound holds, since the table may be padded: a picture with 5 distinct
        // colours needs a table of 8 entries.
        EXPECT_GE(image.NumColors(), std::stoi(count)) << n;
        EXPECT_LE(image.NumColors(), 256);
    }
}

TEST_F(GifRead, LocalColourTableReplacesTheGlobalOne) {
    std::string builderScript = "screen width 4\nscreen height 2\nscreen map\n"
                       "\trgb 1 2 3 is a\n\trgb 4 5 6 is b\nend\n"
                       "image\nimage map\n"
                       "\trgb 255 0 0 is r\n\trgb 0 255 0 is g\n\trgb 0 0 255 is b\n"
                       "\trgb 9 9 9 is k\nend\n"
                       "image bits 4 by 2\nrgbk\nkbgr\n";
    testsupport::WriteFile(Path("local.txt"), builderScript);
    std::string path = Tool("local.gif", "gifbuild " + Path("local.txt") + " >%o");
    ExpectSameAsTools(path);
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, path));
    // The screen map has 2 colours and the image map 4, so this count alone shows which table was
    // taken.
    EXPECT_EQ(image.NumColors(), 4);
    // The extra parentheses stop the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(PixelRgb(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelRgb(image, 3, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(PixelRgb(image, 1, 1), (Rgb{0, 0, 255}));
}

TEST_F(GifRead, OnlyTheFirstImageIsRead) {
    std::string a = Tool("a.gif", Convert() + " -size 20x10 xc:red -colors 2 %o");
    std::string b = Tool("b.gif", Convert() + " -size 30x15 xc:blue -colors 2 %o");
    std::string both = Tool("both.gif", Convert() + " " + Q(a) + " " + Q(b) + " %o");
    ExpectSameAsTools(both, 4, false); // gif2rgb takes single images only
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, both));
    // The two source pictures differ in width (20 and 30) and in colour, so taking the second
    // image would fail here and on the next line.
    EXPECT_EQ(image.Width(), 20);
    EXPECT_EQ(PixelRgb(image, 5, 5), (Rgb{255, 0, 0}));
}

TEST_F(GifRead, TransparentIndexOnlyWhenTheControlExtensionSaysSo) {
    struct Case {
        const char* version;
        uint8_t packed;
        int expected;
    } cases[] = {
        {"89a", 0x01, 3}, // transparency flag: the index becomes the background
        {"89a", 0x00, 1}, // opaque: the screen's background stays
        {"89a", 0x0C, 1}, // other bits only
        {"87a", 0x01, 1}, // not read in 87a files
    };
    for (const Case& c : cases) {
        GifSpec s;
        s.version = c.version;
        // The background is 1 and the extension names index 3, so the result tells which of the
        // two the reader used.
        s.background = 1;
        s.beforeImage = ControlExtension(c.packed, 3);
        s.data = SubBlocks(PackCodes({4, 0, 1, 2, 3, 0, 1, 2, 3, 5}, 2));
        DIBImage image;
        ASSERT_TRUE(ReadGif(image, Make("gce.gif", BuildGif(s)))) << LastBox();
        EXPECT_EQ(image.BackgroundIndex(), c.expected) << c.version << int(c.packed);
        EXPECT_EQ(image.FileType(), std::string(c.version) == "87a" ? 3 : 4);
    }
    // ImageMagick marks a transparent colour the same way.
    std::string t = Tool("t.gif", Convert() + " -size 8x8 xc:red -fill blue -draw 'point 1,1' "
                                              "-transparent blue %o");
    // The converter chooses the palette order, so the expected index is taken from giflib's view
    // of the file and not assumed.
    int index = GiflibTransparentIndex(t);
    ASSERT_GE(index, 0);
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, t));
    EXPECT_EQ(image.BackgroundIndex(), index);
    EXPECT_EQ(PixelIndex(image, 1, 1), index);
}

TEST_F(GifRead, InterlacedRowsArriveInPassOrder) {
    // Height 10, file row i holds colour i: picture rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    GifSpec s;
    // One pixel a row makes one code equal one row, so the colour index directly gives the row's
    // position in the file.
    s.width = 1;
    s.height = 10;
    s.interlaced = true;
    s.globalColors.clear();
    for (int i = 0; i < 16; ++i)
        s.globalColors.push_back({uint8_t(i), 0, 0});
    s.minCodeSize = 4;
    // With minimum code size 4, the clear code is 1 << 4 = 16 and the end code 17. The ten values
    // define entries 18 to 26, below 32, so the codes stay 5 bits wide.
    std::vector<int> codes = {16};
    for (int i = 0; i < 10; ++i)
        codes.push_back(i);
    codes.push_back(17);
    s.data = SubBlocks(PackCodes(codes, 4));
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, Make("il.gif", BuildGif(s)))) << LastBox();
    // The passes start at rows 0, 4, 2 and 1 with steps 8, 8, 4 and 2. For height 10 that gives 0
    // 8, then 4, then 2 6, then 1 3 5 7 9.
    const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(PixelIndex(image, 0, order[i]), i) << i;
}

TEST_F(GifRead, CodeSizeGrowsAfterCodeSevenIsDefined) {
    // Clear, 1, 2, 3 in 3 bits; code 7 is then defined and 8 (the next free code, the
    // string-plus-first-byte case: "3 3") comes in 4 bits, then the end code.
    const Bytes data = {0x8C, 0x86, 0x05};
    // Codes fill the bytes from the lowest bit up: 4 + (1 << 3) + (2 << 6) + (3 << 9) + (8 << 12)
    // + (5 << 16) = 0x5868C, stored as 8C 86 05. This ties the packing helper to a stream worked
    // out by hand.
    ASSERT_EQ(PackCodes({4, 1, 2, 3, 8, 5}, 2), data);
    GifSpec s;
    // Entries 6 and 7 are "1 2" and "2 3", so code 8 yields two pixels. Three single codes plus
    // that string make the five pixels.
    s.width = 5;
    s.height = 1;
    s.data = SubBlocks(data);
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, Make("grow.gif", BuildGif(s)))) << LastBox();
    const int expected[5] = {1, 2, 3, 3, 3};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(PixelIndex(image, x, 0), expected[x]);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(GifRead, StreamWithoutLeadingClearCode) {
    GifSpec s;
    // The decoder must have its table and 3-bit code width ready before the first code, as no
    // clear code arrives to set them.
    s.data = SubBlocks(PackCodes({1, 2, 3, 0, 1, 2, 3, 0, 5}, 2));
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, Make("noclear.gif", BuildGif(s)))) << LastBox();
    EXPECT_EQ(PixelIndex(image, 0, 0), 1);
    // This is the eighth and last pixel, so the two checks cover both ends of the stream.
    EXPECT_EQ(PixelIndex(image, 3, 1), 0);
}

TEST_F(GifRead, TinySubBlocksCarryWideCodes) {
    // A 256-colour noise picture uses 9- to 12-bit codes; cut into 1- and 2-byte
    // sub-blocks it must decode exactly as before.
    std::string path = Tool("noise.gif", Convert() + " -size 120x80 xc: -seed 11 +noise Random "
                                                     "-colors 256 %o");
    DIBImage reference;
    ASSERT_TRUE(ReadGif(reference, path));
    Bytes expected = ImageRgb(reference);
    Bytes original = testsupport::ReadFile(path);
    // A code of 9 bits or more cannot fit in one byte, so with 1-byte sub-blocks every code
    // crosses a block boundary. Size 254 is the near-maximum case, as 255 is the limit.
    for (int blockSize : {1, 2, 3, 254}) {
        std::string p = Make("reblocked.gif", Reblock(original, blockSize));
        Bytes gl;
        // giflib must first decode the cut file to the same pixels; otherwise a mistake in Reblock
        // would look like one in the reader.
        ASSERT_TRUE(GiflibPixels(p, Path("g.rgb"), gl));
        ASSERT_EQ(gl, expected) << "giflib disagrees with the cut file " << blockSize;
        DIBImage image;
        ASSERT_TRUE(ReadGif(image, p)) << blockSize << LastBox();
        EXPECT_TRUE(ImageRgb(image) == expected) << blockSize;
        EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
    }
}

TEST_F(GifRead, FileWithoutColourTableIsGrey) {
    // First a colourful file, then one without any table: no colours carried over.
    std::string colourful = Tool("c.gif", Convert() + " -size 16x4 gradient:red-blue -colors 4 %o");
    // This read has to succeed, or there would be no earlier colours that could leak into the
    // second picture.
    DIBImage first;
    ASSERT_TRUE(ReadGif(first, colourful));
    GifSpec s;
    s.globalColors.clear();
    s.data = SubBlocks(PackCodes({4, 0, 1, 2, 3, 3, 2, 1, 0, 5}, 2));
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, Make("grey.gif", BuildGif(s)))) << LastBox();
    // The size comes from the flags, 2 << 0 = 2 entries, and the grey ramp over two entries is
    // just black and white. The data still uses values 0 to 3; only 0 and 1 are checked below.
    ASSERT_EQ(image.NumColors(), 2); // flags & 7 = 0 in the hand-made screen
    EXPECT_EQ(PixelRgb(image, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelRgb(image, 1, 0), (Rgb{255, 255, 255}));
}

TEST_F(GifRead, ValuesBeyondTheColourTableBecomeZero) {
    // A 2-colour table with minimum code size 2: raw values 2 and 3 name no colour.
    GifSpec s;
    // The minimum code size stays at 2, so values 2 and 3 are legal codes for the decompressor and
    // are replaced only when matched against the table.
    s.globalColors = {{10, 20, 30}, {40, 50, 60}};
    s.data = SubBlocks(PackCodes({4, 0, 1, 2, 3, 1, 3, 2, 0, 5}, 2));
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, Make("beyond.gif", BuildGif(s)))) << LastBox();
    ASSERT_EQ(image.NumColors(), 2);
    // Raw rows 0 1 2 3 and 1 3 2 0 become 0 1 0 0 and 1 0 0 0.
    const int expected[8] = {0, 1, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PixelIndex(image, i % 4, i / 4), expected[i]) << i;
}

TEST_F(GifRead, ProbeReportsTypeAndSize) {
    std::string a89 = Tool("p89.gif", Convert() + " -size 33x22 xc:red -colors 2 %o");
    std::string a87 = Tool("p87.gif", Convert() + " -size 33x22 xc:red ppm:- | pamtogif >%o");
    DIBImage image;
    image.SetFileName(a89);
    EXPECT_EQ(GifCodec::Probe(image), 4);
    int w, h;
    image.GetFileSize(w, h);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 22);
    image.SetFileName(a87);
    EXPECT_EQ(GifCodec::Probe(image), 3);
    image.SetFileName(Path("missing.gif"));
    EXPECT_EQ(GifCodec::Probe(image), 11);

    GifSpec s;
    s.data = SubBlocks(PackCodes({4, 0, 1, 2, 3, 0, 1, 2, 3, 5}, 2));
    // The header and sizes here are good, and only the code size is out of range, so a result of 0
    // shows that Probe looks as far as the image data's first byte.
    s.minCodeSize = 12;
    image.SetFileName(Make("bad.gif", BuildGif(s)));
    EXPECT_EQ(GifCodec::Probe(image), 0);
    image.SetFileName(Make("bmp.gif", Bytes{'B', 'M', 0, 0, 0, 0}));
    EXPECT_EQ(GifCodec::Probe(image), 0);
    // A complete header and 1x1 screen with the trailer straight after it: a GIF without an image
    // counts as unreadable, not as an 89a file.
    Bytes trailerOnly = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    image.SetFileName(Make("empty.gif", trailerOnly));
    EXPECT_EQ(GifCodec::Probe(image), 0);
}

TEST_F(GifRead, QuantizeOnLoadToTheFixedPalette) {
    std::string path = Tool("q.gif", Convert() + " -size 40x20 xc:'#F01010' -fill '#1010F0' "
                                                 "-draw 'rectangle 20,0 39,19' -colors 4 %o");
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 1;
    for (int dither : {0, 1}) {
        settings.UseDithering = dither;
        DIBImage image;
        ASSERT_TRUE(ReadGif(image, path)) << LastBox();
        ASSERT_EQ(image.NumColors(), 16);
        image.Lock();
        EXPECT_EQ(std::memcmp(image.ColorsPtr(), Vga16Palette(), 16 * 4), 0);
        image.Unlock();
        // Without dithering, a flat area maps to one palette entry: F01010 becomes pure red.
        // Dithering may mix entries within the area, so for that round only the index range below
        // is checked.
        if (!dither) {
            EXPECT_EQ(PixelRgb(image, 5, 5), (Rgb{255, 0, 0}));
            EXPECT_EQ(PixelRgb(image, 30, 5), (Rgb{0, 0, 255}));
        }
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_LT(PixelIndex(image, x, y), 16);
    }
}

TEST_F(GifRead, PreviewIsQuietAndShrinks) {
    std::string path = Tool("big.gif", Convert() + " -size 200x100 gradient:red-blue -colors 8 %o");
    DIBImage image;
    image.SetFileName(path);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The caller opens the stream and closes it afterwards. Here 0 means success, unlike Probe,
    // where 0 is a failure.
    EXPECT_EQ(GifCodec::ReadPreview(image, f, 50, 50), 0);
    std::fclose(f);
    EXPECT_LE(image.Width(), 50);
    EXPECT_LE(image.Height(), 50);
    int nw, nh;
    // The natural size remains that of the file, although the stored picture has been shrunk to
    // fit the 50x50 box.
    image.GetNaturalSize(nw, nh);
    EXPECT_EQ(nw, 200);
    EXPECT_EQ(nh, 100);

    // A damaged file: no message box, result 2.
    Bytes cut = testsupport::ReadFile(path);
    cut.resize(cut.size() / 2);
    std::string damaged = Make("damaged.gif", cut);
    f = std::fopen(damaged.c_str(), "rb");
    DIBImage other;
    EXPECT_EQ(GifCodec::ReadPreview(other, f, 50, 50), 2);
    std::fclose(f);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
}

namespace {
// A message box that presses Ctrl+C while it is up, then answers OK.
int InterruptAndOk(HWND, const char*, const char*, UINT) {
    // The interrupt is raised while the reader waits for the answer. OK lets it finish the current
    // row, and the cancellation takes effect after that.
    SimulateInterrupt();
    return IDOK;
}
} // namespace

TEST_F(GifRead, CancelLeavesTheRowsReadSoFar) {
    // 1 x 64 pixels, row i has colour (i % 3) + 1; a corrupt code in row 41 asks a
    // question, during which the user cancels: rows 0..41 are there, the rest is 0.
    GifSpec s;
    s.width = 1;
    s.height = 64;
    std::vector<int> codes;
    for (int i = 0; i < 64; ++i) {
        // After a clear code the next free entry is 6, and the odd row that follows defines it.
        // Code 7 in row 41 is thus one beyond the table and counts as corrupt, while code 6 would
        // have been legal.
        if (i % 2 == 0) codes.push_back(4); // keep the codes at 3 bits
        // Colours run from 1 to 3 and leave out 0, so a row that was not read can be told from one
        // that was.
        codes.push_back(i == 41 ? 7 : (i % 3) + 1);
    }
    codes.push_back(5);
    s.data = SubBlocks(PackCodes(codes, 2));
    std::string path = Make("cancel.gif", BuildGif(s));

    // The custom backend has to run for the interrupt to happen, so headless mode, with its queued
    // answers, is switched off for this one read.
    steering::SetMessageBoxesHeadless(false);
    MessageBoxBackend old = SetMessageBoxBackend(InterruptAndOk);
    DIBImage image;
    bool ok = ReadGif(image, path);
    // Both switches are put back before the first assertion, because a failed ASSERT returns at
    // once and would leave the backend installed for later tests.
    SetMessageBoxBackend(old);
    steering::SetMessageBoxesHeadless(true);

    EXPECT_FALSE(ok);
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox(), "Corrupt data in GIF file\n\nDo you want to continue ?");
    // Cancelling makes the read return false but keeps the partial picture, which must exist
    // before its pixels can be examined.
    ASSERT_TRUE(image.HasImage());
    for (int y = 0; y <= 40; ++y)
        EXPECT_EQ(PixelIndex(image, 0, y), (y % 3) + 1) << y;
    // The corrupt code repeats the previous string's first byte.
    EXPECT_EQ(PixelIndex(image, 0, 41), (40 % 3) + 1);
    // Row 41 shows 2, the colour of row 40, where its own would have been 3; the rows from 42 on
    // keep the initial value 0.
    for (int y = 42; y < 64; ++y)
        EXPECT_EQ(PixelIndex(image, 0, y), 0) << y;
    EXPECT_FALSE(image.IsLocked());

    // Cancelled before the first row: no message, an empty picture of the right size.
    SimulateInterrupt();
    // The interrupt is already pending when this read starts, so the reader must not discard it on
    // entry.
    DIBImage second;
    EXPECT_FALSE(ReadGif(second, path));
    EXPECT_EQ(second.Height(), 64);
    // The list has not been cleared since the first read, so a count of 1 means the second read
    // added no box.
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
}
