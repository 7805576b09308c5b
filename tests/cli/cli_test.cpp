// tamso-cli as a user runs it: info, convert, options, exit codes and messages.
#include "codecs/bmp_test_support.h"
#include "codecs/codec_common.h"
#include "settings/settings_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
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
    EXPECT_EQ(r.err, "tamso-cli: Not enough memory !\n");
    r = Run("convert --ini " + Ini("roomy.ini", "[Options]\nMaxImageMemory=2\n") + " " + big + " " +
            out);
    EXPECT_EQ(r.status, 0) << r.err;
    // --max-memory comes after the file.
    r = Run("convert --max-memory 1 --ini " + dir + "/roomy.ini " + big + " " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tamso-cli: Not enough memory !\n");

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
    EXPECT_EQ(r.err, "tamso-cli: Invalid or unsupported PBM file\n");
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

} // namespace
