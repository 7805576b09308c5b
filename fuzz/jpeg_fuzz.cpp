// libFuzzer target of the JPEG reader: both probes, a full read under option settings
// picked by the last byte (warnings answered "go on", so that damaged data is decoded
// to the end), a quiet preview from a memory stream, and for pictures that read, a write
// and a second read of the same size; and the cutting of restart intervals into bands on
// the raw bytes, whose pieces must lie inside the file.
#include "codecs/jpeg_codec.h"
#include "codecs/jpeg_options.h"
#include "codecs/jpeg_restart_split.h"
#include "fuzz_support.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
// Bands for a few core counts, with and without context rows: each covers its own rows
// inside what it decodes, they follow each other, and every piece is the band's header
// or bytes of the file.
void CheckBands(const uint8_t* data, size_t size) {
    using namespace JpegCodec::detail;
    const std::optional<RestartLayout> layout = FindRestartIntervals(data, size);
    if (!layout) return;
    std::vector<uint8_t> header;
    std::vector<BandPiece> pieces;
    for (int n : {2, 3, 8})
        for (bool context : {false, true}) {
            int next = 0;
            for (const RestartBand& b : PlanRestartBands(*layout, n, context)) {
                if (b.ownFirst != next || b.ownEnd <= b.ownFirst || b.decodedFirst > b.ownFirst ||
                    b.decodedEnd < b.ownEnd || b.decodedEnd > layout->mcuRows ||
                    b.firstInterval >= b.endInterval || b.endInterval > layout->begin.size())
                    __builtin_trap();
                next = b.ownEnd;
                BandFile(*layout, data, b, header, pieces);
                for (const BandPiece& p : pieces) {
                    const bool inFile = p.data >= data && p.data + p.size <= data + size;
                    const bool inHeader =
                        p.data == header.data() && p.size == header.size();
                    if (!inFile && !inHeader && p.size > 2) __builtin_trap();
                }
            }
            if (next != 0 && next != layout->mcuRows) __builtin_trap();
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    settings.NeedQuantizeRead = mode & 0x80 ? 1 : 0;
    settings.UseSysPalette = mode & 0x40 ? 1 : 0;
    settings.UseDithering = mode & 0x20 ? 1 : 0;
    settings.NColorsCreatePal = 8 + (mode & 0x0F) * 16;
    settings.ImagePreviewGray = mode & 0x10 ? 1 : 0;
    JpegDecodeSet set;
    set.denom = 1 << (mode & 3);
    set.dctMethod = (mode >> 2) % 3;
    set.fastUpsampling = (mode >> 3) & 1;
    set.loadGray = (mode >> 4) & 1;
    set.onePass = (mode >> 5) & 1;
    set.fastDither = (mode >> 6) & 1;
    StoreJpegDecodeSet(kJpegSetNormal, set);
    settings.JpegDecompressionSetup = kJpegSetNormal;
    steering::ClearShownMessageBoxes();
    steering::ClearMessageBoxAnswers();
    steering::QueueMessageBoxAnswer(IDNO); // "Abort decompression?" -> go on

    CheckBands(data, size);
    const std::string& path = fuzzsupport::WriteInput(data, size);
    DIBImage image;
    image.SetFileName(path);
    JpegCodec::Probe(image);
    JpegCodec::ProbeWithSize(image);
    // A few hundred bytes can announce a frame of gigapixels. Decoding one scaled down
    // is legitimate and merely slow (seconds, with progress and cancel): above 64 MP the
    // fuzzer reads a frame of up to 256 MP at 1/8, so the scaled path is explored at a
    // bounded cost, and a larger one at full size, where the size check refuses it at once.
    int fw = 0, fh = 0;
    image.GetFileSize(fw, fh);
    const uint64_t framePixels = uint64_t(fw) * uint64_t(fh);
    const bool hugeFrame = framePixels > (uint64_t(1) << 26);
    if (hugeFrame) {
        set.denom = framePixels <= (uint64_t(1) << 28) ? 8 : 1;
        StoreJpegDecodeSet(kJpegSetNormal, set);
    }
    bool read = JpegCodec::Read(image);
    steering::ClearMessageBoxAnswers();

    int w = 0, h = 0;
    if (read && image.GetSize(w, h) && uint64_t(w) * uint64_t(h) <= (1u << 18)) {
        static const std::string out = fuzzsupport::ScratchPath("-out.jpg");
        image.SetFileName(out);
        image.SetFileType(kTypeJpeg);
        bool written = JpegCodec::Write(image);
        if (!written) __builtin_trap();
        settings.NeedQuantizeRead = 0;
        StoreJpegDecodeSet(kJpegSetNormal, JpegDecodeSet{});
        DIBImage again;
        again.SetFileName(out);
        if (!JpegCodec::Read(again) || again.Width() != w || again.Height() != h) __builtin_trap();
        std::remove(out.c_str());
    }

    if (size > 0 && !hugeFrame) {
        FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (stream) {
            DIBImage preview;
            JpegCodec::ReadPreview(preview, stream, 64, 48);
            std::fclose(stream);
        }
    }
    steering::ClearShownMessageBoxes();
    return 0;
}
