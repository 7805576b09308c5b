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

// Message boxes become one stderr line each; questions take their default answer.
int CliMessageBox(HWND, const char* text, const char*, UINT type) {
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += *p;
        }
    }
    std::fprintf(stderr, "tamso-cli: %s\n", line.c_str());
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
    std::fprintf(stderr, "tamso-cli: %s\n", buffer);
    ++messageCount;
}

void PrintUsage(FILE* out) {
    std::fputs("Usage: tamso-cli COMMAND [OPTIONS] FILE...\n"
               "\n"
               "Commands:\n"
               "  info FILE...          type, size and colours of each picture\n"
               "  convert IN OUT        read IN (any readable format) and write OUT in the format\n"
               "                        of OUT's extension or of --type\n"
               "  print FILE... --pdf OUT\n"
               "                        print each picture on a page of its own PDF file (OUT,\n"
               "                        then OUT-2.pdf, OUT-3.pdf, ...)\n"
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
               "  --pdf FILE            print: the PDF file of the first picture\n"
               "  --fit, --no-fit       print: enlarge or reduce the picture to the page, or not\n"
               "  --center, --no-center print: centre the picture, or put it at the top left\n"
               "  --cols N, --rows N    print: horizontal and vertical scale in percent (20 ... 900)\n"
               "  --dpi N               print: the resolution of the page (default 300)\n"
               "  --paper NAME          print: a4, a5, letter or legal (default a4)\n"
               "  --landscape           print: the page on its side\n"
               "  --ini FILE            use FILE as the settings file\n"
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
#ifdef TAMSO_CLI_PRINT
    if (command == "print") return RunPrintCommand(args);
#endif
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
    if (!InitQuantizer()) {
        CliError("Not enough memory !");
        return kExitFailed;
    }
    BuildClampTable();
    // The same settings as the desktop program, read only: the tool never writes them.
    if (!CliIniPath().empty()) {
        if (!LoadSettingsFrom(CliIniPath())) {
            CliError("cannot read the settings file '%s'", CliIniPath().c_str());
            FreeQuantizer();
            return kExitUsage;
        }
    } else {
        LoadSettingsFrom(LocateSettingsFile());
    }
    ApplyOptionsToSettings(options);
    int status = command == "info" ? RunInfo(options) : RunConvert(options);
    FreeQuantizer();
    return status;
}
