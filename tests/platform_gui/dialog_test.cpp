// Dialogs from templates: the modal loop and how it ends, the owner and other windows
// meanwhile, controls where the template puts them, notifications and control messages.
#include "gui_fixture.h"

#include <string>

using namespace guitest;

namespace {
// Ties together the registered template, the queued script and the DialogBox call; all three must
// use the same number.
constexpr int kDialog = 9100;

// Filled by TestDlgProc and read after the dialog has ended. Scroll codes are stored with 1000
// added, and SetUp empties the list for each test.
std::vector<std::pair<int, int>> notifications; // (id, code)
// The control that WM_INITDIALOG named as the first to get the focus.
int initFocusId = 0;
bool colorControls = false; // answer WM_CTLCOLOR with the button face

// Records what the controls report and ends the dialog for OK, Cancel and button 106, with the
// button's id as the result. Messages it answers with FALSE get the standard dialog handling,
// which is how WM_CLOSE turns into a Cancel.
INT_PTR TestDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        // wParam holds the window about to get the focus. Returning TRUE below accepts that
        // choice; FALSE would mean the procedure had set the focus itself.
        initFocusId = GetDlgCtrlID(HWND(wp));
        // Gives the scroll bar a range, so that the position 50 set in a later test is a valid
        // one.
        SendDlgItemMessage(dlg, 112, SBM_SETRANGE, 0, 100);
        return TRUE;
    case WM_COMMAND: {
        int id = GET_WM_COMMAND_ID(wp, lp), code = GET_WM_COMMAND_CMD(wp, lp);
        notifications.push_back({id, code});
        // Scripts can end the dialog by posting WM_COMMAND with one of these ids, without pressing
        // a real button.
        if (id == IDOK || id == IDCANCEL || id == 106) EndDialog(dlg, id);
        return TRUE;
    }
    case WM_CTLCOLOR:
        // A brush handle returned here paints the control's background; 0 leaves the colours to
        // the default handling.
        return colorControls ? INT_PTR(GetSysColorBrush(COLOR_BTNFACE)) : 0;
    case WM_HSCROLL:
        // SB_LINEUP and BN_CLICKED are both 0, so without the offset a scroll step would look like
        // a click.
        notifications.push_back({GetDlgCtrlID(HWND(lp)), 1000 + GET_WM_SCROLL_CODE(wp, lp)});
        return TRUE;
    default: return FALSE;
    }
}

// Positions and sizes are in dialog units, and the tests derive their pixel values from them. Tab
// order follows the order of the add calls, so moving a line changes what the Tab test sees.
void RegisterTestDialog() {
    DialogTemplate t;
    t.caption = "Test Dialog";
    t.x = 20;
    t.y = 20;
    t.cx = 200;
    t.cy = 120;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    auto add = [&](const char* cls, const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
        t.controls.push_back({cls, text, id, x, y, cx, cy, style});
    };
    add("EDIT", "", 101, 10, 10, 60, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    add("BUTTON", "&Check", 102, 10, 26, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    // WS_GROUP starts the radio group here, and the next WS_GROUP, on the OK button, ends it.
    // Checking one of 103 to 105 therefore clears the other two. Of the three only this one is a
    // tab stop.
    add("BUTTON", "One", 103, 10, 40, 40, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    add("BUTTON", "Two", 104, 10, 52, 40, 10, BS_AUTORADIOBUTTON);
    add("BUTTON", "Three", 105, 10, 64, 40, 10, BS_AUTORADIOBUTTON);
    add("BUTTON", "OK", IDOK, 140, 10, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON);
    add("BUTTON", "Cancel", IDCANCEL, 140, 28, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    add("BUTTON", "&Other", 106, 140, 46, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    // LBS_SORT orders the entries, so an index in this list is not the order of adding. The combo
    // box below has no such style and keeps the order of adding.
    add("LISTBOX", "", 110, 80, 10, 50, 40, WS_TABSTOP | LBS_NOTIFY | LBS_SORT | WS_VSCROLL);
    add("COMBOBOX", "", 111, 80, 56, 50, 60, WS_TABSTOP | CBS_DROPDOWNLIST);
    add("SCROLLBAR", "", 112, 10, 80, 100, 9, SBS_HORZ);
    // A plain black rectangle with exact edges, which the layout test looks for in the picture.
    add("STATIC", "", 113, 120, 80, 20, 10, SS_BLACKRECT);
    RegisterDialogResource(kDialog, t);
}

// Gives every test a freshly registered dialog, cleared records and a visible owner window. A test
// passes its actions to Run as a script and checks the result and the records afterwards.
class DialogTest : public GuiTest {
protected:
    void SetUp() override {
        // The base class is set up first, because the owner window is created with its helpers.
        GuiTest::SetUp();
        RegisterTestDialog();
        notifications.clear();
        colorControls = false;
        owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
        Drain();
    }
    // Returns the value the dialog ended with. The script gets the dialog's window and has to
    // bring about its end, by a key, a click, a posted message or EndDialog, or DialogBox would
    // not return.
    INT_PTR Run(steering::DialogScript script) {
        // Queued before DialogBox, which does not come back until the dialog is over.
        steering::QueueDialogScript(kDialog, std::move(script));
        return DialogBox(GetAppInstance(), MAKEINTRESOURCE(kDialog), owner, TestDlgProc);
    }
    HWND owner = nullptr;
};
} // namespace

// The key goes to the edit field, not to the button, so the dialog itself has to find the button
// with BS_DEFPUSHBUTTON.
TEST_F(DialogTest, EnterPressesTheDefaultButton) {
    EXPECT_EQ(Run([](HWND d) { steering::PressKey(GetDlgItem(d, 101), VK_RETURN); }), IDOK);
    EXPECT_EQ(initFocusId, 101);
}

TEST_F(DialogTest, EscapeCancels) {
    EXPECT_EQ(Run([](HWND d) { steering::PressKey(GetDlgItem(d, 101), VK_ESCAPE); }), IDCANCEL);
}

TEST_F(DialogTest, AButtonEndsItWithItsId) {
    EXPECT_EQ(Run([](HWND d) { steering::ClickButton(GetDlgItem(d, 106)); }), 106);
    EXPECT_EQ(notifications.back(), (std::pair<int, int>{106, BN_CLICKED}));
}

// The label "&Other" claims the letter O. "OK" also starts with it but has no ampersand, so the
// result must be 106 even though the key is sent to the OK button.
TEST_F(DialogTest, MnemonicPressesItsButton) {
    EXPECT_EQ(Run([](HWND d) { steering::PressKey(GetDlgItem(d, IDOK), 'O', false, false, true); }), 106);
}

TEST_F(DialogTest, CloseBoxCancels) {
    // TestDlgProc does not handle WM_CLOSE, so the result comes from the default handling, which
    // sends IDCANCEL as a command.
    EXPECT_EQ(Run([](HWND d) { PostMessage(d, WM_CLOSE, 0, 0); }), IDCANCEL);
}

// The dialog ends only if the owner's timer messages are delivered while the modal loop runs, so a
// loop that served the dialog alone would hang here.
TEST_F(DialogTest, OwnerIsDisabledWhileOtherWindowsKeepTheirTimers) {
    SetTimer(owner, 2, 100, nullptr);
    bool ownerEnabledInside = true;
    // Drops the messages of the set-up, so the first activation change found below belongs to the
    // dialog.
    Log().clear();
    HWND dialog = nullptr;
    // The owner's timer runs inside the modal loop; its first tick ends the dialog.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        // dialog is null until the script has run, so a tick that comes earlier is ignored and
        // does not post to a null window.
        if (h == owner && m == WM_TIMER && dialog) PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return false;
    };
    Run([&](HWND d) {
        dialog = d;
        ownerEnabledInside = IsWindowEnabled(owner);
        EXPECT_EQ(GetActiveWindow(), d);
    });
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_GE(Messages(owner, {WM_TIMER}).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), owner);
    // The owner heard that it lost and regained activation.
    std::vector<int> states;
    for (const Received& r : Log())
        if (r.hwnd == owner && r.message == WM_ACTIVATE) states.push_back(GET_WM_ACTIVATE_STATE(r.wParam, r.lParam));
    // At least one loss and one return are expected; the first entry must be the loss, the last
    // the return.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), WA_INACTIVE);
    EXPECT_NE(states.back(), WA_INACTIVE);
}

// Three Tabs lead from the edit field over the check box and the first radio button to OK. The
// buttons 104 and 105 are passed over because they have no WS_TABSTOP.
TEST_F(DialogTest, TabMovesThroughTheTabStops) {
    std::vector<int> focus;
    Run([&](HWND d) {
        focus.push_back(GetDlgCtrlID(GetFocus()));
        for (int i = 0; i < 3; ++i) {
            steering::PressKey(GetFocus(), VK_TAB);
            // The script handles the waiting messages itself, so each Tab has taken effect before
            // the focus is read again. IsDialogMessage must see them first, as it is what turns
            // Tab into a focus move; the rest is dispatched normally.
            steering::ProcessPendingEvents();
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                if (!IsDialogMessage(d, &m)) {
                    TranslateMessage(&m);
                    DispatchMessage(&m);
                }
            focus.push_back(GetDlgCtrlID(GetFocus()));
        }
        // Ends the dialog directly, without a command, so no button takes part.
        EndDialog(d, IDCANCEL);
    });
    EXPECT_EQ(focus, (std::vector<int>{101, 102, 103, IDOK}));
}

// Setting the text from the program leaves the modified flag clear and sends no EN_CHANGE. The one
// typed character sets the flag and accounts for the single notification counted at the end.
TEST_F(DialogTest, ProgramTextGivesNoChangeNotificationButTypingDoes) {
    Run([](HWND d) {
        SetDlgItemText(d, 101, "12");
        EXPECT_FALSE(SendDlgItemMessage(d, 101, EM_GETMODIFY, 0, 0));
        steering::TypeText(GetDlgItem(d, 101), "3");
        EXPECT_TRUE(SendDlgItemMessage(d, 101, EM_GETMODIFY, 0, 0));
        PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    int changes = 0;
    for (auto& n : notifications)
        if (n.first == 101 && n.second == EN_CHANGE) ++changes;
    EXPECT_EQ(changes, 1);
}

TEST_F(DialogTest, DialogIntegers) {
    Run([](HWND d) {
        struct Case {
            const char* text;
            BOOL isSigned;
            // Blanks around the number are accepted. A minus sign in an unsigned read, letters, an
            // empty field, trailing letters and a number too large for an int all fail, and a
            // failure gives the value 0.
            bool ok;
            int value;
        } cases[] = {{" 42 ", FALSE, true, 42}, {"-5", TRUE, true, -5}, {"-5", FALSE, false, 0},
                     {"abc", TRUE, false, 0},   {"", FALSE, false, 0},  {"12x", FALSE, false, 0},
                     {"99999999999", TRUE, false, 0}};
        for (const Case& c : cases) {
            SetDlgItemText(d, 101, c.text);
            // Starts as TRUE, so a failed read has to write FALSE for the check to pass.
            BOOL ok = TRUE;
            int v = int(GetDlgItemInt(d, 101, &ok, c.isSigned));
            EXPECT_EQ(bool(ok), c.ok) << c.text;
            EXPECT_EQ(v, c.value) << c.text;
        }
        // The value travels as unsigned; the TRUE at the end has it written as -7 and not as
        // 4294967289.
        SetDlgItemInt(d, 101, UINT(-7), TRUE);
        char buf[16];
        GetDlgItemText(d, 101, buf, sizeof buf);
        EXPECT_STREQ(buf, "-7");
        EndDialog(d, IDOK);
    });
}

TEST_F(DialogTest, ButtonsRadiosListsAndCombos) {
    Run([](HWND d) {
        // Checks 104 and clears the rest of the range 103 to 105.
        CheckRadioButton(d, 103, 105, 104);
        EXPECT_EQ(IsDlgButtonChecked(d, 104), 1u);
        EXPECT_EQ(IsDlgButtonChecked(d, 103), 0u);
        steering::ClickButton(GetDlgItem(d, 105)); // auto radios clear the rest of the group
        EXPECT_EQ(IsDlgButtonChecked(d, 105), 1u);
        EXPECT_EQ(IsDlgButtonChecked(d, 104), 0u);
        for (const char* s : {"pear", "Apple", "banana"})
            SendDlgItemMessage(d, 110, LB_ADDSTRING, 0, LPARAM(s));
        char buf[32];
        SendDlgItemMessage(d, 110, LB_GETTEXT, 0, LPARAM(buf));
        EXPECT_STREQ(buf, "Apple"); // sorted without regard to case
        EXPECT_EQ(SendDlgItemMessage(d, 110, LB_GETCOUNT, 0, 0), 3);
        // Adding entries selects nothing, so there is no current entry until one is set.
        EXPECT_EQ(SendDlgItemMessage(d, 110, LB_GETCURSEL, 0, 0), LB_ERR);
        // Index 2 is "pear" in the sorted list. This selection by the program is the one that must
        // not be reported.
        SendDlgItemMessage(d, 110, LB_SETCURSEL, 2, 0);
        EXPECT_EQ(SendDlgItemMessage(d, 110, LB_GETCURSEL, 0, 0), 2);
        for (const char* s : {"System", "DejaVu Sans", "Courier"})
            SendDlgItemMessage(d, 111, CB_ADDSTRING, 0, LPARAM(s));
        // The search for -1 starts at the first entry and ignores case. "deja" is enough as the
        // beginning of "DejaVu Sans", while the exact search below needs the whole text.
        EXPECT_EQ(SendDlgItemMessage(d, 111, CB_FINDSTRING, WPARAM(-1), LPARAM("deja")), 1);
        EXPECT_EQ(SendDlgItemMessage(d, 111, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("system")), 0);
        EXPECT_EQ(SendDlgItemMessage(d, 111, CB_FINDSTRING, WPARAM(-1), LPARAM("x")), CB_ERR);
        EXPECT_EQ(SendDlgItemMessage(d, 111, CB_GETCURSEL, 0, 0), CB_ERR);
        // The list entry is also double-clicked, which gives the LBN_DBLCLK expected below; the
        // combo entry is just selected.
        steering::SelectListItem(GetDlgItem(d, 110), 1, true);
        steering::SelectListItem(GetDlgItem(d, 111), 2);
        PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    auto has = [](int id, int code) {
        return std::find(notifications.begin(), notifications.end(), std::pair<int, int>{id, code}) !=
               notifications.end();
    };
    EXPECT_TRUE(has(105, BN_CLICKED));
    EXPECT_TRUE(has(110, LBN_SELCHANGE));
    EXPECT_TRUE(has(110, LBN_DBLCLK));
    EXPECT_TRUE(has(111, CBN_SELCHANGE));
    // The program's own LB_SETCURSEL gave no LBN_SELCHANGE before the user's one.
    int selchanges = 0;
    for (auto& n : notifications)
        if (n == std::pair<int, int>{110, LBN_SELCHANGE}) ++selchanges;
    EXPECT_EQ(selchanges, 1);
}

// The numbers hold for interface scale 1. The rectangle at 120, 80 with size 20 x 10 lands at 120
// * 6 / 4 = 180 and 80 * 13 / 8 = 130; it is 30 wide and 16 high, from 16.25. The client area of
// 200 x 120 units becomes 300 x 195.
TEST_F(DialogTest, ControlsSitWhereTheTemplatePutsThem) {
    Run([this](HWND d) {
        // Dialog units: x * 6 / 4, y * 13 / 8 pixels.
        RECT r = steering::ControlRect(GetDlgItem(d, 113));
        EXPECT_EQ(r.left, 180);
        EXPECT_EQ(r.top, 130);
        EXPECT_EQ(r.right - r.left, 30);
        EXPECT_EQ(r.bottom - r.top, 16);
        RECT c;
        GetClientRect(d, &c);
        EXPECT_EQ(c.right, 300);
        EXPECT_EQ(c.bottom, 195);
        // The dialog opens at its template position from the owner's client origin.
        RECT w;
        // The window's outer corner is compared, in screen coordinates, so the owner's client
        // origin is converted to them first.
        GetWindowRect(d, &w);
        POINT o{0, 0};
        ClientToScreen(owner, &o);
        EXPECT_EQ(w.left, o.x + 30);
        EXPECT_EQ(w.top, o.y + 33); // 20 * 13 / 8 = 32.5, rounded as MulDiv does
        // What the user sees: the black rectangle exactly there, the face colour around it.
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        // The waiting messages are dispatched before this, so that pending paint messages have
        // been handled when the picture is taken.
        steering::Snapshot s = steering::ReadWindowImage(d);
        ASSERT_EQ(s.width, 300);
        EXPECT_EQ(s.at(180, 130), 0x000000u);
        // The last pixel inside is 180 + 30 - 1 = 209 across and 130 + 16 - 1 = 145 down. The
        // three checks after it sit one pixel outside the right, left and bottom edges and catch
        // an error of a single pixel.
        EXPECT_EQ(s.at(209, 145), 0x000000u);
        EXPECT_EQ(s.at(210, 145), 0xC0C0C0u);
        EXPECT_EQ(s.at(179, 130), 0xC0C0C0u);
        EXPECT_EQ(s.at(180, 146), 0xC0C0C0u);
        // The OK button is drawn inside its rectangle and not outside.
        RECT ok = steering::ControlRect(GetDlgItem(d, IDOK));
        EXPECT_EQ(ok.left, 210);
        EXPECT_EQ(ok.top, 16);
        // Counts the pixels that are not the face colour, so the test needs no exact knowledge of
        // how a button is drawn.
        int differing = 0;
        for (int y = ok.top; y < ok.bottom; ++y)
            for (int x = ok.left; x < ok.right; ++x) differing += s.at(x, y) != 0xC0C0C0u;
        EXPECT_GT(differing, 20);
        EXPECT_EQ(s.at(ok.left - 2, ok.top + 5), 0xC0C0C0u);
        EndDialog(d, IDOK);
    });
}

TEST_F(DialogTest, ScrollBarControlsNotifyWithTheirCodes) {
    Run([](HWND d) {
        HWND bar = GetDlgItem(d, 112);
        // Puts the thumb in the middle of the range, so a step in either direction is possible.
        SetScrollPos(bar, SB_CTL, 50, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
        RECT r = steering::ControlRect(bar);
        // Two pixels from the left edge and halfway down is inside the arrow, whatever the height
        // of the bar.
        steering::MouseDown(bar, 2, (r.bottom - r.top) / 2); // the left arrow
        steering::MouseUp(bar, 2, (r.bottom - r.top) / 2);
        PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    std::vector<int> codes;
    for (auto& n : notifications)
        if (n.first == 112) codes.push_back(n.second - 1000);
    // Pressing the arrow gives the step and releasing it gives SB_ENDSCROLL. A horizontal bar uses
    // the same code for left as a vertical one for up.
    EXPECT_EQ(codes, (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(DialogTest, MissingTemplateFails) {
    // No template has this number, so DialogBox returns -1. The owner must come out enabled, or
    // the program could no longer be used after the failure.
    EXPECT_EQ(DialogBox(GetAppInstance(), MAKEINTRESOURCE(4242), owner, TestDlgProc), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Right and Down give the same code, as do Left and Up, and each key press is closed by its own
// SB_ENDSCROLL. The test procedure never moves the bar, so the codes come even when the position
// does not change.
TEST_F(DialogTest, AFocusedScrollBarControlTakesTheScrollKeys) {
    Run([](HWND d) {
        HWND bar = GetDlgItem(d, 112);
        SetFocus(bar);
        for (int vk : {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_END})
            steering::PressKey(bar, vk);
        PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    std::vector<int> codes;
    for (auto& n : notifications)
        if (n.first == 112) codes.push_back(n.second - 1000);
    const int E = SB_ENDSCROLL;
    EXPECT_EQ(codes, (std::vector<int>{SB_LINEDOWN, E, SB_LINEUP, E, SB_LINEDOWN, E, SB_LINEUP, E,
                                       SB_PAGEDOWN, E, SB_PAGEUP, E, SB_TOP, E, SB_BOTTOM, E}));
}

namespace {
// Counts the pixels whose mean of red, green and blue is under the limit. The face colour 0xC0C0C0
// has the level 192, so a limit of 170 leaves the background out.
int DarkPixels(const steering::Snapshot& s, int below) {
    int n = 0;
    for (uint32_t p : s.pixels) {
        int level = (int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF)) / 3;
        n += level < below;
    }
    return n;
}
// Sizes are compared as well, since equal pixel data alone would not prove equal pictures.
bool Differ(const steering::Snapshot& a, const steering::Snapshot& b) {
    return a.width != b.width || a.height != b.height || a.pixels != b.pixels;
}
} // namespace

TEST_F(DialogTest, SystemColoursAreClassicUnderALightPaletteAndTheDesktopsUnderADarkOne) {
    const struct {
        int index;
        COLORREF classic;
    } colours[] = {{COLOR_BTNFACE, RGB(192, 192, 192)}, {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                   {COLOR_WINDOW, RGB(255, 255, 255)},  {COLOR_MENU, RGB(255, 255, 255)},
                   {COLOR_HIGHLIGHT, RGB(0, 0, 128)},   {COLOR_GRAYTEXT, RGB(128, 128, 128)},
                   {COLOR_INFOTEXT, RGB(0, 0, 255)},    {COLOR_INFOBK, RGB(255, 255, 0)}};
    // The table is checked before and after the dark palette, so it also shows that switching back
    // restores every colour in it.
    for (const auto& c : colours) EXPECT_EQ(GetSysColor(c.index), c.classic) << c.index;
    // Light means a mean of at least 128. The dark colours come from the desktop, so the test asks
    // for light text on dark ground and not for exact values.
    auto light = [](COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 >= 128; };
    steering::UseDarkDesktopPalette(true);
    EXPECT_FALSE(light(GetSysColor(COLOR_BTNFACE)));
    EXPECT_FALSE(light(GetSysColor(COLOR_WINDOW)));
    EXPECT_FALSE(light(GetSysColor(COLOR_MENU)));
    EXPECT_TRUE(light(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_TRUE(light(GetSysColor(COLOR_BTNTEXT)));
    EXPECT_TRUE(light(GetSysColor(COLOR_MENUTEXT)));
    // The legends too, even where the palette keeps its light tooltip colours.
    EXPECT_FALSE(light(GetSysColor(COLOR_INFOBK)));
    EXPECT_TRUE(light(GetSysColor(COLOR_INFOTEXT)));
    // The brushes follow.
    LOGBRUSH lb{};
    // Reads the colour out of the brush itself, as a brush kept from before the switch would still
    // paint the old one.
    GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
    // The palette applies beyond this dialog, so it is set back before the test ends.
    steering::UseDarkDesktopPalette(false);
    for (const auto& c : colours) EXPECT_EQ(GetSysColor(c.index), c.classic) << c.index;
    GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
}

TEST_F(DialogTest, GrayedAndMnemonicControlsShowIt) {
    // TestDlgProc now answers WM_CTLCOLOR with a brush, the case in which the gray of a disabled
    // label could be lost.
    colorControls = true; // the control colours of the dialog must not hide the gray
    Run([](HWND d) {
        HWND check = GetDlgItem(d, 102), radio = GetDlgItem(d, 104);
        // A grayed label loses its black ink.
        steering::Snapshot enabled = steering::ReadWindowImage(radio);
        EnableWindow(radio, FALSE);
        steering::Snapshot grayed = steering::ReadWindowImage(radio);
        // Black ink lies under the limit of 40, and the classic gray of 128 does not. Once
        // disabled, the label must have nothing under 40 but still enough under 170, which shows
        // it is gray and not gone.
        EXPECT_GT(DarkPixels(enabled, 40), 10);
        EXPECT_EQ(DarkPixels(grayed, 40), 0) << "a grayed radio button's text is still black";
        EXPECT_GT(DarkPixels(grayed, 170), 10) << "a grayed radio button's text is gone";
        // The mnemonic letter is underlined: "&Check" and "Check" look different.
        SetFocus(GetDlgItem(d, IDOK));
        steering::Snapshot marked = steering::ReadWindowImage(check);
        // The new text has the same letters without the ampersand, so the underline is what
        // remains to tell the pictures apart.
        SetWindowText(check, "Check");
        steering::Snapshot plain = steering::ReadWindowImage(check);
        EXPECT_TRUE(Differ(marked, plain)) << "no underline under the mnemonic";
        PostMessage(d, WM_COMMAND, IDOK, 0);
    });
}
