// Damaged and hostile GIF files: each ends in the reader's own message (or its question),
// with no crash, no hang and no memory taken beyond the picture's size.
#include "gif_test_helpers.h"

#include "platform/kernel.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

class GifHostile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::TempDir("gif-hostile");
        steering::ClearShownMessageBoxes();
        steering::ClearMessageBoxAnswers();
        // Hostile sizes must be refused by the size check, whatever the machine has.
        SetAllocationCeiling(uint64_t(256) << 20);
    }
    void TearDown() override {
        steering::ClearMessageBoxAnswers();
        SetAllocationCeiling(0);
    }
    std::string Make(const Bytes& bytes) {
        std::string p = dir + "/f" + std::to_string(++count) + ".gif";
        testsupport::WriteFile(p, bytes);
        return p;
    }
    // Read fails with exactly one message, and a quiet preview of the same file gives 2
    // without any message.
    void ExpectRefused(const Bytes& file, const std::string& message) {
        std::string path = Make(file);
        steering::ClearShownMessageBoxes();
        DIBImage image;
        EXPECT_FALSE(ReadGif(image, path));
        ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u) << message;
        EXPECT_EQ(LastBox(), message);
        EXPECT_FALSE(image.IsLocked());

        steering::ClearShownMessageBoxes();
        FILE* f = std::fopen(path.c_str(), "rb");
        DIBImage preview;
        EXPECT_EQ(GifCodec::ReadPreview(preview, f, 100, 100), 2) << message;
        std::fclose(f);
        EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
        EXPECT_FALSE(preview.HasImage());
    }

    std::string dir;
    int count = 0;
};

Bytes Good() {
    return SubBlocks(PackCodes({4, 0, 1, 2, 3, 3, 2, 1, 0, 5}, 2));
}

} // namespace

TEST_F(GifHostile, HeaderAndBlockErrors) {
    const std::string eof = "Premature EOF in GIF file";
    ExpectRefused({'N', 'O', 'T', 'G', 'I', 'F', 0, 0, 0, 0, 0, 0, 0}, "Not a GIF file");
    ExpectRefused({'G', 'I', 'F', '8', '9'}, "Not a GIF file");
    ExpectRefused({'G', 'I', 'F', '8', '9', 'a', 4, 0, 2}, "Short file");

    GifSpec s;
    s.data = Good();
    Bytes file = BuildGif(s);
    ExpectRefused(Bytes(file.begin(), file.begin() + 20), eof); // inside the colour table
    ExpectRefused(Bytes(file.begin(), file.begin() + 25), eof); // before any block
    ExpectRefused(Bytes(file.begin(), file.begin() + 30), eof); // inside the descriptor

    GifSpec trailer = s;
    trailer.beforeImage = {0x3B};
    ExpectRefused(BuildGif(trailer), "Too few images in GIF file");

    GifSpec ext = s; // an extension whose sub-blocks run past the end
    ext.beforeImage = {0x21, 0xFE, 200, 'a', 'b'};
    Bytes cutExt = BuildGif(ext);
    ExpectRefused(Bytes(cutExt.begin(), cutExt.begin() + 30), eof);
}

TEST_F(GifHostile, CodeSizesOutsideTwoToEleven) {
    for (int size : {0, 1, 12, 13, 255}) {
        GifSpec s;
        s.minCodeSize = size;
        s.data = Good();
        ExpectRefused(BuildGif(s), "Bogus codesize " + std::to_string(size));
    }
}

TEST_F(GifHostile, ImpossibleSizes) {
    struct Case {
        int width, height, screenWidth, screenHeight;
        const char* message;
    } cases[] = {
        {0, 2, 4, 2, "Not a GIF file"},
        {4, 0, 4, 2, "Not a GIF file"},
        // Beyond the allocation ceiling: refused before any memory is taken.
        {65535, 65535, 65535, 65535, "Not enough memory !"},
        {65535, 65535, 0, 0, "Not enough memory !"},
    };
    for (const Case& c : cases) {
        GifSpec s;
        s.width = c.width;
        s.height = c.height;
        s.screenWidth = c.screenWidth;
        s.screenHeight = c.screenHeight;
        s.data = Good();
        ExpectRefused(BuildGif(s), c.message);
    }
}

// The logical screen plays no part in the picture: an image larger than its screen, or
// on a screen of 0 x 0, is read as the image it is.
TEST_F(GifHostile, ImageLargerThanItsScreenIsRead) {
    struct Case {
        int width, height, screenWidth, screenHeight;
    } cases[] = {{5, 2, 4, 2}, {2, 5, 2, 4}, {5, 2, 0, 0}, {5, 2, 1, 1}};
    // 0 1 2 3 3 / 2 1 0 1 2, or the same ten pixels two a row.
    const std::vector<int> pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                     std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        GifSpec s;
        s.width = c.width;
        s.height = c.height;
        s.screenWidth = c.screenWidth;
        s.screenHeight = c.screenHeight;
        s.data = SubBlocks(PackCodes({4, 0, 1, 2, 3, 3, 2, 1, 0, 1, 2, 5}, 2));
        std::string path = Make(BuildGif(s));
        steering::ClearShownMessageBoxes();
        DIBImage image;
        ASSERT_TRUE(ReadGif(image, path)) << LastBox();
        EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBox();
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(PixelIndex(image, i % c.width, i / c.width), pixels[size_t(i)]) << i;
    }
}

TEST_F(GifHostile, DataThatEndsTooSoon) {
    const std::string eof = "Premature EOF in GIF file";
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"zero sub-block before the last pixel", SubBlocks(PackCodes({4, 0, 1, 2}, 2))},
        {"end code before the last pixel", SubBlocks(PackCodes({4, 0, 1, 2, 5, 3, 3}, 2))},
        {"no terminator, end of file", SubBlocks(PackCodes({4, 0, 1, 2}, 2), 255, false)},
        {"sub-block longer than the file", {200, 1, 2, 3}},
        {"nothing but clear codes", SubBlocks(PackCodes(std::vector<int>(600, 4), 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifSpec s;
        s.data = c.data;
        s.after.clear();
        ExpectRefused(BuildGif(s), eof);
    }
}

TEST_F(GifHostile, EveryTruncationOfARealFileFailsCleanly) {
    std::string src = dir + "/real.gif";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() +
                               " -size 23x17 -seed 2 plasma: -colors 32 -interlace GIF " + Q(src)),
              0);
    Bytes file = testsupport::ReadFile(src);
    ASSERT_GT(file.size(), 100u);
    DIBImage whole;
    ASSERT_TRUE(ReadGif(whole, src));
    // Cut anywhere before the last data byte the picture is incomplete. (The terminator
    // and the trailer are never read.)
    size_t dataEnd = file.size() - 2;
    for (size_t n = 0; n < dataEnd; ++n) {
        steering::ClearShownMessageBoxes();
        DIBImage image;
        EXPECT_FALSE(ReadGif(image, Make(Bytes(file.begin(), file.begin() + long(n))))) << n;
        EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u) << n;
        EXPECT_FALSE(image.IsLocked());
    }
}

TEST_F(GifHostile, CodesBeyondTheTable) {
    // Code 7 while the next free code is 6: a question; OK goes on as if it were code 0
    // of the previous string, Cancel ends the read.
    GifSpec s;
    s.data = SubBlocks(PackCodes({4, 1, 7, 2, 3, 0, 1, 2, 5}, 2));
    std::string path = Make(BuildGif(s));
    const std::string question = "Corrupt data in GIF file\n\nDo you want to continue ?";

    steering::QueueMessageBoxAnswer(IDOK);
    DIBImage image;
    EXPECT_TRUE(ReadGif(image, path));
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox(), question);
    EXPECT_EQ(PixelIndex(image, 0, 0), 1);
    EXPECT_EQ(PixelIndex(image, 1, 0), 1);
    EXPECT_EQ(PixelIndex(image, 2, 0), 1);

    steering::ClearShownMessageBoxes();
    steering::QueueMessageBoxAnswer(IDCANCEL);
    DIBImage cancelled;
    EXPECT_FALSE(ReadGif(cancelled, path));
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_FALSE(cancelled.IsLocked());

    // Many bad codes: the question comes once per file.
    std::vector<int> codes = {4, 1};
    for (int i = 0; i < 500; ++i)
        codes.insert(codes.end(), {4, 1, 7});
    codes.push_back(5);
    GifSpec many;
    many.width = 100;
    many.height = 10;
    many.data = SubBlocks(PackCodes(codes, 2));
    steering::ClearShownMessageBoxes();
    DIBImage again;
    EXPECT_TRUE(ReadGif(again, Make(BuildGif(many))));
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);

    // In quiet mode the preview goes on without asking.
    steering::ClearShownMessageBoxes();
    FILE* f = std::fopen(path.c_str(), "rb");
    DIBImage preview;
    EXPECT_EQ(GifCodec::ReadPreview(preview, f, 10, 10), 0);
    std::fclose(f);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(GifHostile, StrayBytesAndUnknownVersions) {
    GifSpec s;
    s.data = Good();
    s.beforeImage = {0x00, 0x99, 0x42}; // bytes that introduce no block
    std::string path = Make(BuildGif(s));
    steering::QueueMessageBoxAnswer(IDOK);
    DIBImage image;
    EXPECT_TRUE(ReadGif(image, path));
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox(), "Bogus input char 0x00, ignoring\n\nDo you want to continue ?");
    EXPECT_EQ(PixelIndex(image, 1, 0), 1);

    steering::ClearShownMessageBoxes();
    steering::QueueMessageBoxAnswer(IDCANCEL);
    DIBImage cancelled;
    EXPECT_FALSE(ReadGif(cancelled, path));
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_FALSE(cancelled.HasBlock());

    for (const char* version : {"90a", "87b"}) {
        GifSpec v;
        v.version = version;
        v.data = Good();
        steering::ClearShownMessageBoxes();
        DIBImage read;
        EXPECT_TRUE(ReadGif(read, Make(BuildGif(v))));
        ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(LastBox(), std::string("Unexpected GIF version number '") + version +
                                 "'\n\nDo you want to continue ?");
        // Only a "7" in the fifth byte makes an 87a file.
        EXPECT_EQ(read.FileType(), version[1] == '7' ? 3 : 4);
    }
}

TEST_F(GifHostile, LongestChainsStayInsideTheStack) {
    // One long run of the same value builds the longest strings the table can hold
    // (each code one byte longer than the last), then the table stays full.
    GifSpec s;
    s.width = 4000;
    s.height = 2100;
    s.screenWidth = s.screenHeight = -1;
    std::vector<int> codes = {4, 0};
    for (int c = 6; c < 4096; ++c)
        codes.push_back(c);
    for (int i = 0; i < 200; ++i)
        codes.push_back(4095);
    codes.push_back(5);
    s.data = SubBlocks(PackCodes(codes, 2));
    DIBImage image;
    std::string path = Make(BuildGif(s));
    // 1 + 2 + ... + 4090 pixels, then 200 strings of 4091: more than enough for the
    // picture, which ends before the end code.
    EXPECT_TRUE(ReadGif(image, path)) << LastBox();
    EXPECT_EQ(PixelIndex(image, 3999, 2099), 0);
}
