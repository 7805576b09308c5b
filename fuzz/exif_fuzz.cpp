// libFuzzer target of the EXIF Orientation parser: any APP1 payload a JPEG file can
// carry, read within its bounds.
#include "codecs/exif_orientation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int o = ExifOrientation(data, size);
    return o >= 0 && o <= 8 ? 0 : -1;
}
