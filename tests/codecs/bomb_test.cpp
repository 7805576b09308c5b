// Decompression bombs and the picture memory ceiling: small files whose pictures would
// take gigabytes, or whose scans would take many seconds to decode, are refused from
// their headers before anything is decoded; files of the same make but of a sensible
// size are read.
#include "bomb_files.h"
#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

namespace {

class Bombs : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = settings;
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        settings.UseSysPalette = 0;
        // The machine's own limits, as a user has them.
        SetAllocationCeiling(0);
        SetPictureMemoryCeiling(0);
        steering::ClearShownMessageBoxes();
        dir = testsupport::TempDir("bombs");
    }
    void TearDown() override {
        settings = saved;
        SetPictureMemoryCeiling(0);
    }
    std::string Write(const std::string& name, const bombs::Bytes& bytes) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    // Load refuses the file with exactly `message`, builds no picture, and does so at
    // once (a decode of the bomb takes seconds and gigabytes).
    void ExpectRefused(const std::string& path, const std::string& message) {
        SCOPED_TRACE(path);
        steering::ClearShownMessageBoxes();
        DIBImage image;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(image.Load(path.c_str()));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto& boxes = steering::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, message);
        EXPECT_FALSE(image.HasBlock());
        EXPECT_LT(seconds, 1.0) << "the file was decoded before it was refused";
    }
    std::string dir;
    Settings saved;
};

TEST_F(Bombs, DefaultCeilingIsAQuarterOfTheMachineAndAtMostTwoGiB) {
    const uint64_t phys = uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(PictureMemoryCeiling(), std::min<uint64_t>(phys / 4, uint64_t(2) << 30));
    // Never above what the allocator hands out at all.
    SetPictureMemoryCeiling(uint64_t(1) << 40);
    EXPECT_EQ(PictureMemoryCeiling(), AllocationCeiling());
}

TEST_F(Bombs, PicturesBeyondTheCeilingAreRefusedFromTheHeader) {
    // 4 GiB of GIF pixels in 1.6 MB, 6.3 GB of TIFF pixels in 60 KB.
    ExpectRefused(Write("bomb.gif", bombs::Gif(65535, 65535)), "Not enough memory !");
    ExpectRefused(Write("bomb.tif", bombs::Tiff(65535, 32000)), "Not enough memory !");
}

TEST_F(Bombs, ScansBeyondTheWorkBoundAreRefusedBeforeDecoding) {
    // 496 scans over a million blocks: seconds of decoding for a 180 KB file.
    ExpectRefused(Write("bomb.jpg", bombs::ProgressiveJpeg(8000, 8000, 495)),
                  "Too many scans for the size of this JPEG file (496 scans)");
    // The quiet preview refuses it the same way, without a message.
    DIBImage preview;
    EXPECT_EQ(preview.LoadFitted((dir + "/bomb.jpg").c_str(), 64, 64), 2);
    EXPECT_TRUE(steering::ShownMessageBoxes().size() == 1);
}

TEST_F(Bombs, FilesOfTheSameMakeAndASensibleSizeAreRead) {
    struct Case {
        const char* name;
        bombs::Bytes bytes;
        int width, height;
    } cases[] = {
        {"small.gif", bombs::Gif(3000, 2000), 3000, 2000},
        {"small.tif", bombs::Tiff(3000, 2000), 3000, 2000},
        // Twenty scans over 94 000 blocks: the work of any progressive photograph.
        {"small.jpg", bombs::ProgressiveJpeg(3000, 2000, 20), 3000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steering::ClearShownMessageBoxes();
        DIBImage image;
        ASSERT_TRUE(image.Load(Write(c.name, c.bytes).c_str()));
        EXPECT_TRUE(steering::ShownMessageBoxes().empty());
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
    }
}

TEST_F(Bombs, TheCeilingFollowsTheSetting) {
    // A 3000 x 2000 palette picture takes 6 MB: refused under 5 MiB, read under 7 MiB.
    const std::string gif = Write("six-mb.gif", bombs::Gif(3000, 2000));
    settings.MaxImageMemory = 5;
    ApplyMemorySettings();
    EXPECT_EQ(PictureMemoryCeiling(), uint64_t(5) << 20);
    ExpectRefused(gif, "Not enough memory !");
    settings.MaxImageMemory = 7;
    ApplyMemorySettings();
    DIBImage image;
    EXPECT_TRUE(image.Load(gif.c_str()));
    settings.MaxImageMemory = 0;
    ApplyMemorySettings();
    EXPECT_EQ(PictureMemoryCeiling(), std::min(DefaultPictureMemoryCeiling(), AllocationCeiling()));
}

} // namespace
