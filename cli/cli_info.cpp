// tamso-cli info FILE...: the type, size and colours of each picture.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"

int RunInfo(const CliOptions& o) {
    if (o.files.empty()) {
        CliError("info needs at least one file (try --help)");
        return kExitUsage;
    }
    int status = kExitOk;
    DIBImage image;
    for (const std::string& file : o.files) {
        SetBusyName(file.substr(file.rfind('/') + 1));
        int before = CliMessageCount();
        if (!image.Load(file.c_str())) {
            if (SequenceCancelled()) {
                CliError("cancelled");
                return kExitCancelled;
            }
            if (CliMessageCount() == before) CliError("cannot read %s", file.c_str());
            status = kExitFailed;
            continue;
        }
        int w, h;
        image.GetSize(w, h);
        int colors = image.NumColors();
        if (colors)
            std::printf("%s: %s, %d x %d, %d colours\n", Printable(file).c_str(),
                        FileTypeName(image.FileType()), w, h, colors);
        else
            std::printf("%s: %s, %d x %d, true colour\n", Printable(file).c_str(),
                        FileTypeName(image.FileType()), w, h);
        image.Clear();
    }
    std::fflush(stdout);
    return status;
}
