/*
 * Computes where the toolbar, its buttons and the legend go, and when a legend appears, from its
 * arguments and constant tables alone. Button rectangles and hits are in unscaled toolbar pixels,
 * while the origins and the legend are in screen pixels, with sizes multiplied by scale.
 * TickLegend keeps its progress in the caller's LegendClock and expects one call per timer tick.
 */
#include "shell/toolbar_layout.h"

#include "shell/command_table.h"

#include <algorithm>

namespace {
// Pictures 700 + button, commands of the main menu, and the legends.
constexpr ToolbarButton kButtons[kToolbarButtons + 1] = {
    {700, kCmdOpen, "Open file", kCmdReopen},
    {701, kCmdSaveAs, "Save file", kCmdSave},
    {702, kCmdMultipleOpen, "Multiple open", 0},
    {703, kCmdUndo, "Undo", 0},
    {704, kCmdCut, "Cut", 0},
    {705, kCmdCopy, "Copy", 0},
    {706, kCmdPaste, "Paste", 0},
    {707, kCmdCrop, "Crop", 0},
    {708, kCmdResize, "Resize", 0},
    {709, kCmdAddText, "Add text", 0},
    {710, kCmdFlipHorizontal, "Flip horizontal", 0},
    {711, kCmdFlipVertical, "Flip vertical", 0},
    {712, kCmdRotateLeft, "Rotate left", 0},
    {713, kCmdRotateRight, "Rotate right", 0},
    {714, kCmdGamma, "Gamma correction", 0},
    {715, kCmdColorBalance, "Color balance", 0},
    {716, kCmdContrastEnhance, "Contrast enhance", 0},
    {717, kCmdHsvAdjust, "HSV adjust", 0},
    {718, kCmdYCbCrAdjust, "YCbCr adjust", 0},
    {719, kCmdInteractiveRgb, "Interactive RGB", 0},
    {720, kCmdExpEnhance, "Exp enhance", 0},
    {721, kCmdLogEnhance, "Log enhance", 0},
    {722, kCmdSineHEnhance, "SineH enhance", 0},
    {723, kCmdGrayscale, "Grayscale", 0},
    {724, kCmdNegative, "Negative", 0},
    {725, kCmdImageFilters, "Image filters", 0},
    {726, kCmdPaletteEntry, "Palette entry", 0},
    {727, kCmdFullScreen, "Full screen", 0},
    {728, kCmdInterfaceOptions, "Interface options", 0},
    {729, kCmdJpegOptions, "JPEG I/O options", 0},
    {730, kCmdAbout, "About Tamso", 0},
    {731, kCmdHelpContents, "HELP!", 0},
    {732, 0, "Open ToolBar", 0},
};
} // namespace

const ToolbarButton& ToolbarButtonInfo(int button) {
    // A number out of range still gives an entry: below 0 the first button's, above 32 the
    // collapsed button's.
    return kButtons[std::clamp(button, 0, kToolbarButtons)];
}

bool AcceptsRightClick(int button) {
    return button == 0 || button == 1 || button == kJpegButton;
}

// Even buttons form the left column and odd ones the right. Button 29 is in row 14, so its top is
// 11 + 22 * 14 = 319 and its rectangle (27, 319, 51, 342). Rows are 22 apart but buttons 23 high,
// so neighbours share one line.
RECT ToolbarButtonRect(int button) {
    int x = button % 2 == 0 ? 3 : 27;
    int y = 11 + 22 * (button / 2);
    return RECT{x, y, x + kButtonWidth, y + kButtonHeight};
}

int ToolbarButtonAt(int x, int y) {
    // On a shared line the lower number wins: y = 33 in the left column is button 0, not button 2.
    for (int k = 0; k < kToolbarButtons; ++k) {
        RECT r = ToolbarButtonRect(k);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return k;
    }
    return -1;
}

POINT FullToolbarOrigin(const ToolbarFrame& f, bool leftSide) {
    const int width = kToolbarWidth * f.scale, height = kToolbarHeight * f.scale;
    // The toolbar overlaps the window's frame. At scale 1 with a frame of 4, a window at left 300
    // puts it at 300 + 4 - 54 = 250; at left 20 the result of -30 becomes 0.
    int x = leftSide ? std::min(f.desktopRight - width, std::max(0, f.main.left + f.frameWidth - width))
                     : std::max(0, std::min(f.desktopRight - width, f.main.right - f.frameWidth));
    int y = std::max(0, std::min(f.desktopBottom - height,
                                 f.main.top + f.captionHeight + f.menuHeight + f.frameHeight));
    return {x, y};
}

POINT CollapsedButtonOrigin(const ToolbarFrame& f) {
    const int width = kButtonWidth * f.scale, height = kButtonHeight * f.scale;
    int n = f.threeCaptionButtons ? 3 : 2;
    // Just left of the caption buttons: right edge 800, three buttons of 18, a frame of 4 and a
    // width of 24 give 718.
    int x = f.main.right - n * f.captionButtonWidth - f.frameWidth - width;
    int y = f.main.top + f.frameHeight - (width - f.captionHeight) / 2;
    // Whole on the desktop: a window at the top edge would put it a little above.
    x = std::max(0, std::min(f.desktopRight - width, x));
    y = std::max(0, std::min(f.desktopBottom - height, y));
    return {x, y};
}

RECT LegendRect(int button, int left, int top, int tw, int th, int screenWidth, int scale) {
    const int bw = kButtonWidth * scale, bh = kButtonHeight * scale;
    // The text gets a margin: 60 x 16 at scale 1 makes a legend of 68 x 20.
    int w = tw + 8 * scale, h = th + 4 * scale;
    int y = top + (bh - h) / 2;
    int x;
    if (button % 2 == 1) {
        x = left + bw;
        if (x + w >= screenWidth) x = left - w;
    } else {
        x = left - w;
        if (x < 0) x = left + bw;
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
    // Once a legend is up, another enabled button gets its own without the wait. Over a gap or a
    // disabled button the old legend stays until the pointer leaves the toolbar.
    if (button >= 0 && button != c.shown) {
        c.shown = button;
        c.lastButton = button;
        return LegendStep::Show;
    }
    return LegendStep::Nothing;
}
