// libFuzzer target of the TargaCodec reader: the probe, a full read (with the load-time
// reduction chosen by the last byte), a quiet preview from a memory stream, and for
// pictures that read, a write and a second read that must give the same pixels back.
#include "codecs/targa_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::Codec codec = {TargaCodec::Probe, TargaCodec::Read,
                                             TargaCodec::Write, TargaCodec::ReadPreview,
                                             kTypeTarga,        "-out.tga"};
    return fuzzsupport::RunStreamCodecInput(codec, data, size);
}
