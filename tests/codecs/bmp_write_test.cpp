// The bitmap writer: depth by colour count, both layouts, read back by ImageMagick.
#include "codecs/bmp_codec.h"
#include "test_picture.h"
#include "bmp_test_support.h"

#include "base/dib_layout.h"
#include "color/quantizer.h"
#include "platform/steering.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

// Small pictures go through BmpCodec::Write, and the tests check the bytes of the file, then the
// picture that ImageMagick and BmpCodec::Read get from it. MakePicture fills an image, WriteTo
// gives it a type and a path and calls the writer. Failed and cancelled writes are judged by the
// recorded message boxes, the file left on disk and the image's lock count. The box record
// outlives a test, so the fixture clears it before each one.
void SimulateInterrupt();

namespace {
using bmptest::Get16;
using bmptest::Get32;
using bmptest::PictureRgb;
using testsupport::ReadFile;

class BmpWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        steering::ClearShownMessageBoxes();
        dir = testsupport::TempDir("bmp-write");
    }
    // The codec gets only the image, so the layout and the target path must be set in it before
    // the call.
    bool WriteTo(DIBImage& image, const std::string& path, int type) {
        image.SetFileType(type);
        image.SetFileName(path);
        return BmpCodec::Write(image);
    }
    std::string dir;
};

// A 13 x 5 palette image of n colours using every index, or a true-colour one.
void MakePicture(DIBImage& image, int n) {
    if (n == 0) {
        ASSERT_TRUE(image.Create(13, 5, true));
    } else {
        RGBQUAD table[256];
        // Green is 255 - i, so no two entries share a colour and a wrong index shows when RGB
        // bytes are compared.
        for (int i = 0; i < n; ++i)
            table[i] = RGBQUAD{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 % 256), 0};
        ASSERT_TRUE(image.Create(13, 5, false, table, n, 0));
    }
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < 5; ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < 13; ++x) {
            if (n == 0) {
                // Bytes are blue, green, red; their largest values are 228, 200 and 144, so none
                // wraps.
                row[3 * x] = uint8_t(x * 19);
                row[3 * x + 1] = uint8_t(y * 50);
                row[3 * x + 2] = uint8_t(x * y * 3);
            } else {
                // The pixels are numbered 0 to 64, so with n = 256 only indices 0 to 64 occur;
                // depth and biClrUsed are still expected to follow the table's 256 entries.
                row[x] = uint8_t((x + 13 * y) % n);
            }
        }
    }
    image.Unlock();
}

TEST_F(BmpWrite, DepthFollowsTheColourCountAndOthersReadIt) {
    struct Case {
        // The counts lie on both sides of each depth change (2 and 3, 16 and 17); 0 stands for
        // true colour.
        int colors, bits;
    } cases[] = {{2, 1}, {3, 4}, {5, 4}, {16, 4}, {17, 8}, {256, 8}, {0, 24}};
    for (int type : {kTypeWindowsBmp, kTypeOs2Bmp}) {
        for (const Case& c : cases) {
            DIBImage image;
            MakePicture(image, c.colors);
            std::string path =
                dir + "/out-" + std::to_string(type) + "-" + std::to_string(c.colors) + ".bmp";
            ASSERT_TRUE(WriteTo(image, path, type));
            std::vector<uint8_t> f = ReadFile(path);
            const bool os2 = type == kTypeOs2Bmp;
            const uint32_t header = os2 ? 12 : 40;
            // Fatal, because the field offsets read below depend on the header size.
            ASSERT_EQ(Get32(f, 14), header);
            EXPECT_EQ(Get16(f, os2 ? 24 : 28), c.bits);
            // A core header's table always has 2^bits entries; the Windows one the
            // picture's count.
            uint32_t entries = c.bits == 24 ? 0 : (os2 ? 1u << c.bits : uint32_t(c.colors));
            // Five colours at 4 bits give 14 + 40 + 5 * 4 = 74 for Windows and 14 + 12 + 16 * 3 =
            // 74 for OS/2.
            uint32_t offset = 14 + header + entries * (os2 ? 3 : 4);
            EXPECT_EQ(Get32(f, 10), offset);
            EXPECT_EQ(Get32(f, 2), f.size());
            // Rows are padded to 4 bytes: 13 pixels at 4 bits fill 7 bytes and take 8, so that
            // file has 74 + 40 = 114 bytes.
            EXPECT_EQ(f.size(), offset + DibStride(13, c.bits) * 5);
            if (!os2) {
                EXPECT_EQ(Get32(f, 46), uint32_t(c.colors));          // biClrUsed
                EXPECT_EQ(Get32(f, 34), DibStride(13, c.bits) * 5); // biSizeImage
            }
            if (!testsupport::ImConvert().empty()) {
                int w, h;
                std::vector<uint8_t> theirs;
                ASSERT_TRUE(testsupport::ImPixels(path, w, h, theirs)) << path;
                EXPECT_EQ(PictureRgb(image), theirs) << path;
            }
            // And our own reader gives the same picture and layout back.
            DIBImage back;
            back.SetFileName(path);
            ASSERT_TRUE(BmpCodec::Read(back));
            EXPECT_EQ(back.FileType(), type);
            EXPECT_EQ(PictureRgb(back), PictureRgb(image));
        }
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

// Indices beyond the depth written do not spill into their neighbours.
TEST_F(BmpWrite, IndicesAreMaskedToTheDepth) {
    RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    DIBImage image;
    ASSERT_TRUE(image.Create(8, 1, false, table, 2, 0));
    ASSERT_TRUE(image.Lock());
    // Pixel 1 belongs in bit 6 of the only byte. Unmasked, 6 << 6 is 0x180, whose low byte 0x80
    // would also set pixel 0.
    uint8_t row[8] = {0, 6, 0, 0, 0, 0, 0, 1};
    std::memcpy(image.RowPtr(0), row, 8);
    image.Unlock();
    std::string path = dir + "/mask.bmp";
    ASSERT_TRUE(WriteTo(image, path, kTypeWindowsBmp));
    std::vector<uint8_t> f = ReadFile(path);
    EXPECT_EQ(f[Get32(f, 10)], 0x01); // 6 & 1 = 0 for pixel 1, pixel 7 set
}

TEST_F(BmpWrite, WriteErrorIsReported) {
    struct stat st {};
    if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
    DIBImage image;
    // The whole file is just 254 bytes, so a writer that buffers meets the error only when it
    // flushes or closes.
    MakePicture(image, 0);
    EXPECT_FALSE(WriteTo(image, "/dev/full", kTypeWindowsBmp));
    EXPECT_EQ(bmptest::ShownTexts(), std::vector<std::string>{"Error writing:\n\n/dev/full"});
    EXPECT_EQ(stat("/dev/full", &st), 0); // a device is never removed
    EXPECT_EQ(image.LockCount(), 0);
}

TEST_F(BmpWrite, CancelRemovesThePartialFileQuietly) {
    for (DIBImage* image : {&testPicture, static_cast<DIBImage*>(nullptr)}) {
        DIBImage local;
        DIBImage& target = image ? *image : local;
        MakePicture(target, 2);
        std::string path = dir + "/cancel.bmp";
        // Armed after the picture is made and again in each pass, since it affects only the next
        // poll.
        SimulateInterrupt();
        EXPECT_FALSE(WriteTo(target, path, kTypeWindowsBmp));
        struct stat st {};
        EXPECT_NE(stat(path.c_str(), &st), 0);
        EXPECT_EQ(target.IoMode(), 0);
        EXPECT_EQ(target.LockCount(), 0);
        // Cancelling gives up the file, not the picture in memory.
        EXPECT_TRUE(target.HasBlock());
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    // Unlike local, testPicture outlives the loop and would carry its picture into later tests.
    testPicture.Clear();
}

} // namespace
