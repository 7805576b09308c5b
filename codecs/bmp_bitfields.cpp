/*
 * Turns 16- and 32-bit pixels into 8-bit blue, green and red: the constructor reduces each mask to
 * a shift and a width once, and ToBgr applies them to each pixel of a row.
 */
#include "codecs/bmp_bitfields.h"

namespace BmpCodec::detail {

BitfieldMasks BitfieldMasks::Defaults(int bits) {
    return bits == 16 ? BitfieldMasks(0x7C00, 0x03E0, 0x001F)
                      : BitfieldMasks(0xFF0000, 0x00FF00, 0x0000FF);
}

BitfieldMasks::BitfieldMasks(uint32_t red, uint32_t green, uint32_t blue)
    : channels{ChannelOf(red), ChannelOf(green), ChannelOf(blue)} {}

BitfieldMasks::Channel BitfieldMasks::ChannelOf(uint32_t mask) {
    Channel c;
    c.mask = mask;
    // The bit-counting builtins below are undefined for 0.
    if (mask == 0) return c;
    c.shift = __builtin_ctz(mask);
    c.width = 32 - __builtin_clz(mask >> c.shift); // holes in a mask count as its bits
    return c;
}

uint8_t BitfieldMasks::Channel::Eight(uint32_t pixel) const {
    // A zero width would keep the loop below from ever ending.
    if (width == 0) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return uint8_t(v >> (width - 8));
    uint32_t out = 0;
    int filled = 0;
    // With width 5, v = 10110 becomes 1011010110 in two rounds; dropping the low 2 bits leaves
    // 10110101.
    while (filled < 8) {
        out = out << width | v;
        filled += width;
    }
    return uint8_t(out >> (filled - 8));
}

void BitfieldMasks::ToBgr(const uint8_t* src, uint8_t* dst, int width, int bits) const {
    const int bytes = bits / 8;
    for (int x = 0; x < width; ++x, src += bytes, dst += 3) {
        uint32_t pixel = uint32_t(src[0]) | uint32_t(src[1]) << 8;
        // With 2-byte pixels, src[2] is already the next pixel or past the row.
        if (bytes == 4) pixel |= uint32_t(src[2]) << 16 | uint32_t(src[3]) << 24;
        dst[0] = channels[2].Eight(pixel);
        dst[1] = channels[1].Eight(pixel);
        dst[2] = channels[0].Eight(pixel);
    }
}

} // namespace BmpCodec::detail
