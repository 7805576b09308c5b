// tamso-cli convert IN OUT, or IN... -o DIR: read through the dispatch, fit into a size
// and reduce colours if asked, write.
#include "cli/cli.h"
#include "platform/busy_host.h"

#include "color/icc_profile.h"
#include "document/dib_image.h"
#include "document/resample.h"

#include <algorithm>
#include <cmath>

namespace {
// The largest size inside the box with the picture's ratio: the side that limits fills
// the box, the other is rounded to the nearest pixel.
void FitInside(int& w, int& h, int boxW, int boxH) {
    const double scale = std::min(double(boxW) / w, double(boxH) / h);
    w = std::clamp(int(std::lround(w * scale)), 1, boxW);
    h = std::clamp(int(std::lround(h * scale)), 1, boxH);
}

// The picture's colours from its colour profile to sRGB; the profile goes, since the
// colours are now the ones a file without a profile means. A picture without one is
// taken to be in sRGB already.
bool ConvertColoursToSrgb(DIBImage& image) {
    if (image.Metadata().iccProfile.empty()) return true;
    DIBImage converted;
    if (ConvertToSrgb(image, image.Metadata().iccProfile, converted) != SrgbStatus::Converted)
        return false;
    image.Attach(converted.Detach());
    PictureMetadata metadata = image.Metadata();
    metadata.iccProfile.clear();
    image.SetMetadata(std::move(metadata));
    return true;
}

int Stopped() {
    if (SequenceCancelled()) {
        CliError("cancelled");
        return kExitCancelled;
    }
    CliError("Not enough memory !");
    return kExitFailed;
}
} // namespace

int RunConvert(const CliOptions& o) {
    const bool folder = !o.outputDir.empty();
    if (folder && o.files.empty()) {
        CliError("convert needs input files to write into %s (try --help)", o.outputDir.c_str());
        return kExitUsage;
    }
    if (!folder && o.files.size() != 2) {
        CliError("convert needs an input and an output file (try --help)");
        return kExitUsage;
    }
    if (!o.filterName.empty() && o.resizeWidth == 0) {
        CliError("--filter goes with --resize WxH");
        return kExitUsage;
    }
    const ResampleFilter* filter =
        FindResampleFilter(o.filterName.empty() ? "lanczos" : o.filterName);
    const std::vector<std::string> inputs(o.files.begin(),
                                          folder ? o.files.end() : o.files.begin() + 1);
    return ChangePictures(
        o, inputs, folder ? std::string() : o.files[1], nullptr, [&](DIBImage& image) {
            // The profile was tried on reading: only the memory can fail here.
            if (o.toSrgb && !ConvertColoursToSrgb(image)) return Stopped();
            if (o.resizeWidth > 0) {
                int w = image.Width(), h = image.Height();
                FitInside(w, h, o.resizeWidth, o.resizeHeight);
                if ((w != image.Width() || h != image.Height()) &&
                    !ResampleImage(image, w, h, *filter))
                    return Stopped();
            }
            if (!o.vga16 && !o.colors) return kExitOk;
            const bool reduced = o.vga16 ? image.ChangeColorDepth(16, o.dither, true)
                                         : image.ChangeColorDepth(o.colors, o.dither, false);
            return reduced ? kExitOk : Stopped();
        });
}
