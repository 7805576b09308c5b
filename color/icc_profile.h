// Colour profiles through lcms2: whether the profile a picture keeps can be used, and
// the picture's colours converted from that profile to sRGB. Every call works in an
// lcms2 context of its own, whose allocations are held to a budget under the memory
// ceiling, so that a hostile profile fails cleanly instead of taking the machine.
#pragma once
#include <cstdint>
#include <vector>

class DIBImage;

// Whether `profile` is an RGB input, display or colour-space profile that lcms2 can
// turn into a conversion to sRGB (false for a damaged, non-RGB or oversized one).
bool IccProfileUsable(const std::vector<uint8_t>& profile);

enum class SrgbStatus {
    Converted,   // `out` holds the converted picture
    Unusable,    // the profile cannot be used; `out` is left empty
    OutOfMemory, // the copy or lcms2's work is beyond the memory ceiling
};

// `out` becomes a copy of `picture` with its colours converted from `profile` to sRGB:
// a palette picture's colour table (its indices unchanged), a true-colour picture's
// pixels. The picture itself is not changed.
SrgbStatus ConvertToSrgb(DIBImage& picture, const std::vector<uint8_t>& profile, DIBImage& out);
