// tamso-cli info FILE...: the type, size and colours of each picture, and how many
// pages or frames the file holds when it holds more than one.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "codecs/codec_table.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"

int RunInfo(const CliOptions& o) {
    if (o.files.empty()) {
        CliError("info needs at least one file (try --help)");
        return kExitUsage;
    }
    int status = kExitOk;
    DIBImage& image = currentImage;
    for (const std::string& file : o.files) {
        SetBusyName(LowerCaseName(file.substr(file.rfind('/') + 1)));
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
            std::printf("%s: %s, %d x %d, %d colours", Printable(file).c_str(),
                        FileTypeName(image.FileType()), w, h, colors);
        else
            std::printf("%s: %s, %d x %d, true colour", Printable(file).c_str(),
                        FileTypeName(image.FileType()), w, h);
        const char* noun = PageNounOf(image.FileType());
        if (noun && image.PageCount() > 1)
            std::printf(", %s %d of %d", noun, image.PageToRead() + 1, image.PageCount());
        std::printf("\n");
        image.Clear();
    }
    std::fflush(stdout);
    return status;
}
