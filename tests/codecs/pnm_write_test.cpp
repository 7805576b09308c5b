// PNM writer: true-colour and palette pictures are written as raw pixmaps that
// ImageMagick reads back pixel for pixel; a failed or cancelled write leaves no file.
#include "codec_test_fixture.h"
#include "codecs/pnm_codec.h"

namespace {

using codectest::LastBox;
using codectest::PixelsAsWritten;
using testsupport::ReadFile;

// Palette pictures use some indices beyond the table.
void MakePicture(DIBImage& image, int width, int height, int n) {
    codectest::MakePicture(image, width, height, n, {.beyondTable = 2});
}

// A plain function of image and path, so that it can also be handed to WriteUnderSizeLimit below.
bool WritePnm(DIBImage& image, const std::string& path) {
    return codectest::WriteWith(PnmCodec::Write, kTypePnm, image, path);
}

class PnmWrite : public codectest::FolderTest {
protected:
    PnmWrite() : FolderTest("pnm-write") {}
};

TEST_F(PnmWrite, RawPixmapReadBackByImageMagick) {
    // True colour, a full table and a small one.
    for (int n : {0, 256, 5}) {
        DIBImage image;
        MakePicture(image, 37, 23, n);
        std::string path = dir + "/out" + std::to_string(n) + ".ppm";
        ASSERT_TRUE(WritePnm(image, path)) << LastBox();
        std::vector<uint8_t> file = ReadFile(path);
        std::string header = "P6 37 23 255\n";
        // The header is 13 bytes and the samples 37 * 23 * 3 = 2553, so the file must be 2566
        // bytes. This has to hold before the header is cut out of it.
        ASSERT_EQ(file.size(), header.size() + 37 * 23 * 3);
        EXPECT_EQ(std::string(file.begin(), file.begin() + long(header.size())), header);
        int w, h;
        std::vector<uint8_t> seen;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, seen));
        EXPECT_EQ(w, 37);
        EXPECT_EQ(h, 23);
        EXPECT_EQ(seen, PixelsAsWritten(image)) << n;

        // Our own reader must get the same pixels from the file as ImageMagick did.
        DIBImage back;
        back.SetFileName(path);
        ASSERT_TRUE(PnmCodec::Read(back));
        EXPECT_EQ(PixelsAsWritten(back), PixelsAsWritten(image));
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
    // The writer must give back its lock on the pixels on the cancelled path too.
    EXPECT_EQ(image.LockCount(), 0);

    // EXPECT_EXIT runs the statement in a child process, so the file size limit does not reach the
    // other tests. The helper's result becomes the exit code, with 0 for success.
    EXPECT_EXIT(_exit(codectest::WriteUnderSizeLimit(WritePnm, image, dir + "/full.ppm",
                                                     "Error writing PBM file")),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
