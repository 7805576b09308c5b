// Dialog 38 through the real window: the working values it opens with, which controls
// are enabled, the custom count check, what the Color Depth and Quantizing Options
// commands do with the answer, help, placement, and the Diagnosis message.
#include "color/color_depth_dlg.h"
#include "test_picture.h"
#include "color/quantizer.h"
#include "dialog_fixture.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "platform/program_hosts.h"
#include "test_support.h"

#include <vector>

using namespace dlgtest;

namespace {

// The count edit field is left out because its state also depends on whether the custom button is
// chosen; the tests check it separately.
constexpr int kCountIds[] = {kCount256, kCountWindows16, kCountBlackWhite, kCountCustom};

int changedCalls = 0;
// Image blocks handed over for undo. The fixture owns them from then on, and TearDown frees them.
std::vector<HGLOBAL> undoBlocks;
// True makes SettleDetachedArea answer false, which the command must take as a reason to stop
// before opening the dialog.
bool refuseSelection = false;

// The area, document and undo hosts, recording what they receive.
struct RecordingHosts final : AreaHost, DocumentHost, UndoHost {
    bool SettleDetachedArea() override { return !refuseSelection; }
    void PictureChanged() override { ++changedCalls; }
    void MarkModified() override {}
    // Keeps the handle itself, not a copy, so the block must stay allocated until TearDown. A null
    // handle would be recorded too, which is why tests and TearDown check for it.
    void KeepUndoImage(HGLOBAL block) override { undoBlocks.push_back(block); }
    void KeepUndoColors(const RGBQUAD*, int) override {}
} recordingHosts;

class ColorDepthDialogTest : public DialogTest {
  protected:
    // The base set-up goes first because it resets the window layer and the settings. The counters
    // and the block list are file-wide and outlive a test, so they are put back to their start
    // values here.
    void SetUp() override {
        DialogTest::SetUp();
        RegisterColorDepthDialogResource();
        changedCalls = 0;
        undoBlocks.clear();
        refuseSelection = false;
        InstallAreaHost(&recordingHosts);
        InstallDocumentHost(&recordingHosts);
        InstallUndoHost(&recordingHosts);
    }
    // The handles must be freed here: the next SetUp only empties the list, and the memory would
    // be lost with it.
    void TearDown() override {
        for (HGLOBAL b : undoBlocks)
            if (b) GlobalFree(b);
        testPicture.Clear();
        DialogTest::TearDown();
    }
    // A true-colour picture with a few dozen colours.
    void MakeTrueColorPicture() {
        // A failing ASSERT leaves only this helper; the calling test carries on with whatever
        // picture there is.
        ASSERT_TRUE(testPicture.Create(16, 8, true));
        ASSERT_TRUE(testPicture.Lock());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // Three bytes per pixel. The first and third bytes follow x and the second follows
                // y, so each of the 128 pixels has its own colour: x = 15, y = 7 gives 240, 224,
                // 15.
                uint8_t* p = testPicture.RowPtr(y) + 3 * x;
                p[0] = uint8_t(x * 16);
                p[1] = uint8_t(y * 32);
                p[2] = uint8_t(255 - x * 16);
            }
        testPicture.Unlock();
    }
    // Entry i is the gray (i, i, i), and colours may be at most 256, the size of the table. The
    // pixels are not written, since the test using this looks at the depth and not at the image.
    void MakePalettePicture(int colours) {
        RGBQUAD table[256]{};
        for (int i = 0; i < colours; ++i)
            table[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        ASSERT_TRUE(testPicture.Create(8, 8, false, table, colours));
    }
    // Queue the script before calling the command that opens the dialog. Each script in these
    // tests must end by closing the dialog, or the modal command would not return.
    void Script(steering::DialogScript s) {
        steering::QueueDialogScript(kColorDepthDialog, std::move(s));
    }
};

void ExpectCountControlsEnabled(HWND d, bool on) {
    for (int id : kCountIds)
        EXPECT_EQ(Enabled(d, id), on) << id;
}

TEST_F(ColorDepthDialogTest, CustomCountOutsideTheRangeIsRefusedAndTheDialogStays) {
    MakeTrueColorPicture();
    settings.NColorsCreatePal = 256;
    int refusals = 0;
    Script([&](HWND d) {
        Click(d, kCountCustom);
        for (const char* text : {"15", "300", "abc", "", "-20"}) {
            // Cleared for each text, so that a value accepted in silence cannot pass on the
            // message left by the one before.
            steering::ClearShownMessageBoxes();
            SetDlgItemText(d, kCountEdit, text);
            Click(d, IDOK);
            EXPECT_EQ(LastBoxText(), kColorCountMessage) << '"' << text << '"';
            EXPECT_TRUE(IsWindowVisible(d)) << text;
            EXPECT_EQ(GetFocus(), GetDlgItem(d, kCountEdit)) << text;
            refusals += int(steering::ShownMessageBoxes().size());
        }
        // The refusals leave the dialog open, so it has to be closed explicitly for the command to
        // return.
        Click(d, IDCANCEL);
    });
    ColorDepthCommand(testPicture);
    // Each text must show at least one box to pass the check in the loop, so a total of 5 means
    // that none showed two.
    EXPECT_EQ(refusals, 5);
    EXPECT_TRUE(testPicture.IsTrueColor());
    EXPECT_EQ(changedCalls, 0);
    EXPECT_TRUE(undoBlocks.empty());
}

// How each choice changes a true-colour picture: 16, typed or chosen, is the fixed palette.
TEST_F(ColorDepthDialogTest, ColorDepthChoicesChangeThePicture) {
    // The typed text is used with the custom button only, and colours is the table size expected
    // afterwards. The " 40 " case shows that blanks around the number are accepted.
    struct Case {
        int button;
        const char* typed;
        int colours;
        bool vga16;
    } cases[] = {
        {kCountCustom, "16", 16, true},  {kCountCustom, " 40 ", 40, false},
        {kCountWindows16, "", 16, true}, {kCountBlackWhite, "", 2, false},
        {kCount256, "", 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Made anew each time, because the previous choice left a palette picture behind.
        MakeTrueColorPicture();
        changedCalls = 0;
        Script([&](HWND d) {
            Click(d, c.button);
            if (c.button == kCountCustom) SetDlgItemText(d, kCountEdit, c.typed);
            Click(d, IDOK);
        });
        ColorDepthCommand(testPicture);
        EXPECT_EQ(testPicture.NumColors(), c.colours);
        EXPECT_EQ(changedCalls, 1);
        EXPECT_EQ(testsupport::WaitDepth(), 0);
        ASSERT_FALSE(undoBlocks.empty());
        ASSERT_NE(undoBlocks.back(), nullptr); // the picture as it was, for undo
        // Blocks from earlier cases stay in the list until TearDown, so the last one belongs to
        // this case. It starts with a bitmap header, whose 24 bits show that the copy was taken
        // before the conversion.
        auto* before = static_cast<BITMAPINFOHEADER*>(GlobalLock(undoBlocks.back()));
        EXPECT_EQ(before->biBitCount, 24);
        GlobalUnlock(undoBlocks.back());
        if (c.vga16) {
            RGBQUAD table[256];
            testPicture.GetColorTable(table);
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(table[i].rgbRed, Vga16Palette()[i].rgbRed) << i;
                EXPECT_EQ(table[i].rgbGreen, Vga16Palette()[i].rgbGreen) << i;
                EXPECT_EQ(table[i].rgbBlue, Vga16Palette()[i].rgbBlue) << i;
            }
        }
    }
}

// The dialog opens on the opposite depth, so OK alone expands the picture. The count field shows
// 256 and not the picture's 64 entries, and it stays disabled because a count has no meaning for
// true colour.
TEST_F(ColorDepthDialogTest, PalettePictureIsOfferedForExpansion) {
    MakePalettePicture(64);
    Script([&](HWND d) {
        EXPECT_EQ(TextOf(d), "Color Depth");
        EXPECT_TRUE(Checked(d, kDepthTrueColor));
        EXPECT_TRUE(Enabled(d, kDepthTrueColor));
        EXPECT_TRUE(Checked(d, kCount256));
        EXPECT_EQ(ItemText(d, kCountEdit), "256");
        ExpectCountControlsEnabled(d, false);
        EXPECT_FALSE(Enabled(d, kCountEdit));
        Click(d, IDOK);
    });
    ColorDepthCommand(testPicture);
    EXPECT_TRUE(testPicture.IsTrueColor());
    EXPECT_EQ(changedCalls, 1);
}

// A stored count of 100 matches none of the fixed buttons, so the custom one is checked and its
// field gets the focus. The true-colour button is disabled because the picture already has that
// depth.
TEST_F(ColorDepthDialogTest, TrueColorPictureWithACustomCount) {
    MakeTrueColorPicture();
    settings.NColorsCreatePal = 100;
    settings.UseDithering = 1;
    Script([&](HWND d) {
        EXPECT_FALSE(Enabled(d, kDepthTrueColor));
        EXPECT_TRUE(Checked(d, kDepthPalette));
        EXPECT_TRUE(Checked(d, kCountCustom));
        EXPECT_TRUE(Checked(d, kDitherCheck));
        ExpectCountControlsEnabled(d, true);
        EXPECT_TRUE(Enabled(d, kCountEdit));
        EXPECT_EQ(ItemText(d, kCountEdit), "100");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kCountEdit));
        Click(d, IDCANCEL);
    });
    ColorDepthCommand(testPicture);
    EXPECT_TRUE(testPicture.IsTrueColor());
    EXPECT_EQ(changedCalls, 0);
}

// The edit field is enabled only while both the palette depth and the custom count are chosen. No
// picture is needed, as this command works on the settings alone.
TEST_F(ColorDepthDialogTest, EnablingFollowsTheButtons) {
    settings.NeedQuantizeRead = 1;
    settings.UseSysPalette = 0;
    settings.NColorsCreatePal = 256;
    Script([&](HWND d) {
        EXPECT_EQ(TextOf(d), "Quantizing Options");
        EXPECT_TRUE(Checked(d, kDepthPalette));
        EXPECT_TRUE(Enabled(d, kDepthTrueColor));
        ExpectCountControlsEnabled(d, true);
        EXPECT_FALSE(Enabled(d, kCountEdit));
        Click(d, kDepthTrueColor);
        ExpectCountControlsEnabled(d, false);
        EXPECT_FALSE(Enabled(d, kCountEdit));
        Click(d, kDepthPalette);
        ExpectCountControlsEnabled(d, true);
        EXPECT_FALSE(Enabled(d, kCountEdit));
        Click(d, kCountCustom);
        EXPECT_TRUE(Enabled(d, kCountEdit));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kCountEdit));
        Click(d, kDepthTrueColor);
        EXPECT_FALSE(Enabled(d, kCountEdit));
        Click(d, kDepthPalette); // the custom choice is still selected
        EXPECT_TRUE(Enabled(d, kCountEdit));
        for (int id : {kCount256, kCountWindows16, kCountBlackWhite}) {
            // Choosing custom first enables the field again, so each fixed button has to disable
            // it by itself.
            Click(d, kCountCustom);
            Click(d, id);
            EXPECT_FALSE(Enabled(d, kCountEdit)) << id;
        }
        Click(d, IDCANCEL);
    });
    QuantizingOptionsCommand();
}

TEST_F(ColorDepthDialogTest, QuantizingOptionsOkStoresTheChoice) {
    settings.NeedQuantizeRead = 0;
    settings.UseSysPalette = 0;
    settings.UseDithering = 1;
    settings.NColorsCreatePal = 256;
    Script([&](HWND d) {
        EXPECT_TRUE(Checked(d, kDepthTrueColor));
        Click(d, kDepthPalette);
        Click(d, kCountCustom);
        SetDlgItemText(d, kCountEdit, "64");
        // The box starts checked from UseDithering = 1, so one click stores 0.
        Click(d, kDitherCheck);
        Click(d, IDOK);
    });
    QuantizingOptionsCommand();
    EXPECT_EQ(settings.NeedQuantizeRead, 1);
    EXPECT_EQ(settings.UseSysPalette, 0);
    EXPECT_EQ(settings.NColorsCreatePal, 64);
    EXPECT_EQ(settings.UseDithering, 0);

    // Opening again shows that the dialog reads back what OK stored. The Windows 16 choice then
    // differs from a plain count by also setting UseSysPalette.
    Script([&](HWND d) {
        EXPECT_TRUE(Checked(d, kCountCustom));
        EXPECT_EQ(ItemText(d, kCountEdit), "64");
        Click(d, kCountWindows16);
        Click(d, IDOK);
    });
    QuantizingOptionsCommand();
    EXPECT_EQ(settings.UseSysPalette, 1);
    EXPECT_EQ(settings.NColorsCreatePal, 16);
}

TEST_F(ColorDepthDialogTest, CancelAndTheCloseBoxChangeNothing) {
    settings.NeedQuantizeRead = 1;
    settings.NColorsCreatePal = 100;
    for (bool closeBox : {false, true}) {
        Script([&](HWND d) {
            Click(d, kDepthTrueColor);
            Click(d, kDitherCheck);
            // No Pump follows the post, so WM_CLOSE waits in the queue for the dialog's own
            // message loop.
            if (closeBox)
                PostMessage(d, WM_CLOSE, 0, 0);
            else
                Click(d, IDCANCEL);
        });
        QuantizingOptionsCommand();
        EXPECT_EQ(settings.NeedQuantizeRead, 1);
        EXPECT_EQ(settings.NColorsCreatePal, 100);
        EXPECT_EQ(settings.UseDithering, Settings{}.UseDithering);
    }
}

TEST_F(ColorDepthDialogTest, HelpButtonAndF1OpenTheTopicOfTheUse) {
    MakeTrueColorPicture();
    for (bool quantizing : {false, true}) {
        steering::ClearHelpCalls();
        Script([&](HWND d) {
            Click(d, 998);
            // The key goes to the control that has the focus, as from a real keyboard. With the
            // click on 998 it must make exactly two help calls, both with the same topic.
            steering::PressKey(GetFocus(), VK_F1);
            Pump(d);
            Click(d, IDCANCEL);
        });
        if (quantizing)
            QuantizingOptionsCommand();
        else
            ColorDepthCommand(testPicture);
        const auto& calls = steering::HelpCalls();
        ASSERT_EQ(calls.size(), 2u) << quantizing;
        for (const auto& call : calls) {
            EXPECT_EQ(call.command, HELP_CONTEXT);
            EXPECT_EQ(call.data, quantizing ? 55u : 42u);
        }
    }
}

// The stored position is an offset from the main window's corner. With that window at (60, 40),
// the dialog opens at (90, 90), is moved to (130, 60) and stores 70 and 20, even though it is
// cancelled.
TEST_F(ColorDepthDialogTest, OpensAtTheBigDialogOffsetAndRemembersAMove) {
    settings.BigDlgX = 30;
    settings.BigDlgY = 50;
    RECT mainRect;
    GetWindowRect(mainWindow, &mainRect);
    Script([&](HWND d) {
        RECT r;
        GetWindowRect(d, &r);
        EXPECT_EQ(r.left, mainRect.left + 30);
        EXPECT_EQ(r.top, mainRect.top + 50);
        SetWindowPos(d, nullptr, mainRect.left + 70, mainRect.top + 20, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        Pump(d);
        Click(d, IDCANCEL);
    });
    QuantizingOptionsCommand();
    EXPECT_EQ(settings.BigDlgX, 70);
    EXPECT_EQ(settings.BigDlgY, 20);
}

TEST_F(ColorDepthDialogTest, FailedChangeReportsMemoryAndKeepsThePicture) {
    MakeTrueColorPicture();
    settings.NColorsCreatePal = 256;
    steering::ClearShownMessageBoxes();
    Script([&](HWND d) {
        // Failures start inside the script, so the dialog itself opens normally and only the work
        // after OK runs out of memory.
        steering::FailAllocationsFrom(1);
        Click(d, IDOK);
    });
    ColorDepthCommand(testPicture);
    steering::ResetAllocationFailures();
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_TRUE(testPicture.IsTrueColor());
    EXPECT_EQ(changedCalls, 0);
    EXPECT_TRUE(undoBlocks.empty());
}

TEST_F(ColorDepthDialogTest, CancelledSelectionCheckOpensNoDialog) {
    MakeTrueColorPicture();
    refuseSelection = true;
    steering::ClearOpenedDialogs();
    ColorDepthCommand(testPicture);
    EXPECT_TRUE(steering::OpenedDialogs().empty());
    testPicture.Clear();
    // Allowed again, so that only the lack of a picture can stop the second call.
    refuseSelection = false;
    ColorDepthCommand(testPicture); // no picture: nothing to do
    EXPECT_TRUE(steering::OpenedDialogs().empty());
}

TEST_F(ColorDepthDialogTest, DiagnosisTellsTheScreenMode) {
    // displayClass is shared with other tests, so it is put back before the result is checked.
    int saved = displayClass;
    displayClass = 2;
    // With 1 the palette choice is in force, so the message must report the true-colour option as
    // unchecked.
    settings.NeedQuantizeRead = 1;
    DiagnosisCommand();
    displayClass = saved;
    EXPECT_EQ(LastBoxText(), "Device is in TRUE color mode. You can set the Quantizing options to "
                             "TRUE color. This option is currently UNCHECKED.");
}

} // namespace
