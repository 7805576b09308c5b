// Finding the restart intervals of a JPEG file in memory and cutting it into bands.
#include "codecs/jpeg_restart_split.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace JpegCodec::detail {
namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDri = 0xDD, kRst0 = 0xD0;

// The second bytes of RST0 ... RST7 and EOI, for the pieces of a band.
constexpr uint8_t kMarkerCodes[9] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, kEoi};
constexpr uint8_t kEndOfBand[2] = {0xFF, kEoi};

// Segments a band's decoder reads: the colour space markers, the tables, the restart
// interval, the frame (baseline and extended sequential Huffman) and the scan.
bool KeptInBand(uint8_t m) {
    return m == 0xE0 || m == 0xEE || m == 0xDB || m == 0xC4 || m == kDri || m == 0xC0 ||
           m == 0xC1 || m == kSos;
}
// Segments with nothing for the decoder: other application markers and comments.
bool Skipped(uint8_t m) {
    return (m >= 0xE1 && m <= 0xEF) || m == 0xFE;
}

unsigned Get16(const uint8_t* p) {
    return unsigned(p[0]) << 8 | p[1];
}

struct Frame {
    int width = 0, height = 0, components = 0, maxH = 1, maxV = 1;
    int h[4]{}, v[4]{};
};

bool ReadFrame(const uint8_t* s, size_t length, Frame& f) {
    if (length < 8 || s[0] != 8) return false; // 8-bit samples only
    f.height = int(Get16(s + 1));
    f.width = int(Get16(s + 3));
    f.components = s[5];
    if (f.height == 0 || f.width == 0 || f.components < 1 || f.components > 4 ||
        length != size_t(6 + 3 * f.components))
        return false;
    for (int i = 0; i < f.components; ++i) {
        f.h[i] = s[7 + 3 * i] >> 4;
        f.v[i] = s[7 + 3 * i] & 15;
        if (f.h[i] < 1 || f.h[i] > 4 || f.v[i] < 1 || f.v[i] > 4) return false;
        f.maxH = std::max(f.maxH, f.h[i]);
        f.maxV = std::max(f.maxV, f.v[i]);
    }
    // A single component is one block per MCU: only without subsampling factors is an
    // MCU row also the decoder's row of output.
    return f.components > 1 || (f.h[0] == 1 && f.v[0] == 1);
}

// The first marker at or after `pos` (fill bytes 0xFF allowed before its code); the
// position of its code, or size when the bytes there are not a marker.
size_t MarkerCode(const uint8_t* data, size_t size, size_t pos) {
    if (pos >= size || data[pos] != 0xFF) return size;
    while (pos < size && data[pos] == 0xFF)
        ++pos;
    return pos < size && data[pos] != 0 ? pos : size;
}

} // namespace

std::optional<RestartLayout> FindRestartIntervals(const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != kSoi) return std::nullopt;
    RestartLayout out;
    out.header.assign(data, data + 2);
    Frame frame;
    bool haveFrame = false;
    size_t pos = 2;
    // The markers up to and including the scan header.
    for (;;) {
        const size_t at = MarkerCode(data, size, pos);
        if (at + 2 >= size) return std::nullopt;
        const uint8_t m = data[at];
        if (!KeptInBand(m) && !Skipped(m)) return std::nullopt;
        const size_t length = Get16(data + at + 1);
        if (length < 2 || length > size - at - 1) return std::nullopt;
        const uint8_t* body = data + at + 3;
        const size_t bodyLength = length - 2;
        pos = at + 1 + length;
        if (Skipped(m)) continue;
        if (m == 0xC0 || m == 0xC1) {
            if (haveFrame || !ReadFrame(body, bodyLength, frame)) return std::nullopt;
            haveFrame = true;
            out.heightAt = out.header.size() + 5;
        } else if (m == kDri) {
            if (bodyLength != 2) return std::nullopt;
            out.restartInterval = int(Get16(body));
        } else if (m == kSos) {
            // One scan of every component, sequential: Ss 0, Se 63, no approximation.
            if (!haveFrame || bodyLength < 1 || body[0] != frame.components ||
                bodyLength != size_t(4 + 2 * frame.components) ||
                body[bodyLength - 3] != 0 || body[bodyLength - 2] != 63 ||
                body[bodyLength - 1] != 0)
                return std::nullopt;
        }
        out.header.push_back(0xFF);
        out.header.insert(out.header.end(), data + at, data + pos);
        if (m == kSos) break;
    }
    if (out.restartInterval <= 0) return std::nullopt;
    out.width = frame.width;
    out.height = frame.height;
    out.mcuHeight = 8 * frame.maxV;
    out.mcusPerRow = (frame.width + 8 * frame.maxH - 1) / (8 * frame.maxH);
    out.mcuRows = (frame.height + out.mcuHeight - 1) / out.mcuHeight;
    const uint64_t mcus = uint64_t(out.mcusPerRow) * uint64_t(out.mcuRows);
    const uint64_t intervals = (mcus + uint64_t(out.restartInterval) - 1) / uint64_t(out.restartInterval);
    // Each interval takes at least one byte; more intervals than bytes is a broken file.
    if (intervals > size) return std::nullopt;
    out.begin.reserve(size_t(intervals));
    out.codeAt.reserve(size_t(intervals));

    // The entropy-coded data: 0xFF 0x00 is a stuffed byte; the markers end intervals.
    size_t start = pos;
    for (;;) {
        const void* hit = std::memchr(data + pos, 0xFF, size - pos);
        if (!hit) return std::nullopt; // truncated: no EOI
        pos = size_t(static_cast<const uint8_t*>(hit) - data);
        size_t code = pos;
        while (code < size && data[code] == 0xFF)
            ++code;
        if (code >= size) return std::nullopt;
        const uint8_t m = data[code];
        pos = code + 1;
        if (m == 0) continue;
        if (out.begin.size() == intervals) return std::nullopt;
        out.begin.push_back(start);
        out.codeAt.push_back(code);
        start = pos;
        if (m == kEoi) break;
        if (m != kRst0 + (out.begin.size() - 1) % 8) return std::nullopt;
    }
    if (out.begin.size() != intervals) return std::nullopt;
    return out;
}

std::vector<RestartBand> PlanRestartBands(const RestartLayout& layout, int bands, bool context) {
    std::vector<RestartBand> plan;
    const uint64_t interval = uint64_t(layout.restartInterval), perRow = uint64_t(layout.mcusPerRow);
    if (interval == 0 || perRow == 0 || layout.mcuRows < 2 || bands < 2) return plan;
    // Restart boundaries fall on every `unit`-th MCU row.
    const uint64_t unit = interval / std::gcd(interval, perRow);
    const int units = int((uint64_t(layout.mcuRows) + unit - 1) / unit);
    // Every band but the last decodes a unit below its own, and with context one above:
    // give each two.
    const int n = std::min(bands, units / 2);
    if (n < 2) return plan;
    const int rows = layout.mcuRows;
    for (int b = 0; b < n; ++b) {
        const int u0 = int(int64_t(b) * units / n), u1 = int(int64_t(b + 1) * units / n);
        RestartBand band;
        band.ownFirst = int(uint64_t(u0) * unit);
        band.ownEnd = int(std::min<uint64_t>(uint64_t(u1) * unit, uint64_t(rows)));
        band.decodedFirst = context ? int(uint64_t(std::max(u0 - 1, 0)) * unit) : band.ownFirst;
        band.decodedEnd = int(std::min<uint64_t>(uint64_t(u1 + 1) * unit, uint64_t(rows)));
        band.firstInterval = size_t(uint64_t(band.decodedFirst) * perRow / interval);
        band.endInterval = band.decodedEnd == rows
                               ? layout.begin.size()
                               : size_t(uint64_t(band.decodedEnd) * perRow / interval);
        plan.push_back(band);
    }
    return plan;
}

void BandFile(const RestartLayout& layout, const uint8_t* file, const RestartBand& band,
              std::vector<uint8_t>& header, std::vector<BandPiece>& pieces) {
    header = layout.header;
    const int first = band.decodedFirst * layout.mcuHeight;
    const int height = band.decodedEnd == layout.mcuRows
                           ? layout.height - first
                           : (band.decodedEnd - band.decodedFirst) * layout.mcuHeight;
    header[layout.heightAt] = uint8_t(height >> 8);
    header[layout.heightAt + 1] = uint8_t(height);
    pieces.clear();
    pieces.push_back({header.data(), header.size()});
    for (size_t i = band.firstInterval; i < band.endInterval; ++i) {
        pieces.push_back({file + layout.begin[i], layout.codeAt[i] - layout.begin[i]});
        const bool last = i + 1 == layout.begin.size();
        pieces.push_back({&kMarkerCodes[last ? 8 : (i - band.firstInterval) % 8], 1});
    }
    // A band that ends before the file does ends as a restart would, then EOI: the
    // library reads that marker after the last MCU, and the bytes it dropped at the last
    // restart (left over in an interval) are reported as they are in the whole file.
    if (band.endInterval < layout.begin.size()) pieces.push_back({kEndOfBand, 2});
}

} // namespace JpegCodec::detail
