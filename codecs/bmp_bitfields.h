// 16- and 32-bit BMP pixels: each colour is a field of the pixel given by a mask (the
// BI_BITFIELDS and BI_ALPHABITFIELDS masks, or the defaults of uncompressed files).
#pragma once
#include <cstdint>

namespace BmpCodec::detail {

class BitfieldMasks {
  public:
    // Uncompressed 16 bits are 5-5-5 (the top bit unused), 32 bits are 8-8-8 (the top
    // byte unused).
    static BitfieldMasks Defaults(int bits);
    // Masks in red, green, blue order; a zero mask gives a channel of 0.
    BitfieldMasks(uint32_t red, uint32_t green, uint32_t blue);
    // `width` pixels of 2 or 4 little-endian bytes at src to blue, green, red bytes.
    void ToBgr(const uint8_t* src, uint8_t* dst, int width, int bits) const;

  private:
    // One channel: its field, shifted to bit 0, widened or narrowed to 8 bits (short
    // fields repeat their bits, so that a full field is 255).
    struct Channel {
        uint32_t mask = 0;
        int shift = 0, width = 0;
        uint8_t Eight(uint32_t pixel) const;
    };
    static Channel ChannelOf(uint32_t mask);
    Channel channels[3];
};

} // namespace BmpCodec::detail
