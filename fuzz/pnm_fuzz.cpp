// libFuzzer target of the PnmCodec reader: the probe, a full read (with the load-time
// reduction chosen by the last byte), a quiet preview from a memory stream, and for
// pictures that read, a write and a second read that must give the same pixels back.
#include "codecs/pnm_codec.h"
#include "codecs/pcx_pnm_tga_io.h"
#include "color/quantizer.h"
#include "fuzz_support.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

uint32_t PixelAt(DIBImage& image, int x, int y) {
    const uint8_t* row = image.RowPtr(y);
    if (image.IsTrueColor()) return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    const RGBQUAD& c = image.ColorsPtr()[row[x]];
    return c.rgbBlue | c.rgbGreen << 8 | c.rgbRed << 16;
}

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
    for (int y = 0; y < ah && same; ++y)
        for (int x = 0; x < aw && same; ++x)
            same = PixelAt(a, x, y) == PixelAt(b, x, y);
    a.Unlock();
    b.Unlock();
    return same;
}

// The input and the round-trip file live in memory where the machine allows it: a
// disk-backed /tmp costs more than the decoding.
std::string ScratchPath(const std::string& tag) {
    static const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/tamso-fuzz-" + std::to_string(getpid()) + tag;
}

const std::string& WriteInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchPath(".in");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fuzzsupport::WriteInput(data, size);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        fuzzsupport::Init();
        // Pictures of a few megabytes reach every path; larger headers meet the ceiling
        // instead of zero-filling hundreds of megabytes on every run.
        SetAllocationCeiling(uint64_t(16) << 20);
        InitQuantizer();
        ready = true;
    }
    // The last byte also picks the load mode: none, the fixed palette or a built one.
    int mode = size > 0 ? data[size - 1] >> 6 : 0;
    settings.NeedQuantizeRead = mode != 0;
    settings.UseSysPalette = mode == 1;
    settings.NColorsCreatePal = mode == 3 ? 17 : 256;
    settings.UseDithering = size > 0 && (data[size - 1] & 0x20);
    // Small stream buffers for most inputs, so that buffer boundaries fall everywhere.
    pptio::SetInStreamWindow(size % 4 == 0 ? 0 : 1 + size % 67);
    steering::ClearShownMessageBoxes();

    const std::string& path = WriteInput(data, size);
    DIBImage image;
    image.SetFileName(path);
    PnmCodec::Probe(image);
    image.SetIoMode(1);
    bool read = PnmCodec::Read(image);
    image.SetIoMode(0);

    int w = 0, h = 0;
    if (read && image.GetSize(w, h) && uint64_t(w) * uint64_t(h) <= (1u << 18)) {
        static const std::string out = ScratchPath("-out.ppm");
        image.SetFileName(out);
        image.SetFileType(kTypePnm);
        image.SetIoMode(2);
        bool written = PnmCodec::Write(image);
        image.SetIoMode(0);
        if (!written) __builtin_trap();
        settings.NeedQuantizeRead = 0;
        DIBImage again;
        again.SetFileName(out);
        again.SetIoMode(1);
        if (!PnmCodec::Read(again)) __builtin_trap();
        again.SetIoMode(0);
        if (!SamePixels(image, again)) __builtin_trap();
        std::remove(out.c_str());
    }

    if (size > 0) {
        FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (stream) {
            DIBImage preview;
            PnmCodec::ReadPreview(preview, stream, 64, 48);
            std::fclose(stream);
        }
    }
    return 0;
}
