// libFuzzer target of the TIFF reader: the probe, a full read (with quantize on load
// picked by the last byte), a quiet preview, and for pictures that read, an LZW write
// and a second read that must give the same pixels back.
#include "codecs/tiff_codec.h"
#include "fuzz_support.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        fuzzsupport::Init();
        // As for the other decoders: pictures of a few megabytes reach every path, larger
        // headers meet the ceiling instead of filling hundreds of megabytes each run.
        SetAllocationCeiling(uint64_t(16) << 20);
        ready = true;
    }
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    settings.NeedQuantizeRead = mode & 0x80 ? 1 : 0;
    settings.UseSysPalette = mode & 0x40 ? 1 : 0;
    settings.UseDithering = mode & 0x20 ? 1 : 0;
    settings.NColorsCreatePal = 2 + (mode & 0x1F) * 8;
    steering::ClearShownMessageBoxes();

    static const fuzzsupport::Codec codec = {
        TiffCodec::Probe,    TiffCodec::Read, TiffCodec::Write,   TiffCodec::ReadPreview,
        kTypeTiffCompressed, "-out.tif",      /*keepsDepth=*/true};
    const std::string& path = fuzzsupport::WriteInput(data, size);
    DIBImage image;
    if (fuzzsupport::ProbeAndRead(codec, image, path)) fuzzsupport::CheckRoundTrip(codec, image);

    // The preview opens the file by name.
    DIBImage preview;
    preview.SetFileName(path);
    TiffCodec::ReadPreview(preview, nullptr, 64, 48);
    steering::ClearShownMessageBoxes();
    return 0;
}
