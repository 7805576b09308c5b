// The interface scale: dialogs, frames and interface fonts grow by the scale the program
// runs at (1 in the usual run, 2 in platform_gui_dialogs_at_scale_2), while the display's
// pixels per inch, which size the text drawn into pictures, stay those of 96 dpi.
#include "gui_fixture.h"

#include <cstdlib>

using namespace guitest;

namespace {
INT_PTR Plain(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class DialogScaleTest : public GuiTest {};
} // namespace

TEST_F(DialogScaleTest, DialogsFramesAndInterfaceFontsFollowTheScale) {
    const int s = InterfaceScale();
    if (const char* expected = std::getenv("TAMSO_EXPECTED_INTERFACE_SCALE")) {
        ASSERT_EQ(s, std::atoi(expected));
    }
    DialogTemplate t;
    t.caption = "Scaled";
    t.cx = 121;
    t.cy = 61;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.controls.push_back({"BUTTON", "OK", 101, 7, 5, 41, 15, BS_PUSHBUTTON | WS_TABSTOP});
    RegisterDialogResource(9400, t);
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND d = CreateDialogParam(GetAppInstance(), MAKEINTRESOURCE(9400), owner, Plain, 0);
    ASSERT_NE(d, nullptr);

    // Exactly the scale-1 geometry times the scale: 6 x 13 base units at scale 1.
    RECT client{};
    GetClientRect(d, &client);
    EXPECT_EQ(client.right, MulDiv(121, 6, 4) * s);
    EXPECT_EQ(client.bottom, MulDiv(61, 13, 8) * s);
    RECT button{};
    GetWindowRect(GetDlgItem(d, 101), &button);
    POINT origin{0, 0};
    ClientToScreen(d, &origin);
    EXPECT_EQ(button.left - origin.x, MulDiv(7, 6, 4) * s);
    EXPECT_EQ(button.top - origin.y, MulDiv(5, 13, 8) * s);
    EXPECT_EQ(button.right - button.left, MulDiv(41, 6, 4) * s);
    EXPECT_EQ(button.bottom - button.top, MulDiv(15, 13, 8) * s);
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(d, &units));
    EXPECT_EQ(units.right, 6 * s);
    EXPECT_EQ(units.bottom, 13 * s);

    // Frames, captions, menu lines and scroll bars.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20 * s);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20 * s);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17 * s);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4 * s);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 4 * s);
    // The screen itself is not scaled.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);

    // The default font of a window is interface text; picture text is sized by the
    // display's pixels per inch, which stay 96.
    HDC dc = GetDC(owner);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_LE(tm.tmHeight, 16 * s);
    EXPECT_GT(tm.tmHeight, 16 * s - 8);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(owner, dc);
    DestroyWindow(d);
}
