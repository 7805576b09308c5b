#include "codecs/exif_orientation.h"

#include <cstring>

namespace {
struct Reader {
    uint8_t* p;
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
    void Put16(size_t at, unsigned v) {
        p[at + (little ? 0 : 1)] = uint8_t(v);
        p[at + (little ? 1 : 0)] = uint8_t(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        Put16(at + (little ? 0 : 2), v & 0xFFFF);
        Put16(at + (little ? 2 : 0), v >> 16);
    }
};
constexpr unsigned kOrientationTag = 0x0112, kShort = 3, kLong = 4;
constexpr unsigned kExifIfdTag = 0x8769, kPixelXTag = 0xA002, kPixelYTag = 0xA003;

// The TIFF structure after "Exif\0\0"; false when the header is not one.
bool Open(uint8_t* data, size_t size, Reader& r) {
    if (!data || size < 6 + 8 || std::memcmp(data, "Exif\0\0", 6) != 0) return false;
    r = Reader{data + 6, size - 6, false};
    if (r.p[0] == 'I' && r.p[1] == 'I')
        r.little = true;
    else if (!(r.p[0] == 'M' && r.p[1] == 'M'))
        return false;
    return r.U16(2) == 42;
}

// The entries of the directory at `ifd`, each checked to lie in the block; false when
// the directory does not.
template <typename Visit> bool Walk(const Reader& r, uint32_t ifd, Visit visit) {
    if (!r.Has(ifd, 2)) return false;
    const unsigned entries = r.U16(ifd);
    if (!r.Has(size_t(ifd) + 2, size_t(entries) * 12)) return false;
    for (unsigned i = 0; i < entries; ++i)
        visit(size_t(ifd) + 2 + size_t(i) * 12);
    return true;
}
} // namespace

int ExifOrientation(const uint8_t* data, size_t size) {
    Reader r{};
    // Only read through, never written.
    if (!Open(const_cast<uint8_t*>(data), size, r)) return 0;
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

int TiffOrientation(const uint8_t* data, size_t size) {
    if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) return ExifOrientation(data, size);
    std::vector<uint8_t> prefixed(size + 6);
    std::memcpy(prefixed.data(), "Exif\0\0", 6);
    if (size) std::memcpy(prefixed.data() + 6, data, size);
    return ExifOrientation(prefixed.data(), prefixed.size());
}

bool ExifFitForSave(std::vector<uint8_t>& data, int width, int height, int readWidth,
                    int readHeight) {
    Reader r{};
    if (!Open(data.data(), data.size(), r)) return false;
    const uint32_t ifd0 = r.U32(4);
    uint32_t exifIfd = 0;
    bool turned = false; // the thumbnail is stored as the picture was: turned too
    bool ok = Walk(r, ifd0, [&](size_t at) {
        const unsigned tag = r.U16(at), type = r.U16(at + 2);
        if (tag == kOrientationTag && type == kShort) {
            turned = r.U16(at + 8) != 1;
            r.Put16(at + 8, 1);
        }
        if (tag == kExifIfdTag && type == kLong) exifIfd = r.U32(at + 8);
    });
    if (!ok) return false;
    const bool resized = width != readWidth || height != readHeight;
    if (resized || turned) {
        // The link to the next directory (the thumbnail's) follows the entries.
        const size_t link = size_t(ifd0) + 2 + size_t(r.U16(ifd0)) * 12;
        if (r.Has(link, 4)) r.Put32(link, 0);
    }
    // The size fields describe the picture saved (a turned one has its sides swapped).
    if (exifIfd == 0) return true;
    Walk(r, exifIfd, [&](size_t at) {
        const unsigned tag = r.U16(at), type = r.U16(at + 2);
        if (tag != kPixelXTag && tag != kPixelYTag) return;
        const uint32_t v = uint32_t(tag == kPixelXTag ? width : height);
        if (type == kShort) // a side is at most 65535 pixels
            r.Put16(at + 8, v);
        else if (type == kLong)
            r.Put32(at + 8, v);
    });
    return true;
}
