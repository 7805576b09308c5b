// flip and rotate from a JPEG file to a JPEG file move the compressed blocks instead of
// decoding and compressing again: the pixels and every marker stay as they were.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "codecs/exif_orientation.h"
#include "codecs/jpeg_transform.h"
#include "platform/file_replace.h"
#include "platform/kernel.h"
#include "settings/settings.h"

#include <cstdio>
#include <unistd.h>

namespace {

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[1 << 16];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // A JPEG file larger than the picture memory ceiling is read the usual way, which
        // refuses it.
        if (bytes.size() + n > PictureMemoryCeiling()) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The bytes replace `path` only once they are all written.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    FileReplacement replacement;
    const int fd = BeginReplacement(path, replacement);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool closed = close(fd) == 0;
    if (done < bytes.size() || !closed || !FinishReplacement(replacement)) {
        AbandonReplacement(replacement);
        return false;
    }
    return true;
}

// The EXIF Orientation of a JPEG file's first APP1 block before its scan, 0 without one.
int StoredOrientation(const std::vector<uint8_t>& jpeg) {
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size()) break;
        if (marker == 0xE1) {
            const int orientation = ExifOrientation(jpeg.data() + at + 4, length - 2);
            if (orientation) return orientation;
        }
        at += 2 + length;
    }
    return 0;
}
} // namespace

bool TurnJpegFile(const CliOptions& o, int kind, const std::string& word, const std::string& in,
                  const std::string& out, int& status) {
    const int type = o.typeName.empty() ? TypeFromExtension(out) : TypeFromName(o.typeName);
    if (type != kTypeJpeg) return false;
    std::vector<uint8_t> source;
    if (!ReadWhole(in, source) || !LooksLikeJpeg(source)) return false;
    // A photo stored turned is read upright and saved with Orientation 1, so the turn
    // applies to what the user sees; moving the stored blocks would keep the old tag.
    if (settings.AutoOrient && StoredOrientation(source) > 1) return false;
    const JpegTurn turn = kind == kCliFlip
                              ? (word == "h" ? JpegTurn::FlipHorizontal : JpegTurn::FlipVertical)
                          : word == "right" ? JpegTurn::Right
                                            : JpegTurn::Left;
    std::vector<uint8_t> turned;
    const CoreResult result = TurnJpegLosslessly(source, turn, o.trim, turned);
    if (!result.Ok()) {
        CliError("%s: %s", Printable(in).c_str(),
                 result.status == CoreStatus::OutOfMemory ? "Not enough memory !"
                                                          : result.message.c_str());
        status = kExitFailed;
        return true;
    }
    if (!WriteWhole(out, turned)) {
        CliError("cannot write %s", Printable(out).c_str());
        status = kExitFailed;
        return true;
    }
    status = kExitOk;
    return true;
}
