// Targa writer: palette and true-colour pictures written uncompressed, top row first,
// read back by ImageMagick and by our reader pixel for pixel; a failed or cancelled
// write leaves no file.
#include "codec_test_fixture.h"
#include "codecs/targa_codec.h"
#include "settings/settings.h"

namespace {

using codectest::LastBox;
using codectest::PixelsAsWritten;
using testsupport::ReadFile;

// Palette pictures use a few indices beyond the table.
void MakePicture(DIBImage& image, int width, int height, int n) {
    codectest::MakePicture(image, width, height, n, {.beyondTable = 3});
}

// Binds the writer and file type so that the function has the shape WriteUnderSizeLimit takes as
// its first argument.
bool WriteTga(DIBImage& image, const std::string& path) {
    return codectest::WriteWith(TargaCodec::Write, kTypeTarga, image, path);
}

class TargaWrite : public codectest::FolderTest {
protected:
    TargaWrite() : FolderTest("tga-write") {}
    void SetUp() override {
        FolderTest::SetUp();
        // With quantizing on load switched on, the true-colour picture could come back with a
        // palette and the comparison after reading would fail.
        settings.NeedQuantizeRead = 0;
    }
};

TEST_F(TargaWrite, PaletteAndTrueColourReadBack) {
    // 0 stands for true colour, 20 for a short palette, and 256 for a full one whose count no
    // longer fits in one byte.
    for (int n : {0, 20, 256}) {
        DIBImage image;
        MakePicture(image, 37, 23, n);
        std::string path = dir + "/out" + std::to_string(n) + ".tga";
        ASSERT_TRUE(WriteTga(image, path)) << LastBox();
        std::vector<uint8_t> f = ReadFile(path);
        // Rows carry no padding: for n = 20 the file is 18 + 60 + 851 = 929 bytes, for n = 0 it is
        // 18 + 2553 = 2571.
        size_t mapBytes = size_t(n) * 3, pixelBytes = 37 * 23 * (n ? 1 : 3);
        // Must stop the test on failure, since the header bytes are indexed next without another
        // length check.
        ASSERT_EQ(f.size(), 18 + mapBytes + pixelBytes) << n;
        EXPECT_EQ(f[0], 0);
        EXPECT_EQ(f[1], n ? 1 : 0);
        EXPECT_EQ(f[2], n ? 1 : 2);
        // Low byte first: 256 entries are stored as 0, 1.
        EXPECT_EQ(f[5] | f[6] << 8, n);
        EXPECT_EQ(f[7], n ? 24 : 0);
        EXPECT_EQ(f[12] | f[13] << 8, 37);
        EXPECT_EQ(f[14] | f[15] << 8, 23);
        EXPECT_EQ(f[16], n ? 8 : 24);
        // Bit 5 alone: the first row stored is the top one, and no alpha bits are declared.
        EXPECT_EQ(f[17], 0x20);

        int w, h;
        std::vector<uint8_t> seen;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, seen));
        EXPECT_EQ(seen, PixelsAsWritten(image)) << n;

        DIBImage back;
        back.SetFileName(path);
        ASSERT_TRUE(TargaCodec::Read(back));
        EXPECT_EQ(back.NumColors(), n);
        EXPECT_EQ(PixelsAsWritten(back), PixelsAsWritten(image)) << n;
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

    // The limited write runs in the child process that EXPECT_EXIT starts, and its return value
    // becomes the exit status, so 0 means that it went as expected.
    EXPECT_EXIT(
        _exit(codectest::WriteUnderSizeLimit(WriteTga, image, dir + "/full.tga", "Write error.")),
        ::testing::ExitedWithCode(0), "");
    // A file that cannot take even the 18-byte header.
    EXPECT_EXIT(_exit(codectest::WriteUnderSizeLimit(WriteTga, image, dir + "/no-header.tga",
                                                     "Could not write Targa header", 10)),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
