// The 5 x 5 convolution filters: the convolution of true-colour rows, and the way a
// palette picture is filtered through a true-colour working copy.
#pragma once
#include "document/dib_image.h"
#include "settings/user_lists.h"

#include <cstdint>

// Filters `source` into `destination`: both hold `height` bottom-up rows of
// DibStride(width, 24) bytes. Every pixel byte of the destination is written, so a
// result never depends on what the destination held: the filtered components of the
// inner pixels get clamp(sum / divisor + bias), the components the filter leaves alone
// and the two-pixel border get the source's values. Pictures of 4 pixels or fewer in
// either direction are copied unchanged. A divisor outside 1 ... 999 counts as 1;
// matrix elements and the bias are brought into -255 ... 255.
void ApplyFilter(const ImageFilter& filter, const uint8_t* source, uint8_t* destination, int width,
                 int height);

// A true-colour picture filtered from a copy of itself; false (unchanged) when memory is
// short or the picture is not a 24-bit one.
bool FilterTrueColorImage(DIBImage& image, const ImageFilter& filter);

// A palette picture filtered through true colour. `expanded` is the unfiltered true-colour
// expansion (made once; previews start again from it), `filtered` a work image that
// receives the convolution. The picture then receives the result reduced again:
// - on a 16-colour display (displayClass 0) to the fixed 16 colours;
// - with 16 or fewer colours otherwise, mapped onto its own colour table `colors`
//   (`count` entries), so that the table stays as it was;
// - with more colours, to as many median-cut colours as it had.
// Dithering is on. The picture's block is replaced (a lock on it is dropped). False
// (picture unchanged) when memory is short.
bool FilterPaletteImage(DIBImage& image, DIBImage& expanded, DIBImage& filtered,
                        const ImageFilter& filter, const RGBQUAD* colors, int count,
                        int displayClass);
// Makes the true-colour expansion of a palette picture for FilterPaletteImage.
bool ExpandForFilter(const DIBImage& image, DIBImage& expanded);

// One filtering of either kind of picture, as the command-line tool and a one-shot use
// need it. False when memory is short or the picture cannot be filtered.
bool FilterImage(DIBImage& image, const ImageFilter& filter, int displayClass);
