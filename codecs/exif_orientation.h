// The Orientation tag of an EXIF block, and the block made fit for a saved picture, by a
// small parser that trusts nothing in the block: every offset and count is checked
// against its size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// `data` is an APP1 marker's payload ("Exif\0\0" and a TIFF structure). The tag of the
// first directory, 1 ... 8, or 0 when the block has none (or is no EXIF block, or is
// damaged).
int ExifOrientation(const uint8_t* data, size_t size);
// The same for a block that may lack the "Exif\0\0" prefix, as PNG's eXIf and WebP's
// EXIF chunks hold it (a TIFF structure alone; some writers keep the prefix).
int TiffOrientation(const uint8_t* data, size_t size);

// The payload edited in place for a picture saved upright at width x height: its
// Orientation becomes 1, PixelXDimension and PixelYDimension take the saved size, and
// when the size differs from `readWidth` x `readHeight` or the picture was stored
// turned, the thumbnail (the second directory, stored as the picture was) is unlinked. False when the block cannot be followed: it is then not to
// be written (its orientation is unknown).
bool ExifFitForSave(std::vector<uint8_t>& data, int width, int height, int readWidth,
                    int readHeight);
