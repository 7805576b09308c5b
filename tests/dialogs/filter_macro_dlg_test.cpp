// The filter panel and the macro retouch setup through the real windows: previews from
// the untouched source, Cancel restoring the exact bytes, the field rules, rename,
// defaults and save, the parameter rules of the macro rows, and the results equal to
// tamso-cli's filter and macro commands.
#include "base/interface_lock.h"
#include "color/image_filter.h"
#include "test_picture.h"
#include "color/macro_retouch.h"
#include "color/retouch_transforms.h"
#include "retouch_fixture.h"

using namespace dlgtest;
using namespace retouchtest;

namespace {

class FilterPanelTest : public RetouchDialogTest {
  protected:
    void SetUp() override {
        RetouchDialogTest::SetUp();
        CurrentFilter() = 0;
        settings.filters = DefaultFilterList();
        settings.macroSets = DefaultMacroSets();
    }
    void SelectFilter(HWND d, int n) {
        steering::SelectListItem(GetDlgItem(d, 110), n);
        Pump(d);
    }
};

TEST_F(FilterPanelTest, ExecThenCancelGivesBackTheExactBytes) {
    MakeFixtures();
    for (const std::string& path : {photo, palette}) {
        LoadPicture(path);
        Picture before = Snap(testPicture);
        bool changed = false;
        Script(52, [&](HWND d) {
            SelectFilter(d, 1);
            Click(d, 24);
            SelectFilter(d, 3);
            Click(d, 24);
            changed = !(Snap(testPicture) == before);
            Click(d, IDCANCEL);
        });
        RunImageFilters(testPicture);
        EXPECT_TRUE(changed) << path;
        EXPECT_EQ(Snap(testPicture), before) << path;
        EXPECT_EQ(testPicture.LockCount(), 0);
    }
    EXPECT_TRUE(hooks.undoBlocks.empty());
    EXPECT_EQ(hooks.changed, 0);
}

// After several previews OK keeps the last, equal to tamso-cli's filter of the same
// number, and hands one before-copy over. A later preview with fewer components starts
// again from the source, so the unticked ones show no earlier filter.
TEST_F(FilterPanelTest, OkKeepsTheLastPreviewAndEqualsTheCommandLineTool) {
    MakeFixtures();
    std::string cli = CliPath();
    ASSERT_EQ(access(cli.c_str(), X_OK), 0) << cli;
    settings.filters[4].green = 0;
    ASSERT_TRUE(SaveFilters());
    for (const std::string& path : {photo, palette}) {
        std::string out = dir + (path == photo ? "/filter.ppm" : "/filter.bmp");
        ASSERT_EQ(testsupport::Run(cli + " filter 4 " + path + " " + out + " --ini " +
                                   LocateSettingsFile()),
                  0);
        DIBImage expected;
        ASSERT_TRUE(expected.Load(out.c_str()));
        LoadPicture(path);
        Picture before = Snap(testPicture);
        hooks = Hooks{};
        Script(52, [&](HWND d) {
            SelectFilter(d, 2);
            Click(d, 24);
            SelectFilter(d, 4);
            EXPECT_FALSE(Checked(d, 104));
            Click(d, 24);
            Click(d, IDOK);
        });
        RunImageFilters(testPicture);
        EXPECT_EQ(Snap(testPicture), Snap(expected)) << path;
        ASSERT_EQ(hooks.undoBlocks.size(), 1u);
        EXPECT_EQ(SnapBlock(hooks.undoBlocks[0]), before);
        GlobalFree(hooks.undoBlocks[0]);
        hooks.undoBlocks.clear();
        EXPECT_EQ(hooks.changed, 1);
        EXPECT_EQ(CurrentFilter(), 4);
    }
}

// Values out of range are replaced by the stored ones when the box loses the focus;
// good ones are stored; the component boxes toggle the flags.
TEST_F(FilterPanelTest, FieldsRefuseValuesOutsideTheirRanges) {
    MakeFixtures();
    LoadPicture(photo);
    Script(52, [&](HWND d) {
        SelectFilter(d, 5);
        int divisor = settings.filters[5].divisor;
        for (const char* bad : {"0", "1000", "x", ""}) {
            SetDlgItemText(d, 109, bad);
            SendMessage(d, WM_COMMAND, MAKEWPARAM(109, EN_KILLFOCUS), LPARAM(GetDlgItem(d, 109)));
            EXPECT_EQ(ItemText(d, 109), std::to_string(divisor)) << bad;
        }
        SetDlgItemText(d, 109, "7");
        SetDlgItemText(d, 108, "-300");
        SetDlgItemText(d, 212, "-255");
        SetDlgItemText(d, 224, "256");
        Click(d, 24); // validates every field
        EXPECT_EQ(settings.filters[5].divisor, 7);
        EXPECT_EQ(ItemText(d, 108), std::to_string(settings.filters[5].bias));
        EXPECT_EQ(settings.filters[5].matrix[12], -255);
        EXPECT_EQ(ItemText(d, 224), std::to_string(settings.filters[5].matrix[24]));
        Click(d, 103);
        EXPECT_EQ(settings.filters[5].red, 0);
        Click(d, IDCANCEL);
    });
    RunImageFilters(testPicture);
}

TEST_F(FilterPanelTest, RenameDefaultsAndSave) {
    MakeFixtures();
    LoadPicture(photo);
    Script(52, [&](HWND d) {
        SelectFilter(d, 2);
        Click(d, 107);
        EXPECT_EQ(settings.filters[2].name, "Crisp");
        settings.filters[0].bias = 99;
        steering::QueueMessageBoxAnswer(IDOK);
        Click(d, 106);
        EXPECT_EQ(LastBoxText(), "Replace the initial 9 filter specifications with defaults?");
        EXPECT_EQ(settings.filters[0].bias, DefaultFilter(0).bias);
        EXPECT_EQ(settings.filters[2].name, DefaultFilter(2).name);
        Click(d, 107);
        steering::QueueMessageBoxAnswer(IDOK);
        Click(d, 111);
        EXPECT_EQ(LastBoxText(), "Save current filter specifications?");
        Click(d, IDCANCEL);
    });
    Script(53, [&](HWND r) {
        EXPECT_EQ(TextOf(r), "Rename Filter");
        EXPECT_EQ(ItemText(r, 101), DefaultFilter(2).name);
        SetDlgItemText(r, 102, "Crisp");
        Click(r, IDOK);
    });
    Script(53, [&](HWND r) {
        SetDlgItemText(r, 102, "");
        Click(r, IDOK); // ignored
        EXPECT_TRUE(IsWindow(r));
        SetDlgItemText(r, 102, "A name far longer than fourteen");
        Click(r, IDOK);
    });
    RunImageFilters(testPicture);
    EXPECT_EQ(settings.filters[2].name, "A name far lon");
    settings.filters = DefaultFilterList();
    LoadFilters();
    EXPECT_EQ(settings.filters[2].name, "A name far lon");
}

TEST_F(FilterPanelTest, TinyPicturesAreLeftAlone) {
    ASSERT_TRUE(testPicture.Create(4, 100, true));
    steering::ClearOpenedDialogs();
    RunImageFilters(testPicture);
    EXPECT_TRUE(steering::OpenedDialogs().empty());
}

// --- Macro retouch setup ---

class MacroSetupTest : public FilterPanelTest {};

TEST_F(MacroSetupTest, RowsStoreParametersByTheOperationTable) {
    settings.macroSets = DefaultMacroSets();
    settings.KSCurrent = 3;
    ASSERT_TRUE(SaveMacroSets());
    Script(66, [&](HWND d) {
        EXPECT_FALSE(Enabled(d, 24)); // no picture
        EXPECT_EQ(SendDlgItemMessage(d, 101, LB_GETCURSEL, 0, 0), 3);
        // Row 0: colour balance 50, 60, 70, then contrast keeps 50 and grays the others.
        steering::SelectListItem(GetDlgItem(d, 110), 2);
        Pump(d);
        SetDlgItemText(d, 120, "50");
        SetDlgItemText(d, 121, "60");
        SetDlgItemText(d, 122, "70");
        steering::SelectListItem(GetDlgItem(d, 110), 3);
        Pump(d);
        EXPECT_EQ(ItemText(d, 120), "50");
        EXPECT_EQ(ItemText(d, 121), " ---");
        EXPECT_FALSE(Enabled(d, 121));
        // Row 1: gamma with 400 and abc stores 0; row 2: HSV -359 and -300.
        steering::SelectListItem(GetDlgItem(d, 111), 1);
        Pump(d);
        SetDlgItemText(d, 123, "400");
        SetDlgItemText(d, 124, "abc");
        SetDlgItemText(d, 125, "12");
        steering::SelectListItem(GetDlgItem(d, 112), 4);
        Pump(d);
        SetDlgItemText(d, 126, "-359");
        SetDlgItemText(d, 127, "-300");
        SetDlgItemText(d, 128, "5");
        // Another set and back: the rows were stored.
        steering::SelectListItem(GetDlgItem(d, 101), 5);
        Pump(d);
        steering::SelectListItem(GetDlgItem(d, 101), 3);
        Pump(d);
        EXPECT_EQ(ItemText(d, 123), "0");
        EXPECT_EQ(ItemText(d, 124), "0");
        EXPECT_EQ(ItemText(d, 125), "12");
        EXPECT_EQ(ItemText(d, 126), "-359");
        EXPECT_EQ(ItemText(d, 127), "0");
        Click(d, IDOK);
    });
    RunMacroSetup(testPicture.HasImage());
    const MacroSet& s = settings.macroSets[3];
    EXPECT_EQ(s.steps[0].code, 3);
    EXPECT_EQ(s.steps[0].params, (std::array<int, 3>{50, 0, 0}));
    EXPECT_EQ(s.steps[1].params, (std::array<int, 3>{0, 0, 12}));
    EXPECT_EQ(s.steps[2].params, (std::array<int, 3>{-359, 0, 5}));
    // OK wrote the sets and the current one.
    settings.macroSets = DefaultMacroSets();
    settings.KSCurrent = 0;
    LoadMacroSets();
    EXPECT_EQ(settings.KSCurrent, 3);
    EXPECT_EQ(settings.macroSets[3].steps[2].params[0], -359);
}

TEST_F(MacroSetupTest, CancelWritesNothingAndRenameChangesTheName) {
    ASSERT_TRUE(SaveMacroSets());
    std::vector<uint8_t> file = testsupport::ReadFile(LocateSettingsFile());
    Script(66, [&](HWND d) {
        steering::SelectListItem(GetDlgItem(d, 101), 9);
        Pump(d);
        Click(d, 102);
        EXPECT_EQ(ItemText(d, 101), ""); // the list itself has no text
        EXPECT_EQ(settings.macroSets[9].name, "Brighter and warmer");
        Click(d, IDCANCEL);
    });
    Script(53, [&](HWND r) {
        EXPECT_EQ(TextOf(r), "Rename macro retouch");
        SetDlgItemText(r, 102, "Brighter and warmer");
        Click(r, IDOK);
    });
    RunMacroSetup(testPicture.HasImage());
    EXPECT_EQ(testsupport::ReadFile(LocateSettingsFile()), file);
}

// "Exec" writes the sets and asks for the chosen one to run: the result is tamso-cli's
// macro of the same set.
TEST_F(MacroSetupTest, ExecRunsTheChosenSetLikeTheCommandLineTool) {
    MakeFixtures();
    std::string cli = CliPath();
    ASSERT_EQ(access(cli.c_str(), X_OK), 0) << cli;
    settings.macroSets = DefaultMacroSets();
    MacroSet set;
    set.name = "test set";
    set.steps[0] = MacroStep{2, {30, -20, 10}};
    set.steps[1] = MacroStep{9, {4, 0, 0}};
    set.steps[2] = MacroStep{6, {2, 0, 0}};
    settings.macroSets[11] = set;
    settings.KSCurrent = 0;
    ASSERT_TRUE(SaveMacroSets());
    ASSERT_TRUE(SaveFilters());
    for (const std::string& path : {photo, palette}) {
        std::string out = dir + (path == photo ? "/macro.ppm" : "/macro.bmp");
        ASSERT_EQ(testsupport::Run(cli + " macro 11 " + path + " " + out + " --ini " +
                                   LocateSettingsFile()),
                  0);
        DIBImage expected;
        ASSERT_TRUE(expected.Load(out.c_str()));
        LoadPicture(path);
        hooks = Hooks{};
        Script(66, [&](HWND d) {
            EXPECT_TRUE(Enabled(d, 24));
            steering::SelectListItem(GetDlgItem(d, 101), 11);
            Pump(d);
            Click(d, 24);
        });
        // "Exec" asks for the run of the set it stored as current; the run (the shell's
        // command) gives tamso-cli's picture.
        ASSERT_TRUE(RunMacroSetup(testPicture.HasImage()));
        EXPECT_EQ(settings.KSCurrent, 11);
        settings.KSCurrent = 0;
        LoadMacroSets(); // what the file says now
        ASSERT_EQ(settings.KSCurrent, 11);
        EXPECT_EQ(RunMacroSet(testPicture, settings.macroSets[11], settings.filters, nullptr),
                  MacroOutcome::Done);
        EXPECT_EQ(Snap(testPicture), Snap(expected)) << path;
    }
}

} // namespace

namespace {

// Memory running out: before the dialog nothing changes and nothing opens; during a
// palette preview the panel ends as if cancelled and the picture is as it was.
TEST_F(FilterPanelTest, OutOfMemoryReportsAndLeavesThePictureAsItWas) {
    MakeFixtures();
    LoadPicture(photo);
    Picture before = Snap(testPicture);
    steering::ClearOpenedDialogs();
    steering::FailNextAllocations(1);
    RunImageFilters(testPicture);
    steering::ResetAllocationFailures();
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_TRUE(steering::OpenedDialogs().empty());
    EXPECT_EQ(Snap(testPicture), before);
    EXPECT_EQ(testPicture.LockCount(), 0);

    steering::FailNextAllocations(1);
    RunRetouchDialog(testPicture, kRetouchGamma);
    steering::ResetAllocationFailures();
    EXPECT_TRUE(steering::OpenedDialogs().empty());
    EXPECT_EQ(Snap(testPicture), before);

    LoadPicture(palette);
    before = Snap(testPicture);
    steering::ClearShownMessageBoxes();
    Script(52, [&](HWND d) {
        SelectFilter(d, 1);
        steering::FailAllocationsFrom(1);
        Click(d, 24);
        steering::ResetAllocationFailures();
    });
    RunImageFilters(testPicture);
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_EQ(Snap(testPicture), before);
    EXPECT_TRUE(hooks.undoBlocks.empty());
    EXPECT_EQ(hooks.changed, 0);
}

} // namespace
