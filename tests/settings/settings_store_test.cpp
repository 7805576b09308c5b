// The settings file as a whole: first start, foreign files, Save all, the exit keys,
// the defaults and where the file lives.
#include "fake_hosts.h"
#include "platform/steering.h"
#include "settings_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Lists the key names of a section, or the section names when section is null, in file order. A
// null key makes GetPrivateProfileString return names in place of a value, one after another with
// a zero byte behind each.
std::vector<std::string> Names(const char* section, const std::string& file) {
    // The buffer must hold the whole list, because a longer one is cut without an error and the
    // tests would then compare a shortened list.
    std::vector<char> buf(65536);
    int n =
        GetPrivateProfileString(section, nullptr, "", buf.data(), int(buf.size()), file.c_str());
    std::vector<std::string> names;
    for (int i = 0; i < n;) {
        std::string name(buf.data() + i);
        names.push_back(name);
        // The step is the name plus its zero byte: for DlgX and DlgY the offset goes 0, 5, 10, and
        // the loop ends there.
        i += int(name.size()) + 1;
    }
    return names;
}

// Every [Options] key in the order of a complete save, with its default.
const std::pair<const char*, const char*> kOptionDefaults[] = {
    {"DlgX", "60"},
    {"DlgY", "60"},
    {"BigDlgX", "40"},
    {"BigDlgY", "40"},
    {"LockRGBGamma", "1"},
    {"TBarCaption", "0"},
    {"TBarRight", "1"},
    {"CBackR", "255"},
    {"CBackG", "255"},
    {"CBackB", "255"},
    {"AutoQuantize", "1"},
    {"ImagePreview", "1"},
    {"ImagePreviewGray", "1"},
    {"OpenType", "1"},
    {"SaveType", "1"},
    {"C8Mask", "0"},
    {"C8Black", "1"},
    {"AutoResize", "1"},
    {"PosMode", "105"},
    {"ShowSBars", "1"},
    {"ResizeOnLoad", "101"},
    {"DropTo", "111"},
    {"WarnAllSaves", "1"},
    {"PopupIcon", "0"},
    {"ThickAreaFrame", "1"},
    {"AnimateAreaFrame", "1"},
    {"CopyClipbdFmt", "140"},
    {"ShowToolBarLegend", "1"},
    {"ShowThumbsIcon", "1"},
    {"CombineMode", "502"},
    {"NColorsCreatePal", "256"},
    {"UseDithering", "1"},
    {"NeedQuantizeRead", "0"},
    {"UseSysPalette", "0"},
    {"RefinePalette", "0"},
    {"JpegQuality", "75"},
    {"SaveJpegGS", "0"},
    {"JpegEntOpt", "1"},
    {"WarnJpegGsSave", "1"},
    {"JpegDecompressionSetup", "0"},
    {"LoadJpegGSNormal", "0"},
    {"JpegDenomNormal", "1"},
    {"JpegFastUpNormal", "0"},
    {"JpegDCTTypeNormal", "0"},
    {"JpegOptionFastQuantNormal", "0"},
    {"JpegOption1PassNormal", "0"},
    {"LoadJpegGSPreview", "0"},
    {"JpegDenomPreview", "1"},
    {"JpegFastUpPreview", "1"},
    {"JpegDCTTypePreview", "1"},
    {"JpegOptionFastQuantPreview", "1"},
    {"JpegOption1PassPreview", "1"},
    {"SSCycle", "0"},
    {"SSFullScreen", "1"},
    {"SSAuto", "1"},
    {"SSNSecondsDelay", "5"},
    {"UseTmpFiles", "1"},
    {"TmpPath", "./"},
    {"EnableUndo", "1"},
    {"NormalText", ""},
    {"NormalFont", "system"},
    {"NormalOpaque", "0"},
    {"NormalBold", "0"},
    {"NormalItalic", "0"},
    {"NormalUnderline", "0"},
    {"NormalStrike", "0"},
    {"NormalAlignment", "0"},
    {"NormalDirection", "0"},
    {"NormalPoints", "10"},
    {"NormalColorRFore", "255"},
    {"NormalColorGFore", "255"},
    {"NormalColorBFore", "255"},
    {"NormalColorRBack", "0"},
    {"NormalColorGBack", "0"},
    {"NormalColorBBack", "0"},
    {"ContactFont", "system"},
    {"ContactOpaque", "0"},
    {"ContactBold", "0"},
    {"ContactItalic", "0"},
    {"ContactUnderline", "0"},
    {"ContactStrike", "0"},
    {"ContactAlignment", "0"},
    {"ContactPoints", "10"},
    {"ContactColorRFore", "255"},
    {"ContactColorGFore", "255"},
    {"ContactColorBFore", "255"},
    {"ContactColorRBack", "0"},
    {"ContactColorGBack", "0"},
    {"ContactColorBBack", "0"},
    {"CenterPrinterPage", "1"},
    {"FitPrinterPage", "1"},
    {"PercentColsPrint", "100"},
    {"PercentRowsPrint", "100"},
    {"ContaDim", "1"},
    {"ContaBackR", "0"},
    {"ContaBackG", "0"},
    {"ContaBackB", "0"},
    {"SaveGifInterlaced", "1"},
    {"MaxImageMemory", "0"},
    {"PngCompression", "6"},
    {"WebpQuality", "75"},
    {"WebpLossless", "0"},
    {"AutoOrient", "1"},
    {"ColorManageView", "0"},
    {"CTL3D32", "CTL3D32.DLL"},
    {"CTL3DV2", "CTL3DV2.DLL"},
    {"InterfaceScale", "0"},
    {"ScaleFromScreenDpi", "0"},
    {"KeepZoom", "0"},
};

} // namespace

TEST_F(SettingsTest, FirstStartWritesEveryKeyWithItsDefault) {
    // Memory is made to differ from the defaults first, so that the checks below prove that the
    // load resets it when there is no file.
    settings.AutoResize = 0;
    settings.filters[0].name = "edited";
    normalStyle.points = 30;
    LoadAllSettings();
    ASSERT_TRUE(Exists(ini));
    // With no earlier file there is nothing to back up, and no half-written file may be left
    // beside the new one.
    EXPECT_FALSE(Exists(ini + ".bak"));
    EXPECT_FALSE(Exists(ini + ".new"));
    EXPECT_EQ(settings.AutoResize, 1);
    EXPECT_EQ(normalStyle.points, 10);

    // The order of the sections is compared too, since a vector matches only in the same order.
    EXPECT_EQ(Names(nullptr, ini),
              (std::vector<std::string>{"Tamso for Windows", "Options", "Functions", "Filters",
                                        "One keystroke retouch"}));
    EXPECT_EQ(Get("Tamso for Windows", "Author"), kSettingsAuthor);
    EXPECT_EQ(Get("Tamso for Windows", "Copyright"), kSettingsCopyright);
    EXPECT_EQ(Get("Tamso for Windows", "Version"), "1.A");

    // The names are gathered while the values are checked. Comparing the whole list afterwards
    // also finds an extra key or a changed order, which the look-ups by name would miss. A new
    // option therefore has to be added to kOptionDefaults at the place where the save writes it.
    std::vector<std::string> expectedKeys;
    for (auto& [key, value] : kOptionDefaults) {
        expectedKeys.push_back(key);
        EXPECT_EQ(Get("Options", key), value) << key;
    }
    EXPECT_EQ(Names("Options", ini), expectedKeys);

    // The functions are numbered from 0, so a count of 20 ends at Function19.
    EXPECT_EQ(GetInt("Functions", "NFunctions"), 20);
    EXPECT_EQ(Get("Functions", "Function0"), "x^2");
    EXPECT_EQ(Get("Functions", "Function9"), "x<=0.5?sin(x*pi)/2:(sin(x*pi+pi)+1)/2+0.5");
    EXPECT_EQ(Get("Functions", "Function19"), "x");
    EXPECT_EQ(GetInt("Functions", "FunctionB"), 0);
    EXPECT_EQ(GetInt("Functions", "UseFunctionG"), 1);

    const char* filterNames[] = {"Smooth",         "Smooth +",   "Blur",
                                 "Sharpen",        "Detail",     "Edge enhance",
                                 "Edge enhance +", "Find edges", "Contour"};
    // Nine filters have names of their own; numbers 9 to 19 are filled with Identity.
    for (int n = 0; n < 20; ++n) {
        std::string key = "Filter" + std::to_string(n) + "Name";
        EXPECT_EQ(Get("Filters", key.c_str()), n < 9 ? filterNames[n] : "Identity");
    }
    // The 25 numbers are five rows of five. The centre, the 13th number, is 32 with eight
    // neighbours of -2, and the sum is 32 - 16 = 16.
    EXPECT_EQ(Get("Filters", "Filter3Spec"),
              "0,0,0,0,0,0,-2,-2,-2,0,0,-2,32,-2,0,0,-2,-2,-2,0,0,0,0,0,0");
    // A single 1 in the centre passes a pixel through unchanged, which is what makes this the
    // filler for unused places.
    EXPECT_EQ(Get("Filters", "Filter19Spec"), "0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(GetInt("Filters", "Filter1Div"), 100);
    EXPECT_EQ(GetInt("Filters", "Filter8Bias"), 255);
    // Each of the 20 filters has eight keys, 160 in all, so a key added per filter changes this
    // number.
    EXPECT_EQ(Names("Filters", ini).size(), 20u * 8);

    EXPECT_EQ(GetInt("One keystroke retouch", "KSCurrent"), 0);
    EXPECT_EQ(Get("One keystroke retouch", "KS0Name"), "very dark+low contrast");
    EXPECT_EQ(Get("One keystroke retouch", "KS4Name"), "dark+yellowish");
    // Sets 0 to 4 come with contents; the rest, up to number 16, are written as placeholders so
    // that their keys exist as well.
    EXPECT_EQ(Get("One keystroke retouch", "KS5Name"), "Not defined");
    EXPECT_EQ(Get("One keystroke retouch", "KS16Name"), "Not defined");
    EXPECT_EQ(GetInt("One keystroke retouch", "KS0Oper0"), 8);
    EXPECT_EQ(GetInt("One keystroke retouch", "KS0Oper0Param0"), 60);
    // The number of Param keys depends on the operation: operation 8 stores Param0 and no Param1,
    // while operation 2 below goes up to Param2.
    EXPECT_EQ(Get("One keystroke retouch", "KS0Oper0Param1"), "<missing>");
    EXPECT_EQ(GetInt("One keystroke retouch", "KS4Oper1"), 2);
    EXPECT_EQ(GetInt("One keystroke retouch", "KS4Oper1Param0"), 16);
    EXPECT_EQ(GetInt("One keystroke retouch", "KS4Oper1Param2"), 8);
    EXPECT_EQ(GetInt("One keystroke retouch", "KS16Oper7"), 0);

    // Saving defaults over defaults changes nothing.
    std::string first = Text(ini);
    ASSERT_TRUE(SaveAllSettings());
    EXPECT_EQ(Text(ini), first);
}

TEST_F(SettingsTest, QuantizingDefaultsFollowTheDisplay) {
    // Class 0 turns both switches on, class 1 needs quantizing without the system palette, and
    // class 2 needs neither.
    struct Case {
        int displayClass, needQuantize, sysPalette;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
        displayClass = c.displayClass;
        // The display class is looked at when the defaults are set, so it has to be assigned
        // before this call.
        SetDefaultSettings(false);
        EXPECT_EQ(settings.NeedQuantizeRead, c.needQuantize) << c.displayClass;
        EXPECT_EQ(settings.UseSysPalette, c.sysPalette) << c.displayClass;
    }
}

TEST_F(SettingsTest, ForeignFileIsKeptAsBackupAndReplacedByDefaults) {
    const std::string foreign[] = {
        "[Tamso for Windows]\nAuthor=someone else\nCopyright=theirs\n[Options]\nAutoResize=0\n"
        "[Filters]\nFilter0Name=Precious\n",
        std::string("[Tamso for Windows]\nAuthor=") + kSettingsAuthor + "\n", // no copyright
        std::string("[Tamso for Windows]\nAuthor=") +
            std::string(kSettingsAuthor).substr(0, 5), // cut off
        "",                                            // empty
        "\x01\x02garbage\xFF\xFE",
    };
    for (const std::string& content : foreign) {
        SetUp();
        ASSERT_TRUE(Put(ini, content));
        LoadAllSettings();
        // The backup has to equal the old content byte for byte, also when that was empty or not
        // text.
        EXPECT_EQ(Text(ini + ".bak"), content);
        EXPECT_EQ(Get("Tamso for Windows", "Author"), kSettingsAuthor);
        EXPECT_EQ(GetInt("Options", "AutoResize"), 1);
        // The Precious filter of the first file lives on in the backup alone; nothing from a
        // foreign file gets into the new one.
        EXPECT_EQ(Get("Filters", "Filter0Name"), "Smooth");
        EXPECT_EQ(settings.AutoResize, 1);
    }
}

TEST_F(SettingsTest, OurFileWithCrLfAndByteOrderMarkIsAccepted) {
    // Names of sections and keys match in any case, blanks around the equals sign are ignored, and
    // neither the byte order mark nor the carriage returns spoil the comparison of the header.
    std::string body = std::string("\xEF\xBB\xBF[tamso for windows]\r\nauthor = ") +
                       kSettingsAuthor + "\r\nCOPYRIGHT=" + kSettingsCopyright +
                       "\r\n[options]\r\nautoresize = 0\r\n";
    ASSERT_TRUE(testsupport::WriteFile(ini, body));
    LoadAllSettings();
    EXPECT_FALSE(Exists(ini + ".bak"));
    EXPECT_EQ(settings.AutoResize, 0);
    // Loading a file of ours does not rewrite it, so an editor's line ends and spelling stay as
    // they are.
    EXPECT_EQ(Text(ini), body);
}

TEST_F(SettingsTest, LoadAllLeavesTheListsAtTheirDefaults) {
    // All three lists are given values that differ from the defaults, so that a load that did read
    // them would show.
    WriteOurs("[Options]\nThickAreaFrame=0\n[Functions]\nFunction0=x^3\n"
              "[Filters]\nFilter12Name=Mine\nFilter12Div=7\n"
              "[One keystroke retouch]\nKSCurrent=3\nKS3Name=Mine\n");
    LoadAllSettings();
    // The loaded value is also passed on to the frames, and exactly once: the list holds one
    // entry, false.
    EXPECT_EQ(fakes::settingEffects().thickFrames, std::vector<bool>{false});
    EXPECT_EQ(settings.functions[0], "x^2");
    EXPECT_EQ(settings.filters[12].name, "Identity");
    EXPECT_EQ(settings.macroSets[3].name, "dark+high contrast");
    EXPECT_EQ(settings.KSCurrent, 0);

    // A macro's "Image filter" asks for the stored filters once.
    EXPECT_FALSE(FiltersLoaded());
    // The first call reads the file, since LoadAllSettings left the mark for loaded filters unset.
    EnsureFiltersLoaded();
    EXPECT_TRUE(FiltersLoaded());
    EXPECT_EQ(settings.filters[12].name, "Mine");
    EXPECT_EQ(settings.filters[12].divisor, 7);
    settings.filters[12].divisor = 9; // an edit in the panel stays for the session
    EnsureFiltersLoaded();
    // The second call finds the mark set and does not read again; otherwise the 9 would fall back
    // to the stored 7.
    EXPECT_EQ(settings.filters[12].divisor, 9);
    LoadAllSettings();
    // Loading everything clears the mark, because the filters in memory are defaults again and the
    // next use has to fetch the stored ones.
    EXPECT_FALSE(FiltersLoaded());
}

TEST_F(SettingsTest, DefaultCommandKeepsOffsetsToolbarAndLists) {
    // This group and the two file types and CTL3DV2 below should survive
    // SetDefaultSettings(false). The options from AutoResize on are set to be lost.
    settings.DlgX = 5, settings.BigDlgY = 7, settings.TBarCaption = 1, settings.TBarRight = 0;
    settings.functions[2] = "x^9";
    settings.filters[4].name = "Mine";
    settings.macroSets[2].name = "Mine";
    settings.KSCurrent = 4;
    settings.OpenType = 5, settings.SaveType = 7, settings.CTL3DV2 = "OTHER.DLL";
    settings.AutoResize = 0, settings.CBackR = 3, settings.TmpPath = "/tmp/";
    settings.LockRGBGamma = 0;
    normalStyle.text = "hello", normalStyle.foreIndex = 9;
    SetDefaultSettings(false);
    EXPECT_EQ(settings.DlgX, 5);
    EXPECT_EQ(settings.BigDlgY, 7);
    EXPECT_EQ(settings.TBarCaption, 1);
    EXPECT_EQ(settings.TBarRight, 0);
    EXPECT_EQ(settings.functions[2], "x^9");
    EXPECT_EQ(settings.filters[4].name, "Mine");
    EXPECT_EQ(settings.macroSets[2].name, "Mine");
    EXPECT_EQ(settings.KSCurrent, 4);
    EXPECT_EQ(settings.OpenType, 5);
    EXPECT_EQ(settings.SaveType, 7);
    EXPECT_EQ(settings.CTL3DV2, "OTHER.DLL");
    EXPECT_EQ(settings.AutoResize, 1);
    EXPECT_EQ(settings.CBackR, 255);
    EXPECT_EQ(settings.LockRGBGamma, 1);
    EXPECT_EQ(settings.TmpPath, "./");
    // Within one style the parts are treated differently: the text goes back to its default, while
    // foreIndex keeps the 9.
    EXPECT_EQ(normalStyle.text, "");
    EXPECT_EQ(normalStyle.foreIndex, 9);

    // With true the offsets, the toolbar and the three lists are reset as well.
    SetDefaultSettings(true);
    EXPECT_EQ(settings.DlgX, 60);
    EXPECT_EQ(settings.TBarRight, 1);
    EXPECT_EQ(settings.functions[2], "x^(1/2)");
    EXPECT_EQ(settings.filters[4].name, "Detail");
    EXPECT_EQ(settings.macroSets[2].name, "dark+low contrast");
    EXPECT_EQ(settings.KSCurrent, 0);
    // The file types are kept even by the full reset, so OpenType is still 5 from above.
    EXPECT_EQ(settings.OpenType, 5);
}

TEST_F(SettingsTest, SaveAllRewritesTheListsAsLastStored) {
    LoadAllSettings();
    settings.filters[12].name = "Stored";
    settings.filters[12].bias = -200;
    settings.functions[5] = "x^4";
    settings.macroSets[6].name = "Stored set";
    // The lists have their own save calls, and what these put into the file is what Save all goes
    // by later.
    ASSERT_TRUE(SaveFilters());
    ASSERT_TRUE(SaveFunctionList());
    ASSERT_TRUE(SaveMacroSets());
    // Unsaved edits are dropped by Save all; the options in memory are written.
    settings.filters[12].name = "Unsaved";
    settings.functions[5] = "unsaved";
    settings.macroSets[6].name = "Unsaved";
    settings.JpegQuality = 90;
    // A section of its own is added straight to the file, to see whether Save all carries it over.
    WritePrivateProfileString("Mine", "Keep", "1", ini.c_str());
    ASSERT_TRUE(SaveAllSettings());
    // Save all reads the lists back from the file before it writes, so the unsaved name is gone
    // from memory too, not just missing from the file.
    EXPECT_EQ(settings.filters[12].name, "Stored");
    EXPECT_EQ(Get("Filters", "Filter12Name"), "Stored");
    // A negative bias has to come through the store, the reading back and the rewrite with its
    // sign.
    EXPECT_EQ(GetInt("Filters", "Filter12Bias"), -200);
    EXPECT_EQ(Get("Functions", "Function5"), "x^4");
    EXPECT_EQ(Get("One keystroke retouch", "KS6Name"), "Stored set");
    EXPECT_EQ(GetInt("Options", "JpegQuality"), 90);
    // Five are the sections of a first start, so the added one is gone. Anything that must outlast
    // Save all has to be known to it.
    EXPECT_EQ(Names(nullptr, ini).size(), 5u); // the file is rebuilt from scratch
    EXPECT_FALSE(Exists(ini + ".new"));
}

TEST_F(SettingsTest, FailedSaveAllLeavesTheFileWhole) {
    LoadAllSettings();
    settings.filters[3].name = "Mine";
    // A stored edit makes the file differ from plain defaults, so a file rebuilt from defaults
    // after the failure would not pass for the old one.
    ASSERT_TRUE(SaveFilters());
    std::string before = Text(ini);
    // The disk fills while the new content is written beside the file.
    steering::FailReplacementWrites("/tamso.ini");
    settings.JpegQuality = 12;
    // EXPECT and not ASSERT, so that a wrong result still reaches the reset below; the forced
    // failure would otherwise stay on for the tests that follow.
    EXPECT_FALSE(SaveAllSettings());
    steering::ResetReplacementWriteFailures();
    EXPECT_EQ(Text(ini), before);
    EXPECT_EQ(settings.JpegQuality, 12); // nothing else in memory is lost either
    // The unfinished copy must be removed too: the folder holds the settings file and nothing
    // else.
    EXPECT_EQ(testsupport::FolderNames(dir), std::vector<std::string>{"tamso.ini"});
}

// The new file is made under a name nobody can plant a link at beforehand: a link at
// the names a writer might pick leads nowhere it could write.
TEST_F(SettingsTest, SaveAllFollowsNoLinkPlantedBesideTheFile) {
    LoadAllSettings();
    std::string victim = dir + "/victim";
    ASSERT_TRUE(testsupport::WriteFile(victim, "mine"));
    for (const char* tail : {".new", ".tmp", ".bak~"})
        ASSERT_EQ(symlink(victim.c_str(), (ini + tail).c_str()), 0);
    settings.JpegQuality = 13;
    ASSERT_TRUE(SaveAllSettings());
    EXPECT_EQ(Text(victim), "mine");
    EXPECT_EQ(GetInt("Options", "JpegQuality"), 13);
    // The links themselves also have to stay, neither replaced by the new file nor cleared away,
    // and the temporary name used for the save is gone.
    EXPECT_EQ(testsupport::FolderNames(dir),
              (std::vector<std::string>{"tamso.ini", "tamso.ini.bak~", "tamso.ini.new",
                                        "tamso.ini.tmp", "victim"}));
}

TEST_F(SettingsTest, ExitKeysGoIntoTheExistingFile) {
    // The file holds AutoResize=0 while memory gets 1 below, so the value found afterwards tells
    // whether the key was written.
    WriteOurs("[Options]\nDlgX=1\nAutoResize=0\n; note\n[Functions]\nFunction0=x^7\n");
    settings.DlgX = 77, settings.TBarRight = 0, settings.C8Black = 0, settings.AutoResize = 1;
    settings.SaveType = 4;
    ASSERT_TRUE(SaveInterfaceSettings());
    EXPECT_EQ(GetInt("Options", "DlgX"), 77);
    EXPECT_EQ(GetInt("Options", "TBarRight"), 0);
    EXPECT_EQ(GetInt("Options", "C8Black"), 0);
    EXPECT_EQ(GetInt("Options", "SaveType"), 4);
    EXPECT_EQ(GetInt("Options", "AutoResize"), 0); // not an exit key
    EXPECT_EQ(Get("Functions", "Function0"), "x^7");
    // The keys are changed in place, so comments and other sections outlast the exit. Save all, in
    // contrast, rebuilds the file.
    EXPECT_NE(Text(ini).find("; note\n"), std::string::npos);
    // The count includes AutoResize, which was there before, and takes DlgX once, since its line
    // is changed and no second one is added.
    EXPECT_EQ(Names("Options", ini).size(), 18u);
}

TEST_F(SettingsTest, ToolsReadAnotherFileWithoutWriting) {
    std::string other = dir + "/other.ini";
    // A missing file gives false and is not created, where LoadAllSettings would write one with
    // defaults.
    EXPECT_FALSE(LoadSettingsFrom(other));
    EXPECT_FALSE(Exists(other));
    // The path is taken over even though the load failed, so later loads and saves go to this
    // file.
    EXPECT_EQ(LocateSettingsFile(), other);

    ASSERT_TRUE(testsupport::WriteFile(other, "[Tamso for Windows]\nAuthor=x\nCopyright=y\n"));
    EXPECT_FALSE(LoadSettingsFrom(other));
    // A foreign file is refused but left where it is; moving it to .bak is done by
    // LoadAllSettings, not here.
    EXPECT_FALSE(Exists(other + ".bak"));
    EXPECT_EQ(Text(other), "[Tamso for Windows]\nAuthor=x\nCopyright=y\n");

    ASSERT_TRUE(testsupport::WriteFile(other, std::string("[Tamso for Windows]\nAuthor=") +
                                                  kSettingsAuthor +
                                                  "\nCopyright=" + kSettingsCopyright +
                                                  "\n[Options]\nJpegQuality=33\n[Filters]\n"
                                                  "Filter2Name=There\n"));
    EXPECT_TRUE(LoadSettingsFrom(other));
    EXPECT_EQ(settings.JpegQuality, 33);
    // No path is passed: the list comes from the file that LoadSettingsFrom has chosen.
    LoadFilters();
    EXPECT_EQ(settings.filters[2].name, "There");
    EXPECT_FALSE(Exists(ini));
}

TEST_F(SettingsTest, SettingsFileLocation) {
    EXPECT_EQ(LocateSettingsFile(), ini);
    SetWindowsDirectoryOverride(dir + "/");
    // A slash at the end of the folder must not be doubled in the path.
    EXPECT_EQ(LocateSettingsFile(), ini);

    // A configuration folder that cannot be made is still named, never the current folder.
    std::string blocker = dir + "/file";
    ASSERT_TRUE(testsupport::WriteFile(blocker, "x"));
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the pointers that getenv
    // returned.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    SetWindowsDirectoryOverride("");
    setenv("XDG_CONFIG_HOME", (blocker + "/config").c_str(), 1);
    EXPECT_EQ(LocateSettingsFile(), blocker + "/config/tamso/tamso.ini");
    LoadAllSettings(); // writes nothing anywhere, and does not fail
    EXPECT_EQ(settings.AutoResize, 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    // With both variables gone there is no folder to name, and the bare file name is what remains.
    EXPECT_EQ(LocateSettingsFile(), "tamso.ini");
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was not set before stays unset.
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

// The configuration folder is made by the first write into it, never by a read.
TEST_F(SettingsTest, ConfigurationFolderIsMadeOnlyWhenWriting) {
    // Two levels are missing, so the first write has to create the parent as well as the folder
    // itself.
    const std::string folder = dir + "/deeper/tamso";
    SetWindowsDirectoryOverride(folder);
    EXPECT_EQ(LocateSettingsFile(), folder + "/tamso.ini");
    EXPECT_FALSE(LoadSettingsFrom(LocateSettingsFile()));
    LoadFilters();
    // The parent is checked, because a read that made just the upper level would be wrong as well.
    EXPECT_FALSE(Exists(dir + "/deeper"));
    ASSERT_TRUE(SaveInterfaceSettings());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The folder is open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(Exists(folder + "/tamso.ini"));

    // Load all, on a first start, writes the file of defaults and so makes the folder.
    SetSettingsFile("");
    SetWindowsDirectoryOverride(dir + "/first/tamso");
    LoadAllSettings();
    EXPECT_TRUE(Exists(dir + "/first/tamso/tamso.ini"));
}

// tamso.ini as a FIFO or a device: the start-up neither waits nor reads for ever, uses
// the defaults, and replaces nothing.
TEST_F(SettingsTest, SettingsFileThatIsNoRegularFileIsLeftAlone) {
    // Opening a FIFO for reading normally waits until someone opens it for writing, so a start-up
    // that simply opened the file would hang here.
    ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
    // A value that is not the default shows below that the load really put the 75 there.
    settings.JpegQuality = 12;
    LoadAllSettings();
    EXPECT_EQ(settings.JpegQuality, 75);
    struct stat st {};
    // lstat looks at the entry itself and does not follow a link, which matters when the same
    // check is made on the link below.
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(Exists(ini + ".bak"));
    // The save must refuse here. Replacing the file by renaming a new one over it would succeed
    // and destroy the FIFO.
    EXPECT_FALSE(SaveAllSettings());
    EXPECT_NE(SettingsFileProblem(ini), "");

    // The name has to be free, because symlink fails when the entry exists.
    ASSERT_EQ(unlink(ini.c_str()), 0);
    // /dev/zero never ends, so a loader that read up to the end of the file would not return. The
    // kind of file is judged by the target, not by the link.
    ASSERT_EQ(symlink("/dev/zero", ini.c_str()), 0);
    LoadAllSettings();
    EXPECT_FALSE(SaveAllSettings());
    EXPECT_FALSE(SaveInterfaceSettings());
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    // The link is still a link, so neither of the two saves put a regular file in its place.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(SettingsFileProblem(ini), "not a regular file");
}

TEST_F(SettingsTest, ImageMemoryKeySetsThePictureCeiling) {
    WriteOurs("[Options]\nMaxImageMemory=300\n");
    LoadAllSettings();
    EXPECT_EQ(settings.MaxImageMemory, 300);
    // The key counts in units of 2^20 bytes: 300 gives 314572800, unless the allocation ceiling is
    // lower. Widening to 64 bits comes before the shift, since 2048 << 20 would already be too
    // large for a 32-bit int.
    EXPECT_EQ(PictureMemoryCeiling(), std::min<uint64_t>(uint64_t(300) << 20, AllocationCeiling()));
    WriteOurs("[Options]\nMaxImageMemory=-4\n");
    LoadAllSettings();
    // A negative value becomes 0, and 0 stands for the built-in ceiling, not for a limit of
    // nothing.
    EXPECT_EQ(settings.MaxImageMemory, 0);
    EXPECT_EQ(PictureMemoryCeiling(), std::min(DefaultPictureMemoryCeiling(), AllocationCeiling()));
    EXPECT_EQ(SettingsFileProblem(ini), "");
}

TEST_F(SettingsTest, LibraryNamesAreReadFirst) {
    WriteOurs("[Options]\nCTL3DV2=MY3D.DLL\nCTL3D32=" + std::string(80, 'L') + "\n");
    // The two names can be read without LoadAllSettings, yet the same 49-byte limit applies: 80
    // letters are cut to 49.
    ReadCtl3dNames();
    EXPECT_EQ(settings.CTL3DV2, "MY3D.DLL");
    EXPECT_EQ(settings.CTL3D32, std::string(49, 'L'));
}

TEST_F(SettingsTest, InterfaceScaleKeysAreReadBeforeTheWindows) {
    // Scales up to 4 are accepted, and 5 and -1 both become 0. The other key is a switch, so 7
    // counts as 1, and a missing key gives 0.
    const struct {
        std::string options;
        int scale, fromDpi;
    } cases[] = {
        {"InterfaceScale=2\nScaleFromScreenDpi=1\n", 2, 1},
        {"InterfaceScale=4\n", 4, 0},
        {"InterfaceScale=5\nScaleFromScreenDpi=7\n", 0, 1}, // out of range: from the environment
        {"InterfaceScale=-1\n", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Starting from 3 shows that a missing or refused value is really set to 0 and not just
        // left alone.
        settings.InterfaceScale = 3;
        settings.ScaleFromScreenDpi = 0;
        WriteOurs("[Options]\n" + c.options);
        ReadInterfaceScaleSettings();
        EXPECT_EQ(settings.InterfaceScale, c.scale);
        EXPECT_EQ(settings.ScaleFromScreenDpi, c.fromDpi);
    }
    // A file that is not ours asks for nothing.
    settings.InterfaceScale = 3;
    ASSERT_TRUE(Put(ini, "[Options]\nInterfaceScale=2\n"));
    ReadInterfaceScaleSettings();
    EXPECT_EQ(settings.InterfaceScale, 0);
}

// A plain TEST is enough, as the mapping from dialog number to offset pair needs no settings file.
TEST(DialogOffsets, SmallAndBigDialogs) {
    for (int id : {43, 31, 44, 51, 50, 55, 36, 56, 33, 37, 35})
        EXPECT_EQ(DialogOffsetsFor(id), DialogOffsets::Small) << id;
    for (int id : {66, 54, 57, 48, 52, 60, 39, 38, 59, 40})
        EXPECT_EQ(DialogOffsetsFor(id), DialogOffsets::Big) << id;
    // A dialog in neither group gets None, so it has no stored offsets.
    EXPECT_EQ(DialogOffsetsFor(58), DialogOffsets::None); // Multiple File Open
    // Addresses are compared, not values: the functions have to return the fields themselves, so
    // that a caller who assigns to the result changes what gets saved. Big leads to the BigDlg
    // pair and Small to the Dlg pair.
    EXPECT_EQ(&DialogOffsetX(DialogOffsets::Big), &settings.BigDlgX);
    EXPECT_EQ(&DialogOffsetY(DialogOffsets::Small), &settings.DlgY);
}
