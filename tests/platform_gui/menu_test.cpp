// Menus: loading, states kept while detached, renaming pop-ups by position, the
// wrapping menu bar and its effect on the client area, and accelerators.
#include "gui_fixture.h"

using namespace guitest;

namespace {
// Registers two menus built in code, loads them through the Win32-style calls and checks states,
// texts, bar layout and the commands that keys produce. The menus are registered before each test,
// after the layer reset, and each test loads its own copy. Layout is measured through the client
// height, since each extra bar line takes one menu height from it. Key tests queue a press, pump
// it through Loop and then read the WM_COMMAND messages recorded by the window procedure.
constexpr int kMenu = 9001;

void RegisterTestMenu() {
    MenuTemplate t;
    // Builds a bar title that only opens a pop-up: it gets a text and sub-items, while its id and
    // flags keep their defaults. The inner lists are text, command id, flags and sub-items.
    auto popup = [](const char* title, std::vector<MenuItemTemplate> items) {
        MenuItemTemplate p;
        p.text = title;
        p.popup = std::move(items);
        return p;
    };
    t.items.push_back(popup("&File", {{"&Open...", 152, 0, {}}, {"", 0, MF_SEPARATOR, {}}, {"E&xit", 158, 0, {}}}));
    // Paste starts grayed, which both the loading test and the accelerator test rely on.
    t.items.push_back(popup("&Edit", {{"&Undo\tAlt+BkSp", 159, 0, {}}, {"&Paste\tShift+Ins", 162, MF_GRAYED, {}}}));
    t.items.push_back(popup("&Retouch", {{"Re&size...\tCtrl+R", 164, 0, {}}}));
    t.items.push_back(popup("&Options", {{"&Interface...", 194, 0, {}}, {"Save &GIFs interlaced", 206, 0, {}}}));
    t.items.push_back(popup("&Help", {{"&Diagnosis", 129, 0, {}}}));
    RegisterMenuResource(kMenu, t);
    MenuTemplate busy;
    // This bar item has no pop-up, so it carries a command id of its own and GetMenuItemID returns
    // 600 for it.
    busy.items.push_back({"&Loading (click here to cancel)...", 600, 0, {}});
    RegisterMenuResource(kMenu + 1, busy);
}

class MenuTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        RegisterTestMenu();
    }
};
} // namespace

TEST_F(MenuTest, LoadsStatesAndTextsFromTheRegistry) {
    HMENU m = LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetMenuItemCount(m), 5);
    HMENU file = GetSubMenu(m, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemID(file, 0), 152u);
    // A lookup by command searches the pop-ups too: 162 sits under Edit but is found from the
    // bar's handle.
    EXPECT_EQ(GetMenuState(m, 162, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // An unknown id gives all bits set, which would also pass a test for a single flag, so the
    // whole value is compared.
    EXPECT_EQ(GetMenuState(m, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
    SetMenuResourceMissing(kMenu, true);
    EXPECT_EQ(LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu)), nullptr);
    // The flag is cleared again so that this id can be loaded once more.
    SetMenuResourceMissing(kMenu, false);
    DestroyMenu(m);
}

TEST_F(MenuTest, EnableCheckAndStateSurviveDetaching) {
    HMENU m = LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu));
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, 10, 10, 600, 300, m);
    EXPECT_EQ(GetMenu(h), m);
    // EnableMenuItem returns the state before the call, so the first call reports enabled and the
    // same call repeated reports grayed.
    EXPECT_EQ(EnableMenuItem(m, 152, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(m, 152, MF_BYCOMMAND | MF_GRAYED), MF_GRAYED);
    CheckMenuItem(m, 206, MF_BYCOMMAND | MF_CHECKED);
    HMENU busy = LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu + 1));
    SetMenu(h, busy);
    DrawMenuBar(h);
    EXPECT_EQ(GetMenu(h), busy);
    // The detached main menu keeps its states for the toolbar's queries.
    EXPECT_TRUE(GetMenuState(m, 152, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(m, 206, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(GetMenuItemID(busy, 0), 600u);
    // The main menu goes back on the window before the other one is destroyed, so the window does
    // not hold a destroyed menu.
    SetMenu(h, m);
    DestroyMenu(busy);
    EXPECT_EQ(GetMenu(h), m);
}

TEST_F(MenuTest, RenamingAPopupByPositionKeepsIt) {
    HMENU m = LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu));
    HMENU file = GetSubMenu(m, 0);
    // With MF_POPUP the id argument is the pop-up's handle. Passing the current handle changes
    // only the title, and the pop-up must not be destroyed as if it had been replaced.
    ASSERT_TRUE(ModifyMenu(m, 0, MF_BYPOSITION | MF_POPUP, uintptr_t(file), "&F"));
    EXPECT_EQ(GetSubMenu(m, 0), file);
    char buf[32];
    GetMenuString(m, 0, buf, sizeof buf, MF_BYPOSITION);
    EXPECT_STREQ(buf, "&F");
    EXPECT_EQ(GetMenuItemID(file, 0), 152u);
    // For a pop-up the bits above the low byte hold its item count, and the separator counts:
    // Open, separator, Exit.
    EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION) >> 8, 3u); // still three items below it
    DestroyMenu(m);
}

TEST_F(MenuTest, BarWrapsWhenNarrowAndTheClientShrinksByALinePerWrap) {
    const auto& p = steering::CurrentDisplayProfile();
    HMENU m = LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu));
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, 10, 10, 1000, 300, m); // hidden on purpose
    RECT c;
    GetClientRect(h, &c);
    EXPECT_EQ(steering::MenuBarLines(h), 1);
    int oneLine = c.bottom;
    // The outer height less the top and bottom frame, the caption and one menu line.
    EXPECT_EQ(oneLine, 300 - 2 * p.cyFrame - p.cyCaption - p.cyMenu);
    // Find the narrowest width with one line; one pixel less wraps.
    int lo = p.cxMin, hi = 1000;
    // A binary search in which hi is a width known to give one line and widths below lo are known
    // to wrap. It relies on a wider window not needing more lines, and ends when both meet at the
    // narrowest one-line width.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        SetWindowPos(h, nullptr, 0, 0, mid, 300, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(h, &c);
        if (c.bottom == oneLine) hi = mid;
        else lo = mid + 1;
    }
    SetWindowPos(h, nullptr, 0, 0, lo, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(steering::MenuBarLines(h), 1);
    SetWindowPos(h, nullptr, 0, 0, lo - 1, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(steering::MenuBarLines(h), 2);
    GetClientRect(h, &c);
    EXPECT_EQ(c.bottom, oneLine - p.cyMenu);
    // Very narrow: every title on its own line.
    SetWindowPos(h, nullptr, 0, 0, 30, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(steering::MenuBarLines(h), 5);
    // Short titles fit where the long ones wrapped.
    SetWindowPos(h, nullptr, 0, 0, lo - 1, 300, SWP_NOMOVE | SWP_NOZORDER);
    const char* shortTitles[] = {"&F", "&E", "&R", "&O", "&H"};
    for (int i = 0; i < 5; ++i)
        ModifyMenu(m, UINT(i), MF_BYPOSITION | MF_POPUP, uintptr_t(GetSubMenu(m, i)), shortTitles[i]);
    // The bar is laid out anew after its texts change.
    DrawMenuBar(h);
    EXPECT_EQ(steering::MenuBarLines(h), 1);
}

namespace {
// The whole wParam is kept, so comparing it with a plain id also requires the high word to be
// zero.
std::vector<WPARAM> Commands(HWND h) {
    std::vector<WPARAM> out;
    for (const Received& r : Log())
        if (r.hwnd == h && r.message == WM_COMMAND) out.push_back(r.wParam);
    return out;
}

// The main loop of the program, as it uses the layer.
void Loop(HWND main, HACCEL accel) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // A message that became a command is neither translated nor dispatched, so the window does
        // not also receive it as a key.
        if (!TranslateAccelerator(main, accel, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}
} // namespace

TEST_F(MenuTest, AcceleratorsMatchModifiersExactlyAndCharactersOnCharMessages) {
    // Entries with FVIRTKEY compare the key and its modifiers; those without compare a character
    // code. Ctrl+R produces character 18, as R is the 18th letter, and Ctrl+M produces 13, the
    // same as Enter, so both of those send 200.
    RegisterAcceleratorResource("TestAccel", {{FVIRTKEY, VK_HOME, 133},
                                              {FVIRTKEY | FCONTROL, VK_HOME, 106},
                                              {FVIRTKEY | FCONTROL, VK_INSERT, 161},
                                              {FVIRTKEY | FSHIFT, VK_INSERT, 162},
                                              {FVIRTKEY | FALT, VK_BACK, 159},
                                              {0, 18, 164},
                                              {0, 13, 200}});
    // The name is found although its case differs from the registered one.
    HACCEL accel = LoadAccelerators(GetAppInstance(), "testaccel");
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(LoadAccelerators(GetAppInstance(), "NoSuchTable"), nullptr);
    HMENU m = LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu));
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 300, m);
    // Messages from creating and showing the window are used up before the first key is pressed.
    Loop(h, accel);
    // Shift+Home and plain Insert want nothing because no entry has exactly those modifiers, and
    // plain R does not give character 18. Ids such as 133 are in no menu and are still sent.
    struct Case {
        int vk;
        bool shift, ctrl, alt;
        std::vector<WPARAM> want;
    } cases[] = {
        {VK_HOME, false, false, false, {133}},  {VK_HOME, false, true, false, {106}},
        {VK_HOME, true, false, false, {}},      {VK_INSERT, false, true, false, {161}},
        {VK_INSERT, false, false, false, {}},   {VK_BACK, false, false, true, {159}},
        {'R', false, true, false, {164}},       {'M', false, true, false, {200}},
        {VK_RETURN, false, false, false, {200}}, {'R', false, false, false, {}},
    };
    for (const Case& c : cases) {
        Log().clear();
        steering::PressKey(h, c.vk, c.shift, c.ctrl, c.alt);
        Loop(h, accel);
        EXPECT_EQ(Commands(h), c.want) << "key " << c.vk << " ctrl " << c.ctrl;
    }
    // A grayed item of the current menu sends nothing (Shift+Ins = Paste is grayed).
    Log().clear();
    steering::PressKey(h, VK_INSERT, true, false, false);
    Loop(h, accel);
    EXPECT_TRUE(Commands(h).empty());
    // Enabling the item is the only change, so the same key press now has to send its command.
    EnableMenuItem(m, 162, MF_BYCOMMAND | MF_ENABLED);
    steering::PressKey(h, VK_INSERT, true, false, false);
    Loop(h, accel);
    EXPECT_EQ(Commands(h), std::vector<WPARAM>{162});
    DestroyAcceleratorTable(accel);
}

TEST_F(MenuTest, AcceleratorsIgnoreOtherWindows) {
    RegisterAcceleratorResource("TestAccel2", {{0, 13, 200}});
    HACCEL accel = LoadAccelerators(GetAppInstance(), "TestAccel2");
    HWND main = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // MakeWindow passes no parent, so this is a separate top-level window and not a child of main.
    HWND full = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    Loop(main, accel);
    SetFocus(full);
    Log().clear();
    // Character 13 is in the table, so this Enter would send 200 if it were addressed to main.
    steering::PressKey(full, VK_RETURN);
    Loop(main, accel);
    EXPECT_TRUE(Commands(main).empty());
    std::vector<WPARAM> chars;
    for (const Received& r : Log())
        if (r.hwnd == full && r.message == WM_CHAR) chars.push_back(r.wParam);
    EXPECT_EQ(chars, std::vector<WPARAM>{13}); // Enter reaches the full-screen window
    DestroyAcceleratorTable(accel);
}
