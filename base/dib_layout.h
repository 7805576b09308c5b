// The layout of a packed DIB: the bytes of a pixel row and of the colour table.
#pragma once
#include <cstdint>

// Bytes of one row of `width` pixels at `bitCount` bits, padded to 4 bytes (64-bit, 0
// for a side or depth of 0 or less).
uint64_t DibStride(int width, int bitCount);
// Colour entries of the table after a BITMAPINFOHEADER or BITMAPCOREHEADER, and its bytes.
int DibColorEntries(const void* header);
int DibColorTableBytes(const void* header);
