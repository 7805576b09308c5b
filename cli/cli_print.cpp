// tamso-cli print FILE... --pdf OUT: each picture printed as its own job on the PDF
// printer, through the same placement and job rules as the desktop's Print command.
// The first job writes OUT, the next ones OUT-2.pdf, OUT-3.pdf and so on.
#include "cli/cli.h"

#include "batch/print_page.h"
#include "codecs/codec_common.h"
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

#include <cstdlib>
#include <cstring>

namespace {
// Parse fills this from the argument list and PrintAll reads it. The start values 0 and -1 lie
// outside what the options can store, so they mark an option that was not given and leave the
// settings file's value in force. dpi, paper and landscape have no such mark: their values here go
// straight into the page setup.
struct PrintCommand {
    std::vector<std::string> files;
    std::string pdf;
    std::string iniPath;
    int maxMemoryMiB = 0;           // 0: the setting
    int fit = -1, center = -1;      // -1: the setting
    int cols = 0, rows = 0;         // 0: the setting
    int dpi = 300;
    short paper = DMPAPER_A4;
    bool landscape = false;
    bool help = false;
};

// Adds the accepted range and the option's name to a failed ParseInteger, so the caller only has
// to pass the false on.
bool ParseNumber(const std::string& option, const std::string& text, int lo, int hi, int& out) {
    if (ParseInteger(text, lo, hi, out)) return true;
    CliError("%s needs a number from %d to %d", option.c_str(), lo, hi);
    return false;
}

// One pass from left to right, so a repeated option keeps its last value. The first bad argument
// ends it with a message and false, which RunPrintCommand turns into a usage error. Missing files
// or a missing --pdf are not noticed here, because --help must work without them.
bool Parse(const std::vector<std::string>& args, PrintCommand& c) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        // A value may follow after an equals sign (--dpi=150).
        std::string attached;
        bool hasAttached = false;
        // Only words that begin with two dashes are split, so a file called a=b.png stays whole.
        // The first equals sign counts: --pdf=x=1.pdf gives the value x=1.pdf.
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            attached = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
            hasAttached = true;
        }
        // Advances the loop's own index when it takes the next word, so that word is not seen
        // again as a file or an option. An attached value may be empty: --pdf= passes here and is
        // refused later as a missing output.
        auto value = [&](std::string& out) {
            if (hasAttached) {
                out = attached;
                return true;
            }
            if (i + 1 >= args.size()) {
                CliError("%s needs a value", a.c_str());
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--pdf") {
            if (!value(c.pdf)) return false;
        } else if (a == "--ini") {
            if (!value(c.iniPath)) return false;
        } else if (a == "--max-memory") {
            if (!value(v)) return false;
            if (!ParseMemorySize(v, c.maxMemoryMiB)) {
                ReportBadMemorySize(v);
                return false;
            }
        } else if (a == "--fit" || a == "--no-fit") {
            // Stores 1 or 0, both distinct from -1, so --no-fit can also switch off a setting that
            // is on.
            c.fit = a == "--fit";
        } else if (a == "--center" || a == "--no-center") {
            c.center = a == "--center";
        } else if (a == "--cols" || a == "--rows") {
            if (!value(v) || !ParseNumber(a, v, kPrintPercentMin, kPrintPercentMax,
                                          a == "--cols" ? c.cols : c.rows))
                return false;
        } else if (a == "--dpi") {
            // The upper limit also keeps the number within a short, to which PrintAll narrows it.
            if (!value(v) || !ParseNumber(a, v, 36, 2400, c.dpi)) return false;
        } else if (a == "--paper") {
            if (!value(v)) return false;
            if (v == "a4") c.paper = DMPAPER_A4;
            else if (v == "a5") c.paper = DMPAPER_A5;
            else if (v == "letter") c.paper = DMPAPER_LETTER;
            else if (v == "legal") c.paper = DMPAPER_LEGAL;
            else {
                CliError("unknown paper '%s' (a4, a5, letter, legal)", v.c_str());
                return false;
            }
        } else if (a == "--landscape") {
            c.landscape = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--quiet" || a == "-q") {
            SetCliQuiet(true);
        } else if (a.size() > 1 && a[0] == '-' && a != "--") {
            // A lone dash is too short to count as an option and goes on to the file list.
            CliError("unknown option '%s' for print (try --help)", a.c_str());
            return false;
        } else {
            if (a == "--") {
                // Skips the two dashes themselves and takes the rest unexamined, which is how a
                // file whose name starts with a dash can be given.
                c.files.insert(c.files.end(), args.begin() + long(i) + 1, args.end());
                break;
            }
            c.files.push_back(a);
        }
    }
    return true;
}

std::string DisplayName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Prints all files through one open device and one reused picture. A file that cannot be read sets
// the exit status but does not stop the run; a failing printer does.
int PrintAll(const PrintCommand& c) {
    DEVMODE mode{};
    // The defaults come first, so that the assignments below have the last word on paper,
    // orientation and resolution.
    DefaultDevMode("PDF", "PDF file", &mode);
    mode.dmPaperSize = c.paper;
    mode.dmOrientation = c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPrintQuality = short(c.dpi);
    mode.dmYResolution = short(c.dpi);
    PrintDevice* device = OpenPrintDevice("PDF", "PDF file", c.pdf.c_str(), &mode);
    if (!device) {
        CliError("Error creating printer device context");
        return kExitFailed;
    }
    PrintOptions options = PrintOptionsFromSettings();
    // From here on only values given on the command line replace those taken from the settings.
    if (c.fit >= 0) options.fit = c.fit != 0;
    if (c.center >= 0) options.center = c.center != 0;
    if (c.cols) options.percentCols = c.cols;
    if (c.rows) options.percentRows = c.rows;

    int status = kExitOk, job = 0;
    DIBImage picture;
    PrepareCliRead(picture);
    for (size_t i = 0; i < c.files.size(); ++i) {
        const std::string& name = c.files[i];
        SetBusyName(DisplayName(name));
        // Compared after a failed load to see whether the reader has already said something.
        int before = CliMessageCount();
        bool loaded;
        {
            CliFileScope scope(name);
            loaded = picture.Load(name.c_str());
        }
        if (!loaded) {
            // A cancelled load is not a failed file: it leaves the loop without a message of its
            // own and is reported once at the end.
            if (SequenceCancelled()) break;
            // The reader's message may not name the file: say which one it was.
            if (CliMessageCount() == before) CliError("cannot read %s", name.c_str());
            else CliError("%s not printed", name.c_str());
            status = kExitFailed;
            continue; // the next file follows
        }
        // Numbered by jobs printed, not by position in the list, so an unread or skipped file
        // leaves no gap. With three files of which the second cannot be read, the third is job 2
        // and goes to OUT-2.pdf.
        std::string out = PdfJobFile(c.pdf, job + 1);
        PrintOutcome r = PrintPictureOnDevice(device, picture, options,
                                              DisplayName(name), out);
        if (r == PrintOutcome::Printed) {
            ++job;
            std::fprintf(stdout, "%s -> %s\n", name.c_str(), out.c_str());
            std::fflush(stdout);
        } else if (r == PrintOutcome::Skipped) {
            // A skipped picture leaves the status alone, so it does not by itself make the command
            // fail.
            CliError("%s skipped", name.c_str());
        } else {
            status = kExitFailed;
            break; // the printer failed: the rest is not printed
        }
        // Progress over the list, and Ctrl+C between files.
        if (!ProgressStep(long(i + 1), long(c.files.size())) || !PollMessages()) break;
    }
    // Each way out of the loop leads here, so the device is closed before the result is decided.
    ClosePrintDevice(device);
    picture.Clear();
    // Checked after the loop so that a cancel outranks a failure recorded for an earlier file.
    if (SequenceCancelled()) {
        CliError("cancelled");
        return kExitCancelled;
    }
    return status;
}
} // namespace

int RunPrintCommand(const std::vector<std::string>& args) {
    PrintCommand c;
    if (!Parse(args, c)) return kExitUsage;
    if (c.help) {
        std::fputs("Usage: tamso-cli print FILE... --pdf OUT [options]\n"
                   "\n"
                   "Prints each picture on a page of its own PDF file: OUT, then OUT-2.pdf,\n"
                   "OUT-3.pdf, ...\n"
                   "\n"
                   "Options:\n"
                   "  --fit, --no-fit        enlarge or reduce the picture to the page, or not\n"
                   "  --center, --no-center  centre the picture, or put it at the top left\n"
                   "  --cols N, --rows N     horizontal and vertical scale in percent (20 ... 900)\n"
                   "  --dpi N                the resolution of the page (default 300)\n"
                   "  --paper NAME           a4, a5, letter or legal (default a4)\n"
                   "  --landscape            the page on its side\n"
                   "  --ini FILE             use FILE as the settings file\n"
                   "  --max-memory SIZE      the most memory the run may take (as for convert)\n"
                   "  --quiet, -q            no messages on stderr\n"
                   "Without --fit or --center, the printing settings of the settings file decide.\n"
                   "Exit status: 0 success, 1 a file failed, 2 usage error, 130 cancelled.\n",
                   stdout);
        return kExitOk;
    }
    if (c.files.empty() || c.pdf.empty()) {
        CliError("print needs files and --pdf OUT (try --help)");
        return kExitUsage;
    }
    // The settings must be loaded before the memory limit is applied on top of them, and both
    // before PrintAll takes its print options from them.
    if (!LoadCliSettings(c.iniPath)) return kExitUsage;
    CliOptions shared;
    shared.maxMemoryMiB = c.maxMemoryMiB;
    ApplyOptionsToSettings(shared);
    return PrintAll(c);
}

// The module's entry (see cli_modules.cpp). The tool has installed its messages and its
// busy host, which the module shares.
extern "C" __attribute__((visibility("default"))) int TamsoPrint(int argc, const char* const* argv) {
    // The first entry of argv is already an argument, not a program name, so nothing is skipped.
    return RunPrintCommand(std::vector<std::string>(argv, argv + argc));
}
