// The WebP row of the codec table: WebpCore behind the common entry points, with the
// quality and lossless choice of the settings.
#include "codecs/webp_codec.h"

#include "codecs/core_entry.h"
#include "codecs/webp_core.h"
#include "codecs/webp_layout.h"
#include "settings/settings.h"

namespace WebpCodec {
namespace {
CoreResult EncodeWithSettings(DIBImage& image, FILE* file, CoreProgress* progress) {
    WebpCore::WriteOptions options;
    options.quality = settings.WebpQuality;
    options.lossless = settings.WebpLossless != 0;
    return WebpCore::Encode(image, file, options, progress);
}

int StoredOrientation(FILE* file) {
    WebpCore::Layout layout;
    return WebpCore::ReadLayout(file, layout) ? layout.orientation : 0;
}

// The layout of run.Path(); false when it is no whole WebP file.
bool LayoutOf(CodecRun& run, WebpCore::Layout& layout) {
    FILE* file = std::fopen(run.Path(), "rb");
    if (!file) return false;
    const bool ok = WebpCore::ReadLayout(file, layout);
    std::fclose(file);
    return ok;
}
} // namespace

int Probe(CodecRun& run) {
    return ProbeWithCore(run, WebpCore::ReadHeader, kTypeWebp);
}
bool Read(CodecRun& run) {
    return ReadWithCore(run, kTypeWebp, WebpCore::Decode, StoredOrientation);
}
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    return PreviewWithCore(run, boxWidth, boxHeight, WebpCore::ReadHeader, kTypeWebp,
                           WebpCore::Decode, StoredOrientation);
}
bool Write(CodecRun& run) {
    return WriteWithCore(run, EncodeWithSettings, "Error writing WebP file");
}

int CountFrames(CodecRun& run) {
    WebpCore::Layout layout;
    return LayoutOf(run, layout) ? layout.frames : 0;
}

bool Describe(CodecRun& run, HeaderFacts& facts) {
    // Every WebP picture reads as true colour on the size the probe found, which for an
    // animation is the canvas every frame is shown on.
    WebpCore::Layout layout;
    if (facts.width < 1 || facts.height < 1 || !LayoutOf(run, layout) ||
        run.Image().PageToRead() >= layout.frames)
        return false;
    facts.colors = 0;
    facts.orientation = layout.orientation;
    return true;
}
} // namespace WebpCodec
