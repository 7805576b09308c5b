// The rules of the Color Depth dialog (dialog 38), kept apart from the window so that the
// dialog only shows them: the working values each command starts from, which controls
// are enabled, how OK reads the choice, and what the two commands do with the result.
#pragma once
#include "settings/settings.h"

#include <string>

constexpr int kColorDepthDialog = 38;
enum ColorDepthControl {
    kDepthTrueColor = 101,
    kDepthPalette = 102,
    kCountCustom = 103,
    kCountEdit = 104,
    kCount256 = 105,
    kCountWindows16 = 106,
    kCountBlackWhite = 107,
    kDitherCheck = 108,
};

// The two uses of the dialog: the Color Depth command (141) and Quantizing Options (149).
enum class ColorDepthUse { ColorDepth, QuantizingOptions };
const char* ColorDepthCaption(ColorDepthUse use); // "Color Depth" / "Quantizing Options"
int ColorDepthHelpContext(ColorDepthUse use);     // 42 / 55

extern const char* const kColorCountMessage; // "Use an integer between 16 and 256."

// Working values shown when the dialog opens.
struct ColorDepthChoice {
    int depthButton; // kDepthTrueColor or kDepthPalette
    int countButton; // kCount256, kCountWindows16, kCountBlackWhite or kCountCustom
    int count;       // shown in the edit box
    bool dither;
    bool trueColorEnabled; // false in Color Depth for a true-colour picture
};
ColorDepthChoice ColorDepthCommandChoice(bool pictureIsTrueColor, const Settings& s);
ColorDepthChoice QuantizingOptionsChoice(const Settings& s);
// The count button that stands for a count: 256, 2 (black and white), else custom.
int CountButtonFor(int count);
std::string CountText(int count);

// Enabled state of the controls for the selected buttons.
struct ColorDepthControls {
    bool countButtons; // 103, 105, 106, 107
    bool countEdit;    // 104; also where the focus goes when it is enabled
};
ColorDepthControls ColorDepthControlsFor(int depthButton, int countButton);

// The edit box as an unsigned integer: digits only (blanks around them allowed).
bool ParseColorCount(const std::string& text, int& count);

// What OK reads. `accepted` is false when the custom count is not an integer in
// 16 ... 256: the dialog then shows kColorCountMessage, focuses the edit box and stays.
struct ColorDepthResult {
    bool accepted;
    int count; // 0 for true colour
    bool dither;
    bool windows16; // the Windows-palette button
};
ColorDepthResult ReadColorDepthChoice(int depthButton, int countButton, const std::string& editText,
                                      bool dither);

// Color Depth: the arguments of ChangeColorDepth (a count of 16, typed or chosen, means
// the fixed 16-colour palette).
struct ChangeDepthRequest {
    int n;
    bool dither;
    bool vga16;
};
ChangeDepthRequest ColorDepthRequest(const ColorDepthResult& r);
// Quantizing Options: the settings the choice stands for (in memory only).
void ApplyQuantizingOptions(const ColorDepthResult& r, Settings& s);
