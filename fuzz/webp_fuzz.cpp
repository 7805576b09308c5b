// libFuzzer target of the WebP reader: the probe, a full read (with quantize on load and
// the background colour picked by the last byte), a quiet preview, and for pictures that
// read, a write and a second read that must give the same pixels back.
#include "codecs/webp_codec.h"
#include "fuzz_support.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::Codec codec = {WebpCodec::Probe, WebpCodec::Read,
                                             WebpCodec::Write, WebpCodec::ReadPreview,
                                             kTypeWebp,        "-out.webp"};
    settings.WebpLossless = 1; // the round trip must give the same pixels
    return fuzzsupport::RunFileCodecInput(codec, data, size);
}
