// The retouch transforms: curve entries, the colour-space conversions, and how true-colour
// and palette pictures are transformed from their untouched source.
#include "color/retouch_color.h"
#include "color/retouch_image.h"
#include "color/retouch_transforms.h"
#include "retouch_test_images.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace retouchtest;

namespace {

Rgb ToRgb(const Rgb3& c) {
    return Rgb{c.r, c.g, c.b};
}

// One colour through a transform, as a one-entry colour table.
Rgb Transform(const Rgb& in, const std::function<void(const RetouchTarget&)>& f) {
    RGBQUAD src{uint8_t(in.b), uint8_t(in.g), uint8_t(in.r), 0}, dst{};
    RetouchTarget t;
    // With trueColor false, source and destination are read as arrays of colorCount RGBQUADs. A
    // table of one entry therefore runs the same public transform as a whole palette picture, and
    // no DIBImage is needed.
    t.trueColor = false;
    t.source = reinterpret_cast<const uint8_t*>(&src);
    t.destination = reinterpret_cast<uint8_t*>(&dst);
    t.colorCount = 1;
    f(t);
    return Rgb{dst.rgbRed, dst.rgbGreen, dst.rgbBlue};
}

TEST(RetouchCurves, EntriesOfTheSingleCurveTransforms) {
    struct Case {
        const char* what;
        CurveTable curve;
        int index, expected;
    };
    // Some entries can be checked by hand. Gamma 300 behaves as an exponent of 1/4: 255 *
    // (1/255)^(1/4) is about 63.8, so 64. Gamma -99 behaves as an exponent of 100: 255 *
    // (254/255)^100 is about 172. Contrast 32 maps the 128 inputs 64 to 191 onto the full range,
    // so one step is about 2, and inputs below the ramp give 0.
    const Case cases[] = {
        {"gamma 0 is the identity", GammaCurve(0), 77, 77},
        {"gamma 300 entry 1", GammaCurve(300), 1, 64},
        {"gamma 300 entry 255", GammaCurve(300), 255, 255},
        {"gamma -99 entry 254", GammaCurve(-99), 254, 172},
        {"contrast -64 is flat", ContrastCurve(-64), 0, 128},
        {"contrast -64 is flat at 255", ContrastCurve(-64), 255, 128},
        {"contrast 64 below the split", ContrastCurve(64), 127, 0},
        {"contrast 64 above the split", ContrastCurve(64), 128, 255},
        {"contrast -32 lowest", ContrastCurve(-32), 0, 64},
        {"contrast -32 highest", ContrastCurve(-32), 255, 191},
        {"contrast 32 below the ramp", ContrastCurve(32), 63, 0},
        {"contrast 32 ramp start", ContrastCurve(32), 64, 2},
        {"contrast 32 ramp end", ContrastCurve(32), 191, 255},
        {"contrast 63 ramp", ContrastCurve(63), 127, 170},
        {"log 10 entry 128", LogEnhanceCurve(10), 128, 149},
        {"log 0 is the identity", LogEnhanceCurve(0), 200, 200},
        {"log 200 entry 255", LogEnhanceCurve(200), 255, 255},
        {"sineh 50 entry 0", SinehEnhanceCurve(50), 0, 0},
        {"sineh 50 entry 255", SinehEnhanceCurve(50), 255, 255},
        {"exp 1 entry 0", ExpEnhanceCurve(1), 0, 93},
        {"exp 1 entry 255", ExpEnhanceCurve(1), 255, 255},
        {"exp 5 entry 0", ExpEnhanceCurve(5), 0, 97},
        {"balance +100 clamps", OffsetCurve(100), 200, 255},
        {"balance -100 clamps", OffsetCurve(-100), 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.curve[size_t(c.index)], c.expected) << c.what;
    // Log entries stay below 256 with the factor 256; every curve stays in 0 ... 255 and
    // rises.
    for (int v = 0; v <= 200; v += 10) {
        // The arithmetic keeps each argument inside the range of its dialog bar: v % 100 stays
        // within 0 to 99, v % 6 within 0 to 5, v - 99 runs from -99 to 101, and v % 129 - 64 stays
        // within -64 to 64. For example, v = 130 gives contrast -63.
        CurveTable curves[] = {LogEnhanceCurve(v), SinehEnhanceCurve(v % 100), ExpEnhanceCurve(v % 6),
                               GammaCurve(v - 99), ContrastCurve(v % 129 - 64)};
        for (const CurveTable& t : curves)
            for (int i = 0; i < 256; ++i) {
                ASSERT_GE(t[size_t(i)], 0);
                ASSERT_LE(t[size_t(i)], 255);
                // Entry 0 has no predecessor. Equal neighbours are allowed, because a curve may be
                // flat: contrast -64 is 128 throughout.
                if (i) {
                    ASSERT_GE(t[size_t(i)], t[size_t(i - 1)]) << v << " " << i;
                }
            }
    }
}

TEST(RetouchColor, YccAndLuminanceValues) {
    Ycc3 white = RgbToYcc(255, 255, 255);
    EXPECT_EQ(white.y, 255);
    EXPECT_EQ(white.cb, 128);
    EXPECT_EQ(white.cr, 128);
    Ycc3 black = RgbToYcc(0, 0, 0);
    EXPECT_EQ(black.y, 0);
    EXPECT_EQ(black.cb, 128);
    // These are the usual weights 0.299, 0.587 and 0.114 times 255, rounded. They add up to 255,
    // so white keeps full luminance.
    EXPECT_EQ(Luminance(255, 0, 0), 76);
    EXPECT_EQ(Luminance(0, 255, 0), 150);
    EXPECT_EQ(Luminance(0, 0, 255), 29);
    // The inverse tables centre chroma at 127.5, so a grey comes back one step off in
    // each component (white gives (255, 254, 255)); colours stay within a few steps.
    for (int v = 0; v < 256; ++v) {
        Ycc3 c = RgbToYcc(v, v, v);
        EXPECT_EQ(c.cb, 128);
        EXPECT_EQ(c.cr, 128);
        // The min and max cover the two ends: black comes back as (1, 0, 1), because green cannot
        // fall below 0, and for white red and blue stay at 255.
        EXPECT_EQ(ToRgb(YccToRgb(c.y, c.cb, c.cr)), (Rgb{std::min(v + 1, 255), std::max(v - 1, 0),
                                                      std::min(v + 1, 255)}))
            << v;
    }
    // Steps of 15 reach both 0 and 255, so the corners of the colour cube are among the 5832
    // colours tried.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                Ycc3 c = RgbToYcc(r, g, b);
                Rgb3 back = YccToRgb(c.y, c.cb, c.cr);
                // The limit of 4 is for the three channel errors added together, not for each one.
                ASSERT_LE(std::abs(back.r - r) + std::abs(back.g - g) + std::abs(back.b - b), 4)
                    << r << "," << g << "," << b;
            }
}

TEST(RetouchColor, HsvValuesAndRoundTrips) {
    Hsv3 red = RgbToHsv(255, 0, 0);
    EXPECT_EQ(red.h, 0);
    EXPECT_EQ(red.s, 255);
    EXPECT_EQ(red.v, 255);
    struct Case {
        Rgb rgb;
        int h, s, v;
    };
    // Hue is in whole degrees, saturation and value in 0 to 255. For (255, 0, 43) the hue is 360 -
    // 60 * 43 / 255, about 349.9, so 350. For (100, 50, 50) the saturation is 255 * 50 / 100 =
    // 127.5, expected as 128. A grey has no hue and reports 0.
    const Case cases[] = {
        {{0, 255, 0}, 120, 255, 255}, {{0, 0, 255}, 240, 255, 255}, {{255, 255, 0}, 60, 255, 255},
        {{0, 255, 255}, 180, 255, 255}, {{255, 0, 255}, 300, 255, 255}, {{128, 128, 128}, 0, 0, 128},
        {{255, 0, 43}, 350, 255, 255}, {{100, 50, 50}, 0, 128, 100},
    };
    for (const Case& c : cases) {
        Hsv3 hsv = RgbToHsv(c.rgb.r, c.rgb.g, c.rgb.b);
        EXPECT_EQ(hsv.h, c.h) << c.rgb;
        EXPECT_EQ(hsv.s, c.s) << c.rgb;
        EXPECT_EQ(hsv.v, c.v) << c.rgb;
    }
    // Greys and fully saturated primaries come back exactly, other colours within a few
    // steps of the 8-bit saturation.
    for (int v = 0; v < 256; ++v) {
        Hsv3 g = RgbToHsv(v, v, v);
        EXPECT_EQ(ToRgb(HsvToRgb(g.h, g.s, g.v)), (Rgb{v, v, v}));
    }
    for (Rgb c : {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}}) {
        Hsv3 hsv = RgbToHsv(c.r, c.g, c.b);
        Rgb back = ToRgb(HsvToRgb(hsv.h, hsv.s, hsv.v));
        // The total error may be 2, since a pure colour can pick up a step in the two empty
        // channels: the next test expects hue 120 as (1, 255, 1).
        EXPECT_LE(std::abs(back.r - c.r) + std::abs(back.g - c.g) + std::abs(back.b - c.b), 2) << c;
    }
    int worst = 0;
    // Steps of 5 give 52 values per channel, 140608 colours in all. Only the largest
    // single-channel error is kept and checked once after the loops, so a bad conversion yields
    // one failure message, not thousands.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                Hsv3 hsv = RgbToHsv(r, g, b);
                ASSERT_GE(hsv.h, 0);
                // 360 must not appear, because it is the same hue as 0 and each hue has one
                // representation.
                ASSERT_LT(hsv.h, 360);
                Rgb3 back = HsvToRgb(hsv.h, hsv.s, hsv.v);
                worst = std::max({worst, std::abs(back.r - r), std::abs(back.g - g), std::abs(back.b - b)});
            }
    EXPECT_LE(worst, 4);
}

TEST(RetouchTransforms, OneColourCases) {
    // Builds a transform with fixed offsets. The inner lambda copies them, since it is called
    // after this one has returned.
    auto hsv = [](int dh, int ds, int dv) {
        return [=](const RetouchTarget& t) { ApplyHsv(t, dh, ds, dv); };
    };
    EXPECT_EQ(Transform({255, 0, 0}, hsv(120, 0, 0)), (Rgb{1, 255, 1}));
    // Hue 350 + 20 wraps to 10, hue 10 - 20 to 350.
    Hsv3 h350 = RgbToHsv(255, 0, 43);
    // The wrap is only tested if the start is exactly 350: 350 + 20 = 370, which becomes 10. The
    // expected colour is built with the untouched saturation and value, so rounding in the HSV
    // conversion affects both sides alike.
    ASSERT_EQ(h350.h, 350);
    EXPECT_EQ(Transform({255, 0, 43}, hsv(20, 0, 0)), ToRgb(HsvToRgb(10, h350.s, h350.v)));
    Rgb c10{255, 43, 0};
    Hsv3 h10 = RgbToHsv(c10.r, c10.g, c10.b);
    ASSERT_EQ(h10.h, 10);
    EXPECT_EQ(Transform(c10, hsv(-20, 0, 0)), ToRgb(HsvToRgb(350, h10.s, h10.v)));
    Hsv3 brown = RgbToHsv(200, 100, 50);
    EXPECT_EQ(brown.h, 20);
    EXPECT_EQ(brown.s, 192);
    // Value 200 + 100 is held at 255 and does not wrap, unlike hue. In the next check saturation
    // 192 - 255 is held at 0, which leaves a grey of value 200.
    EXPECT_EQ(Transform({200, 100, 50}, hsv(0, 0, 100)), ToRgb(HsvToRgb(20, 192, 255)));
    EXPECT_EQ(Transform({200, 100, 50}, hsv(0, -255, 0)), (Rgb{200, 200, 200}));

    // The negative of white is not pure black, and that of black is not pure white: the results
    // equal what YccToRgb gives for greys of luminance 0 and 255, with its one-step shift.
    EXPECT_EQ(Transform({255, 255, 255}, MakeNegative), (Rgb{1, 0, 1}));
    EXPECT_EQ(Transform({0, 0, 0}, MakeNegative), (Rgb{255, 254, 255}));
    // 76 is the luminance of pure red checked in the YCbCr test.
    EXPECT_EQ(Transform({255, 0, 0}, MakeGrayscale), (Rgb{76, 76, 76}));
    // Each channel is offset and clamped by itself: 10 + 16 = 26, 20 - 30 gives 0, and 30 + 300
    // gives 255.
    EXPECT_EQ(Transform({10, 20, 30}, [](const RetouchTarget& t) { ApplyColorBalance(t, 16, -30, 300); }),
              (Rgb{26, 0, 255}));
    // The fixed-point round trip moves greys by one step (see the YCbCr values above).
    EXPECT_EQ(Transform({255, 255, 255}, [](const RetouchTarget& t) { ApplyYcc(t, 0, 0, 0); }),
              (Rgb{255, 254, 255}));
    // Luminance 128 - 28 = 100, and a grey of 100 comes back as (101, 99, 101).
    EXPECT_EQ(Transform({128, 128, 128}, [](const RetouchTarget& t) { ApplyYcc(t, -28, 0, 0); }),
              (Rgb{101, 99, 101}));
    // The bars are in the order red, green, blue. Only red is changed here: entry 1 of the gamma
    // 300 curve is 64, and the zeros leave 2 and 3 alone.
    EXPECT_EQ(Transform({1, 2, 3}, [](const RetouchTarget& t) { ApplyGamma(t, 300, 0, 0); }),
              (Rgb{64, 2, 3}));
    // Locked gamma uses the red bar for all three channels.
    EXPECT_EQ(Transform({1, 1, 1}, [](const RetouchTarget& t) { ApplyGamma(t, 300, 0, -50, true); }),
              (Rgb{64, 64, 64}));
    // Starting from identity curves, one changed entry per channel shows that green and blue each
    // use their own curve. A curve entry can hold more than a byte, so ApplyCurves has to limit it
    // when writing.
    ChannelCurve curves{IdentityCurve(), IdentityCurve(), IdentityCurve()};
    curves.green[20] = 250;
    curves.blue[30] = 300; // out of range entries are clamped
    EXPECT_EQ(Transform({10, 20, 30}, [&](const RetouchTarget& t) { ApplyCurves(t, curves); }),
              (Rgb{10, 250, 255}));
}

TEST(RetouchTransforms, KindsTableMatchesTheDialogs) {
    struct Case {
        int kind;
        const char* caption;
        int bars, low, high, page;
    };
    const Case cases[] = {
        {kRetouchGamma, "Gamma Correction", 3, -99, 300, 8},
        {kRetouchColorBalance, "Color Balance", 3, -255, 255, 8},
        {kRetouchContrast, "Contrast Enhancement", 1, -64, 64, 4},
        {kRetouchHsv, "HSV Adjustment", 3, -359, 359, 8},
        {kRetouchYcc, "YCbCr Adjustment", 3, -255, 255, 8},
        {kRetouchExp, "Exp Enhancement", 1, 0, 5, 2},
        {kRetouchLog, "Log Enhancement", 1, 0, 200, 10},
        {kRetouchSineh, "SineH Enhancement", 1, 0, 99, 5},
    };
    for (const Case& c : cases) {
        const RetouchKindInfo* info = FindRetouchKind(c.kind);
        ASSERT_NE(info, nullptr) << c.caption;
        EXPECT_STREQ(info->caption, c.caption);
        EXPECT_EQ(info->barCount, c.bars);
        // Only the first bar is compared in the loop, because bars of one kind can differ: the HSV
        // hue bar starts at -359, while its second bar starts at -255, checked after the loop.
        EXPECT_EQ(info->bars[0].low, c.low);
        EXPECT_EQ(info->bars[0].high, c.high);
        EXPECT_EQ(info->bars[0].page, c.page);
    }
    EXPECT_EQ(FindRetouchKind(kRetouchHsv)->bars[1].low, -255);
    // Kinds below and above the table must give null, which callers have to expect.
    EXPECT_EQ(FindRetouchKind(0), nullptr);
    EXPECT_EQ(FindRetouchKind(9), nullptr);
}

// Every kind with parameters away from 0, on a picture big enough to be split over
// threads: each pixel must be what the one-colour transform gives.
TEST(RetouchTransforms, TrueColourPixelsMatchTheColourFunction) {
    DIBImage image;
    ASSERT_TRUE(MakeRandomTrueColor(image, 1201, 700, 7));
    std::vector<uint8_t> original = PixelBytes(image);
    // Rows are looked up by kind - 1, so their order follows the numeric values of the kRetouch
    // constants, and an added kind needs a row here.
    const int params[][3] = {{0, 0, 0},  {50, -30, 200}, {40, -20, 60}, {-20, 0, 0}, {-200, 60, 30},
                             {3, 0, 0},  {50, 0, 0},     {70, 0, 0}};
    for (int kind = kRetouchGamma; kind <= kRetouchSineh; ++kind) {
        const int* p = params[kind - 1];
        RetouchSession session;
        ASSERT_TRUE(BeginRetouch(image, session));
        PreviewRetouch(session, [&](const RetouchTarget& t) { ApplyRetouch(kind, t, p); });
        // The preview is copied while the session is still open, since CancelRetouch puts the
        // source bytes back over it.
        std::vector<uint8_t> got(session.target.destination,
                                 session.target.destination + image.BitsBytes());
        CancelRetouch(session);
        // This has to hold after each kind, because the next kind starts from the same image and
        // the expected colours are computed from original.
        ASSERT_EQ(PixelBytes(image), original) << "Cancel restores the bytes, kind " << kind;
        // Rows are padded to a multiple of 4 bytes: 1201 pixels take 3603 bytes, so a row is 3604
        // long and 3 * width would drift by one byte per row.
        uint64_t stride = image.RowBytes();
        // Samples 234 rows and 172 columns, including the first and the last row. The step of 7
        // columns makes the samples fall on varying byte alignments.
        for (int y = 0; y < 700; y += 3)
            for (int x = 0; x < 1201; x += 7) {
                const uint8_t* s = original.data() + y * stride + 3 * x;
                Rgb expect = Transform({s[2], s[1], s[0]}, [&](const RetouchTarget& t) { ApplyRetouch(kind, t, p); });
                const uint8_t* d = got.data() + y * stride + 3 * x;
                ASSERT_EQ((Rgb{d[2], d[1], d[0]}), expect) << "kind " << kind << " at " << x << "," << y;
            }
    }
    // Both functions have the same signature, so the list deduces one function pointer type.
    // TransformInPlace works without a session, and nullptr means that no before copy is asked
    // for.
    for (auto f : {MakeGrayscale, MakeNegative}) {
        DIBImage copy;
        ASSERT_TRUE(copy.CopyFrom(image));
        ASSERT_TRUE(TransformInPlace(copy, f, nullptr));
        // The last and the first pixel are the ones that a wrong split of the rows would be likely
        // to miss.
        Rgb s = PixelAt(image, 1200, 699), d = PixelAt(copy, 1200, 699);
        EXPECT_EQ(d, Transform(s, f));
        s = PixelAt(image, 0, 0), d = PixelAt(copy, 0, 0);
        EXPECT_EQ(d, Transform(s, f));
    }
}

TEST(RetouchTransforms, PreviewsStartFromTheSourceAndCommitKeepsTheLast) {
    DIBImage image;
    ASSERT_TRUE(MakeRandomTrueColor(image, 40, 30, 3));
    std::vector<uint8_t> original = PixelBytes(image);
    RetouchSession session;
    ASSERT_TRUE(BeginRetouch(image, session));
    // The session holds one lock from Begin until Commit or Cancel, and the target pointers are
    // used during that time.
    EXPECT_EQ(image.LockCount(), 1);
    // If previews were applied on top of each other, red would end up 110 higher and green and
    // blue 100 higher, up to the clamp.
    PreviewRetouch(session, [](const RetouchTarget& t) { ApplyColorBalance(t, 100, 100, 100); });
    PreviewRetouch(session, [](const RetouchTarget& t) { ApplyColorBalance(t, 10, 0, 0); });
    HGLOBAL before = CommitRetouch(session);
    EXPECT_EQ(image.LockCount(), 0);
    ASSERT_NE(before, nullptr);
    DIBImage once;
    ASSERT_TRUE(once.CopyFrom(image));
    std::vector<uint8_t> result = PixelBytes(image);
    // The result is one balance of +10 red from the original, not a sum of the previews.
    DIBImage expect;
    // The block returned by the commit holds the picture as it was. Attaching it allows a byte
    // comparison with original, and then the same single transform is run on it to get the
    // expected result.
    expect.Attach(before);
    ASSERT_EQ(PixelBytes(expect), original);
    ASSERT_TRUE(TransformInPlace(expect, [](const RetouchTarget& t) { ApplyColorBalance(t, 10, 0, 0); },
                                 nullptr));
    EXPECT_EQ(PixelBytes(expect), result);
}

TEST(RetouchTransforms, PalettePictureChangesOnlyItsColourTable) {
    const std::vector<Rgb> table = {{255, 0, 0}, {0, 0, 0}, {255, 255, 255}, {10, 200, 30}};
    auto index = [](int x, int y) { return (x + 2 * y) % 4; };
    // Kind 0 and the two numbers above kRetouchSineh stand for grayscale, negative and free
    // curves, which have no bars. This lets one loop cover them along with the kinds of
    // ApplyRetouch.
    for (int kind = 0; kind <= kRetouchSineh + 2; ++kind) {
        DIBImage image;
        ASSERT_TRUE(MakePalette(image, 13, 9, table, index));
        std::vector<uint8_t> pixels = PixelBytes(image);
        // The values go straight to ApplyRetouch, not through a dialog, so they need not fit each
        // bar: 60 is above the 0 to 5 of Exp. Both sides of the comparison use the same p.
        const int p[3] = {60, 40, 20};
        RetouchSession session;
        ASSERT_TRUE(BeginRetouch(image, session));
        EXPECT_EQ(session.duplicate, nullptr) << "a palette picture keeps only its colour table";
        PreviewRetouch(session, [&](const RetouchTarget& t) {
            if (kind == 0)
                MakeGrayscale(t);
            else if (kind == kRetouchSineh + 1)
                MakeNegative(t);
            else if (kind == kRetouchSineh + 2)
                ApplyCurves(t, ChannelCurve{IdentityCurve(), GammaCurve(100), ContrastCurve(-64)});
            else
                ApplyRetouch(kind, t, p);
        });
        CommitRetouch(session);
        EXPECT_EQ(PixelBytes(image), pixels) << kind;
        std::vector<Rgb> got = ColorTable(image);
        // Stops the test on a size mismatch, since the loop indexes got by the entries of table.
        ASSERT_EQ(got.size(), table.size());
        // Each entry is transformed alone here, so equality also shows that no entry influences
        // another.
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(got[i], Transform(table[i], [&](const RetouchTarget& t) {
                          if (kind == 0)
                              MakeGrayscale(t);
                          else if (kind == kRetouchSineh + 1)
                              MakeNegative(t);
                          else if (kind == kRetouchSineh + 2)
                              ApplyCurves(t, ChannelCurve{IdentityCurve(), GammaCurve(100), ContrastCurve(-64)});
                          else
                              ApplyRetouch(kind, t, p);
                      })) << kind << " entry " << i;
    }
    // Cancel puts the table back exactly.
    DIBImage image;
    // A fresh picture is needed, as those in the loop were committed. The lock count is checked
    // too, because a cancel has to release the lock taken by BeginRetouch.
    ASSERT_TRUE(MakePalette(image, 5, 5, table, index));
    RetouchSession session;
    ASSERT_TRUE(BeginRetouch(image, session));
    PreviewRetouch(session, MakeNegative);
    CancelRetouch(session);
    EXPECT_EQ(ColorTable(image), table);
    EXPECT_EQ(image.LockCount(), 0);
}

TEST(RetouchTransforms, GrayscaleCommandKeepsTheBeforeCopy) {
    DIBImage image;
    ASSERT_TRUE(MakeRandomTrueColor(image, 9, 7, 11));
    std::vector<uint8_t> original = PixelBytes(image);
    RetouchBefore before;
    ASSERT_TRUE(TransformInPlace(image, MakeGrayscale, &before));
    // For a true-colour picture the old state is a complete DIB block, which is attached to a
    // DIBImage to read its pixels.
    ASSERT_NE(before.dib, nullptr);
    DIBImage old;
    old.Attach(before.dib);
    EXPECT_EQ(PixelBytes(old), original);
    Rgb c = PixelAt(image, 3, 3);
    EXPECT_TRUE(c.r == c.g && c.g == c.b);

    DIBImage palette;
    ASSERT_TRUE(MakePalette(palette, 4, 4, {{255, 0, 0}, {0, 0, 255}}, [](int x, int) { return x & 1; }));
    RetouchBefore saved;
    ASSERT_TRUE(TransformInPlace(palette, MakeNegative, &saved));
    // For a palette picture the old state is the colour table, stored inside RetouchBefore itself.
    // Entry 0 must still be the red from before the negative.
    EXPECT_TRUE(saved.palette);
    EXPECT_EQ(saved.colorCount, 2);
    EXPECT_EQ(saved.colors[0].rgbRed, 255);
    EXPECT_EQ(ColorTable(palette)[0], Transform({255, 0, 0}, MakeNegative));
}

} // namespace
