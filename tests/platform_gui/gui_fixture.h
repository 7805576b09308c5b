// Shared set-up of the window-layer tests: a fresh layer, a fixed display profile, the
// manual clock, and a window class whose procedure records what it receives.
#pragma once
#include "platform/win.h"
#include "platform/win_steering.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace guitest {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the recording procedure saw, in order.

// Registers "TestWindow" (CS_HREDRAW | CS_VREDRAW, no brush) once.
HWND MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW, int x = 10, int y = 10, int w = 300,
                int h = 300, HMENU menu = nullptr);
// Takes and dispatches queued messages until none is left (WM_PAINT included).

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Optional extra handling per message; return true when handled (result in *out).


inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;

inline std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

inline std::vector<UINT> Messages(HWND h, std::initializer_list<UINT> only) {
    std::vector<UINT> out;
    for (const Received& r : Log()) {
        if (h && r.hwnd != h) continue;
        for (UINT m : only)
            if (r.message == m) out.push_back(m);
    }
    return out;
}

inline LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back({h, m, w, l});
    LRESULT r = 0;
    if (handler && handler(h, m, w, l, &r)) return r;
    return DefWindowProc(h, m, w, l);
}

inline void RegisterTestClass() {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TestWindow";
    RegisterClass(&wc); // a second registration fails harmlessly
}

inline HWND MakeWindow(DWORD style, int x, int y, int w, int h, HMENU menu) {
    RegisterTestClass();
    return CreateWindow("TestWindow", "Test", style, x, y, w, h, nullptr, menu, GetAppInstance(), nullptr);
}

inline int Drain() {
    MSG m;
    int n = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
        if (++n > 10000) break;
    }
    return n;
}

inline void GuiTest::SetUp() {
    steering::ResetWindowLayer();
    steering::ResetWindowFailures();
    steering::SetDisplayProfile(steering::Profile1024x768True());
    steering::UseManualClock(true);
    steering::ClearDialogScripts();
    handler = nullptr;
    Log().clear();
}

inline void GuiTest::TearDown() {
    steering::ResetWindowLayer();
    handler = nullptr;
    steering::UseManualClock(false);
}

} // namespace guitest
