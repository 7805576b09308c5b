// The user lists read and written by their dialogs: functions, filters, macro sets.
#include "settings_fixture.h"

namespace {
// Loads hand-written ini bodies or saves changed settings, then compares the three lists in memory
// or the keys in the file. Loading tests write the file first; round trips save, put the defaults
// back and load, so a changed value can only have come from the file. Where a test needs several
// inputs, SetUp runs between them to keep one from leaking into the next. The identity matrix used
// as a yardstick has its single 1 at index 12, the middle of 5 by 5 cells (2 * 5 + 2).
std::array<int, 25> Identity() {
    std::array<int, 25> m{};
    m[12] = 1;
    return m;
}
} // namespace

TEST_F(SettingsTest, EmptyFunctionEntriesLetTheLaterOnesMoveUp) {
    // Function3 is empty and drops out, so x^3, stored under 4, lands in place 3. The places left
    // over take the default of their own position: place 4 gets x^(1/5) and place 19 gets
    // x^(1/20).
    WriteOurs("[Functions]\nNFunctions=5\nFunction0=x^2\nFunction1=a\nFunction2=b\n"
              "Function3=\nFunction4=x^3\n");
    LoadFunctionList();
    EXPECT_EQ(settings.functions[2], "b");
    EXPECT_EQ(settings.functions[3], "x^3");
    EXPECT_EQ(settings.functions[4], "x^(1/5)");
    EXPECT_EQ(settings.functions[19], "x^(1/20)");

    SetUp();
    // With neither a count nor entries the default list stays whole, while the choice in the same
    // section is still read.
    WriteOurs("[Functions]\nFunctionR=3\n");
    LoadFunctionList();
    EXPECT_EQ(settings.functions[0], "x");
    EXPECT_EQ(settings.functions[1], "x^(1/2)");
    EXPECT_EQ(settings.functions[19], "x^(1/20)");
    EXPECT_EQ(settings.FunctionR, 3);
}

TEST_F(SettingsTest, FunctionChoicesOutsideTheListBecomeZero) {
    // The list has places 0 to 19, so 20 and -1 become 0 and 19 is the last one accepted. The Use
    // switches are reduced to 0 or 1, which turns 4 into 1.
    WriteOurs("[Functions]\nFunctionR=20\nFunctionG=-1\nFunctionB=19\nUseFunctionR=0\n"
              "UseFunctionG=4\nFunction7=" +
              std::string(300, 'x') + "\n");
    settings.UseFunctionB = 0;
    LoadFunctionList();
    EXPECT_EQ(settings.FunctionR, 0);
    EXPECT_EQ(settings.FunctionG, 0);
    EXPECT_EQ(settings.FunctionB, 19);
    EXPECT_EQ(settings.UseFunctionR, 0);
    EXPECT_EQ(settings.UseFunctionG, 1);
    EXPECT_EQ(settings.UseFunctionB, 0); // missing: the value in memory stays
    // The long text is the only entry in the file, so it moves from place 7 up to place 0. Its 300
    // bytes are cut to 254.
    EXPECT_EQ(settings.functions[0], std::string(254, 'x'));
}

TEST_F(SettingsTest, FunctionListRoundTrip) {
    settings.functions[4] = "sin(x*pi)";
    settings.FunctionG = 4;
    settings.UseFunctionB = 0;
    ASSERT_TRUE(SaveFunctionList());
    // All 20 places are written, not just the one that was changed.
    EXPECT_EQ(GetInt("Functions", "NFunctions"), 20);
    SetDefaultSettings(true);
    LoadFunctionList();
    // Comparing the whole list also shows that the changed entry did not shift its neighbours.
    EXPECT_EQ(settings.functions, [] {
        FunctionList l = DefaultFunctionList();
        l[4] = "sin(x*pi)";
        return l;
    }());
    EXPECT_EQ(settings.FunctionG, 4);
    EXPECT_EQ(settings.UseFunctionB, 0);
}

TEST_F(SettingsTest, FilterSpecsAreParsedAsFarAsTheyMatch) {
    // Reading stops at the first thing that does not fit; the numbers before it are kept and the
    // remaining cells come from the identity matrix. "4,x,6" gives 4, then zeros with the 1 at
    // index 12. A space may stand before a number but not before a comma, so "1 ,2" ends after 1.
    // Values are held to the signed 16-bit range, so 99999999999 becomes 32767. A number after the
    // 25th is ignored, as the 9 in the last case.
    struct Case {
        const char* stored;
        std::array<int, 25> expected;
    } cases[] = {
        {"1,2,3", {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"1, -2,+3", {1, -2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"1 ,2", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"4,x,6", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"abc", Identity()},
        {"", Identity()},
        {",5", Identity()},
        {"99999999999,-99999", {32767, -32768, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,-7,9",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -7}},
    };
    for (const Case& c : cases) {
        SetUp();
        WriteOurs(std::string("[Filters]\nFilter2Spec=") + c.stored + "\n");
        LoadFilters();
        EXPECT_EQ(settings.filters[2].matrix, c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, FiltersAreResetThenRead) {
    // A divisor must lie in 1 to 999: 0 and 1000 both become 1, while 999 is kept. A colour switch
    // without a key, such as green of filter 0, reads as 1.
    WriteOurs("[Filters]\nFilter0Name=Mine\nFilter0R=0\nFilter0Div=0\nFilter0Bias=-40\n"
              "Filter1Div=1000\nFilter2Div=999\nFilter3Name=" +
              std::string(13, 'n') + "\xC3\xA9\nFilter4Name=" + std::string(20, 'm') +
              "\nFilter5Color=0\n");
    LoadFilters();
    const FilterList& f = settings.filters;
    EXPECT_EQ(f[0].name, "Mine");
    EXPECT_EQ(f[0].red, 0);
    EXPECT_EQ(f[0].green, 1);
    EXPECT_EQ(f[0].divisor, 1);
    EXPECT_EQ(f[0].bias, -40);
    EXPECT_EQ(f[1].divisor, 1);
    EXPECT_EQ(f[2].divisor, 999);
    // Names hold 14 bytes. Here 13 letters are followed by a two-byte character that would end at
    // byte 15, so the whole character goes and 13 remain. Plain letters, as in the next filter,
    // fill all 14.
    EXPECT_EQ(f[3].name, std::string(13, 'n'));
    EXPECT_EQ(f[4].name, std::string(14, 'm'));
    EXPECT_EQ(f[5].color, 0);
    // A present section is read as it stands: filters without keys become blank
    // identity filters.
    EXPECT_EQ(f[6].name, "");
    EXPECT_EQ(f[6].matrix, Identity());
    EXPECT_EQ(f[6].divisor, 1);
}

TEST_F(SettingsTest, FileWithoutFiltersKeepsTheListInMemory) {
    // The section is there but has no keys, and that counts as having no filters. Were it treated
    // as present, the list would be read as blank filters.
    WriteOurs("[Options]\nDlgX=1\n[Filters]\n");
    settings.filters[0].name = "Unsaved";
    LoadFilters();
    EXPECT_EQ(settings.filters[0].name, "Unsaved");
    EXPECT_EQ(settings.filters[1].name, "Smooth +");
    // The load counts as done although no filter was read from the file.
    EXPECT_TRUE(FiltersLoaded());
    // Save all of such a file writes the list it kept.
    ASSERT_TRUE(SaveAllSettings());
    EXPECT_EQ(Get("Filters", "Filter0Name"), "Unsaved");
    EXPECT_EQ(Get("Filters", "Filter8Name"), "Contour");
}

TEST_F(SettingsTest, FiltersRoundTripWithNegativeValues) {
    ImageFilter& f = settings.filters[11];
    f.name = "Emboss";
    f.red = 0, f.color = 0, f.divisor = 3, f.bias = -255;
    // Even cells hold their own index and odd ones -255, so a matrix read back one cell off would
    // not match.
    for (int i = 0; i < 25; ++i)
        f.matrix[i] = i % 2 ? -255 : i;
    FilterList saved = settings.filters;
    ASSERT_TRUE(SaveFilters());
    settings.filters = DefaultFilterList();
    LoadFilters();
    // The untouched filters are compared too, since saving writes the whole list and must not
    // disturb them.
    for (int n = 0; n < kFilterCount; ++n) {
        EXPECT_EQ(settings.filters[n].name, saved[n].name) << n;
        EXPECT_EQ(settings.filters[n].matrix, saved[n].matrix) << n;
        EXPECT_EQ(settings.filters[n].divisor, saved[n].divisor) << n;
        EXPECT_EQ(settings.filters[n].bias, saved[n].bias) << n;
        EXPECT_EQ(settings.filters[n].red, saved[n].red) << n;
        EXPECT_EQ(settings.filters[n].color, saved[n].color) << n;
    }
}

TEST_F(SettingsTest, MacroCodesAndParametersAreChecked) {
    MacroSet& five = settings.macroSets[5];
    five.steps[0].code = 2;
    five.steps[0].params = {10, -20, 30};
    // Gives the step three known parameters under code 1, so that the change to code 3 shows which
    // of them survive.
    five.steps[3].code = 1;
    five.steps[3].params = {5, 6, 7};
    WriteOurs("[One keystroke retouch]\nKSCurrent=17\n"
              "KS5Oper0=12\nKS5Oper0Param0=99\n" // invalid code: the step stays
              "KS5Oper1=-1\n"
              "KS5Oper3=3\nKS5Oper3Param0=-64\n" // one parameter; the others stay stored
              "KS1Oper0=1\nKS1Oper0Param0=-100\nKS1Oper0Param1=300\nKS1Oper0Param2=301\n"
              "KS2Oper0=4\nKS2Oper0Param0=-359\nKS2Oper0Param1=-300\nKS2Oper0Param2=255\n"
              "KS3Oper2=9\nKS3Oper2Param0=20\n"
              "KS4Oper0=3\nKS4Oper0Param0=65\n"
              "KS6Oper0=2\n" // parameters missing: stored ones stay
              "KS7Name=" +
              std::string(40, 'k') + "\n");
    settings.macroSets[6].steps[0].params = {-5, 6, -7};
    LoadMacroSets();
    // The sets run from 0 to 16, so 17 is one too far and becomes 0.
    EXPECT_EQ(settings.KSCurrent, 0);
    EXPECT_EQ(five.steps[0].code, 2);
    EXPECT_EQ(five.steps[0].params, (std::array<int, 3>{10, -20, 30}));
    EXPECT_EQ(five.steps[1].code, 0);
    EXPECT_EQ(five.steps[3].code, 3);
    // Code 3 takes one parameter, so -64 replaces the first, while 6 and 7 stay from the step as
    // it was before loading.
    EXPECT_EQ(five.steps[3].params, (std::array<int, 3>{-64, 6, 7}));
    const auto& sets = settings.macroSets;
    // The allowed range depends on the code and on the parameter's position. Under code 1 the
    // second may be 300, but -100 in the first and 301 in the third are out of range. Such a value
    // becomes 0, not the nearest limit.
    EXPECT_EQ(sets[1].steps[0].params, (std::array<int, 3>{0, 300, 0}));
    // Under code 4 the first parameter may reach -359, while -300 in the second is refused and
    // becomes 0.
    EXPECT_EQ(sets[2].steps[0].params, (std::array<int, 3>{-359, 0, 255}));
    EXPECT_EQ(sets[3].steps[2].params[0], 0);
    EXPECT_EQ(sets[4].steps[0].params[0], 0);
    EXPECT_EQ(sets[6].steps[0].params, (std::array<int, 3>{-5, 6, -7}));
    EXPECT_EQ(sets[7].name, std::string(25, 'k'));
    EXPECT_EQ(sets[0].name, "very dark+low contrast"); // missing name: kept

    SetUp();
    // 16 is the last valid set and is kept; the case after it, -1, falls below the range and
    // becomes 0.
    WriteOurs("[One keystroke retouch]\nKSCurrent=16\n");
    LoadMacroSets();
    EXPECT_EQ(settings.KSCurrent, 16);
    SetUp();
    WriteOurs("[One keystroke retouch]\nKSCurrent=-1\n");
    LoadMacroSets();
    EXPECT_EQ(settings.KSCurrent, 0);
}

TEST_F(SettingsTest, MacroSetsWriteOnlyTheParametersInUse) {
    settings.KSCurrent = 9;
    MacroSet& s = settings.macroSets[9];
    s.name = "mine";
    s.steps[0].code = 5;
    s.steps[0].params = {-255, 0, 255};
    // Code 7 uses one parameter, so 200 is written and 44 and 55 are not. Code 5 in the step
    // before uses all three.
    s.steps[1].code = 7;
    s.steps[1].params = {200, 44, 55};
    ASSERT_TRUE(SaveMacroSets());
    EXPECT_EQ(GetInt("One keystroke retouch", "KSCurrent"), 9);
    EXPECT_EQ(GetInt("One keystroke retouch", "KS9Oper0Param0"), -255);
    EXPECT_EQ(GetInt("One keystroke retouch", "KS9Oper0Param2"), 255);
    EXPECT_EQ(GetInt("One keystroke retouch", "KS9Oper1Param0"), 200);
    EXPECT_EQ(Get("One keystroke retouch", "KS9Oper1Param1"), "<missing>");
    EXPECT_EQ(Get("One keystroke retouch", "KS9Oper2Param0"), "<missing>");
    MacroSetList saved = settings.macroSets;
    settings.macroSets = DefaultMacroSets();
    settings.KSCurrent = 0;
    LoadMacroSets();
    EXPECT_EQ(settings.KSCurrent, 9);
    EXPECT_EQ(settings.macroSets[9].name, "mine");
    EXPECT_EQ(settings.macroSets[9].steps[0].params, saved[9].steps[0].params);
    // Only the first parameter can be compared, as the other two never reached the file.
    EXPECT_EQ(settings.macroSets[9].steps[1].params[0], 200);
    // A set the test did not touch must come through the save and load with its default
    // parameters.
    EXPECT_EQ(settings.macroSets[4].steps[1].params, (std::array<int, 3>{16, 0, 8}));
}
