/*
 * Walks a PNG file from chunk header to chunk header, without decoding pixels, to collect its
 * basic properties and an EXIF orientation, or to check that stated sizes fit the file. ReadLayout
 * validates the signature and IHDR first, then loads only metadata chunks of moderate size. An
 * eXIf block goes straight to TiffOrientation; a text chunk goes through TextChunkOrientation,
 * which unpacks it if compressed, and RawProfileOrientation, which turns its hex digits back into
 * bytes. HeadChunksFit is a separate walk that keeps no results.
 */
#include "codecs/png_layout.h"

#include "codecs/codec_common.h"
#include "codecs/exif_orientation.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace PngCore {
namespace {
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Enough of an EXIF block for its first directory; text chunks beyond this are not
// searched for one.
constexpr uint32_t kMetadataBytes = 1u << 20;
constexpr char kRawExif[] = "Raw profile type exif";

uint32_t GetBE32(const uint8_t* p) {
    // The casts come before the shifts because a byte promoted to int could overflow when shifted
    // by 24.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The depths PNG allows for a colour type.
bool ValidHeader(int depth, int colorType) {
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A zlib stream inflated into at most kMetadataBytes; what came out before an error.
std::string Inflate(const uint8_t* data, size_t size) {
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return out;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK && out.size() < kMetadataBytes) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        // Output is appended before the status is looked at, so a damaged or cut stream still
        // yields the text before the break.
        out.append(buffer, sizeof buffer - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    return out;
}

// The orientation of a tEXt, zTXt or iTXt chunk named as a raw EXIF profile; 0 else.
int TextChunkOrientation(const char* type, const std::vector<uint8_t>& data) {
    const size_t keyword = sizeof kRawExif; // the name and its terminating zero
    // Comparing the terminating zero as well rejects longer keywords that merely begin with this
    // name.
    if (data.size() < keyword || std::memcmp(data.data(), kRawExif, keyword) != 0) return 0;
    const uint8_t* rest = data.data() + keyword;
    size_t left = data.size() - keyword;
    if (std::strcmp(type, "tEXt") == 0)
        return RawProfileOrientation(reinterpret_cast<const char*>(rest), left);
    if (std::strcmp(type, "zTXt") == 0) {
        // The byte after the keyword is the compression method; 0, deflate, is the only one PNG
        // defines.
        if (left < 1 || rest[0] != 0) return 0;
        const std::string text = Inflate(rest + 1, left - 1);
        return RawProfileOrientation(text.data(), text.size());
    }
    // iTXt: compression flag and method, then language and translated keyword.
    if (left < 2) return 0;
    const bool compressed = rest[0] != 0;
    const uint8_t* end = rest + left;
    const uint8_t* p = rest + 2;
    for (int field = 0; field < 2; ++field) {
        // Each of the two fields ends with a zero, and p moves just past it. A missing zero means
        // a malformed chunk and gives 0; otherwise p is at most end, so the remaining length
        // cannot go negative.
        p = static_cast<const uint8_t*>(std::memchr(p, 0, size_t(end - p)));
        if (!p) return 0;
        ++p;
    }
    if (!compressed)
        return RawProfileOrientation(reinterpret_cast<const char*>(p), size_t(end - p));
    const std::string text = Inflate(p, size_t(end - p));
    return RawProfileOrientation(text.data(), text.size());
}
} // namespace

// Parses in one forward pass: leading newlines, the name line, the decimal byte count, then hex
// digits. Every loop tests i against size, so text that stops early simply yields fewer bytes, and
// none at all gives 0.
int RawProfileOrientation(const char* text, size_t size) {
    size_t i = 0;
    while (i < size && text[i] == '\n')
        ++i;
    while (i < size && text[i] != '\n') // the profile's name
        ++i;
    while (i < size && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t length = 0;
    // Growth stops once the limit is reached, so a long run of digits cannot overflow; the clamp
    // below then bounds the reservation.
    while (i < size && std::isdigit(static_cast<unsigned char>(text[i])) && length < kMetadataBytes)
        length = length * 10 + size_t(text[i++] - '0');
    length = std::min<size_t>(length, kMetadataBytes);
    std::vector<uint8_t> bytes;
    bytes.reserve(length);
    int high = -1;
    // Digits are joined in pairs, with high holding the first of a pair and -1 when none is
    // waiting: '4' then 'd' gives 0x4D. Reading ends at the stated length, and an unpaired last
    // digit is dropped.
    for (; i < size && bytes.size() < length; ++i) {
        const int v = HexValue(text[i]);
        if (v < 0) continue; // line breaks between the digits
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    return bytes.empty() ? 0 : TiffOrientation(bytes.data(), bytes.size());
}

bool HeadChunksFit(FILE* file) {
    const int fd = fileno(file);
    const long long start = ftello(file), bytes = FileBytes(file);
    if (start < 0 || bytes < 0) return false;
    // Starts past the 8 signature bytes, which are not checked here.
    for (long long at = start + 8; at + 8 <= bytes;) {
        uint8_t chunk[8];
        if (!ReadFileAt(fd, at, chunk, 8)) return false;
        const uint64_t size = GetBE32(chunk);
        // The 12 covers length, type and CRC, 4 bytes each. The sum is done in 64 bits so that a
        // huge stated size cannot wrap: a chunk at 33 claiming 1000000000 bytes in a 200-byte file
        // fails here.
        if (uint64_t(at) + 12 + size > uint64_t(bytes)) return false;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0)
            return true;
        at += 12 + (long long)size;
    }
    return false; // libpng too would run out of file before the picture data
}

bool ReadLayout(FILE* file, Layout& layout) {
    // Fields are filled in as the walk goes, so after a false result the layout may be partly set.
    layout = Layout{};
    const int fd = fileno(file);
    const long long start = ftello(file);
    uint8_t head[8 + 8 + 13];
    if (start < 0 || !ReadFileAt(fd, start, head, sizeof head) ||
        std::memcmp(head, kSignature, 8) != 0 || GetBE32(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    const uint8_t* ihdr = head + 16;
    layout.width = GetBE32(ihdr);
    layout.height = GetBE32(ihdr + 4);
    layout.depth = ihdr[8];
    layout.colorType = ihdr[9];
    // Sides are limited to 31 bits as PNG demands. The last three bytes are compression and filter
    // method, both 0, and interlace, 0 or 1.
    if (layout.width < 1 || layout.height < 1 || layout.width > 0x7FFFFFFF ||
        layout.height > 0x7FFFFFFF || !ValidHeader(layout.depth, layout.colorType) ||
        ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1)
        return false;
    long long at = start + long(sizeof head) + 4; // past the header's CRC
    bool pictureData = false;
    for (;;) {
        uint8_t chunk[8];
        if (!ReadFileAt(fd, at, chunk, 8)) return false;
        const uint32_t size = GetBE32(chunk);
        if (size > 0x7FFFFFFF) return false;
        char type[5] = {};
        std::memcpy(type, chunk + 4, 4);
        // Reaching IEND counts as success only if an IDAT came before it.
        if (std::strcmp(type, "IEND") == 0) return pictureData;
        if (std::strcmp(type, "IDAT") == 0) pictureData = true;
        if (std::strcmp(type, "PLTE") == 0) layout.paletteBytes = size;
        if (std::strcmp(type, "tRNS") == 0) layout.transparency = true;
        const bool exif = std::strcmp(type, "eXIf") == 0;
        const bool text = std::strcmp(type, "tEXt") == 0 || std::strcmp(type, "zTXt") == 0 ||
                          std::strcmp(type, "iTXt") == 0;
        // The first chunk that gives a nonzero orientation wins; later ones are not loaded.
        // Oversized chunks are stepped over, not treated as errors.
        if ((exif || text) && layout.orientation == 0 && size <= kMetadataBytes) {
            std::vector<uint8_t> data(size);
            if (size && !ReadFileAt(fd, at + 8, data.data(), size)) return false;
            layout.orientation =
                exif ? TiffOrientation(data.data(), data.size()) : TextChunkOrientation(type, data);
        }
        // Computed in 64 bits, and at least 12 each time, so the walk moves forward even over
        // empty chunks.
        at += 12 + (long long)size;
        // A chunk that runs past the end of the file shows in the next header's read.
    }
}

} // namespace PngCore
