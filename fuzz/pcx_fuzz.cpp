// libFuzzer target of the PcxCodec reader: the probe, a full read (with the load-time
// reduction chosen by the last byte), a quiet preview from a memory stream, and for
// pictures that read, a write and a second read that must give the same pixels back.
#include "codecs/pcx_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::Codec codec = {PcxCodec::Probe,       PcxCodec::Read, PcxCodec::Write,
                                             PcxCodec::ReadPreview, kTypePcx,       "-out.pcx"};
    return fuzzsupport::RunStreamCodecInput(codec, data, size);
}
