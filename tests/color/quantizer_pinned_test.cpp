// The default palette build of a picture with more colours than its palette is pinned
// byte for byte: colour table and indices of every reduction below hash to the values
// the median cut and the inverse map gave when they were written. A change here changes
// every palette picture the program makes.
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// A photograph-like picture: smooth colour fields, an edge, a highlight and grain.
void MakePhoto(DIBImage& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true));
    ASSERT_TRUE(image.Lock());
    uint32_t seed = 2024;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            int noise = int(seed >> 27) - 16;
            bool sky = y > h * 2 / 3;
            int r = sky ? 70 + y / 3 : 40 + (x * 3 / 2) % 160;
            int g = sky ? 120 + y / 4 : 60 + (x * y / 70) % 120;
            int b = sky ? 230 - y / 5 : 30 + ((x + 2 * y) / 3) % 90;
            int dx = x - w / 3, dy = y - h / 2;
            if (dx * dx + dy * dy < 400) r = g = b = 245;
            uint8_t* p = image.RowPtr(y) + 3 * x;
            p[0] = uint8_t(std::clamp(b + noise, 0, 255));
            p[1] = uint8_t(std::clamp(g + noise / 2, 0, 255));
            p[2] = uint8_t(std::clamp(r + noise, 0, 255));
        }
    image.Unlock();
}

// FNV-1a over the colour count, the colour table and the pixel rows.
std::string HashOf(DIBImage& image) {
    EXPECT_TRUE(image.Lock());
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    int colours = image.NumColors();
    add(&colours, sizeof colours);
    add(image.ColorsPtr(), size_t(colours) * 4);
    int rowBytes = image.IsTrueColor() ? image.Width() * 3 : image.Width();
    for (int y = 0; y < image.Height(); ++y)
        add(image.RowPtr(y), size_t(rowBytes));
    image.Unlock();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

class PinnedQuantizer : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = settings;
        MakePhoto(photo, 173, 131);
    }
    void TearDown() override { settings = saved; }
    Settings saved;
    DIBImage photo;
};

TEST_F(PinnedQuantizer, ReductionsOfAPhotographKeepTheirBytes) {
    struct Case {
        int colours;
        bool dither;
        const char* hash;
    } cases[] = {
        {256, false, "1723cff0799a0188"}, {256, true, "4937bba0a537df0f"},
        {200, false, "7ea5a9c53ccf7b32"}, {200, true, "c090cce3489e1e21"},
        {40, false, "0ea74a3d53a1a7ef"},  {40, true, "e8ba2cd3be4a8e05"},
        {17, false, "5fc26b4f2302fda9"},  {17, true, "811fddb9c8463aeb"},
        {16, false, "e894f8f0128ec5e9"},  {16, true, "7f9ebf4a040bf4a1"},
        {9, false, "3dd0bc3790b71b53"},   {9, true, "1325eaf82b3ff1a9"},
        {3, false, "9d0d00ca0095432e"},   {3, true, "8eaff981e2e7f5bc"},
        {2, false, "00f220b43bb34b38"},   {2, true, "a2e77a5a13f98885"},
    };
    for (const Case& c : cases) {
        DIBImage image;
        image.CopyFrom(photo);
        ASSERT_TRUE(image.ChangeColorDepth(c.colours, c.dither, false));
        EXPECT_EQ(HashOf(image), c.hash) << c.colours << (c.dither ? " dithered" : " plain");
    }
}

TEST_F(PinnedQuantizer, GifReductionAndRequantizingAPaletteKeepTheirBytes) {
    DIBImage gif;
    ASSERT_TRUE(gif.QuantizeFrom(photo, 256, true, false));
    EXPECT_EQ(HashOf(gif), "4937bba0a537df0f");

    // A palette picture of 256 colours reduced further, through its colour table.
    struct Case {
        int colours;
        bool dither;
        const char* hash;
    } cases[] = {{64, false, "f1f16dfc1f4e2073"},
                 {64, true, "01ba2feb912696b2"},
                 {12, false, "b303be4e76ea471a"},
                 {12, true, "f1312ab2fec3c83b"}};
    for (const Case& c : cases) {
        DIBImage image;
        image.CopyFrom(gif);
        ASSERT_TRUE(image.ChangeColorDepth(c.colours, c.dither, false));
        EXPECT_EQ(HashOf(image), c.hash) << c.colours << (c.dither ? " dithered" : " plain");
    }

    // Reduction after loading, as the codecs ask for it.
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 0;
    settings.NColorsCreatePal = 100;
    settings.UseDithering = 1;
    DIBImage loaded;
    loaded.CopyFrom(photo);
    EXPECT_EQ(loaded.QuantizeForDisplay(false), 2);
    EXPECT_EQ(HashOf(loaded), "421b7619f90761b9");
}

// Each conversion has a quantizer of its own: conversions on several threads at once give
// the bytes each gives alone, from true colour and from a palette, with the median cut and
// with the refinement.
TEST_F(PinnedQuantizer, ConversionsOnSeveralThreadsAtOnceGiveTheirSoloBytes) {
    DIBImage palette;
    ASSERT_TRUE(palette.QuantizeFrom(photo, 256, false, false));
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 0;
    const int counts[] = {256, 200, 40, 17, 16, 9, 3, 2};
    struct Round {
        bool dither, refine;
    } rounds[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(std::string(round.dither ? "dithered" : "plain") +
                     (round.refine ? ", refined" : ""));
        settings.UseDithering = round.dither ? 1 : 0;
        settings.RefinePalette = round.refine ? 1 : 0;
        // Jobs alternate between the photograph and the palette picture; every job works
        // on a copy of its own, made beforehand on this thread.
        const int jobs = 16;
        auto copies = [&] {
            std::vector<DIBImage> images(jobs);
            for (int j = 0; j < jobs; ++j)
                images[size_t(j)].CopyFrom(j % 2 ? palette : photo);
            return images;
        };
        auto convert = [&](DIBImage& image, int job) {
            const int n = counts[job % 8];
            const int done =
                job % 2 ? image.RequantizePalette(n, false) : image.QuantizeTrueColor(n, false);
            return done == 2 ? HashOf(image) : std::string("failed");
        };
        std::vector<std::string> solo(jobs), together(jobs);
        std::vector<DIBImage> alone = copies(), atOnce = copies();
        for (int j = 0; j < jobs; ++j)
            solo[size_t(j)] = convert(alone[size_t(j)], j);
        std::vector<std::thread> threads;
        for (int j = 0; j < jobs; ++j)
            threads.emplace_back([&, j] { together[size_t(j)] = convert(atOnce[size_t(j)], j); });
        for (std::thread& t : threads)
            t.join();
        for (int j = 0; j < jobs; ++j) {
            EXPECT_NE(solo[size_t(j)], "failed") << j;
            EXPECT_EQ(together[size_t(j)], solo[size_t(j)])
                << "job " << j << ", " << counts[j % 8] << " colours";
        }
    }
}

} // namespace
