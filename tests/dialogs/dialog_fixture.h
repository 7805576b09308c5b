// Shared set-up of the dialog tests: a fresh window layer with a fixed display, a main
// window that owns the dialogs and message boxes, default settings, and helpers that
// act like the user inside a scripted dialog.
#pragma once
#include "base/message_boxes.h"
#include "fake_hosts.h"
#include "platform/steering.h"
#include "platform/win.h"
#include "platform/win_steering.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace dlgtest {

inline LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}

// Takes and dispatches what the user's actions produced, the way the modal loop does.
inline void Pump(HWND dialog) {
    steering::ProcessPendingEvents();
    MSG m;
    for (int n = 0; n < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n)
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
}

inline void Click(HWND dialog, int id) {
    steering::ClickButton(GetDlgItem(dialog, id));
    Pump(dialog);
}

inline bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) != 0;
}

inline bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

inline std::string TextOf(HWND hwnd) {
    char buf[256];
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
}

inline std::string ItemText(HWND dialog, int id) {
    return TextOf(GetDlgItem(dialog, id));
}

inline std::string LastBoxText() {
    const auto& boxes = steering::ShownMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        steering::ResetWindowLayer();
        steering::SetDisplayProfile(steering::Profile1024x768True());
        steering::UseManualClock(true);
        steering::ClearDialogScripts();
        steering::ClearShownMessageBoxes();
        steering::ClearMessageBoxAnswers();
        steering::ClearHelpCalls();
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "DialogTestMain";
        RegisterClass(&wc); // a second registration fails harmlessly
        mainWindow = CreateWindow("DialogTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60,
                                  40, 400, 300, nullptr, nullptr, GetAppInstance(), nullptr);
        messageBoxMainWindow = mainWindow;
        settings = Settings{};
        // Help buttons reach the help window as the desktop's help host does.
        fakes::help().forward = [](int context) {
            WinHelp(messageBoxMainWindow, "tamso.hlp", HELP_CONTEXT, uintptr_t(context));
        };
        Pump(nullptr);
    }
    void TearDown() override {
        steering::ClearDialogScripts();
        steering::ResetAllocationFailures();
        messageBoxMainWindow = nullptr;
        steering::ResetWindowLayer();
        steering::ResetDisplayProfile();
        steering::UseManualClock(false);
    }
    HWND mainWindow = nullptr;
};

} // namespace dlgtest
