#include "codecs/exif_orientation.h"

#include <cstring>

namespace {
struct Reader {
    const uint8_t* p;
    size_t n;
    bool little;
    bool Has(size_t at, size_t bytes) const { return at <= n && bytes <= n - at; }
    unsigned U16(size_t at) const {
        return little ? unsigned(p[at] | p[at + 1] << 8) : unsigned(p[at] << 8 | p[at + 1]);
    }
    uint32_t U32(size_t at) const {
        return little ? uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16
                      : uint32_t(U16(at)) << 16 | uint32_t(U16(at + 2));
    }
};
constexpr unsigned kOrientationTag = 0x0112, kShort = 3;
} // namespace

int ExifOrientation(const uint8_t* data, size_t size) {
    if (!data || size < 6 + 8 || std::memcmp(data, "Exif\0\0", 6) != 0) return 0;
    Reader r{data + 6, size - 6, false};
    if (r.p[0] == 'I' && r.p[1] == 'I')
        r.little = true;
    else if (!(r.p[0] == 'M' && r.p[1] == 'M'))
        return 0;
    if (r.U16(2) != 42) return 0;
    const uint32_t ifd = r.U32(4);
    if (!r.Has(ifd, 2)) return 0;
    const unsigned entries = r.U16(ifd);
    for (unsigned i = 0; i < entries; ++i) {
        const size_t at = size_t(ifd) + 2 + size_t(i) * 12;
        if (!r.Has(at, 12)) return 0;
        if (r.U16(at) != kOrientationTag) continue;
        if (r.U16(at + 2) != kShort || r.U32(at + 4) < 1) return 0;
        const unsigned v = r.U16(at + 8);
        return v >= 1 && v <= 8 ? int(v) : 0;
    }
    return 0;
}
