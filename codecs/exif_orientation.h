// The Orientation tag of an EXIF block, read by a small parser that trusts nothing in
// the block: every offset and count is checked against its size.
#pragma once
#include <cstddef>
#include <cstdint>

// `data` is an APP1 marker's payload ("Exif\0\0" and a TIFF structure). The tag of the
// first directory, 1 ... 8, or 0 when the block has none (or is no EXIF block, or is
// damaged).
int ExifOrientation(const uint8_t* data, size_t size);
