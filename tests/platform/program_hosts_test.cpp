// The program hosts: a host that was never installed stops the process with a message
// naming it, instead of a feature that silently does nothing; the window host and the
// setting effects have a stand-in for programs without windows.
#include "fake_hosts.h"
#include "platform/program_hosts.h"

#include <gtest/gtest.h>

TEST(ProgramHosts, AHostNeverInstalledStopsWithItsName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        void (*use)();
        const char* name;
    } cases[] = {
        {[] {
             InstallHelpHost(nullptr);
             Help().OpenHelpTopic(1);
         },
         "the help host"},
        {[] {
             InstallAreaHost(nullptr);
             Area().SettleDetachedArea();
         },
         "the selection area host"},
        {[] {
             InstallDocumentHost(nullptr);
             Document().PictureChanged();
         },
         "the document host"},
        {[] {
             InstallUndoHost(nullptr);
             Undo().KeepUndoImage(nullptr);
         },
         "the undo host"},
        {[] {
             InstallColorPickHost(nullptr);
             uint32_t c = 0;
             ColorPick().PickRgbColor(nullptr, c);
         },
         "the colour picker host"},
        {[] {
             InstallSetupHost(nullptr);
             Setups().JpegSetup(nullptr);
         },
         "the setup host"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(c.use(), c.name);
}

TEST(ProgramHosts, WithoutWindowsTheWindowAndSettingEffectsDoNothing) {
    EXPECT_TRUE(DesktopHostsInstalled()); // the fakes every test starts with
    InstallWindowHost(nullptr);
    InstallSettingEffectsHost(nullptr);
    EXPECT_FALSE(DesktopHostsInstalled());
    Windows().EndFullScreen();
    Windows().InterfaceHeld(true);
    SettingEffects().FitWindow();
    SettingEffects().AreaFrameChanged(true);
    EXPECT_TRUE(fakes::windows().locks.empty()); // the fakes are not reached any more
    fakes::InstallFakeHosts();
    EXPECT_TRUE(DesktopHostsInstalled());
}
