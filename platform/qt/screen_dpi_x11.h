// The dpi the desktop set for its fonts (the X resource Xft.dpi), read before Qt starts.
#pragma once

namespace layer {
// The value of "Xft.dpi" in the RESOURCE_MANAGER of the display's root window; 0 when
// the display cannot be reached, has none, or the program is not built for X11.
int ScreenDpiSetting(const char* display);
} // namespace layer
