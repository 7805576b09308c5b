// tamso-cli's colour commands: the retouch transforms with the dialogs' scroll-bar values,
// formula curves, filters and macro sets, each as COMMAND IN OUT [options], through the
// same functions as the desktop program.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "color/expression_curve.h"
#include "color/image_filter.h"
#include "color/macro_retouch.h"
#include "color/retouch_image.h"
#include "color/retouch_transforms.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "platform/busy_host.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <strings.h>
#include <sys/stat.h>

namespace {

// --- Arguments ----------------------------------------------------------------------------

// A command's own option: its names (without "--") and where its value goes.
struct OwnOption {
    // Split records this name even when the alias was typed, so the commands compare against it
    // alone. The pointers are not owned: the texts must outlive the option list.
    const char* name;
    const char* alias; // may be null
    const char* help;  // what the value is
};

struct Parsed {
    // Kept in the order typed, repeats included. The commands apply them in that order, so a later
    // value replaces an earlier one.
    std::vector<std::pair<std::string, std::string>> values; // own option name, value
    CliOptions options;                                      // files and the shared options
};

// The shared options the colour commands accept: how the result is written and which
// settings file is read.
bool SharedTakesValue(const std::string& arg) {
    // Split must know these, so that the word after one is carried along with it and not examined
    // as an option itself.
    return arg == "--ini" || arg == "--type" || arg == "--quality" || arg == "--max-memory" ||
           arg == "-o" || arg == "--output-dir";
}
bool SharedFlag(const std::string& arg) {
    return arg == "--help" || arg == "-h" || arg == "--quiet" || arg == "-q" ||
           arg == "--no-clobber" || arg == "--gray" || arg == "--optimize" ||
           arg == "--no-optimize" || arg == "--interlace" || arg == "--no-interlace";
}

// Sorts the arguments in two: a command's own options go to out.values, while files and shared
// options are collected in their order and handed to ParseOptions. False means a usage error for
// the calling command.
bool Split(const std::vector<std::string>& args, const std::vector<OwnOption>& own, Parsed& out) {
    std::vector<std::string> shared;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Empty words and a lone dash count as plain words here, as do words without a leading
        // dash.
        if (arg.size() < 2 || arg[0] != '-') {
            shared.push_back(arg);
            continue;
        }
        if (arg == "--") {
            // The two dashes are passed on as well, so that ParseOptions also learns that only
            // files follow.
            shared.insert(shared.end(), args.begin() + long(i), args.end());
            break;
        }
        std::string name = arg, value;
        bool hasValue = false;
        // Splits at the first equals sign only, since a formula may hold more of them:
        // --red=x>=0.5 gives the name --red and the value x>=0.5.
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const OwnOption* match = nullptr;
        for (const OwnOption& o : own)
            if (name == std::string("--") + o.name || (o.alias && name == std::string("--") + o.alias))
                match = &o;
        if (match) {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    CliError("%s needs a value", name.c_str());
                    return false;
                }
                // Taken whatever it begins with, so --bias -20 reads as a negative number and not
                // as an unknown option.
                value = args[++i];
            }
            out.values.emplace_back(match->name, value);
        } else if (SharedTakesValue(name)) {
            // The whole word goes on, not just the name, so a value attached with an equals sign
            // stays with it. If a separate value is missing, the option goes on alone and
            // ParseOptions has to deal with it.
            shared.push_back(arg);
            if (!hasValue && i + 1 < args.size()) shared.push_back(args[++i]);
        } else if (SharedFlag(name)) {
            shared.push_back(arg);
        } else {
            CliError("unknown option '%s' (try --help)", name.c_str());
            return false;
        }
    }
    // Set before the call because ParseOptions receives these options and fills in the rest.
    out.options.accepts = kCliOutputDirOption;
    return ParseOptions(shared, out.options);
}

// An in-place transform of the whole picture (true colour or colour table).
int TransformPicture(DIBImage& image, const std::function<void(const RetouchTarget&)>& transform) {
    // The callback does the pixel work; a false result from the call is reported as a lack of
    // memory.
    if (!TransformInPlace(image, transform, nullptr)) {
        CliError("Not enough memory !");
        return kExitFailed;
    }
    return kExitOk;
}

// IN OUT, or SELECTION IN OUT when `selection` is given (and may be left out when
// `selectionOptional`); with -o DIR, IN... instead of IN OUT. An optional selection
// before inputs is told from them by not being a file.
bool TakeFiles(const CliCommand& c, const CliOptions& o, std::string* selection, bool selectionOptional,
               std::vector<std::string>& inputs, std::string& out) {
    // Works on a copy, because the selection may be taken off the front while the parsed options
    // stay as they are.
    std::vector<std::string> f = o.files;
    if (!o.outputDir.empty()) {
        struct stat st {};
        // A required selection is always the first word. An optional one needs a second word after
        // it and must not exist as a file: "3 a.png" selects 3, while "a.png b.png" with an
        // existing a.png is two inputs. A single word is always an input, so a mistyped file name
        // is not mistaken for a selection.
        const bool takeSelection =
            selection && !f.empty() &&
            (!selectionOptional || (f.size() > 1 && stat(f[0].c_str(), &st) != 0));
        if (takeSelection) {
            *selection = f[0];
            f.erase(f.begin());
        }
        // At least one input must remain once the selection is gone; a filter name with -o DIR but
        // no picture ends in the message below.
        if (!f.empty() && (takeSelection || !selection || selectionOptional)) {
            inputs = f;
            return true;
        }
        CliError("%s needs %sfiles to write into %s (try tamso-cli %s --help)", c.name,
                 selection && !selectionOptional ? "a name or number and " : "",
                 o.outputDir.c_str(), c.name);
        return false;
    }
    // Without an output folder the number of words decides. Three are accepted only by a command
    // that takes a selection.
    if (selection && f.size() == 3) {
        *selection = f[0];
        inputs = {f[1]};
        out = f[2];
        return true;
    }
    // Two words leave an optional selection empty, which RunMacroCommand reads as the current set.
    // Where a selection is required, two words are an error.
    if (f.size() == 2 && (!selection || selectionOptional)) {
        inputs = {f[0]};
        out = f[1];
        return true;
    }
    CliError("%s needs %san input and an output file (try tamso-cli %s --help)", c.name,
             selection && !selectionOptional ? "a name or number, " : "", c.name);
    return false;
}

void PrintHelp(const CliCommand& c, const char* usage, const std::vector<OwnOption>& own,
               const char* more = nullptr) {
    std::printf("Usage: tamso-cli %s\n       tamso-cli %s\n\n", usage, FolderUsage(usage).c_str());
    if (!own.empty()) std::printf("Options:\n");
    for (const OwnOption& o : own) {
        std::string names = std::string("--") + o.name;
        // Aliases are listed with two dashes because that is the only form Split matches.
        if (o.alias) names += std::string(", --") + o.alias;
        std::printf("  %-22s %s\n", names.c_str(), o.help);
    }
    if (more) std::printf("%s", more);
    PrintOutputOptions();
    (void)c;
}

// --- Slider transforms --------------------------------------------------------------------

struct BarNames {
    // Looked up against the command's kind.
    int kind;
    bool all; // --all sets the three bars at once
    // A kind with fewer bars leaves the rest with null names, so loops must stop at the barCount
    // of its RetouchKindInfo.
    OwnOption bars[3];
};
// Entry i of a row is paired with bar i of the RetouchKindInfo and with params[i], so the order
// within a row matters. The help texts are empty because RunSliderCommand builds them from each
// bar's label and range.
const BarNames kBarNames[] = {
    {kRetouchGamma, true, {{"red", "r", ""}, {"green", "g", ""}, {"blue", "b", ""}}},
    {kRetouchColorBalance, true, {{"red", "r", ""}, {"green", "g", ""}, {"blue", "b", ""}}},
    {kRetouchContrast, false, {{"contrast", "c", ""}}},
    {kRetouchHsv, false, {{"hue", "h", ""}, {"saturation", "s", ""}, {"value", "v", ""}}},
    {kRetouchYcc, false, {{"y", nullptr, ""}, {"cb", nullptr, ""}, {"cr", nullptr, ""}}},
    {kRetouchExp, false, {{"exp", "e", ""}}},
    {kRetouchLog, false, {{"log", "l", ""}}},
    {kRetouchSineh, false, {{"sineh", "s", ""}}},
};

} // namespace

// Builds the option list from two tables, the names here and the ranges from FindRetouchKind, then
// turns the values into the three parameters of ApplyRetouch. All arguments are checked before
// ChangePictures is called.
int RunSliderCommand(const CliCommand& c, const std::vector<std::string>& args) {
    const RetouchKindInfo* info = FindRetouchKind(c.kind);
    const BarNames* names = nullptr;
    for (const BarNames& b : kBarNames)
        if (b.kind == c.kind) names = &b;
    // A slider kind has to be present in both tables; otherwise the command ends here without a
    // message.
    if (!info || !names) return kExitUsage;

    std::vector<std::string> helps;
    std::vector<OwnOption> own;
    for (int i = 0; i < info->barCount; ++i) {
        const RetouchBar& bar = info->bars[i];
        helps.push_back(std::string("N: bar \"") + bar.label + "\", " + std::to_string(bar.low) +
                        " ... " + std::to_string(bar.high) + " (default 0)");
    }
    if (names->all) helps.push_back("N: the three bars at once");
    // The pointers are taken only now that helps has its final size. Another push_back could move
    // the strings and leave the options pointing at freed or reused memory.
    for (int i = 0; i < info->barCount; ++i)
        own.push_back({names->bars[i].name, names->bars[i].alias, helps[size_t(i)].c_str()});
    // The text for --all was added last, so it is the one at the back.
    if (names->all) own.push_back({"all", nullptr, helps.back().c_str()});

    Parsed p;
    if (!Split(args, own, p)) return kExitUsage;
    if (p.options.help) {
        std::string usage = std::string(c.name) + " IN OUT [options]   (" + info->caption + ")";
        PrintHelp(c, usage.c_str(), own);
        return kExitOk;
    }
    // Bars that no option names keep 0, the default stated in the help.
    int params[3] = {0, 0, 0};
    // Applied in the order typed: --all 10 --red 5 gives 5, 10, 10, while --red 5 --all 10 gives
    // 10, 10, 10.
    for (const auto& [name, value] : p.values) {
        // The span starts as all bars, which is right for --all, and shrinks to a single one for a
        // named bar.
        int first = 0, last = info->barCount - 1;
        if (name != "all") {
            for (int i = 0; i < info->barCount; ++i)
                if (name == names->bars[i].name) first = last = i;
        }
        // For --all the first bar's range is the one checked, and it stands for all three.
        const RetouchBar& bar = info->bars[first];
        int v;
        if (!ParseInteger(value, bar.low, bar.high, v)) {
            CliError("--%s takes a number from %d to %d, not '%s'", name.c_str(), bar.low, bar.high,
                     value.c_str());
            return kExitUsage;
        }
        for (int i = first; i <= last; ++i)
            params[i] = v;
    }
    std::vector<std::string> in;
    std::string out;
    // These commands take no selection, so the files are IN OUT, or only inputs with -o.
    if (!TakeFiles(c, p.options, nullptr, false, in, out)) return kExitUsage;
    int kind = c.kind;
    // The null argument says that nothing has to be looked up before the pictures are changed,
    // unlike the filter and macro commands, which pass a step there.
    return ChangePictures(p.options, in, out, nullptr, [&](DIBImage& image) {
        return TransformPicture(image, [&](const RetouchTarget& t) { ApplyRetouch(kind, t, params); });
    });
}

int RunToneCommand(const CliCommand& c, const std::vector<std::string>& args) {
    Parsed p;
    // There are no options of its own, so a word with a dash must be a shared option or it is
    // refused.
    if (!Split(args, {}, p)) return kExitUsage;
    if (p.options.help) {
        std::string usage = std::string(c.name) + " IN OUT";
        PrintHelp(c, usage.c_str(), {});
        return kExitOk;
    }
    std::vector<std::string> in;
    std::string out;
    if (!TakeFiles(c, p.options, nullptr, false, in, out)) return kExitUsage;
    // Every kind other than kCliGrayscale that is routed here makes a negative.
    void (*transform)(const RetouchTarget&) = c.kind == kCliGrayscale ? MakeGrayscale : MakeNegative;
    return ChangePictures(p.options, in, out, nullptr,
                         [&](DIBImage& image) { return TransformPicture(image, transform); });
}

// --- Curves from formulas -----------------------------------------------------------------

int RunCurveCommand(const CliCommand& c, const std::vector<std::string>& args) {
    const std::vector<OwnOption> own = {
        {"red", "r", "F: y = F(x) for red, x and y in [0..1] (default x)"},
        {"green", "g", "F: the same for green"},
        {"blue", "b", "F: the same for blue"},
        {"all", nullptr, "F: the same for the three components"},
    };
    Parsed p;
    if (!Split(args, own, p)) return kExitUsage;
    if (p.options.help) {
        PrintHelp(c, "curve IN OUT [--red F] [--green F] [--blue F] [--all F]", own,
                  "\nFormulas: numbers, x, pi, + - * / % ^, comparisons, ! & | ?:, and\n"
                  "  Log(a,b) Ln Exp Sin Cos Tan Cotg Sec Cosec Atan Asin Acos Abs Sinh Cosh Tanh.\n");
        return kExitOk;
    }
    // A component without a formula keeps the identity curve and so stays unchanged.
    ChannelCurve curves{IdentityCurve(), IdentityCurve(), IdentityCurve()};
    for (const auto& [name, formula] : p.values) {
        CurveTable curve = IdentityCurve();
        // Each formula becomes a table once, before any picture is touched, so a mistake in it is
        // reported without reading a file.
        int status = BuildCurveStatus(formula.c_str(), curve);
        if (status != kEvalNoErrors) {
            // Running out of memory is a failure of the run; any other status blames the formula
            // and counts as a usage error.
            if (status == kEvalOutOfMemory) {
                CliError("Not enough memory !");
                return kExitFailed;
            }
            CliError("%s (--%s \"%s\")", StatusMessage(status), name.c_str(), formula.c_str());
            return kExitUsage;
        }
        // A later formula replaces an earlier one per component: --all 1-x --red x inverts green
        // and blue and leaves red as it was.
        if (name == "red" || name == "all") curves.red = curve;
        if (name == "green" || name == "all") curves.green = curve;
        if (name == "blue" || name == "all") curves.blue = curve;
    }
    std::vector<std::string> in;
    std::string out;
    if (!TakeFiles(c, p.options, nullptr, false, in, out)) return kExitUsage;
    return ChangePictures(p.options, in, out, nullptr, [&](DIBImage& image) {
        return TransformPicture(image, [&](const RetouchTarget& t) { ApplyCurves(t, curves); });
    });
}

// --- Filters ------------------------------------------------------------------------------

namespace {
// A filter of the list by number (0 ... 19) or by name (case ignored, the first match).
int FindFilter(const std::string& selection) {
    // A number is tried first, so a filter named 7 cannot be reached by that name if it sits
    // elsewhere in the list. A number out of range, such as 20, is still looked up as a name. The
    // filters must have been loaded by then.
    int n;
    if (ParseInteger(selection, 0, kFilterCount - 1, n)) return n;
    for (int i = 0; i < kFilterCount; ++i)
        if (strcasecmp(settings.filters[size_t(i)].name.c_str(), selection.c_str()) == 0) return i;
    return -1;
}

// True only for exactly 25 numbers in range. On false the array may be partly filled, so the
// caller parses into a local one and copies it after success.
bool ParseMatrix(const std::string& text, std::array<int, kFilterMatrixSize>& m) {
    std::string t = text;
    // With commas and semicolons turned into blanks, "1,2;3" and "1 2 3" read alike, and several
    // separators in a row count as one.
    for (char& ch : t)
        if (ch == ',' || ch == ';') ch = ' ';
    const char* p = t.c_str();
    int count = 0;
    while (true) {
        while (*p == ' ' || *p == '\t' || *p == '\n')
            ++p;
        if (!*p) break;
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // otherwise refuse a good number.
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        // The count is tested before the store, so a 26th number is refused and not written past
        // the end of the matrix.
        if (end == p || errno || v < -255 || v > 255 || count >= kFilterMatrixSize) return false;
        // The number must end at a blank or at the end of the text, which refuses 1.5 and 3x
        // instead of reading them as 1 and 3.
        if (*end && *end != ' ' && *end != '\t' && *end != '\n') return false;
        m[size_t(count++)] = int(v);
        p = end;
    }
    return count == kFilterMatrixSize;
}
} // namespace

int RunFilterCommand(const CliCommand& c, const std::vector<std::string>& args) {
    const std::vector<OwnOption> own = {
        {"matrix", nullptr, "\"25 numbers\": the 5 x 5 matrix row by row, -255 ... 255 each"},
        {"divisor", nullptr, "D: division factor, 1 ... 999 (default: the filter's, else 1)"},
        {"bias", nullptr, "B: added after the division, -255 ... 255 (default: the filter's, else 0)"},
        {"components", nullptr, "rgb: the components changed (default: the filter's, else rgb)"},
    };
    Parsed p;
    if (!Split(args, own, p)) return kExitUsage;
    if (p.options.help) {
        PrintHelp(c, "filter NAME|N IN OUT [options]\n       tamso-cli filter IN OUT --matrix \"25 numbers\" [options]",
                  own,
                  "\nNAME or N (0 ... 19) is one of the twenty filters of the settings file (the\n"
                  "built-in ones when it has none). Matrix row 0 is the lowest of the five rows.\n");
        return kExitOk;
    }
    // Whether a matrix was given decides two things later: whether the words still include a
    // filter name, and where the filter comes from.
    std::optional<std::array<int, kFilterMatrixSize>> matrix;
    int divisor = 0, bias = 0;
    // Separate flags are needed because a bias of 0 is a valid request that must override the
    // filter's own bias.
    bool haveDivisor = false, haveBias = false;
    std::string components;
    for (const auto& [name, value] : p.values) {
        if (name == "matrix") {
            std::array<int, kFilterMatrixSize> m{};
            if (!ParseMatrix(value, m)) {
                CliError("--matrix takes 25 whole numbers from -255 to 255, not '%s'", value.c_str());
                return kExitUsage;
            }
            matrix = m;
        } else if (name == "divisor") {
            if (!ParseInteger(value, 1, 999, divisor)) {
                CliError("--divisor takes a number from 1 to 999, not '%s'", value.c_str());
                return kExitUsage;
            }
            haveDivisor = true;
        } else if (name == "bias") {
            if (!ParseInteger(value, -255, 255, bias)) {
                CliError("--bias takes a number from -255 to 255, not '%s'", value.c_str());
                return kExitUsage;
            }
            haveBias = true;
        } else {
            // An empty list is refused too, as it would look the same as the option not being
            // given.
            if (value.empty() || value.find_first_not_of("rgbRGB") != std::string::npos) {
                CliError("--components takes letters of 'rgb', not '%s'", value.c_str());
                return kExitUsage;
            }
            components = value;
        }
    }
    std::string selection, out;
    std::vector<std::string> in;
    // With --matrix the words are IN OUT; without it a filter name or number must come first.
    if (!TakeFiles(c, p.options, matrix ? nullptr : &selection, false, in, out)) return kExitUsage;

    ImageFilter filter;
    // Handed to ChangePictures instead of being called here, since nothing in this function loads
    // the settings that the lookup depends on. It completes the filter that the picture callback
    // uses by reference, so it has to run before the first picture.
    auto prepare = [&]() {
        if (matrix) {
            // Divisor, bias and components keep the defaults of ImageFilter unless options below
            // replace them.
            filter.name = "matrix";
            filter.matrix = *matrix;
        } else {
            EnsureFiltersLoaded();
            int n = FindFilter(selection);
            if (n < 0) {
                CliError("no filter '%s' in the settings file (a name or 0 ... 19)", selection.c_str());
                return kExitUsage;
            }
            // A copy, so the overrides below apply to this run and leave the filter in the
            // settings untouched.
            filter = settings.filters[size_t(n)];
        }
        if (haveDivisor) filter.divisor = divisor;
        if (haveBias) filter.bias = bias;
        if (!components.empty()) {
            auto has = [&](char ch) {
                // Accepts either case: for r the second search is for 'r' - 'a' + 'A', which is R.
                return components.find(ch) != std::string::npos ||
                       components.find(char(ch - 'a' + 'A')) != std::string::npos;
            };
            // The list replaces all three switches: --components r also turns green and blue off,
            // whatever the stored filter says.
            filter.red = has('r');
            filter.green = has('g');
            filter.blue = has('b');
        }
        return kExitOk;
    };
    return ChangePictures(p.options, in, out, prepare, [&](DIBImage& image) {
        if (!FilterImage(image, filter, displayClass)) {
            CliError("Not enough memory !");
            return kExitFailed;
        }
        return kExitOk;
    });
}

// --- Macro sets ---------------------------------------------------------------------------

int RunMacroCommand(const CliCommand& c, const std::vector<std::string>& args) {
    Parsed p;
    if (!Split(args, {}, p)) return kExitUsage;
    if (p.options.help) {
        PrintHelp(c, "macro [NAME|N] IN OUT", {},
                  "\nNAME or N (0 ... 16) is one of the seventeen macro retouch sets of the\n"
                  "settings file; without it the current set (KSCurrent) runs. The filters of\n"
                  "its \"Image filter\" operations are the ones saved in the file.\n");
        return kExitOk;
    }
    std::string selection, out;
    std::vector<std::string> in;
    // The selection is optional here: IN OUT alone leaves it empty, and the set is then chosen
    // from the settings.
    if (!TakeFiles(c, p.options, &selection, true, in, out)) return kExitUsage;
    int set = 0;
    // Chooses the set once for the whole run. The filters are loaded along with the sets because
    // RunMacroSet is given both.
    auto prepare = [&]() {
        LoadMacroSets();
        EnsureFiltersLoaded();
        if (selection.empty()) {
            // A stored number outside the list is drawn to the nearest end, so with seventeen sets
            // 40 becomes 16 and the index below stays valid.
            set = std::clamp(settings.KSCurrent, 0, kMacroSetCount - 1);
            return kExitOk;
        }
        // As with filters, a number in range wins over a name, and among equal names the first set
        // is taken.
        if (ParseInteger(selection, 0, kMacroSetCount - 1, set)) return kExitOk;
        for (int i = 0; i < kMacroSetCount; ++i)
            if (strcasecmp(settings.macroSets[size_t(i)].name.c_str(), selection.c_str()) == 0) {
                set = i;
                return kExitOk;
            }
        CliError("no macro retouch set '%s' in the settings file (a name or 0 ... 16)",
                 selection.c_str());
        return kExitUsage;
    };
    // The set number is captured by reference, so the callback sees what the step above stored and
    // not the initial 0.
    return ChangePictures(p.options, in, out, prepare, [&](DIBImage& image) {
        MacroOutcome outcome = RunMacroSet(image, settings.macroSets[size_t(set)], settings.filters, nullptr);
        if (outcome == MacroOutcome::Done) return kExitOk;
        // Both outcomes fail the picture; only the message tells a lack of memory from a picture
        // the macros could not be applied to.
        CliError(outcome == MacroOutcome::OutOfMemory ? "Not enough memory !"
                                                      : "the picture cannot be retouched");
        return kExitFailed;
    });
}
