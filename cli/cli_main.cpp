// tamso-cli's entry: the message backend, the cancel handler, the quantizer tables, and
// the commands.
#include "cli/cli.h"
#include "cli/cli_batch.h"

#include "color/quantizer.h"
#include "platform/kernel.h"
#include "settings/settings_store.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

void PrintUsage(FILE* out) {
    std::fputs("Usage: tamso-cli COMMAND [OPTIONS] FILE...\n"
               "\n"
               "Commands:\n",
               out);
    PrintCommandList(out);
    std::fputs("\n"
               "Options of info and convert:\n"
               "  --type NAME           output format: bmp, os2bmp, gif87, gif89, jpeg, tga, pcx,\n"
               "                        ppm, tiff, tiff-lzw\n"
               "  --colors N            reduce to N colours (2 ... 256) after reading\n"
               "  --vga16               reduce to the fixed 16-colour palette\n"
               "  --dither, --no-dither Floyd-Steinberg dithering while reducing (default on)\n"
               "  --refine              refine the palettes built for N colours or a GIF: closer\n"
               "                        colours, slower\n"
               "  --quality N           JPEG quality (1 ... 100)\n"
               "  --gray                write a grayscale JPEG\n"
               "  --optimize, --no-optimize    JPEG entropy-coding optimisation\n"
               "  --interlace, --no-interlace  interlaced GIF\n"
               "  --ini FILE            use FILE as the settings file\n"
               "  --max-memory SIZE     the most memory a picture, and with it the whole\n"
               "                        command, may take: MiB, or with a unit, 512M, 2G\n"
               "                        (default: a picture a quarter of the memory, at\n"
               "                        most 2G)\n"
               "  --help                this text; tamso-cli COMMAND --help for one command\n"
               "  --version             the program's version\n"
               "\n"
               "Extensions: .bmp .dib .gif .jpg .jpeg .tga .pcx .ppm .pnm .pgm .pbm .tif .tiff\n"
               "Exit status: 0 success, 1 a file failed, 2 usage error, 130 cancelled.\n",
               out);
}

int BeginCliSession(const CliOptions& options) {
    if (!LoadCliSettings(options.iniPath)) return kExitUsage;
    ApplyOptionsToSettings(options);
    if (!InitQuantizer()) {
        CliError("Not enough memory !");
        return kExitFailed;
    }
    BuildClampTable();
    return kExitOk;
}

void EndCliSession() {
    FreeQuantizer();
}

// info and convert share the options of ParseOptions.
int RunFileCommand(const CliCommand& command, const std::vector<std::string>& args) {
    CliOptions options;
    if (!ParseOptions(args, options)) return kExitUsage;
    if (options.help) {
        PrintUsage(stdout);
        return kExitOk;
    }
    int status = BeginCliSession(options);
    if (status != kExitOk) return status;
    status = command.kind == kCliInfo ? RunInfo(options) : RunConvert(options);
    EndCliSession();
    return status;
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
    if (command == "--version") {
        std::printf("tamso-cli %s\n", TAMSO_VERSION);
        return kExitOk;
    }
    const CliCommand* entry = FindCliCommand(command);
    if (!entry) {
        CliError("unknown command '%s' (try --help)", command.c_str());
        return kExitUsage;
    }
    return entry->run(*entry, std::vector<std::string>(argv + 2, argv + argc));
}
