// Shared by the TIFF reader and writer: opening through libtiff with our message
// handlers.
//
// libtiff expects its handlers to return, so they only keep the first error text; the
// codec checks every library result and ends the operation itself, in its own frames.
// Warnings are dropped: libtiff warns about many files it then reads correctly.
#pragma once
#include <tiffio.h>

namespace TiffCodec::detail {

struct LibraryMessages {
    char text[256];
    bool have;
};

// TIFFOpen with the handlers above bound to `messages` and libtiff's single allocations
// held to the allocator's ceiling. Null on failure (the reason is in `messages`).
TIFF* OpenTiff(const char* path, const char* mode, LibraryMessages& messages);
// Closes a handle from OpenTiff; later messages (a failing flush) go nowhere.
void CloseTiff(TIFF*& tif);

} // namespace TiffCodec::detail
