// Bitmaps 760 to 767: the 8 x 8 patterns of the selection frame. Four phases of a
// diagonal band three pixels wide; each phase starts two rows further on, so that the
// stripes move as the phases follow each other. White on red frames a plain area,
// white on blue a detached one.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

namespace {
constexpr uint8_t kPhase0[8] = {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1};
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000F8;

PictureResource Pattern(int phase, uint32_t clearColor) {
    uint8_t rows[8];
    FramePatternRows(phase, rows);
    PictureResource pic;
    pic.width = pic.height = 8;
    pic.pixels.resize(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pic.pixels[size_t(y) * 8 + size_t(x)] = (rows[y] & (0x80 >> x)) ? kWhite : clearColor;
    return pic;
}
} // namespace

void FramePatternRows(int phase, uint8_t rows[8]) {
    int first = (8 - 2 * (phase & 3)) % 8;
    for (int y = 0; y < 8; ++y) rows[y] = kPhase0[(first + y) % 8];
}

void RegisterFramePatterns() {
    for (int k = 0; k < 4; ++k) {
        RegisterPictureResource(PictureKind::Bitmap, kFrameBitmapFirst + k, Pattern(k, kRed));
        RegisterPictureResource(PictureKind::Bitmap, kFrameBitmapFirst + 4 + k, Pattern(k, kBlue));
    }
}
