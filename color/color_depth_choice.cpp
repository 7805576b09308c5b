// Rules of the Color Depth dialog without the window.
#include "color/color_depth_choice.h"

#include <cctype>

// Turns the settings into the dialog's opening state, and turns the chosen buttons and typed text
// back into arguments or settings, with no window calls. The two choice builders feed the dialog,
// ReadColorDepthChoice checks what OK finds with the help of ParseColorCount, and the result goes
// on to ColorDepthRequest or ApplyQuantizingOptions. In a result a count of 0 stands for true
// colour, so it must not be taken for a palette size.
const char* const kColorCountMessage = "Use an integer between 16 and 256.";

const char* ColorDepthCaption(ColorDepthUse use) {
    return use == ColorDepthUse::ColorDepth ? "Color Depth" : "Quantizing Options";
}

int ColorDepthHelpContext(ColorDepthUse use) {
    return use == ColorDepthUse::ColorDepth ? 42 : 55;
}

int CountButtonFor(int count) {
    if (count == 256) return kCount256;
    if (count == 2) return kCountBlackWhite;
    return kCountCustom;
}

std::string CountText(int count) {
    return std::to_string(unsigned(count));
}

ColorDepthChoice ColorDepthCommandChoice(bool pictureIsTrueColor, const Settings& s) {
    ColorDepthChoice c{};
    c.dither = s.UseDithering != 0;
    c.trueColorEnabled = !pictureIsTrueColor;
    // A true-colour picture is offered for reduction, a palette picture for expansion.
    c.depthButton = pictureIsTrueColor ? kDepthPalette : kDepthTrueColor;
    // For a palette picture 256 is only a start value: true colour is preselected, so the count
    // buttons open disabled and the count matters only if the user switches to the palette button.
    if (!pictureIsTrueColor) {
        c.countButton = kCount256;
        c.count = 256;
    } else if (s.UseSysPalette) {
        c.countButton = kCountWindows16;
        c.count = 16;
    } else {
        c.count = s.NColorsCreatePal;
        // A stored 2 selects black and white and 256 its own button, while 100 selects the custom
        // button with 100 in the edit box.
        c.countButton = CountButtonFor(c.count);
    }
    return c;
}

ColorDepthChoice QuantizingOptionsChoice(const Settings& s) {
    ColorDepthChoice c{};
    c.dither = s.UseDithering != 0;
    c.trueColorEnabled = true;
    c.depthButton = s.NeedQuantizeRead ? kDepthPalette : kDepthTrueColor;
    if (!s.NeedQuantizeRead) {
        c.countButton = kCount256;
        c.count = 256;
    } else if (s.UseSysPalette) {
        c.countButton = kCountWindows16;
        c.count = 16;
    } else {
        c.count = s.NColorsCreatePal;
        c.countButton = CountButtonFor(c.count);
    }
    return c;
}

ColorDepthControls ColorDepthControlsFor(int depthButton, int countButton) {
    bool palette = depthButton == kDepthPalette;
    return ColorDepthControls{palette, palette && countButton == kCountCustom};
}

// Leaves count unchanged on failure, which covers empty or blank text, a sign and a decimal point.
// " 64 " is trimmed and builds up as 6, then 64; the range 16 to 256 is left to the caller.
bool ParseColorCount(const std::string& text, int& count) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (i == end) return false;
    long value = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
        if (value > 65535) return false; // beyond any count; also keeps the sum small
    }
    count = int(value);
    return true;
}

ColorDepthResult ReadColorDepthChoice(int depthButton, int countButton, const std::string& editText,
                                      bool dither) {
    ColorDepthResult r{true, 0, dither, false};
    if (depthButton != kDepthPalette) return r;
    switch (countButton) {
    case kCountCustom: {
        int n = 0;
        if (!ParseColorCount(editText, n) || n < 16 || n > 256) {
            r.accepted = false;
            return r;
        }
        r.count = n;
        break;
    }
    case kCountBlackWhite:
        r.count = 2;
        break;
    case kCountWindows16:
        r.count = 16;
        r.windows16 = true;
        break;
    default:
        r.count = 256;
        break;
    }
    return r;
}

ChangeDepthRequest ColorDepthRequest(const ColorDepthResult& r) {
    return ChangeDepthRequest{r.count, r.dither, r.count == 16};
}

void ApplyQuantizingOptions(const ColorDepthResult& r, Settings& s) {
    if (!r.accepted) return;
    s.UseDithering = r.dither ? 1 : 0;
    if (r.count == 0) { // true colour
        s.NeedQuantizeRead = 0;
        s.UseSysPalette = 0;
        return;
    }
    s.NeedQuantizeRead = 1;
    // Here a typed 16 differs from the button: the button sets UseSysPalette, while the typed
    // count stores 16 with UseSysPalette at 0, which asks for a built palette.
    if (r.windows16) {
        s.UseSysPalette = 1;
        s.NColorsCreatePal = 16;
    } else {
        s.UseSysPalette = 0;
        s.NColorsCreatePal = r.count;
    }
}
