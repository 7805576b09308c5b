/*
 * Converts the JPEG options between three forms: the global settings, a working copy, and plain
 * structs holding what the dialog's controls show. LoadJpegOptionsWork fills the copy, the
 * ControlsFor functions turn it into control states, and the Store functions bring edited states
 * back. SwitchJpegOptionSet may run many times between loading and CommitJpegOptions, the step
 * that writes the copy to the settings. Until then, edits live in the copy alone. Values are
 * brought into range on loading, so stored numbers need not be valid.
 */
#include "codecs/jpeg_options.h"

#include "settings/settings.h"

namespace {
// Limiting the result to four values is what lets ControlsForSet treat its default case as 8. For
// example, 3 and 16 both give 1.
int SaneDenom(int d) {
    return d == 1 || d == 2 || d == 4 || d == 8 ? d : 1;
}
int SaneDct(int m) {
    return m >= 0 && m <= 2 ? m : 0;
}
// Any non-zero setting counts as on, so 2 or -1 becomes 1.
int Flag(int v) {
    return v ? 1 : 0;
}
} // namespace

// Any index other than kJpegSetPreview reads the Normal fields.
JpegDecodeSet JpegDecodeSetFromSettings(int index) {
    JpegDecodeSet s;
    if (index == kJpegSetPreview) {
        s.loadGray = Flag(settings.LoadJpegGSPreview);
        s.denom = SaneDenom(settings.JpegDenomPreview);
        s.fastUpsampling = Flag(settings.JpegFastUpPreview);
        s.dctMethod = SaneDct(settings.JpegDCTTypePreview);
        s.fastDither = Flag(settings.JpegOptionFastQuantPreview);
        s.onePass = Flag(settings.JpegOption1PassPreview);
    } else {
        s.loadGray = Flag(settings.LoadJpegGSNormal);
        s.denom = SaneDenom(settings.JpegDenomNormal);
        s.fastUpsampling = Flag(settings.JpegFastUpNormal);
        s.dctMethod = SaneDct(settings.JpegDCTTypeNormal);
        s.fastDither = Flag(settings.JpegOptionFastQuantNormal);
        s.onePass = Flag(settings.JpegOption1PassNormal);
    }
    return s;
}

// Writes the values as they are; range checks happen when JpegDecodeSetFromSettings reads them
// back.
void StoreJpegDecodeSet(int index, const JpegDecodeSet& s) {
    if (index == kJpegSetPreview) {
        settings.LoadJpegGSPreview = s.loadGray;
        settings.JpegDenomPreview = s.denom;
        settings.JpegFastUpPreview = s.fastUpsampling;
        settings.JpegDCTTypePreview = s.dctMethod;
        settings.JpegOptionFastQuantPreview = s.fastDither;
        settings.JpegOption1PassPreview = s.onePass;
    } else {
        settings.LoadJpegGSNormal = s.loadGray;
        settings.JpegDenomNormal = s.denom;
        settings.JpegFastUpNormal = s.fastUpsampling;
        settings.JpegDCTTypeNormal = s.dctMethod;
        settings.JpegOptionFastQuantNormal = s.fastDither;
        settings.JpegOption1PassNormal = s.onePass;
    }
}

int ActiveJpegSetIndex() {
    return settings.JpegDecompressionSetup == kJpegSetPreview ? kJpegSetPreview : kJpegSetNormal;
}

JpegOptionsWork LoadJpegOptionsWork() {
    JpegOptionsWork w;
    // The array positions equal the enum values 0 and 1, so shown can serve directly as the index
    // into sets.
    w.sets[0] = JpegDecodeSetFromSettings(kJpegSetNormal);
    w.sets[1] = JpegDecodeSetFromSettings(kJpegSetPreview);
    w.quality = ClampJpegQuality(settings.JpegQuality);
    w.entropyOpt = Flag(settings.JpegEntOpt);
    w.saveGray = Flag(settings.SaveJpegGS);
    w.warnGraySave = Flag(settings.WarnJpegGsSave);
    w.shown = ActiveJpegSetIndex();
    return w;
}

const char* JpegOptionsCaption(int shown) {
    return shown == kJpegSetPreview ? "Jpeg I/O Options (Preview mode)"
                                    : "Jpeg I/O Options (Normal mode)";
}

const char* JpegSwitchButtonText(int shown) {
    return shown == kJpegSetPreview ? "S&witch to Normal setup" : "S&witch to Preview setup";
}

JpegSetControls ControlsForSet(const JpegDecodeSet& s) {
    JpegSetControls c;
    c.loadGray = s.loadGray;
    c.fastUpsampling = s.fastUpsampling;
    c.onePass = s.onePass;
    c.fastDither = s.fastDither;
    // SaneDct also keeps the index inside the three-element array if a set was filled without
    // going through the settings.
    c.dct[SaneDct(s.dctMethod)] = true;
    switch (SaneDenom(s.denom)) {
    case 1:
        c.denom[0] = true;
        break;
    case 2:
        c.denom[1] = true;
        break;
    case 4:
        c.denom[2] = true;
        break;
    default:
        c.denom[3] = true;
        break;
    }
    return c;
}

JpegCommonControls ControlsForCommon(const JpegOptionsWork& w) {
    JpegCommonControls c;
    c.quality = w.quality;
    c.entropyOpt = w.entropyOpt;
    c.saveGray = w.saveGray;
    c.warnGraySave = w.warnGraySave;
    return c;
}

void StoreSetControls(const JpegSetControls& c, JpegDecodeSet& s) {
    s.loadGray = c.loadGray;
    s.fastUpsampling = c.fastUpsampling;
    s.onePass = c.onePass;
    s.fastDither = c.fastDither;
    // The lowest button wins: with dct {false, true, true} the method becomes 1.
    for (int m = 0; m < 3; ++m)
        if (c.dct[m]) {
            s.dctMethod = m;
            break;
        }
    s.denom = c.denom[0] ? 1 : c.denom[1] ? 2 : c.denom[2] ? 4 : 8;
}

void StoreCommonControls(const JpegCommonControls& c, JpegOptionsWork& w) {
    // The range is 20 to 95, so 100 is kept as 95 and 5 as 20.
    w.quality = ClampJpegQuality(c.quality);
    w.entropyOpt = c.entropyOpt;
    w.saveGray = c.saveGray;
    w.warnGraySave = c.warnGraySave;
}

void SwitchJpegOptionSet(JpegOptionsWork& w, const JpegSetControls& shownSet,
                         const JpegCommonControls& common) {
    // Storing must come before shown flips, or the edits would land in the other set. With shown
    // 0, the controls go to sets[0] and shown becomes 1; the caller then has to redraw from
    // sets[1].
    StoreSetControls(shownSet, w.sets[w.shown ? 1 : 0]);
    StoreCommonControls(common, w);
    w.shown = w.shown ? 0 : 1;
}

void CommitJpegOptions(JpegOptionsWork& w, const JpegSetControls& shownSet,
                       const JpegCommonControls& common) {
    // Only the shown set is taken from the controls. The other one already holds its loaded values
    // or those stored by the last switch, so both can be written below.
    StoreSetControls(shownSet, w.sets[w.shown ? 1 : 0]);
    StoreCommonControls(common, w);
    settings.JpegDecompressionSetup = w.shown ? 1 : 0;
    settings.JpegQuality = w.quality;
    settings.JpegEntOpt = w.entropyOpt;
    settings.SaveJpegGS = w.saveGray;
    settings.WarnJpegGsSave = w.warnGraySave;
    StoreJpegDecodeSet(kJpegSetNormal, w.sets[0]);
    StoreJpegDecodeSet(kJpegSetPreview, w.sets[1]);
}

int ClampJpegQuality(int q) {
    return q < kJpegQualityMin ? kJpegQualityMin : q > kJpegQualityMax ? kJpegQualityMax : q;
}
