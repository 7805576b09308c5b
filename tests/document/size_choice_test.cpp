// The arithmetic of the Resize and New Image dialogs: fitting with the aspect kept,
// sides typed into a field, the ratio bars and their text, the presets and what a size
// field accepts.
#include "document/size_choice.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// With the aspect kept, one side of the box is filled and the other follows from the current size.
// For 400 x 100 in 800 x 600, full width gives height 800 * 100 / 400 = 200, which fits. For 100 x
// 400, full width would need 3200 rows, so the height fills and the width is 600 * 100 / 400 =
// 150. Smaller pictures are enlarged, not left alone.
TEST(SizeChoice, FittingKeepsTheAspect) {
    struct {
        SizePair current, box;
        bool keep;
        SizePair want;
    } cases[] = {
        {{1000, 1000}, {640, 480}, true, {480, 480}},
        {{1000, 1000}, {640, 480}, false, {640, 480}},
        {{400, 100}, {800, 600}, true, {800, 200}},
        {{100, 400}, {800, 600}, true, {150, 600}},
        {{640, 480}, {1024, 768}, true, {1024, 768}},
        {{3, 2}, {1, 1}, true, {1, 1}}, // hFromW 0.67 -> 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitSizeIntoBox(c.current, c.box, c.keep), c.want)
            << c.current.width << "x" << c.current.height << " into " << c.box.width << "x"
            << c.box.height;
}

// The first argument gives the proportions. The second gives the side that was not typed, and it
// counts only when the aspect is not kept: with {10, 70} and a typed width of 50 the height stays
// 70, not 25.
TEST(SizeChoice, TypedSides) {
    const SizePair current{200, 100};
    EXPECT_EQ(SizeFromWidth(current, current, 50, true), (SizePair{50, 25}));
    EXPECT_EQ(SizeFromWidth(current, current, 51, true), (SizePair{51, 26})); // 25.5 rounds up
    EXPECT_EQ(SizeFromWidth(current, {10, 70}, 50, false), (SizePair{50, 70}));
    EXPECT_EQ(SizeFromHeight(current, current, 300, true), (SizePair{600, 300}));
    EXPECT_EQ(SizeFromHeight(current, {10, 70}, 300, false), (SizePair{10, 300}));
}

TEST(SizeChoice, RatioBars) {
    struct {
        // Up to 100 a position is the percentage, cut down: 999 gives 99. Above it each step is a
        // tenth more of the ratio, rounded: 2000 gives 100 + 10 = 110 and 1050 gives 100.5, so
        // 101. Ratios past 10 go to the end, 200. 580 must give 58, although 0.58 * 100 in doubles
        // falls just under 58.
        int side, position; // of a current side of 1000
    } positions[] = {{1000, 100}, {500, 50}, {5, 0},      {999, 99},    {2000, 110},
                     {10000, 190}, {10010, 200}, {55000, 200}, {1040, 100}, {1050, 101},
                     {580, 58}};
    for (const auto& p : positions)
        EXPECT_EQ(RatioBarPosition(p.side, 1000), p.position) << p.side;
    // The way back rounds up to position 100 and cuts above it. Position 200 stands for a factor
    // of 1 + 10 = 11, hence 110 from a side of 10.
    EXPECT_EQ(SideFromRatioBar(640, 100), 640);
    EXPECT_EQ(SideFromRatioBar(640, 50), 320);
    EXPECT_EQ(SideFromRatioBar(333, 50), 167); // 166.5 rounds up
    EXPECT_EQ(SideFromRatioBar(640, 0), 0);
    EXPECT_EQ(SideFromRatioBar(10, 103), 13); // exactly 13, not 12.999...
    EXPECT_EQ(SideFromRatioBar(640, 110), 1280);
    EXPECT_EQ(SideFromRatioBar(333, 101), 366); // 366.3 is cut
    EXPECT_EQ(SideFromRatioBar(10, 200), 110);
    // A bar moved and read back lands where it was (beyond 190 the ratio passes 10,
    // which shows as the end of the bar).
    EXPECT_EQ(RatioBarPosition(SideFromRatioBar(1000, 192), 1000), 200);
    // Positions up to 190 must survive the round trip: 150 gives a side of 6000, ratio 6, and so
    // 150 again.
    for (int p = 0; p <= 190; p += 2) {
        // Position 0 gives side 0, which is no usable size to read back.
        if (int side = SideFromRatioBar(1000, p); side > 0) {
            EXPECT_EQ(RatioBarPosition(side, 1000), p) << p;
        }
    }
}

TEST(SizeChoice, RatioTextHasAPointInEveryLocale) {
    // The text is padded on the left to seven characters with two decimals; a longer number such
    // as 12345.00 takes the room it needs.
    EXPECT_EQ(RatioText(1.0), "   1.00");
    EXPECT_EQ(RatioText(0.48), "   0.48");
    EXPECT_EQ(RatioText(2.0 / 3.0), "   0.67");
    EXPECT_EQ(RatioText(123.456), " 123.46");
    EXPECT_EQ(RatioText(12345.0), "12345.00");
    // A locale with a decimal comma, when the system has one.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // The text behind the returned pointer may be overwritten by the next setlocale call, so it is
    // copied before the locale changes.
    std::string keep = saved ? saved : "C";
    // A name the system lacks returns null and leaves the locale as it was, so the loop stops at
    // the first one that takes effect.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    EXPECT_EQ(RatioText(0.5), "   0.50");
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, keep.c_str());
}

TEST(SizeChoice, PresetsAndFields) {
    // The two pairs differ in height, so a preset that takes the wrong one of them is noticed.
    const ScreenSizes screen{{1024, 768}, {1024, 700}};
    EXPECT_EQ(ResizePreset(kRz640, screen), (SizePair{640, 480}));
    EXPECT_EQ(ResizePreset(kRz1280, screen), (SizePair{1280, 1024}));
    EXPECT_EQ(ResizePreset(kRzDesktop, screen), (SizePair{1024, 768}));
    EXPECT_EQ(ResizePreset(kRzMaxClient, screen), (SizePair{1024, 700}));
    // This choice names no fixed size, which an empty pair reports.
    EXPECT_EQ(ResizePreset(kRzKeepAspect, screen), (SizePair{}));
    EXPECT_EQ(NewImagePreset(kNw640, screen), (SizePair{640, 480}));
    EXPECT_EQ(NewImagePreset(kNw800, screen), (SizePair{800, 600}));
    EXPECT_EQ(NewImagePreset(kNwDesktop, screen), (SizePair{1024, 768}));
    EXPECT_EQ(NewImagePreset(kNwMaxClient, screen), (SizePair{1024, 700}));

    // Sides from 1 to 1000000 are accepted, with blanks around them but not inside. The
    // eleven-digit number does not fit an int and must be refused, not wrapped into range.
    struct {
        const char* text;
        bool ok;
        int value;
    } fields[] = {{"640", true, 640}, {" 12 ", true, 12}, {"1", true, 1},
                  {"1000000", true, 1000000}, {"0", false, 0}, {"-5", false, 0},
                  {"", false, 0}, {"  ", false, 0}, {"12a", false, 0}, {"1 2", false, 0},
                  {"1000001", false, 0}, {"99999999999", false, 0}, {"1.5", false, 0}};
    for (const auto& f : fields) {
        // No accepted text has the value -1, so a success that stores nothing is caught below.
        int v = -1;
        EXPECT_EQ(ParseSide(f.text, v), f.ok) << '"' << f.text << '"';
        if (f.ok) {
            EXPECT_EQ(v, f.value);
        }
    }
    int v;
    EXPECT_FALSE(ParseSide(nullptr, v));
}

} // namespace
