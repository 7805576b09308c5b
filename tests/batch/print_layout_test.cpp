// The printing rules without a printer: where a picture goes on the page, the two skip
// questions, the names of a batch's PDF files, the printer's description and the
// print-quality list with its choices.
#include "batch/print_layout.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct PlacementCase {
    const char* what;
    int w, h;
    PrintPage page;
    PrintOptions options;
    PrintPlacement expected;
};

TEST(PrintPlacement, FollowsAspectPercentagesFitAndCentre) {
    const PrintPage letter300{2400, 3150, 1, 1};
    const PlacementCase cases[] = {
        {"fit and centred", 640, 480, letter300, {true, true, 100, 100}, {2400, 1800, 0, 675}},
        {"fit off, centred", 640, 480, letter300, {false, true, 100, 100}, {640, 480, 880, 1335}},
        {"fit off at the top left", 640, 480, letter300, {false, false, 100, 100}, {640, 480, 0, 0}},
        {"900 % overflows the page", 640, 480, letter300, {false, true, 900, 900},
         {5760, 4320, -1680, -585}},
        // Twice as wide first, then fitted: the width limits.
        {"200 % of the columns, then fitted", 640, 480, letter300, {true, true, 200, 100},
         {2400, 900, 0, 1125}},
        // A tall picture fitted by its height.
        {"fitted by the height", 300, 600, letter300, {true, true, 100, 100}, {1575, 3150, 412, 0}},
        // Pixels twice as tall as wide (300 x 150 dpi): the width doubles, nothing else.
        {"non-square printer pixels", 640, 480, {2400, 1575, 150, 300}, {false, false, 100, 100},
         {1280, 480, 0, 0}},
        {"pixels twice as wide as tall", 640, 480, {1200, 3150, 300, 150}, {false, false, 100, 100},
         {640, 960, 0, 0}},
        {"each percentage multiplied, then divided", 7, 3, letter300, {false, false, 33, 50},
         {2, 1, 0, 0}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        PrintPlacement p = PlacePrint(c.w, c.h, c.page, c.options);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(PrintPlacement, HugeScalesDoNotWrapAround) {
    // 60000 pixels at 900 % with pixels 8000 times narrower than tall passes 2^31: the
    // size is held at the largest value instead of turning negative.
    const PrintPage page{9600, 9600, 1, 8000};
    PrintPlacement p = PlacePrint(60000, 100, page, {false, false, 900, 900});
    EXPECT_EQ(p.width, INT32_MAX);
    EXPECT_EQ(p.height, 900);
    EXPECT_TRUE(p.Overflows(page));
    EXPECT_FALSE(p.Empty());
}

TEST(PrintPlacement, SettingsOutOfRangeAreHeldInTheirRange) {
    settings = Settings{};
    settings.PercentColsPrint = 5;
    settings.PercentRowsPrint = 5000;
    settings.FitPrinterPage = 0;
    settings.CenterPrinterPage = 1;
    PrintOptions o = PrintOptionsFromSettings();
    EXPECT_EQ(o.percentCols, 20);
    EXPECT_EQ(o.percentRows, 900);
    EXPECT_FALSE(o.fit);
    EXPECT_TRUE(o.center);
    settings = Settings{};
}

class SkipQuestions : public ::testing::Test {
  protected:
    void SetUp() override {
        steering::ClearShownMessageBoxes();
        steering::ClearMessageBoxAnswers();
    }
    void TearDown() override { steering::ClearMessageBoxAnswers(); }
};

TEST_F(SkipQuestions, EmptySizeAndOverflowAskAndYesSkips) {
    const PrintPage page{2400, 3150, 1, 1};
    // A picture that scales to nothing: Yes skips it.
    steering::QueueMessageBoxAnswer(IDYES);
    EXPECT_TRUE(AskSkipPrint({0, 10, 0, 0}, page));
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text,
              "Image will be printed with NULL dimensions, skip?");

    // 900 %: "overflow" asked; No prints anyway.
    steering::ClearShownMessageBoxes();
    PrintPlacement big = PlacePrint(640, 480, page, {false, true, 900, 900});
    steering::QueueMessageBoxAnswer(IDNO);
    EXPECT_FALSE(AskSkipPrint(big, page));
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text,
              "Image will overflow printer page dimensions, skip?");

    // A picture that fits asks nothing.
    steering::ClearShownMessageBoxes();
    EXPECT_FALSE(AskSkipPrint(PlacePrint(640, 480, page, {true, true, 100, 100}), page));
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST(PdfJobFiles, TheFirstKeepsItsNameTheOthersAreNumbered) {
    struct {
        const char* chosen;
        int job;
        const char* expected;
    } cases[] = {
        {"/tmp/out.pdf", 1, "/tmp/out.pdf"},   {"/tmp/out.pdf", 2, "/tmp/out-2.pdf"},
        {"/tmp/out.pdf", 12, "/tmp/out-12.pdf"}, {"/tmp/v1.0/out", 3, "/tmp/v1.0/out-3"},
        {"album", 2, "album-2"},                {"/tmp/.pdf", 2, "/tmp/.pdf-2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfJobFile(c.chosen, c.job), c.expected) << c.chosen << " job " << c.job;
}

TEST(PrinterText, DefaultPrinterIsSaidSo) {
    PrinterNames n{"CUPS", "laser", "Room 2", true};
    EXPECT_EQ(PrinterDescription(n), "Default Printer (laser on Room 2)");
    n.isDefault = false;
    EXPECT_EQ(PrinterDescription(n), "laser on Room 2");
}

DEVMODE ModeWithQuality(short quality, short y = 0) {
    DEVMODE m{};
    m.dmPrintQuality = quality;
    m.dmYResolution = y;
    return m;
}

TEST(QualityList, NamedQualitiesShowTheFourNamesWithTheCurrentOne) {
    DEVMODE m = ModeWithQuality(DMRES_MEDIUM);
    QualityList list = BuildQualityList(m, {{300, 300}});
    EXPECT_TRUE(list.named);
    EXPECT_EQ(list.entries, (std::vector<std::string>{"High", "Medium", "Low", "Draft"}));
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(m.dmPrintQuality, DMRES_MEDIUM);
    // Choosing "Draft" stores -1.
    ApplyQualityChoice(m, list, 3);
    EXPECT_EQ(m.dmPrintQuality, DMRES_DRAFT);
    // An unknown named value selects "High" and the mode follows.
    DEVMODE odd = ModeWithQuality(-9);
    QualityList l2 = BuildQualityList(odd, {});
    EXPECT_EQ(l2.selected, 0);
    EXPECT_EQ(odd.dmPrintQuality, DMRES_HIGH);
}

TEST(QualityList, ResolutionsComeFromThePrinterAndReadBackFromTheirText) {
    const std::vector<std::pair<int32_t, int32_t>> offered = {{150, 150}, {300, 300}, {600, 300}};
    DEVMODE m = ModeWithQuality(600, 300);
    QualityList list = BuildQualityList(m, offered);
    EXPECT_FALSE(list.named);
    EXPECT_EQ(list.entries,
              (std::vector<std::string>{"150x150 dpi", "300x300 dpi", "600x300 dpi"}));
    EXPECT_EQ(list.selected, 2);
    ApplyQualityChoice(m, list, 0);
    EXPECT_EQ(m.dmPrintQuality, 150);
    EXPECT_EQ(m.dmYResolution, 150);

    // A resolution the printer does not offer: the first entry, and the mode follows.
    DEVMODE other = ModeWithQuality(333, 333);
    QualityList l2 = BuildQualityList(other, offered);
    EXPECT_EQ(l2.selected, 0);
    EXPECT_EQ(other.dmPrintQuality, 150);
    EXPECT_EQ(other.dmYResolution, 150);

    // No resolutions known: the list stays empty and the mode untouched.
    DEVMODE none = ModeWithQuality(300, 300);
    QualityList l3 = BuildQualityList(none, {});
    EXPECT_TRUE(l3.entries.empty());
    EXPECT_EQ(l3.selected, -1);
    EXPECT_EQ(none.dmPrintQuality, 300);
}

TEST(QualityList, ThePdfPrinterOffersItsResolutions) {
    DEVMODE m{};
    ASSERT_TRUE(DefaultDevMode("PDF", "PDF file", &m));
    auto offered = PrinterResolutions({"PDF", "PDF file", "/tmp/x.pdf", false}, m);
    ASSERT_EQ(offered.size(), 5u);
    EXPECT_EQ(offered.front(), (std::pair<int32_t, int32_t>{75, 75}));
    EXPECT_EQ(offered.back(), (std::pair<int32_t, int32_t>{1200, 1200}));
    QualityList list = BuildQualityList(m, offered);
    EXPECT_EQ(list.entries[size_t(list.selected)], "300x300 dpi");
    // An unknown driver offers nothing (and no library is ever loaded for it).
    EXPECT_TRUE(PrinterResolutions({"EPSON9", "FX-80", "LPT1:", false}, m).empty());
}

} // namespace
