// TIFF writing: read back by ImageMagick pixel for pixel and described by tiffinfo.
#include "codecs/tiff_codec.h"
#include "jpeg_tiff_test_helpers.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Builds synthetic pictures, writes them as TIFF and checks the files with tools outside the
// codec. The fixture fills one shared image with a true-colour or palette pattern, writes it,
// compares ImageMagick's decoded pixels with its own and hands back tiffinfo's text, which the
// tests search for compression, depth and photometric. The failure tests call the writer directly
// after setting up a full device, a file size limit, an interrupt or a failed allocation. They
// expect a false result, no file left behind and the right number of messages.
void SimulateInterrupt();

namespace {
using namespace jttest;
using testsupport::ImConvert;

class TiffWrite : public ::testing::Test {
  protected:
    // Shared by the whole suite, so tests that use the same file name would overwrite each other's
    // output.
    static inline std::string dir;
    static void SetUpTestSuite() { dir = testsupport::TempDir("tiff-write"); }
    CodecTestState state;
    DIBImage image;

    // The three channels follow different formulas and wrap modulo 256, so swapped channels,
    // shifted columns or repeated rows show up in the comparison. The helper must return void
    // because ASSERT_TRUE returns from the function it stands in.
    void TrueColour(int w, int h) {
        ASSERT_TRUE(image.Create(w, h, true));
        ASSERT_TRUE(image.Lock());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = image.RowPtr(y) + 3 * x;
                p[0] = uint8_t(x * 7 + y);
                p[1] = uint8_t(x * y);
                p[2] = uint8_t(255 - x * 3);
            }
        image.Unlock();
    }

    // A palette picture whose pixels run through every index (and one beyond the table).
    void Palette(int w, int h, const std::vector<RGBQUAD>& colors) {
        ASSERT_TRUE(image.Create(w, h, false, colors.data(), int(colors.size()), 0));
        ASSERT_TRUE(image.Lock());
        // Indices run along the diagonals and wrap at the table size: with 16 colours, x = 10 and
        // y = 8 give 18 % 16 = 2.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.RowPtr(y)[x] = uint8_t((x + y) % colors.size());
        image.RowPtr(0)[0] = uint8_t(colors.size()); // out of range: written as 0
        image.Unlock();
    }

    // stderr is merged in, so tiffinfo's complaints appear in the failure output too. The exit
    // status is not checked here.
    std::string Info(const std::string& path) {
        std::string out;
        testsupport::Run("tiffinfo " + Q(path) + " 2>&1", &out);
        return out;
    }

    // Written, then ImageMagick's pixels must be ours.
    std::string WriteAndCompare(const std::string& name, int type) {
        std::string path = dir + "/" + name + ".tif";
        // EXPECT rather than ASSERT, because a function that returns a string cannot use the fatal
        // form.
        EXPECT_TRUE(WriteAs(TiffCodec::Write, image, path, type));
        int w, h;
        std::vector<uint8_t> theirs;
        EXPECT_TRUE(testsupport::ImPixels(path, w, h, theirs));
        std::vector<uint8_t> ours = ImageRgb(image);
        // The out-of-range pixel reads as entry 0.
        if (!image.IsTrueColor()) {
            // Room for 256 entries, the most that 8-bit indices can address.
            RGBQUAD t[256];
            image.GetColorTable(t);
            ours[0] = t[0].rgbRed;
            ours[1] = t[0].rgbGreen;
            ours[2] = t[0].rgbBlue;
        }
        EXPECT_EQ(w, image.Width());
        EXPECT_TRUE(theirs == ours) << name;
        return Info(path);
    }
};

// A plain case-sensitive substring search, so the expected text must follow tiffinfo's wording
// exactly.
bool Has(const std::string& info, const std::string& what) {
    return info.find(what) != std::string::npos;
}

TEST_F(TiffWrite, TrueColourUncompressedAndLzw) {
    TrueColour(71, 37);
    std::string none = WriteAndCompare("rgb-none", kTypeTiff);
    EXPECT_TRUE(Has(none, "Compression Scheme: None")) << none;
    EXPECT_TRUE(Has(none, "RGB color"));
    // Each row is a strip of its own.
    EXPECT_TRUE(Has(none, "Rows/Strip: 1"));
    std::string lzw = WriteAndCompare("rgb-lzw", kTypeTiffCompressed);
    EXPECT_TRUE(Has(lzw, "Compression Scheme: LZW")) << lzw;
    EXPECT_TRUE(ShownTexts().empty());

    // Our own file reads back as type 9.
    DIBImage back;
    ASSERT_TRUE(ReadAs(TiffCodec::Read, back, dir + "/rgb-lzw.tif"));
    // The LZW file also comes back as kTypeTiff: the compressed type matters for writing and is
    // not what the reader reports.
    EXPECT_EQ(back.FileType(), kTypeTiff);
    EXPECT_TRUE(ImageRgb(back) == ImageRgb(image));
}

// Entry i is i * step, or the same values from the top down when reversed. GreyRamp(16, 17) gives
// 0, 17, 34 up to 255. (n - 1) * step must stay within 255, or the values wrap.
std::vector<RGBQUAD> GreyRamp(int n, int step, bool reversed = false) {
    std::vector<RGBQUAD> t;
    for (int i = 0; i < n; ++i) {
        uint8_t v = uint8_t((reversed ? n - 1 - i : i) * step);
        t.push_back(RGBQUAD{v, v, v, 0});
    }
    return t;
}

TEST_F(TiffWrite, PaletteDepthsAndGreyOnlyWhenExact) {
    std::vector<RGBQUAD> colours;
    for (int i = 0; i < 200; ++i)
        colours.push_back(RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0});
    colours[5] = RGBQUAD{255, 255, 255, 0}; // 255 must stay 255, not 254
    // Two colours or fewer take 1 bit, up to 16 take 4 and more take 8, so three colours already
    // need 4 bits. Grey is stored without a palette only if a reader would rebuild the same values
    // from the depth. Four greys in steps of 85 fail that: at 4 bits, index 1 would read as 17
    // instead of 85.
    const struct {
        const char* name;
        std::vector<RGBQUAD> table;
        const char* photometric;
        const char* bits;
    } cases[] = {
        {"colour 200", colours, "palette color", "Bits/Sample: 8"},
        {"colour 16", std::vector<RGBQUAD>(colours.begin(), colours.begin() + 16), "palette color",
         "Bits/Sample: 4"},
        {"colour 3", std::vector<RGBQUAD>(colours.begin() + 4, colours.begin() + 7),
         "palette color", "Bits/Sample: 4"},
        {"grey ramp 256", GreyRamp(256, 1), "min-is-black", "Bits/Sample: 8"},
        {"grey ramp 16", GreyRamp(16, 17), "min-is-black", "Bits/Sample: 4"},
        {"black and white", GreyRamp(2, 255), "min-is-black", "Bits/Sample: 1"},
        // Greys that are not the ramp of their depth keep their exact colours.
        {"white and black", GreyRamp(2, 255, true), "palette color", "Bits/Sample: 1"},
        {"four greys", GreyRamp(4, 85), "palette color", "Bits/Sample: 4"},
        {"greys reversed", GreyRamp(256, 1, true), "palette color", "Bits/Sample: 8"},
        {"one colour", {RGBQUAD{0, 0, 255, 0}}, "palette color", "Bits/Sample: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Palette(37, 9, c.table);
        // Depth and photometric must not depend on the compression, so both types face the same
        // expectations.
        for (int type : {kTypeTiff, kTypeTiffCompressed}) {
            std::string info = WriteAndCompare(c.name, type);
            EXPECT_TRUE(Has(info, c.photometric)) << info;
            EXPECT_TRUE(Has(info, c.bits)) << info;
        }
    }
}

TEST_F(TiffWrite, LargeLzwPicturesAreCompressedOnSeveralThreads) {
    TrueColour(400, 300);
    std::string info = WriteAndCompare("big-rgb-lzw", kTypeTiffCompressed);
    EXPECT_TRUE(Has(info, "Compression Scheme: LZW")) << info;
    EXPECT_TRUE(Has(info, "Rows/Strip: 1"));
    std::vector<RGBQUAD> colours;
    for (int i = 0; i < 37; ++i)
        colours.push_back(RGBQUAD{uint8_t(i * 7), uint8_t(i), 9, 0});
    // Replaces the true-colour picture, so the cancelled write further down works on this palette
    // picture.
    Palette(333, 301, colours);
    info = WriteAndCompare("big-pal-lzw", kTypeTiffCompressed);
    EXPECT_TRUE(Has(info, "palette color")) << info;
    EXPECT_TRUE(ShownTexts().empty());

    // Cancelled: the file goes.
    std::string out = dir + "/big-cancel.tif";
    // Raised only after the successful writes, because it makes the next one stop.
    SimulateInterrupt();
    EXPECT_FALSE(WriteAs(TiffCodec::Write, image, out, kTypeTiffCompressed));
    EXPECT_NE(access(out.c_str(), F_OK), 0);
    EXPECT_TRUE(ShownTexts().empty());
    // The writer has to give back its lock on the cancelled path as well.
    EXPECT_EQ(image.LockCount(), 0);
}

// LZW with 8-bit colour or grey takes the differences of neighbouring samples
// (Predictor 2), which every reader undoes; palette indices and fewer bits are coded
// as they are.
TEST_F(TiffWrite, LzwOfEightBitSamplesUsesTheHorizontalPredictor) {
    const std::string predictor = "Predictor: horizontal differencing";
    TrueColour(71, 37);
    std::string info = WriteAndCompare("pred-rgb", kTypeTiffCompressed);
    EXPECT_TRUE(Has(info, predictor)) << info;
    EXPECT_FALSE(Has(WriteAndCompare("pred-rgb-none", kTypeTiff), "Predictor"));
    TrueColour(400, 300); // compressed on several threads
    info = WriteAndCompare("pred-rgb-big", kTypeTiffCompressed);
    EXPECT_TRUE(Has(info, predictor)) << info;
    // x + y reaches 632, so the ramp jumps from 255 back to 0 within rows. The predictor's
    // differences are taken modulo 256 and must survive that jump.
    Palette(333, 301, GreyRamp(256, 1));
    info = WriteAndCompare("pred-grey-big", kTypeTiffCompressed);
    EXPECT_TRUE(Has(info, "min-is-black") && Has(info, predictor)) << info;

    std::vector<RGBQUAD> colours;
    for (int i = 0; i < 200; ++i)
        colours.push_back(RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0});
    Palette(37, 9, colours);
    EXPECT_FALSE(Has(WriteAndCompare("pred-palette", kTypeTiffCompressed), "Predictor"));
    // Sixteen greys in steps of 17 are stored as 4-bit grey, which is below the 8 bits the
    // predictor is used for.
    Palette(37, 9, GreyRamp(16, 17));
    EXPECT_FALSE(Has(WriteAndCompare("pred-grey4", kTypeTiffCompressed), "Predictor"));
    EXPECT_TRUE(ShownTexts().empty());

    // A photograph gets smaller with LZW, not larger than without it.
    const std::string photo = dir + "/photo.ppm";
    // The fixed seed keeps the fractal repeatable, and the blur makes neighbouring pixels similar
    // as in a photograph.
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() +
                               " -seed 7 -size 400x300 plasma:fractal -blur 0x1 -depth 8 " +
                               Q(photo)),
              0);
    ASSERT_TRUE(image.Load(photo.c_str()));
    const std::string none = dir + "/photo.tif", lzw = dir + "/photo-lzw.tif";
    ASSERT_TRUE(WriteAs(TiffCodec::Write, image, none, kTypeTiff));
    ASSERT_TRUE(WriteAs(TiffCodec::Write, image, lzw, kTypeTiffCompressed));
    // The pixels alone take 400 * 300 * 3 = 360000 bytes, so the LZW file must stay below roughly
    // 270000.
    EXPECT_LT(testsupport::ReadFile(lzw).size(), testsupport::ReadFile(none).size() * 3 / 4);
}

TEST_F(TiffWrite, WriteErrorShowsLibtiffsTextAndRemovesTheFile) {
    TrueColour(40, 40);
    std::string out = dir + "/full.tif";
    // Writes to /dev/full fail with "no space left". Through the link the writer meets that error
    // under an ordinary file name.
    ASSERT_EQ(symlink("/dev/full", out.c_str()), 0);
    EXPECT_FALSE(WriteAs(TiffCodec::Write, image, out, kTypeTiff));
    std::vector<std::string> texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0].empty());
    // access follows links and the device itself exists, so this holds only once the link has been
    // removed.
    EXPECT_NE(access(out.c_str(), F_OK), 0);
    EXPECT_EQ(image.LockCount(), 0);
}

// Files may grow to 4 KiB while it lives: the disk is "full" after that.
struct FileSizeLimit {
    rlimit saved{};
    void (*oldHandler)(int);
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process. Ignored, it lets the write call fail
        // with an error the codec can report, so this comes before the limit is lowered.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit r = saved;
        // Only the soft limit drops. The hard limit stays, which lets the destructor raise the
        // soft one again without privileges.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // Undone in reverse order: the limit goes back up before the signal gets its old handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
};

TEST_F(TiffWrite, DiskFullIsAnError) {
    // Full while the rows go out, and full only when the directory is written at the end.
    const struct {
        // The first case needs 300 * 300 * 3 = 270000 bytes and fails early at 4096. The second
        // leaves room for the 8-byte header, 1200 bytes of pixels and 10 more, which is less than
        // a single 12-byte directory entry.
        int w, h;
        rlim_t limit;
    } cases[] = {{300, 300, 4096}, {40, 10, 40 * 10 * 3 + 8 + 10}, {400, 300, 8192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Each case expects exactly one message, so those of the case before must go first.
        steering::ClearShownMessageBoxes();
        TrueColour(c.w, c.h);
        std::string out = dir + "/limited.tif";
        bool ok;
        {
            // The limit applies to the whole process, so it lives only for the write and is lifted
            // before the checks.
            FileSizeLimit limit(c.limit);
            // The large one is compressed on several threads.
            ok =
                WriteAs(TiffCodec::Write, image, out, c.w == 400 ? kTypeTiffCompressed : kTypeTiff);
        }
        EXPECT_FALSE(ok);
        std::vector<std::string> texts = ShownTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(access(out.c_str(), F_OK), 0);
    }
}

TEST_F(TiffWrite, CancelRemovesThePartialFile) {
    TrueColour(40, 100);
    std::string out = dir + "/cancel.tif";
    // Cancelling is the user's choice and not an error: the write returns false, but no message
    // appears.
    SimulateInterrupt();
    EXPECT_FALSE(WriteAs(TiffCodec::Write, image, out, kTypeTiffCompressed));
    EXPECT_NE(access(out.c_str(), F_OK), 0);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(image.LockCount(), 0);
}

TEST_F(TiffWrite, OutOfMemoryForTheRowBuffer) {
    TrueColour(400, 2);
    // Armed after the picture has been created, so that the failure falls in the write and not in
    // building the image.
    steering::FailNextAllocations(1);
    std::string out = dir + "/oom.tif";
    EXPECT_FALSE(WriteAs(TiffCodec::Write, image, out, kTypeTiff));
    // Exactly one message, with this text: the failure must not be reported a second time further
    // up.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not enough memory !"});
    EXPECT_NE(access(out.c_str(), F_OK), 0);
}

} // namespace
