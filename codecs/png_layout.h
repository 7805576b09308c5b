// The chunks of a PNG file walked without decoding the picture: the header's fields, the
// palette's size, whether a tRNS chunk is there, and the EXIF Orientation stored in an
// eXIf chunk or in a "Raw profile type exif" text chunk as ImageMagick writes it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace PngCore {

struct Layout {
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0;
    uint32_t paletteBytes = 0; // the PLTE chunk's size; 0 without one
    bool transparency = false; // a tRNS chunk
    int orientation = 0;       // the EXIF Orientation 1 ... 8, 0 when none is stored
};

// The layout of the PNG file starting at the stream's current position, read from chunk
// header to chunk header up to IEND (the stream's position stays). False when the
// stream is no PNG file, its header is not a valid one, or a chunk runs past the file's
// end.
bool ReadLayout(FILE* file, Layout& layout);

// Whether every chunk before the first IDAT (or IEND) lies inside the file starting at the stream's
// current position (the position stays). libpng allocates a chunk's stated length before
// reading it; a few bytes claiming a gigabyte of text must not get that far.
bool HeadChunksFit(FILE* file);

// The Orientation of an ImageMagick raw profile ("\nexif\n  LENGTH\n" and hex digits).
int RawProfileOrientation(const char* text, size_t size);

} // namespace PngCore
