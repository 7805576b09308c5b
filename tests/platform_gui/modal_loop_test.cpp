// The one queue and the modal loops built on it: input waits in the queue until it is
// pumped and is refused once its window is disabled; a menu picked or a box answered by
// a click (posted to Qt, as a real click arrives) ends its loop with no further input.
#include "gui_fixture.h"
#include "platform/steering.h"

#include <string>

using namespace guitest;

namespace {
constexpr int kMenu = 9201;
constexpr UINT kResize = 164;

void RegisterTestMenu() {
    MenuTemplate t;
    auto popup = [](const char* title, std::vector<MenuItemTemplate> items) {
        MenuItemTemplate p;
        p.text = title;
        p.popup = std::move(items);
        return p;
    };
    t.items.push_back(popup("&File", {{"&Open...", 152, 0, {}}}));
    t.items.push_back(popup("&Retouch", {{"Color &Depth...", 165, 0, {}}, {"Re&size...\tCtrl+R", kResize, 0, {}}}));
    RegisterMenuResource(kMenu, t);
}

constexpr UINT kUserTimer = 77;

class ModalLoopTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        RegisterTestMenu();
        steering::ClearMessageBoxAnswers();
        steering::SetMessageBoxesHeadless(false);
        oldBackend = SetMessageBoxBackend(nullptr);
        InstallWindowMessageBoxes();
        main = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                          LoadMenu(GetAppInstance(), MAKEINTRESOURCE(kMenu)));
        Drain();
        Log().clear();
    }
    void TearDown() override {
        SetMessageBoxBackend(oldBackend);
        steering::SetMessageBoxesHeadless(true);
        GuiTest::TearDown();
    }
    // What the "user" does once the loop under test waits: run from a timer, which fires
    // inside that loop when the manual clock moves on, until the action could be done.
    void WhenWaiting(std::function<bool()> action) {
        handler = [action](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
            if (m == WM_TIMER && w == kUserTimer && action()) KillTimer(h, kUserTimer);
            return false;
        };
        SetTimer(main, kUserTimer, 10, nullptr);
    }
    std::vector<WPARAM> Commands() {
        std::vector<WPARAM> out;
        for (const Received& r : Log())
            if (r.hwnd == main && r.message == WM_COMMAND) out.push_back(r.wParam);
        return out;
    }
    HWND main = nullptr;
    MessageBoxBackend oldBackend = nullptr;
};
} // namespace

TEST_F(ModalLoopTest, InputReachesNoProcedureUntilTheQueueIsPumped) {
    SetFocus(main);
    Drain();
    Log().clear();
    steering::MouseDown(main, 5, 5);
    steering::MouseUp(main, 5, 5);
    steering::PressKey(main, 'A');
    EXPECT_TRUE(Messages(main, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}).empty());
    Drain();
    EXPECT_EQ(Messages(main, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}));

    // Queued while the window was enabled, taken after a modal loop disabled it: refused,
    // as it would have been had it arrived a moment later.
    Log().clear();
    steering::MouseDown(main, 5, 5);
    steering::PressKey(main, 'B');
    steering::ProcessPendingEvents();
    EnableWindow(main, FALSE);
    Drain();
    EXPECT_TRUE(Messages(main, {WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR}).empty());
    // Posted messages are not input: they still arrive.
    PostMessage(main, WM_USER + 5, 0, 0);
    Drain();
    EXPECT_EQ(Messages(main, {WM_USER + 5}).size(), 1u);
    EnableWindow(main, TRUE);
}

TEST_F(ModalLoopTest, TheWheelIsInputLikeAnyOther) {
    SetScrollRange(main, SB_VERT, 0, 100, TRUE);
    Drain();
    EnableWindow(main, FALSE); // under a modal dialog
    Log().clear();
    steering::MouseWheel(main, -1);
    Drain();
    EXPECT_TRUE(Messages(main, {WM_VSCROLL}).empty()) << "the wheel scrolled a disabled window";
    EnableWindow(main, TRUE);
    steering::MouseWheel(main, -1);
    EXPECT_TRUE(Messages(main, {WM_VSCROLL}).empty()) << "the wheel acted before the pump";
    Drain();
    EXPECT_EQ(Messages(main, {WM_VSCROLL}).size(), 4u); // three lines and the end
}

TEST_F(ModalLoopTest, AMenuItemPickedByAClickRunsItsCommandWithNoFurtherInput) {
    WhenWaiting([] { return steering::ClickPopupItem("Re&size..."); });
    ASSERT_TRUE(steering::ClickMenuBarItem(main, 1));
    Drain();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{kResize});
    EXPECT_EQ(steering::StalledWaits(), 0) << "the menu's loop slept after the menu closed";
}

TEST_F(ModalLoopTest, ASecondPickWhileTheCommandIsPendingOpensNothing) {
    // The pick and a click on the bar arrive together: the bar click comes before the
    // command has run and must not open the menu again.
    WhenWaiting([this] {
        if (!steering::ClickPopupItem("Color Depth...")) return false;
        steering::ClickMenuBarItem(main, 1);
        return true;
    });
    ASSERT_TRUE(steering::ClickMenuBarItem(main, 1));
    Drain();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{165});
    EXPECT_EQ(Messages(main, {WM_INITMENUPOPUP}).size(), 1u);
    EXPECT_EQ(steering::StalledWaits(), 0);
}

TEST_F(ModalLoopTest, ABoxAnsweredByAClickReturnsTheAnswerAtOnce) {
    struct Case {
        UINT type;
        const char* button;
        int answer;
    } cases[] = {{MB_YESNO, "&No", IDNO}, {MB_YESNOCANCEL, "&Yes", IDYES}, {MB_OK, "OK", IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        WhenWaiting([&c] { return steering::ClickMessageBoxButton(c.button); });
        EXPECT_EQ(MessageBox(main, "Save the changes?", "Tamso", c.type), c.answer);
        EXPECT_EQ(steering::StalledWaits(), 0) << "the box's loop slept after the click";
        EXPECT_TRUE(IsWindowEnabled(main));
    }
}

TEST_F(ModalLoopTest, CancellingTheInnermostLoopGivesTheEscapeAnswer) {
    EXPECT_FALSE(ModalLoopRunning());
    bool running = false;
    WhenWaiting([&running] {
        running = ModalLoopRunning();
        CancelModalLoop();
        return true;
    });
    EXPECT_EQ(MessageBox(main, "Save the changes?", "Tamso", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_TRUE(running);
    EXPECT_FALSE(ModalLoopRunning());
    EXPECT_EQ(steering::StalledWaits(), 0);

    // A menu closes and runs nothing.
    WhenWaiting([] {
        CancelModalLoop();
        return true;
    });
    ASSERT_TRUE(steering::ClickMenuBarItem(main, 0));
    Drain();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(steering::StalledWaits(), 0);
}
