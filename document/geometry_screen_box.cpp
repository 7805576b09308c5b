#include "document/screen_box.h"

namespace {
// 1024 x 768 less a 20-pixel menu bar.
int boxWidth = 1024, boxHeight = 748;
} // namespace

void SetScreenBox(int width, int height) {
    boxWidth = width;
    boxHeight = height;
}

void GetScreenBox(int& width, int& height) {
    width = boxWidth;
    height = boxHeight;
}
