// libFuzzer target of the bitmap reader: the probe, a full read in the load mode that
// the last byte picks, a quiet preview, and for pictures that read, a write in both
// layouts and a second read that must give the same pixels back.
#include "codecs/bmp_codec.h"
#include "fuzz_support.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        fuzzsupport::Init();
        // Small blocks keep the runs fast; the refusal of larger ones is what is tested.
        SetAllocationCeiling(uint64_t(16) << 20);
        ready = true;
    }
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    // A quarter of the runs build a palette on load, a quarter map to the fixed one.
    settings.NeedQuantizeRead = (mode & 0xC0) == 0xC0;
    settings.UseSysPalette = (mode & 0xC0) == 0x80;
    settings.UseDithering = (mode & 0x20) != 0;
    settings.NColorsCreatePal = (mode & 0x10) ? 256 : 7;
    steering::ClearShownMessageBoxes();

    const std::string& path = fuzzsupport::WriteInput(data, size);
    DIBImage image;
    image.SetFileName(path);
    BmpCodec::Probe(image);
    bool read = BmpCodec::Read(image);
    if (image.LockCount() != 0) std::abort();

    DIBImage preview;
    preview.SetFileName(path);
    int result = BmpCodec::ReadPreview(preview, nullptr, 64, 48);
    if (result != 0 && result != 2) std::abort();
    if (result == 0 && !preview.HasImage()) std::abort();

    if (read && image.HasImage()) {
        static const std::string out = fuzzsupport::ScratchPath("-out.bmp");
        for (int type : {kTypeWindowsBmp, kTypeOs2Bmp}) {
            image.SetFileType(type);
            image.SetFileName(out);
            if (!BmpCodec::Write(image)) std::abort();
            settings.NeedQuantizeRead = 0;
            settings.UseSysPalette = 0;
            DIBImage back;
            back.SetFileName(out);
            if (!BmpCodec::Read(back) || back.FileType() != type) std::abort();
            if (image.IsTrueColor() != back.IsTrueColor()) std::abort();
            if (!fuzzsupport::SamePixels(image, back)) std::abort();
        }
        unlink(out.c_str());
    }
    return 0;
}
