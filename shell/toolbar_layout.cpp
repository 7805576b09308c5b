#include "shell/toolbar_layout.h"

#include <algorithm>

namespace {
// Pictures 700 + button, commands of the main menu, and the legends.
constexpr ToolbarButton kButtons[kToolbarButtons + 1] = {
    {700, 152, "Open file", 195},
    {701, 154, "Save file", 153},
    {702, 190, "Multiple open", 0},
    {703, 159, "Undo", 0},
    {704, 160, "Cut", 0},
    {705, 161, "Copy", 0},
    {706, 162, "Paste", 0},
    {707, 166, "Crop", 0},
    {708, 164, "Resize", 0},
    {709, 169, "Add text", 0},
    {710, 170, "Flip horizontal", 0},
    {711, 171, "Flip vertical", 0},
    {712, 172, "Rotate left", 0},
    {713, 173, "Rotate right", 0},
    {714, 174, "Gamma correction", 0},
    {715, 181, "Color balance", 0},
    {716, 182, "Contrast enhance", 0},
    {717, 179, "HSV adjust", 0},
    {718, 180, "YCbCr adjust", 0},
    {719, 175, "Interactive RGB", 0},
    {720, 177, "Exp enhance", 0},
    {721, 176, "Log enhance", 0},
    {722, 178, "SineH enhance", 0},
    {723, 183, "Grayscale", 0},
    {724, 184, "Negative", 0},
    {725, 186, "Image filters", 0},
    {726, 185, "Palette entry", 0},
    {727, 144, "Full screen", 0},
    {728, 194, "Interface options", 0},
    {729, 116, "JPEG I/O options", 0},
    {730, 128, "About Tamso", 0},
    {731, 127, "HELP!", 0},
    {732, 0, "Open ToolBar", 0},
};
} // namespace

const ToolbarButton& ToolbarButtonInfo(int button) {
    return kButtons[std::clamp(button, 0, kToolbarButtons)];
}

bool AcceptsRightClick(int button) {
    return button == 0 || button == 1 || button == kJpegButton;
}

RECT ToolbarButtonRect(int button) {
    int x = button % 2 == 0 ? 3 : 27;
    int y = 11 + 22 * (button / 2);
    return RECT{x, y, x + kButtonWidth, y + kButtonHeight};
}

int ToolbarButtonAt(int x, int y) {
    for (int k = 0; k < kToolbarButtons; ++k) {
        RECT r = ToolbarButtonRect(k);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return k;
    }
    return -1;
}

POINT FullToolbarOrigin(const ToolbarFrame& f, bool leftSide) {
    int x =
        leftSide
            ? std::min(f.desktopRight - kToolbarWidth,
                       std::max(0, f.main.left + f.frameWidth - kToolbarWidth))
            : std::max(0, std::min(f.desktopRight - kToolbarWidth, f.main.right - f.frameWidth));
    int y = std::max(0, std::min(f.desktopBottom - kToolbarHeight,
                                 f.main.top + f.captionHeight + f.menuHeight + f.frameHeight));
    return {x, y};
}

POINT CollapsedButtonOrigin(const ToolbarFrame& f) {
    int n = f.threeCaptionButtons ? 3 : 2;
    int x = f.main.right - n * f.captionButtonWidth - f.frameWidth - kButtonWidth;
    int y = f.main.top + f.frameHeight - (kButtonWidth - f.captionHeight) / 2;
    // Whole on the desktop: a window at the top edge would put it a little above.
    x = std::max(0, std::min(f.desktopRight - kButtonWidth, x));
    y = std::max(0, std::min(f.desktopBottom - kButtonHeight, y));
    return {x, y};
}

RECT LegendRect(int button, int left, int top, int tw, int th, int screenWidth) {
    int w = tw + 8, h = th + 4;
    int y = top + (kButtonHeight - h) / 2;
    int x;
    if (button % 2 == 1) {
        x = left + kButtonWidth;
        if (x + w >= screenWidth) x = left - w;
    } else {
        x = left - w;
        if (x < 0) x = left + kButtonWidth;
    }
    return RECT{x, y, x + w, y + h};
}

LegendStep TickLegend(LegendClock& c, int button, bool overToolbar) {
    if (c.shown < 0) {
        if (button != c.lastButton) {
            c.lastButton = button;
            c.ticks = 0;
        } else if (button < 0) {
            c.ticks = 0;
        } else if (c.ticks++ == 4) {
            // The sixth tick on the same button, about 1.2 seconds.
            c.shown = button;
            return LegendStep::Show;
        }
        return LegendStep::Nothing;
    }
    if (!overToolbar) {
        c.shown = -1;
        c.ticks = 0;
        return LegendStep::Hide;
    }
    if (button >= 0 && button != c.shown) {
        c.shown = button;
        c.lastButton = button;
        return LegendStep::Show;
    }
    return LegendStep::Nothing;
}
