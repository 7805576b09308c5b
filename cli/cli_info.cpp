// tamso-cli info FILE...: the type, size and colours of each picture.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "codecs/codec_table.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"

namespace {
void Describe(const std::string& file, int type, int w, int h, int colors) {
    if (colors)
        std::printf("%s: %s, %d x %d, %d colours\n", Printable(file).c_str(), FileTypeName(type), w,
                    h, colors);
    else
        std::printf("%s: %s, %d x %d, true colour\n", Printable(file).c_str(), FileTypeName(type),
                    w, h);
}
} // namespace

int RunInfo(const CliOptions& o) {
    if (o.files.empty()) {
        CliError("info needs at least one file (try --help)");
        return kExitUsage;
    }
    int status = kExitOk;
    DIBImage image;
    for (const std::string& file : o.files) {
        SetBusyName(file.substr(file.rfind('/') + 1));
        // Where the header tells all, the picture is not decoded to be described.
        int w = 0, h = 0, colors = 0;
        const int type = image.ProbeFile(file.c_str(), w, h);
        const CodecEntry* codec = FindCodec(type);
        CodecRun header(image, CodecMode::Probe, file, file, ProgramReporter());
        if (codec && codec->describe && codec->describe(header, colors)) {
            Describe(file, type, w, h, colors);
            continue;
        }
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
        image.GetSize(w, h);
        Describe(file, image.FileType(), w, h, image.NumColors());
        image.Clear();
    }
    std::fflush(stdout);
    return status;
}
