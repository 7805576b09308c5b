// tamso-cli's entry: the message backend, the cancel handler, the quantizer tables, and
// the commands.
#include "cli/cli.h"

#include "color/quantizer.h"
#include "platform/kernel.h"
#include "settings/settings_store.h"

#include <cstdarg>
#include <cstring>

namespace {
int messageCount = 0;

// Message boxes become one stderr line each; questions take their default answer. The
// line breaks of a box's layout become blanks; any other control character (from a
// file name) is escaped, so that no name can move the cursor or write to the terminal.
int CliMessageBox(HWND, const char* text, const char*, UINT type) {
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += *p;
        }
    }
    std::fprintf(stderr, "tamso-cli: %s\n", Printable(line).c_str());
    ++messageCount;
    return DefaultMessageBoxAnswer(type);
}
} // namespace

void InstallCliMessages() {
    SetMessageBoxBackend(CliMessageBox);
}
int CliMessageCount() {
    return messageCount;
}

void CliError(const char* format, ...) {
    char buffer[1024];
    va_list a;
    va_start(a, format);
    std::vsnprintf(buffer, sizeof buffer, format, a);
    va_end(a);
    std::fprintf(stderr, "tamso-cli: %s\n", Printable(buffer).c_str());
    ++messageCount;
}

void PrintUsage(FILE* out) {
    std::fputs("Usage: tamso-cli COMMAND [OPTIONS] FILE...\n"
               "\n"
               "Commands:\n"
               "  info FILE...          type, size and colours of each picture\n"
               "  convert IN OUT        read IN (any readable format) and write OUT in the format\n"
               "                        of OUT's extension or of --type\n"
               "\n"
               "Options:\n"
               "  --type NAME           output format: bmp, os2bmp, gif87, gif89, jpeg, tga, pcx,\n"
               "                        ppm, tiff, tiff-lzw\n"
               "  --colors N            reduce to N colours (2 ... 256) after reading\n"
               "  --vga16               reduce to the fixed 16-colour palette\n"
               "  --dither, --no-dither Floyd-Steinberg dithering while reducing (default on)\n"
               "  --quality N           JPEG quality (1 ... 100)\n"
               "  --gray                write a grayscale JPEG\n"
               "  --optimize, --no-optimize    JPEG entropy-coding optimisation\n"
               "  --interlace, --no-interlace  interlaced GIF\n"
               "  --ini FILE            use FILE as the settings file\n"
               "  --max-memory SIZE     the most memory one picture may take: MiB, or with a\n"
               "                        unit, 512M, 2G (default: a quarter of the memory,\n"
               "                        at most 2G)\n"
               "  --help                this text\n"
               "\n"
               "Extensions: .bmp .dib .gif .jpg .jpeg .tga .pcx .ppm .pnm .pgm .pbm .tif .tiff\n"
               "Exit status: 0 success, 1 a file failed, 2 usage error, 130 cancelled.\n",
               out);
}

int main(int argc, char** argv) {
    InstallCliMessages();
    InstallCliBusyHost(true);
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        return kExitOk;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    CliOptions options;
    if (command != "info" && command != "convert") {
        CliError("unknown command '%s' (try --help)", command.c_str());
        return kExitUsage;
    }
    if (!ParseOptions(args, options)) return kExitUsage;
    if (options.help) {
        PrintUsage(stdout);
        return kExitOk;
    }
    // The same settings as the desktop program, read only: the tool never writes them.
    // A settings file named on the command line must be readable.
    if (!options.iniPath.empty()) {
        const std::string problem = SettingsFileProblem(options.iniPath);
        if (!problem.empty()) {
            CliError("cannot read the settings file '%s': %s", options.iniPath.c_str(),
                     problem.c_str());
            return kExitUsage;
        }
        LoadSettingsFrom(options.iniPath);
    } else {
        LoadSettingsFrom(LocateSettingsFile());
    }
    ApplyOptionsToSettings(options);
    if (!InitQuantizer()) {
        CliError("Not enough memory !");
        return kExitFailed;
    }
    BuildClampTable();
    int status = command == "info" ? RunInfo(options) : RunConvert(options);
    FreeQuantizer();
    return status;
}
