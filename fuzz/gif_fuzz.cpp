// libFuzzer target of the GIF reader: the probe, a full read (warnings answered OK), a
// quiet preview from a memory stream, and for pictures that read, a write and a second
// read that must give the same pixels back.
#include "codecs/gif_codec.h"
#include "fuzz_support.h"
#include "platform/steering.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        fuzzsupport::Init();
        ready = true;
    }
    // The last byte also picks the load mode, so that the fixed-palette path is fuzzed.
    bool quantize = size > 0 && (data[size - 1] & 0x80);
    settings.NeedQuantizeRead = quantize;
    settings.UseSysPalette = quantize;
    settings.UseDithering = size > 0 && (data[size - 1] & 0x40);
    settings.SaveGifInterlaced = size > 0 && (data[size - 1] & 0x20);
    steering::ClearShownMessageBoxes();

    static const fuzzsupport::Codec codec = {GifCodec::Probe,       GifCodec::Read, GifCodec::Write,
                                             GifCodec::ReadPreview, kTypeGif89,     "-out.gif"};
    DIBImage image;
    if (fuzzsupport::ProbeAndRead(codec, image, fuzzsupport::WriteInput(data, size)))
        fuzzsupport::CheckRoundTrip(codec, image);
    fuzzsupport::PreviewFromMemory(codec, data, size);
    return 0;
}
