// The PNG row of the codec table: PngCore behind the common entry points, with the
// compression level of the settings.
#include "codecs/png_codec.h"

#include "codecs/core_entry.h"
#include "codecs/png_core.h"
#include "settings/settings.h"

namespace PngCodec {
namespace {
CoreResult EncodeWithSettings(DIBImage& image, FILE* file, CoreProgress* progress) {
    PngCore::WriteOptions options;
    options.level = settings.PngCompression;
    return PngCore::Encode(image, file, options, progress);
}
} // namespace

int Probe(DIBImage& image) {
    return ProbeWithCore(image, PngCore::ReadHeader, kTypePng);
}
bool Read(DIBImage& image) {
    return ReadWithCore(image, kTypePng, PngCore::Decode);
}
int ReadPreview(DIBImage& image, FILE*, int boxWidth, int boxHeight) {
    return PreviewWithCore(image, boxWidth, boxHeight, PngCore::ReadHeader, kTypePng,
                           PngCore::Decode);
}
bool Write(DIBImage& image) {
    return WriteWithCore(image, EncodeWithSettings, "Error writing PNG file");
}
void AbortRead(DIBImage& image) {
    CancelCoreRun(image);
}
void AbortWrite(DIBImage& image) {
    CancelCoreRun(image);
}
} // namespace PngCodec
