// A started program for each test: start-up runs with the given command line in a
// fresh configuration folder, and everything is taken down again afterwards.
#pragma once
#include "document/dib_image.h"
#include "platform/steering.h"
#include "platform/win.h"
#include "platform/win_steering.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "shell/busy.h"
#include "shell/selection.h"
#include "shell/selection_internal.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ShellTest : public ::testing::Test {
  protected:
    // Runs start-up; tests that need another command line call Start themselves.
    void SetUp() override {
        configDir = testsupport::TempDir("shell-config");
        SetWindowsDirectoryOverride(configDir);
        steering::ClearMessageBoxAnswers();
        steering::ClearShownMessageBoxes();
        steering::ClearHelpCalls();
        settings = Settings{};
        if (autoStart) Start({});
    }
    void TearDown() override {
        ResetShellForTests();
        steering::ResetScreenGrab();
        steering::ClearMessageBoxAnswers();
        steering::ResetWindowLayer();
        steering::ResetDisplayProfile();
        settings = Settings{};
    }
    void Start(const std::vector<std::string>& words, int show = SW_SHOWNORMAL) {
        ASSERT_TRUE(StartUp(GetAppInstance(), nullptr, words, show));
    }
    // Delivers every waiting message as the main loop would, with its idle work.
    void Pump() {
        MSG msg;
        for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            if (msg.message == WM_QUIT) {
                quitSeen = true;
                continue;
            }
            if (!(hAccel && hMainWnd && TranslateAccelerator(hMainWnd, hAccel, &msg))) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            IdleWork();
        }
    }
    // Whether a WM_USER message with this code waits in the queue (it is taken out).
    bool TakePosted(int code) {
        MSG msg;
        std::vector<MSG> other;
        bool found = false;
        while (PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
            if (!found && int(msg.wParam) == code)
                found = true;
            else
                other.push_back(msg);
        }
        for (const MSG& m : other)
            PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
        return found;
    }
    std::string Title() { return steering::WindowTextOf(hMainWnd); }
    // A plain selection area over `r` (picture coordinates, inclusive), as a finished
    // drag leaves it.
    static void SelectPlainArea(const RECT& r) {
        area::st.state = area::Idle;
        area::st.rect = r;
        area::st.detachedLevel = 0;
        area::DrawFrame();
    }
    static RECT AreaRect() {
        RECT r{-1, -1, -1, -1};
        SelectionRect(r);
        return r;
    }
    std::string SampleBmp() {
        return std::string(TAMSO_SOURCE_DIR) + "/resources/sample/sample.bmp";
    }
    std::string LastBoxText() {
        const auto& boxes = steering::ShownMessageBoxes();
        return boxes.empty() ? std::string() : boxes.back().text;
    }

    bool autoStart = true;
    bool quitSeen = false;
    std::string configDir;
};
