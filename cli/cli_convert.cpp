// tamso-cli convert IN OUT: read through the dispatch, reduce colours if asked, write.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"

namespace {
std::string DisplayName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

int RunConvert(const CliOptions& o) {
    if (o.files.size() != 2) {
        CliError("convert needs an input and an output file (try --help)");
        return kExitUsage;
    }
    const std::string& in = o.files[0];
    const std::string& out = o.files[1];
    int type = o.typeName.empty() ? TypeFromExtension(out) : TypeFromName(o.typeName);
    if (!type) {
        CliError("cannot tell the format of '%s' from its extension; name one with --type",
                 out.c_str());
        return kExitUsage;
    }

    // The picture, loaded as the desktop loads a document.
    DIBImage image;
    SetBusyName(DisplayName(in));
    int before = CliMessageCount();
    if (!image.Load(in.c_str())) {
        if (SequenceCancelled()) {
            CliError("cancelled");
            return kExitCancelled;
        }
        if (CliMessageCount() == before) CliError("cannot read %s", in.c_str());
        return kExitFailed;
    }
    if (o.vga16 || o.colors) {
        bool reduced = o.vga16 ? image.ChangeColorDepth(16, o.dither, true)
                               : image.ChangeColorDepth(o.colors, o.dither, false);
        if (!reduced) {
            if (SequenceCancelled()) {
                CliError("cancelled");
                return kExitCancelled;
            }
            CliError("Not enough memory !");
            return kExitFailed;
        }
    }
    image.SetFileType(type);
    SetBusyName(DisplayName(out));
    before = CliMessageCount();
    if (!image.Save(out.c_str())) {
        if (SequenceCancelled()) {
            CliError("cancelled");
            return kExitCancelled;
        }
        if (CliMessageCount() == before) CliError("cannot write %s", out.c_str());
        return kExitFailed;
    }
    return kExitOk;
}
