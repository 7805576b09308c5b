// libFuzzer target of the GIF reader: the probe, a full read (warnings answered OK), a
// quiet preview from a memory stream, and for pictures that read, a write and a second
// read that must give the same pixels back.
#include "codecs/gif_codec.h"
#include "color/quantizer.h"
#include "fuzz_support.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool SamePixels(DIBImage& a, DIBImage& b) {
    int aw, ah, bw, bh;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    if (aw != bw || ah != bh || !a.Lock()) return false;
    if (!b.Lock()) {
        a.Unlock();
        return false;
    }
    bool same = true;
    const RGBQUAD* ca = a.ColorsPtr();
    const RGBQUAD* cb = b.ColorsPtr();
    for (int y = 0; y < ah && same; ++y)
        for (int x = 0; x < aw; ++x) {
            const RGBQUAD& p = ca[a.RowPtr(y)[x]];
            const RGBQUAD& q = cb[b.RowPtr(y)[x]];
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue) {
                same = false;
                break;
            }
        }
    a.Unlock();
    b.Unlock();
    return same;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        fuzzsupport::Init();
        InitQuantizer();
        ready = true;
    }
    // The last byte also picks the load mode, so that the fixed-palette path is fuzzed.
    bool quantize = size > 0 && (data[size - 1] & 0x80);
    settings.NeedQuantizeRead = quantize;
    settings.UseSysPalette = quantize;
    settings.UseDithering = size > 0 && (data[size - 1] & 0x40);
    settings.SaveGifInterlaced = size > 0 && (data[size - 1] & 0x20);
    steering::ClearShownMessageBoxes();

    const std::string& path = fuzzsupport::WriteInput(data, size);
    DIBImage image;
    image.SetFileName(path);
    GifCodec::Probe(image);
    image.SetIoMode(1);
    bool read = GifCodec::Read(image);
    image.SetIoMode(0);

    int w = 0, h = 0;
    if (read && image.GetSize(w, h) && uint64_t(w) * uint64_t(h) <= (1u << 18)) {
        static const std::string out = "/tmp/tamso-fuzz-" + std::to_string(getpid()) + "-out.gif";
        image.SetFileName(out);
        image.SetFileType(kTypeGif89);
        image.SetIoMode(2);
        bool written = GifCodec::Write(image);
        image.SetIoMode(0);
        if (!written) __builtin_trap();
        settings.NeedQuantizeRead = settings.UseSysPalette = 0;
        DIBImage again;
        again.SetFileName(out);
        again.SetIoMode(1);
        if (!GifCodec::Read(again)) __builtin_trap();
        again.SetIoMode(0);
        if (!SamePixels(image, again)) __builtin_trap();
        std::remove(out.c_str());
    }

    if (size > 0) {
        FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (stream) {
            DIBImage preview;
            GifCodec::ReadPreview(preview, stream, 64, 48);
            std::fclose(stream);
        }
    }
    return 0;
}
