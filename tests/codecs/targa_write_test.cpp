// Targa writer: palette and true-colour pictures written uncompressed, top row first,
// read back by ImageMagick and by our reader pixel for pixel; a failed or cancelled
// write leaves no file.
#include "codecs/targa_codec.h"
#include "platform/steering.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

void SimulateInterrupt(); // cli/busy_cli.cpp: the next poll reports a cancel

namespace {

using testsupport::ReadFile;

std::vector<uint8_t> PixelsOf(DIBImage& image) {
    std::vector<uint8_t> rgb;
    if (!image.Lock()) return rgb;
    int n = image.NumColors();
    const RGBQUAD* colors = image.ColorsPtr();
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < image.Width(); ++x) {
            if (n == 0) {
                rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                const RGBQUAD& c = colors[row[x] < n ? row[x] : 0];
                rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            }
        }
    }
    image.Unlock();
    return rgb;
}

void MakePicture(DIBImage& image, int width, int height, int n) {
    RGBQUAD table[256] = {};
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 101 + 7), 0};
    ASSERT_TRUE(image.Create(width, height, n == 0, n ? table : nullptr, n));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < width; ++x) {
            if (n == 0)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = uint8_t(x * 7 + y * 13 + c * 50);
            else
                row[x] = uint8_t((x * 7 + y * 3) % (n + 3)); // a few beyond the table
        }
    }
    image.Unlock();
}

bool WriteTga(DIBImage& image, const std::string& path) {
    image.SetFileName(path);
    image.SetFileType(kTypeTarga);
    image.SetIoMode(2);
    bool ok = TargaCodec::Write(image);
    image.SetIoMode(0);
    return ok;
}

std::string LastBox() {
    const auto& boxes = steering::ShownMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

int WriteUnderSizeLimit(DIBImage& image, const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4000, 4000};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = WriteTga(image, path);
    bool exists = access(path.c_str(), F_OK) == 0;
    return !ok && !exists && LastBox() == "Write error." ? 0 : 1;
}

class TargaWrite : public ::testing::Test {
protected:
    void SetUp() override {
        steering::ClearShownMessageBoxes();
        settings.NeedQuantizeRead = 0;
        dir = testsupport::TempDir("tga-write");
    }
    std::string dir;
};

TEST_F(TargaWrite, PaletteAndTrueColourReadBack) {
    for (int n : {0, 20, 256}) {
        DIBImage image;
        MakePicture(image, 37, 23, n);
        std::string path = dir + "/out" + std::to_string(n) + ".tga";
        ASSERT_TRUE(WriteTga(image, path)) << LastBox();
        std::vector<uint8_t> f = ReadFile(path);
        size_t mapBytes = size_t(n) * 3, pixelBytes = 37 * 23 * (n ? 1 : 3);
        ASSERT_EQ(f.size(), 18 + mapBytes + pixelBytes) << n;
        EXPECT_EQ(f[0], 0);
        EXPECT_EQ(f[1], n ? 1 : 0);
        EXPECT_EQ(f[2], n ? 1 : 2);
        EXPECT_EQ(f[5] | f[6] << 8, n);
        EXPECT_EQ(f[7], n ? 24 : 0);
        EXPECT_EQ(f[12] | f[13] << 8, 37);
        EXPECT_EQ(f[14] | f[15] << 8, 23);
        EXPECT_EQ(f[16], n ? 8 : 24);
        EXPECT_EQ(f[17], 0x20);

        int w, h;
        std::vector<uint8_t> seen;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, seen));
        EXPECT_EQ(seen, PixelsOf(image)) << n;

        DIBImage back;
        back.SetFileName(path);
        back.SetIoMode(1);
        ASSERT_TRUE(TargaCodec::Read(back));
        EXPECT_EQ(back.NumColors(), n);
        EXPECT_EQ(PixelsOf(back), PixelsOf(image)) << n;
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(TargaWrite, FailedOrCancelledWriteLeavesNoFile) {
    DIBImage image;
    MakePicture(image, 200, 100, 0);
    std::string path = dir + "/cancelled.tga";
    SimulateInterrupt();
    EXPECT_FALSE(WriteTga(image, path));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_EQ(image.LockCount(), 0);

    EXPECT_EXIT(_exit(WriteUnderSizeLimit(image, dir + "/full.tga")), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
