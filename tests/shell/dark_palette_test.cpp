// The shell's own drawing under a dark desktop palette: the toolbar's buttons, the empty
// window around or instead of the picture, and the legends take the desktop's colours,
// and the light palette gives back exactly the classic pixels.
#include "shell/toolbar.h"
#include "shell_fixture.h"

#include <algorithm>

namespace {
int Count(const steering::Snapshot& s, uint32_t colour) {
    return int(std::count(s.pixels.begin(), s.pixels.end(), colour));
}
uint32_t Rgb(COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}
bool Light(uint32_t rgb) {
    return ((rgb >> 16 & 255) + (rgb >> 8 & 255) + (rgb & 255)) / 3 >= 128;
}
} // namespace

class DarkPalette : public ShellTest {
  protected:
    void TearDown() override {
        steering::UseDarkDesktopPalette(false);
        ShellTest::TearDown();
    }
    void Repaint() {
        for (HWND w : {hMainWnd, ToolbarWindow()}) {
            InvalidateRect(w, nullptr, TRUE);
            UpdateWindow(w);
        }
        Pump();
    }
};

TEST_F(DarkPalette, ToolbarAndEmptyWindowFollowThePaletteAndComeBackUnchanged) {
    Pump();
    Repaint();
    const steering::Snapshot lightBar = steering::ReadWindowImage(ToolbarWindow());
    const steering::Snapshot lightView = steering::ReadWindowImage(hMainWnd);
    ASSERT_GT(Count(lightBar, 0xC0C0C0), 1000); // the classic grey faces

    steering::UseDarkDesktopPalette(true);
    Repaint();
    const steering::Snapshot darkBar = steering::ReadWindowImage(ToolbarWindow());
    EXPECT_EQ(Count(darkBar, 0xC0C0C0), 0) << "a light grey face is left on the toolbar";
    EXPECT_LT(Count(darkBar, 0xFFFFFF), Count(lightBar, 0xFFFFFF))
        << "the raised edges are still white";
    const steering::Snapshot darkView = steering::ReadWindowImage(hMainWnd);
    RECT client{};
    GetClientRect(hMainWnd, &client);
    const uint32_t middle = darkView.at(client.right / 2, client.bottom / 2);
    EXPECT_EQ(middle, Rgb(GetSysColor(COLOR_BTNFACE)));
    EXPECT_FALSE(Light(middle)) << "the empty window is still light";

    steering::UseDarkDesktopPalette(false);
    Repaint();
    EXPECT_EQ(steering::ReadWindowImage(ToolbarWindow()).pixels, lightBar.pixels);
    EXPECT_EQ(steering::ReadWindowImage(hMainWnd).pixels, lightView.pixels);
}
