// The table of codecs. A new format adds its module and one row here.
#include "codecs/codec_table.h"

#include "codecs/bmp_codec.h"
#include "codecs/gif_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/pnm_codec.h"
#include "codecs/targa_codec.h"
#include "codecs/tiff_codec.h"
#include "codecs/webp_codec.h"

#include <iterator>

namespace {
using PI = PreviewInput;

// Recognition order is row order. The first probe that answers (11, "cannot open",
// included) ends the search, so a format whose signature is weak comes late.
const CodecEntry kCodecs[] = {
    {{kTypeJpeg, kTypeJpeg}, {"JPEG", "JPEG"}, JpegCodec::Probe, JpegCodec::ProbeWithSize,
     JpegCodec::Read, JpegCodec::ReadPreview, PI::SharedStream, 1, JpegCodec::Write,
     JpegCodec::Describe},
    {{kTypeGif87, kTypeGif89}, {"GIF87a", "GIF89a"}, GifCodec::Probe, nullptr, GifCodec::Read,
     GifCodec::ReadPreview, PI::SharedStream, 2, GifCodec::Write, GifCodec::Describe,
     GifCodec::CountFrames, "frame"},
    {{kTypeWindowsBmp, kTypeOs2Bmp}, {"Windows BMP", "OS/2 BMP"}, BmpCodec::Probe, nullptr,
     BmpCodec::Read, BmpCodec::ReadPreview, PI::OwnFile, 7, BmpCodec::Write, BmpCodec::Describe},
    {{kTypePcx, kTypePcx}, {"PCX", "PCX"}, PcxCodec::Probe, nullptr, PcxCodec::Read,
     PcxCodec::ReadPreview, PI::SharedStream, 3, PcxCodec::Write, PcxCodec::Describe},
    {{kTypePnm, kTypePnm}, {"PBM", "PBM"}, PnmCodec::Probe, nullptr, PnmCodec::Read,
     PnmCodec::ReadPreview, PI::SharedStream, 4, PnmCodec::Write, PnmCodec::Describe},
    {{kTypeTiff, kTypeTiffCompressed}, {"TIFF", "TIFF compressed"}, TiffCodec::Probe, nullptr,
     TiffCodec::Read, TiffCodec::ReadPreview, PI::OwnFile, 5, TiffCodec::Write,
     TiffCodec::Describe, TiffCodec::CountPages, "page"},
    {{kTypeTarga, kTypeTarga}, {"TGA", "TGA"}, TargaCodec::Probe, nullptr, TargaCodec::Read,
     TargaCodec::ReadPreview, PI::SharedStream, 6, TargaCodec::Write,
     TargaCodec::Describe},
    // Formats that came later follow, so that the files recognised before keep their type.
    {{kTypePng, kTypePng}, {"PNG", "PNG"}, PngCodec::Probe, nullptr, PngCodec::Read,
     PngCodec::ReadPreview, PI::OwnFile, 8, PngCodec::Write, PngCodec::Describe},
    {{kTypeWebp, kTypeWebp}, {"WebP", "WebP"}, WebpCodec::Probe, nullptr, WebpCodec::Read,
     WebpCodec::ReadPreview, PI::OwnFile, 9, WebpCodec::Write, WebpCodec::Describe,
     WebpCodec::CountFrames, "frame"},
};
} // namespace

// The rows are a constant static array, so the pointers handed out here and by FindCodec stay
// valid while the program runs and are not to be freed.
const CodecEntry* CodecsBegin() {
    return std::begin(kCodecs);
}
// One past the last row: a bound for loops, not to be dereferenced.
const CodecEntry* CodecsEnd() {
    return std::end(kCodecs);
}

// Scans the rows in recognition order and returns the first that handles the code, so a code
// listed in two rows would resolve to the earlier one. Handles rejects kTypeUnknown, and no row
// lists kTypeCannotOpen, so both probe outcomes that name no format give null.
const CodecEntry* FindCodec(int type) {
    for (const CodecEntry* c = CodecsBegin(); c != CodecsEnd(); ++c)
        if (c->Handles(type)) return c;
    return nullptr;
}

const char* FileTypeName(int type) {
    const CodecEntry* c = FindCodec(type);
    if (!c) return "Unknown";
    // Families with one variant repeat their code, so they match types[0] and take the first name.
    // For type 4 the GIF row holds {3, 4}: 4 differs from 3, which selects index 1, "GIF89a".
    // FindCodec has already matched the type, so anything but types[0] must be types[1].
    return c->names[type == c->types[0] ? 0 : 1];
}

const char* PageNounOf(int type) {
    const CodecEntry* c = FindCodec(type);
    // Rows that leave the noun out get null from the member's default, so a null answer means
    // either a one-picture format or an unlisted code. Type 10 finds the TIFF row and gives
    // "page".
    return c ? c->pageNoun : nullptr;
}
