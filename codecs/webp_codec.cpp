// The WebP row of the codec table: WebpCore behind the common entry points, with the
// quality and lossless choice of the settings.
#include "codecs/webp_codec.h"

#include "codecs/core_entry.h"
#include "codecs/webp_core.h"
#include "settings/settings.h"

namespace WebpCodec {
namespace {
CoreResult EncodeWithSettings(DIBImage& image, FILE* file, CoreProgress* progress) {
    WebpCore::WriteOptions options;
    options.quality = settings.WebpQuality;
    options.lossless = settings.WebpLossless != 0;
    return WebpCore::Encode(image, file, options, progress);
}
} // namespace

int Probe(CodecRun& run) {
    return ProbeWithCore(run, WebpCore::ReadHeader, kTypeWebp);
}
bool Read(CodecRun& run) {
    return ReadWithCore(run, kTypeWebp, WebpCore::Decode);
}
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    return PreviewWithCore(run, boxWidth, boxHeight, WebpCore::ReadHeader, kTypeWebp,
                           WebpCore::Decode);
}
bool Write(CodecRun& run) {
    return WriteWithCore(run, EncodeWithSettings, "Error writing WebP file");
}
} // namespace WebpCodec
