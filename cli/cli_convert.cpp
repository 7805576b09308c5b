// tamso-cli convert IN OUT: read through the dispatch, reduce colours if asked, write.
#include "cli/cli.h"

#include "document/dib_image.h"

int RunConvert(const CliOptions& o) {
    if (o.files.size() != 2) {
        CliError("convert needs an input and an output file (try --help)");
        return kExitUsage;
    }
    return ChangePicture(o, o.files[0], o.files[1], nullptr, [&](DIBImage& image) {
        if (!o.vga16 && !o.colors) return kExitOk;
        const bool reduced = o.vga16 ? image.ChangeColorDepth(16, o.dither, true)
                                     : image.ChangeColorDepth(o.colors, o.dither, false);
        if (reduced) return kExitOk;
        if (SequenceCancelled()) {
            CliError("cancelled");
            return kExitCancelled;
        }
        CliError("Not enough memory !");
        return kExitFailed;
    });
}
