// libFuzzer target of the PNG reader: the probe, a full read (with quantize on load and
// the background colour picked by the last byte), a quiet preview, and for pictures that
// read, a write and a second read that must give the same pixels back.
#include "codecs/png_codec.h"
#include "fuzz_support.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::Codec codec = {PngCodec::Probe,       PngCodec::Read, PngCodec::Write,
                                             PngCodec::ReadPreview, kTypePng,       "-out.png"};
    settings.PngCompression = 1;
    return fuzzsupport::RunFileCodecInput(codec, data, size);
}
