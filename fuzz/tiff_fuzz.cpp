// libFuzzer target of the TIFF reader: the probe, a full read (with quantize on load
// picked by the last byte), a quiet preview, and for pictures that read, an LZW write
// and a second read that must give the same pixels back.
#include "codecs/tiff_codec.h"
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
    if (aw != bw || ah != bh || a.IsTrueColor() != b.IsTrueColor()) return false;
    if (!a.Lock()) return false;
    if (!b.Lock()) {
        a.Unlock();
        return false;
    }
    bool same = true;
    const bool palette = !a.IsTrueColor();
    for (int y = 0; y < ah && same; ++y) {
        const uint8_t* p = a.RowPtr(y);
        const uint8_t* q = b.RowPtr(y);
        for (int x = 0; x < aw && same; ++x) {
            if (palette) {
                const RGBQUAD& c = a.ColorsPtr()[p[x]];
                const RGBQUAD& d = b.ColorsPtr()[q[x]];
                same = c.rgbRed == d.rgbRed && c.rgbGreen == d.rgbGreen && c.rgbBlue == d.rgbBlue;
            } else {
                same = std::memcmp(p + 3 * x, q + 3 * x, 3) == 0;
            }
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
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    settings.NeedQuantizeRead = mode & 0x80 ? 1 : 0;
    settings.UseSysPalette = mode & 0x40 ? 1 : 0;
    settings.UseDithering = mode & 0x20 ? 1 : 0;
    settings.NColorsCreatePal = 2 + (mode & 0x1F) * 8;
    steering::ClearShownMessageBoxes();

    const std::string& path = fuzzsupport::WriteInput(data, size);
    DIBImage image;
    image.SetFileName(path);
    TiffCodec::Probe(image);
    image.SetIoMode(1);
    bool read = TiffCodec::Read(image);
    image.SetIoMode(0);

    int w = 0, h = 0;
    if (read && image.GetSize(w, h) && uint64_t(w) * uint64_t(h) <= (1u << 18)) {
        static const std::string out = "/tmp/tamso-fuzz-" + std::to_string(getpid()) + "-out.tif";
        image.SetFileName(out);
        image.SetFileType(kTypeTiffCompressed);
        image.SetIoMode(2);
        bool written = TiffCodec::Write(image);
        image.SetIoMode(0);
        if (!written) __builtin_trap();
        settings.NeedQuantizeRead = 0;
        DIBImage again;
        again.SetFileName(out);
        again.SetIoMode(1);
        if (!TiffCodec::Read(again)) __builtin_trap();
        again.SetIoMode(0);
        if (!SamePixels(image, again)) __builtin_trap();
        std::remove(out.c_str());
    }

    DIBImage preview;
    preview.SetFileName(path);
    TiffCodec::ReadPreview(preview, nullptr, 64, 48);
    steering::ClearShownMessageBoxes();
    return 0;
}
