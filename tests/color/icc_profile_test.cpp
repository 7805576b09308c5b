// Colour profiles through lcms2: which profiles are usable for the conversion to sRGB
// (Debian's ghostscript profiles, and damaged copies of one), what the conversion does
// to true-colour and palette pictures, and that a hostile profile or a tight memory
// ceiling ends in a clean status.
#include "color/icc_profile.h"
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
using testsupport::ReadFile;

const std::string kIccFolder = "/usr/share/color/icc/ghostscript/";

std::vector<uint8_t> Profile(const char* name) {
    std::vector<uint8_t> bytes = ReadFile(kIccFolder + name);
    EXPECT_FALSE(bytes.empty()) << name << " (scripts/setup installs libgs-common)";
    return bytes;
}

TEST(IccProfile, UsableProfilesAreRgbOnesLcmsCanRead) {
    std::vector<uint8_t> cut = Profile("a98.icc");
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> badTags = Profile("a98.icc");
    for (size_t i = 128; i < 132 && i < badTags.size(); ++i)
        badTags[i] = 0xFF;
    std::vector<uint8_t> noise(600);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 37 + 11);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool usable;
    } cases[] = {
        {"sRGB", Profile("srgb.icc"), true},
        {"Adobe RGB (1998) compatible", Profile("a98.icc"), true},
        {"ROMM RGB", Profile("rommrgb.icc"), true},
        {"grey", Profile("sgray.icc"), false},
        {"CMYK", Profile("default_cmyk.icc"), false},
        {"Lab", Profile("lab.icc"), false},
        {"cut in half", cut, false},
        {"damaged tag table", badTags, false},
        {"noise", noise, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IccProfileUsable(c.bytes), c.usable) << c.name;
}

// A picture of every grey and a few saturated colours.
void FillTestColours(DIBImage& image) {
    ASSERT_TRUE(image.Create(64, 8, true));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = image.RowPtr(y) + x * 3;
            p[0] = uint8_t(y & 1 ? x * 4 : 255 - x * 4);
            p[1] = uint8_t(y & 2 ? x * 4 : 0);
            p[2] = uint8_t(y & 4 ? 255 : x * 4);
        }
    image.Unlock();
}

int LargestDifference(DIBImage& a, DIBImage& b) {
    EXPECT_TRUE(a.Lock() && b.Lock());
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width() * 3; ++x)
            worst = std::max(worst, std::abs(int(a.RowPtr(y)[x]) - int(b.RowPtr(y)[x])));
    a.Unlock();
    b.Unlock();
    return worst;
}

TEST(IccProfile, ConversionLeavesThePictureAndMakesAConvertedCopy) {
    DIBImage picture, before, out;
    FillTestColours(picture);
    ASSERT_TRUE(before.CopyFrom(picture));
    // sRGB to sRGB changes (almost) nothing; a wide gamut moves the colours.
    ASSERT_EQ(ConvertToSrgb(picture, Profile("srgb.icc"), out), SrgbStatus::Converted);
    EXPECT_LE(LargestDifference(out, before), 1);
    ASSERT_EQ(ConvertToSrgb(picture, Profile("a98.icc"), out), SrgbStatus::Converted);
    EXPECT_GT(LargestDifference(out, before), 20);
    EXPECT_EQ(LargestDifference(picture, before), 0);
    EXPECT_EQ(out.Width(), 64);
    EXPECT_TRUE(out.IsTrueColor());
}

TEST(IccProfile, APalettePictureGetsItsColourTableConverted) {
    const RGBQUAD table[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {200, 100, 50, 0}};
    DIBImage picture, out, one, oneOut;
    ASSERT_TRUE(picture.Create(5, 3, false, table, 4));
    ASSERT_TRUE(picture.Lock());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.RowPtr(y)[x] = uint8_t((x + y) % 4);
    picture.Unlock();
    ASSERT_EQ(ConvertToSrgb(picture, Profile("a98.icc"), out), SrgbStatus::Converted);
    ASSERT_EQ(out.NumColors(), 4);
    ASSERT_TRUE(picture.Lock() && out.Lock());
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(out.RowPtr(y), picture.RowPtr(y), 5), 0) << "indices stay";
    RGBQUAD converted[256], original[256];
    out.GetColorTable(converted);
    picture.GetColorTable(original);
    picture.Unlock();
    out.Unlock();
    // Each entry as a one-pixel true-colour picture converts to the same colour.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(one.Create(1, 1, true));
        ASSERT_TRUE(one.Lock());
        one.RowPtr(0)[0] = original[i].rgbBlue;
        one.RowPtr(0)[1] = original[i].rgbGreen;
        one.RowPtr(0)[2] = original[i].rgbRed;
        one.Unlock();
        ASSERT_EQ(ConvertToSrgb(one, Profile("a98.icc"), oneOut), SrgbStatus::Converted);
        ASSERT_TRUE(oneOut.Lock());
        EXPECT_EQ(oneOut.RowPtr(0)[0], converted[i].rgbBlue);
        EXPECT_EQ(oneOut.RowPtr(0)[1], converted[i].rgbGreen);
        EXPECT_EQ(oneOut.RowPtr(0)[2], converted[i].rgbRed);
        oneOut.Unlock();
    }
}

TEST(IccProfile, HostileProfilesAndTightMemoryEndInAStatus) {
    DIBImage picture, out;
    FillTestColours(picture);
    std::vector<uint8_t> noise(4096, 0x5A);
    EXPECT_EQ(ConvertToSrgb(picture, noise, out), SrgbStatus::Unusable);
    EXPECT_FALSE(out.HasBlock());
    // A bound 4 KiB above what the process holds now: lcms2 needs more for any
    // conversion, so it is refused as out of memory (and never crashes).
    constexpr uint64_t kLarge = uint64_t(1) << 40;
    SetHeldMemoryCeiling(kLarge);
    const uint64_t held = kLarge - HeldMemoryLeft();
    SetHeldMemoryCeiling(held + 4096);
    EXPECT_FALSE(IccProfileUsable(Profile("a98.icc")));
    const SrgbStatus tight = ConvertToSrgb(picture, Profile("a98.icc"), out);
    SetHeldMemoryCeiling(0);
    EXPECT_EQ(tight, SrgbStatus::OutOfMemory);
    EXPECT_EQ(ConvertToSrgb(picture, Profile("a98.icc"), out), SrgbStatus::Converted);
}

} // namespace
