// Files that ImageMagick and netpbm make, in each variant the readers know, go through
// tamso-cli convert into every writable format with their pixels unchanged.
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string CliBinary() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

struct Variant {
    const char* name;    // the file made
    const char* command; // how: {IM} is ImageMagick, {SRC}/{PAL}/{GRAY} the sources
};

// ImageMagick writes Targa rows top first under a bottom-first descriptor and reads
// them back the same way, so its picture of a Targa file is taken with -auto-orient.
const Variant kVariants[] = {
    {"a24.bmp", "{IM} {SRC} bmp3:{OUT}"},
    {"a8.bmp", "{IM} {PAL} -type palette -compress none bmp3:{OUT}"},
    {"a4.bmp", "{IM} {SRC} -colors 16 -type palette -compress none bmp3:{OUT}"},
    {"a1.bmp", "{IM} {SRC} -monochrome -compress none bmp3:{OUT}"},
    {"v5.bmp", "{IM} {SRC} bmp:{OUT}"},
    {"os2.bmp", "{IM} {SRC} bmp2:{OUT}"},
    {"p24.pcx", "{IM} {SRC} pcx:{OUT}"},
    {"p8.pcx", "{IM} {PAL} -type palette pcx:{OUT}"},
    {"t24.tga", "{IM} {SRC} tga:{OUT}"},
    {"trle.tga", "{IM} {SRC} -compress RLE tga:{OUT}"},
    {"t8.tga", "{IM} {PAL} -type palette tga:{OUT}"},
    {"n24.tga", "ppmtotga -rgb < {SRC} > {OUT}"},
    {"plain.ppm", "{IM} {SRC} -compress none ppm:{OUT}"},
    {"g.pgm", "{IM} {GRAY} pgm:{OUT}"},
    {"p16.ppm", "{IM} {SRC} -depth 16 ppm:{OUT}"},
    {"b.pbm", "{IM} {SRC} -monochrome pbm:{OUT}"},
    {"g.gif", "{IM} {PAL} gif:{OUT}"},
    {"lzw.tif", "{IM} {SRC} -compress lzw tiff:{OUT}"},
    {"zip.tif", "{IM} {SRC} -compress zip tiff:{OUT}"},
    {"pal.tif", "{IM} {PAL} -type palette tiff:{OUT}"},
    {"gray.tif", "{IM} {GRAY} tiff:{OUT}"},
};

bool FewColours(const std::string& name) {
    // Palette pictures only: grey and bit maps are read as true colour and reduced.
    for (const char* n : {"a8.bmp", "a4.bmp", "a1.bmp", "p8.pcx", "t8.tga", "g.gif", "pal.tif",
                          "gray.tif"})
        if (name == n) return true;
    return false;
}

std::string Expand(std::string s, const std::string& key, const std::string& value) {
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

TEST(CliRoundTrip, EveryVariantKeepsItsPixelsInEveryWritableFormat) {
    std::string im = testsupport::ImConvert();
    std::string cli = CliBinary();
    struct stat st {};
    ASSERT_FALSE(im.empty());
    ASSERT_EQ(stat(cli.c_str(), &st), 0) << "tamso-cli not built at " << cli;
    std::string dir = testsupport::TempDir("roundtrip");
    std::string src = dir + "/src.ppm", pal = dir + "/pal.ppm", gray = dir + "/gray.pgm";
    ASSERT_EQ(testsupport::Run(im + " -size 61x37 -seed 3 plasma:fractal -depth 8 " + src), 0);
    ASSERT_EQ(testsupport::Run(im + " " + src + " -colors 200 " + pal), 0);
    ASSERT_EQ(testsupport::Run(im + " " + src + " -colorspace gray -depth 8 " + gray), 0);

    for (const Variant& v : kVariants) {
        std::string file = dir + "/" + v.name;
        std::string make = Expand(Expand(Expand(Expand(Expand(v.command, "{IM}", im), "{SRC}", src),
                                                "{PAL}", pal),
                                         "{GRAY}", gray),
                                  "{OUT}", file);
        std::string ignored; // keeps Run from redirecting the command's own output
        if (testsupport::Run(make, &ignored) != 0) {
            ADD_FAILURE() << "could not make " << v.name << ": " << make;
            continue;
        }
        std::string reference = file;
        if (std::string(v.name).find(".tga") != std::string::npos) {
            reference = file + ".ref.ppm";
            ASSERT_EQ(testsupport::Run(im + " tga:" + file + " -auto-orient " + reference), 0)
                << v.name;
        }
        int rw = 0, rh = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(testsupport::ImPixels(reference, rw, rh, expected)) << v.name;

        // A GIF holds a palette: true-colour pictures are reduced on the way, not kept.
        std::vector<std::string> formats = {"bmp", "pcx", "tga", "ppm", "tif"};
        if (FewColours(v.name)) formats.push_back("gif");
        for (const std::string& ext : formats) {
            std::string out = file + ".out." + ext;
            ASSERT_EQ(testsupport::Run(cli + " convert " + file + " " + out), 0)
                << v.name << " -> " << ext;
            int w = 0, h = 0;
            std::vector<uint8_t> got;
            ASSERT_TRUE(testsupport::ImPixels(out, w, h, got)) << v.name << " -> " << ext;
            EXPECT_EQ(w, rw) << v.name << " -> " << ext;
            EXPECT_EQ(h, rh) << v.name << " -> " << ext;
            EXPECT_TRUE(got == expected) << v.name << " -> " << ext << ": pixels differ";
        }
    }
}

} // namespace
