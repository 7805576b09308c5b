// The option dialogs through real windows: Interface Options (radio groups at the click,
// check boxes with their effects on OK, Cancel giving everything back and the main
// window moved back), Memory Options, and Device Caps on palette and true-colour
// displays; their help topics.
#include "dialog_fixture.h"
#include "platform/program_hosts.h"
#include "resources/tamso_resources.h"
#include "settings/settings_setters.h"
#include "settings/settings_store.h"
#include "ui/options_dlg.h"

#include <string>
#include <vector>

using namespace dlgtest;

namespace {
// Kept outside the fixture so that the host object can write to them. They outlive a test, which
// is why SetUp empties them.
std::vector<std::string> effects;
std::vector<int> helpTopics;

// The setting effects, the window host and help, recording into `effects` and
// `helpTopics`.
struct RecordingHosts final : SettingEffectsHost, WindowHost, HelpHost {
    // The text carries the argument, so one comparison of the list checks which effects ran, their
    // order and their values.
    void UndoSwitched(bool on) override { effects.push_back(on ? "undo on" : "undo off"); }
    void FitWindow() override { effects.push_back("fit"); }
    void ScrollBarsShown(bool on) override { effects.push_back(on ? "bars on" : "bars off"); }
    void LegendsSwitchedOn() override { effects.push_back("legends"); }
    void AutoQuantizeSetup() override { effects.push_back("quantize"); }
    void AreaFrameChanged(bool thick) override { effects.push_back(thick ? "thick" : "thin"); }
    // The main window goes to the screen's centre for "Center", as the view does.
    void PlaceMainWindow() override {
        effects.push_back("place");
        // Only 110 moves the window; with other modes the call is just recorded. SWP_NOSIZE keeps
        // the size, so a test can expect the same width after Cancel. SWP_NOACTIVATE is not given,
        // so the move may activate the main window.
        if (settings.PosMode == 110)
            SetWindowPos(messageBoxMainWindow, nullptr, 312, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // These three record nothing, so calls to them do not disturb the exact comparisons of
    // `effects`.
    void ActiveJpegSetChanged(int) override {}
    void InterfaceHeld(bool) override {}
    void EndFullScreen() override {}
    void OpenHelpTopic(int topic) override { helpTopics.push_back(topic); }
} recordingHosts;

// One static object serves as all three hosts, so the installed pointers stay valid after a test
// ends.
class OptionsDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        RegisterOptionDialogResources();
        effects.clear();
        helpTopics.clear();
        // Installed after the base SetUp, so these are the hosts in place when the test body runs.
        InstallSettingEffectsHost(&recordingHosts);
        InstallWindowHost(&recordingHosts);
        InstallHelpHost(&recordingHosts);
    }
    RECT MainRect() {
        RECT r{};
        GetWindowRect(mainWindow, &r);
        return r;
    }
};

TEST_F(OptionsDialogTest, InterfaceOptionsShowTheSettings) {
    settings.EnableUndo = 0;
    settings.PopupIcon = 1;
    // The radio settings hold the control id of the chosen button, so 113 is both the stored value
    // and the button to look for.
    settings.DropTo = 113;
    settings.ResizeOnLoad = 103;
    settings.PosMode = 108;
    settings.CopyClipbdFmt = 139;
    steering::QueueDialogScript(kInterfaceOptionsDialog, [](HWND d) {
        EXPECT_EQ(TextOf(d), "Interface Options");
        EXPECT_FALSE(Checked(d, kIoEnableUndo));
        EXPECT_TRUE(Checked(d, kIoPopupIcon));
        EXPECT_TRUE(Checked(d, kIoAutoResize));
        // Walks all the buttons from 101 to 114, so a second mark in a group fails too. The copy
        // format has its own ids, 139 and 140, and is checked below.
        for (int id = 101; id <= 114; ++id)
            EXPECT_EQ(Checked(d, id), id == 113 || id == 103 || id == 108) << id;
        EXPECT_TRUE(Checked(d, 139));
        EXPECT_FALSE(Checked(d, 140));
        // The help button must not close the dialog, or the OK after it would have nothing to
        // press.
        Click(d, 998);
        Click(d, IDOK);
    });
    EXPECT_TRUE(RunInterfaceOptions());
    EXPECT_EQ(helpTopics, std::vector<int>{kInterfaceOptionsHelp});
}

TEST_F(OptionsDialogTest, RadioGroupsTakeEffectAtTheClickAndCancelGivesThemBack) {
    steering::QueueDialogScript(kInterfaceOptionsDialog, [](HWND d) {
        Click(d, 113); // "Printer"
        EXPECT_EQ(settings.DropTo, 113);
        Click(d, 104); // "Always"
        EXPECT_EQ(settings.ResizeOnLoad, 104);
        Click(d, 139); // "Device Dependent"
        EXPECT_EQ(settings.CopyClipbdFmt, 139);
        Click(d, kIoEnableUndo); // a check box: nothing until OK
        EXPECT_EQ(settings.EnableUndo, 1);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(RunInterfaceOptions());
    // 111, 101 and 140 are the values the fixture starts with. They come back although each click
    // had already written to the settings.
    EXPECT_EQ(settings.DropTo, 111);
    EXPECT_EQ(settings.ResizeOnLoad, 101);
    EXPECT_EQ(settings.CopyClipbdFmt, 140);
    EXPECT_EQ(settings.EnableUndo, 1);
    // With the position mode untouched, neither the clicks nor Cancel may call the effects, not
    // even to place the window again.
    EXPECT_TRUE(effects.empty());
}

TEST_F(OptionsDialogTest, CenterMovesTheMainWindowAtOnceAndCancelMovesItBack) {
    RECT before = MainRect();
    RECT during{};
    bool focusInDialog = false;
    steering::QueueDialogScript(kInterfaceOptionsDialog, [&](HWND d) {
        Click(d, 110); // "Center"
        // Read while the dialog is still open: the move belongs to the click, and after Cancel it
        // would no longer be visible.
        GetWindowRect(mainWindow, &during);
        // The host's move can take the activation, so the dialog must have it back, with the focus
        // on the button just clicked.
        focusInDialog = GetFocus() == GetDlgItem(d, 110) && GetActiveWindow() == d;
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(RunInterfaceOptions());
    // 312 and 234 are the numbers the recording host uses for "Center".
    EXPECT_EQ(during.left, 312);
    EXPECT_EQ(during.top, 234);
    EXPECT_TRUE(focusInDialog);
    EXPECT_EQ(settings.PosMode, 105);
    RECT after = MainRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(OptionsDialogTest, ClosingTheDialogIsACancel) {
    steering::QueueDialogScript(kInterfaceOptionsDialog, [](HWND d) {
        Click(d, 109);
        Click(d, 114);
        // Sent, so the close is handled before the call returns; Pump then works off what is left
        // in the queue.
        SendMessage(d, WM_CLOSE, 0, 0);
        Pump(d);
    });
    EXPECT_FALSE(RunInterfaceOptions());
    EXPECT_EQ(settings.PosMode, 105);
    EXPECT_EQ(settings.DropTo, 111);
    EXPECT_EQ(MainRect().left, 60);
}

TEST_F(OptionsDialogTest, OkStoresTheCheckBoxesWithTheirEffects) {
    // Set to 0 so that the click below turns it on. The other boxes start from the fixture's
    // values, and each click flips one.
    settings.AutoQuantize = 0;
    steering::QueueDialogScript(kInterfaceOptionsDialog, [](HWND d) {
        Click(d, kIoEnableUndo);     // off
        Click(d, kIoShowScrollBars); // off
        Click(d, kIoThickFrame);     // off
        Click(d, kIoAnimateFrame);   // off
        Click(d, kIoConfirmSaves);   // off
        Click(d, kIoPopupIcon);      // on
        Click(d, kIoThumbnails);     // off
        Click(d, kIoAutoQuantize);   // on
        Click(d, 112);
        Click(d, IDOK);
    });
    EXPECT_TRUE(RunInterfaceOptions());
    EXPECT_EQ(settings.EnableUndo, 0);
    EXPECT_EQ(settings.ShowSBars, 0);
    EXPECT_EQ(settings.ThickAreaFrame, 0);
    // Frame animation, save warnings, the popup icon and thumbnails are stored without an entry in
    // `effects`.
    EXPECT_EQ(settings.AnimateAreaFrame, 0);
    EXPECT_EQ(settings.WarnAllSaves, 0);
    EXPECT_EQ(settings.PopupIcon, 1);
    EXPECT_EQ(settings.ShowThumbsIcon, 0);
    EXPECT_EQ(settings.AutoQuantize, 1);
    // Neither this box nor the legend box was clicked. Both stay on, which is why "fit" and
    // "legends" are expected below.
    EXPECT_EQ(settings.AutoResize, 1);
    EXPECT_EQ(settings.ShowToolBarLegend, 1);
    EXPECT_EQ(settings.DropTo, 112);
    // Undo follows, the window is fitted (auto-resize on), the bars go, the frame thins,
    // the legend timer is checked, and the quantizing check runs last.
    EXPECT_EQ(effects, (std::vector<std::string>{"undo off", "fit", "bars off", "thin", "legends",
                                                 "quantize"}));
}

// Three runs in a row, each starting from what the one before stored.
TEST_F(OptionsDialogTest, MemoryOptionsStoreTheModeAndTheNormalisedDirectory) {
    settings.UseTmpFiles = 1;
    settings.TmpPath = "./";
    steering::QueueDialogScript(kMemoryOptionsDialog, [](HWND d) {
        EXPECT_EQ(TextOf(d), "Memory Options");
        EXPECT_TRUE(Checked(d, kMoTempFiles));
        EXPECT_EQ(ItemText(d, kMoTempPath), "./");
        Click(d, kMoMainMemory);
        EXPECT_TRUE(Enabled(d, kMoTempPath)); // usable in both modes
        // The doubled slash at the end is cut to one on OK: "/var/tmp//" becomes "/var/tmp/".
        SetDlgItemText(d, kMoTempPath, "/var/tmp//");
        Click(d, 998);
        Click(d, IDOK);
    });
    EXPECT_TRUE(RunMemoryOptions());
    EXPECT_EQ(settings.UseTmpFiles, 0);
    EXPECT_EQ(settings.TmpPath, "/var/tmp/");
    EXPECT_EQ(helpTopics, std::vector<int>{kMemoryOptionsHelp});

    steering::QueueDialogScript(kMemoryOptionsDialog, [](HWND d) {
        // The first run changed the mode from 1 to 0, so the dialog now opens on main memory.
        EXPECT_TRUE(Checked(d, kMoMainMemory));
        Click(d, kMoTempFiles);
        SetDlgItemText(d, kMoTempPath, "");
        Click(d, IDCANCEL);
    });
    // Cancel drops the mode and the emptied directory alike.
    EXPECT_FALSE(RunMemoryOptions());
    EXPECT_EQ(settings.UseTmpFiles, 0);
    EXPECT_EQ(settings.TmpPath, "/var/tmp/");

    steering::QueueDialogScript(kMemoryOptionsDialog, [](HWND d) {
        SetDlgItemText(d, kMoTempPath, "");
        Click(d, IDOK);
    });
    EXPECT_TRUE(RunMemoryOptions());
    // An empty directory is not stored as such but becomes the current one.
    EXPECT_EQ(settings.TmpPath, "./");
}

TEST_F(OptionsDialogTest, DeviceCapsOnAPaletteDisplay) {
    steering::SetDisplayProfile(steering::Profile640x480Palette());
    std::vector<std::string> shown;
    steering::QueueDialogScript(kDeviceCapsDialog, [&](HWND d) {
        EXPECT_EQ(TextOf(d), "Device Caps");
        // The value fields have consecutive ids, so an index in `shown` is the id less
        // kDcFirstValue.
        for (int id = kDcFirstValue; id < kDcFirstValue + kDcValues; ++id)
            shown.push_back(ItemText(d, id));
        Click(d, 998);
        Click(d, IDOK);
    });
    EXPECT_TRUE(RunDeviceCaps());
    // The first value is printed in decimal: 778 is the 0x30A that the test of the texts uses.
    // Values 7 to 9 hold numbers here because value 6 is "YES".
    EXPECT_EQ(shown, (std::vector<std::string>{"778", "640", "480", "8", "1", "20", "YES", "256",
                                               "20", "18", "REGNS", "YES", "YES"}));
    EXPECT_EQ(helpTopics, std::vector<int>{kDeviceCapsHelp});
}

TEST_F(OptionsDialogTest, DeviceCapsOnATrueColourDisplay) {
    // No profile is chosen, so this is the fixture's own display, 1024 wide with 24 bits.
    std::vector<std::string> shown;
    steering::QueueDialogScript(kDeviceCapsDialog, [&](HWND d) {
        for (int id = kDcFirstValue; id < kDcFirstValue + kDcValues; ++id)
            shown.push_back(ItemText(d, id));
        SendMessage(d, WM_CLOSE, 0, 0); // the close box ends it too
        Pump(d);
    });
    RunDeviceCaps();
    // An ASSERT, because the lines below index the vector and must not run on a short one.
    ASSERT_EQ(shown.size(), size_t(kDcValues));
    EXPECT_EQ(shown[1], "1024");
    EXPECT_EQ(shown[3], "24");
    EXPECT_EQ(shown[6], "NO");
    // Without a palette, value 6 is "NO" and the three numbers after it are replaced by dashes.
    EXPECT_EQ(shown[7], "-----");
    EXPECT_EQ(shown[8], "-----");
    EXPECT_EQ(shown[9], "-----");
    EXPECT_TRUE(steering::OpenedDialogs().size() >= 1);
}

// Needs no fixture: DeviceCapsTexts turns a plain struct into the texts without opening a window.
TEST(DeviceCapsTexts, ClippingAndRasterCapabilities) {
    DisplayCaps c{0x30A, 800, 600, 4, 4, 16, 0, 0, 0, 0, 0};
    auto t = DeviceCapsTexts(c);
    EXPECT_EQ(t[10], "NO CLIP");
    EXPECT_EQ(t[11], "NO");
    EXPECT_EQ(t[12], "NO");
    c.clipCaps = 1;
    // One raster bit turns text 11 to "YES" and leaves 12 at "NO", so the two depend on different
    // bits.
    c.rasterCaps = RC_DI_BITMAP;
    t = DeviceCapsTexts(c);
    EXPECT_EQ(t[10], "RECTS");
    EXPECT_EQ(t[11], "YES");
    EXPECT_EQ(t[12], "NO");
    EXPECT_EQ(t[4], "4");
}
} // namespace
