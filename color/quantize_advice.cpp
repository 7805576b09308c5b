// Quantizing advice and automatic quantization setup (no windows: the message boxes of
// the common utilities carry the texts).
#include "color/quantize_advice.h"

#include "base/message_boxes.h"

// Judges the quantizing settings against the display class, words the advice and can put suitable
// values in place. The adequacy test and the proposal each switch on the class and have to agree:
// values proposed for a class must pass the test for that class, or the automatic setup would ask
// again on its next run. The advice only reads the settings; the automatic setup writes the global
// ones, and only after a yes.
const char* const kQuantizeNotAdequateQuestion =
    "The current set of quantizing options is not adequate for this graphics mode. Would "
    "you like it to be automatically changed ?";

namespace {
// Completes the word in front of "CHECKED" in the advice: true gives "CHECKED", false gives
// "UNCHECKED".
const char* Un(bool checked) {
    return checked ? "" : "UN";
}
} // namespace

std::string QuantizeAdviceText(int displayClass, int screenBits, const Settings& s) {
    bool quantize = s.NeedQuantizeRead != 0;
    switch (displayClass) {
    case 1:
        return FormatMessageText("Device is in palette mode. You should set the Quantizing "
                                 "options to Palette. This option is currently %sCHECKED.",
                                 Un(quantize));
    case 0:
        return FormatMessageText("Device is in 16 color mode. Set Quantizing options to Palette "
                                 "and Windows' 16 colors. These are currently %sCHECKED and "
                                 "%sCHECKED.",
                                 Un(quantize), Un(s.UseSysPalette != 0));
    default:
        // The true-colour option is "checked" when nothing is quantized on load.
        return FormatMessageText("Device is in %s color mode. You can set the Quantizing "
                                 "options to TRUE color. This option is currently %sCHECKED.",
                                 screenBits == 24 || screenBits == 32 ? "TRUE" : "HIGH",
                                 Un(!quantize));
    }
}

// NColorsCreatePal is not tested, so a differing colour count alone does not lead to the question.
bool QuantizeSettingsAdequate(int displayClass, const Settings& s) {
    switch (displayClass) {
    case 1:
        return s.NeedQuantizeRead && !s.UseSysPalette;
    case 0:
        return s.NeedQuantizeRead && s.UseSysPalette;
    default:
        return !s.NeedQuantizeRead;
    }
}

QuantizeProposal ProposedQuantizeSettings(int displayClass) {
    switch (displayClass) {
    case 1:
        return QuantizeProposal{1, 0, 256};
    case 0:
        return QuantizeProposal{1, 1, 16};
    default:
        return QuantizeProposal{0, 0, 256};
    }
}

void ApplyQuantizeProposal(int displayClass, Settings& s) {
    QuantizeProposal p = ProposedQuantizeSettings(displayClass);
    s.NeedQuantizeRead = p.NeedQuantizeRead;
    s.UseSysPalette = p.UseSysPalette;
    s.NColorsCreatePal = p.NColorsCreatePal;
}

void ShowQuantizeAdvice(int displayClass, int screenBits) {
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // for the whole call.
    ShowInfo("%s", QuantizeAdviceText(displayClass, screenBits, settings).c_str());
}

// False means that nothing was changed, either because the settings already suit the display or
// because the user declined.
bool AutoQuantizeSetup(int displayClass) {
    if (QuantizeSettingsAdequate(displayClass, settings)) return false;
    if (AskYesNo("%s", kQuantizeNotAdequateQuestion) != IDYES) return false;
    ApplyQuantizeProposal(displayClass, settings);
    return true;
}
