// The JPEG option sets and the logic of the "Jpeg I/O Options" dialog, kept apart from
// the window code so that the reader, the writer and the dialog share one reading of
// the settings and the dialog's rules can be tested without a window.
#pragma once

// One decoding option set: index 0 "Normal", 1 "Preview".
struct JpegDecodeSet {
    int loadGray = 0;       // output colour space grayscale
    int denom = 1;          // scale 1/denom: 1, 2, 4 or 8
    int fastUpsampling = 0; // fancy upsampling off
    int dctMethod = 0;      // 0 integer accurate, 1 integer fast, 2 floating point
    int fastDither = 0;     // ordered dithering instead of Floyd-Steinberg
    int onePass = 0;        // two-pass quantization off
};

enum { kJpegSetNormal = 0, kJpegSetPreview = 1 };

// The set as stored in the settings, with out-of-range values made harmless
// (a denominator other than 1, 2, 4, 8 becomes 1; a DCT method outside 0...2 becomes 0).
JpegDecodeSet JpegDecodeSetFromSettings(int index);
void StoreJpegDecodeSet(int index, const JpegDecodeSet& set);
// JpegDecompressionSetup, 0 or 1 (anything else reads as 0).
int ActiveJpegSetIndex();
inline JpegDecodeSet ActiveJpegDecodeSet() {
    return JpegDecodeSetFromSettings(ActiveJpegSetIndex());
}

// --- The dialog (dialog 40) ---
enum JpegOptionsControl {
    kJoLoadGray = 101,
    kJoEntropyOpt = 102,
    kJoQualityLabel = 103,
    kJoQualityScroll = 104,
    kJoSaveGray = 105,
    kJoSwitchSet = 106,
    kJoFastUpsampling = 107,
    kJoDctAccurate = 108,
    kJoDctFast = 109,
    kJoDctFloat = 110,
    kJoOnePass = 111,
    kJoFastDither = 112,
    kJoWarnGraySave = 121,
    kJoDenom1 = 130,
    kJoDenom2 = 131,
    kJoDenom4 = 133,
    kJoDenom8 = 137,
};
constexpr int kJpegOptionsDialog = 40;
constexpr int kJpegOptionsHelpContext = 65;
constexpr int kJpegQualityMin = 20, kJpegQualityMax = 95, kJpegQualityPage = 5;

// What the six set controls show.
struct JpegSetControls {
    bool loadGray = false, fastUpsampling = false, onePass = false, fastDither = false;
    bool dct[3] = {false, false, false};          // 108, 109, 110
    bool denom[4] = {false, false, false, false}; // 130, 131, 133, 137
};
// The controls that do not belong to a set.
struct JpegCommonControls {
    int quality = 75;
    bool entropyOpt = false, saveGray = false, warnGraySave = false;
};

// The dialog's working copy of the options.
struct JpegOptionsWork {
    JpegDecodeSet sets[2];
    int quality = 75;
    int entropyOpt = 0, saveGray = 0, warnGraySave = 0;
    int shown = 0; // the set on show, 0 or 1
};

JpegOptionsWork LoadJpegOptionsWork();
const char* JpegOptionsCaption(int shown);   // "Jpeg I/O Options (Normal mode)" ...
const char* JpegSwitchButtonText(int shown); // "S&witch to Preview setup" ...
JpegSetControls ControlsForSet(const JpegDecodeSet& set);
JpegCommonControls ControlsForCommon(const JpegOptionsWork& work);
// Storing: the DCT method is the first of 108-110 that is on (unchanged when none is);
// the denominator the first of 1, 2, 4 whose button is on, else 8.
void StoreSetControls(const JpegSetControls& controls, JpegDecodeSet& set);
void StoreCommonControls(const JpegCommonControls& controls, JpegOptionsWork& work);
// Button 106: store what is shown, then show the other set.
void SwitchJpegOptionSet(JpegOptionsWork& work, const JpegSetControls& shownSet,
                         const JpegCommonControls& common);
// OK: store what is shown and make the working copy the settings (the shown set becomes
// the active one).
void CommitJpegOptions(JpegOptionsWork& work, const JpegSetControls& shownSet,
                       const JpegCommonControls& common);
int ClampJpegQuality(int quality);
