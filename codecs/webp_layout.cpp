#include "codecs/webp_layout.h"

#include "codecs/codec_common.h"
#include "codecs/exif_orientation.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace WebpCore {
namespace {
// More than enough for the first directory of any EXIF block; the rest is not needed.
constexpr uint32_t kExifBytes = 256 * 1024;
} // namespace

bool ReadLayout(FILE* file, Layout& layout) {
    layout = Layout{};
    const int fd = fileno(file);
    const long long start = ftello(file);
    uint8_t head[12];
    if (start < 0 || !ReadFileAt(fd, start, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WEBP", 4) != 0)
        return false;
    // The RIFF size counts from byte 8; a file shorter than that is cut short.
    const long long end = start + 8 + (long long)GetLE32(head + 4);
    const long long bytes = FileBytes(file);
    if (bytes < 0 || end > bytes) return false;
    long long at = start + 12;
    int frames = 0;
    while (at + 8 <= end) {
        uint8_t chunk[8];
        if (!ReadFileAt(fd, at, chunk, 8)) return false;
        const uint32_t size = GetLE32(chunk + 4);
        const long long next = at + 8 + (long long)size + (size & 1);
        if (at + 8 + (long long)size > end) return false;
        if (std::memcmp(chunk, "ANIM", 4) == 0) layout.animated = true;
        if (std::memcmp(chunk, "ANMF", 4) == 0) ++frames;
        if (std::memcmp(chunk, "EXIF", 4) == 0 && layout.orientation == 0) {
            std::vector<uint8_t> exif(size < kExifBytes ? size : kExifBytes);
            if (!exif.empty() && !ReadFileAt(fd, at + 8, exif.data(), exif.size())) return false;
            layout.orientation = TiffOrientation(exif.data(), exif.size());
        }
        at = next;
    }
    if (layout.animated) layout.frames = frames;
    return true;
}

} // namespace WebpCore
