// The chunks of a WebP file walked without decoding any picture: how many frames an
// animation holds and the Orientation its EXIF chunk stores.
#pragma once
#include <cstdio>

namespace WebpCore {

struct Layout {
    bool animated = false;
    int frames = 1;      // frames of an animation (ANMF chunks); 1 for a still picture
    int orientation = 0; // the EXIF Orientation 1 ... 8, 0 when there is none
};

// The layout of the RIFF file starting at the stream's current position, read from chunk
// header to chunk header (the stream's position stays). False when the stream is no
// WebP file, or the file is shorter than its RIFF size or a chunk runs past that.
bool ReadLayout(FILE* file, Layout& layout);

} // namespace WebpCore
