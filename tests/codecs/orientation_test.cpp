// Photos stored turned: JPEG, PNG and WebP files whose EXIF Orientation exiftool set,
// PNG files ImageMagick wrote from such a JPEG, and TIFF files ImageMagick tagged, read
// upright (as ImageMagick's -auto-orient turns them), or as stored with AutoOrient off;
// the EXIF parser against damaged blocks.
#include "codecs/exif_orientation.h"
#include "codecs/jpeg_codec.h"
#include "codecs/png_codec.h"
#include "codecs/png_layout.h"
#include "codecs/tiff_codec.h"
#include "codecs/webp_codec.h"
#include "codecs/webp_layout.h"
#include "document/orientation.h"
#include "jpeg_tiff_test_helpers.h"

#include <cstring>
#include <zlib.h>

namespace {
using namespace jttest;
using testsupport::ImConvert;

// ImageMagick's names of the orientations 1 ... 8.
const char* const kImNames[] = {"",         "TopLeft",  "TopRight", "BottomRight",
                                "BottomLeft", "LeftTop", "RightTop", "RightBottom",
                                "LeftBottom"};

class Orientation : public ::testing::Test {
  protected:
    static inline std::string dir;
    static void SetUpTestSuite() { dir = testsupport::TempDir("orientation"); }
    CodecTestState state;
    DIBImage image;

    // A binary PPM of the picture.
    std::string Ppm(DIBImage& picture, const std::string& name) {
        std::vector<uint8_t> rgb = ImageRgb(picture);
        std::string text = "P6\n" + std::to_string(picture.Width()) + " " +
                           std::to_string(picture.Height()) + "\n255\n";
        text.append(rgb.begin(), rgb.end());
        const std::string path = dir + "/" + name + ".ppm";
        testsupport::WriteFile(path, text);
        return path;
    }
    // ImageMagick turns `ppm` as orientation o asks.
    std::vector<uint8_t> ImUpright(const std::string& ppm, int o, int& w, int& h) {
        const std::string out = dir + "/upright.ppm";
        Tool(ImConvert() + " " + Q(ppm) + " -orient " + kImNames[o] + " -auto-orient " + Q(out));
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(ReadPnm(out, w, h, rgb));
        return rgb;
    }
};

TEST_F(Orientation, JpegWithEachExifOrientationReadsUpright) {
    const std::string plain = dir + "/plain.jpg";
    Tool(ImConvert() + " rose: -quality 95 " + Q(plain));
    ASSERT_TRUE(ReadAs(JpegCodec::Read, image, plain));
    const std::string stored = Ppm(image, "stored");
    const std::vector<uint8_t> asStored = ImageRgb(image);
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const std::string path = dir + "/o" + std::to_string(o) + ".jpg";
        Tool("cp " + Q(plain) + " " + Q(path) + " && exiftool -q -overwrite_original -n "
                                                "-Orientation=" +
             std::to_string(o) + " " + Q(path));
        int w, h;
        const std::vector<uint8_t> expected = ImUpright(stored, o, w, h);
        settings.AutoOrient = 1;
        ASSERT_TRUE(ReadAs(JpegCodec::Read, image, path));
        EXPECT_EQ(image.Width(), w);
        EXPECT_EQ(image.Height(), h);
        EXPECT_TRUE(ImageRgb(image) == expected);
        int nw, nh;
        image.GetNaturalSize(nw, nh);
        EXPECT_EQ(nw, w);
        settings.AutoOrient = 0;
        ASSERT_TRUE(ReadAs(JpegCodec::Read, image, path));
        EXPECT_TRUE(ImageRgb(image) == asStored);
    }
    EXPECT_TRUE(ShownTexts().empty());
}

// The EXIF block of `jpeg` as ImageMagick's older PNG writer stored it: hex digits in a
// zTXt chunk named "Raw profile type exif", placed before IEND.
std::vector<uint8_t> WithRawExifProfile(const std::vector<uint8_t>& png,
                                        const std::vector<uint8_t>& exif) {
    char head[32];
    std::snprintf(head, sizeof head, "\nexif\n%8zu", exif.size());
    std::string text = head;
    for (size_t i = 0; i < exif.size(); ++i) {
        if (i % 36 == 0) text += '\n';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", exif[i]);
        text += hex;
    }
    text += '\n';
    uLongf packedSize = compressBound(uLong(text.size()));
    std::vector<uint8_t> packed(packedSize);
    EXPECT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                        uLong(text.size()), 9),
              Z_OK);
    // The type, the keyword with its zero, and deflate as the method.
    const std::string start = std::string("zTXtRaw profile type exif") + '\0' + '\0';
    std::vector<uint8_t> body(start.begin(), start.end());
    body.insert(body.end(), packed.begin(), packed.begin() + long(packedSize));
    auto be32 = [](std::vector<uint8_t>& v, uint32_t x) {
        v.insert(v.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
    };
    std::vector<uint8_t> chunk;
    be32(chunk, uint32_t(body.size() - 4));
    chunk.insert(chunk.end(), body.begin(), body.end());
    be32(chunk, uint32_t(crc32(0, body.data(), uInt(body.size()))));
    std::vector<uint8_t> out(png.begin(), png.end() - 12); // IEND is the last 12 bytes
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.end() - 12, png.end());
    return out;
}

TEST_F(Orientation, PngAndWebpWithEachExifOrientationReadUpright) {
    const std::string png = dir + "/plain.png", webp = dir + "/plain.webp";
    const std::string jpeg = dir + "/plain.jpg";
    Tool(ImConvert() + " rose: " + Q(png) + " && cwebp -quiet -lossless " + Q(png) + " -o " +
         Q(webp) + " && " + ImConvert() + " rose: -quality 95 " + Q(jpeg));
    const struct {
        const char* name;
        bool (*read)(DIBImage&);
        std::string source;
        std::string make; // {S} the source, {O} the file, {N} the orientation
    } kinds[] = {
        // exiftool writes an eXIf chunk before the picture data.
        {"PNG eXIf", PngCodec::Read, png,
         "cp {S} {O} && exiftool -q -overwrite_original -n -Orientation={N} {O}"},
        // ImageMagick keeps a JPEG's EXIF block in an eXIf chunk after the picture data.
        {"PNG from a JPEG", PngCodec::Read, jpeg,
         "cp {S} {O}.jpg && exiftool -q -overwrite_original -n -Orientation={N} {O}.jpg && " +
             ImConvert() + " {O}.jpg {O}"},
        {"PNG raw profile", PngCodec::Read, jpeg, ""},
        {"WebP", WebpCodec::Read, webp,
         "cp {S} {O} && exiftool -q -overwrite_original -n -Orientation={N} {O}"},
    };
    for (const auto& k : kinds) {
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(o));
            const std::string path =
                dir + "/o" + std::to_string(o) + (k.name[0] == 'P' ? ".png" : ".webp");
            if (k.make.empty()) {
                const std::string tagged = dir + "/tagged.jpg", exif = dir + "/tagged.exif";
                Tool("cp " + Q(k.source) + " " + Q(tagged) +
                     " && exiftool -q -overwrite_original -n -Orientation=" + std::to_string(o) +
                     " " + Q(tagged) + " && " + ImConvert() + " " + Q(tagged) + " exif:" + Q(exif) +
                     " && " + ImConvert() + " " + Q(tagged) + " -strip " + Q(path));
                testsupport::WriteFile(path, WithRawExifProfile(testsupport::ReadFile(path),
                                                                testsupport::ReadFile(exif)));
            } else {
                std::string command = k.make;
                for (const auto& [key, value] :
                     {std::pair<std::string, std::string>{"{S}", Q(k.source)},
                      {"{O}", Q(path)},
                      {"{N}", std::to_string(o)}})
                    for (size_t at; (at = command.find(key)) != std::string::npos;)
                        command.replace(at, key.size(), value);
                Tool(command);
            }
            settings.AutoOrient = 0;
            ASSERT_TRUE(ReadAs(k.read, image, path)) << ShownTexts().back();
            EXPECT_EQ(image.StoredOrientation(), o);
            const std::string stored = Ppm(image, "stored");
            const std::vector<uint8_t> asStored = ImageRgb(image);
            int w, h;
            const std::vector<uint8_t> expected = ImUpright(stored, o, w, h);
            settings.AutoOrient = 1;
            ASSERT_TRUE(ReadAs(k.read, image, path));
            EXPECT_EQ(image.StoredOrientation(), o);
            EXPECT_EQ(image.Width(), w);
            EXPECT_EQ(image.Height(), h);
            EXPECT_TRUE(ImageRgb(image) == expected);
        }
    }
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(Orientation, TiffOfEveryLayoutReadsUpright) {
    const struct {
        const char* name;
        const char* args;
        int tolerance;
    } layouts[] = {
        {"RGB", "-compress lzw", 0},
        {"palette", "-colors 20 -type palette", 1},
        {"CMYK (libtiff's RGBA interface)", "-colorspace CMYK", 1},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::string plain = dir + "/plain.tif";
        Tool(ImConvert() + " rose: " + l.args + " " + Q(plain));
        settings.AutoOrient = 1;
        ASSERT_TRUE(ReadAs(TiffCodec::Read, image, plain));
        const std::string stored = Ppm(image, "stored-tif");
        for (int o : {2, 3, 5, 6, 7, 8}) {
            SCOPED_TRACE(o);
            const std::string path = dir + "/o" + std::to_string(o) + ".tif";
            Tool(ImConvert() + " rose: " + l.args + " -orient " + kImNames[o] + " " + Q(path));
            int w, h;
            const std::vector<uint8_t> expected = ImUpright(stored, o, w, h);
            ASSERT_TRUE(ReadAs(TiffCodec::Read, image, path));
            EXPECT_EQ(image.Width(), w);
            EXPECT_EQ(image.Height(), h);
            EXPECT_LE(MaxDifference(ImageRgb(image), expected), l.tolerance);
        }
    }
    EXPECT_TRUE(ShownTexts().empty());
}

// The chunk walkers take a file's word for nothing: every cut of a PNG or WebP file that
// stores an orientation is walked safely (the sanitizer pass checks the reads), the
// orientation found only while the file is whole enough, and a chunk claiming more bytes
// than the file has ends the walk.
TEST_F(Orientation, ChunkWalksOfCutAndLyingFiles) {
    const std::string png = dir + "/walk.png", webp = dir + "/walk.webp";
    Tool(ImConvert() + " rose: " + Q(png) + " && cwebp -quiet " + Q(png) + " -o " + Q(webp) +
         " && exiftool -q -overwrite_original -n -Orientation=6 " + Q(png) + " " + Q(webp));
    const std::string cut = dir + "/cut";
    for (const std::string& path : {png, webp}) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> whole = testsupport::ReadFile(path);
        for (size_t n = 0; n <= whole.size(); n += n < 64 ? 1 : 97) {
            testsupport::WriteFile(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
            FILE* f = std::fopen(cut.c_str(), "rb");
            ASSERT_TRUE(f);
            PngCore::Layout pngLayout;
            WebpCore::Layout webpLayout;
            const bool walked = path == png ? PngCore::ReadLayout(f, pngLayout)
                                            : WebpCore::ReadLayout(f, webpLayout);
            std::fclose(f);
            EXPECT_EQ(walked, n == whole.size()) << n;
        }
        // A chunk size near 2^32 in the first chunk after the header.
        std::vector<uint8_t> lying = whole;
        const size_t at = path == png ? 33 : 12 + 4;
        for (size_t i = 0; i < 4; ++i)
            lying[at + i] = 0xFF;
        if (path == png) lying[at] = 0x7F;
        testsupport::WriteFile(cut, lying);
        FILE* f = std::fopen(cut.c_str(), "rb");
        ASSERT_TRUE(f);
        PngCore::Layout pngLayout;
        WebpCore::Layout webpLayout;
        EXPECT_FALSE(path == png ? PngCore::ReadLayout(f, pngLayout)
                                 : WebpCore::ReadLayout(f, webpLayout));
        std::fclose(f);
    }
    // The raw profile parser, on every cut of a profile and on lying lengths.
    // "Exif\0\0", a little-endian header, one directory entry: Orientation 6. The entry is
    // whole after 28 bytes, 56 digits past the 15 characters before them.
    const std::string profile = "\nexif\n      32\n45786966000049492a00080000000100120103000100"
                                "\n00000600000000000000\n";
    for (size_t n = 0; n <= profile.size(); ++n)
        EXPECT_EQ(PngCore::RawProfileOrientation(profile.data(), n), n >= 15 + 56 + 1 ? 6 : 0)
            << n;
    const std::string lying = "\nexif\n99999999999999\n4578";
    EXPECT_EQ(PngCore::RawProfileOrientation(lying.data(), lying.size()), 0);
}

// The parser reads only what the block holds.
TEST(ExifOrientation, WellFormedAndDamagedBlocks) {
    auto block = [](bool little, unsigned entries, unsigned tag, unsigned type, uint32_t count,
                    unsigned value, uint32_t ifd = 8) {
        std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
        auto u16 = [&](unsigned v) {
            if (little)
                b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
            else
                b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        };
        auto u32 = [&](uint32_t v) {
            if (little) {
                u16(v & 0xFFFF);
                u16(v >> 16);
            } else {
                u16(v >> 16);
                u16(v & 0xFFFF);
            }
        };
        const uint8_t order = little ? 'I' : 'M';
        b.push_back(order);
        b.push_back(order);
        u16(42);
        u32(ifd);
        u16(entries);
        u16(0x0100); // an image width entry first
        u16(4);
        u32(1);
        u32(640);
        u16(tag);
        u16(type);
        u32(count);
        u16(value);
        u16(0);
        u32(0);
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int expected;
    } cases[] = {
        {"little-endian 6", block(true, 2, 0x0112, 3, 1, 6), 6},
        {"big-endian 8", block(false, 2, 0x0112, 3, 1, 8), 8},
        {"no orientation tag", block(true, 2, 0x0113, 3, 1, 6), 0},
        {"value 9", block(true, 2, 0x0112, 3, 1, 9), 0},
        {"value 0", block(true, 2, 0x0112, 3, 1, 0), 0},
        {"wrong type", block(true, 2, 0x0112, 4, 1, 6), 0},
        {"count 0", block(true, 2, 0x0112, 3, 0, 6), 0},
        {"more entries than bytes", block(true, 60000, 0x0113, 3, 1, 6), 0},
        {"directory past the end", block(true, 2, 0x0112, 3, 1, 6, 0xFFFFFFF0u), 0},
        {"directory at the last byte", block(true, 2, 0x0112, 3, 1, 6, 29), 0},
        {"no EXIF header", {'X', 'M', 'P', 0, 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}, 0},
        {"header only", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}, 0},
        {"empty", {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExifOrientation(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
    // Every cut of a good block is read safely (the sanitizer pass checks the reads):
    // the tag is found once its whole entry is there (the next-directory link is not
    // needed).
    const std::vector<uint8_t> good = block(true, 2, 0x0112, 3, 1, 6);
    const size_t entryEnd = 6 + 8 + 2 + 2 * 12;
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        EXPECT_EQ(ExifOrientation(cut.data(), cut.size()), n < entryEnd ? 0 : 6) << n;
    }
}
} // namespace
