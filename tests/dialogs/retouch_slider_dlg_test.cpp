// The slider dialogs through the real windows: previews from the untouched source that
// never accumulate, Cancel giving back the exact bytes, OK keeping one before-copy, a
// palette picture changing only its colour table, the gamma lock, and the dialogs'
// result equal to tamso-cli's for the same bar values.
#include "color/retouch_transforms.h"
#include "test_picture.h"
#include "retouch_fixture.h"

using namespace dlgtest;
using namespace retouchtest;

namespace {

struct SliderCase {
    int command;
    int dialog;
    const char* cli;
    const char* options[3];
    int values[3];
};
// One row per command, with bar values away from zero.
const SliderCase kSliders[] = {
    {181, 31, "balance", {"--r", "--g", "--b"}, {40, -30, 25}},
    {179, 31, "hsv", {"--h", "--s", "--v"}, {100, -60, 30}},
    {180, 31, "ycc", {"--y", "--cb", "--cr"}, {-20, 15, 35}},
    {174, 43, "gamma", {"--r", "--g", "--b"}, {120, -40, 250}},
    {182, 44, "contrast", {"--c", nullptr, nullptr}, {20, 0, 0}},
    {178, 44, "sineh", {"--s", nullptr, nullptr}, {60, 0, 0}},
    {176, 44, "log", {"--l", nullptr, nullptr}, {90, 0, 0}},
    {177, 44, "exp", {"--e", nullptr, nullptr}, {3, 0, 0}},
};

int BarCount(const SliderCase& c) {
    return c.options[1] ? 3 : 1;
}

class SliderDialogTest : public RetouchDialogTest {
  protected:
    // Sets the bars (with the gamma lock off) and previews; dialog 44 previews at the end
    // of each gesture, the others on "Exec".
    void SetBarsAndPreview(HWND d, const SliderCase& c, const int* values) {
        if (c.dialog == 43 && Checked(d, 111)) Click(d, 111);
        for (int i = 0; i < BarCount(c); ++i)
            Drag(d, 101 + i, values[i]);
        if (c.dialog != 44) Click(d, 24);
    }
};

TEST_F(SliderDialogTest, PreviewThenCancelGivesBackTheExactBytes) {
    MakeFixtures();
    for (const std::string& path : {photo, palette}) {
        for (const SliderCase& c : kSliders) {
            LoadPicture(path);
            Picture before = Snap(testPicture);
            bool changed = false;
            Script(c.dialog, [&](HWND d) {
                SetBarsAndPreview(d, c, c.values);
                changed = !(Snap(testPicture) == before);
                Click(d, IDCANCEL);
            });
            RunRetouchDialog(testPicture, RetouchKindOfCommand(c.command));
            EXPECT_TRUE(changed) << c.cli << " " << path;
            EXPECT_EQ(Snap(testPicture), before) << c.cli << " " << path;
            EXPECT_EQ(testPicture.LockCount(), 0);
        }
    }
    EXPECT_TRUE(hooks.undoBlocks.empty());
    EXPECT_TRUE(hooks.undoColors.empty());
    EXPECT_EQ(hooks.changed, 0);
}

// The dialog's value-to-result is tamso-cli's for the same bar values, on both kinds of
// picture; OK after several previews keeps the last one and hands one before-copy over.
TEST_F(SliderDialogTest, OkAfterSeveralPreviewsKeepsTheLastAndEqualsTheCommandLineTool) {
    MakeFixtures();
    std::string cli = CliPath();
    ASSERT_EQ(access(cli.c_str(), X_OK), 0) << cli;
    for (const std::string& path : {photo, palette}) {
        bool trueColor = path == photo;
        for (const SliderCase& c : kSliders) {
            std::string out = dir + "/cli-" + c.cli + (trueColor ? ".ppm" : ".bmp");
            std::string args;
            for (int i = 0; i < BarCount(c); ++i)
                args += std::string(" ") + c.options[i] + " " + std::to_string(c.values[i]);
            ASSERT_EQ(testsupport::Run(cli + " " + c.cli + " " + path + " " + out + args), 0)
                << args;
            DIBImage expected;
            ASSERT_TRUE(expected.Load(out.c_str()));

            LoadPicture(path);
            Picture before = Snap(testPicture);
            hooks = Hooks{};
            Script(c.dialog, [&](HWND d) {
                int other[3] = {c.values[0] / 2 + 1, 7, -9};
                SetBarsAndPreview(d, c, other);
                SetBarsAndPreview(d, c, c.values);
                Click(d, IDOK);
            });
            RunRetouchDialog(testPicture, RetouchKindOfCommand(c.command));
            EXPECT_EQ(Snap(testPicture), Snap(expected)) << c.cli << " " << path;
            EXPECT_EQ(hooks.changed, 1);
            if (trueColor) {
                ASSERT_EQ(hooks.undoBlocks.size(), 1u) << c.cli;
                EXPECT_EQ(SnapBlock(hooks.undoBlocks[0]), before) << c.cli;
                GlobalFree(hooks.undoBlocks[0]);
                hooks.undoBlocks.clear();
            } else {
                ASSERT_EQ(hooks.undoColors.size(), 1u) << c.cli;
                std::vector<uint8_t> saved(4 * hooks.undoColors[0].size());
                std::memcpy(saved.data(), hooks.undoColors[0].data(), saved.size());
                EXPECT_EQ(saved, before.table) << c.cli;
                // A palette picture changes only its colour table.
                EXPECT_EQ(Snap(testPicture).bits, before.bits) << c.cli;
            }
        }
    }
}

// Colour balance: a true-colour picture changes only on "Exec"; a palette picture follows
// the bar at the end of each gesture, and "Exec" is grayed for it.
TEST_F(SliderDialogTest, TrueColourWaitsForExecWhileAPaletteFollowsTheBars) {
    MakeFixtures();
    LoadPicture(photo);
    Picture before = Snap(testPicture);
    Script(31, [&](HWND d) {
        EXPECT_EQ(ItemText(d, 108), "R");
        EXPECT_EQ(TextOf(d), "Color Balance");
        EXPECT_TRUE(Enabled(d, 24));
        Drag(d, 101, 50);
        EXPECT_EQ(Snap(testPicture), before);
        Click(d, 24);
        EXPECT_NE(Snap(testPicture), before);
        Click(d, IDCANCEL);
    });
    RunRetouchDialog(testPicture, kRetouchColorBalance);

    LoadPicture(palette);
    before = Snap(testPicture);
    Script(31, [&](HWND d) {
        EXPECT_FALSE(Enabled(d, 24));
        Drag(d, 102, -80);
        Picture after = Snap(testPicture);
        EXPECT_NE(after.table, before.table);
        EXPECT_EQ(after.bits, before.bits);
        Click(d, IDCANCEL);
    });
    RunRetouchDialog(testPicture, kRetouchColorBalance);
    EXPECT_EQ(Snap(testPicture), before);
}

// The bar rules seen in the labels: page down from 250 stops at 255, "top" is the minimum.
TEST_F(SliderDialogTest, PagesAndEndsOfTheBarsShowInTheLabels) {
    MakeFixtures();
    LoadPicture(photo);
    Script(31, [&](HWND d) {
        Drag(d, 101, 250);
        ScrollCode(d, 101, SB_PAGEDOWN);
        EXPECT_EQ(ItemText(d, 104), "255");
        ScrollCode(d, 101, SB_TOP);
        EXPECT_EQ(ItemText(d, 104), "-255");
        Click(d, IDCANCEL);
    });
    RunRetouchDialog(testPicture, kRetouchYcc);
}

// With the lock ticked, dragging G moves R and B, and a true-colour picture is updated
// when the drag ends; ticking it again lines B and G up with R. The setting follows.
TEST_F(SliderDialogTest, LockedGammaMovesAllBarsAndPreviewsAtTheEndOfTheDrag) {
    MakeFixtures();
    LoadPicture(photo);
    Picture before = Snap(testPicture);
    settings.LockRGBGamma = 1;
    Script(43, [&](HWND d) {
        EXPECT_TRUE(Checked(d, 111));
        Drag(d, 102, 150);
        EXPECT_EQ(ItemText(d, 104), "150");
        EXPECT_EQ(ItemText(d, 106), "150");
        EXPECT_NE(Snap(testPicture), before);
        Click(d, 111); // off
        EXPECT_EQ(settings.LockRGBGamma, 0);
        Drag(d, 103, -50);
        EXPECT_EQ(ItemText(d, 104), "150");
        Click(d, 111); // on again: G and B take R's position
        EXPECT_EQ(ItemText(d, 105), "150");
        EXPECT_EQ(ItemText(d, 106), "150");
        Click(d, IDOK);
    });
    RunRetouchDialog(testPicture, kRetouchGamma);
    // The result is the gamma of 150 on all three channels from the original.
    DIBImage reference;
    ASSERT_TRUE(reference.Load(photo.c_str()));
    ASSERT_TRUE(TransformInPlace(
        reference, [](const RetouchTarget& t) { ApplyGamma(t, 150, 150, 150); }, nullptr));
    EXPECT_EQ(Snap(testPicture), Snap(reference));
}

// Contrast at -64 shows a flat mid-grey picture at once; Cancel brings it back.
TEST_F(SliderDialogTest, ContrastAtTheMinimumIsFlatGreyUntilCancel) {
    MakeFixtures();
    LoadPicture(photo);
    Picture before = Snap(testPicture);
    Script(44, [&](HWND d) {
        EXPECT_EQ(TextOf(d), "Contrast Enhancement");
        EXPECT_EQ(ItemText(d, 108), "C");
        ScrollCode(d, 101, SB_TOP);
        Picture grey = Snap(testPicture);
        bool flat = true;
        for (int y = 0; y < grey.height; ++y)
            for (int x = 0; x < grey.width * 3; ++x)
                flat = flat &&
                       grey.bits[size_t(y) * ((size_t(grey.width) * 3 + 3) / 4 * 4) + size_t(x)] ==
                           128;
        EXPECT_TRUE(flat);
        Click(d, IDCANCEL);
    });
    RunRetouchDialog(testPicture, kRetouchContrast);
    EXPECT_EQ(Snap(testPicture), before);
}

TEST_F(SliderDialogTest, ACancelledSelectionCheckOpensNothing) {
    MakeFixtures();
    LoadPicture(photo);
    hooks.refuseSelection = true;
    steering::ClearOpenedDialogs();
    RunRetouchDialog(testPicture, kRetouchHsv);
    EXPECT_EQ(hooks.confirms, 1);
    EXPECT_TRUE(steering::OpenedDialogs().empty());
}

TEST_F(SliderDialogTest, HelpOpensTheTopicOfTheCommand) {
    MakeFixtures();
    LoadPicture(photo);
    const std::vector<int>& topics = fakes::help().topics;
    for (int command : {181, 179, 180, 174, 182, 178, 176, 177}) {
        int dialog = command == 174                                         ? 43
                     : (command >= 176 && command <= 178) || command == 182 ? 44
                                                                            : 31;
        Script(dialog, [&](HWND d) {
            Click(d, 998);
            Click(d, IDCANCEL);
        });
        RunRetouchDialog(testPicture, RetouchKindOfCommand(command));
    }
    EXPECT_EQ(topics, (std::vector<int>{44, 62, 63, 48, 43, 50, 51, 47}));
}

} // namespace
