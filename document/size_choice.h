// The arithmetic of the Resize dialog (33) and the New Image dialog (36), kept apart
// from their windows so that it can be checked directly: preset sizes, fitting a size
// into a box with the aspect ratio kept, the ratio bars and the ratio text, and what a
// size field accepts.
#pragma once
#include <string>

struct SizePair {
    int width = 0, height = 0;
    bool operator==(const SizePair&) const = default;
};

// Control numbers of dialog 33.
constexpr int kRzCurrentWidth = 101, kRzCurrentHeight = 102;
constexpr int kRzWidthEdit = 103, kRzHeightEdit = 104;
constexpr int kRzKeepAspect = 105;
constexpr int kRz640 = 106, kRz800 = 107, kRz1024 = 108, kRz1280 = 109;
constexpr int kRzDesktop = 110, kRzMaxClient = 111;
constexpr int kRzColsBar = 112, kRzRowsBar = 113;
constexpr int kRzColsText = 114, kRzRowsText = 115;
constexpr int kResizeDialog = 33;
constexpr int kResizeHelpTopic = 25;

// Control numbers of dialog 36.
constexpr int kNwWidthEdit = 101, kNwHeightEdit = 102;
constexpr int kNw640 = 103, kNw800 = 104, kNw1024 = 105, kNw1280 = 106;
constexpr int kNwDesktop = 107, kNwMaxClient = 108;
constexpr int kNewDialog = 36;
constexpr int kNewHelpTopic = 7;
constexpr int kRedimensionHelpTopic = 28;

// The two screen-dependent presets, measured when a dialog opens: the desktop
// (SM_CXSCREEN x SM_CYSCREEN) and the largest client area
// (SM_CXFULLSCREEN x (SM_CYFULLSCREEN - SM_CYMENU)).
struct ScreenSizes {
    SizePair desktop, maxClient;
};
// The size a preset radio button of dialog 33 or 36 stands for; {0, 0} for another id.
SizePair ResizePreset(int buttonId, const ScreenSizes& screen);
SizePair NewImagePreset(int buttonId, const ScreenSizes& screen);

// Fits `box` to the aspect ratio of `current` (the box unchanged when keepAspect is off).
SizePair FitSizeIntoBox(SizePair current, SizePair box, bool keepAspect);
// A new width (or height) typed into its field: with the aspect kept the other side is
// derived from it and the pair fitted; otherwise only that side changes.
SizePair SizeFromWidth(SizePair current, SizePair fields, int width, bool keepAspect);
SizePair SizeFromHeight(SizePair current, SizePair fields, int height, bool keepAspect);

// Ratio bars: range 0 ... 200, 100 for ratio 1, page step 8.
constexpr int kRatioBarMin = 0, kRatioBarMax = 200, kRatioBarOne = 100, kRatioBarPage = 8;
// The position of the ratio side / current, in whole numbers (exact, so that a bar
// moved to a position and read back stays there).
int RatioBarPosition(int side, int current);
// The side a bar position stands for, from the current side.
int SideFromRatioBar(int current, int position);
// "%7.2f" of the ratio, always with a decimal point whatever the locale.
std::string RatioText(double ratio);

// A size field: a positive whole number (spaces around it allowed), at most 1000000.
bool ParseSide(const char* text, int& value);
