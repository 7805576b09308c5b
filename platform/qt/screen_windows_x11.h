// The windows the display server reports (X11 only), for the frozen screen.
#pragma once
#include "platform/win_screen_grab.h"

#include <vector>

namespace layer {
bool ScreenWindowsReported(); // the program runs on X11 and can ask
std::vector<steering::FrozenWindow> ScreenWindows(); // bottom first
} // namespace layer
