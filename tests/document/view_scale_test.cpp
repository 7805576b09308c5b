// The view's scale: the mapping between picture and view pixels, the zoom steps, the fit,
// and the pictures drawn at a scale: area averages (directly and through the pyramid)
// against ImageMagick's -scale of the same size, square pixels when enlarging, and a
// palette picture reduced like its colours.
#include "document/dib_image.h"
#include "document/view_pyramid.h"
#include "document/view_scale.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

TEST(ViewScale, ViewAndPicturePixelsMapBothWaysAtEveryStep) {
    const ViewScale scales[] = {{1, 16}, {1, 3}, {2, 3}, {1, 1}, {3, 2}, {4, 1}, {127, 600}};
    for (ViewScale s : scales) {
        SCOPED_TRACE(std::to_string(s.num) + "/" + std::to_string(s.den));
        // On both sides of 0 (a frame reaches past the picture's top-left), view pixel v
        // shows the picture pixel its left edge lies in.
        for (int64_t v = -50; v < 400; ++v) {
            int64_t p = ToPicture(v, s);
            EXPECT_LE(p * s.num, v * s.den);
            EXPECT_GT((p + 1) * s.num, v * s.den);
        }
        // Enlarging, every picture pixel gets view pixels of its own.
        if (s.num >= s.den) {
            for (int64_t p = -20; p < 100; ++p) EXPECT_EQ(ToPicture(ToView(p, s), s), p);
        }
    }
    EXPECT_EQ(ScaledLength(6000, ViewScale{1, 16}), 375);
    EXPECT_EQ(ScaledLength(3, ViewScale{1, 16}), 1); // never nothing
    EXPECT_EQ(ScaledLength(0, ViewScale{1, 2}), 0);
    EXPECT_EQ(ScaledLength(101, ViewScale{3, 2}), 152); // the last view pixel shows pixel 100
}

TEST(ViewScale, StepsRunFromASixteenthToSixteenTimes) {
    const char* up[] = {"6.3%", "8.3%",  "12.5%", "16.7%", "25%",   "33.3%", "50%",   "66.7%", "100%",
                        "150%", "200%",  "300%",  "400%",  "600%",  "800%",  "1200%", "1600%"};
    ViewScale s{1, 16};
    for (size_t i = 0; i < std::size(up); ++i) {
        EXPECT_EQ(ZoomPercentText(s), up[i]);
        s = NextZoomStep(s, 1);
    }
    EXPECT_EQ(s, (ViewScale{16, 1})); // stays at the end
    EXPECT_EQ(NextZoomStep(ViewScale{1, 16}, -1), (ViewScale{1, 16}));
    // From a fitted scale between steps, to the neighbouring steps.
    EXPECT_EQ(NextZoomStep(ViewScale{27, 100}, 1), (ViewScale{1, 3}));
    EXPECT_EQ(NextZoomStep(ViewScale{27, 100}, -1), (ViewScale{1, 4}));
    EXPECT_EQ(NextZoomStep(ViewScale{1, 1}, -1), (ViewScale{2, 3}));
    EXPECT_EQ(MakeViewScale(6, 4), (ViewScale{3, 2}));
    EXPECT_EQ(MakeViewScale(1, 1000), (ViewScale{1, 16}));
    EXPECT_EQ(MakeViewScale(0, 3), (ViewScale{1, 1}));
}

TEST(ViewScale, FitShowsTheWholePictureAndNeverEnlarges) {
    struct Case {
        int w, h, boxW, boxH;
        int expectW, expectH; // the fitted picture's size
    };
    const Case cases[] = {
        {6000, 4000, 1280, 900, 1280, 853}, // the width decides
        {4000, 6000, 1280, 900, 600, 900},  // the height decides
        {300, 200, 1280, 900, 300, 200},    // small pictures stay 1:1
        {1281, 10, 1280, 900, 1280, 9},
        {3001, 2001, 997, 661, 991, 661},
    };
    for (const Case& c : cases) {
        ViewScale s = FitScale(c.w, c.h, c.boxW, c.boxH);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_LE(s.num, s.den);
        EXPECT_LE(ScaledLength(c.w, s), c.boxW);
        EXPECT_LE(ScaledLength(c.h, s), c.boxH);
        EXPECT_NEAR(ScaledLength(c.w, s), c.expectW, 1);
        EXPECT_NEAR(ScaledLength(c.h, s), c.expectH, 1);
    }
    EXPECT_EQ(FitScale(0, 10, 100, 100), (ViewScale{1, 1}));
}

// A true-colour picture from RGB bytes.
void FillPicture(DIBImage& image, int w, int h, const std::vector<uint8_t>& rgb) {
    ASSERT_TRUE(image.Create(w, h, true));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgb[size_t(3 * (y * w + x))];
            row[3 * x] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
    }
    image.Unlock();
}

// The mean and the largest difference of one channel value between a screen picture
// and RGB bytes of the same size.
void Differences(const ScreenPicture& got, const std::vector<uint8_t>& rgb, double& mean, int& most) {
    double sum = 0;
    most = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(int(got.Row(y)[3 * x + 2 - c]) - int(rgb[size_t(3 * (y * got.width + x) + c)]));
                sum += d;
                most = std::max(most, d);
            }
    mean = sum / (3.0 * got.width * got.height);
}

TEST(ViewScale, ReducedPicturesAreImageMagicksScaleOfTheSameSize) {
    const std::string im = testsupport::ImConvert();
    if (im.empty()) return;
    const std::string dir = testsupport::TempDir("view-scale");
    // A photograph's texture: smooth areas and noise. Its size is a multiple of every
    // scale's denominator, so that ImageMagick's grid of areas is the view's (odd sizes
    // are the palette case's).
    ASSERT_EQ(testsupport::Run(im + " -seed 5 -size 144x96 plasma:fractal -resize 576x384! -seed 2 "
                                    "-attenuate 0.6 +noise Gaussian -depth 8 " +
                               dir + "/photo.ppm"),
              0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(testsupport::ImPixels(dir + "/photo.ppm", w, h, rgb));
    DIBImage picture;
    FillPicture(picture, w, h, rgb);
    ASSERT_TRUE(picture.Lock());
    const PixelSource source = PixelSource::Of(picture);
    ViewPyramid pyramid;
    ASSERT_TRUE(pyramid.Build(source));
    EXPECT_EQ(pyramid.LevelCount(), 4);
    EXPECT_EQ(pyramid.Level(0).width, 288);
    EXPECT_EQ(pyramid.Level(3).height, 24);

    struct Case {
        ViewScale scale;
        double directMean, pyramidMean; // the largest mean difference allowed
    };
    const Case cases[] = {
        {{2, 3}, 0.6, 0.6},  // read from the picture itself either way
        {{1, 2}, 0.6, 0.6},
        {{1, 3}, 0.6, 1.0},  // from the picture: two to four of its pixels a view pixel
        {{1, 4}, 0.6, 1.0},  // each halving rounds once
        {{1, 16}, 0.6, 1.5},
        {FitScale(576, 384, 360, 360), 0.6, 1.5}, // a fit between steps: 5/8
    };
    for (const Case& c : cases) {
        const int tw = ScaledLength(w, c.scale), th = ScaledLength(h, c.scale);
        SCOPED_TRACE(std::to_string(tw) + "x" + std::to_string(th));
        const std::string out = dir + "/scaled.ppm";
        ASSERT_EQ(testsupport::Run(im + " " + dir + "/photo.ppm -scale " + std::to_string(tw) + "x" +
                                   std::to_string(th) + "! -depth 8 " + out),
                  0);
        int rw = 0, rh = 0;
        std::vector<uint8_t> ref;
        ASSERT_TRUE(testsupport::ImPixels(out, rw, rh, ref));
        ASSERT_EQ(rw, tw);
        ASSERT_EQ(rh, th);
        ScreenPicture direct, fromPyramid;
        ASSERT_TRUE(AreaReduce(source, c.scale, direct));
        ASSERT_TRUE(pyramid.Reduce(source, c.scale, fromPyramid));
        ASSERT_EQ(direct.width, tw);
        ASSERT_EQ(fromPyramid.height, th);
        double mean = 0;
        int most = 0;
        Differences(direct, ref, mean, most);
        EXPECT_LT(mean, c.directMean) << "direct, largest " << most;
        Differences(fromPyramid, ref, mean, most);
        EXPECT_LT(mean, c.pyramidMean) << "pyramid, largest " << most;
    }
    picture.Unlock();
}

TEST(ViewScale, APalettePictureReducesAsItsColoursDo) {
    // Four colours in a pattern that is not a multiple of any halving.
    const RGBQUAD colors[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {200, 10, 30, 0}, {5, 100, 250, 0}};
    const int w = 37, h = 23;
    DIBImage palette, rgbCopy;
    ASSERT_TRUE(palette.Create(w, h, false, colors, 4, 0));
    ASSERT_TRUE(rgbCopy.Create(w, h, true));
    ASSERT_TRUE(palette.Lock());
    ASSERT_TRUE(rgbCopy.Lock());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int i = (x * 3 + y * 5 + (x * y) % 7) % 4;
            palette.RowPtr(y)[x] = uint8_t(i);
            uint8_t* p = rgbCopy.RowPtr(y) + 3 * x;
            p[0] = colors[i].rgbBlue;
            p[1] = colors[i].rgbGreen;
            p[2] = colors[i].rgbRed;
        }
    for (ViewScale s : {ViewScale{2, 3}, ViewScale{1, 4}}) {
        ScreenPicture a, b;
        ViewPyramid pa, pb;
        ASSERT_TRUE(pa.Build(PixelSource::Of(palette)));
        ASSERT_TRUE(pb.Build(PixelSource::Of(rgbCopy)));
        ASSERT_TRUE(pa.Reduce(PixelSource::Of(palette), s, a));
        ASSERT_TRUE(pb.Reduce(PixelSource::Of(rgbCopy), s, b));
        EXPECT_EQ(a.bits, b.bits);
    }
    palette.Unlock();
    rgbCopy.Unlock();
}

TEST(ViewScale, EnlargedBandsHaveSquarePixelsOfThePicture) {
    const int w = 13, h = 9;
    DIBImage picture;
    ASSERT_TRUE(picture.Create(w, h, true));
    ASSERT_TRUE(picture.Lock());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = picture.RowPtr(y) + 3 * x;
            p[0] = uint8_t(x * 17);
            p[1] = uint8_t(y * 23);
            p[2] = uint8_t(x + y);
        }
    for (ViewScale s : {ViewScale{3, 1}, ViewScale{3, 2}, ViewScale{16, 1}}) {
        // A band away from the corner, as a scrolled view draws it.
        const RECT band{5, 4, ScaledLength(w, s) - 2, ScaledLength(h, s) - 1};
        ScreenPicture out;
        ASSERT_TRUE(EnlargeBand(PixelSource::Of(picture), s, band, out));
        ASSERT_EQ(out.width, band.right - band.left);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                int px = int(ToPicture(band.left + x, s)), py = int(ToPicture(band.top + y, s));
                const uint8_t* want = picture.RowPtr(py) + 3 * px;
                const uint8_t* got = out.Row(y) + 3 * x;
                ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                    << "view " << x << ", " << y;
            }
    }
    picture.Unlock();
}

TEST(ViewScale, RowsApartAreTheMiddleRowOfEachRun) {
    DIBImage picture;
    ASSERT_TRUE(picture.Create(5, 10, true));
    ASSERT_TRUE(picture.Lock());
    const PixelSource all = PixelSource::Of(picture);
    struct Case {
        int k, height, first;
    };
    for (Case c : {Case{1, 10, 0}, Case{3, 3, 1}, Case{4, 2, 2}, Case{10, 1, 5}, Case{40, 1, 9}}) {
        PixelSource some = all.RowsApart(c.k);
        ASSERT_EQ(some.height, c.height) << c.k;
        for (int y = 0; y < some.height; ++y)
            EXPECT_EQ(some.Row(y), all.Row(c.first + c.k * y)) << c.k << " row " << y;
    }
    picture.Unlock();
}

} // namespace
