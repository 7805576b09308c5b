// libFuzzer target of the colour-profile calls: any bytes a file can carry as its ICC
// profile, tried as the reader's check does and converted with as the view does, on a
// true-colour and a palette picture. A profile found usable must convert.
#include "color/icc_profile.h"
#include "document/dib_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
bool Converts(DIBImage& picture, const std::vector<uint8_t>& profile) {
    DIBImage out;
    const SrgbStatus status = ConvertToSrgb(picture, profile, out);
    if (status == SrgbStatus::Converted &&
        (out.Width() != picture.Width() || out.NumColors() != picture.NumColors()))
        std::abort();
    return status != SrgbStatus::Unusable;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> profile(data, data + size);
    const bool usable = IccProfileUsable(profile);
    DIBImage colour, palette;
    const RGBQUAD table[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 200, 90, 0}, {255, 255, 255, 0}};
    if (!colour.Create(17, 5, true) || !palette.Create(9, 3, false, table, 4)) return 0;
    RECT all{0, 0, 16, 4};
    colour.FillRectRgb(&all, 0x3080F0);
    if (Converts(colour, profile) != usable || Converts(palette, profile) != usable) std::abort();
    return 0;
}
