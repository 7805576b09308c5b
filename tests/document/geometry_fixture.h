// Fixture and helpers of the geometry tests: the settings are restored after each test,
// pictures are filled from their coordinates and read back pixel by pixel.
#pragma once
#include "document/dib_image.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <vector>

class Geometry : public ::testing::Test {
  protected:
    void SetUp() override { saved = settings; }
    void TearDown() override {
        settings = saved;
        steering::ResetAllocationFailures();
    }
    Settings saved;
};

template <typename F> inline void FillIndices(DIBImage& image, F f) {
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.RowPtr(y)[x] = uint8_t(f(x, y));
    image.Unlock();
}
// True-colour pictures: pixel (x, y) gets blue = x, green = y, red = 100.
inline void FillCoordinates(DIBImage& image) {
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            uint8_t* p = image.RowPtr(y) + 3 * x;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 100;
        }
    image.Unlock();
}
inline int IndexAt(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    int v = image.RowPtr(y)[x];
    image.Unlock();
    return v;
}
inline std::vector<uint8_t> RgbAt(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    const uint8_t* p = image.RowPtr(y) + 3 * x;
    std::vector<uint8_t> v(p, p + 3);
    image.Unlock();
    return v;
}
inline RGBQUAD Grey(int v) {
    return RGBQUAD{uint8_t(v), uint8_t(v), uint8_t(v), 0};
}
