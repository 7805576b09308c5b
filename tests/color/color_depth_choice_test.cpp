// Rules of the Color Depth dialog and of the quantizing advice, without windows.
#include "color/color_depth_choice.h"
#include "color/quantize_advice.h"
#include "platform/steering.h"

#include <gtest/gtest.h>

namespace {

// One dialog serves two commands, and the use value alone selects both the caption and the help
// number.
TEST(ColorDepthChoice, CaptionsAndHelp) {
    EXPECT_STREQ(ColorDepthCaption(ColorDepthUse::ColorDepth), "Color Depth");
    EXPECT_STREQ(ColorDepthCaption(ColorDepthUse::QuantizingOptions), "Quantizing Options");
    EXPECT_EQ(ColorDepthHelpContext(ColorDepthUse::ColorDepth), 42);
    EXPECT_EQ(ColorDepthHelpContext(ColorDepthUse::QuantizingOptions), 55);
}

// Blanks around the number are accepted, but a sign is not, even in "+20", whose value would be in
// range. Trailing letters and the letter O in "2O" are refused too. The twenty nines exceed 64
// bits and must be refused rather than wrap into the range.
TEST(ColorDepthChoice, CustomCountMustBeAnIntegerFrom16To256) {
    struct Case {
        const char* text;
        bool accepted;
        int count;
    } cases[] = {{"16", true, 16}, {"256", true, 256}, {" 100 ", true, 100},
                 {"15", false, 0}, {"300", false, 0},  {"257", false, 0},
                 {"", false, 0},   {"-20", false, 0},  {"+20", false, 0},
                 {"2O", false, 0}, {"12a", false, 0},  {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        ColorDepthResult r = ReadColorDepthChoice(kDepthPalette, kCountCustom, c.text, true);
        EXPECT_EQ(r.accepted, c.accepted) << c.text;
        // A refused result is judged by its flag alone; the zeros in the table are only fillers.
        if (c.accepted) {
            EXPECT_EQ(r.count, c.count) << c.text;
        }
    }
    EXPECT_STREQ(kColorCountMessage, "Use an integer between 16 and 256.");
}

// A typed 16 and the Windows button both lead to a request with vga16 set, although only the
// button sets windows16 in the result. 17 is the first count without the fixed palette. With true
// colour the custom text is not read, so "junk" is accepted and the request carries n = 0.
TEST(ColorDepthChoice, ButtonsGiveCountsAndSixteenMeansTheFixedPalette) {
    struct Case {
        int depth, countButton;
        const char* text;
        int count;
        bool windows16;
        ChangeDepthRequest request;
    } cases[] = {
        {kDepthTrueColor, kCountCustom, "junk", 0, false, {0, true, false}},
        {kDepthPalette, kCount256, "", 256, false, {256, true, false}},
        {kDepthPalette, kCountBlackWhite, "", 2, false, {2, true, false}},
        {kDepthPalette, kCountWindows16, "", 16, true, {16, true, true}},
        {kDepthPalette, kCountCustom, "16", 16, false, {16, true, true}},
        {kDepthPalette, kCountCustom, "17", 17, false, {17, true, false}},
    };
    for (const Case& c : cases) {
        ColorDepthResult r = ReadColorDepthChoice(c.depth, c.countButton, c.text, true);
        ASSERT_TRUE(r.accepted);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.windows16, c.windows16);
        // The request is derived from the result just read, so both steps are checked on the same
        // input.
        ChangeDepthRequest q = ColorDepthRequest(r);
        EXPECT_EQ(q.n, c.request.n);
        EXPECT_EQ(q.dither, c.request.dither);
        EXPECT_EQ(q.vga16, c.request.vga16) << c.count;
    }
}

// The first argument tells whether the picture is true colour. A palette picture can only be
// expanded, so true colour is preselected with 256 behind it. A true-colour picture can only be
// reduced, so the true colour button is disabled.
TEST(ColorDepthChoice, WorkingValuesOfTheColorDepthCommand) {
    Settings s;
    s.UseDithering = 0;
    ColorDepthChoice c = ColorDepthCommandChoice(false, s); // palette picture: expansion
    EXPECT_EQ(c.depthButton, kDepthTrueColor);
    EXPECT_EQ(c.countButton, kCount256);
    EXPECT_EQ(c.count, 256);
    EXPECT_FALSE(c.dither);
    EXPECT_TRUE(c.trueColorEnabled);

    // UseSysPalette wins over the stored count: 64 is ignored in the first row and 16 comes out.
    // Otherwise 256 and 2 select their own buttons, and another count such as 77 goes to the
    // custom one.
    struct Case {
        int sysPalette, colours, button, count;
    } cases[] = {{1, 64, kCountWindows16, 16},
                 {0, 256, kCount256, 256},
                 {0, 2, kCountBlackWhite, 2},
                 {0, 77, kCountCustom, 77}};
    // Switched on here after being off above, so both values are seen to reach the choice.
    s.UseDithering = 1;
    for (const Case& k : cases) {
        s.UseSysPalette = k.sysPalette;
        s.NColorsCreatePal = k.colours;
        c = ColorDepthCommandChoice(true, s);
        EXPECT_EQ(c.depthButton, kDepthPalette);
        EXPECT_FALSE(c.trueColorEnabled);
        EXPECT_EQ(c.countButton, k.button);
        EXPECT_EQ(c.count, k.count);
        EXPECT_TRUE(c.dither);
    }
}

TEST(ColorDepthChoice, QuantizingOptionsReadAndWriteTheSettings) {
    Settings s;
    // With quantizing off, the stored palette flag and the 77 are not shown: the dialog starts
    // with true colour and 256.
    s.NeedQuantizeRead = 0;
    s.UseSysPalette = 1;
    s.NColorsCreatePal = 77;
    ColorDepthChoice c = QuantizingOptionsChoice(s);
    EXPECT_EQ(c.depthButton, kDepthTrueColor);
    EXPECT_EQ(c.countButton, kCount256);
    s.NeedQuantizeRead = 1;
    c = QuantizingOptionsChoice(s);
    EXPECT_EQ(c.depthButton, kDepthPalette);
    EXPECT_EQ(c.countButton, kCountWindows16);
    // Clearing the palette flag brings the stored 77 back, since choosing the Windows palette only
    // hides it in the dialog.
    s.UseSysPalette = 0;
    c = QuantizingOptionsChoice(s);
    EXPECT_EQ(c.countButton, kCountCustom);
    EXPECT_EQ(c.count, 77);
    EXPECT_EQ(CountText(c.count), "77");

    // OK with the Windows palette, with a custom count, and with true colour.
    ApplyQuantizingOptions(ReadColorDepthChoice(kDepthPalette, kCountWindows16, "", false), s);
    EXPECT_EQ(s.NeedQuantizeRead, 1);
    EXPECT_EQ(s.UseSysPalette, 1);
    // The Windows button also stores its count, so the 77 is overwritten here.
    EXPECT_EQ(s.NColorsCreatePal, 16);
    EXPECT_EQ(s.UseDithering, 0);
    ApplyQuantizingOptions(ReadColorDepthChoice(kDepthPalette, kCountCustom, "40", true), s);
    // A custom count has to clear the flag left by the step before; otherwise the Windows palette
    // would still win over the 40.
    EXPECT_EQ(s.UseSysPalette, 0);
    EXPECT_EQ(s.NColorsCreatePal, 40);
    EXPECT_EQ(s.UseDithering, 1);
    ApplyQuantizingOptions(ReadColorDepthChoice(kDepthTrueColor, kCount256, "", true), s);
    EXPECT_EQ(s.NeedQuantizeRead, 0);
    EXPECT_EQ(s.UseSysPalette, 0);
    // The 256 button was passed along, but true colour leaves the count alone, so a later return
    // to palette finds 40 again.
    EXPECT_EQ(s.NColorsCreatePal, 40); // unchanged
    // A refused custom count changes nothing.
    Settings before = s;
    // The refused choice differs from the current settings in both fields checked below: it asks
    // for palette where quantizing is off, and for no dithering where it is on. A partial update
    // would therefore show.
    ApplyQuantizingOptions(ReadColorDepthChoice(kDepthPalette, kCountCustom, "300", false), s);
    EXPECT_EQ(s.UseDithering, before.UseDithering);
    EXPECT_EQ(s.NeedQuantizeRead, before.NeedQuantizeRead);
}

// The count buttons need palette depth, and the edit field needs the custom button as well. The
// first row shows that custom alone is not enough while true colour is selected.
TEST(ColorDepthChoice, ControlsFollowTheButtons) {
    struct Case {
        int depth, count;
        bool countButtons, edit;
    } cases[] = {{kDepthTrueColor, kCountCustom, false, false},
                 {kDepthPalette, kCountCustom, true, true},
                 {kDepthPalette, kCount256, true, false},
                 {kDepthPalette, kCountWindows16, true, false},
                 {kDepthPalette, kCountBlackWhite, true, false}};
    for (const Case& c : cases) {
        ColorDepthControls k = ColorDepthControlsFor(c.depth, c.count);
        EXPECT_EQ(k.countButtons, c.countButtons);
        EXPECT_EQ(k.countEdit, c.edit);
    }
}

// --- Quantizing advice and the automatic setup ---------------------------------------------

Settings With(int needQuantize, int sysPalette, int colours = 256) {
    Settings s;
    s.NeedQuantizeRead = needQuantize;
    s.UseSysPalette = sysPalette;
    s.NColorsCreatePal = colours;
    return s;
}

// Class 2 is worded by bits: 24 and 32 say TRUE color, 16 says HIGH color. CHECKED refers to the
// recommended option, so its meaning turns with the class: NeedQuantizeRead = 0 counts as checked
// in class 2, and 1 in class 1. Class 0 reports two states, first the palette option and then the
// Windows colours.
TEST(QuantizeAdvice, MessagesPerDisplayClass) {
    struct Case {
        int displayClass, bits;
        Settings s;
        const char* text;
    } cases[] = {
        {2, 24, With(0, 0),
         "Device is in TRUE color mode. You can set the Quantizing options to TRUE color. This "
         "option is currently CHECKED."},
        {2, 32, With(1, 0),
         "Device is in TRUE color mode. You can set the Quantizing options to TRUE color. This "
         "option is currently UNCHECKED."},
        {2, 16, With(0, 1),
         "Device is in HIGH color mode. You can set the Quantizing options to TRUE color. This "
         "option is currently CHECKED."},
        {1, 8, With(1, 0),
         "Device is in palette mode. You should set the Quantizing options to Palette. This "
         "option is currently CHECKED."},
        {1, 8, With(0, 0),
         "Device is in palette mode. You should set the Quantizing options to Palette. This "
         "option is currently UNCHECKED."},
        {0, 4, With(1, 0),
         "Device is in 16 color mode. Set Quantizing options to Palette and Windows' 16 colors. "
         "These are currently CHECKED and UNCHECKED."},
        {0, 4, With(0, 1),
         "Device is in 16 color mode. Set Quantizing options to Palette and Windows' 16 colors. "
         "These are currently UNCHECKED and CHECKED."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuantizeAdviceText(c.displayClass, c.bits, c.s), c.text) << c.displayClass;

    steering::ClearShownMessageBoxes();
    // ShowQuantizeAdvice takes no settings argument and reads the global ones, so they are set
    // before the call.
    settings = With(1, 1);
    ShowQuantizeAdvice(0, 4);
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text, QuantizeAdviceText(0, 4, settings));
    EXPECT_EQ(steering::ShownMessageBoxes()[0].caption, "Tamso 1.A/16");
}

// Class 1 needs quantizing on without the system palette, and class 0 needs both on. Class 2 needs
// only quantizing off, so its system palette flag may have either value.
TEST(QuantizeAdvice, AdequacyAndProposalPerDisplayClass) {
    struct Case {
        int displayClass;
        Settings s;
        bool adequate;
    } cases[] = {
        {1, With(1, 0), true}, {1, With(1, 1), false}, {1, With(0, 0), false},
        {0, With(1, 1), true}, {0, With(1, 0), false}, {0, With(0, 1), false},
        {2, With(0, 0), true}, {2, With(0, 1), true},  {2, With(1, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuantizeSettingsAdequate(c.displayClass, c.s), c.adequate)
            << c.displayClass << " " << c.s.NeedQuantizeRead << c.s.UseSysPalette;
    struct Proposal {
        int displayClass, need, sys, colours;
    } proposals[] = {{1, 1, 0, 256}, {0, 1, 1, 16}, {2, 0, 0, 256}};
    for (const Proposal& p : proposals) {
        // Starts from the opposite of both flags and a count found in no proposal, so each of the
        // three fields must really be written.
        Settings s = With(1 - p.need, 1 - p.sys, 99);
        ApplyQuantizeProposal(p.displayClass, s);
        EXPECT_EQ(s.NeedQuantizeRead, p.need);
        EXPECT_EQ(s.UseSysPalette, p.sys);
        EXPECT_EQ(s.NColorsCreatePal, p.colours);
        // A proposal has to pass the adequacy check itself, or the automatic setup would ask again
        // after a yes.
        EXPECT_TRUE(QuantizeSettingsAdequate(p.displayClass, s));
    }
}

TEST(QuantizeAdvice, AutomaticSetupAsksOnlyWhenNeeded) {
    // The automatic setup works on the global settings, which other tests share, so they are put
    // back at the end.
    Settings saved = settings;
    steering::ClearShownMessageBoxes();
    settings = With(1, 0);
    EXPECT_FALSE(AutoQuantizeSetup(1)); // adequate: no question
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());

    settings = With(0, 0, 99);
    // The answer is queued before the call, because the question is asked and answered inside it.
    steering::QueueMessageBoxAnswer(IDNO);
    EXPECT_FALSE(AutoQuantizeSetup(0));
    // No leaves the settings as they were, so the next call finds them inadequate again and asks
    // once more.
    EXPECT_EQ(settings.NeedQuantizeRead, 0);
    EXPECT_EQ(settings.NColorsCreatePal, 99);
    // One box in total: the adequate call before added none.
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text, kQuantizeNotAdequateQuestion);
    EXPECT_STREQ(kQuantizeNotAdequateQuestion,
                 "The current set of quantizing options is not adequate for this graphics "
                 "mode. Would you like it to be automatically changed ?");

    steering::QueueMessageBoxAnswer(IDYES);
    // True is returned only when the settings were changed; adequate settings and a refusal both
    // give false. Class 0 receives both flags and 16 colours.
    EXPECT_TRUE(AutoQuantizeSetup(0));
    EXPECT_EQ(settings.NeedQuantizeRead, 1);
    EXPECT_EQ(settings.UseSysPalette, 1);
    EXPECT_EQ(settings.NColorsCreatePal, 16);
    settings = saved;
}

} // namespace
