// tamso-cli contact-sheet and jpeg-batch: the batch destinations without windows.
#include "cli/cli_batch.h"

#include "platform/busy_host.h"
#include "batch/batch_list.h"
#include "batch/contact_labels.h"
#include "batch/contact_sheet.h"
#include "batch/jpeg_batch.h"
#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "settings/text_style.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// 0x00BBGGRR from "RRGGBB".
long ColorRef(long rrggbb) {
    // Red and blue change places and green stays where it is: FF8000 becomes 0x0080FF.
    return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}

// Labels need fonts, which the window layer has: its renderer is a module beside the
// tool (or in its library folder once installed), loaded only here.
void StartLabels() {
    using Entry = int (*)(LabelRenderer*);
    // The symbol comes back as a bare void pointer, so the compiler cannot check Entry against the
    // module's function; the two signatures must be changed together.
    auto entry = reinterpret_cast<Entry>(LoadCliModuleSymbol("tamso-labels.so", "TamsoLabelRenderer"));
    LabelRenderer renderer;
    // A null entry and an entry that returns 0 both end at the message below. Nothing is returned
    // to the caller, so a sheet without labels does not change the exit status.
    if (entry && entry(&renderer)) {
        InstallContactLabelService(LabelServiceFrom(renderer));
        return;
    }
    CliError("no fonts (the label renderer tamso-labels.so is missing): the sheet has no labels");
}

std::vector<std::string> AbsoluteNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    for (const std::string& f : files) names.push_back(MakeAbsoluteName(f));
    return names;
}

// The options are laid over the settings and the label style first, then the labels are started,
// the sheet is built in memory and only a finished, uncancelled sheet is written.
int RunContactSheet(const CliOptions& o, const BatchCliOptions& b) {
    if (o.files.empty() || b.output.empty()) {
        CliError("contact-sheet needs files and -o OUT (try --help)");
        return kExitUsage;
    }
    // Asked before any picture is read, so an unknown format costs no work. OutputType has already
    // printed the reason when it gives 0.
    const int type = OutputType(o, b.output);
    if (!type) return kExitUsage;
    // A negative number means the option was not given and the setting stays; 0 is a real choice
    // here (640x480), so the test cannot be for non-zero.
    if (b.size >= 0) settings.ContaDim = b.size;
    if (b.background >= 0) {
        // The sheet's colour is kept as three separate channels, red from the top byte, so it does
        // not go through ColorRef as the label colours do: FF8000 gives 255, 128, 0.
        settings.ContaBackR = int((b.background >> 16) & 255);
        settings.ContaBackG = int((b.background >> 8) & 255);
        settings.ContaBackB = int(b.background & 255);
    }
    if (b.foreground >= 0) contactStyle.foreground = uint32_t(ColorRef(b.foreground));
    if (b.labelBack >= 0) {
        contactStyle.background = uint32_t(ColorRef(b.labelBack));
        contactStyle.opaque = 1;
    }
    if (!b.font.empty()) contactStyle.faceName = b.font;
    if (b.points) contactStyle.points = b.points;
    if (b.align >= 0) contactStyle.alignment = b.align;
    if (b.bold >= 0) contactStyle.bold = b.bold;
    StartLabels();

    const std::vector<std::string> names = AbsoluteNames(o.files);
    batchCount = int(names.size());
    EnterSequence();
    // The sheet, and the picture each cell is read into.
    DIBImage sheet, cell;
    // The cells are not read through ReadPicture, which would do this itself; without the call
    // --page and --strip would not reach them.
    PrepareCliRead(cell);
    std::vector<std::string> unloaded;
    ContactResult r = BuildContactSheetInto(names, sheet, cell, nullptr, b.columns, &unloaded);
    // Asked while the sequence is still open, so the answer cannot depend on what leaving it does
    // to the flag.
    const bool cancelled = SequenceCancelled();
    LeaveSequence();
    // Tested ahead of the cancel: a build that failed ends with kExitFailed even when Ctrl+C was
    // seen as well.
    if (r == ContactResult::Failed) return kExitFailed;
    if (cancelled) {
        CliError("cancelled");
        return kExitCancelled;
    }
    const int written = WritePicture(sheet, b.output, type);
    if (written != kExitOk) return written;
    // The sheet is written with the others; a file that did not load fails the run.
    for (const std::string& name : unloaded) CliError("%s left out of the sheet", name.c_str());
    // With three files of which one did not load, the sheet is on disk and the status is still
    // kExitFailed.
    return r == ContactResult::Built && unloaded.empty() ? kExitOk : kExitFailed;
}

// The summary of a run into a folder, as the other commands give it; beside the sources
// only the targets kept by --no-clobber are named.
void SayWhatWasWritten(const std::vector<CompressOutcome>& outcomes, const std::string& folder) {
    int written = 0, kept = 0;
    for (const CompressOutcome& c : outcomes) {
        written += c.written;
        kept += c.kept;
        if (c.kept && folder.empty())
            CliError("%s exists already; kept (--no-clobber)", c.target.c_str());
    }
    if (folder.empty()) return;
    // Failures are not counted but left over, so an outcome must not be both written and kept. Ten
    // outcomes with 7 written and 2 kept leave 1, and the line reads "7 of 10 written to DIR, 2
    // kept (--no-clobber), 1 failed".
    const int failed = int(outcomes.size()) - written - kept;
    std::string summary = std::to_string(written) + " of " + std::to_string(outcomes.size()) +
                          " written to " + folder;
    if (kept) summary += ", " + std::to_string(kept) + " kept (--no-clobber)";
    if (failed) summary += ", " + std::to_string(failed) + " failed";
    // The summary goes the way of the error messages, to stderr, so --quiet silences it too. It is
    // passed as an argument because a folder name may contain a percent sign.
    CliError("%s", summary.c_str());
}

int RunJpegBatch(const CliOptions& o, const BatchCliOptions& b) {
    if (o.files.empty()) {
        CliError("jpeg-batch needs files (try --help)");
        return kExitUsage;
    }
    const std::vector<std::string> names = AbsoluteNames(o.files);
    batchCount = int(names.size());
    CompressOptions options;
    options.workers = b.workers;
    options.keepExisting = o.noClobber;
    // This form, as the user typed it, is for messages; the compressor gets the absolute one. When
    // it is empty, outputDir keeps its default and the files go beside their sources.
    const std::string folder = OutputFolder(o.outputDir);
    if (!folder.empty()) {
        if (!MakeOutputFolder(folder)) return kExitFailed;
        options.outputDir = MakeAbsoluteName(folder);
    }
    std::vector<CompressOutcome> outcomes;
    EnterSequence();
    bool all = CompressFiles(names, options, &outcomes);
    const bool cancelled = SequenceCancelled();
    LeaveSequence();
    // A cancelled run returns before the summary, so files finished up to then are not reported.
    if (cancelled) {
        CliError("cancelled");
        return kExitCancelled;
    }
    SayWhatWasWritten(outcomes, folder);
    return all ? kExitOk : kExitFailed;
}
} // namespace

namespace {
// The options of the batch commands that take a value, and which command has each.
struct BatchOption {
    const char* name;
    // Kinds start again at 0 for each shared runner, so the number has a meaning only among the
    // batch commands.
    int command; // kCliContactSheet or kCliJpegBatch
};
// For jpeg-batch -o is absent here on purpose: it names a folder there and is left to
// ParseOptions. --bold is absent because it takes no value.
const BatchOption kBatchOptions[] = {
    {"-o", kCliContactSheet},           {"--size", kCliContactSheet},
    {"--columns", kCliContactSheet},    {"--background", kCliContactSheet},
    {"--label-color", kCliContactSheet}, {"--label-background", kCliContactSheet},
    {"--font", kCliContactSheet},       {"--points", kCliContactSheet},
    {"--align", kCliContactSheet},      {"--workers", kCliJpegBatch},
};

bool TakesValue(int command, const std::string& arg) {
    for (const BatchOption& o : kBatchOptions)
        if (o.command == command && arg == o.name) return true;
    return false;
}

void PrintBatchHelp(int command) {
    if (command == kCliContactSheet)
        std::printf("Usage: tamso-cli contact-sheet [options] FILE... -o OUT\n"
                    "\n"
                    "Draws a sheet of thumbnails of the pictures, each with its file name, and\n"
                    "writes it to OUT in the format of its extension or of --type.\n"
                    "\n"
                    "Options:\n"
                    "  -o OUT                the sheet's file\n"
                    "  --size 0..3           640x480, 800x600, 1024x768, 1280x1024 (ContaDim)\n"
                    "  --columns N           this many columns instead of the square-ish layout\n"
                    "  --background RRGGBB   the sheet's colour\n"
                    "  --label-color RRGGBB  the labels' colour\n"
                    "  --label-background RRGGBB  opaque labels on this colour\n"
                    "  --font NAME, --points N (4 ... 127), --bold   the labels' font\n"
                    "  --align left|center|right  the labels' alignment\n"
                    "  --type NAME           the sheet's format\n"
                    "%s",
                    kWriteOptions);
    else
        std::printf("Usage: tamso-cli jpeg-batch [options] FILE... [-o DIR]\n"
                    "\n"
                    "Writes each file again as a JPEG file beside it (NAME.jpg; .jpg sources are\n"
                    "recompressed in place), or into DIR.\n"
                    "\n"
                    "Options:\n"
                    "  --workers N           files compressed at once (1 ... 256)\n"
                    "  -o DIR, --output-dir DIR   every file into DIR (made when missing), the\n"
                    "                        names kept with the extension .jpg; a summary\n"
                    "  --no-clobber          keep a target that exists already (else it is replaced\n"
                    "                        once the new file is complete)\n"
                    "%s",
                    kWriteOptions);
    std::printf("  --ini FILE            use FILE as the settings file\n"
                "  --max-memory SIZE     the most memory one picture may take (512M, 2G)\n\n");
    PrintFormatNotes(stdout);
}
} // namespace

// Moves the command's own options from args into b and leaves the other words in their order for
// ParseOptions. For contact-sheet, "--size 2 a.jpg --type png -o s.png" sets size 2 and output
// s.png and leaves "a.jpg --type png". On failure args is unchanged, but b may be partly filled.
bool TakeBatchOptions(int command, std::vector<std::string>& args, BatchCliOptions& b) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        if (arg == "--") {
            // The "--" is passed on with what follows it, so that ParseOptions also sees where the
            // options end.
            rest.insert(rest.end(), args.begin() + long(i), args.end());
            break;
        }
        size_t eq = arg.find('=');
        // Only words with two dashes are split, at their first equals sign: "--font=A=B" gives the
        // value "A=B", while "-o=x" and a file named "a=b.jpg" stay whole.
        bool inlineValue = arg.size() > 2 && arg[0] == '-' && arg[1] == '-' && eq != std::string::npos;
        if (inlineValue) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        if (arg == "--bold" && command == kCliContactSheet && !inlineValue) {
            b.bold = 1;
            continue;
        }
        if (!TakesValue(command, arg)) {
            // The word as it was given, not arg, which has lost its value by now if it was written
            // as "--type=png".
            rest.push_back(args[i]);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                CliError("%s needs a value", arg.c_str());
                return false;
            }
            // The next word is taken whatever it looks like, even with a leading dash, and the
            // increment keeps the loop from reading it again.
            value = args[++i];
        }
        long v = 0;
        bool ok = true;
        // The comma stores the number even when parsing failed; that does no harm, since ok then
        // ends the function with false and the caller stops without using b.
        if (arg == "-o") b.output = value;
        else if (arg == "--size") ok = ParseInteger(value, 0, 3, v, 10), b.size = int(v);
        else if (arg == "--columns") ok = ParseInteger(value, 1, 10000, v, 10), b.columns = int(v);
        else if (arg == "--points") ok = ParseInteger(value, 4, 127, v, 10), b.points = int(v);
        else if (arg == "--workers") ok = ParseInteger(value, 1, 256, v, 10), b.workers = int(v);
        else if (arg == "--background") ok = ParseInteger(value, 0, 0xFFFFFF, b.background, 16);
        else if (arg == "--label-color") ok = ParseInteger(value, 0, 0xFFFFFF, b.foreground, 16);
        else if (arg == "--label-background") ok = ParseInteger(value, 0, 0xFFFFFF, b.labelBack, 16);
        else if (arg == "--font") b.font = value;
        else if (arg == "--align") {
            // The numbers are those of contactStyle.alignment, with center as 0, not the order of
            // the help text. An unknown word gives -1, which is refused below.
            b.align = value == "center" ? 0 : value == "left" ? 1 : value == "right" ? 2 : -1;
            ok = b.align >= 0;
        }
        if (!ok) {
            CliError("bad value '%s' for %s (try --help)", value.c_str(), arg.c_str());
            return false;
        }
    }
    args = rest;
    return true;
}

// contact-sheet and jpeg-batch: their own options first, then the shared ones.
int RunBatchEntry(const CliCommand& command, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    BatchCliOptions batch;
    // Has to come before ParseOptions, which refuses options it does not know.
    if (!TakeBatchOptions(command.kind, args, batch)) return kExitUsage;
    CliOptions options;
    // Set before parsing, since ParseOptions decides by it whether -o DIR and --no-clobber are
    // known. A contact sheet's -o is a file and has been taken out already.
    if (command.kind == kCliJpegBatch) options.accepts = kCliOutputDirOption;
    if (!ParseOptions(args, options)) return kExitUsage;
    if (options.help) {
        PrintBatchHelp(command.kind);
        return kExitOk;
    }
    // Comes after the help, which needs no settings, and before the runners, whose batch options
    // must override what the settings file says.
    int status = BeginCliSession(options);
    if (status != kExitOk) return status;
    return command.kind == kCliContactSheet ? RunContactSheet(options, batch)
                                            : RunJpegBatch(options, batch);
}
