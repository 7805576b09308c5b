// The box the resize-on-load policy fits pictures into: the full-screen client width by
// the full-screen client height less a menu bar. The desktop program sets it from the
// display profile; without a display it keeps a 1024 x 768 screen's box.
#pragma once

void SetScreenBox(int width, int height);
void GetScreenBox(int& width, int& height);
