// A started program on a chosen display profile, with pictures made in memory whose
// pixels tell where they came from.
#pragma once
#include "shell/view.h"
#include "shell_fixture.h"

class ViewTest : public ShellTest {
  protected:
    void SetUp() override {
        autoStart = false;
        ShellTest::SetUp();
    }
    // 640 x 480, true colour, the fixed frame metrics (frame 4, caption 20, menu 20,
    // scroll bars 17): the maximised client area is 640 x 440 below a menu bar.
    static steering::DisplayProfile Screen640() {
        steering::DisplayProfile p;
        p.screenWidth = 640;
        p.screenHeight = 480;
        return p;
    }
    void StartOn(const steering::DisplayProfile& profile) {
        steering::SetDisplayProfile(profile);
        Start({});
    }
    // The colour of picture pixel (x, y): 0x00RRGGBB.
    static uint32_t PatternAt(int x, int y) {
        return (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) |
               uint32_t(((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F));
    }
    // A true-colour picture of that size holding the pattern, shown and fitted.
    void MakePicture(int w, int h) {
        ASSERT_TRUE(currentImage.Create(w, h, true));
        ASSERT_TRUE(currentImage.Lock());
        for (int y = 0; y < h; ++y) {
            uint8_t* row = currentImage.RowPtr(y);
            for (int x = 0; x < w; ++x) {
                uint32_t c = PatternAt(x, y);
                row[3 * x] = uint8_t(c);
                row[3 * x + 1] = uint8_t(c >> 8);
                row[3 * x + 2] = uint8_t(c >> 16);
            }
        }
        currentImage.Unlock();
        currentImage.RebuildPalette();
        FitWindow();
    }
    RECT WindowRect() {
        RECT r{};
        GetWindowRect(hMainWnd, &r);
        return r;
    }
    RECT Client() {
        RECT r{};
        GetClientRect(hMainWnd, &r);
        return r;
    }
    steering::Snapshot Shot() {
        Pump();
        return steering::ReadWindowImage(hMainWnd);
    }
};
