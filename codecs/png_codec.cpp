// The PNG row of the codec table: PngCore behind the common entry points, with the
// compression level of the settings.
#include "codecs/png_codec.h"

#include "codecs/core_entry.h"
#include "codecs/png_core.h"
#include "codecs/png_layout.h"
#include "settings/settings.h"

namespace PngCodec {
namespace {
CoreResult EncodeWithSettings(DIBImage& image, FILE* file, CoreProgress* progress) {
    PngCore::WriteOptions options;
    options.level = settings.PngCompression;
    return PngCore::Encode(image, file, options, progress);
}

int StoredOrientation(FILE* file) {
    PngCore::Layout layout;
    return PngCore::ReadLayout(file, layout) ? layout.orientation : 0;
}

// The colours of the palette picture Decode makes of the layout (0: true colour), or -1
// where the file is one it may refuse.
int ColorsRead(const PngCore::Layout& layout) {
    switch (layout.colorType) {
    case 3: {
        const uint32_t entries = layout.paletteBytes / 3;
        if (entries < 1 || layout.paletteBytes % 3 || entries > (1u << layout.depth)) return -1;
        return int(entries);
    }
    case 0:
        if (layout.depth <= 8) return 1 << layout.depth;
        return layout.transparency ? 0 : 256;
    default:
        return 0;
    }
}
} // namespace

int Probe(CodecRun& run) {
    return ProbeWithCore(run, PngCore::ReadHeader, kTypePng);
}
bool Read(CodecRun& run) {
    return ReadWithCore(run, kTypePng, PngCore::Decode, StoredOrientation);
}
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    return PreviewWithCore(run, boxWidth, boxHeight, PngCore::ReadHeader, kTypePng, PngCore::Decode,
                           StoredOrientation);
}
bool Write(CodecRun& run) {
    return WriteWithCore(run, EncodeWithSettings, "Error writing PNG file");
}

bool Describe(CodecRun& run, HeaderFacts& facts) {
    FILE* file = std::fopen(run.Path(), "rb");
    if (!file) return false;
    PngCore::Layout layout;
    const bool walked = PngCore::ReadLayout(file, layout);
    std::fclose(file);
    const int colors = walked ? ColorsRead(layout) : -1;
    if (colors < 0) return false;
    facts.width = int(layout.width);
    facts.height = int(layout.height);
    facts.colors = colors;
    facts.orientation = layout.orientation;
    return true;
}
} // namespace PngCodec
