// Which interface scale the program takes from its settings and the desktop.
#include "platform/interface_scale.h"

#include <gtest/gtest.h>

namespace {
// One row of the table. fixed and fromDpi are the settings, with fixed 0 meaning no fixed scale.
// qt and gdk are the texts of the two variables, with nullptr for an unset one, and dpi 0 means
// the screen gave no value.
struct Case {
    const char* what;
    int fixed;
    bool fromDpi;
    const char* qt;
    const char* gdk;
    int dpi;
    int scale;
};

// The first source that counts as set decides, even when its value is then clamped. "0.5" beside a
// GDK_SCALE of "2" gives 1, not 2, while "-2" is passed over and gives 2. From the screen, 192 /
// 96 is 2 and 144 / 96 is 1.5, cut to 1.
const Case kCases[] = {
    {"nothing asked, nothing set", 0, false, nullptr, nullptr, 192, 1},
    {"QT_SCALE_FACTOR as set", 0, false, "2", nullptr, 0, 2},
    {"its whole part", 0, false, "1.75", nullptr, 0, 1},
    {"a fraction above 2", 0, false, "2.5", nullptr, 0, 2},
    {"below 1 is 1", 0, false, "0.5", "2", 0, 1},
    {"QT_SCALE_FACTOR before GDK_SCALE", 0, false, "3", "2", 0, 3},
    {"GDK_SCALE alone", 0, false, nullptr, "2", 0, 2},
    {"empty and garbage are not set", 0, false, "", "x", 0, 1},
    {"a negative factor is not set", 0, false, "-2", "2", 0, 2},
    {"at most the largest scale", 0, false, "12", nullptr, 0, kMaxInterfaceScale},
    {"Xft.dpi only when asked", 0, false, nullptr, nullptr, 192, 1},
    {"Xft.dpi when asked", 0, true, nullptr, nullptr, 192, 2},
    {"Xft.dpi rounded down", 0, true, nullptr, nullptr, 144, 1},
    {"Xft.dpi below 96", 0, true, nullptr, nullptr, 72, 1},
    {"no Xft.dpi", 0, true, nullptr, nullptr, 0, 1},
    {"the variables before Xft.dpi", 0, true, "1", nullptr, 288, 1},
    {"a fixed scale before everything", 2, true, "3", "4", 384, 2},
    {"a fixed 1 keeps today's layout", 1, false, "2", "2", 0, 1},
    {"a fixed scale at most the largest", 9, false, nullptr, nullptr, 0, kMaxInterfaceScale},
};
} // namespace

// A fraction is dropped, so 144.5 reads as 144. Text, a negative number or a missing entry reads
// as 0, the value ChooseInterfaceScale takes as no screen value.
TEST(InterfaceScale, ScreenDpiIsTheXftDpiResource) {
    const struct {
        const char* resources;
        int dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size:\t24\nXft.dpi:   144.5\nXft.hinting:\t1\n", 144},
        {"Xft.dpi:96", 96},
        {"Xft.antialias:\t1\n", 0},
        {"  Xft.dpi:\t192\n", 0}, // not at a line's start
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t-96\n", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XftDpiOfResources(c.resources), c.dpi) << c.resources;
}

TEST(InterfaceScale, ComesFromTheSettingsThenTheVariablesThenTheScreen) {
    for (const Case& c : kCases) {
        // Names the row in a failure message, since the loop shares one expectation.
        SCOPED_TRACE(c.what);
        InterfaceScaleSources s;
        s.qtScaleFactor = c.qt;
        s.gdkScale = c.gdk;
        s.screenDpi = c.dpi;
        EXPECT_EQ(ChooseInterfaceScale({c.fixed, c.fromDpi}, s), c.scale);
    }
}
