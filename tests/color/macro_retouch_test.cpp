// Macro retouch: operations in order from each other's results, the parameter rules, the
// filters a macro uses, and the interface lock on every way out.
#include "base/interface_lock.h"
#include "test_picture.h"
#include "color/image_filter.h"
#include "color/macro_retouch.h"
#include "color/quantizer.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "retouch_test_images.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace retouchtest;

namespace {

// Runs hand-built step lists over small pictures and compares the bytes with a second copy that
// got the same operations one at a time, through the plain retouch and filter calls. Step and
// SetOf make the lists. RunMacroSet takes the list, a filter list and an optional place for the
// state before the macro, and the tests check its outcome, the picture and that state. The fixture
// resets the global settings, test picture and interface lock first, since tests share them. The
// last test needs no picture: it checks how dialog texts become parameters.
MacroStep Step(int code, int a = 0, int b = 0, int c = 0) {
    MacroStep s;
    s.code = code;
    s.params = {a, b, c};
    return s;
}
// Fills the slots from the front and leaves the others as a default MacroSet has them. The index
// is not checked, so a list must not be longer than the steps array.
MacroSet SetOf(std::initializer_list<MacroStep> steps) {
    MacroSet set;
    set.name = "test";
    int i = 0;
    for (const MacroStep& s : steps)
        set.steps[size_t(i++)] = s;
    return set;
}

class MacroTest : public ::testing::Test {
  protected:
    // All of this is global state that outlives a test, so it is put back here whatever ran
    // before.
    void SetUp() override {
        displayClass = 2;
        settings = Settings{};
        dir = testsupport::TempDir("macro");
        SetWindowsDirectoryOverride(dir);
        SetSettingsFile("");
        testPicture.Clear();
        ResetInterfaceLock();
    }
    // An allocation failure still armed at the end of a test would otherwise strike in the next
    // one.
    void TearDown() override {
        testPicture.Clear();
        steering::ResetAllocationFailures();
        SetSettingsFile("");
    }
    std::string dir;
};

// Each step on its own, one after the other, gives the same picture as the macro.
TEST_F(MacroTest, StepsRunInOrderFromEachOthersResults) {
    // The code 0 step sits between working ones, so a run that ended at the first empty step would
    // fail. The two filter steps (code 9) have other operations before them, so a filter reading
    // the original picture instead of the last result would fail too.
    MacroSet set = SetOf({Step(7, 30), Step(0), Step(2, 16, 0, 8), Step(9, 3), Step(4, 40, -20, 10),
                          Step(9, 0), Step(1, 50, 50, -20), Step(3, 20)});
    set.steps[3].params = {3, 0, 0};
    FilterList filters = DefaultFilterList();
    filters[3].red = 0; // red-only would be wrong here: green and blue keep the step before
    DIBImage image, expect;
    ASSERT_TRUE(MakeRandomTrueColor(image, 61, 47, 9));
    ASSERT_TRUE(expect.CopyFrom(image));
    std::vector<uint8_t> original = PixelBytes(image);
    RetouchBefore before;
    ASSERT_EQ(RunMacroSet(image, set, filters, &before), MacroOutcome::Done);
    // Each lock taken during the run has to be released by its end.
    EXPECT_EQ(image.LockCount(), 0);
    for (const MacroStep& s : set.steps) {
        if (s.code == 0) continue;
        if (s.code == 9) {
            // For a filter step the first parameter is an index into the filter list; the other
            // codes get all three parameters as values.
            ASSERT_TRUE(FilterTrueColorImage(expect, filters[size_t(s.params[0])]));
        } else {
            ASSERT_TRUE(TransformInPlace(expect, [&](const RetouchTarget& t) {
                ApplyRetouch(s.code, t, s.params.data());
            }, nullptr));
        }
    }
    EXPECT_EQ(PixelBytes(image), PixelBytes(expect));
    // The state before the macro comes as a handle that the caller has to dispose of. Here an
    // image takes it; the next test frees it directly.
    ASSERT_NE(before.dib, nullptr);
    DIBImage old;
    old.Attach(before.dib);
    EXPECT_EQ(PixelBytes(old), original);
}

TEST_F(MacroTest, EightNoOperationsKeepThePicture) {
    DIBImage image;
    ASSERT_TRUE(MakeRandomTrueColor(image, 8, 8, 1));
    std::vector<uint8_t> original = PixelBytes(image);
    RetouchBefore before;
    // A macro that changes nothing still reports Done and still hands out the old picture.
    ASSERT_EQ(RunMacroSet(image, MacroSet{}, DefaultFilterList(), &before), MacroOutcome::Done);
    EXPECT_EQ(PixelBytes(image), original);
    EXPECT_NE(before.dib, nullptr);
    GlobalFree(before.dib);
}

TEST_F(MacroTest, PalettePictureChangesOnlyItsTableAndSkipsFilters) {
    const std::vector<Rgb> table = {{20, 40, 60}, {200, 100, 0}, {255, 255, 255}};
    DIBImage image, expect;
    ASSERT_TRUE(MakePalette(image, 12, 12, table, [](int x, int y) { return (x + y) % 3; }));
    ASSERT_TRUE(expect.CopyFrom(image));
    std::vector<uint8_t> pixels = PixelBytes(image);
    MacroSet dark = DefaultMacroSets()[4]; // "dark+yellowish": log 30, balance 16, 0, 8
    // The lines below replace steps by position, so a reordered default list should fail here and
    // not later with puzzling colours.
    ASSERT_EQ(dark.name, "dark+yellowish");
    dark.steps[2] = Step(9, 3); // skipped on a palette picture
    dark.steps[3] = Step(6, 1);
    RetouchBefore before;
    ASSERT_EQ(RunMacroSet(image, dark, DefaultFilterList(), &before), MacroOutcome::Done);
    // The indices stay as they were; only the colours they point to change.
    EXPECT_EQ(PixelBytes(image), pixels);
    EXPECT_TRUE(before.palette);
    EXPECT_EQ(before.colorCount, 3);
    TransformInPlace(expect, [](const RetouchTarget& t) { ApplyLogEnhance(t, 30); }, nullptr);
    TransformInPlace(expect, [](const RetouchTarget& t) { ApplyColorBalance(t, 16, 0, 8); }, nullptr);
    TransformInPlace(expect, [](const RetouchTarget& t) { ApplyExpEnhance(t, 1); }, nullptr);
    EXPECT_EQ(ColorTable(image), ColorTable(expect));
}

TEST_F(MacroTest, ParametersOutOfRangeOrNotInUseCountAsZero) {
    DIBImage image, expect;
    ASSERT_TRUE(MakeRandomTrueColor(image, 9, 9, 4));
    ASSERT_TRUE(expect.CopyFrom(image));
    // Gamma 400 is out of range (0), contrast uses only its first parameter, filter 25
    // does not exist (0: "Smooth").
    MacroSet set = SetOf({Step(1, 400, 20, 20), Step(3, 10, 999, 999), Step(9, 25), Step(42, 1, 2, 3)});
    // The last argument may be null when the state before is not wanted.
    ASSERT_EQ(RunMacroSet(image, set, DefaultFilterList(), nullptr), MacroOutcome::Done);
    // Only the bad parameter becomes 0: gamma runs with 0, 20, 20. Step 42 has no counterpart
    // here, as an unknown code is passed over without failing the run.
    TransformInPlace(expect, [](const RetouchTarget& t) { ApplyGamma(t, 0, 20, 20); }, nullptr);
    TransformInPlace(expect, [](const RetouchTarget& t) { ApplyContrast(t, 10); }, nullptr);
    FilterTrueColorImage(expect, DefaultFilter(0));
    EXPECT_EQ(PixelBytes(image), PixelBytes(expect));
}

TEST_F(MacroTest, SetupDialogParameterRules) {
    struct Case {
        int code, index;
        const char* text;
        int expected;
    };
    // The pairs sit on both sides of a limit: filter 19 is taken and 20 is not, -255 is taken and
    // -300 is not. Outer blanks are ignored, but trailing letters spoil the whole number, and one
    // too long for an int gives 0.
    const Case cases[] = {
        {1, 0, "400", 0},    {1, 0, "abc", 0},    {1, 0, "-99", -99},  {1, 0, "300", 300},
        {1, 0, " 12 ", 12},  {1, 0, "12abc", 0},  {1, 0, "", 0},       {4, 0, "-359", -359},
        {4, 1, "-300", 0},   {4, 1, "-255", -255}, {3, 1, "5", 0},     {0, 0, "7", 0},
        {9, 0, "19", 19},    {9, 0, "20", 0},     {1, 0, "99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacroParamFromText(c.code, c.index, c.text), c.expected)
            << c.code << " " << c.index << " '" << c.text << "'";
    const int balance[3] = {50, 60, 70};
    MacroStep contrast = ChangeMacroStepOperation(3, balance);
    EXPECT_EQ(contrast.params[0], 50);
    EXPECT_EQ(MacroParamText(contrast, 0), "50");
    EXPECT_EQ(MacroParamText(contrast, 1), " ---");
    EXPECT_EQ(MacroParamText(contrast, 2), " ---");
    // The old values are checked against the new operation one by one: 250 and 100 fit gamma, -250
    // does not and becomes 0 alone.
    const int big[3] = {250, -250, 100};
    MacroStep gamma = ChangeMacroStepOperation(1, big);
    EXPECT_EQ(gamma.params, (std::array<int, 3>{250, 0, 100}));
    const std::string texts[3] = {"-5", "x", "7"};
    MacroStep stored = MacroStepFromTexts(2, texts);
    EXPECT_EQ(stored.params, (std::array<int, 3>{-5, 0, 7}));
}

} // namespace
