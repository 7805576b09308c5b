// Dialog 40 through the real window: it opens on the active set, the switch button
// keeps both sets' edits, the quality scroll bar, OK commits everything and Cancel
// (or the close box) nothing, help topic 65, the owner.
#include "codecs/jpeg_options.h"
#include "codecs/jpeg_options_dlg.h"
#include "dialog_fixture.h"

#include <vector>

using namespace dlgtest;

namespace {

// A reference, not a copy, so a test that reads it after the dialog has closed sees the calls
// recorded during that run.
const std::vector<int>& activeSets = fakes::windows().jpegSets;

// Every setting the dialog may touch.
std::vector<int> JpegFields(const Settings& s) {
    // The order has no meaning beyond being the same in both snapshots. A setting that is not
    // listed here is not compared, so a new dialog setting must be added for the Cancel test to
    // notice a stray write.
    return {s.JpegDecompressionSetup,
            s.JpegQuality,
            s.JpegEntOpt,
            s.SaveJpegGS,
            s.WarnJpegGsSave,
            s.LoadJpegGSNormal,
            s.JpegDenomNormal,
            s.JpegFastUpNormal,
            s.JpegDCTTypeNormal,
            s.JpegOptionFastQuantNormal,
            s.JpegOption1PassNormal,
            s.LoadJpegGSPreview,
            s.JpegDenomPreview,
            s.JpegFastUpPreview,
            s.JpegDCTTypePreview,
            s.JpegOptionFastQuantPreview,
            s.JpegOption1PassPreview};
}

class JpegOptionsDialogTest : public DialogTest {
  protected:
    // The values go in after the base SetUp. With JpegDecompressionSetup at 1 the dialog opens on
    // the Preview set, which ExpectPreviewShown relies on. The switch test also needs the fast
    // upsampling and fast dither of Normal to start off, because a click flips a check box.
    void SetUp() override {
        DialogTest::SetUp();
        RegisterJpegOptionsDialogResource();
        // Two sets that differ everywhere.
        settings.JpegDecompressionSetup = 1;
        settings.LoadJpegGSPreview = 1;
        settings.JpegDenomPreview = 4;
        settings.JpegDCTTypePreview = 1;
        settings.JpegOption1PassPreview = 1;
        settings.JpegFastUpPreview = 0;
        settings.JpegOptionFastQuantPreview = 0;
        settings.LoadJpegGSNormal = 0;
        settings.JpegDenomNormal = 1;
        settings.JpegDCTTypeNormal = 0;
        settings.JpegOption1PassNormal = 0;
        settings.JpegQuality = 75;
    }
    // Queue the script before the dialog call: it runs while JpegOptionsDialog is still on the
    // stack, so lambdas may capture the test's locals by reference.
    void Script(steering::DialogScript s) {
        steering::QueueDialogScript(kJpegOptionsDialog, std::move(s));
    }
};

// Sends what a scroll bar control sends its parent, with the control's handle in lParam.
// SendMessage returns after the dialog has handled it, so the label can be read on the next line.
// The position matters only for the thumb codes.
void Scroll(HWND d, int code, int pos = 0) {
    SendMessage(d, WM_HSCROLL, MAKE_SCROLL_WPARAM(code, pos),
                LPARAM(GetDlgItem(d, kJoQualityScroll)));
}

// Looks at both buttons of a radio pair, so a mark left over from the Normal set fails as well as
// a missing one. The title names the set on show, while the button names the other one.
void ExpectPreviewShown(HWND d) {
    EXPECT_EQ(TextOf(d), "Jpeg I/O Options (Preview mode)");
    EXPECT_EQ(ItemText(d, kJoSwitchSet), "S&witch to Normal setup");
    EXPECT_TRUE(Checked(d, kJoLoadGray));
    EXPECT_TRUE(Checked(d, kJoOnePass));
    EXPECT_TRUE(Checked(d, kJoDctFast));
    EXPECT_FALSE(Checked(d, kJoDctAccurate));
    EXPECT_TRUE(Checked(d, kJoDenom4));
    EXPECT_FALSE(Checked(d, kJoDenom1));
}

TEST_F(JpegOptionsDialogTest, SwitchShowsTheOtherSetAndKeepsTheEditsOfBoth) {
    Script([&](HWND d) {
        // A null owner falls back to the main window.
        EXPECT_EQ(GetParent(d), mainWindow);
        ExpectPreviewShown(d);
        Click(d, kJoSwitchSet);
        EXPECT_EQ(TextOf(d), "Jpeg I/O Options (Normal mode)");
        EXPECT_EQ(ItemText(d, kJoSwitchSet), "S&witch to Preview setup");
        EXPECT_FALSE(Checked(d, kJoLoadGray));
        EXPECT_FALSE(Checked(d, kJoOnePass));
        EXPECT_TRUE(Checked(d, kJoDctAccurate));
        EXPECT_TRUE(Checked(d, kJoDenom1));
        // Edit the Normal set, look at Preview (unchanged), come back.
        Click(d, kJoFastUpsampling);
        Click(d, kJoDenom8);
        Click(d, kJoDctFloat);
        Click(d, kJoSwitchSet);
        ExpectPreviewShown(d);
        // Upsampling was just switched on in Normal, so a mark here would mean that the two sets
        // share an edit.
        EXPECT_FALSE(Checked(d, kJoFastUpsampling));
        Click(d, kJoFastDither); // an edit of Preview too
        Click(d, kJoSwitchSet);
        EXPECT_TRUE(Checked(d, kJoFastUpsampling));
        EXPECT_TRUE(Checked(d, kJoDenom8));
        EXPECT_FALSE(Checked(d, kJoDenom1));
        EXPECT_TRUE(Checked(d, kJoDctFloat));
        EXPECT_FALSE(Checked(d, kJoFastDither));
        // Three switches from Preview end on Normal, so OK is pressed with set 0 on show.
        Click(d, IDOK);
    });
    EXPECT_TRUE(JpegOptionsDialog(nullptr));
    // The set on show became the active one; both sets were stored.
    EXPECT_EQ(settings.JpegDecompressionSetup, 0);
    // One entry in spite of three switches: the active set is announced on OK, not while the user
    // looks from one set to the other.
    EXPECT_EQ(activeSets, std::vector<int>{0});
    EXPECT_EQ(settings.JpegFastUpNormal, 1);
    EXPECT_EQ(settings.JpegDenomNormal, 8);
    // The DCT choice is stored as a number: 0 shows as accurate and 1 as fast in the fixture's two
    // sets, and the float button gives 2.
    EXPECT_EQ(settings.JpegDCTTypeNormal, 2);
    EXPECT_EQ(settings.JpegOptionFastQuantNormal, 0);
    EXPECT_EQ(settings.LoadJpegGSPreview, 1);
    EXPECT_EQ(settings.JpegDenomPreview, 4);
    EXPECT_EQ(settings.JpegDCTTypePreview, 1);
    EXPECT_EQ(settings.JpegOptionFastQuantPreview, 1);
    EXPECT_EQ(settings.JpegFastUpPreview, 0);
}

TEST_F(JpegOptionsDialogTest, QualityScrollAndSaveFlagsReachTheSettingsOnOk) {
    settings.JpegEntOpt = 0;
    settings.SaveJpegGS = 1;
    settings.WarnJpegGsSave = 0;
    Script([&](HWND d) {
        EXPECT_EQ(ItemText(d, kJoQualityLabel), "75");
        // The steps build on each other from 75. A page is 5, so 75 goes to 80. The range is 20 to
        // 95: a line down at 95 and a line up at 20 change nothing. The thumb position is taken as
        // it comes, and the end of scrolling leaves 47 alone.
        struct Step {
            int code, thumb;
            const char* shown;
        } steps[] = {{SB_PAGEDOWN, 0, "80"},       {SB_BOTTOM, 0, "95"},   {SB_LINEDOWN, 0, "95"},
                     {SB_PAGEUP, 0, "90"},         {SB_TOP, 0, "20"},      {SB_LINEUP, 0, "20"},
                     {SB_THUMBPOSITION, 47, "47"}, {SB_ENDSCROLL, 0, "47"}};
        for (const Step& s : steps) {
            Scroll(d, s.code, s.thumb);
            EXPECT_EQ(ItemText(d, kJoQualityLabel), s.shown) << s.code;
        }
        EXPECT_TRUE(Checked(d, kJoSaveGray));
        // Each click flips its box from the values set above: 0 to 1, 1 to 0 and 0 to 1.
        Click(d, kJoEntropyOpt);
        Click(d, kJoSaveGray);
        Click(d, kJoWarnGraySave);
        Click(d, kJoSwitchSet); // the common options survive a switch
        EXPECT_EQ(ItemText(d, kJoQualityLabel), "47");
        EXPECT_TRUE(Checked(d, kJoEntropyOpt));
        Click(d, IDOK);
    });
    EXPECT_TRUE(JpegOptionsDialog(nullptr));
    EXPECT_EQ(settings.JpegQuality, 47);
    EXPECT_EQ(settings.JpegEntOpt, 1);
    EXPECT_EQ(settings.SaveJpegGS, 0);
    EXPECT_EQ(settings.WarnJpegGsSave, 1);
}

TEST_F(JpegOptionsDialogTest, CancelAndTheCloseBoxStoreNothing) {
    const std::vector<int> before = JpegFields(settings);
    // The second round compares with the same snapshot, so it also depends on the first having
    // stored nothing.
    for (bool closeBox : {false, true}) {
        Script([&](HWND d) {
            Click(d, kJoLoadGray);
            Click(d, kJoSwitchSet);
            // This edit lands in Normal and the gray one before the switch in Preview, so unsaved
            // changes of both sets have to be dropped.
            Click(d, kJoDenom2);
            Click(d, kJoEntropyOpt);
            Scroll(d, SB_PAGEDOWN);
            // Posted, not sent, so the close is handled from the message queue and not inside this
            // call.
            if (closeBox)
                PostMessage(d, WM_CLOSE, 0, 0);
            else
                Click(d, IDCANCEL);
        });
        EXPECT_FALSE(JpegOptionsDialog(nullptr));
        EXPECT_EQ(JpegFields(settings), before) << closeBox;
    }
    EXPECT_TRUE(activeSets.empty());
}

TEST_F(JpegOptionsDialogTest, HelpOpensTopic65AndTheGivenOwnerOwnsIt) {
    // A second top-level window of the same class, so that the parent check can tell a given owner
    // from the default one.
    HWND other = CreateWindow("DialogTestMain", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200,
                              200, 200, nullptr, nullptr, GetAppInstance(), nullptr);
    Script([&](HWND d) {
        EXPECT_EQ(GetParent(d), other);
        // Help leaves the dialog open, so the script still has to end it with Cancel.
        Click(d, 998);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(JpegOptionsDialog(other));
    ASSERT_EQ(steering::HelpCalls().size(), 1u);
    EXPECT_EQ(steering::HelpCalls()[0].command, HELP_CONTEXT);
    EXPECT_EQ(steering::HelpCalls()[0].data, 65u);
}

TEST_F(JpegOptionsDialogTest, CommandOpensTheDialogAtTheBigDialogOffset) {
    settings.BigDlgX = 12;
    settings.BigDlgY = 34;
    RECT mainRect;
    GetWindowRect(mainWindow, &mainRect);
    // Forgets dialogs opened earlier, so the exact comparison at the end sees just this one.
    steering::ClearOpenedDialogs();
    Script([&](HWND d) {
        RECT r;
        GetWindowRect(d, &r);
        // Both rectangles are in screen coordinates, so the offset is counted from the outer
        // corner of the main window, not from its client area.
        EXPECT_EQ(r.left, mainRect.left + 12);
        EXPECT_EQ(r.top, mainRect.top + 34);
        Click(d, IDOK);
    });
    // The command hands back no result here, so the list of opened dialogs shows that it ran.
    JpegOptionsCommand();
    EXPECT_EQ(steering::OpenedDialogs(), std::vector<int>{kJpegOptionsDialog});
}

} // namespace
