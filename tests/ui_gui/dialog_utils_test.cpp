// The window-bound utilities: dialog placement and its memory, scroll controls,
// control colours, the style font and the common-dialog error report.
#include "base/message_boxes.h"
#include "platform/steering.h"
#include "platform/win_steering.h"
#include "settings/settings.h"
#include "ui/gui/dialog_utils.h"

#include <gtest/gtest.h>

namespace {
LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

constexpr int kDialog = 9200;
std::vector<bool> gestureEnds;
// Lives at namespace scope because both the dialog procedure, a plain function without captures,
// and the test scripts have to reach it.
ScrollControl control;

INT_PTR ScrollDlg(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        // Binds scroll bar 101 to label 102 with the range -10 to 20, start position 5 and page
        // step 4. The expected positions in the scroll test follow from these numbers.
        control.Init(d, 101, 102, -10, 20, 5, 4);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        EndDialog(d, IDOK);
        return TRUE;
    }
    return FALSE;
}

// Gives each test a fresh window layer, a 640x480 palette display, a main window at 100, 50 and a
// registered dialog with a scroll bar, a label and an OK button. The placement tests calculate
// with that origin and screen size, so changing either changes their expected values.
class DialogUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        steering::ResetWindowLayer();
        steering::SetDisplayProfile(steering::Profile640x480Palette());
        steering::UseManualClock(true);
        WNDCLASS wc{};
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = "UtilMain";
        RegisterClass(&wc);
        main = CreateWindow("UtilMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 300, 300,
                            nullptr, nullptr, GetAppInstance(), nullptr);
        messageBoxMainWindow = main;
        DialogTemplate t;
        t.caption = "Scroll";
        t.cx = 160;
        t.cy = 100;
        t.controls.push_back({"SCROLLBAR", "", 101, 10, 10, 100, 9, SBS_HORZ});
        t.controls.push_back({"STATIC", "", 102, 120, 10, 30, 9, SS_LEFT});
        t.controls.push_back({"BUTTON", "OK", IDOK, 100, 70, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
        RegisterDialogResource(kDialog, t);
        // Dialog offsets are kept in this global. Starting from defaults stops one test's
        // remembered position from moving the next test's dialogs.
        settings = Settings{};
        steering::ClearShownMessageBoxes();
    }
    void TearDown() override {
        // Cleared before the window layer is reset, so the global does not go on naming this
        // test's window.
        messageBoxMainWindow = nullptr;
        steering::ResetWindowLayer();
        steering::ResetDisplayProfile();
        steering::UseManualClock(false);
        // The version is global too, and the colour test leaves it at 3.10.
        SetPlatformVersion(3, 95);
    }
    HWND main = nullptr;
};

std::string Label(HWND d) {
    char buf[32];
    GetDlgItemText(d, 102, buf, sizeof buf);
    return buf;
}
} // namespace

TEST(DialogPlacementTest, ClampsToTheScreenEdges) {
    RECT main{400, 300, 700, 600};
    struct Case {
        int ox, oy, w, h, x, y;
    } cases[] = {
        {40, 40, 200, 100, 440, 340},   // fits
        {300, 40, 200, 100, 440, 340},  // would pass the right edge: flush with it
        {-500, -400, 200, 100, 0, 0},   // left and top of the screen
        {40, 200, 200, 100, 440, 380},  // bottom edge
    };
    // An offset is added to the main window's corner, then the result is held on the screen. In
    // the second row 400 + 300 = 700 would put the right edge at 900, so x becomes 640 - 200 =
    // 440. In the last row 300 + 200 = 500 is too low for a height of 100, so y becomes 480 - 100
    // = 380.
    for (const Case& c : cases) {
        POINT p = DialogPlacement(main, c.ox, c.oy, c.w, c.h, 640, 480);
        EXPECT_EQ(p.x, c.x) << c.ox;
        EXPECT_EQ(p.y, c.y) << c.oy;
    }
}

TEST_F(DialogUtilsTest, PlacesAndRemembersRelativeToTheMainWindow) {
    // The script has to be queued before DialogBox, which does not return until the dialog ends.
    // Capturing locals by reference works for the same reason: the script runs while this function
    // is still waiting.
    steering::QueueDialogScript(kDialog, [&](HWND d) {
        PlaceBigDialog(d); // 40, 40 from the main window
        RECT r;
        GetWindowRect(d, &r);
        EXPECT_EQ(r.left, 140);
        EXPECT_EQ(r.top, 90);
        SetWindowPos(d, nullptr, 170, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RememberSmallDialog(d);
        EndDialog(d, IDOK);
    });
    DialogBox(GetAppInstance(), MAKEINTRESOURCE(kDialog), main, ScrollDlg);
    // What is stored is the distance from the main window, not the screen position: 170 - 100 and
    // 120 - 50.
    EXPECT_EQ(settings.DlgX, 70);
    EXPECT_EQ(settings.DlgY, 70);
    // After the main window moves, the next small dialog keeps that offset.
    SetWindowPos(main, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    steering::QueueDialogScript(kDialog, [&](HWND d) {
        PlaceSmallDialog(d);
        RECT r;
        GetWindowRect(d, &r);
        // The main window is now at 20, 30, and the remembered 70, 70 is added to that.
        EXPECT_EQ(r.left, 90);
        EXPECT_EQ(r.top, 100);
        // A big offset off the right edge opens flush with it.
        settings.BigDlgX = 600;
        // The left edge would be at 20 + 600 = 620, too close to the 640 limit for the dialog's
        // width, so it is moved left until its right edge is at 640.
        PlaceBigDialog(d);
        GetWindowRect(d, &r);
        EXPECT_EQ(r.right, 640);
        EndDialog(d, IDOK);
    });
    DialogBox(GetAppInstance(), MAKEINTRESOURCE(kDialog), main, ScrollDlg);
}

TEST_F(DialogUtilsTest, ScrollControlFollowsTheCodes) {
    steering::QueueDialogScript(kDialog, [&](HWND d) {
        EXPECT_EQ(Label(d), "5");
        struct Case {
            int code, thumb, pos;
            bool end;
        } cases[] = {{SB_LINEDOWN, 0, 6, false},  {SB_LINEUP, 0, 5, false},   {SB_PAGEDOWN, 0, 9, false},
                     {SB_PAGEUP, 0, 5, false},    {SB_THUMBTRACK, 17, 17, false},
                     {SB_THUMBPOSITION, 99, 20, false}, {SB_TOP, 0, -10, false}, {SB_LINEUP, 0, -10, false},
                     {SB_BOTTOM, 0, 20, false},   {SB_ENDSCROLL, 0, 20, true}};
        // The rows form one sequence, each starting where the previous one stopped: 5, 6, 5, 9, 5,
        // 17, and then 20 because a thumb value of 99 is cut to the maximum. A line up at -10
        // stays there. Reordering the rows changes the expected positions.
        for (const Case& c : cases) {
            EXPECT_EQ(control.HandleScroll(c.code, c.thumb), c.end) << c.code;
            EXPECT_EQ(control.pos, c.pos) << c.code;
            // The stored position, the scroll bar's thumb and the label are three copies of one
            // value and must agree after every code.
            EXPECT_EQ(GetScrollPos(control.scrollWindow, SB_CTL), c.pos) << c.code;
            EXPECT_EQ(Label(d), std::to_string(c.pos)) << c.code;
        }
        // The position was 20, so narrowing the range must also pull it down to the new maximum.
        control.SetRange(0, 8);
        EXPECT_EQ(control.pos, 8);
        control.SetPos(3);
        EXPECT_EQ(Label(d), "3");
        EndDialog(d, IDOK);
    });
    DialogBox(GetAppInstance(), MAKEINTRESOURCE(kDialog), main, ScrollDlg);
}

TEST_F(DialogUtilsTest, ControlColoursDependOnTheVersionAndKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetPlatformVersion(3, 95);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    SetDialogFaceBrush(face);
    // Buttons and static texts get the face brush, while edit fields and message boxes get null.
    EXPECT_EQ(DialogControlColors(dc, CTLCOLOR_BTN), face);
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(DialogControlColors(dc, CTLCOLOR_STATIC), face);
    EXPECT_EQ(DialogControlColors(dc, CTLCOLOR_EDIT), nullptr);
    EXPECT_EQ(DialogControlColors(dc, CTLCOLOR_MSGBOX), nullptr);
    SetPlatformVersion(3, 10);
    // The face brush is still set here, so the null answer comes from the version alone.
    EXPECT_EQ(DialogControlColors(dc, CTLCOLOR_DLG), nullptr);
    // Detached before it is deleted, so the dialog code is not left with a dead handle.
    SetDialogFaceBrush(nullptr);
    DeleteObject(face);
    DeleteDC(dc);
}

TEST_F(DialogUtilsTest, StyleFontHeightFollowsLogPixels) {
    TextStyle s;
    s.points = 12;
    s.bold = 1;
    HFONT f = CreateStyleFont(s);
    ASSERT_NE(f, nullptr);
    LOGFONT lf;
    ASSERT_EQ(GetObject(f, sizeof lf, &lf), int(sizeof lf));
    // 12 * 96 / 72 = 16; the minus sign asks for character height rather than cell height.
    EXPECT_EQ(lf.lfHeight, -16); // 12 points at 96 pixels per inch
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfQuality, 1);
    EXPECT_EQ(lf.lfPitchAndFamily, 2);
    EXPECT_STREQ(lf.lfFaceName, "system");
    DeleteObject(f);
}

TEST_F(DialogUtilsTest, CommonDialogErrorsAreReportedWithTheirCode) {
    // Code 0 means that the user cancelled or nothing failed, so no box may appear.
    ReportCommonDialogErrorCode(0);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    ReportCommonDialogErrorCode(0x3002);
    // The second report takes no argument and has to fetch this code itself.
    SetCommDlgExtendedError(0x5000);
    ReportCommonDialogError();
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 2u);
    // The code is shown in hexadecimal without a prefix, so 0x3002 reads as 3002.
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text, "Error: invalid filename (3002)");
    EXPECT_EQ(steering::ShownMessageBoxes()[1].text, "Undocumented error (5000)");
    EXPECT_EQ(steering::ShownMessageBoxes()[1].caption, "Tamso 1.A/16");
    SetCommDlgExtendedError(0);
}
