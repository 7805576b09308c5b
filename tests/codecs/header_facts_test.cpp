// The header describers against the readers: for files of every format and layout made
// by ImageMagick, netpbm, libtiff's tools, cwebp, gif2webp and exiftool, what a
// describer tells without decoding (size, colours, type, stored orientation) and the
// codec's page count are what a read of the same page makes. Files a describer cannot
// vouch for are left to the read.
#include "codec_test_fixture.h"
#include "codecs/codec_table.h"
#include "jpeg_tiff_test_helpers.h"

namespace {
using codectest::Sh;
using testsupport::ImConvert;

// Compares two ways of learning about a file: Describe asks the codec's describer, which must not
// decode, and a plain Load of the same page gives the values to match. The first test does this
// for every format and layout with automatic orientation on and off; the second expects the
// describer to decline cut files and pages past the end. Source pictures come from the base
// fixture, and each test makes its files from them with shell commands.
class HeaderDescribers : public codectest::SourcePictureTest {
  protected:
    HeaderDescribers() : SourcePictureTest("header-facts") {}
    jttest::CodecTestState state;

    // What the describer of `path` tells for `page`; false when it leaves the file to
    // the read.
    bool Describe(const std::string& path, int page, ::HeaderFacts& facts, int& pages, int& type) {
        DIBImage image;
        // The page is chosen before the probe and the describer run, as both work on this image.
        image.SetPageToRead(page);
        // The probe fills in width and height and finds the type by which the codec is looked up;
        // the describer then gets the same facts to complete.
        type = image.ProbeFile(path.c_str(), facts.width, facts.height);
        const CodecEntry* codec = FindCodec(type);
        EXPECT_NE(codec, nullptr);
        // A missing codec is recorded as a failure above, yet the function still has to return
        // here before using the pointer. A codec without a describer just counts as not described.
        if (!codec || !codec->describe) return false;
        CodecRun run(image, CodecMode::Probe, path, path, ProgramReporter());
        if (!codec->describe(run, facts)) return false;
        // Describing must not have given the image a pixel block, or it would have cost as much as
        // a read.
        EXPECT_FALSE(image.HasBlock());
        // A codec with no page counter holds one picture per file.
        pages = codec->countPages ? codec->countPages(run) : 1;
        // A nonzero type from the describer replaces the probe's, so the caller compares the final
        // one with the type that a read sets.
        if (facts.type) type = facts.type;
        return true;
    }
};

TEST_F(HeaderDescribers, EveryFormatTellsWhatItsReadMakes) {
    const std::string im = ImConvert();
    struct Case {
        const char* name;
        std::string make; // {S} the source picture, {O} the file
        // Pages are numbered from 0, and each one up to this count is described and loaded.
        int pages = 1;
    };
    // In pages.tif the second page has its own size, 10x30, and at most 9 colours, so facts taken
    // from the first page would not match it. The turned files use orientations 5, 6 and 8, all of
    // which swap width and height.
    const Case cases[] = {
        {"photo.jpg", im + " {S} -quality 90 {O}"},
        {"grey.jpg", im + " {S} -colorspace gray {O}"},
        {"cmyk.jpg", im + " {S} -colorspace CMYK {O}"},
        {"progressive.jpg", im + " {S} -interlace JPEG {O}"},
        {"turned.jpg", im + " {S} {O} && exiftool -q -overwrite_original -n -Orientation=6 {O}"},
        {"rgb.png", im + " {S} {O}"},
        {"alpha.png", im + " {S} -alpha set -channel A -fx 0.5 +channel PNG32:{O}"},
        {"palette.png", im + " {S} -colors 40 PNG8:{O}"},
        {"grey.png", im + " {S} -colorspace gray -depth 8 PNG8:{O} && pngcrush -q -c 0 {O} {O}.c "
                          "&& mv {O}.c {O}"},
        {"grey1.png", im + " {S} -monochrome {O}"},
        {"grey16.png", im + " {S} -colorspace gray -depth 16 {O}"},
        {"rgb16.png", im + " {S} -depth 16 {O}"},
        {"interlaced.png", im + " {S} -interlace PNG {O}"},
        {"turned.png", im + " {S} {O} && exiftool -q -overwrite_original -n -Orientation=8 {O}"},
        {"lossy.webp", "cwebp -quiet -q 70 {S} -o {O}"},
        {"lossless.webp", "cwebp -quiet -lossless {S} -o {O}"},
        {"turned.webp",
         "cwebp -quiet {S} -o {O} && exiftool -q -overwrite_original -n -Orientation=5 {O}"},
        {"moving.webp",
         im + " -delay 10 {S} \\( {S} -negate \\) {O}.gif && gif2webp -quiet {O}.gif -o {O}", 2},
        {"rgb.bmp", im + " {S} BMP3:{O}"},
        {"v5.bmp", im + " {S} {O}"},
        {"palette.bmp", im + " {S} -colors 50 -type palette -compress none BMP3:{O}"},
        {"sixteen.bmp", im + " {S} -colors 16 -type palette -compress none BMP3:{O}"},
        {"mono.bmp", im + " {S} -monochrome -type bilevel -compress none BMP3:{O}"},
        {"masks.bmp", im + " {S} -alpha set BMP:{O}"},
        {"os2.bmp", "ppmtobmp -os2 {S} > {O}"},
        {"still.gif", im + " {S} {O}"},
        {"frames.gif", im + " -delay 10 {S} \\( {S} -resize 20x10! -colors 7 \\) {O}", 2},
        {"rgb.pcx", im + " {S} {O}"},
        {"palette.pcx", "pnmquant 100 {S} | ppmtopcx > {O}"},
        {"planar.pcx", "pnmquant 16 {S} | ppmtopcx > {O}"},
        {"four.pcx", "pnmquant 4 {S} | ppmtopcx -packed > {O}"},
        {"raw.ppm", "cp {S} {O}"},
        {"raw.pgm", "ppmtopgm {S} > {O}"},
        {"raw.pbm", "ppmtopgm {S} | pgmtopbm > {O}"},
        {"wide.ppm", im + " {S} -depth 16 {O}"},
        {"rgb.tif", im + " {S} -compress lzw {O}"},
        {"palette.tif", im + " {S} -colors 20 -type palette {O}"},
        {"grey.tif", im + " {S} -colorspace gray {O}"},
        {"mono.tif", im + " {S} -monochrome -compress group4 {O}"},
        {"wide.tif", im + " {S} -depth 16 {O}"},
        {"float.tif",
         im + " {S} -depth 32 -define quantum:format=floating-point -compress zip {O}"},
        {"cmyk.tif", im + " {S} -colorspace CMYK {O}"},
        {"turned.tif", im + " {S} -orient LeftBottom {O}"},
        {"pages.tif", im + " {S} \\( {S} -colors 9 -type palette -resize 10x30! \\) {O}", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        ASSERT_EQ(Sh(codectest::ExpandCommand(c.make, source, "", path)), 0) << c.make;
        // Both values run on the same file: the describer's facts should suit either, and only the
        // size of the loaded picture changes.
        for (const int autoOrient : {1, 0}) {
            settings.AutoOrient = autoOrient;
            for (int page = 0; page < c.pages; ++page) {
                SCOPED_TRACE("page " + std::to_string(page) + " AutoOrient " +
                             std::to_string(autoOrient));
                ::HeaderFacts facts;
                int pages = 0, type = 0;
                ASSERT_TRUE(Describe(path, page, facts, pages, type));
                DIBImage image;
                image.SetPageToRead(page);
                // The message after << is evaluated only if the load fails, so back() is not
                // called on an empty list after a success.
                ASSERT_TRUE(image.Load(path.c_str())) << jttest::ShownTexts().back();
                EXPECT_EQ(type, image.FileType());
                EXPECT_EQ(facts.colors, image.NumColors());
                EXPECT_EQ(facts.orientation, image.StoredOrientation());
                // A counter's result of 0 is taken as one page, which is what the loaded picture
                // reports.
                EXPECT_EQ(std::max(pages, 1), image.PageCount());
                // Orientations 5 to 8 include a quarter turn. The facts hold the stored size, so a
                // 60x40 file with orientation 6 loads as 40x60 when AutoOrient is on and as 60x40
                // when it is off.
                const bool turned = autoOrient && facts.orientation >= 5;
                EXPECT_EQ(turned ? facts.height : facts.width, image.Width());
                EXPECT_EQ(turned ? facts.width : facts.height, image.Height());
            }
        }
    }
    // Neither the describers nor the loads may have shown a message in any case.
    EXPECT_TRUE(jttest::ShownTexts().empty());
}

// A file cut short, or one whose header a read refuses, is not described: the read then
// says what is wrong, as before.
TEST_F(HeaderDescribers, DamagedFilesAreLeftToTheRead) {
    const std::string im = ImConvert();
    for (const std::string name : {"cut.png", "cut.webp", "cut.bmp", "cut.gif", "cut.ppm"}) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/" + name;
        const std::string whole = path + ".whole";
        // The file name ends in ".whole", so ImageMagick gets the format as a prefix: "cut.png"
        // without its first four characters gives "png:".
        const std::string make = name == "cut.webp"
                                     ? "cwebp -quiet " + source + " -o " + whole
                                     : im + " " + source + " " + name.substr(4) + ":" + whole;
        ASSERT_EQ(Sh(make), 0);
        std::vector<uint8_t> bytes = testsupport::ReadFile(whole);
        // Two thirds of the bytes remain, 600 of 900 for example. The start of the file with its
        // header is kept, so the describer has to notice that the rest is missing.
        bytes.resize(bytes.size() * 2 / 3);
        ASSERT_TRUE(testsupport::WriteFile(path, bytes));
        ::HeaderFacts facts;
        int pages = 0, type = 0;
        EXPECT_FALSE(Describe(path, 0, facts, pages, type));
    }
    // Past the last page or frame.
    const std::string still = dir + "/still.gif";
    ASSERT_EQ(Sh(im + " " + source + " " + still), 0);
    ::HeaderFacts facts;
    int pages = 0, type = 0;
    // Page 1 would be the second frame, and this GIF has only frame 0.
    EXPECT_FALSE(Describe(still, 1, facts, pages, type));
}
} // namespace
