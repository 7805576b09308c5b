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

int Probe(CodecRun& run) {
    return ProbeWithCore(run, PngCore::ReadHeader, kTypePng);
}
bool Read(CodecRun& run) {
    return ReadWithCore(run, kTypePng, PngCore::Decode);
}
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    return PreviewWithCore(run, boxWidth, boxHeight, PngCore::ReadHeader, kTypePng,
                           PngCore::Decode);
}
bool Write(CodecRun& run) {
    return WriteWithCore(run, EncodeWithSettings, "Error writing PNG file");
}
} // namespace PngCodec
