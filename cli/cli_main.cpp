// tamso-cli's entry: the message backend, the cancel handler, the quantizer tables, and
// the commands.
#include "cli/cli.h"
#include "cli/cli_batch.h"

#include "color/quantizer.h"
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "settings/settings_store.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

// Takes the words of the command line to one command and returns its exit status. main installs
// the message backend and the busy host first, answers help and version itself, and otherwise
// looks the command up and runs it with the remaining words. info and convert share one runner,
// which parses options, answers --help, and for info loads the settings before any file is read.
// The help pages are put together from shared option texts, so one edit changes every page that
// prints them.
void PrintUsage(FILE* out) {
    std::fputs("Usage: tamso-cli COMMAND [OPTIONS] FILE...\n"
               "\n"
               "Commands:\n",
               out);
    PrintCommandList(out);
    std::fputs("\n"
               "  --help                this text; tamso-cli COMMAND --help for one command\n"
               "  --version             the program's version\n"
               "\n",
               out);
    PrintFormatNotes(out);
}

// Gives a command's usage line its folder form: "convert [options] IN OUT" becomes "convert
// [options] IN... -o DIR". Only the first "IN OUT" is replaced, and a line without one comes back
// unchanged.
std::string FolderUsage(const std::string& usage) {
    std::string line = usage;
    const size_t at = line.find("IN OUT");
    // The 6 is the length of "IN OUT", so both change together. The test is needed because replace
    // throws when its position is npos.
    if (at != std::string::npos) line.replace(at, 6, "IN... -o DIR");
    return line;
}

// With folder false the second %s gets an empty string, so the format always has its two
// arguments. Both option texts end in a newline of their own, which is why none stands between the
// two %s.
void PrintOutputOptions(bool folder) {
    std::printf("\nHow OUT is written:\n"
                "  --type NAME           the format (else OUT's extension)\n"
                "%s%s"
                "  --ini FILE            use FILE as the settings file\n"
                "  --max-memory SIZE     the most memory the command may take (512M, 2G)\n"
                "  --quiet, -q           no messages on stderr\n\n",
                kWriteOptions, folder ? kFolderOptions : "");
    PrintFormatNotes(stdout);
}

// The stream is a parameter because the same notes go to stdout for help and to stderr after a
// usage error. The two lists are kept by hand beside kTypeNames and kExtensions in
// cli_options.cpp: a format added there has to be added here too. The aliases gif and jpg are
// accepted by --type but not listed.
void PrintFormatNotes(FILE* out) {
    std::fputs("Formats (--type): bmp, os2bmp, gif87, gif89, jpeg, tga, pcx, ppm, tiff, tiff-lzw,\n"
               "                  png, webp\n"
               "Extensions: .bmp .dib .gif .jpg .jpeg .tga .pcx .ppm .pnm .pgm .pbm .tif .tiff\n"
               "            .png .webp\n"
               "A file named - is standard input (read by its content) or standard output\n"
               "(written as --type); messages go to standard error only.\n"
               "Exit status: 0 success, 1 a file failed, 2 usage error, 130 cancelled.\n",
               out);
}

namespace {
// Printed by the help of both info and convert. ParseOptions takes these options whatever the
// command's accepts bits say.
const char kSettingsOptions[] =
    "  --page N              read page N of a TIFF, frame N of a GIF or WebP\n"
    "                        (default 1)\n"
    "  --no-auto-orient      keep photos as stored, not turned upright by their\n"
    "                        Orientation tag\n"
    "  --ini FILE            use FILE as the settings file\n"
    "  --max-memory SIZE     the most memory a picture, and with it the whole\n"
    "                        command, may take: MiB, or with a unit, 512M, 2G\n"
    "                        (default: a picture a quarter of the memory, at\n"
    "                        most 2G)\n";

void PrintInfoHelp() {
    std::printf("Usage: tamso-cli info [options] FILE...\n"
                "\n"
                "Prints the type, size and colours of each picture, one line per file, from\n"
                "its header where that tells them (the picture is read whole otherwise).\n"
                "\n"
                "Options:\n"
                "  --decode              read every picture whole, so that a file whose data\n"
                "                        is damaged or beyond --max-memory fails\n"
                "  --json                a JSON array instead, one object per file: name, type,\n"
                "                        width, height, colours (null for true colour), bits,\n"
                "                        pages and orientation (null when unknown), file_size\n"
                "                        (bytes) and error (null when the file was read; else\n"
                "                        type, width and height are what its header tells)\n"
                "  --quiet, -q           no messages on stderr (the exit status still tells)\n"
                "%s",
                kSettingsOptions);
    // kSettingsOptions ends its last line, so this newline is the blank line before the format
    // notes.
    std::printf("\n");
    PrintFormatNotes(stdout);
}

// The three %s in a row take the folder, write and settings texts in that order. They are passed
// as arguments rather than joined to the format, so a percent sign in them would print as it
// stands.
void PrintConvertHelp() {
    std::printf("Usage: tamso-cli convert [options] IN OUT\n"
                "       tamso-cli convert [options] IN... -o DIR\n"
                "\n"
                "Reads IN (any readable format) and writes OUT in the format of OUT's\n"
                "extension or of --type.\n"
                "\n"
                "Options:\n"
                "  --type NAME           output format (see below)\n"
                "  --colors N            reduce to N colours (2 ... 256) after reading\n"
                "  --vga16               reduce to the fixed 16-colour palette\n"
                "  --dither, --no-dither Floyd-Steinberg dithering while reducing (default on)\n"
                "  --refine              refine the palettes built for N colours or a GIF: closer\n"
                "                        colours, slower\n"
                "  --resize WxH          fit into W x H, keeping the ratio (before any reduction)\n"
                "  --filter NAME         how --resize resamples: lanczos (default), triangle,\n"
                "                        box, or nearest (the resize command's rule)\n"
                "  --to-srgb             convert the colours from the file's colour profile to\n"
                "                        sRGB (first of all), and write no profile\n"
                "%s%s%s"
                "  --quiet, -q           no messages on stderr\n",
                kFolderOptions, kWriteOptions, kSettingsOptions);
    std::printf("\n");
    PrintFormatNotes(stdout);
}
} // namespace

// PrintOutputOptions and PrintConvertHelp use this text above its definition, so it relies on an
// earlier extern declaration. That declaration also gives the const array external linkage, which
// C++ would otherwise deny it.
const char kFolderOptions[] =
    "  -o DIR, --output-dir DIR   every IN into DIR instead of one IN into OUT: the\n"
    "                        names kept, the extension from --type, on every CPU the\n"
    "                        process may use; a line for each file that fails, a\n"
    "                        summary, exit 1 when any failed\n"
    "  --no-clobber          keep a target that exists already (else it is replaced\n"
    "                        once the new file is complete)\n";

const char kWriteOptions[] =
    "  --quality N           JPEG quality (1 ... 100)\n"
    "  --gray                write a grayscale JPEG\n"
    "  --optimize, --no-optimize    JPEG entropy-coding optimisation\n"
    "  --interlace, --no-interlace  interlaced GIF\n"
    "  --png-level N         PNG compression level (0 ... 9, default 6)\n"
    "  --webp-quality N      lossy WebP quality (1 ... 100, default 75)\n"
    "  --webp-lossless       lossless WebP\n"
    "  --strip               save a JPEG read from a JPEG without its camera data,\n"
    "                        comments and colour profile\n";

// The order matters: loading fills the settings record from the file, then the options overwrite
// single fields of it. The other way round, the file would undo what the command line asked for.
// When the file named by --ini cannot be read, nothing is applied and the caller gets the usage
// status.
int BeginCliSession(const CliOptions& options) {
    if (!LoadCliSettings(options.iniPath)) return kExitUsage;
    ApplyOptionsToSettings(options);
    SetCliReadOptions(options);
    return kExitOk;
}

// info and convert share the options of ParseOptions.
int RunFileCommand(const CliCommand& command, const std::vector<std::string>& args) {
    CliOptions options;
    // Has to be set before ParseOptions, which tests these bits while it reads each word. For
    // info, "--resize 10x10" therefore ends as an unknown option.
    options.accepts =
        command.kind == kCliInfo ? kCliJsonOption
                                 : kCliOutputDirOption | kCliResizeOption | kCliSrgbOption;
    // ParseOptions has already printed what was wrong.
    if (!ParseOptions(args, options)) return kExitUsage;
    // Answered before the settings are loaded, so "--ini missing.ini --help" still prints the
    // help. A malformed option has already failed above, though.
    if (options.help) {
        if (command.kind == kCliInfo)
            PrintInfoHelp();
        else
            PrintConvertHelp();
        return kExitOk;
    }
    // convert leaves before BeginCliSession, so RunConvert receives parsed options that have not
    // yet been applied to the settings here.
    if (command.kind == kCliConvert) return RunConvert(options);
    int status = BeginCliSession(options);
    if (status != kExitOk) return status;
    return RunInfo(options);
}

int main(int argc, char** argv) {
    // Pictures and the JPEG library's coefficient arrays are large blocks freed after each
    // file: mapped of their own, they go back to the system at once instead of staying in
    // the heap of a worker thread (the allocator's default raises the mapping threshold
    // past them after the first free).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // A reader of standard output that goes away is a failed write, answered with a
    // message and a clean exit (the spooled copy removed), not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    // Comes before any command, so that a message box raised by the shared modules becomes a line
    // on stderr from the start.
    InstallCliMessages();
    InstallCliBusyHost(true);
    // A missing command is a usage error: the text goes to stderr with a failing status, while
    // --help prints the same text to stdout and succeeds.
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::printf("tamso-cli %s\n", TAMSO_VERSION);
        return kExitOk;
    }
    const CliCommand* entry = FindCliCommand(command);
    if (!entry) {
        CliError("unknown command '%s' (try --help)", command.c_str());
        return kExitUsage;
    }
    // With argc 2 both iterators are equal and the command gets an empty list. For "tamso-cli
    // convert a.bmp b.png" argc is 4 and the list holds the two file names.
    return entry->run(*entry, std::vector<std::string>(argv + 2, argv + argc));
}
