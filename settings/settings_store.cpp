// tamso.ini as a whole: its location, the [Options] keys with their defaults and
// corrections, Load all, Save all and the keys written at every exit.
#include "settings/settings_store.h"
#include "settings/settings.h"
#include "settings/settings_output.h"
#include "platform/busy_host.h"
#include "platform/file_replace.h"
#include "platform/interface_scale.h"
#include "platform/program_hosts.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "settings/text_style.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* const kSettingsAuthor = "The Tamso developers";
const char* const kSettingsCopyright = "Tamso settings, format 1";
const char* const kSettingsVersion = "1.A";

namespace {

const char* kHeader = "Tamso for Windows";
const char* kOptions = "Options";
// Empty means no override: LocateSettingsFile then works out the usual place.
std::string settingsFileOverride;

// How a key of [Options] is read back and what its default is.
enum class Kind {
    Int,      // any value
    Flag,     // anything but 0 reads as 1
    Range,    // outside lo ... hi reads as `fallback`
    Colour,   // 0 ... 255 (clamped); a missing key reads as 255
    Denom,    // 1, 2, 4 or 8, else 1
    OpenType, // through SetOpenType
    SaveType, // through SetSaveType
    TmpPath,  // through SetTmpPath
    Style,    // the text style whose prefix is the key
    Library,  // a library file name, default = the key plus ".DLL"
    PdfFile,  // PrintPdfFile, written only when set
};

// One row of the table that drives reading, writing and resetting alike. The kind selects the
// branch in ReadOption and WriteOption; the other members only matter to the kinds that use them.
struct OptionKey {
    const char* key;
    Kind kind;
    // Stays null for the kinds that hold text or a style. Those need a branch of their own
    // wherever the table is walked, since following a null member pointer is undefined.
    int Settings::*field = nullptr;
    int def = 0;
    int lo = 0, hi = 0, fallback = 0;
    bool fullOnly = false; // reset by SetDefaultSettings(full) only
};

// The macros build the key text and the member pointer from one token, so the name in the file and
// the field cannot drift apart.
#define INT(k, d)                                                                                  \
    { #k, Kind::Int, &Settings::k, d }
#define FLAG(k, d)                                                                                 \
    { #k, Kind::Flag, &Settings::k, d }
#define RANGE(k, d, lo, hi, fb)                                                                    \
    { #k, Kind::Range, &Settings::k, d, lo, hi, fb }
#define COLOUR(k, d)                                                                               \
    { #k, Kind::Colour, &Settings::k, d }
#define FULL_INT(k, d)                                                                             \
    { #k, Kind::Int, &Settings::k, d, 0, 0, 0, true }
#define FULL_FLAG(k, d)                                                                            \
    { #k, Kind::Flag, &Settings::k, d, 0, 0, 0, true }

// In the order a complete save writes them; the first seventeen are the exit keys.
const OptionKey kOptionKeys[] = {
    FULL_INT(DlgX, 60),
    FULL_INT(DlgY, 60),
    FULL_INT(BigDlgX, 40),
    FULL_INT(BigDlgY, 40),
    FLAG(LockRGBGamma, 1),
    FULL_FLAG(TBarCaption, 0),
    FULL_FLAG(TBarRight, 1),
    COLOUR(CBackR, 255),
    COLOUR(CBackG, 255),
    COLOUR(CBackB, 255),
    FLAG(AutoQuantize, 1),
    FLAG(ImagePreview, 1),
    FLAG(ImagePreviewGray, 1),
    {"OpenType", Kind::OpenType, &Settings::OpenType},
    {"SaveType", Kind::SaveType, &Settings::SaveType},
    FLAG(C8Mask, 0),
    FLAG(C8Black, 1),
    // End of the exit keys.
    FLAG(AutoResize, 1),
    RANGE(PosMode, 105, 105, 110, 105),
    FLAG(ShowSBars, 1),
    RANGE(ResizeOnLoad, 101, 101, 104, 101),
    RANGE(DropTo, 111, 111, 114, 111),
    FLAG(WarnAllSaves, 1),
    FLAG(PopupIcon, 0),
    FLAG(ThickAreaFrame, 1),
    FLAG(AnimateAreaFrame, 1),
    RANGE(CopyClipbdFmt, 140, 139, 140, 140),
    FLAG(ShowToolBarLegend, 1),
    FLAG(ShowThumbsIcon, 1),
    RANGE(CombineMode, 502, 500, 502, 502),
    RANGE(NColorsCreatePal, 256, 2, 256, 256),
    FLAG(UseDithering, 1),
    FLAG(NeedQuantizeRead, 0), // default from displayClass
    FLAG(UseSysPalette, 0),    // default from displayClass
    FLAG(RefinePalette, 0),
    INT(JpegQuality, 75),
    FLAG(SaveJpegGS, 0),
    FLAG(JpegEntOpt, 1),
    FLAG(WarnJpegGsSave, 1),
    RANGE(JpegDecompressionSetup, 0, 0, 1, 0),
    FLAG(LoadJpegGSNormal, 0),
    {"JpegDenomNormal", Kind::Denom, &Settings::JpegDenomNormal, 1},
    FLAG(JpegFastUpNormal, 0),
    RANGE(JpegDCTTypeNormal, 0, 0, 2, 0),
    FLAG(JpegOptionFastQuantNormal, 0),
    FLAG(JpegOption1PassNormal, 0),
    FLAG(LoadJpegGSPreview, 0),
    {"JpegDenomPreview", Kind::Denom, &Settings::JpegDenomPreview, 1},
    FLAG(JpegFastUpPreview, 1),
    RANGE(JpegDCTTypePreview, 1, 0, 2, 0),
    FLAG(JpegOptionFastQuantPreview, 1),
    FLAG(JpegOption1PassPreview, 1),
    FLAG(SSCycle, 0),
    FLAG(SSFullScreen, 1),
    FLAG(SSAuto, 1),
    RANGE(SSNSecondsDelay, 5, 0, 32767, 5),
    FLAG(UseTmpFiles, 1),
    {"TmpPath", Kind::TmpPath},
    FLAG(EnableUndo, 1),
    {"Normal", Kind::Style},
    {"Contact", Kind::Style},
    FLAG(CenterPrinterPage, 1),
    FLAG(FitPrinterPage, 1),
    RANGE(PercentColsPrint, 100, 20, 900, 100),
    RANGE(PercentRowsPrint, 100, 20, 900, 100),
    RANGE(ContaDim, 1, 0, 3, 1),
    COLOUR(ContaBackR, 0),
    COLOUR(ContaBackG, 0),
    COLOUR(ContaBackB, 0),
    FLAG(SaveGifInterlaced, 1),
    RANGE(MaxImageMemory, 0, 0, 32767, 0),
    RANGE(PngCompression, 6, 0, 9, 6),
    RANGE(WebpQuality, 75, 1, 100, 75),
    FLAG(WebpLossless, 0),
    FLAG(AutoOrient, 1),
    FLAG(ColorManageView, 0),
    {"CTL3D32", Kind::Library},
    {"CTL3DV2", Kind::Library},
    {"PrintPdfFile", Kind::PdfFile},
    RANGE(InterfaceScale, 0, 0, kMaxInterfaceScale, 0),
    FLAG(ScaleFromScreenDpi, 0),
    FLAG(KeepZoom, 0),
};
// Counts the table rows above the "End of the exit keys" mark, so it must change together with
// them. WriteHeaderAndExitKeys stops at this index and RewriteSettingsFile goes on from it.
constexpr int kExitKeyCount = 17;
constexpr int kOptionKeyCount = int(sizeof kOptionKeys / sizeof kOptionKeys[0]);

#undef INT
#undef FLAG
#undef RANGE
#undef COLOUR
#undef FULL_INT
#undef FULL_FLAG

// Only meaningful for rows of Kind::Style, because other keys such as NColorsCreatePal begin with
// N too.
bool IsNormalStyle(const OptionKey& k) {
    return k.key[0] == 'N';
}
// The two keys first differ at index 5: '3' in CTL3D32, 'V' in CTL3DV2. Returns a reference, so
// ReadOption can assign through it.
std::string& LibraryName(const OptionKey& k) {
    return k.key[5] == '3' ? settings.CTL3D32 : settings.CTL3DV2;
}
std::string LibraryDefault(const OptionKey& k) {
    return std::string(k.key) + ".DLL";
}

std::string ReadString(const char* section, const char* key, const std::string& def, int capacity,
                       const std::string& file) {
    // One byte more than the capacity, for the terminating null: a capacity of 255 gives a buffer
    // of 256, and a longer value is cut to 255 bytes.
    std::vector<char> buf(size_t(capacity) + 1);
    GetPrivateProfileString(section, key, def.c_str(), buf.data(), int(buf.size()), file.c_str());
    return buf.data();
}

// For most numeric kinds the value now in the record serves as the default for a missing key. The
// record must therefore hold its defaults before this runs, which is why the loaders call
// SetDefaultSettings first.
void ReadOption(const OptionKey& k, const std::string& file) {
    Settings& s = settings;
    auto readInt = [&](int def) {
        return GetPrivateProfileInt(kOptions, k.key, def, file.c_str());
    };
    switch (k.kind) {
    case Kind::Int:
        s.*k.field = readInt(s.*k.field);
        break;
    case Kind::Flag:
        s.*k.field = readInt(s.*k.field) != 0 ? 1 : 0;
        break;
    case Kind::Range: {
        int v = readInt(s.*k.field);
        // A missing key and a bad one can end differently. Without a JpegDCTTypePreview key the
        // field keeps its default 1, while a stored 7 lies outside 0 ... 2 and becomes the
        // fallback 0.
        s.*k.field = (v < k.lo || v > k.hi) ? k.fallback : v;
        break;
    }
    case Kind::Colour: {
        int v = readInt(255);
        // Clamped instead of replaced by a default: 300 becomes 255 and -5 becomes 0.
        s.*k.field = v < 0 ? 0 : v > 255 ? 255 : v;
        break;
    }
    case Kind::Denom: {
        int v = readInt(s.*k.field);
        // A stored 3 is no permitted denominator and becomes 1, not the nearest one.
        s.*k.field = (v == 1 || v == 2 || v == 4 || v == 8) ? v : 1;
        break;
    }
    case Kind::OpenType:
        SetOpenType(readInt(s.OpenType));
        break;
    case Kind::SaveType:
        SetSaveType(readInt(s.SaveType));
        break;
    case Kind::TmpPath:
        SetTmpPath(ReadString(kOptions, k.key, "./", kTmpPathBytes, file));
        break;
    case Kind::Style:
        if (IsNormalStyle(k))
            LoadTextStyle(normalStyle, "Normal", true, file.c_str());
        else
            LoadTextStyle(contactStyle, "Contact", false, file.c_str());
        break;
    case Kind::Library:
        LibraryName(k) = ReadString(kOptions, k.key, LibraryDefault(k), kLibraryNameBytes, file);
        break;
    case Kind::PdfFile:
        s.PrintPdfFile = ReadString(kOptions, k.key, "", kPdfFileBytes, file);
        break;
    }
}

// The counterpart of ReadOption, except that values go out as they stand in the record; range
// checks happen on reading. The result tells whether the write succeeded.
bool WriteOption(const OptionKey& k, SettingsOutput& out) {
    switch (k.kind) {
    case Kind::TmpPath:
        return out.Put(kOptions, k.key, settings.TmpPath);
    case Kind::Style:
        return IsNormalStyle(k) ? WriteTextStyle(normalStyle, "Normal", true, out)
                                : WriteTextStyle(contactStyle, "Contact", false, out);
    case Kind::Library:
        return out.Put(kOptions, k.key, LibraryName(k));
    case Kind::PdfFile:
        // Leaving out an empty name counts as success, so it does not look like a failed write to
        // the caller.
        return settings.PrintPdfFile.empty() || out.Put(kOptions, k.key, settings.PrintPdfFile);
    // Every kind that gets here has a field in its table row; a new kind without one needs its own
    // case above.
    default:
        return out.PutInt(kOptions, k.key, settings.*k.field);
    }
}

// Stops at the first failed write. With output going straight to a file, the keys before the
// failure may already be there.
bool WriteHeaderAndExitKeys(SettingsOutput& out) {
    bool ok = out.Put(kHeader, "Author", kSettingsAuthor) &&
              out.Put(kHeader, "Copyright", kSettingsCopyright) &&
              out.Put(kHeader, "Version", kSettingsVersion);
    for (int i = 0; ok && i < kExitKeyCount; ++i)
        ok = WriteOption(kOptionKeys[i], out);
    return ok;
}

// A missing file or key reads as an empty string, which does not equal the expected text, so such
// a file is not ours either.
bool HeaderIsOurs(const std::string& file) {
    std::string author = ReadString(kHeader, "Author", "", 49, file);
    std::string copyright = ReadString(kHeader, "Copyright", "", 49, file);
    return author == kSettingsAuthor && copyright == kSettingsCopyright;
}

void ReadAllOptions(const std::string& file) {
    for (const OptionKey& k : kOptionKeys)
        ReadOption(k, file);
}

// In the Windows profile API a call without section, key and value makes the cached copy of the
// file be dropped, so that the next read goes to the disk.
void Flush(const std::string& file) {
    WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());
}

bool Exists(const std::string& path) {
    // lstat looks at the name itself, so a link counts as existing even when its target is gone.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The whole file, built in memory, replaces the old one complete or not at all (a full
// disk or a crash never leaves half of it); a file kept as a link (dotfile managers do
// that) is replaced at its target. A foreign file is kept as ".bak" first. Nothing is
// touched when the write fails.
bool RewriteSettingsFile(const std::string& path, bool keepForeignCopy) {
    // Every writer below gets the same output with a batch and no file name, so the settings text
    // is collected here and the disk is not touched until the replacement begins.
    ProfileBatch batch;
    SettingsOutput out{nullptr, &batch};
    WriteHeaderAndExitKeys(out);
    // Starts at 17, since the header call has already put in rows 0 to 16.
    for (int i = kExitKeyCount; i < kOptionKeyCount; ++i)
        WriteOption(kOptionKeys[i], out);
    WriteFunctionList(out);
    WriteFilters(out);
    WriteMacroSets(out);

    const std::string& text = batch.Text();
    FileReplacement replacement;
    // Only a regular file is ever replaced: never a FIFO or a device the name leads to.
    const int fd = CreateFolderOf(path) ? BeginReplacement(path, replacement) : -1;
    // A folder that could not be made and a replacement that could not be started both arrive here
    // as a negative descriptor, and both end in AbandonReplacement below.
    bool ok = fd >= 0 && FillReplacement(fd, replacement, text.data(), text.size());
    const std::string& target = replacement.target;
    // The old file is moved aside only once the new text has been written out completely. For a
    // target tamso.ini the copy is tamso.ini.bak, next to the target and not next to a link;
    // rename overwrites an earlier copy of that name.
    if (ok && keepForeignCopy && Exists(target))
        ok = std::rename(target.c_str(), (target + ".bak").c_str()) == 0;
    if (ok)
        ok = FinishReplacement(replacement);
    else
        AbandonReplacement(replacement);
    // Also done after a failure, so later profile reads do not rely on a cached state from before
    // the attempt.
    Flush(path);
    return ok;
}

} // namespace

void SetSettingsFile(const std::string& path) {
    settingsFileOverride = path;
}

// Worked out anew at each call, so an override set by SetSettingsFile or LoadSettingsFrom applies
// to all later loads and saves.
std::string LocateSettingsFile() {
    if (!settingsFileOverride.empty()) return settingsFileOverride;
    std::vector<char> buf(PATH_MAX + 1);
    // Only without any configuration folder (no HOME) is it the bare name in the
    // current folder. The folder itself is made when the file is first written.
    if (GetWindowsDirectory(buf.data(), UINT(buf.size())) == 0) return "tamso.ini";
    std::string dir = buf.data();
    // Adds the separator only where it is missing: "/a/b" gives "/a/b/tamso.ini" and "/" gives
    // "/tamso.ini".
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + "tamso.ini";
}

// Picks the two scale keys out of the table without loading or resetting any other setting, so it
// can run ahead of the full load.
void ReadInterfaceScaleSettings() {
    std::string file = LocateSettingsFile();
    bool ours = HeaderIsOurs(file);
    for (const OptionKey& k : kOptionKeys) {
        if (k.field != &Settings::InterfaceScale && k.field != &Settings::ScaleFromScreenDpi) continue;
        // The default goes in first: it is what stays when the file is not ours, and what
        // ReadOption falls back on when the key is missing.
        settings.*k.field = k.def;
        if (ours) ReadOption(k, file);
    }
}

// Fetches just these two names, with the same defaults and capacity as the Kind::Library rows, and
// leaves the rest of the record alone.
void ReadCtl3dNames() {
    std::string file = LocateSettingsFile();
    settings.CTL3D32 = ReadString(kOptions, "CTL3D32", "CTL3D32.DLL", kLibraryNameBytes, file);
    settings.CTL3DV2 = ReadString(kOptions, "CTL3DV2", "CTL3DV2.DLL", kLibraryNameBytes, file);
}

// Keeps TmpPath ending in exactly one '/', so a file name can be appended directly. "/tmp//"
// becomes "/tmp/", and "/" is first stripped to nothing and then becomes "/" again.
void SetTmpPath(const std::string& path) {
    if (path.empty()) {
        settings.TmpPath = "./";
        return;
    }
    std::string p = path;
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    // Room for the one '/' within the capacity.
    settings.TmpPath = text::CutToBytes(p, kTmpPathBytes - 1) + "/";
}

// Without `full`, the dialog offsets, the toolbar's caption and side, the functions, filters and
// macro sets keep their values. The open and save types, the library names and the PDF file are
// left alone in both cases.
void SetDefaultSettings(bool full) {
    Settings& s = settings;
    for (const OptionKey& k : kOptionKeys) {
        // The type rows give no default in the table, so their `def` is 0, which is outside the
        // valid types; copying it would break the range SetOpenType and SetSaveType keep.
        if (!k.field || k.kind == Kind::OpenType || k.kind == Kind::SaveType) continue;
        if (k.fullOnly && !full) continue;
        s.*k.field = k.def;
    }
    // Must follow the loop, which has just set both fields to the table's 0. Class 0 turns both
    // on, class 1 only NeedQuantizeRead, and class 2 neither.
    s.NeedQuantizeRead = (displayClass == 0 || displayClass == 1) ? 1 : 0;
    s.UseSysPalette = displayClass == 0 ? 1 : 0;
    s.TmpPath = "./";
    SetDefaultTextStyle(normalStyle);
    SetDefaultTextStyle(contactStyle);
    if (full) {
        s.functions = DefaultFunctionList();
        s.FunctionR = s.FunctionG = s.FunctionB = 0;
        s.UseFunctionR = s.UseFunctionG = s.UseFunctionB = 1;
        s.macroSets = DefaultMacroSets();
        s.KSCurrent = 0;
        s.filters = DefaultFilterList();
        // The filters are now the built-in ones, so the mark that they came from the file has to
        // go with them.
        filtersReadFromFile = false;
    }
    ApplyMemorySettings();
}

void ApplyMemorySettings() {
    // Turns MiB into bytes: 64 becomes 67108864. A negative value is raised to 0 before the cast,
    // as it would otherwise wrap to a huge ceiling, and the cast comes before the shift because
    // 2048 MiB already exceeds a 32-bit int.
    SetPictureMemoryCeiling(uint64_t(std::max(settings.MaxImageMemory, 0)) << 20);
}

// Returns an empty string when the file can be used, else a short reason to show. The cheap checks
// on the open file come before the header is read through the profile functions.
std::string SettingsFileProblem(const std::string& path) {
    int fd = OpenRegularFileForReading(path.c_str());
    // errno is read at once, before another call can change it.
    if (fd < 0) return errno == ENXIO ? "not a regular file" : std::strerror(errno);
    struct stat st {};
    // If fstat fails the size counts as acceptable, and the header check decides.
    bool tooLarge = fstat(fd, &st) == 0 && uint64_t(st.st_size) > kMaxProfileFileBytes;
    close(fd);
    if (tooLarge) return "larger than any settings file";
    return HeaderIsOurs(path) ? "" : "not a Tamso settings file";
}

void LoadAllSettings() {
    WaitScope wait;
    std::string file = LocateSettingsFile();
    // Drops any cached copy first, so that the header check and the load see the file as it is on
    // the disk now.
    Flush(file);
    bool ours = HeaderIsOurs(file);
    // Resets everything before reading, so a key missing from the file ends at its default instead
    // of the value from before the load.
    SetDefaultSettings(true);
    if (!ours) {
        // A missing or foreign file is replaced by one holding the defaults; only an existing one
        // is worth a ".bak" copy.
        RewriteSettingsFile(file, Exists(file));
        return;
    }
    ReadAllOptions(file);
    // SetDefaultSettings has already applied the default ceiling, so the value just read needs a
    // second call to take effect.
    ApplyMemorySettings();
    // ReadOption stores the field directly and bypasses SetThickAreaFrame, so its hook is called
    // here.
    SettingEffects().AreaFrameChanged(settings.ThickAreaFrame != 0);
}

// Unlike LoadAllSettings this never writes the file: on false the record holds the defaults. The
// path stays in force afterwards, so later saves go there too.
bool LoadSettingsFrom(const std::string& iniPath) {
    SetSettingsFile(iniPath);
    Flush(iniPath);
    SetDefaultSettings(true);
    if (!Exists(iniPath) || !HeaderIsOurs(iniPath)) return false;
    ReadAllOptions(iniPath);
    ApplyMemorySettings();
    return true;
}

bool SaveAllSettings(bool replace) {
    WaitScope wait;
    std::string file = LocateSettingsFile();
    // The rewrite puts the lists held in memory into the new file. Without `replace` they are
    // therefore loaded from the current file first, so that unsaved edits to them do not overwrite
    // the stored ones.
    if (!replace) {
        LoadFunctionListFrom(file.c_str());
        LoadFiltersFrom(file.c_str());
        LoadMacroSetsFrom(file.c_str());
    }
    return RewriteSettingsFile(file, false);
}

// Writes the header and the seventeen exit keys one by one into the existing file, so the other
// keys stay as they are.
bool SaveInterfaceSettings() {
    WaitScope wait;
    std::string file = LocateSettingsFile();
    SettingsOutput out = OutputTo(file.c_str());
    return WriteHeaderAndExitKeys(out);
}

bool SavePrintPdfFile() {
    WaitScope wait;
    std::string file = LocateSettingsFile();
    SettingsOutput out = OutputTo(file.c_str());
    // Looks the row up by its kind, so the key's place in the table does not matter; false after
    // the loop would mean that the table has no such row.
    for (const OptionKey& k : kOptionKeys)
        if (k.kind == Kind::PdfFile) return WriteOption(k, out);
    return false;
}

// --- Dialog offsets -------------------------------------------------------------------

namespace {
struct DialogUse {
    int dialogId;
    DialogOffsets offsets;
};
// Dialogs that share an entry's size class also share one remembered position. Each id should
// appear once, as the search takes the first match.
const DialogUse kDialogUses[] = {
    {43, DialogOffsets::Small}, // gamma
    {31, DialogOffsets::Small}, // colour balance, HSV, YCbCr
    {44, DialogOffsets::Small}, // contrast and the enhancements
    {51, DialogOffsets::Small}, // 24-bit colour
    {50, DialogOffsets::Small}, // palette entry
    {55, DialogOffsets::Small}, // Memory Options
    {36, DialogOffsets::Small}, // New Image
    {56, DialogOffsets::Small}, // Printer Options
    {33, DialogOffsets::Small}, // Resize
    {37, DialogOffsets::Small}, // Slideshow Options
    {35, DialogOffsets::Small}, // Print
    {66, DialogOffsets::Big},   // macro retouch setup
    {54, DialogOffsets::Big},   // Add Text
    {57, DialogOffsets::Big},   // Contact Sheet Options
    {48, DialogOffsets::Big},   // interactive RGB
    {52, DialogOffsets::Big},   // image filters
    {60, DialogOffsets::Big},   // contact sheet preview
    {39, DialogOffsets::Big},   // Device Caps
    {38, DialogOffsets::Big},   // Color Depth, Quantizing Options
    {59, DialogOffsets::Big},   // Interface Options
    {40, DialogOffsets::Big},   // JPEG options
};
} // namespace

DialogOffsets DialogOffsetsFor(int dialogId) {
    for (const DialogUse& use : kDialogUses)
        if (use.dialogId == dialogId) return use.offsets;
    // A dialog missing from the table has no stored offsets.
    return DialogOffsets::None;
}

// Returns a reference into the record, so a caller can store a new position through it. None
// yields the small dialogs' field too, so it has to be ruled out beforehand.
int& DialogOffsetX(DialogOffsets which) {
    return which == DialogOffsets::Big ? settings.BigDlgX : settings.DlgX;
}
int& DialogOffsetY(DialogOffsets which) {
    return which == DialogOffsets::Big ? settings.BigDlgY : settings.DlgY;
}
