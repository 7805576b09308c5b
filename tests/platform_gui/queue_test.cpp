// The message queue: order, sent versus posted, low-priority paints and timers,
// character translation, and the messages that creation and sizing send.
#include "gui_fixture.h"

using namespace guitest;

// Drives the window layer one message at a time and checks what reaches the window procedure.
// Tests typically make a window, drain what its creation left behind, then act and read the queue
// by hand with PeekMessage or GetMessage. A test may set handler, which sees a message first:
// returning true makes the value stored through its last argument the result, returning false
// leaves the message to default handling. Log() keeps what arrived, so it is cleared before an
// action whose messages are to be counted. The clock is manual and moves when a test advances it
// or when GetMessage has only a timer to wait for.
class QueueTest : public GuiTest {};

TEST_F(QueueTest, CreateSendsWmCreateBeforeReturning) {
    HWND seen = nullptr;
    // Runs inside MakeWindow, before h below has a value, so the handle has to come from the
    // message itself. Returning false only observes and lets creation go on.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_CREATE) seen = h;
        return false;
    };
    HWND h = MakeWindow();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(seen, h);
    EXPECT_EQ(Messages(h, {WM_CREATE}).size(), 1u);
}

TEST_F(QueueTest, CreateRefusedByWmCreate) {
    // The -1 counts only because the handler returns true for WM_CREATE. Creation then fails and
    // the caller gets null instead of a handle.
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_CREATE) return false;
        *r = -1;
        return true;
    };
    EXPECT_EQ(MakeWindow(), nullptr);
}

TEST_F(QueueTest, PostedMessagesArriveInOrderAndSentOnesAtOnce) {
    HWND h = MakeWindow();
    // Without this and the clear below, messages from the creation would be counted in the log.
    Drain();
    Log().clear();
    PostMessage(h, WM_USER, 1, 0);
    PostMessage(h, WM_USER, 2, 0);
    EXPECT_TRUE(Log().empty()); // nothing runs until the queue is read
    // The send overtakes both posts: it calls the window procedure directly and returns its result
    // while 1 and 2 stay queued. The log therefore holds one entry, the one with wParam 3.
    EXPECT_EQ(SendMessage(h, WM_USER, 3, 0), 0);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].wParam, 3u);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 1u);
    DispatchMessage(&m);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_EQ(m.hwnd, h);
}

TEST_F(QueueTest, PaintOnlyWhenQueueIsEmptyAndOnlyOnce) {
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Drain();
    InvalidateRect(h, nullptr, FALSE);
    // Posted after the invalidation but read first, because a paint is produced only when no
    // posted message is waiting.
    PostMessage(h, WM_USER, 7, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessage(&m); // DefWindowProc validates
    // If the dispatch had left the area invalid, WM_PAINT would come back on every peek and a
    // message loop would never go idle.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, HiddenWindowsGetNoPaint) {
    HWND h = MakeWindow();
    Drain();
    InvalidateRect(h, nullptr, TRUE);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // The area invalidated while the window was hidden is not reported until now; becoming visible
    // makes a paint due.
    ShowWindow(h, SW_SHOW);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
}

TEST_F(QueueTest, UpdateWindowPaintsAtOnceAndBeginPaintGivesTheRectangle) {
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Drain();
    RECT painted{};
    // BeginPaint hands over the update rectangle and validates it. Since the handler returns true,
    // default handling does not run, and this pair alone must clear the pending paint.
    handler = [&](HWND hw, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(hw, &ps);
        painted = ps.rcPaint;
        EndPaint(hw, &ps);
        return true;
    };
    RECT r{10, 20, 30, 40};
    InvalidateRect(h, &r, FALSE);
    // WM_PAINT goes straight to the procedure, so painted is filled when this returns, without any
    // read of the queue. Nothing is left for the peek at the end.
    UpdateWindow(h);
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 20);
    EXPECT_EQ(painted.right, 30);
    EXPECT_EQ(painted.bottom, 40);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, TimersFireThroughTheManualClockAndCoalesce) {
    HWND h = MakeWindow();
    Drain();
    // SetTimer returns the id it was given, here 2, and WM_TIMER later carries the same id in
    // wParam. A return of 0 means failure.
    ASSERT_EQ(SetTimer(h, 2, 100, nullptr), 2u);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // One millisecond short of the interval of 100, so the timer is not due yet.
    steering::AdvanceClock(99);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    steering::AdvanceClock(1000); // ten intervals late: still one message
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // Posted messages come before a due timer.
    steering::AdvanceClock(100);
    // The timer is already due again when this is posted, so the order below comes from priority
    // and not from time of arrival.
    PostMessage(h, WM_USER, 5, 0);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_TRUE(KillTimer(h, 2));
    // Five intervals pass after the timer was killed, and none of them may produce a message.
    steering::AdvanceClock(500);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, GetMessageWaitsForTheNextTimerWithoutSleeping) {
    HWND h = MakeWindow();
    Drain();
    uint32_t start = steering::ClockNow();
    SetTimer(h, 3, 5000, nullptr);
    MSG m;
    // With an empty queue GetMessage moves the manual clock on to the next due timer instead of
    // blocking, so the test takes no real time and the clock has moved by exactly 5000.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    // The unsigned difference stays right even if the clock wraps round between the two readings.
    EXPECT_EQ(steering::ClockNow() - start, 5000u);
}

TEST_F(QueueTest, SetTimerFailureCanBeInjected) {
    HWND h = MakeWindow();
    // The failure stays switched on until it is turned off. The same id then works, so the refused
    // call left nothing behind that blocks it.
    steering::FailSetTimer(true);
    EXPECT_EQ(SetTimer(h, 1, 200, nullptr), 0u);
    steering::FailSetTimer(false);
    EXPECT_EQ(SetTimer(h, 1, 200, nullptr), 1u);
}

TEST_F(QueueTest, QuitEndsGetMessageWithItsCode) {
    PostQuitMessage(4);
    MSG m;
    // GetMessage returns 0 for WM_QUIT, which is what ends a message loop, and the exit code
    // travels in wParam. No window is needed, as the quit request belongs to the thread.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 4u);
}

TEST_F(QueueTest, TranslateMessageMakesControlCharacters) {
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Drain();
    // Ctrl with a letter gives the letter's place in the alphabet: R is the 18th, so 18. Ctrl+M
    // gives 13, the same character as Enter, so the two can be told apart only by their key
    // messages. A letter key without modifiers gives lower case, although its key code is the
    // capital.
    struct Case {
        int vk;
        bool ctrl;
        WPARAM ch;
    } cases[] = {{'R', true, 18}, {'F', true, 6}, {'C', true, 3}, {'S', true, 19}, {'K', true, 11},
                 {'M', true, 13}, {VK_RETURN, false, 13}, {VK_ESCAPE, false, 27}, {'A', false, 'a'}};
    for (const Case& c : cases) {
        Log().clear();
        steering::PressKey(h, c.vk, false, c.ctrl, false);
        Drain();
        std::vector<WPARAM> chars;
        for (const Received& r : Log())
            if (r.message == WM_CHAR) chars.push_back(r.wParam);
        ASSERT_EQ(chars.size(), 1u) << c.vk;
        EXPECT_EQ(chars[0], c.ch) << c.vk;
        // The character must follow its own key-down and precede the key-up. The exact list also
        // shows that Ctrl reaches the window as state only, without key messages of its own.
        auto keys = Messages(h, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
        EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    }
}

TEST_F(QueueTest, KeyStateFollowsTheLastMessage) {
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Drain();
    bool ctrlAtKey = false;
    handler = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
        // GetKeyState sets the top bit for a key that is down, which makes the result negative. It
        // is asked while the key-down is being handled, since the state belongs to the message
        // last taken from the queue.
        if (m == WM_KEYDOWN && w == VK_HOME) ctrlAtKey = GetKeyState(VK_CONTROL) < 0;
        return false;
    };
    steering::PressKey(h, VK_HOME, false, true, false);
    Drain();
    EXPECT_TRUE(ctrlAtKey);
}

TEST_F(QueueTest, RegisteredMessagesAreStableAndCaseBlind) {
    // Numbers for registered names start at 0xC000, clear of WM_USER messages. The same name in
    // any case gives the same number, so separate callers can agree on a message by name alone.
    UINT a = RegisterWindowMessage("commdlg_help");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("COMMDLG_HELP"), a);
    EXPECT_NE(RegisterWindowMessage("other"), a);
}

TEST_F(QueueTest, ReplyMessageIsRecordedDuringASend) {
    HWND h = MakeWindow();
    // ReplyMessage is called within the send, so it reports success and its value is recorded. The
    // 0 stored through r is the procedure's own result and does not replace the recorded reply.
    handler = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
        if (m != WM_USER || w != 800) return false;
        EXPECT_TRUE(ReplyMessage(MAKELPARAM(640, 480)));
        *r = 0;
        return true;
    };
    SendMessage(h, WM_USER, 800, 0);
    EXPECT_EQ(steering::LastReply(), MAKELPARAM(640, 480));
}

TEST_F(QueueTest, ScrollBarsChangeTheClientSizeAndSendWmSize) {
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, 10, 10, 300, 300);
    const auto& p = steering::CurrentDisplayProfile();
    RECT c;
    GetClientRect(h, &c);
    // The sizes come from the display profile, so the check holds for whichever one is current.
    // The frame is taken off on both sides, the caption once at the top.
    EXPECT_EQ(c.right, 300 - 2 * p.cxFrame);
    EXPECT_EQ(c.bottom, 300 - 2 * p.cyFrame - p.cyCaption);
    Log().clear();
    // A range with room to scroll makes the vertical bar appear. It takes its width from the
    // client area, and the window hears of this through one WM_SIZE.
    SetScrollRange(h, SB_VERT, 0, 100, TRUE);
    GetClientRect(h, &c);
    EXPECT_EQ(c.right, 300 - 2 * p.cxFrame - p.cxVScroll);
    ASSERT_EQ(Messages(h, {WM_SIZE}).size(), 1u);
    // The low word of lParam holds the new client width. Reading the last log entry relies on
    // WM_SIZE being the last message the call sends.
    EXPECT_EQ(LOWORD(uintptr_t(Log().back().lParam)), c.right);
    // Positions are clamped and read back.
    SetScrollPos(h, SB_VERT, 500, TRUE);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 100);
    // Hidden bars keep range and position but leave the client area.
    ShowScrollBar(h, SB_BOTH, FALSE);
    GetClientRect(h, &c);
    EXPECT_EQ(c.right, 300 - 2 * p.cxFrame);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 100);
    ShowScrollBar(h, SB_BOTH, TRUE);
    // The bar is shown again by the line before, then an empty range from 0 to 0 removes it, so
    // the client area gets its full width back.
    SetScrollRange(h, SB_VERT, 0, 0, TRUE);
    GetClientRect(h, &c);
    EXPECT_EQ(c.right, 300 - 2 * p.cxFrame);
}

TEST_F(QueueTest, SetWindowPosSendsSizeAndMoveWithinTheCall) {
    HWND h = MakeWindow();
    Log().clear();
    // SWP_NOZORDER makes the null second argument count for nothing. Both messages are in the log
    // on return, size before move, with no read of the queue.
    SetWindowPos(h, nullptr, 50, 60, 400, 200, SWP_NOZORDER);
    auto got = Messages(h, {WM_SIZE, WM_MOVE});
    EXPECT_EQ(got, (std::vector<UINT>{WM_SIZE, WM_MOVE}));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 50);
    // The right edge is left plus width: 50 + 400.
    EXPECT_EQ(r.right, 450);
    // The client origin on the screen lies inside the frame and below the caption, so it differs
    // from the window's own corner.
    POINT pt{0, 0};
    ClientToScreen(h, &pt);
    const auto& p = steering::CurrentDisplayProfile();
    EXPECT_EQ(pt.x, 50 + p.cxFrame);
    EXPECT_EQ(pt.y, 60 + p.cyFrame + p.cyCaption);
}

TEST_F(QueueTest, DestroyWindowSendsDestroyAndDropsItsMessages) {
    HWND h = MakeWindow();
    // Leaves a posted message and a timer pending, so that destroying the window has one of each
    // to drop.
    PostMessage(h, WM_USER, 1, 0);
    SetTimer(h, 1, 10, nullptr);
    DestroyWindow(h);
    EXPECT_EQ(Messages(h, {WM_DESTROY}).size(), 1u);
    EXPECT_FALSE(IsWindow(h));
    // Well past the interval of 10, so a timer that had survived its window would show up in the
    // peek.
    steering::AdvanceClock(100);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, ClickOnInactiveWindowIsEatenWhenAsked) {
    HWND a = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10);
    Drain();
    // The window made last is the active one, which leaves a as the inactive window to click.
    ASSERT_EQ(GetActiveWindow(), b);
    // A click on an inactive window first asks it with WM_MOUSEACTIVATE. This answer activates a
    // but swallows the button-down.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_MOUSEACTIVATE || h != a) return false;
        *r = MA_ACTIVATEANDEAT;
        return true;
    };
    Log().clear();
    steering::MouseDown(a, 5, 5);
    steering::MouseUp(a, 5, 5);
    Drain();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_TRUE(Messages(a, {WM_LBUTTONDOWN}).empty());
    // Only the press is eaten. The release still arrives, so a window procedure must cope with a
    // button-up that had no button-down before it.
    EXPECT_EQ(Messages(a, {WM_LBUTTONUP}).size(), 1u);
    EXPECT_EQ(Messages(b, {WM_ACTIVATE}).size(), 1u);
}
