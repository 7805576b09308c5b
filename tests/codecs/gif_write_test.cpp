// Writing GIF files: header fields, versions and the control extension, interlacing,
// and files that ImageMagick and giflib read back pixel for pixel.
#include "gif_test_helpers.h"

#include "color/quantizer.h"
#include "platform/kernel.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <memory>
#include <random>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

using namespace giftest;
using testsupport::ImConvert;

// Feeds pictures drawn in memory, or files made by ImageMagick and pamtogif, to the GIF writer,
// then checks the raw bytes and what other decoders make of them. The type set before a save picks
// the version: 3 gives GIF87a, 4 gives GIF89a, and only the latter can carry a control extension
// with a transparent index. Most tests draw with MakePalette, save with WriteGif and take the file
// apart with FirstImageData or ControlBytes. SimulateInterrupt has to come right before the write
// it should cancel. The settings and the list of shown message boxes are global, so the fixture
// resets them for each test.
void SimulateInterrupt();

namespace {

class GifWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::TempDir("gif-write");
        // The copy is taken before the fields below change, so TearDown can put the global
        // settings back for whichever test runs next.
        saved = settings;
        settings.SaveGifInterlaced = 0;
        settings.NeedQuantizeRead = 0;
        steering::ClearShownMessageBoxes();
    }
    void TearDown() override { settings = saved; }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    Settings saved;
};

// Entries differ for every n up to 256 because green is 255 - i, even where the other channels
// wrap: entry 40 has red 280 - 256 = 24 and green 215. A decoder that picks a wrong index
// therefore shows a wrong colour.
std::vector<RGBQUAD> Palette(int n) {
    std::vector<RGBQUAD> colors(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        colors[size_t(i)] = RGBQUAD{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3 + 1), 0};
    return colors;
}

// A palette picture whose pixel (x, y) has index f(x, y) % n.
template <class F> void MakePalette(DIBImage& image, int w, int h, int n, F f, int bg = 0) {
    // An ASSERT in here leaves only this helper, not the test that called it. A negative f(x, y)
    // is fine only when n divides 256: with n = 256, -3 % 256 stays -3 and is stored as 253.
    std::vector<RGBQUAD> colors = Palette(n);
    ASSERT_TRUE(image.Create(w, h, false, colors.data(), n, bg));
    image.SetFromOpaqueGif(false); // a picture that came from elsewhere
    image.Lock();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.RowPtr(y)[x] = uint8_t(f(x, y) % n);
    image.Unlock();
}

bool HasControlExtension(const Bytes& g) {
    // FirstImageData gives 0 when it finds no image; the loop then never starts and the answer is
    // false.
    size_t image = FirstImageData(g);
    for (size_t i = 13; i + 1 < image; ++i)
        if (g[i] == 0x21 && g[i + 1] == 0xF9) return true;
    return false;
}

// The 8 bytes of the first graphic control extension, or empty.
Bytes ControlBytes(const Bytes& g) {
    // The extension is expected directly behind the global table, whose length comes from the low
    // three flag bits: 0xA2 has 2 there, so the table takes 3 << 3 = 24 bytes and the extension
    // starts at 37. Without a table it starts at 13.
    size_t at = 13 + ((g[10] & 0x80) ? 3u << (1 + (g[10] & 7)) : 0);
    if (at + 8 <= g.size() && g[at] == 0x21 && g[at + 1] == 0xF9)
        return Bytes(g.begin() + long(at), g.begin() + long(at + 8));
    return {};
}

std::string ToolOutput(const std::string& command) {
    std::string out;
    testsupport::Run(command, &out);
    // Trailing newlines and spaces go, so that the result can be compared with a bare word such as
    // "true".
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    for (char& c : out)
        c = char(std::tolower(c)); // ImageMagick versions differ in case
    return out;
}

} // namespace

TEST_F(GifWrite, HeaderFollowsTheColourCount) {
    // The table size is the colour count rounded up to a power of two, at least 2, and the flags
    // are 0x80 plus the exponent less one, in both bits 4-6 and 0-2. Five colours need 8 entries:
    // 0x80 | 0x20 | 0x02 = 0xA2. The minimum code size is the exponent itself but never below 2,
    // which is why 1 and 2 colours also have 2.
    struct Case {
        int colors, tableSize, flags, minCodeSize;
    } cases[] = {
        {1, 2, 0x80, 2},     {2, 2, 0x80, 2},     {3, 4, 0x91, 2},   {4, 4, 0x91, 2},
        {5, 8, 0xA2, 3},     {16, 16, 0xB3, 4},   {17, 32, 0xC4, 5}, {128, 128, 0xE6, 7},
        {129, 256, 0xF7, 8}, {256, 256, 0xF7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        DIBImage image;
        MakePalette(image, 7, 3, c.colors, [](int x, int y) { return x + 7 * y; });
        std::string path = Path("h" + std::to_string(c.colors) + ".gif");
        ASSERT_TRUE(WriteGif(image, path, 3)) << LastBox();
        Bytes g = testsupport::ReadFile(path);
        // Header, table, the 10-byte image descriptor and the code size byte must all be there
        // before the fixed offsets below are read.
        ASSERT_GT(g.size(), 13u + 3 * c.tableSize + 11);
        EXPECT_EQ(std::string(g.begin(), g.begin() + 6), "GIF87a");
        EXPECT_EQ(g[6] | g[7] << 8, 7);
        EXPECT_EQ(g[8] | g[9] << 8, 3);
        EXPECT_EQ(g[10], c.flags);
        size_t data = FirstImageData(g);
        // Ten bytes after the table means that only the image descriptor lies between: no
        // extension and no local table. For 5 colours that is 13 + 24 + 10 = 47.
        EXPECT_EQ(data, 13u + 3 * c.tableSize + 10);
        EXPECT_EQ(g[data], c.minCodeSize);
        // The table holds the colours, then black.
        Bytes table(g.begin() + 13, g.begin() + 13 + 3 * c.tableSize);
        std::vector<RGBQUAD> colors = Palette(c.colors);
        for (int i = 0; i < c.tableSize; ++i) {
            Rgb expected = i < c.colors ? Rgb{colors[size_t(i)].rgbRed, colors[size_t(i)].rgbGreen,
                                              colors[size_t(i)].rgbBlue}
                                        : Rgb{0, 0, 0};
            // The extra parentheses keep the macro from splitting its arguments at the commas
            // inside the braces.
            EXPECT_EQ((Rgb{table[3 * i], table[3 * i + 1], table[3 * i + 2]}), expected) << i;
        }
        EXPECT_EQ(g.back(), 0x3B);
        int w, h;
        Bytes im;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, im));
        EXPECT_TRUE(im == ImageRgb(image));
    }
}

TEST_F(GifWrite, ToolsReadOurFilesPixelForPixel) {
    // A fixed seed gives the same noise on every run. The generator is shared by all cases, so the
    // interlaced round gets other noise than the plain one.
    std::mt19937 random(42);
    struct Case {
        const char* name;
        int w, h, n;
        int kind; // 0 gradient, 1 noise (fills the string table again and again), 2 runs
    } cases[] = {
        {"gradient", 61, 37, 8, 0}, {"noise", 300, 200, 256, 1}, {"noise4", 200, 90, 4, 1},
        {"runs", 500, 40, 3, 2},    {"dot", 1, 1, 2, 0},         {"column", 1, 301, 5, 0},
        {"row", 301, 1, 256, 1},    {"noise31", 77, 55, 31, 1},
    };
    // Interlacing stores rows in four passes that start at rows 0, 4, 2 and 1. The one-row
    // pictures leave the last three passes empty.
    for (int interlaced : {0, 1}) {
        settings.SaveGifInterlaced = interlaced;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? " interlaced" : ""));
            DIBImage image;
            MakePalette(image, c.w, c.h, c.n, [&](int x, int y) -> int {
                switch (c.kind) {
                case 0:
                    return (x + y) / 3;
                case 1:
                    return int(random() & 255);
                default:
                    // Bands 97 pixels wide and 13 high give long runs of one index: pixel (499,
                    // 39) is 5 + 3 = 8, which MakePalette turns into 8 % 3 = 2.
                    return (x / 97 + y / 13);
                }
            });
            std::string path = Path(std::string(c.name) + ".gif");
            ASSERT_TRUE(WriteGif(image, path, 4)) << LastBox();
            Bytes g = testsupport::ReadFile(path);
            size_t data = FirstImageData(g);
            ASSERT_GT(data, 0u);
            // With no local colour table, the byte before the code size is the descriptor's flag
            // byte; 0x40 is its interlace bit.
            EXPECT_EQ(g[data - 1] & 0x40, interlaced ? 0x40 : 0);
            Bytes expected = ImageRgb(image);
            int w, h;
            Bytes im, gl;
            ASSERT_TRUE(testsupport::ImPixels(path, w, h, im));
            EXPECT_TRUE(im == expected) << "ImageMagick";
            ASSERT_TRUE(GiflibPixels(path, Path("g.rgb"), gl));
            EXPECT_TRUE(gl == expected) << "giflib";
            DIBImage back;
            ASSERT_TRUE(ReadGif(back, path));
            EXPECT_TRUE(ImageRgb(back) == expected) << "our reader";
        }
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
}

TEST_F(GifWrite, VersionsAndTheControlExtension) {
    DIBImage image;
    MakePalette(
        image, 10, 4, 8, [](int x, int y) { return x * y; }, 5);
    ASSERT_TRUE(WriteGif(image, Path("a87.gif"), 3));
    Bytes g87 = testsupport::ReadFile(Path("a87.gif"));
    EXPECT_EQ(std::string(g87.begin(), g87.begin() + 6), "GIF87a");
    EXPECT_FALSE(HasControlExtension(g87));
    EXPECT_EQ(g87[11], 5);

    // A palette picture that came from elsewhere: its background is the transparent colour.
    ASSERT_TRUE(WriteGif(image, Path("a89.gif"), 4));
    Bytes g89 = testsupport::ReadFile(Path("a89.gif"));
    EXPECT_EQ(std::string(g89.begin(), g89.begin() + 6), "GIF89a");
    // Packed byte 0x01 sets just the transparency flag; the delay is 0 and the index 5 is the
    // background given to MakePalette.
    EXPECT_EQ(ControlBytes(g89), (Bytes{0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x05, 0x00}));
    EXPECT_EQ(GiflibTransparentIndex(Path("a89.gif")), 5);

    // Read back: type and background travel with the picture, and a save keeps them.
    DIBImage back;
    ASSERT_TRUE(ReadGif(back, Path("a89.gif")));
    EXPECT_EQ(back.FileType(), 4);
    EXPECT_EQ(back.BackgroundIndex(), 5);
    ASSERT_TRUE(WriteGif(back, Path("again.gif"), back.FileType()));
    // The first file's bytes were checked above, so this cannot pass by comparing two empty
    // results.
    EXPECT_EQ(ControlBytes(testsupport::ReadFile(Path("again.gif"))), ControlBytes(g89));
    DIBImage back87;
    ASSERT_TRUE(ReadGif(back87, Path("a87.gif")));
    EXPECT_EQ(back87.FileType(), 3);
}

TEST_F(GifWrite, OpaqueGifsStayOpaque) {
    // ImageMagick writes GIF89a with an opaque control extension; pamtogif writes 87a.
    std::string src89 = Path("im.gif"), src87 = Path("pam.gif");
    ASSERT_EQ(
        testsupport::Run(ImConvert() + " -size 30x20 gradient:black-white -colors 6 " + Q(src89)),
        0);
    // The helper returns -1 for no transparency and -2 when giftext fails, so a tool that did not
    // run cannot pass for an opaque file.
    ASSERT_EQ(GiflibTransparentIndex(src89), -1);
    ASSERT_EQ(testsupport::Run("(" + ImConvert() + " " + Q(src89) + " ppm:- | pamtogif >" +
                               Q(src87) + ")"),
              0);
    for (const std::string& src : {src89, src87}) {
        SCOPED_TRACE(src);
        DIBImage image;
        ASSERT_TRUE(ReadGif(image, src));
        std::string out = Path("out.gif");
        // Even the 87a source is saved as type 4, the version in which a transparent index could
        // be added.
        ASSERT_TRUE(WriteGif(image, out, 4)); // Save As GIF89a
        EXPECT_EQ(GiflibTransparentIndex(out), -1);
        EXPECT_EQ(ToolOutput(ImConvert() + " " + Q(out) + " -format '%[opaque]' info:"), "true");
    }
    // A transparent file keeps its transparent colour.
    std::string t = Path("t.gif");
    ASSERT_EQ(testsupport::Run(ImConvert() +
                               " -size 8x8 xc:red -fill blue -draw 'point 2,2' -transparent blue " +
                               Q(t)),
              0);
    int index = GiflibTransparentIndex(t);
    // Rejects both -1 and -2, so the comparison after the save is made against a real index.
    ASSERT_GE(index, 0);
    DIBImage image;
    ASSERT_TRUE(ReadGif(image, t));
    ASSERT_TRUE(WriteGif(image, Path("t2.gif"), 4));
    EXPECT_EQ(GiflibTransparentIndex(Path("t2.gif")), index);
    EXPECT_EQ(ToolOutput(ImConvert() + " " + Q(Path("t2.gif")) + " -format '%[opaque]' info:"),
              "false");
}

// The opaque origin is the picture's own: however many other pictures are loaded in
// between, its GIF89a save adds no transparent colour; a picture loaded from another
// format into the same image gets its background as the transparent colour again.
TEST_F(GifWrite, OpaqueOriginSurvivesOtherLoadsAndEndsWithTheNextPicture) {
    const std::string opaque = Path("opaque.gif"), bmp = Path("other.bmp");
    ASSERT_EQ(testsupport::Run(ImConvert() + " -size 16x12 gradient:red-blue -colors 5 " +
                               Q(opaque) + " && " + ImConvert() + " " + Q(opaque) + " " +
                               Q("BMP3:" + bmp)),
              0);
    ASSERT_EQ(GiflibTransparentIndex(opaque), -1);
    DIBImage kept;
    // Load and Save are used here instead of ReadGif, which calls the GIF reader directly and
    // could not load the BMP below.
    ASSERT_TRUE(kept.Load(opaque.c_str()));
    std::vector<std::unique_ptr<DIBImage>> others;
    // All nine pictures stay alive in `others` until the save, so the origin of `kept` has to hold
    // while many others with the same origin exist.
    for (int i = 0; i < 9; ++i) {
        others.push_back(std::make_unique<DIBImage>());
        ASSERT_TRUE(others.back()->Load(opaque.c_str()));
    }
    kept.SetFileType(4);
    ASSERT_TRUE(kept.Save(Path("kept.gif").c_str()));
    EXPECT_EQ(GiflibTransparentIndex(Path("kept.gif")), -1);

    ASSERT_TRUE(kept.Load(bmp.c_str()));
    kept.SetFileType(4);
    ASSERT_TRUE(kept.Save(Path("from-bmp.gif").c_str()));
    EXPECT_EQ(GiflibTransparentIndex(Path("from-bmp.gif")), kept.BackgroundIndex());
}

TEST_F(GifWrite, TrueColourIsReducedToAPaletteCopy) {
    DIBImage image;
    ASSERT_TRUE(image.Create(120, 80, true));
    image.Lock();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            // Pixels are stored blue, green, red. No channel wraps at this size (the largest
            // values are 238, 237 and 255), so the picture is a smooth gradient.
            uint8_t* p = image.RowPtr(y) + 3 * x;
            p[0] = uint8_t(x * 2);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(255 - x);
        }
    image.Unlock();
    std::string path = Path("tc.gif");
    ASSERT_TRUE(WriteGif(image, path, 4)) << LastBox();
    // The reduction works on a copy: the caller's picture must still be true colour and unlocked
    // afterwards.
    EXPECT_TRUE(image.IsTrueColor());
    EXPECT_FALSE(image.IsLocked());
    Bytes g = testsupport::ReadFile(path);
    EXPECT_FALSE(HasControlExtension(g));
    EXPECT_EQ(g[10], 0xF7);
    int w, h;
    Bytes im;
    ASSERT_TRUE(testsupport::ImPixels(path, w, h, im));
    Bytes original = ImageRgb(image);
    ASSERT_EQ(im.size(), original.size());
    long worst = 0;
    // Reduction to 256 colours loses precision, so the largest difference of any single channel is
    // bounded instead of asking for equality.
    for (size_t i = 0; i < im.size(); ++i)
        worst = std::max(worst, std::labs(long(im[i]) - original[i]));
    EXPECT_LT(worst, 48);
}

TEST_F(GifWrite, IndicesBeyondTheTableAreMasked) {
    DIBImage image;
    std::vector<RGBQUAD> colors = Palette(2);
    ASSERT_TRUE(image.Create(16, 4, false, colors.data(), 2, 0));
    image.Lock();
    // MakePalette would reduce the indices, so they are written directly: 0, 17, 34 up to 255 with
    // a table of two colours. Only the lowest bit should survive, so 34 reads back as 0 and 51 as
    // 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            image.RowPtr(y)[x] = uint8_t(x * 17);
    image.Unlock();
    std::string path = Path("masked.gif");
    ASSERT_TRUE(WriteGif(image, path, 3));
    Bytes gl;
    ASSERT_TRUE(GiflibPixels(path, Path("g.rgb"), gl));
    DIBImage back;
    ASSERT_TRUE(ReadGif(back, path));
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(PixelIndex(back, x, 1), (x * 17) & 1) << x;
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
}

TEST_F(GifWrite, CancelRemovesTheOutput) {
    DIBImage image;
    MakePalette(image, 50, 100, 16, [](int x, int y) { return x ^ y; });
    std::string path = Path("cancel.gif");
    // Set before the write, which must then fail without a message and leave no file. The second
    // write below shows that one interrupt stops one save only.
    SimulateInterrupt();
    EXPECT_FALSE(WriteGif(image, path, 4));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
    EXPECT_FALSE(image.IsLocked());
    // The next write works.
    EXPECT_TRUE(WriteGif(image, path, 4));
}

// A cancelled save of a true-colour picture (reduced to a palette copy first) is the
// user's: no message, no file, the picture untouched.
TEST_F(GifWrite, CancelOfATrueColourSaveSaysNothing) {
    DIBImage image;
    ASSERT_TRUE(image.Create(300, 200, true));
    image.Lock();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            uint8_t* p = image.RowPtr(y) + 3 * x;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
        }
    image.Unlock();
    std::string path = Path("cancel-tc.gif");
    // The interrupt is already pending when the save begins, before the reduction to a palette
    // copy.
    SimulateInterrupt();
    EXPECT_FALSE(WriteGif(image, path, 4));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
    EXPECT_TRUE(image.IsTrueColor());
}

TEST_F(GifWrite, WriteErrorIsReportedAndTheFileRemoved) {
    // A file-size limit makes the writes fail as a full disk would.
    DIBImage image;
    std::mt19937 random(1);
    // Noise over 90000 pixels hardly compresses, so the output is sure to pass the 20000-byte
    // limit.
    MakePalette(image, 300, 300, 256, [&](int, int) { return int(random()); });
    std::string path = Path("full.gif");
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error that the writer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    struct rlimit small = old;
    small.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = WriteGif(image, path, 4);
    // The limit goes back before the signal handler, and both before the checks, since they hold
    // for the whole test process.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(LastBox(), "Output file write error");
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_FALSE(image.IsLocked());
}
