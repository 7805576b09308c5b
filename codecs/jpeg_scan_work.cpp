// How much decoding a JPEG file's scans ask for, found from its markers before the
// library decodes anything. Every scan of a progressive file walks the blocks of its
// components once more; a file of a few hundred kilobytes can hold hundreds of scans
// over millions of blocks, which would cost minutes.
#include "codecs/jpeg_internal.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>

namespace JpegCodec::detail {
namespace {

// Buffered bytes from the stream, with a fast skip to the next 0xFF.
class MarkerReader {
  public:
    explicit MarkerReader(FILE* f) : file(f) {}
    int Get() {
        if (pos == end && !Fill()) return -1;
        return buffer[pos++];
    }
    bool Skip(size_t n) {
        while (n > 0) {
            if (pos == end && !Fill()) return false;
            size_t k = std::min(n, end - pos);
            pos += k;
            n -= k;
        }
        return true;
    }
    // Moves to the next 0xFF byte and takes it; false at the end of the file.
    bool SkipToFF() {
        for (;;) {
            if (pos == end && !Fill()) return false;
            const void* hit = std::memchr(buffer + pos, 0xFF, end - pos);
            if (hit) {
                pos = size_t(static_cast<const uint8_t*>(hit) - buffer) + 1;
                return true;
            }
            pos = end;
        }
    }

  private:
    bool Fill() {
        pos = 0;
        end = std::fread(buffer, 1, sizeof buffer, file);
        return end > 0;
    }
    FILE* file;
    uint8_t buffer[64 * 1024];
    size_t pos = 0, end = 0;
};

struct Component {
    int id = -1;
    uint64_t blocks = 0;
};

bool IsFrameMarker(int m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}
bool IsProgressiveFrame(int m) {
    return m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
}

uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return (a + b - 1) / b;
}

} // namespace

ScanWork CountScanWork(FILE* file) {
    ScanWork work;
    const off_t start = ftello(file);
    MarkerReader in(file);
    Component components[4];
    int componentCount = 0;
    bool progressive = false;
    auto readLength = [&]() {
        int hi = in.Get(), lo = in.Get();
        return hi < 0 || lo < 0 ? -1 : (hi << 8 | lo) - 2;
    };
    if (in.Get() != 0xFF || in.Get() != 0xD8) goto done;
    for (int marker = -1;;) {
        if (marker < 0) {
            // The next marker: 0xFF, any fill bytes, then the code.
            if (!in.SkipToFF()) break;
            do
                marker = in.Get();
            while (marker == 0xFF);
            if (marker < 0) break;
        }
        const int m = marker;
        marker = -1;
        if (m == 0xD9) break;
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
        int length = readLength();
        if (length < 0) break;
        if (IsFrameMarker(m)) {
            // Only a progressive frame's scans can repeat; a sequential one is decoded
            // once per component.
            progressive = IsProgressiveFrame(m);
            if (!progressive || length < 6) break;
            uint8_t f[6 + 3 * 255];
            for (int i = 0; i < length && i < int(sizeof f); ++i) {
                int c = in.Get();
                if (c < 0) goto done;
                f[i] = uint8_t(c);
            }
            if (length > int(sizeof f) && !in.Skip(size_t(length) - sizeof f)) break;
            const uint64_t height = uint64_t(f[1]) << 8 | f[2], width = uint64_t(f[3]) << 8 | f[4];
            const int n = std::min<int>(f[5], (length - 6) / 3);
            int hMax = 1, vMax = 1;
            for (int i = 0; i < n; ++i) {
                hMax = std::max(hMax, f[6 + 3 * i + 1] >> 4);
                vMax = std::max(vMax, f[6 + 3 * i + 1] & 15);
            }
            componentCount = std::min(n, 4);
            for (int i = 0; i < componentCount; ++i) {
                const int sampling = f[6 + 3 * i + 1];
                const int h = std::max(1, sampling >> 4), v = std::max(1, sampling & 15);
                components[i].id = f[6 + 3 * i];
                components[i].blocks = CeilDiv(CeilDiv(width * uint64_t(h), uint64_t(hMax)), 8) *
                                       CeilDiv(CeilDiv(height * uint64_t(v), uint64_t(vMax)), 8);
                work.blocks += components[i].blocks;
            }
            continue;
        }
        if (m == 0xDA) {
            int n = in.Get();
            if (n < 0) break;
            uint64_t blocks = 0;
            for (int i = 0; i < n && i < 4; ++i) {
                int id = in.Get();
                if (id < 0 || in.Get() < 0) goto done;
                for (int c = 0; c < componentCount; ++c)
                    if (components[c].id == id) blocks += components[c].blocks;
            }
            if (!in.Skip(size_t(std::max(0, length - 1 - 2 * std::min(n, 4))))) break;
            ++work.scans;
            work.blockScans += blocks;
            // The entropy-coded data runs to the next marker that is neither a stuffed
            // zero nor a restart.
            for (;;) {
                if (!in.SkipToFF()) goto done;
                int c;
                do
                    c = in.Get();
                while (c == 0xFF);
                if (c < 0) goto done;
                if (c != 0 && !(c >= 0xD0 && c <= 0xD7)) {
                    marker = c;
                    break;
                }
            }
            continue;
        }
        if (!in.Skip(size_t(length))) break;
    }
done:
    fseeko(file, start, SEEK_SET);
    if (!progressive) work = ScanWork{};
    return work;
}

bool ScanWorkAcceptable(const ScanWork& work) {
    const uint64_t allowed = std::max(kScanWorkFloor, kScanWorkPasses * work.blocks);
    return work.blockScans <= allowed;
}

} // namespace JpegCodec::detail
