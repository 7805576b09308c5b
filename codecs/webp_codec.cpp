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

int Probe(DIBImage& image) {
    return ProbeWithCore(image, WebpCore::ReadHeader, kTypeWebp);
}
bool Read(DIBImage& image) {
    return ReadWithCore(image, kTypeWebp, WebpCore::Decode);
}
int ReadPreview(DIBImage& image, FILE*, int boxWidth, int boxHeight) {
    return PreviewWithCore(image, boxWidth, boxHeight, WebpCore::ReadHeader, kTypeWebp,
                           WebpCore::Decode);
}
bool Write(DIBImage& image) {
    return WriteWithCore(image, EncodeWithSettings, "Error writing WebP file");
}
void AbortRead(DIBImage& image) {
    CancelCoreRun(image);
}
void AbortWrite(DIBImage& image) {
    CancelCoreRun(image);
}
} // namespace WebpCodec
