// libFuzzer target of the JPEG reader: both probes, a full read under option settings
// picked by the last byte (warnings answered "go on", so that damaged data is decoded
// to the end), a quiet preview from a memory stream, and for pictures that read, a write
// and a second read of the same size.
#include "codecs/jpeg_codec.h"
#include "codecs/jpeg_options.h"
#include "fuzz_support.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    settings.NeedQuantizeRead = mode & 0x80 ? 1 : 0;
    settings.UseSysPalette = mode & 0x40 ? 1 : 0;
    settings.UseDithering = mode & 0x20 ? 1 : 0;
    settings.NColorsCreatePal = 8 + (mode & 0x0F) * 16;
    settings.ImagePreviewGray = mode & 0x10 ? 1 : 0;
    JpegDecodeSet set;
    set.denom = 1 << (mode & 3);
    set.dctMethod = (mode >> 2) % 3;
    set.fastUpsampling = (mode >> 3) & 1;
    set.loadGray = (mode >> 4) & 1;
    set.onePass = (mode >> 5) & 1;
    set.fastDither = (mode >> 6) & 1;
    StoreJpegDecodeSet(kJpegSetNormal, set);
    settings.JpegDecompressionSetup = kJpegSetNormal;
    steering::ClearShownMessageBoxes();
    steering::ClearMessageBoxAnswers();
    steering::QueueMessageBoxAnswer(IDNO); // "Abort decompression?" -> go on

    const std::string& path = fuzzsupport::WriteInput(data, size);
    DIBImage image;
    image.SetFileName(path);
    JpegCodec::Probe(image);
    JpegCodec::ProbeWithSize(image);
    // A few hundred bytes can announce a frame of gigapixels. Decoding one scaled down
    // is legitimate and merely slow (seconds, with progress and cancel): above 64 MP the
    // fuzzer reads a frame of up to 256 MP at 1/8, so the scaled path is explored at a
    // bounded cost, and a larger one at full size, where the size check refuses it at once.
    int fw = 0, fh = 0;
    image.GetFileSize(fw, fh);
    const uint64_t framePixels = uint64_t(fw) * uint64_t(fh);
    const bool hugeFrame = framePixels > (uint64_t(1) << 26);
    if (hugeFrame) {
        set.denom = framePixels <= (uint64_t(1) << 28) ? 8 : 1;
        StoreJpegDecodeSet(kJpegSetNormal, set);
    }
    bool read = JpegCodec::Read(image);
    steering::ClearMessageBoxAnswers();

    int w = 0, h = 0;
    if (read && image.GetSize(w, h) && uint64_t(w) * uint64_t(h) <= (1u << 18)) {
        static const std::string out = fuzzsupport::ScratchPath("-out.jpg");
        image.SetFileName(out);
        image.SetFileType(kTypeJpeg);
        bool written = JpegCodec::Write(image);
        if (!written) __builtin_trap();
        settings.NeedQuantizeRead = 0;
        StoreJpegDecodeSet(kJpegSetNormal, JpegDecodeSet{});
        DIBImage again;
        again.SetFileName(out);
        if (!JpegCodec::Read(again) || again.Width() != w || again.Height() != h) __builtin_trap();
        std::remove(out.c_str());
    }

    if (size > 0 && !hugeFrame) {
        FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (stream) {
            DIBImage preview;
            JpegCodec::ReadPreview(preview, stream, 64, 48);
            std::fclose(stream);
        }
    }
    steering::ClearShownMessageBoxes();
    return 0;
}
