// A frozen image of the screen, for capture. Clicks outside our own windows never
// reach us, so a capture takes the screen's image first, shows it in a window of its
// own and lets the user pick there; the pixels it keeps come from that same image.
#pragma once
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

// Whether the display server lets the program take an image of the screen.
BOOL ScreenGrabAvailable();
// Takes the screen's image now into the screen surface (what GetDC(NULL) draws on and
// BitBlt from the screen DC reads), which keeps it until ThawScreenImage. FALSE when
// no image could be had.
BOOL FreezeScreenImage();
void ThawScreenImage();
// Whether the display server reports the rectangles of the windows on the screen
// (FreezeScreenImage notes them with the image), and the top-most window of the frozen
// screen under a point with its outer and client rectangles (screen coordinates,
// exclusive). FALSE when no window is there.
BOOL ScreenWindowsAvailable();
BOOL FrozenWindowAt(POINT point, RECT* window, RECT* client);

namespace steering {
// The picture FreezeScreenImage takes instead of the real screen (0x00RRGGBB, top row
// first); an empty picture goes back to the real screen.
void SetScreenGrabImage(int width, int height, const std::vector<uint32_t>& pixels);
void FailScreenGrab(bool fail); // no screen image can be had while set
// Window rectangles FreezeScreenImage notes instead of the display server's, bottom
// first (outer rectangle, client rectangle); `known` is what ScreenWindowsAvailable
// answers then.
struct FrozenWindow {
    RECT window, client;
};
void SetFrozenWindows(const std::vector<FrozenWindow>& windows, bool known);
void ResetScreenGrab();
} // namespace steering
