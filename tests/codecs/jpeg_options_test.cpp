// The rules of the "Jpeg I/O Options" dialog, without its window.
#include "codecs/jpeg_options.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace {

// Checks the plain data functions behind the dialog. Settings are read into a work copy of two
// decode sets, a set is turned into button states and back, and the commit alone writes to the
// settings. Tests that change the global settings first make a SettingsBack, whose destructor puts
// the copy back even when an assertion ends the test early.
struct SettingsBack {
    Settings saved = settings;
    ~SettingsBack() { settings = saved; }
};

TEST(JpegOptions, CaptionAndSwitchButtonNameTheShownSet) {
    EXPECT_STREQ(JpegOptionsCaption(0), "Jpeg I/O Options (Normal mode)");
    EXPECT_STREQ(JpegOptionsCaption(1), "Jpeg I/O Options (Preview mode)");
    EXPECT_STREQ(JpegSwitchButtonText(0), "S&witch to Preview setup");
    EXPECT_STREQ(JpegSwitchButtonText(1), "S&witch to Normal setup");
}

TEST(JpegOptions, SetsComeFromTheirOwnKeysAndAreMadeSane) {
    SettingsBack back;
    settings.LoadJpegGSNormal = 1;
    settings.JpegDenomNormal = 4;
    settings.JpegFastUpNormal = 0;
    settings.JpegDCTTypeNormal = 2;
    settings.JpegOptionFastQuantNormal = 1;
    settings.JpegOption1PassNormal = 0;
    settings.LoadJpegGSPreview = 0;
    settings.JpegDenomPreview = 0; // not 1, 2, 4, 8
    settings.JpegFastUpPreview = 1;
    settings.JpegDCTTypePreview = 9; // outside 0...2
    settings.JpegOptionFastQuantPreview = 0;
    settings.JpegOption1PassPreview = 1;
    JpegDecodeSet n = JpegDecodeSetFromSettings(kJpegSetNormal);
    EXPECT_EQ(n.loadGray, 1);
    EXPECT_EQ(n.denom, 4);
    EXPECT_EQ(n.fastUpsampling, 0);
    EXPECT_EQ(n.dctMethod, 2);
    EXPECT_EQ(n.fastDither, 1);
    EXPECT_EQ(n.onePass, 0);
    JpegDecodeSet p = JpegDecodeSetFromSettings(kJpegSetPreview);
    EXPECT_EQ(p.denom, 1);
    EXPECT_EQ(p.dctMethod, 0);
    EXPECT_EQ(p.fastUpsampling, 1);
    EXPECT_EQ(p.onePass, 1);

    settings.JpegDecompressionSetup = 1;
    EXPECT_EQ(ActiveJpegSetIndex(), 1);
    // 0 and 1 are the set indices; a stored 5 must give the Normal set and not index past the
    // second one.
    settings.JpegDecompressionSetup = 5;
    EXPECT_EQ(ActiveJpegSetIndex(), 0);
}

TEST(JpegOptions, StoringTheControlsFollowsTheRadioRules) {
    JpegDecodeSet s;
    s.dctMethod = 1;
    JpegSetControls c = ControlsForSet(s);
    EXPECT_TRUE(c.dct[1]);
    // denom[0] stands for 1:1, which is what a fresh set holds.
    EXPECT_TRUE(c.denom[0]);

    // No DCT button on: the method stays; the first denominator button on wins.
    c = JpegSetControls{};
    // Buttons 0, 1 and 2 mean 1, 2 and 4, so with the last two on the result is 2 and not 4.
    c.denom[1] = c.denom[2] = true;
    StoreSetControls(c, s);
    EXPECT_EQ(s.dctMethod, 1);
    EXPECT_EQ(s.denom, 2);
    // None of 1, 2, 4 on: 8.
    c = JpegSetControls{};
    c.dct[2] = true;
    c.loadGray = c.fastUpsampling = c.onePass = c.fastDither = true;
    StoreSetControls(c, s);
    EXPECT_EQ(s.denom, 8);
    EXPECT_EQ(s.dctMethod, 2);
    EXPECT_EQ(s.loadGray + s.fastUpsampling + s.onePass + s.fastDither, 4);
}

TEST(JpegOptions, SwitchingKeepsWhatWasShownAndOkCommitsBothSets) {
    SettingsBack back;
    settings.JpegDecompressionSetup = 0;
    settings.JpegQuality = 75;
    JpegOptionsWork w = LoadJpegOptionsWork();
    EXPECT_EQ(w.shown, 0);

    JpegSetControls normal = ControlsForSet(w.sets[0]);
    // The old button has to go off by hand: the first one on wins, so leaving denom[0] on would
    // store 1.
    normal.denom[0] = false;
    normal.denom[2] = true; // 1:4
    JpegCommonControls common = ControlsForCommon(w);
    common.quality = 150; // the scroll bar stops at 95
    common.saveGray = true;
    SwitchJpegOptionSet(w, normal, common);
    EXPECT_EQ(w.shown, 1);
    EXPECT_EQ(w.sets[0].denom, 4);
    EXPECT_EQ(w.quality, 95);
    // The test never sets this key, so it relies on the value being 1 on entry.
    EXPECT_EQ(settings.JpegDenomNormal, 1) << "nothing reaches the settings before OK";

    JpegSetControls preview = ControlsForSet(w.sets[1]);
    preview.loadGray = true;
    // The grey flag is only in the controls passed here, so the commit must store the shown
    // controls before it writes both sets.
    CommitJpegOptions(w, preview, ControlsForCommon(w));
    EXPECT_EQ(settings.JpegDecompressionSetup, 1) << "the shown set becomes the active one";
    EXPECT_EQ(settings.JpegDenomNormal, 4);
    EXPECT_EQ(settings.LoadJpegGSPreview, 1);
    EXPECT_EQ(settings.JpegQuality, 95);
    EXPECT_EQ(settings.SaveJpegGS, 1);
}

TEST(JpegOptions, QualityStaysInTheScrollRange) {
    EXPECT_EQ(ClampJpegQuality(5), kJpegQualityMin);
    EXPECT_EQ(ClampJpegQuality(60), 60);
    EXPECT_EQ(ClampJpegQuality(100), kJpegQualityMax);
}

} // namespace
