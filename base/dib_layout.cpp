/*
 * Computes the sizes needed to step through a packed DIB: the bytes of one pixel row, and the
 * entries and bytes of the colour table, whose layout depends on which header type the size field
 * announces.
 */
#include "base/dib_layout.h"

#include "platform/kernel.h"

#include <cstring>

uint64_t DibStride(int width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    // Rounds the bits up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, so 103 / 32 = 3
    // words, 12 bytes.
    return ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4;
}

int DibColorEntries(const void* header) {
    const auto* bytes = static_cast<const uint8_t*>(header);
    uint32_t size;
    std::memcpy(&size, bytes, 4);
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, bytes, sizeof core);
        switch (core.bcBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
        }
    }
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes, sizeof info);
    if (info.biBitCount > 8) return 0;
    if (info.biClrUsed) return int(info.biClrUsed > 256 ? 256 : info.biClrUsed);
    switch (info.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int DibColorTableBytes(const void* header) {
    uint32_t size;
    std::memcpy(&size, header, 4);
    // Core headers are followed by 3-byte entries, info headers by 4-byte ones.
    return DibColorEntries(header) * (size == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}
