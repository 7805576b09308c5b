// PNM writer: true-colour and palette pictures are written as raw pixmaps that
// ImageMagick reads back pixel for pixel; a failed or cancelled write leaves no file.
#include "codecs/pnm_codec.h"
#include "platform/steering.h"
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
                row[x] = uint8_t((x * 7 + y * 3) % (n + 2)); // some beyond the table
        }
    }
    image.Unlock();
}

bool WritePnm(DIBImage& image, const std::string& path) {
    image.SetFileName(path);
    image.SetFileType(kTypePnm);
    image.SetIoMode(2);
    bool ok = PnmCodec::Write(image);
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
    bool ok = WritePnm(image, path);
    bool exists = access(path.c_str(), F_OK) == 0;
    return !ok && !exists && LastBox() == "Error writing PBM file" ? 0 : 1;
}

class PnmWrite : public ::testing::Test {
protected:
    void SetUp() override {
        steering::ClearShownMessageBoxes();
        dir = testsupport::TempDir("pnm-write");
    }
    std::string dir;
};

TEST_F(PnmWrite, RawPixmapReadBackByImageMagick) {
    for (int n : {0, 256, 5}) {
        DIBImage image;
        MakePicture(image, 37, 23, n);
        std::string path = dir + "/out" + std::to_string(n) + ".ppm";
        ASSERT_TRUE(WritePnm(image, path)) << LastBox();
        std::vector<uint8_t> file = ReadFile(path);
        std::string header = "P6 37 23 255\n";
        ASSERT_EQ(file.size(), header.size() + 37 * 23 * 3);
        EXPECT_EQ(std::string(file.begin(), file.begin() + long(header.size())), header);
        int w, h;
        std::vector<uint8_t> seen;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, seen));
        EXPECT_EQ(w, 37);
        EXPECT_EQ(h, 23);
        EXPECT_EQ(seen, PixelsOf(image)) << n;

        DIBImage back;
        back.SetFileName(path);
        back.SetIoMode(1);
        ASSERT_TRUE(PnmCodec::Read(back));
        EXPECT_EQ(PixelsOf(back), PixelsOf(image));
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(PnmWrite, FailedOrCancelledWriteLeavesNoFile) {
    DIBImage image;
    MakePicture(image, 200, 100, 0);
    std::string path = dir + "/cancelled.ppm";
    SimulateInterrupt();
    EXPECT_FALSE(WritePnm(image, path));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_EQ(image.LockCount(), 0);

    EXPECT_EXIT(_exit(WriteUnderSizeLimit(image, dir + "/full.ppm")), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
