// tamso-cli as a user runs it: info, convert, options, exit codes and messages.
#include "codecs/bmp_test_support.h"
#include "codecs/codec_common.h"
#include "settings/settings_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using bmptest::BmpSpec;
using bmptest::BuildBmp;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The tool sits beside the test programs' folder in the build tree.
std::string CliPath() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

struct Result {
    int status;
    std::string out, err;
};

class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        cli = CliPath();
        struct stat st {};
        ASSERT_EQ(stat(cli.c_str(), &st), 0) << "tamso-cli not built at " << cli;
        dir = testsupport::TempDir("cli");
    }
    // Runs the tool with `args` (after `prefix`, such as "env HOME=..."); the settings
    // folder is a fresh one unless the prefix says otherwise.
    Result Run(const std::string& args, const std::string& prefix = "") {
        Result r;
        std::string errFile = dir + "/stderr.txt";
        std::string env = prefix.empty() ? "env XDG_CONFIG_HOME=" + dir + "/config " : prefix + " ";
        r.status =
            testsupport::Run(env + cli + " " + args + " 2>" + errFile + " </dev/null", &r.out);
        std::vector<uint8_t> e = ReadFile(errFile);
        r.err.assign(e.begin(), e.end());
        return r;
    }
    std::string Picture(const std::string& name, int w, int h, int bits = 24) {
        BmpSpec s;
        s.width = w;
        s.height = h;
        s.bits = uint16_t(bits);
        if (bits < 24)
            for (int i = 0; i < (1 << bits); ++i)
                s.colors.push_back(RGBQUAD{uint8_t(i * 15), uint8_t(255 - i), 40, 0});
        for (int y = 0; y < h; ++y) {
            std::vector<uint8_t> row(size_t(DibStride(w, bits)), 0);
            for (int x = 0; x < w; ++x) {
                if (bits == 24) {
                    row[size_t(3 * x)] = uint8_t(x * 9);
                    row[size_t(3 * x + 1)] = uint8_t(y * 11);
                    row[size_t(3 * x + 2)] = uint8_t((x + y) * 5);
                } else if (bits == 4) {
                    row[size_t(x / 2)] |= uint8_t(((x + y) % 16) << (x % 2 ? 0 : 4));
                }
            }
            s.pixels.insert(s.pixels.end(), row.begin(), row.end());
        }
        std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteFile(path, BuildBmp(s)));
        return path;
    }
    // A settings file of ours with `body` after the header.
    std::string Ini(const std::string& name, const std::string& body) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteFile(path, std::string("[Tamso for Windows]\nAuthor=") + kSettingsAuthor +
                                        "\nCopyright=" + kSettingsCopyright + "\n" + body));
        return path;
    }
    // The hidden files of the folder (temporary files of a save).
    std::vector<std::string> Hidden() {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n[0] == '.' && n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        return names;
    }
    // Whether process `pid` has a file of the folder open for writing other than `except`
    // (the temporary file of a save, with or without a name).
    bool WritesIntoFolder(pid_t pid, const std::string& except) {
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        bool found = false;
        if (DIR* d = opendir(fds.c_str())) {
            while (dirent* e = readdir(d)) {
                char link[PATH_MAX];
                ssize_t n = readlink((fds + "/" + e->d_name).c_str(), link, sizeof link - 1);
                if (n <= 0) continue;
                std::string target(link, size_t(n));
                if (target.rfind(dir + "/", 0) == 0 && target != except) found = true;
            }
            closedir(d);
        }
        return found;
    }
    std::string cli, dir;
};

// A run-length Targa file of a few bytes can unpack to gigabytes: info describes it from
// its header, so no memory bound stands in its way.
TEST_F(Cli, InfoReadsATargaHeaderWithoutDecodingThePicture) {
    const uint8_t header[18] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 24, 0};
    std::string bomb(reinterpret_cast<const char*>(header), 18);
    for (int i = 0; i < 4096; ++i) bomb += std::string("\xFF\x10\x20\x30", 4); // 128-pixel runs
    ASSERT_TRUE(WriteFile(dir + "/bomb.tga", bomb));
    Result r = Run("info --max-memory 1M " + dir + "/bomb.tga");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("TGA, 65535 x 65535, true colour"), std::string::npos) << r.out;
    // The picture itself is still refused by the bound.
    EXPECT_EQ(Run("convert --max-memory 1M " + dir + "/bomb.tga " + dir + "/b.bmp").status, 1);
}

// info tells a PNG from its chunk headers; --decode reads the picture, so damaged
// picture data fails there.
TEST_F(Cli, InfoDecodeReadsThePictureWhole) {
    const std::string png = dir + "/damaged.png";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " rose: '" + png + "'"), 0);
    std::vector<uint8_t> bytes = testsupport::ReadFile(png);
    size_t idat = 0;
    for (size_t i = 8; i + 8 < bytes.size() && !idat; ++i)
        if (std::memcmp(bytes.data() + i, "IDAT", 4) == 0) idat = i + 4;
    ASSERT_GT(idat, 0u);
    for (size_t i = idat + 2; i < idat + 40; ++i)
        bytes[i] ^= 0x5A; // the deflate data, not the chunk lengths
    ASSERT_TRUE(testsupport::WriteFile(png, bytes));
    Result r = Run("info " + png);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, png + ": PNG, 70 x 46, true colour\n");
    r = Run("info --decode " + png);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("PNG: "), std::string::npos) << r.err;
    EXPECT_EQ(Run("convert --decode " + png + " " + dir + "/x.ppm").status, 2);
}

TEST_F(Cli, InfoDescribesEachFile) {
    std::string tc = Picture("photo.bmp", 30, 20);
    std::string pal = Picture("icon.bmp", 7, 5, 4);
    std::string missing = dir + "/missing.bmp";
    Result r = Run("info " + tc + " " + pal + " " + missing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, tc + ": Windows BMP, 30 x 20, true colour\n" + pal +
                         ": Windows BMP, 7 x 5, 16 colours\n");
    EXPECT_EQ(r.err, "tamso-cli: Cannot open: " + missing + "\n");

    r = Run("info " + tc);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

// Pages and frames: info says how many, --page picks one.
TEST_F(Cli, PagesOfTiffAndFramesOfGif) {
    const std::string tif = dir + "/pages.tif", gif = dir + "/frames.gif";
    const std::string two = " rose: \\( rose: -resize 30x20! \\) ";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + two + "'" + tif + "'"), 0);
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + two + "'" + gif + "'"), 0);
    Result r = Run("info " + tif + " " + gif);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, tif + ": TIFF, 70 x 46, true colour, page 1 of 2\n" + gif +
                         ": GIF89a, 70 x 46, 256 colours, frame 1 of 2\n");
    r = Run("info --page 2 " + tif + " " + gif);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), tif + ": TIFF, 30 x 20, true colour, page 2 of 2");
    const std::string out = dir + "/second.bmp";
    r = Run("convert --page=2 " + gif + " " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    r = Run("info " + out);
    EXPECT_EQ(r.out.substr(0, r.out.find(',', r.out.find(',') + 1)), out + ": Windows BMP, 30 x 20");

    r = Run("convert --page 3 " + tif + " " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: " + tif + ": TIFF: The file has no page 3\n");
    r = Run("info --page 0 " + tif);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tamso-cli: --page takes a number from 1 to 65536, not '0'\n");
}

// info --json tells the Orientation a JPEG's, PNG's or WebP's EXIF block or a TIFF stores,
// as exiftool set it, whether or not the picture is put upright; null where the file
// stores none.
TEST_F(Cli, InfoJsonTellsTheStoredOrientation) {
    struct Case {
        const char* file;
        const char* tag; // exiftool's -Orientation value, or "" for none
        const char* shown;
    };
    const Case cases[] = {
        {"plain.jpg", "", "None"}, {"upright.jpg", "1", "1"}, {"phone.jpg", "6", "6"},
        {"scan.tif", "8", "8"},    {"mirror.tif", "2", "2"},  {"plain.png", "", "None"},
        {"phone.png", "6", "6"},   {"phone.webp", "3", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + "/" + c.file;
        std::string make = testsupport::ImConvert() + " rose: '" + path + "'";
        if (*c.tag)
            make += std::string(" && exiftool -q -overwrite_original -n -Orientation=") + c.tag +
                    " '" + path + "'";
        ASSERT_EQ(testsupport::Run(make), 0);
        for (const char* flags : {"", "--no-auto-orient "}) {
            Result r = Run(std::string("info --json ") + flags + path);
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_TRUE(WriteFile(dir + "/info.json", r.out));
            std::string shown;
            ASSERT_EQ(testsupport::Run("python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))"
                                       "[0][\"orientation\"])' " + dir + "/info.json",
                                       &shown),
                      0)
                << r.out;
            EXPECT_EQ(shown, std::string(c.shown) + "\n") << flags;
        }
    }
}

// A phone photo stored turned comes out upright and without the tag, so that no reader
// turns it twice; --no-auto-orient keeps it as stored.
TEST_F(Cli, PhotosComeOutUpright) {
    for (const std::string type : {"JPEG", "PNG", "WebP"}) {
        SCOPED_TRACE(type);
        const std::string ext = type == "JPEG" ? "jpg" : type == "PNG" ? "png" : "webp";
        const std::string photo = dir + "/phone." + ext;
        ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " rose: '" + photo +
                                   "' && exiftool -q -overwrite_original -n -Orientation=6 '" +
                                   photo + "'"),
                  0);
        const std::string out = dir + "/upright." + ext, raw = dir + "/raw." + ext;
        // info tells the size a read makes, from the header alone.
        Result r = Run("info " + photo);
        EXPECT_EQ(r.out, photo + ": " + type + ", 46 x 70, true colour\n");
        r = Run("info --no-auto-orient " + photo);
        EXPECT_EQ(r.out, photo + ": " + type + ", 70 x 46, true colour\n");
        r = Run("convert " + photo + " " + out);
        EXPECT_EQ(r.status, 0) << r.err;
        r = Run("info " + out);
        EXPECT_EQ(r.out, out + ": " + type + ", 46 x 70, true colour\n");
        std::string tag;
        testsupport::Run("exiftool -s3 -n -Orientation '" + out + "'", &tag);
        EXPECT_TRUE(tag.empty() || tag == "1\n") << tag;
        r = Run("convert --no-auto-orient " + photo + " " + raw);
        EXPECT_EQ(r.status, 0) << r.err;
        r = Run("info " + raw);
        EXPECT_EQ(r.out, raw + ": " + type + ", 70 x 46, true colour\n");
        tag.clear();
        testsupport::Run("exiftool -s3 -n -Orientation '" + raw + "'", &tag);
        EXPECT_TRUE(tag.empty() || tag == "1\n" || type == "JPEG") << tag;
    }
}

// What the camera wrote survives a JPEG-to-JPEG save: EXIF (upright, of the saved size,
// without a thumbnail that no longer matches), XMP, the colour profile and comments;
// --strip drops them. exiftool writes the tags and reads them back.
TEST_F(Cli, CameraDataSurvivesJpegSaves) {
    const std::string photo = dir + "/camera.jpg", thumb = dir + "/thumb.jpg";
    ASSERT_EQ(testsupport::Run(
                  testsupport::ImConvert() + " rose: -resize 16x10 '" + thumb + "' && " +
                  testsupport::ImConvert() +
                  " rose: -profile /usr/share/color/icc/ghostscript/srgb.icc '" + photo +
                  "' && exiftool -q -overwrite_original -n -Orientation=6 -Make=Tamso "
                  "'-DateTimeOriginal=2026:07:01 10:20:30' -GPSLatitude=48.1 "
                  "-GPSLatitudeRef=N -ExifImageWidth=70 -ExifImageHeight=46 "
                  "'-Comment=a comment' -XMP-dc:Title=Rose '-ThumbnailImage<=" +
                  thumb + "' '" + photo + "'"),
              0);
    auto tags = [](const std::string& file) {
        std::string out;
        testsupport::Run("exiftool -s3 -n -f -Make -DateTimeOriginal -GPSLatitude -Orientation "
                         "-ExifImageWidth -ExifImageHeight -Comment -Title -ProfileDescription "
                         "-ThumbnailLength '" +
                             file + "'",
                         &out);
        return out;
    };
    const std::string camera = "Tamso\n2026:07:01 10:20:30\n48.1\n";
    const std::string rest = "a comment\nRose\nArtifex Software sRGB ICC Profile\n";
    EXPECT_EQ(tags(photo), camera + "6\n70\n46\n" + rest +
                               std::to_string(testsupport::ReadFile(thumb).size()) + "\n");
    const struct {
        const char* command;
        std::string expected;
    } cases[] = {
        // Turned upright: the thumbnail was stored turned, so it goes.
        {"convert", camera + "1\n46\n70\n" + rest + "-\n"},
        {"rotate", camera + "1\n70\n46\n" + rest + "-\n"},
        {"resize", camera + "1\n20\n30\n" + rest + "-\n"},
        {"convert --strip", "-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string out = dir + "/saved.jpg";
        std::string args = std::string(c.command) + " " + photo + " " + out;
        if (std::string(c.command) == "rotate") args += " right";
        if (std::string(c.command) == "resize") args += " 20 30";
        Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(tags(out), c.expected);
    }
    // An upright photo saved at its size keeps its thumbnail.
    const std::string upright = dir + "/upright-camera.jpg", out = dir + "/saved.jpg";
    ASSERT_EQ(testsupport::Run("cp '" + photo + "' '" + upright +
                               "' && exiftool -q -overwrite_original -n -Orientation=1 '" +
                               upright + "'"),
              0);
    ASSERT_EQ(Run("convert " + upright + " " + out).status, 0);
    EXPECT_EQ(tags(out), camera + "1\n70\n46\n" + rest +
                             std::to_string(testsupport::ReadFile(thumb).size()) + "\n");
}

TEST_F(Cli, ConvertByExtensionOrType) {
    std::string in = Picture("in.bmp", 13, 6);
    std::string dib = dir + "/out.DIB";
    Result r = Run("convert " + in + " " + dib);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::vector<uint8_t> f = ReadFile(dib);
    EXPECT_EQ(bmptest::Get32(f, 14), 40u);
    EXPECT_EQ(f, ReadFile(in)); // a 24-bit picture written as it was read

    std::string os2 = dir + "/out-os2.bmp";
    r = Run("convert --type=os2bmp " + in + " " + os2);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bmptest::Get32(ReadFile(os2), 14), 12u);

    // Colour reduction after reading: 2 colours are written with 1 bit per pixel.
    std::string mono = dir + "/mono.bmp";
    r = Run("convert " + in + " " + mono + " --colors 2 --no-dither");
    ASSERT_EQ(r.status, 0) << r.err;
    f = ReadFile(mono);
    EXPECT_EQ(bmptest::Get16(f, 28), 1);
    std::string vga = dir + "/vga.bmp";
    r = Run("convert " + in + " " + vga + " --vga16");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bmptest::Get16(ReadFile(vga), 28), 4);
    if (!testsupport::ImConvert().empty()) {
        int w, h;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(testsupport::ImPixels(mono, w, h, rgb));
        EXPECT_EQ(w, 13);
    }
}

TEST_F(Cli, UsageErrorsExitWithTwo) {
    std::string in = Picture("in.bmp", 2, 2);
    struct Case {
        std::string args, message;
    } cases[] = {
        {"", "Usage: tamso-cli"},
        {"frobnicate " + in, "tamso-cli: unknown command 'frobnicate'"},
        {"convert --sharpen " + in + " x.bmp", "tamso-cli: unknown option '--sharpen'"},
        {"convert --type bpg " + in + " x.bmp", "tamso-cli: unknown format 'bpg'"},
        {"convert --png-level 10 " + in + " x.png", "tamso-cli: --png-level takes a number from 0 to 9"},
        {"convert --webp-quality 0 " + in + " x.webp",
         "tamso-cli: --webp-quality takes a number from 1 to 100"},
        {"convert --webp-lossless=1 " + in + " x.webp", "tamso-cli: --webp-lossless takes no value"},
        {"convert --colors 300 " + in + " x.bmp",
         "tamso-cli: --colors takes a number from 2 to 256"},
        {"convert --colors 1 " + in + " x.bmp", "tamso-cli: --colors takes a number from 2 to 256"},
        {"convert --quality 0 " + in + " x.jpg",
         "tamso-cli: --quality takes a number from 1 to 100"},
        {"convert --quality", "tamso-cli: --quality needs a value"},
        {"convert --gray=1 " + in + " x.jpg", "tamso-cli: --gray takes no value"},
        {"convert " + in + " " + dir + "/x.bpg", "tamso-cli: cannot tell the format of"},
        {"convert " + in, "tamso-cli: convert needs an input and an output file"},
        {"info", "tamso-cli: info needs at least one file"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
    Result help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("convert IN OUT"), std::string::npos);
    // Every option is accepted (the JPEG, GIF and settings ones only reach settings).
    Result all = Run("convert --dither --quality 80 --gray --optimize --no-optimize --interlace "
                     "--no-interlace --max-memory 2G --ini " +
                     Ini("all.ini", "") + " " + in + " " + dir + "/all.bmp");
    EXPECT_EQ(all.status, 0) << all.err;
    for (const char* size : {"0", "-3", "40G", "12K", "lots", "1.5G"}) {
        Result r = Run(std::string("convert --max-memory ") + size + " " + in + " x.bmp");
        EXPECT_EQ(r.status, 2) << size;
        EXPECT_NE(r.err.find("tamso-cli: --max-memory takes a size from 1M to 31G"),
                  std::string::npos)
            << r.err;
    }
}

// --max-memory bounds the whole command: a quarter turn holds the picture twice, an
// optimised JPEG write the picture and the coder's whole-image buffers. Every command
// takes the option.
TEST_F(Cli, MaxMemoryBoundsTheWholeCommand) {
    std::string in = Picture("in.bmp", 2000, 2000); // 11.4 MiB as a picture
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"rotate " + in + " " + dir + "/r.bmp right --max-memory 20M", 1},
        {"rotate " + in + " " + dir + "/r.bmp right --max-memory 24M", 0},
        {"convert " + in + " " + dir + "/o.jpg --optimize --max-memory 16M", 1},
        {"convert " + in + " " + dir + "/o.jpg --no-optimize --max-memory 16M", 0},
        {"resize " + in + " " + dir + "/s.bmp 2000 1000 --max-memory 18M", 0},
        {"resize " + in + " " + dir + "/s.bmp 2000 1000 --max-memory 16M", 1},
        {"negative " + in + " " + dir + "/n.bmp --max-memory 64M", 0},
        {"filter 0 " + in + " " + dir + "/f.bmp --max-memory 64M", 0},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.empty(), c.status == 0) << c.args << "\n" << r.err;
    }
    EXPECT_EQ(access((dir + "/r.bmp").c_str(), F_OK), 0);
}

// --ini FILE is the settings file the tool reads; one that cannot be read is a usage
// error, named with its reason.
TEST_F(Cli, SettingsFileGivenIsReadOrRefused) {
    std::string big = Picture("big.bmp", 700, 700); // 1.4 MiB as a picture
    std::string out = dir + "/out.bmp";
    // A picture ceiling of 1 MiB from the file given: the picture is refused.
    Result r = Run("convert --ini " + Ini("small.ini", "[Options]\nMaxImageMemory=1\n") + " " +
                   big + " " + out);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "tamso-cli: " + big + ": Not enough memory !\n");
    r = Run("convert --ini " + Ini("roomy.ini", "[Options]\nMaxImageMemory=2\n") + " " + big + " " +
            out);
    EXPECT_EQ(r.status, 0) << r.err;
    // --max-memory comes after the file.
    r = Run("convert --max-memory 1 --ini " + dir + "/roomy.ini " + big + " " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: " + big + ": Not enough memory !\n");

    std::string fifo = dir + "/fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = dir + "/huge.ini";
    ASSERT_TRUE(WriteFile(huge, std::string(5 << 20, ';')));
    std::string foreign = dir + "/foreign.ini";
    ASSERT_TRUE(WriteFile(foreign, "[Options]\nJpegQuality=3\n"));
    struct Case {
        std::string file, reason;
    } cases[] = {
        {dir + "/missing.ini", "No such file or directory"},
        {dir, "Is a directory"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {huge, "larger than any settings file"},
        {foreign, "not a Tamso settings file"},
    };
    for (const Case& c : cases) {
        r = Run("info --ini " + c.file + " " + big);
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.err,
                  "tamso-cli: cannot read the settings file '" + c.file + "': " + c.reason + "\n");
        EXPECT_TRUE(r.out.empty());
    }
}

// A picture that is no regular file is "Cannot open", without waiting on a FIFO or
// reading a device for ever.
TEST_F(Cli, OnlyRegularFilesArePictures) {
    std::string fifo = dir + "/fifo.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir, std::string("/dev/zero")}) {
        Result r = Run("info " + path);
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.err, "tamso-cli: Cannot open: " + path + "\n");
        r = Run("convert " + path + " " + dir + "/out.bmp");
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.err, "tamso-cli: Cannot open: " + path + "\n");
    }
    // A tiny file with an absurd size is a damaged header, not a lack of memory.
    std::string pnm = dir + "/absurd.ppm";
    ASSERT_TRUE(WriteFile(pnm, "P6 999999999999999999999999 7 255\n" + std::string(60, 'x')));
    Result r = Run("info " + pnm);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: " + pnm + ": Invalid or unsupported PBM file\n");
}

// File names may hold any byte but '/' and NUL: what the tool prints escapes control
// characters, so that no name can forge a line or steer the terminal.
TEST_F(Cli, ControlCharactersInNamesAreEscaped) {
    std::string nl = Picture("two\nlines.bmp", 3, 2);
    std::string esc = Picture("\x1b[2Jclear\t.bmp", 3, 2);
    std::string c1 = Picture("c1\xc2\x9b.bmp", 3, 2);
    Result r = Run("info '" + nl + "' '" + esc + "' '" + c1 + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dir + "/two\\nlines.bmp: Windows BMP, 3 x 2, true colour\n" + dir +
                         "/\\x1b[2Jclear\\t.bmp: Windows BMP, 3 x 2, true colour\n" + dir +
                         "/c1\\x9b.bmp: Windows BMP, 3 x 2, true colour\n");
    r = Run("info '" + dir + "/gone\x1b[31m.bmp'");
    EXPECT_EQ(r.err, "tamso-cli: Cannot open: " + dir + "/gone\\x1b[31m.bmp\n");
    // Names that are printable as they stand are printed as they stand.
    std::string accented = Picture("caf\xc3\xa9.bmp", 3, 2);
    r = Run("info '" + accented + "'");
    EXPECT_EQ(r.out, accented + ": Windows BMP, 3 x 2, true colour\n");
}

// Every message about a file names it, the libraries' own ones too; a message that
// names the file already is left as it is.
TEST_F(Cli, MessagesNameTheirFile) {
    if (testsupport::ImConvert().empty()) GTEST_SKIP() << "no ImageMagick";
    const std::string im = testsupport::ImConvert();
    const std::string deep = dir + "/deep.jpg", plain = dir + "/plain.jpg";
    const std::string tiff = dir + "/cut.tif";
    ASSERT_TRUE(testsupport::MakeJpegTheLibraryRefuses(deep, 8, 8));
    ASSERT_EQ(testsupport::Run(im + " -size 8x8 xc:blue " + plain), 0);
    ASSERT_EQ(testsupport::Run(im + " -size 8x8 xc:blue -compress lzw " + tiff), 0);
    std::vector<uint8_t> cut = ReadFile(tiff);
    cut.resize(200);
    ASSERT_TRUE(WriteFile(tiff, cut));
    Result r = Run("info " + deep + " " + plain + " " + tiff);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, plain + ": JPEG, 8 x 8, true colour\n");
    EXPECT_EQ(r.err, "tamso-cli: " + deep + ": Unsupported JPEG data precision 12\ntamso-cli: " +
                         tiff + ": Can not read TIFF directory\n");
    r = Run("convert " + deep + " " + dir + "/out.bmp");
    EXPECT_EQ(r.err, "tamso-cli: " + deep + ": Unsupported JPEG data precision 12\n");
    r = Run("grayscale " + dir + "/gone.jpg " + dir + "/out.bmp");
    EXPECT_EQ(r.err, "tamso-cli: Cannot open: " + dir + "/gone.jpg\n");
}

// info --json is one JSON array, one object per file, for good and bad files alike (of a
// damaged one, what its header tells), and whatever bytes their names hold.
TEST_F(Cli, InfoJsonParsesForGoodAndBadFiles) {
    std::string tc = Picture("photo.bmp", 30, 20);
    std::string pal = Picture("icon.bmp", 7, 5, 4);
    std::string odd = Picture("q\"uo\\te\t\xff.bmp", 3, 2);
    std::string broken = dir + "/broken.bmp";
    std::vector<uint8_t> f = ReadFile(tc);
    f.resize(f.size() - 5);
    ASSERT_TRUE(WriteFile(broken, f));
    std::string missing = dir + "/missing.bmp";
    const std::string files = tc + " " + pal + " '" + odd + "' " + broken + " " + missing;
    Result r = Run("info --json " + files);
    EXPECT_EQ(r.status, 1);
    ASSERT_TRUE(WriteFile(dir + "/info.json", r.out));
    std::string fields;
    const std::string check =
        "python3 -c 'import json,sys; a=json.load(open(sys.argv[1], encoding=\"utf-8\"));"
        " [print(o[\"type\"], o[\"width\"], o[\"height\"], o[\"colours\"], o[\"bits\"],"
        " o[\"pages\"], o[\"orientation\"], o[\"file_size\"], o[\"error\"]) for o in a];"
        " print(ascii(a[2][\"name\"][-13:]))' " + dir + "/info.json";
    ASSERT_EQ(testsupport::Run(check, &fields), 0) << r.out;
    EXPECT_EQ(fields, "Windows BMP 30 20 None 24 1 None " + std::to_string(ReadFile(tc).size()) +
                          " None\n"
                          "Windows BMP 7 5 16 4 1 None " + std::to_string(ReadFile(pal).size()) +
                          " None\n"
                          "Windows BMP 3 2 None 24 1 None " + std::to_string(ReadFile(odd).size()) +
                          " None\n"
                          "Windows BMP 30 20 None None None None " + std::to_string(f.size()) +
                          " Short file: " + broken + "\n"
                          "None None None None None None None None Cannot open: " + missing + "\n"
                          "'q\"uo\\\\te\\t\\ufffd.bmp'\n");
    EXPECT_EQ(testsupport::Run("python3 -m json.tool " + dir + "/info.json >/dev/null"), 0);
    // The messages still go to stderr, unless --quiet; a run with one good file is "[...]".
    EXPECT_NE(r.err.find("Cannot open: " + missing), std::string::npos);
    r = Run("info --json --quiet " + files);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.empty()) << r.err;
    r = Run("info -q " + tc + " " + missing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, tc + ": Windows BMP, 30 x 20, true colour\n");
    EXPECT_TRUE(r.err.empty()) << r.err;
    // --json is info's alone.
    r = Run("convert --json " + tc + " " + dir + "/x.bmp");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option '--json'"), std::string::npos);
}

// "-" reads standard input (the format from the content) and writes standard output
// (the format from --type); messages go to stderr, never into the picture stream.
TEST_F(Cli, DashIsStandardInputAndOutput) {
    const std::string in = Picture("in.bmp", 13, 6);
    const std::string env = "env XDG_CONFIG_HOME=" + dir + "/config TMPDIR=" + dir + " " + cli;
    const std::string err = " 2>" + dir + "/err.txt";
    // A shell line with its own redirections, its standard output discarded.
    auto shell = [](const std::string& line) {
        std::string ignored;
        return testsupport::Run("(" + line + ")", &ignored);
    };
    auto errText = [&] {
        std::vector<uint8_t> e = ReadFile(dir + "/err.txt");
        return std::string(e.begin(), e.end());
    };
    ASSERT_EQ(Run("rotate " + in + " " + dir + "/files.tga right").status, 0);
    ASSERT_EQ(shell("cat " + in + " | " + env + " rotate - - right --type tga >" + dir +
                               "/piped.tga" + err),
              0)
        << errText();
    EXPECT_EQ(ReadFile(dir + "/piped.tga"), ReadFile(dir + "/files.tga"));
    EXPECT_TRUE(errText().empty()) << errText();
    std::string out;
    EXPECT_EQ(testsupport::Run(env + " info - <" + in + err, &out), 0);
    EXPECT_EQ(out, "-: Windows BMP, 13 x 6, true colour\n");
    EXPECT_EQ(testsupport::Run(env + " info --json - <" + in + err, &out), 0);
    EXPECT_NE(out.find("\"name\": \"-\", \"type\": \"Windows BMP\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"file_size\": " + std::to_string(ReadFile(in).size()) + ","),
              std::string::npos)
        << out;
    // convert IN - writes the picture and nothing else; the spool folder goes away.
    ASSERT_EQ(shell(env + " convert " + in + " - --type bmp >" + dir + "/out.bmp" + err), 0);
    EXPECT_EQ(ReadFile(dir + "/out.bmp"), ReadFile(in));
    EXPECT_EQ(testsupport::Run("ls " + dir + " | grep -q tamso-cli-"), 1);
    // A reader that goes away early: a failed write, and still no spool folder left.
    const std::string large = Picture("large.bmp", 400, 300); // more than a pipe holds
    EXPECT_EQ(shell(env + " convert " + large + " - --type bmp 2>" + dir + "/err.txt | head -c 1"), 0);
    EXPECT_EQ(errText(), "tamso-cli: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(testsupport::Run("ls " + dir + " | grep -q tamso-cli-"), 1);

    // A bad stream: the message names standard input, standard output stays empty.
    std::vector<uint8_t> cut = ReadFile(in);
    cut.resize(cut.size() - 5);
    ASSERT_TRUE(WriteFile(dir + "/cut.bmp", cut));
    EXPECT_EQ(shell(env + " convert - - --type bmp <" + dir + "/cut.bmp >" + dir +
                               "/none.bmp" + err),
              1);
    EXPECT_TRUE(ReadFile(dir + "/none.bmp").empty());
    EXPECT_EQ(errText(), "tamso-cli: Short file: standard input\n");
    EXPECT_EQ(shell(env + " info - </dev/null" + err), 1);
    EXPECT_NE(errText().find("standard input"), std::string::npos) << errText();
    // Ctrl+C stops a wait on a writer that sends nothing (a FIFO held open).
    std::string status;
    const std::string fifo = dir + "/writer";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    testsupport::Run(env + " info - <" + fifo + " 2>/dev/null & p=$!; exec 3>" + fifo +
                         "; sleep 0.3; kill -INT $p; wait $p; echo $?",
                     &status);
    EXPECT_EQ(status, "130\n");
    Result r = Run("convert " + in + " -");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tamso-cli: writing to standard output (-) needs --type\n");
    EXPECT_TRUE(r.out.empty());
}

// Several inputs with -o DIR: the names kept, the extension from --type, a line for each
// failure, a summary, exit 1 when any failed; --no-clobber keeps what is there.
TEST_F(Cli, ManyFilesIntoAFolder) {
    const std::string a = Picture("a.bmp", 13, 6), b = Picture("b.bmp", 5, 9);
    std::string broken = dir + "/broken.bmp";
    std::vector<uint8_t> f = ReadFile(a);
    f.resize(f.size() - 5);
    ASSERT_TRUE(WriteFile(broken, f));
    const std::string out = dir + "/out";
    Result r = Run("convert " + a + " " + broken + " " + b + " -o " + out + "/ --type tga");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: Short file: " + broken + "\ntamso-cli: 2 of 3 written to " +
                         out + ", 1 failed\n");
    ASSERT_EQ(Run("convert " + a + " " + dir + "/a-alone.tga").status, 0);
    EXPECT_EQ(ReadFile(out + "/a.tga"), ReadFile(dir + "/a-alone.tga"));
    EXPECT_FALSE(ReadFile(out + "/b.tga").empty());
    EXPECT_NE(access((out + "/broken.tga").c_str(), F_OK), 0);

    // --no-clobber keeps an existing target; without it the target is replaced.
    ASSERT_TRUE(WriteFile(out + "/b.tga", std::string("mine")));
    ASSERT_EQ(unlink((out + "/a.tga").c_str()), 0);
    r = Run("convert --no-clobber " + a + " " + b + " --output-dir=" + out + " --type tga");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tamso-cli: 1 of 2 written to " + out + ", 1 kept (--no-clobber)\n");
    EXPECT_EQ(ReadFile(out + "/b.tga"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
    r = Run("convert --no-clobber " + a + " " + out + "/b.tga");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tamso-cli: " + out + "/b.tga exists already; kept (--no-clobber)\n");
    EXPECT_EQ(ReadFile(out + "/b.tga"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));

    // Without --type each keeps its name and format; two inputs cannot share a target.
    const std::string ppm = dir + "/a.ppm";
    ASSERT_EQ(Run("convert " + a + " " + ppm).status, 0);
    r = Run("rotate " + a + " " + b + " " + ppm + " -o " + dir + "/turned right");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Run("rotate " + a + " " + dir + "/a-turned.bmp right").status, 0);
    EXPECT_EQ(ReadFile(dir + "/turned/a.bmp"), ReadFile(dir + "/a-turned.bmp"));
    EXPECT_FALSE(ReadFile(dir + "/turned/a.ppm").empty());
    r = Run("rotate " + a + " " + ppm + " -o " + dir + "/turned right --type tga");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("tamso-cli: " + ppm + ": " + dir +
                         "/turned/a.tga is the target of an earlier file already\n"),
              std::string::npos)
        << r.err;
    r = Run("grayscale " + a + " " + b + " -o " + dir + "/gray --type ppm");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ReadFile(dir + "/gray/b.ppm").empty());

    struct Case {
        std::string args, message;
    } usage[] = {
        {"convert -o " + out, "convert needs input files"},
        {"convert " + a + " -o " + out + " --resize 0x10", "--resize takes WxH"},
        {"convert " + a + " -o " + out + " --resize 10", "--resize takes WxH"},
        {"convert " + a + " -o " + out + " --resize 10x10 --filter bicubic",
         "unknown filter 'bicubic' (nearest, box, triangle, lanczos)"},
        {"convert " + a + " " + dir + "/x.bmp --filter box", "--filter goes with --resize WxH"},
        {"new -o " + out + " 3 3", "unknown option '-o'"},
        {"info -o " + out + " " + a, "unknown option '-o'"},
    };
    for (const Case& c : usage) {
        r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    r = Run("convert " + a + " -o " + a + " --type tga");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: " + a + " is not a folder\n");
}

// Files into a folder run on several workers (one per CPU of the affinity): each file
// comes out as a run of its own makes it, and a failure stays that file's.
TEST_F(Cli, AFolderRunsOnEveryCpuAsOneByOne) {
    std::string files;
    for (int i = 0; i < 12; ++i)
        files += " " + Picture("p" + std::to_string(i) + ".bmp", 40 + 7 * i, 30 + 3 * i);
    std::string bad = dir + "/bad.bmp";
    ASSERT_TRUE(WriteFile(bad, std::string("BM not a bitmap at all")));
    files += " " + bad;
    const std::string taskset = testsupport::HaveTool("taskset") ? "taskset -c 0-3 " : "";
    Result r = Run("convert" + files + " -o " + dir + "/many --type jpeg --resize 20x20",
                   "env XDG_CONFIG_HOME=" + dir + "/config " + taskset);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("tamso-cli: 12 of 13 written to " + dir + "/many, 1 failed\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "p" + std::to_string(i);
        ASSERT_EQ(Run("convert " + dir + "/" + name + ".bmp " + dir + "/" + name +
                      "-alone.jpg --resize 20x20")
                      .status,
                  0);
        EXPECT_EQ(ReadFile(dir + "/many/" + name + ".jpg"), ReadFile(dir + "/" + name + "-alone.jpg"))
            << name;
    }
}

// --resize WxH fits the picture inside the box with its ratio, through the filter asked
// for, as ImageMagick's -resize does.
TEST_F(Cli, ConvertResizesIntoABox) {
    const std::string im = testsupport::ImConvert();
    if (im.empty()) return;
    const std::string in = Picture("in.bmp", 30, 20);
    for (const char* filter : {"box", "triangle", "lanczos"}) {
        SCOPED_TRACE(filter);
        const std::string ours = dir + "/ours-" + filter + ".bmp";
        Result r = Run("convert " + in + " " + ours + " --resize 10x10 --filter " + filter);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string name = filter;
        name[0] = char(name[0] - 'a' + 'A');
        const std::string theirs = dir + "/theirs-" + filter + ".ppm";
        ASSERT_EQ(testsupport::Run(im + " " + in + " -filter " + name + " -resize 10x10 " + theirs), 0);
        int w1, h1, w2, h2;
        std::vector<uint8_t> p1, p2;
        ASSERT_TRUE(testsupport::ImPixels(ours, w1, h1, p1));
        ASSERT_TRUE(testsupport::ImPixels(theirs, w2, h2, p2));
        EXPECT_EQ(w1, 10);
        EXPECT_EQ(h1, 7);
        ASSERT_EQ(w1, w2);
        ASSERT_EQ(h1, h2);
        for (size_t i = 0; i < p1.size(); ++i)
            ASSERT_LE(std::abs(int(p1[i]) - int(p2[i])), 1) << i;
    }
    // nearest is the resize command's rule, and the picture may grow.
    ASSERT_EQ(Run("convert " + in + " " + dir + "/n.bmp --resize 60x60 --filter nearest").status, 0);
    ASSERT_EQ(Run("resize " + in + " " + dir + "/r.bmp 60 40").status, 0);
    EXPECT_EQ(ReadFile(dir + "/n.bmp"), ReadFile(dir + "/r.bmp"));
}

// The tool only reads settings: a plain run leaves no configuration folder behind.
TEST_F(Cli, PlainRunsCreateNoConfigurationFolder) {
    std::string home = dir + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    std::string in = Picture("in.bmp", 4, 4);
    for (const std::string& args : {"info " + in, "convert " + in + " " + dir + "/o.gif"}) {
        Result r = Run(args, "env -u XDG_CONFIG_HOME HOME=" + home);
        EXPECT_EQ(r.status, 0) << args << r.err;
        struct stat st {};
        EXPECT_NE(stat((home + "/.config").c_str(), &st), 0) << args;
    }
    std::string xdg = dir + "/xdg";
    Result r = Run("info " + in, "env XDG_CONFIG_HOME=" + xdg + " HOME=" + home);
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    EXPECT_NE(stat(xdg.c_str(), &st), 0);
}

// SIGTERM and SIGHUP stop a save as Ctrl+C does: the temporary file goes, the target is
// never made, and the exit status says "cancelled".
TEST_F(Cli, TerminationDuringASaveLeavesNoTemporaryFile) {
    // A picture large enough that its save takes a while.
    std::string in = dir + "/large.ppm";
    {
        std::string ppm = "P6\n6000 4000\n255\n";
        ppm.resize(ppm.size() + size_t(6000) * 4000 * 3);
        for (size_t i = 15; i < ppm.size(); ++i)
            ppm[i] = char((i * 2654435761u) >> 13);
        ASSERT_TRUE(WriteFile(in, ppm));
    }
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        SCOPED_TRACE(sig);
        std::string out = dir + "/out.tga";
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execl(cli.c_str(), cli.c_str(), "convert", in.c_str(), out.c_str(), (char*)nullptr);
            _exit(127);
        }
        // Wait for the temporary file, then stop the tool.
        bool seen = false;
        for (int i = 0; i < 20000 && !seen; ++i) {
            seen = !Hidden().empty() || WritesIntoFolder(pid, in);
            if (!seen) usleep(500);
        }
        EXPECT_TRUE(seen) << "the save never began";
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (sig == SIGKILL) {
            // Nothing can clean up after SIGKILL: the temporary file must have no name.
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal";
            EXPECT_EQ(WEXITSTATUS(status), 130);
        }
        EXPECT_TRUE(Hidden().empty());
        EXPECT_NE(access(out.c_str(), F_OK), 0);
    }
}

TEST_F(Cli, FailuresLeaveTheOldOutput) {
    std::string in = Picture("in.bmp", 4, 4);
    std::string out = Picture("out.bmp", 9, 9);
    const std::vector<uint8_t> old = ReadFile(out);

    std::string broken = dir + "/broken.bmp";
    std::vector<uint8_t> f = ReadFile(in);
    f.resize(f.size() - 5);
    ASSERT_TRUE(WriteFile(broken, f));
    Result r = Run("convert " + broken + " " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: Short file: " + broken + "\n");
    EXPECT_EQ(ReadFile(out), old);

    r = Run("convert " + dir + "/nothing.bmp " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(out), old);

    std::string nowhere = dir + "/no/folder/out.bmp";
    r = Run("convert " + in + " " + nowhere);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: Cannot create: " + nowhere + "\n");
}

// The commands of the general help, each with the first word of its summary line.
std::vector<std::string> CommandNames(const std::string& help) {
    std::vector<std::string> names;
    size_t at = help.find("Commands:\n");
    if (at == std::string::npos) return names;
    at += 10;
    while (at < help.size() && help.compare(at, 2, "  ") == 0) {
        size_t end = help.find('\n', at);
        std::string line = help.substr(at + 2, end - at - 2);
        if (!line.empty() && line[0] != ' ') names.push_back(line.substr(0, line.find(' ')));
        at = end + 1;
    }
    return names;
}

// Every command answers --help with its own usage, and refuses an option it does not
// know as a usage error, with the reason on stderr only.
TEST_F(Cli, EveryCommandHasItsHelpAndRefusesUnknownOptions) {
    Result general = Run("--help");
    ASSERT_EQ(general.status, 0);
    const std::vector<std::string> names = CommandNames(general.out);
    ASSERT_GE(names.size(), 20u) << general.out;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Result help = Run(name + " --help");
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.out.rfind("Usage: tamso-cli " + name + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.out.find("Commands:"), std::string::npos);
        EXPECT_TRUE(help.err.empty()) << help.err;
        Result bad = Run(name + " --frobnicate in.bmp out.bmp");
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find("unknown option '--frobnicate'"), std::string::npos) << bad.err;
        EXPECT_TRUE(bad.out.empty());
    }
    // An option of another command is as unknown: jpeg-batch has no columns.
    std::string in = Picture("in.bmp", 2, 2);
    Result r = Run("jpeg-batch " + in + " --columns 2");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option '--columns'"), std::string::npos) << r.err;
    EXPECT_NE(access((dir + "/in.jpg").c_str(), F_OK), 0);
    r = Run("contact-sheet --workers 2 " + in + " -o " + dir + "/sheet.bmp");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option '--workers'"), std::string::npos) << r.err;

    Result version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tamso-cli ") + TAMSO_TEST_VERSION + "\n");
}

// The bash completion offers the commands, a command's options and file names.
TEST_F(Cli, BashCompletionOffersCommandsAndOptions) {
    if (system("bash -c true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
    const std::string script = std::string(TAMSO_SOURCE_DIR) + "/packaging/completion/tamso-cli";
    auto complete = [&](const std::string& words) {
        std::string out;
        std::string cmd = "cd '" + dir + "' && bash -c '. " + script + "; COMP_WORDS=(" + cli +
                          " " + words + "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _tamso_cli; " +
                          "printf \"%s\\n\" \"${COMPREPLY[@]}\" | LC_ALL=C sort'";
        testsupport::Run(cmd, &out);
        return out;
    };
    EXPECT_EQ(complete("con"), "contact-sheet\ncontrast\nconvert\n");
    EXPECT_EQ(complete("--v"), "--version\n");
    EXPECT_EQ(complete("convert --no-d"), "--no-dither\n");
    const std::string sheet = complete("contact-sheet -");
    for (const char* option : {"-o\n", "--columns\n", "--bold\n", "--type\n"})
        EXPECT_NE(sheet.find(option), std::string::npos) << option << sheet;
    EXPECT_EQ(complete("convert --type ti"), "tiff\ntiff-lzw\n");
    EXPECT_EQ(complete("convert --filter l"), "lanczos\n");
    Picture("photo.bmp", 2, 2);
    EXPECT_EQ(complete("info pho"), "photo.bmp\n");
}

} // namespace
