// PCX writer: every layout it chooses is read back by ImageMagick pixel for pixel; the
// run-length bytes and header fields are checked where the format fixes them; a failed
// or cancelled write leaves no file.
#include "codec_test_fixture.h"
#include "codecs/pcx_codec.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

using codectest::LastBox;
using codectest::PixelsAsWritten;
using testsupport::ReadFile;

// A picture with runs and detail: true colour, or n colours of a spread table.
void MakePicture(DIBImage& image, int width, int height, int n) {
    codectest::MakePicture(image, width, height, n, {.flatRun = true});
}

bool WritePcx(DIBImage& image, const std::string& path) {
    return codectest::WriteWith(PcxCodec::Write, kTypePcx, image, path);
}

void ExpectImageMagickSees(DIBImage& image, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> seen;
    ASSERT_TRUE(testsupport::ImPixels(path, w, h, seen)) << path;
    ASSERT_EQ(w, image.Width());
    ASSERT_EQ(h, image.Height());
    std::vector<uint8_t> ours = PixelsAsWritten(image);
    ASSERT_EQ(seen.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != seen[i]) {
            ADD_FAILURE() << path << ": pixel " << i / 3 << " channel " << i % 3 << ": wrote "
                          << int(ours[i]) << ", ImageMagick reads " << int(seen[i]);
            return;
        }
}

class PcxWrite : public codectest::FolderTest {
protected:
    PcxWrite() : FolderTest("pcx-write") {}
};

TEST_F(PcxWrite, EveryLayoutReadsBackInImageMagick) {
    struct Case {
        const char* name;
        int colors; // 0 = true colour
        int bits, planes, bpl;
    } cases[] = {
        {"rgb", 0, 8, 3, 38},       {"c256", 256, 8, 1, 38}, {"c17", 17, 8, 1, 38},
        {"c16", 16, 1, 4, 6},       {"c5", 5, 1, 4, 6},      {"c2", 2, 1, 4, 6},
        {"one-colour", 1, 1, 4, 6}, // a single colour keeps it (not 1-bit black/white)
    };
    for (const Case& c : cases) {
        DIBImage image;
        MakePicture(image, 37, 23, c.colors);
        std::string path = dir + "/" + c.name + ".pcx";
        ASSERT_TRUE(WritePcx(image, path)) << c.name << ": " << LastBox();
        std::vector<uint8_t> file = ReadFile(path);
        ASSERT_GT(file.size(), 128u);
        EXPECT_EQ(file[0], 10);
        EXPECT_EQ(file[1], 5);
        EXPECT_EQ(file[2], 1);
        EXPECT_EQ(file[3], c.bits) << c.name;
        EXPECT_EQ(file[65], c.planes) << c.name;
        EXPECT_EQ(file[66] | file[67] << 8, c.bpl) << c.name;
        EXPECT_EQ(file[8] | file[9] << 8, 36);
        EXPECT_EQ(file[10] | file[11] << 8, 22);
        bool trailer = c.bits == 8 && c.planes == 1;
        bool hasTrailer = file.size() >= 128 + 769 && file[file.size() - 769] == 12;
        EXPECT_EQ(hasTrailer, trailer) << c.name;
        ExpectImageMagickSees(image, path);

        DIBImage back;
        back.SetFileName(path);
        ASSERT_TRUE(PcxCodec::Read(back)) << c.name;
        EXPECT_EQ(PixelsAsWritten(back), PixelsAsWritten(image)) << c.name;
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(PcxWrite, RunBytesAndLineLengths) {
    // One 64-pixel row of 0xC5 and one of 5: 63 + 1 each, a single high byte escaped.
    RGBQUAD table[256] = {};
    DIBImage image;
    ASSERT_TRUE(image.Create(64, 3, false, table, 256));
    ASSERT_TRUE(image.Lock());
    std::memset(image.RowPtr(0), 0xC5, 64);
    std::memset(image.RowPtr(1), 5, 64);
    std::memset(image.RowPtr(2), 5, 64);
    image.RowPtr(2)[10] = 0xC5;
    image.Unlock();
    std::string path = dir + "/runs.pcx";
    ASSERT_TRUE(WritePcx(image, path));
    std::vector<uint8_t> file = ReadFile(path);
    std::vector<uint8_t> data(file.begin() + 128, file.end() - 769);
    std::vector<uint8_t> expected = {0xFF, 0xC5, 0xC1, 0xC5, 0xFF, 5, 5,
                                     0xCA, 5,    0xC1, 0xC5, 0xF5, 5};
    EXPECT_EQ(data, expected);

    for (auto [width, bpl] : {std::pair{640, 640}, {641, 642}}) {
        DIBImage wide;
        MakePicture(wide, width, 2, 0);
        ASSERT_TRUE(WritePcx(wide, path));
        file = ReadFile(path);
        EXPECT_EQ(file[66] | file[67] << 8, bpl) << width;
        DIBImage back;
        back.SetFileName(path);
        ASSERT_TRUE(PcxCodec::Read(back));
        EXPECT_EQ(PixelsAsWritten(back), PixelsAsWritten(wide));
    }
}

// BytesPerLine is 16 bits: a line of 8-bit samples 65535 pixels wide (65536 bytes)
// cannot be written, and is refused before any byte of the file; 65534 pixels and the
// 16-colour planes of 65535 pixels fit.
TEST_F(PcxWrite, LinesBeyondSixteenBitsAreRefused) {
    for (int n : {0, 256}) {
        DIBImage image;
        MakePicture(image, 65535, 2, n);
        std::string path = dir + "/too-wide.pcx";
        steering::ClearShownMessageBoxes();
        EXPECT_FALSE(WritePcx(image, path)) << n;
        EXPECT_EQ(LastBox(), "Picture too wide for a PCX file (65535 pixels; at most 65534)");
        EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
        EXPECT_NE(access(path.c_str(), F_OK), 0) << "no partial file stays";
        EXPECT_EQ(image.LockCount(), 0);
    }
    for (auto [width, n, bpl] :
         {std::tuple{65534, 256, 65534}, {65534, 0, 65534}, {65535, 16, 8192}}) {
        DIBImage image;
        MakePicture(image, width, 2, n);
        std::string path = dir + "/widest.pcx";
        ASSERT_TRUE(WritePcx(image, path)) << LastBox();
        std::vector<uint8_t> file = ReadFile(path);
        EXPECT_EQ(file[66] | file[67] << 8, bpl) << width;
        DIBImage back;
        back.SetFileName(path);
        ASSERT_TRUE(PcxCodec::Read(back)) << LastBox();
        EXPECT_EQ(PixelsAsWritten(back), PixelsAsWritten(image));
    }
}

// The coder's output is exactly the format's simple rule (a run of up to 63 equal
// bytes, a single byte below 0xC0 as itself), whatever the widths and run lengths.
TEST_F(PcxWrite, RunCodingMatchesTheSimpleRule) {
    auto reference = [](const std::vector<uint8_t>& line) {
        std::vector<uint8_t> out;
        size_t i = 0;
        while (i < line.size()) {
            size_t j = i + 1;
            while (j < line.size() && line[j] == line[i] && j - i < 63)
                ++j;
            if (j - i >= 2 || line[i] >= 0xC0) out.push_back(uint8_t(0xC0 | (j - i)));
            out.push_back(line[i]);
            i = j;
        }
        return out;
    };
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    RGBQUAD table[256] = {};
    for (int width : {1, 2, 15, 16, 17, 63, 64, 65, 66, 127, 130, 1001}) {
        const int height = 7;
        DIBImage image;
        ASSERT_TRUE(image.Create(width, height, false, table, 256));
        ASSERT_TRUE(image.Lock());
        for (int y = 0; y < height; ++y) {
            uint8_t* row = image.RowPtr(y);
            for (int x = 0; x < width;) {
                int run = next() % 4 == 0 ? int(next() % 150) + 1 : 1;
                uint8_t v = uint8_t(next() % 3 == 0 ? 0xC0 + next() % 64 : next() % 256);
                for (int k = 0; k < run && x < width; ++k)
                    row[x++] = v;
            }
        }
        std::vector<uint8_t> expected;
        int bpl = (width + 1) / 2 * 2;
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> line(image.RowPtr(y), image.RowPtr(y) + width);
            line.resize(size_t(bpl), 0);
            std::vector<uint8_t> coded = reference(line);
            expected.insert(expected.end(), coded.begin(), coded.end());
        }
        image.Unlock();
        std::string path = dir + "/runs.pcx";
        ASSERT_TRUE(WritePcx(image, path));
        std::vector<uint8_t> file = ReadFile(path);
        ASSERT_EQ(file.size(), 128 + expected.size() + 769) << width;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + 128)) << width;
    }
}

// Indices at or beyond the colour count are written as 0, never into neighbours' bits.
TEST_F(PcxWrite, IndicesBeyondTheColourCountBecomeZero) {
    DIBImage image;
    MakePicture(image, 16, 2, 3);
    ASSERT_TRUE(image.Lock());
    image.RowPtr(0)[5] = 9;
    image.RowPtr(1)[6] = 200;
    image.Unlock();
    std::string path = dir + "/beyond.pcx";
    ASSERT_TRUE(WritePcx(image, path));
    ExpectImageMagickSees(image, path); // PixelsAsWritten shows such indices as colour 0
}

TEST_F(PcxWrite, CancelledWriteRemovesTheFile) {
    DIBImage image;
    MakePicture(image, 300, 200, 0);
    std::string path = dir + "/cancelled.pcx";
    SimulateInterrupt();
    EXPECT_FALSE(WritePcx(image, path));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_EQ(image.LockCount(), 0);
}

TEST_F(PcxWrite, FailedWriteIsReportedAndRemovesTheFile) {
    DIBImage image;
    MakePicture(image, 300, 200, 0);
    std::string path = dir + "/full.pcx";
    // A file-size limit stands in for a full disk: the last buffered bytes fail too.
    EXPECT_EXIT(_exit(codectest::WriteUnderSizeLimit(WritePcx, image, path, "File write error")),
                ::testing::ExitedWithCode(0), "");

    EXPECT_FALSE(WritePcx(image, dir + "/no/such/dir/x.pcx"));
    EXPECT_EQ(LastBox(), "Cannot create:\n\n" + dir + "/no/such/dir/x.pcx");
}

} // namespace
