// The plain view: the picture at 1:1 in the top-left corner, light grey around it, the
// window fitted to the picture.
#include "shell/commands.h"
#include "shell/file_commands.h"
#include "shell_fixture.h"

using View = ShellTest;

TEST_F(View, PaintsThePictureTopLeftAndGreyAround) {
    settings.AutoResize = 0; // keep the 320 x 400 window, larger than the picture
    ASSERT_TRUE(OpenByName(SampleBmp()));
    Pump();
    steering::Snapshot shot = steering::ReadWindowImage(hMainWnd);
    ASSERT_GT(shot.width, 240);
    ASSERT_GT(shot.height, 160);
    EXPECT_EQ(shot.at(0, 0), 0x285AAAu);     // sky at the top row
    EXPECT_EQ(shot.at(0, 159), 0xFFFFFFu);   // the white bar at the bottom left
    EXPECT_EQ(shot.at(239, 159), 0x000000u); // the black bar at the bottom right
    EXPECT_EQ(shot.at(240, 0), 0xC0C0C0u);   // right of the picture
    EXPECT_EQ(shot.at(0, 160), 0xC0C0C0u);   // below it
    EXPECT_EQ(shot.at(shot.width - 1, shot.height - 1), 0xC0C0C0u);
}

TEST_F(View, TheWindowFollowsThePicture) {
    ASSERT_TRUE(OpenByName(SampleBmp()));
    RECT client{};
    GetClientRect(hMainWnd, &client);
    EXPECT_EQ(client.right, 240);
    EXPECT_EQ(client.bottom, 160);
    DispatchCommand(163, 0); // empty again: back to 320 x 400
    RECT window{};
    GetWindowRect(hMainWnd, &window);
    EXPECT_EQ(window.right - window.left, 320);
    EXPECT_EQ(window.bottom - window.top, 400);
}

TEST_F(View, WithoutAPictureEverythingIsGrey) {
    Pump();
    steering::Snapshot shot = steering::ReadWindowImage(hMainWnd);
    ASSERT_GT(shot.width, 0);
    EXPECT_EQ(shot.at(0, 0), 0xC0C0C0u);
    EXPECT_EQ(shot.at(shot.width / 2, shot.height / 2), 0xC0C0C0u);
}

TEST_F(View, APositionModeOutOfRangeKeepsThePlace) {
    SetWindowPos(hMainWnd, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settings.PosMode = 999; // from a hand-edited settings file
    ASSERT_TRUE(OpenByName(SampleBmp()));
    RECT r{};
    GetWindowRect(hMainWnd, &r);
    EXPECT_EQ(r.left, 33);
    EXPECT_EQ(r.top, 44);
}
