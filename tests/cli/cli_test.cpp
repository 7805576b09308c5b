// tamso-cli as a user runs it: info, convert, options, exit codes and messages.
#include "codecs/bmp_test_support.h"
#include "codecs/codec_common.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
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
    Result Run(const std::string& args) {
        Result r;
        std::string errFile = dir + "/stderr.txt";
        r.status = testsupport::Run(cli + " " + args + " 2>" + errFile + " </dev/null", &r.out);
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
    std::string cli, dir;
};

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
        {"convert --type png " + in + " x.bmp", "tamso-cli: unknown format 'png'"},
        {"convert --colors 300 " + in + " x.bmp",
         "tamso-cli: --colors takes a number from 2 to 256"},
        {"convert --colors 1 " + in + " x.bmp", "tamso-cli: --colors takes a number from 2 to 256"},
        {"convert --quality 0 " + in + " x.jpg",
         "tamso-cli: --quality takes a number from 1 to 100"},
        {"convert --quality", "tamso-cli: --quality needs a value"},
        {"convert --gray=1 " + in + " x.jpg", "tamso-cli: --gray takes no value"},
        {"convert " + in + " " + dir + "/x.png", "tamso-cli: cannot tell the format of"},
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
                     "--no-interlace --ini " +
                     dir + "/none.ini " + in + " " + dir + "/all.bmp");
    EXPECT_EQ(all.status, 0) << all.err;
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
    EXPECT_EQ(r.err, "tamso-cli: Short file: " + LowerCaseName(broken) + "\n");
    EXPECT_EQ(ReadFile(out), old);

    r = Run("convert " + dir + "/nothing.bmp " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(out), old);

    std::string nowhere = dir + "/no/folder/out.bmp";
    r = Run("convert " + in + " " + nowhere);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: Cannot create: " + nowhere + "\n");
}

} // namespace
