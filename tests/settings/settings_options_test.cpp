// [Options] read back: corrections of values out of range, TmpPath, the text styles,
// cuts of long strings, and files that are damaged.
#include "settings_fixture.h"

#include <functional>
#include <random>

// Writes short settings files, loads them with LoadAllSettings and compares the globals settings,
// normalStyle and contactStyle with the values that should come out. The tests share those globals
// and the one file at ini, so the table loops call SetUp again before a row and write the file
// before they load it. Some tests go the other way, from memory through SaveAllSettings to the
// file and back, or call SetTmpPath and UnescapeStyleText directly. The last one feeds in broken
// files and checks that the loaded values stay within their limits and can still be saved.
TEST_F(SettingsTest, OptionsOutOfRangeAreCorrected) {
    // A bad value takes one of two ways. Codes and sizes fall back to the default, so
    // NColorsCreatePal=1 gives 256 and not the nearest legal 2. Colour parts and switches go to
    // the nearest end instead: CBackR=300 gives 255, ContaBackG=-1 gives 0 and WebpLossless=3
    // gives 1. JpegQuality has no range check here and shows the 16-bit signed storage: 99999 -
    // 131072 = -31073.
    struct Case {
        const char* line;
        // A function and not a plain value, because the table is built before any file is loaded;
        // the global has to be read after the load of its own row.
        std::function<int()> value;
        // Colours are compared as one packed number with blue in the third byte:
        // ContactColorBBack=18 is 0x12, which gives 0x120000. NormalColorGFore=999 becomes 255 and
        // leaves the default white as it was.
        int expected;
    } cases[] = {
        {"OpenType=0", [] { return settings.OpenType; }, 1},
        {"OpenType=15", [] { return settings.OpenType; }, 1},
        {"OpenType=9", [] { return settings.OpenType; }, 9},
        {"SaveType=10", [] { return settings.SaveType; }, 10},
        {"SaveType=11", [] { return settings.SaveType; }, 11},
        {"SaveType=13", [] { return settings.SaveType; }, 1},
        {"OpenType=11", [] { return settings.OpenType; }, 11},
        {"OpenType=12", [] { return settings.OpenType; }, 1},
        {"PngCompression=10", [] { return settings.PngCompression; }, 6},
        {"PngCompression=0", [] { return settings.PngCompression; }, 0},
        {"WebpQuality=0", [] { return settings.WebpQuality; }, 75},
        {"WebpQuality=100", [] { return settings.WebpQuality; }, 100},
        {"WebpLossless=3", [] { return settings.WebpLossless; }, 1},
        {"PosMode=104", [] { return settings.PosMode; }, 105},
        {"PosMode=110", [] { return settings.PosMode; }, 110},
        {"ResizeOnLoad=0", [] { return settings.ResizeOnLoad; }, 101},
        {"ResizeOnLoad=104", [] { return settings.ResizeOnLoad; }, 104},
        {"DropTo=115", [] { return settings.DropTo; }, 111},
        {"DropTo=113", [] { return settings.DropTo; }, 113},
        {"CopyClipbdFmt=7", [] { return settings.CopyClipbdFmt; }, 140},
        {"CopyClipbdFmt=139", [] { return settings.CopyClipbdFmt; }, 139},
        {"CombineMode=503", [] { return settings.CombineMode; }, 502},
        {"CombineMode=500", [] { return settings.CombineMode; }, 500},
        {"NColorsCreatePal=300", [] { return settings.NColorsCreatePal; }, 256},
        {"NColorsCreatePal=1", [] { return settings.NColorsCreatePal; }, 256},
        {"NColorsCreatePal=2", [] { return settings.NColorsCreatePal; }, 2},
        {"SSNSecondsDelay=-5", [] { return settings.SSNSecondsDelay; }, 5},
        {"SSNSecondsDelay=0", [] { return settings.SSNSecondsDelay; }, 0},
        {"SSNSecondsDelay=40000", [] { return settings.SSNSecondsDelay; }, 5},
        {"JpegDenomNormal=3", [] { return settings.JpegDenomNormal; }, 1},
        {"JpegDenomNormal=0", [] { return settings.JpegDenomNormal; }, 1},
        {"JpegDenomPreview=8", [] { return settings.JpegDenomPreview; }, 8},
        {"JpegDCTTypeNormal=3", [] { return settings.JpegDCTTypeNormal; }, 0},
        {"JpegDCTTypePreview=-1", [] { return settings.JpegDCTTypePreview; }, 0},
        {"JpegDCTTypePreview=2", [] { return settings.JpegDCTTypePreview; }, 2},
        {"JpegDecompressionSetup=2", [] { return settings.JpegDecompressionSetup; }, 0},
        {"PercentColsPrint=0", [] { return settings.PercentColsPrint; }, 100},
        {"PercentRowsPrint=901", [] { return settings.PercentRowsPrint; }, 100},
        {"PercentRowsPrint=20", [] { return settings.PercentRowsPrint; }, 20},
        {"ContaDim=4", [] { return settings.ContaDim; }, 1},
        {"CBackR=300", [] { return settings.CBackR; }, 255},
        {"ContaBackG=-1", [] { return settings.ContaBackG; }, 0},
        {"AutoResize=5", [] { return settings.AutoResize; }, 1},
        {"AutoResize=0", [] { return settings.AutoResize; }, 0},
        {"DlgX=-20", [] { return settings.DlgX; }, -20},
        {"JpegQuality=99999", [] { return settings.JpegQuality; }, 99999 - 131072},
        {"NormalPoints=200", [] { return normalStyle.points; }, 10},
        {"NormalPoints=3", [] { return normalStyle.points; }, 10},
        {"ContactPoints=127", [] { return contactStyle.points; }, 127},
        {"NormalDirection=3", [] { return normalStyle.direction; }, 0},
        {"NormalDirection=2", [] { return normalStyle.direction; }, 2},
        {"ContactDirection=2", [] { return contactStyle.direction; }, 0}, // not stored
        {"NormalAlignment=-1", [] { return normalStyle.alignment; }, 0},
        {"NormalBold=7", [] { return normalStyle.bold; }, 1},
        {"NormalColorGFore=999", [] { return int(normalStyle.foreground); }, 0xFFFFFF},
        {"ContactColorRBack=-9", [] { return int(contactStyle.background); }, 0},
        {"ContactColorBBack=18", [] { return int(contactStyle.background); }, 0x120000},
    };
    for (const Case& c : cases) {
        // Googletest runs SetUp once per test, not once per row, so it is called by hand to keep
        // one row's result from passing for the next one's.
        SetUp();
        WriteOurs(std::string("[Options]\n") + c.line + "\n");
        LoadAllSettings();
        EXPECT_EQ(c.value(), c.expected) << c.line;
    }
}

// A file of the version before PNG and WebP: every open and save type it can hold loads
// as the same type, and the new keys it lacks take their defaults.
TEST_F(SettingsTest, TheTypesOfAnEarlierFileKeepTheirMeaning) {
    // Nine open types times three save types give 27 loads. Renumbering the types would break
    // this, because the file stores bare numbers and has nothing that tells which numbering it was
    // written with.
    for (int open = 1; open <= 9; ++open)
        for (int save : {1, 5, 10}) {
            SetUp();
            WriteOurs("[Options]\nOpenType=" + std::to_string(open) +
                      "\nSaveType=" + std::to_string(save) + "\nJpegQuality=80\n");
            LoadAllSettings();
            EXPECT_EQ(settings.OpenType, open);
            EXPECT_EQ(settings.SaveType, save);
            EXPECT_EQ(settings.PngCompression, 6);
            EXPECT_EQ(settings.WebpQuality, 75);
            EXPECT_EQ(settings.WebpLossless, 0);
        }
}

// A missing colour component reads as 255 on its own, whatever its neighbours hold: with just
// CBackG=12 stored, red still becomes 255. For the ContaBack colours this differs from the value 0
// that a first start writes, so a missing key and a missing file do not give the same colour.
TEST_F(SettingsTest, MissingBackgroundComponentsReadAs255) {
    WriteOurs("[Options]\nCBackG=12\nContaBackB=7\n");
    LoadAllSettings();
    EXPECT_EQ(settings.CBackR, 255);
    EXPECT_EQ(settings.CBackG, 12);
    EXPECT_EQ(settings.ContaBackR, 255); // the default in memory is 0
    EXPECT_EQ(settings.ContaBackG, 255);
    EXPECT_EQ(settings.ContaBackB, 7);
    EXPECT_EQ(settings.JpegQuality, 75); // other missing keys keep their defaults
}

TEST_F(SettingsTest, TmpPathEndsInExactlyOneSlash) {
    struct Case {
        const char* stored; // null: no key
        // Trailing slashes are dropped and a single one is put back. The result for "///" is "/"
        // and not "./", so the test for an empty value has to look at the stored text, before the
        // slashes are taken off.
        std::string expected;
    } cases[] = {
        {"/tmp//", "/tmp/"}, {"/var/tmp", "/var/tmp/"}, {"", "./"}, {nullptr, "./"},
        {"///", "/"},        {"rel/dir/", "rel/dir/"},
    };
    for (const Case& c : cases) {
        SetUp();
        // A null row writes no [Options] section at all, while the empty row writes the key with
        // nothing after it. Both must end as "./".
        WriteOurs(c.stored ? std::string("[Options]\nTmpPath=") + c.stored + "\n" : "");
        LoadAllSettings();
        EXPECT_EQ(settings.TmpPath, c.expected) << (c.stored ? c.stored : "(none)");
    }
    // Long values keep room for the slash and are cut on a character boundary.
    SetTmpPath(std::string(300, 'a'));
    // The limit is 255 bytes with the slash, so 254 are left for the path itself.
    EXPECT_EQ(settings.TmpPath, std::string(254, 'a') + "/");
    SetTmpPath(std::string(253, 'a') + "\xC3\xA9");
    // 253 letters and a two-byte character make 255 bytes, one more than the 254 that fit. Cutting
    // at 254 would leave half a character, so the whole character goes.
    EXPECT_EQ(settings.TmpPath, std::string(253, 'a') + "/");
    SetTmpPath(std::string(254, 'a') + "///");
    // The surplus slashes do not cost the path any letters: 257 bytes go in, and all 254 letters
    // stay.
    EXPECT_EQ(settings.TmpPath, std::string(254, 'a') + "/");
}

TEST_F(SettingsTest, LongStringsAreCutToTheirCapacity) {
    std::string e = "\xC3\xA9"; // two bytes
    // The limits are counted in bytes: 31 for a font name, 254 for the text, 49 for a library name
    // and 255 for TmpPath with its slash. Two of the values place the two-byte character across
    // the limit, to show that it is dropped whole.
    WriteOurs("[Options]\nNormalFont=" + std::string(30, 'f') + e +
              "\nContactFont=" + std::string(40, 'g') + "\nNormalText=" + std::string(300, 't') +
              "\nCTL3DV2=" + std::string(48, 'c') + e + "\nTmpPath=" + std::string(400, 'p') +
              "\n");
    LoadAllSettings();
    // 30 + 2 = 32 bytes is one too many, so the name ends at 30, while the plain letters of
    // ContactFont fill all 31.
    EXPECT_EQ(normalStyle.faceName, std::string(30, 'f'));
    EXPECT_EQ(contactStyle.faceName, std::string(31, 'g'));
    EXPECT_EQ(normalStyle.text, std::string(254, 't'));
    // The same cut with other numbers: 48 + 2 = 50 bytes against a limit of 49 leaves 48.
    EXPECT_EQ(settings.CTL3DV2, std::string(48, 'c'));
    EXPECT_EQ(settings.TmpPath, std::string(254, 'p') + "/");
}

TEST_F(SettingsTest, TextStylesRoundTrip) {
    // The text mixes a real line break with a backslash followed by the letter n. The two must
    // stay distinct in the file, or loading would turn the second into a line break as well.
    normalStyle.text = "Hello\r\nWorld \\n C:\\dir";
    normalStyle.faceName = "DejaVu Sans";
    normalStyle.direction = 2, normalStyle.alignment = 1, normalStyle.bold = 1;
    normalStyle.underline = 1, normalStyle.opaque = 1, normalStyle.points = 24;
    // Red is in the lowest byte and blue in the third, so 0x00102030 has red 0x30 and 0x00A0B0C0
    // has blue 0xA0. The file keeps the three parts under separate keys.
    normalStyle.foreground = 0x00102030, normalStyle.background = 0x00A0B0C0;
    contactStyle.italic = 1, contactStyle.strikeout = 1, contactStyle.points = 8;
    contactStyle.text = "label", contactStyle.direction = 1;
    contactStyle.foreground = 0x000000FF;
    ASSERT_TRUE(SaveAllSettings(true));
    // The text never breaks the file's lines.
    EXPECT_EQ(Get("Options", "NormalText"), "Hello\\r\\nWorld \\\\n C:\\\\dir");
    EXPECT_EQ(Get("Options", "ContactText"), "<missing>");
    EXPECT_EQ(Get("Options", "ContactDirection"), "<missing>");
    EXPECT_EQ(GetInt("Options", "NormalColorRFore"), 0x30);
    EXPECT_EQ(GetInt("Options", "NormalColorBBack"), 0xA0);

    // Copies are needed because the load writes into these same two globals.
    TextStyle savedNormal = normalStyle, savedContact = contactStyle;
    LoadAllSettings();
    EXPECT_EQ(normalStyle.text, savedNormal.text);
    EXPECT_EQ(normalStyle.faceName, "DejaVu Sans");
    EXPECT_EQ(normalStyle.direction, 2);
    EXPECT_EQ(normalStyle.alignment, 1);
    EXPECT_EQ(normalStyle.bold, 1);
    EXPECT_EQ(normalStyle.underline, 1);
    EXPECT_EQ(normalStyle.opaque, 1);
    EXPECT_EQ(normalStyle.points, 24);
    EXPECT_EQ(normalStyle.foreground, savedNormal.foreground);
    EXPECT_EQ(normalStyle.background, savedNormal.background);
    EXPECT_EQ(contactStyle.italic, 1);
    EXPECT_EQ(contactStyle.strikeout, 1);
    EXPECT_EQ(contactStyle.points, 8);
    EXPECT_EQ(contactStyle.foreground, savedContact.foreground);
    EXPECT_EQ(contactStyle.text, ""); // neither text nor direction is kept for labels
    EXPECT_EQ(contactStyle.direction, 0);
}

TEST_F(SettingsTest, RawTextsFromOlderFilesSurvive) {
    // Unescaping changes just the sequences that escaping produces. The \t and \x in a raw path
    // are not among them and stay as typed, so an unescaped path from an older file is not
    // mangled.
    EXPECT_EQ(UnescapeStyleText("C:\\temp\\x"), "C:\\temp\\x");
    // A lone backslash at the end has no partner and is kept.
    EXPECT_EQ(UnescapeStyleText("end\\"), "end\\");
    // Pairs are taken from left to right: the two backslashes become one, and the n after them is
    // then an ordinary letter, not the second half of a line break.
    EXPECT_EQ(UnescapeStyleText("a\\\\nb"), "a\\nb");
    EXPECT_EQ(UnescapeStyleText(EscapeStyleText("x\\ny\r\n\\")), "x\\ny\r\n\\");
}

TEST_F(SettingsTest, DamagedFilesLoadWithoutHarm) {
    std::string header = std::string("[Tamso for Windows]\nAuthor=") + kSettingsAuthor +
                         "\nCopyright=" + kSettingsCopyright + "\n";
    // With a fixed seed the noise is the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The bodies aim at different steps of the reading: section headers that are not closed,
    // numbers that overflow or have no digits, a line of 100000 characters, a text of nothing but
    // escapes, and filter lists with empty fields or with 27 numbers where 25 are stored.
    std::vector<std::string> bodies = {
        "[Options]\nAutoResize=0\nPosMode=10", // cut off in the middle of a line
        "[Options\nAutoResize=0\n[]\n=5\n==\n[Options]]\nDropTo=112\n",
        "[Options]\nNColorsCreatePal=99999999999999999999999\nJpegQuality=-\n"
        "DlgX=--5\nTmpPath=\n",
        "[Options]\n" + std::string(100000, 'x') + "\nAutoResize=0\n",
        "[Options]\nNormalText=" + std::string(5000, '\\') + "\n",
        "[Filters]\nFilter0Spec=" + std::string(3000, ',') +
            "\nFilter1Spec=1,2,3,4,5,6,7,8,9,"
            "10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27\n",
    };
    std::string noise;
    for (int i = 0; i < 20000; ++i)
        noise += char(random() & 0xFF);
    // The noise is tried twice, since right after the header it falls into the first section,
    // while under [Options] it meets the reader of the option keys.
    bodies.push_back(noise);
    bodies.push_back("[Options]\n" + noise);
    for (const std::string& body : bodies) {
        SetUp();
        ASSERT_TRUE(testsupport::WriteFile(ini, header + body));
        LoadAllSettings();
        // Damage in the body does not make a file foreign, so no backup may appear.
        EXPECT_FALSE(Exists(ini + ".bak"));
        // LoadAllSettings leaves filters, functions and macro sets at their defaults, so the three
        // lists need their own loaders before their damaged sections are read at all.
        LoadFilters();
        LoadFunctionList();
        LoadMacroSets();
        EXPECT_GE(settings.NColorsCreatePal, 2);
        EXPECT_LE(settings.NColorsCreatePal, 256);
        EXPECT_GE(settings.KSCurrent, 0);
        // KSCurrent picks one of the macro sets, so it has to stay below their count.
        EXPECT_LT(settings.KSCurrent, kMacroSetCount);
        for (const ImageFilter& f : settings.filters) {
            // A zero divisor must not come out of a load, whatever the file says.
            EXPECT_GE(f.divisor, 1);
            EXPECT_LE(f.divisor, 999);
            EXPECT_LE(f.name.size(), size_t(kFilterNameBytes));
        }
        // The 5000 backslashes shrink to 2500 when the pairs are joined, which is still far over
        // the limit and has to be cut.
        EXPECT_LE(normalStyle.text.size(), size_t(kStyleTextBytes));
        // What was loaded must also be fit for writing, and the save has to cope with the damaged
        // file that is still in place.
        EXPECT_TRUE(SaveAllSettings());
    }
}
