// Option parsing and the mapping of options to the settings record.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "document/resample.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "platform/kernel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Folds only ASCII letters, whatever the locale; the bytes of a UTF-8 name pass through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

} // namespace

// The bound shown comes from the same constant ParseMemorySize enforces, in whole GiB, so message
// and check move together.
void ReportBadMemorySize(const std::string& text) {
    CliError("--max-memory takes a size from 1M to %dG (a number is MiB), not '%s'",
             kMaxMemoryMiB / 1024, text.c_str());
}

// The result is in MiB: "512" and "512M" give 512, "2G" gives 2 * 1024 = 2048. Only one unit
// letter is taken off, so "512MB" fails on its leftover letters, and "G" alone fails as an empty
// number. On failure mib keeps its value.
bool ParseMemorySize(const std::string& text, int& mib) {
    std::string digits = text;
    int scale = 1;
    if (!digits.empty()) {
        // Setting bit 0x20 turns an ASCII capital into its small letter, 'G' (0x47) into 'g'
        // (0x67).
        const char unit = char(digits.back() | 0x20);
        if (unit == 'm' || unit == 'g') {
            scale = unit == 'g' ? 1024 : 1;
            digits.pop_back();
        }
    }
    int n = 0;
    // The limit is divided by the scale before the number is read, so n * scale can neither pass
    // kMaxMemoryMiB nor overflow an int.
    if (!ParseInteger(digits, 1, kMaxMemoryMiB / scale, n)) return false;
    mib = n * scale;
    return true;
}

namespace {
// The --type names: the file type each writes and the extension its files get.
struct TypeName {
    const char* name;
    int type;
    const char* extension;
};
// Names must be in small letters, since FindTypeName lowers the word it looks for and then
// compares exactly. gif and jpg are second names for the types of gif89 and jpeg.
const TypeName kTypeNames[] = {
    {"bmp", kTypeWindowsBmp, ".bmp"}, {"os2bmp", kTypeOs2Bmp, ".bmp"}, {"gif87", kTypeGif87, ".gif"},
    {"gif89", kTypeGif89, ".gif"},    {"gif", kTypeGif89, ".gif"},     {"jpeg", kTypeJpeg, ".jpg"},
    {"jpg", kTypeJpeg, ".jpg"},       {"tga", kTypeTarga, ".tga"},     {"pcx", kTypePcx, ".pcx"},
    {"ppm", kTypePnm, ".ppm"},        {"tiff", kTypeTiff, ".tif"},
    {"tiff-lzw", kTypeTiffCompressed, ".tif"}, {"png", kTypePng, ".png"},
    {"webp", kTypeWebp, ".webp"}};

// The pointer leads into the constant table, so it stays valid for the whole run and nobody frees
// it.
const TypeName* FindTypeName(const std::string& name) {
    const std::string n = Lower(name);
    for (const TypeName& entry : kTypeNames)
        if (n == entry.name) return &entry;
    return nullptr;
}

// "WxH" (or "WXH"), both from 1 to the largest side.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The first x divides the text: "800x600" gives 800 and 600. "800" has no x and "800x" leaves
    // an empty height, so both fail. Width is written before height is checked, so "800xabc"
    // returns false with width already 800; callers must not use either value after a failure.
    const size_t x = text.find_first_of("xX");
    return x != std::string::npos &&
           ParseInteger(text.substr(0, x), 1, kMaxImageSide, width) &&
           ParseInteger(text.substr(x + 1), 1, kMaxImageSide, height);
}
} // namespace

// ParseOptions refuses a name by testing this result as false, which relies on kTypeUnknown being
// 0 and on no table row having that value.
int TypeFromName(const std::string& name) {
    const TypeName* entry = FindTypeName(name);
    return entry ? entry->type : kTypeUnknown;
}

// The extension comes with its dot, "JPEG" giving ".jpg"; an unknown name gives an empty string.
std::string ExtensionOfTypeName(const std::string& name) {
    const TypeName* entry = FindTypeName(name);
    return entry ? entry->extension : "";
}

// Only the last extension counts, in capitals or small letters, so "a.old.PNG" is a PNG. An
// extension cannot tell variants apart: .gif means gif89, .bmp the Windows kind and .tif the
// uncompressed type, and the others are reached through --type.
int TypeFromExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, as in "scans.v2/photo", and the file itself
    // has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
    std::string ext = Lower(path.substr(dot));
    static const struct {
        const char* ext;
        int type;
    } kExtensions[] = {{".bmp", kTypeWindowsBmp}, {".dib", kTypeWindowsBmp}, {".gif", kTypeGif89},
                       {".jpg", kTypeJpeg},       {".jpeg", kTypeJpeg},      {".tga", kTypeTarga},
                       {".pcx", kTypePcx},        {".ppm", kTypePnm},        {".pnm", kTypePnm},
                       {".pgm", kTypePnm},        {".pbm", kTypePnm},        {".tif", kTypeTiff},
                       {".tiff", kTypeTiff},      {".png", kTypePng},        {".webp", kTypeWebp}};
    for (const auto& entry : kExtensions)
        if (ext == entry.ext) return entry.type;
    return kTypeUnknown;
}

// Options and file names may come in any order, and a repeated option keeps its last value. An
// option that needs a bit missing from o.accepts falls through to the unknown-option message, so
// the caller sets accepts first. On false a message has been printed and o may be partly filled.
bool ParseOptions(const std::vector<std::string>& args, CliOptions& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A single "-" is shorter than 2 characters and so counts as a file, which is how standard
        // input and output are named.
        if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
            if (arg == "--") {
                // Everything after "--" is a file name even when it starts with a dash; the + 1
                // leaves out the "--" itself.
                o.files.insert(o.files.end(), args.begin() + long(i) + 1, args.end());
                break;
            }
            o.files.push_back(arg);
            continue;
        }
        std::string value;
        bool hasValue = false;
        // Divides at the first equals sign only, so "--ini=a=b" gives the value "a=b". arg is a
        // copy of the word because it is cut down here to the bare option name.
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Takes the text after the equals sign if there is one, else the next word, whatever it
        // looks like: "--ini --quiet" names a file called --quiet. Moving i on keeps the loop from
        // reading that word again.
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= args.size()) {
                CliError("%s needs a value", arg.c_str());
                return false;
            }
            value = args[++i];
            return true;
        };
        auto noValue = [&]() {
            if (!hasValue) return true;
            CliError("%s takes no value", arg.c_str());
            return false;
        };
        if (arg == "--help" || arg == "-h") {
            if (!noValue()) return false;
            // Parsing goes on after --help, so a bad option later in the line still fails.
            o.help = true;
        } else if (arg == "--type") {
            if (!takeValue()) return false;
            if (!TypeFromName(value)) {
                CliError("unknown format '%s' (bmp, os2bmp, gif87, gif89, jpeg, tga, pcx, "
                         "ppm, tiff, tiff-lzw, png, webp)",
                         value.c_str());
                return false;
            }
            o.typeName = value;
        } else if (arg == "--colors") {
            if (!takeValue()) return false;
            if (!ParseInteger(value, 2, 256, o.colors)) {
                CliError("--colors takes a number from 2 to 256, not '%s'", value.c_str());
                return false;
            }
        } else if (arg == "--quality") {
            if (!takeValue()) return false;
            if (!ParseInteger(value, 1, 100, o.quality)) {
                CliError("--quality takes a number from 1 to 100, not '%s'", value.c_str());
                return false;
            }
        } else if (arg == "--png-level") {
            if (!takeValue()) return false;
            if (!ParseInteger(value, 0, 9, o.pngLevel)) {
                CliError("--png-level takes a number from 0 to 9, not '%s'", value.c_str());
                return false;
            }
        } else if (arg == "--webp-quality") {
            if (!takeValue()) return false;
            if (!ParseInteger(value, 1, 100, o.webpQuality)) {
                CliError("--webp-quality takes a number from 1 to 100, not '%s'", value.c_str());
                return false;
            }
        } else if (arg == "--page") {
            int page = 0;
            if (!takeValue()) return false;
            if (!ParseInteger(value, 1, 65536, page)) {
                CliError("--page takes a number from 1 to 65536, not '%s'", value.c_str());
                return false;
            }
            // Users count pages from 1 and the reader from 0: --page 3 is stored as 2.
            o.page = page - 1;
        } else if (arg == "--ini") {
            if (!takeValue()) return false;
            o.iniPath = value;
        } else if (arg == "--max-memory") {
            if (!takeValue()) return false;
            if (!ParseMemorySize(value, o.maxMemoryMiB)) {
                ReportBadMemorySize(value);
                return false;
            }
        } else if ((arg == "-o" || arg == "--output-dir") && (o.accepts & kCliOutputDirOption)) {
            if (!takeValue()) return false;
            // "-o=" passes takeValue, since an empty text after the equals sign counts as given,
            // so the empty folder is caught here.
            if (value.empty()) {
                CliError("%s needs a folder", arg.c_str());
                return false;
            }
            o.outputDir = value;
        } else if (arg == "--resize" && (o.accepts & kCliResizeOption)) {
            if (!takeValue()) return false;
            if (!ParseSize(value, o.resizeWidth, o.resizeHeight)) {
                CliError("--resize takes WxH, each from 1 to %d, not '%s'", kMaxImageSide,
                         value.c_str());
                return false;
            }
        } else if (arg == "--filter" && (o.accepts & kCliResizeOption)) {
            if (!takeValue()) return false;
            if (!FindResampleFilter(Lower(value))) {
                CliError("unknown filter '%s' (%s)", value.c_str(), ResampleFilterNames().c_str());
                return false;
            }
            // Stored in small letters, the same form that was just looked up.
            o.filterName = Lower(value);
        } else if (arg == "--to-srgb" && (o.accepts & kCliSrgbOption)) {
            if (!noValue()) return false;
            o.toSrgb = true;
        } else if (arg == "--no-clobber" && (o.accepts & kCliOutputDirOption)) {
            if (!noValue()) return false;
            o.noClobber = true;
        } else if (arg == "--vga16" || arg == "--dither" || arg == "--no-dither" ||
                   arg == "--gray" || arg == "--optimize" || arg == "--no-optimize" ||
                   arg == "--interlace" || arg == "--no-interlace" || arg == "--refine" ||
                   ((arg == "--json" || arg == "--decode") && (o.accepts & kCliJsonOption)) ||
                   arg == "--quiet" || arg == "-q" ||
                   arg == "--webp-lossless" || (arg == "--trim" && (o.accepts & kCliTrimOption)) ||
                   arg == "--no-auto-orient" || arg == "--strip") {
            if (!noValue()) return false;
            // The last else stands for --no-interlace. A flag added to the condition above needs
            // its own branch here, or it would silently turn interlacing off.
            if (arg == "--json")
                o.json = true;
            else if (arg == "--decode")
                o.decode = true;
            else if (arg == "--quiet" || arg == "-q")
                o.quiet = true;
            else if (arg == "--vga16")
                o.vga16 = true;
            else if (arg == "--dither")
                o.dither = true;
            else if (arg == "--no-dither")
                o.dither = false;
            else if (arg == "--refine")
                o.refine = true;
            else if (arg == "--gray")
                o.gray = true;
            else if (arg == "--optimize")
                o.optimize = 1;
            else if (arg == "--no-optimize")
                o.optimize = 0;
            else if (arg == "--interlace")
                o.interlace = 1;
            else if (arg == "--webp-lossless")
                o.webpLossless = true;
            else if (arg == "--trim")
                o.trim = true;
            else if (arg == "--no-auto-orient")
                o.autoOrient = false;
            else if (arg == "--strip")
                o.strip = true;
            else
                o.interlace = 0;
        } else {
            CliError("unknown option '%s' (try --help)", arg.c_str());
            return false;
        }
    }
    // Set only once all options are parsed, so errors found while parsing are printed even when
    // --quiet came before them.
    SetCliQuiet(o.quiet);
    return true;
}

// Values that mean "not given" leave the settings file's choice alone; the rest overwrite it. The
// memory limit is widened to 64 bits before it is shifted into bytes, because 2048 MiB is
// 2147483648, one more than a 32-bit int holds.
void ApplyOptionsToSettings(const CliOptions& o) {
    // The tool converts pictures as they are: no fitting to a screen, no reduction on
    // load unless asked for below.
    settings.ResizeOnLoad = 101;
    settings.NeedQuantizeRead = 0;
    settings.UseSysPalette = 0;
    // Written every time, so the file's dithering choice never counts here, unlike the options
    // below.
    settings.UseDithering = o.dither ? 1 : 0;
    // There is no option to turn refining off, so without --refine the file's value stands.
    if (o.refine) settings.RefinePalette = 1;
    if (o.quality > 0) settings.JpegQuality = o.quality;
    if (o.gray) settings.SaveJpegGS = 1;
    // The field has three states: 1 and 0 come from --optimize and --no-optimize, and a negative
    // value keeps the file's setting. Interlace works the same way.
    if (o.optimize >= 0) settings.JpegEntOpt = o.optimize;
    if (o.interlace >= 0) settings.SaveGifInterlaced = o.interlace;
    if (o.maxMemoryMiB > 0) settings.MaxImageMemory = o.maxMemoryMiB;
    // Tested against 0 inclusive because level 0 is a valid choice, unlike a quality, which starts
    // at 1.
    if (o.pngLevel >= 0) settings.PngCompression = o.pngLevel;
    if (o.webpQuality > 0) settings.WebpQuality = o.webpQuality;
    if (o.webpLossless) settings.WebpLossless = 1;
    if (!o.autoOrient) settings.AutoOrient = 0;
    ApplyMemorySettings();
    // A limit given here bounds the whole command, every picture it holds at once.
    if (o.maxMemoryMiB > 0) SetHeldMemoryCeiling(uint64_t(o.maxMemoryMiB) << 20);
}

// The same settings as the desktop program, read only: the tool never writes them. A
// settings file named on the command line must be readable.
bool LoadCliSettings(const std::string& iniPath) {
    // The located default file is loaded without the check below, so this path cannot fail the
    // command.
    if (iniPath.empty()) {
        LoadSettingsFrom(LocateSettingsFile());
        return true;
    }
    // Checked before loading, so an unreadable file stops the command with the settings record
    // still as it was.
    const std::string problem = SettingsFileProblem(iniPath);
    if (!problem.empty()) {
        CliError("cannot read the settings file '%s': %s", iniPath.c_str(), problem.c_str());
        return false;
    }
    LoadSettingsFrom(iniPath);
    return true;
}

namespace {
// How the session's commands read their pictures (--page, --strip).
struct ReadOptions {
    int page = 0;
    bool keepMetadata = true;
} readOptions;
} // namespace

// Replaces the whole record, so nothing of an earlier call remains. The record is shared by the
// process and has no lock: set it before pictures are read on several threads. BeginCliSession
// does so as its last step.
void SetCliReadOptions(const CliOptions& options) {
    readOptions = ReadOptions{options.page, !options.strip};
}

// Call it on each image before its file is read. Until SetCliReadOptions has run it asks for the
// first page with metadata kept.
void PrepareCliRead(DIBImage& image) {
    image.SetPageToRead(readOptions.page);
    image.SetKeepMetadata(readOptions.keepMetadata);
}
