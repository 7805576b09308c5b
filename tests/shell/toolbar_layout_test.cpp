// The toolbar's geometry without windows: buttons and hit tests, placement beside the
// main window on either side and at the desktop's edges, the collapsed button, where a
// legend goes at the screen's edges, and the legend's timing.
#include "shell/toolbar_layout.h"

#include <gtest/gtest.h>

namespace {
ToolbarFrame Frame(RECT main) {
    ToolbarFrame f{};
    f.main = main;
    f.desktopRight = 640;
    f.desktopBottom = 480;
    f.frameWidth = f.frameHeight = 4;
    f.captionHeight = 20;
    f.menuHeight = 20;
    f.captionButtonWidth = 18;
    f.threeCaptionButtons = true;
    return f;
}
} // namespace

TEST(ToolbarLayout, ButtonsSitInTwoColumnsAndTheFirstOneHitWins) {
    RECT b0 = ToolbarButtonRect(0), b1 = ToolbarButtonRect(1), b31 = ToolbarButtonRect(31);
    EXPECT_EQ((std::vector<LONG>{b0.left, b0.top, b0.right, b0.bottom}),
              (std::vector<LONG>{3, 11, 27, 34}));
    EXPECT_EQ((std::vector<LONG>{b1.left, b1.top}), (std::vector<LONG>{27, 11}));
    EXPECT_EQ((std::vector<LONG>{b31.left, b31.top, b31.right, b31.bottom}),
              (std::vector<LONG>{27, 341, 51, 364}));
    // Rows overlap by one line: the upper button owns it; edges are exclusive.
    const struct {
        int x, y, button;
    } cases[] = {{3, 11, 0},    {26, 33, 0}, {27, 33, 1},  {10, 34, 2},  {50, 363, 31},
                 {51, 363, -1}, {2, 20, -1}, {10, 10, -1}, {30, 364, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ToolbarButtonAt(c.x, c.y), c.button) << c.x << "," << c.y;
}

TEST(ToolbarLayout, FullToolbarDocksOnEitherSideAndStaysOnTheDesktop) {
    const struct {
        RECT main;
        bool left;
        int x, y;
    } cases[] = {
        {{10, 10, 330, 410}, false, 326, 54},  // right edge less the frame; below the menu
        {{100, 10, 420, 410}, true, 50, 54},   // left: its right edge on the main window's frame
        {{400, 10, 720, 410}, false, 586, 54}, // the main window past the screen's right edge
        {{10, 10, 330, 410}, true, 0, 54},     // no room on the left: at the screen's edge
        {{-200, 10, 120, 410}, true, 0, 54},
        {{700, 10, 1000, 410}, true, 586, 54},  // a left toolbar never leaves the right edge
        {{10, 300, 330, 700}, false, 326, 115}, // kept above the desktop's bottom
        {{10, -100, 330, 300}, false, 326, 0},
    };
    for (const auto& c : cases) {
        POINT p = FullToolbarOrigin(Frame(c.main), c.left);
        EXPECT_EQ(p.x, c.x) << c.main.left << " left " << c.left;
        EXPECT_EQ(p.y, c.y) << c.main.top;
    }
}

TEST(ToolbarLayout, CollapsedButtonSitsBesideTheCaptionButtons) {
    ToolbarFrame f = Frame({10, 10, 330, 410});
    POINT three = CollapsedButtonOrigin(f);
    EXPECT_EQ(three.x, 330 - 3 * 18 - 4 - 24);
    EXPECT_EQ(three.y, 10 + 4 - (24 - 20) / 2);
    f.threeCaptionButtons = false; // before 3.95: minimise and maximise only
    EXPECT_EQ(CollapsedButtonOrigin(f).x, 330 - 2 * 18 - 4 - 24);
    // A window at the desktop's top edge (or beyond its corners) keeps the button whole
    // on the desktop.
    f = Frame({0, 0, 320, 400});
    f.frameHeight = 1;
    f.captionHeight = 18; // this layer's metrics: the button's top would be at -2
    EXPECT_EQ(CollapsedButtonOrigin(f).y, 0);
    f = Frame({-300, -50, 20, 350});
    EXPECT_EQ(CollapsedButtonOrigin(f).x, 0);
    EXPECT_EQ(CollapsedButtonOrigin(f).y, 0);
}

TEST(ToolbarLayout, LegendsGoBesideTheirButtonAndFlipAtTheScreenEdges) {
    // Right column (HELP!, 31): to the right, unless it would reach the right edge.
    RECT r = LegendRect(31, 500, 341, 40, 16, 640);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{524, 341 + (23 - 20) / 2, 572, 342 + 20}));
    r = LegendRect(31, 609, 341, 40, 16, 640);
    EXPECT_EQ(r.left, 609 - 48); // 633 + 48 >= 640
    r = LegendRect(31, 568, 341, 40, 16, 640);
    EXPECT_EQ(r.left, 568 - 48); // exactly reaching the edge counts
    EXPECT_EQ(LegendRect(31, 567, 341, 40, 16, 640).left, 591);
    // Left column: to the left, unless that is off the screen.
    EXPECT_EQ(LegendRect(30, 100, 341, 40, 16, 640).left, 52);
    EXPECT_EQ(LegendRect(30, 48, 341, 40, 16, 640).left, 0);
    EXPECT_EQ(LegendRect(30, 47, 341, 40, 16, 640).left, 71);
    EXPECT_EQ(LegendRect(kCollapsedButton, 3, 5, 40, 16, 640).left, 27);
}

TEST(ToolbarLayout, AtScaleTwoEveryLengthOfTheToolbarDoubles) {
    // The frame metrics of scale 2 with a toolbar of 108 x 730 screen pixels.
    ToolbarFrame f = Frame({10, 10, 330, 410});
    f.frameWidth = f.frameHeight = 8;
    f.captionHeight = f.menuHeight = 40;
    f.captionButtonWidth = 36;
    f.desktopBottom = 960;
    f.scale = 2;
    EXPECT_EQ(FullToolbarOrigin(f, false).x, 330 - 8);
    EXPECT_EQ(FullToolbarOrigin(f, false).y, 10 + 40 + 40 + 8);
    EXPECT_EQ(FullToolbarOrigin(f, true).x, 0); // 10 + 8 - 108 is off the screen
    f.main = {600, 10, 900, 410};
    EXPECT_EQ(FullToolbarOrigin(f, false).x, 640 - 108); // kept on the desktop
    EXPECT_EQ(FullToolbarOrigin(f, true).x, 600 + 8 - 108);
    f.main = {0, 500, 320, 900};
    EXPECT_EQ(FullToolbarOrigin(f, false).y, 960 - 730);
    f.main = {10, 10, 330, 410};
    EXPECT_EQ(CollapsedButtonOrigin(f).x, 330 - 3 * 36 - 8 - 48);
    EXPECT_EQ(CollapsedButtonOrigin(f).y, 10 + 8 - (48 - 40) / 2);
    // A legend of 80 x 32 text beside a button at (500, 682) on the screen.
    RECT r = LegendRect(31, 500, 682, 80, 32, 1280, 2);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{548, 682 + (46 - 40) / 2, 548 + 96, 682 + 3 + 40}));
    EXPECT_EQ(LegendRect(30, 50, 682, 80, 32, 1280, 2).left, 98); // 50 - 96 is off the screen
}

TEST(ToolbarLayout, LegendAppearsOnTheSixthTickOnTheSameButton) {
    LegendClock clock;
    for (int tick = 1; tick <= 5; ++tick)
        EXPECT_EQ(TickLegend(clock, 7, true), LegendStep::Nothing) << tick;
    EXPECT_EQ(TickLegend(clock, 7, true), LegendStep::Show);
    EXPECT_EQ(clock.shown, 7);
    // Over the same button or none, the legend stays; another button takes over at once.
    EXPECT_EQ(TickLegend(clock, 7, true), LegendStep::Nothing);
    EXPECT_EQ(TickLegend(clock, -1, true), LegendStep::Nothing);
    EXPECT_EQ(TickLegend(clock, 9, true), LegendStep::Show);
    EXPECT_EQ(clock.shown, 9);
    // Off the toolbar: hidden, and the count starts again.
    EXPECT_EQ(TickLegend(clock, -1, false), LegendStep::Hide);
    EXPECT_EQ(clock.shown, -1);
    EXPECT_EQ(clock.ticks, 0);
}

TEST(ToolbarLayout, MovingToAnotherButtonOrOffAllButtonsRestartsTheCount) {
    LegendClock clock;
    for (int i = 0; i < 4; ++i)
        TickLegend(clock, 3, true);
    TickLegend(clock, -1, true); // between buttons
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TickLegend(clock, 3, true), LegendStep::Nothing) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TickLegend(clock, 4, true), LegendStep::Nothing) << i;
    EXPECT_EQ(TickLegend(clock, 4, true), LegendStep::Show);
}

TEST(ToolbarLayout, RightClicksBelongToOpenSaveAndTheJpegButton) {
    for (int k = 0; k < kToolbarButtons; ++k)
        EXPECT_EQ(AcceptsRightClick(k), k == 0 || k == 1 || k == 29) << k;
    EXPECT_EQ(ToolbarButtonInfo(0).rightCommand, 195);
    EXPECT_EQ(ToolbarButtonInfo(1).rightCommand, 153);
    EXPECT_STREQ(ToolbarButtonInfo(31).legend, "HELP!");
    EXPECT_STREQ(ToolbarButtonInfo(kCollapsedButton).legend, "Open ToolBar");
}
