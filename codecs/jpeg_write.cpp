// JPEG writing: one row at a time from the image (palette images through their colour
// table), quality and entropy optimisation from the settings, grayscale on request; the
// markers of the JPEG file the picture was read from (EXIF made fit for the saved
// picture, XMP, the colour profile, comments) after the library's own header.
#include "codecs/jpeg_codec.h"

#include "codecs/exif_orientation.h"
#include "codecs/jpeg_internal.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace JpegCodec {
namespace {
using namespace detail;

// One write, on the heap of its entry point. Plain data only: it is touched on both
// sides of a longjmp. The library's callbacks find it through cinfo->client_data.
struct WriteState {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    CodecRun* run;
    DIBImage* image;
    FILE* file;
    bool objectCreated;
    bool cancelled;
    bool warningAnswered;
    RGBQUAD colors[256];
    int numColors;
    const std::vector<PictureMetadata::Marker>* markers; // to write, in order
};
WriteState& State(j_common_ptr cinfo) {
    return *static_cast<WriteState*>(cinfo->client_data);
}

[[noreturn]] void Unwind(WriteState& ws) {
    std::longjmp(ws.err.jump, 1);
}

void WriteErrorExit(j_common_ptr cinfo) {
    WriteState& ws = State(cinfo);
    ws.run->WarnText(FormatLibraryMessage(cinfo));
    Unwind(ws);
}

void WriteEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    cinfo->err->num_warnings++;
    WriteState& ws = State(cinfo);
    if (ws.warningAnswered) return;
    FormatLibraryMessage(cinfo);
    if (ws.run->AskYesNo("%s.\nAbort compression?", ws.err.text)) Unwind(ws);
    ws.warningAnswered = true;
}

// Everything the library does for one write; plain data only in this frame.
void EncodeBody(WriteState& ws) {
    j_compress_ptr c = &ws.cinfo;
    c->client_data = &ws;
    DIBImage& image = *ws.image;
    c->err = jpeg_std_error(&ws.err.pub);
    ws.err.pub.error_exit = WriteErrorExit;
    ws.err.pub.emit_message = WriteEmitMessage;
    ws.objectCreated = true;
    jpeg_create_compress(c);
    // No temporary files either way (see the reader); TmpPath is not needed.
    c->mem->max_memory_to_use = LibraryMemoryLimit();
    jpeg_stdio_dest(c, ws.file);

    int width = 0, height = 0;
    image.GetSize(width, height);
    c->image_width = JDIMENSION(width);
    c->image_height = JDIMENSION(height);
    c->input_components = 3;
    c->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(c);
    jpeg_set_colorspace(c, settings.SaveJpegGS ? JCS_GRAYSCALE : JCS_YCbCr);

    const bool palette = !image.IsTrueColor();
    JSAMPARRAY sample = nullptr;
    if (palette) {
        ws.numColors = image.NumColors();
        image.GetColorTable(ws.colors);
        sample = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                         JDIMENSION(width) * 3, 1);
    }
    jpeg_set_quality(c, settings.JpegQuality, FALSE);
    c->optimize_coding = settings.JpegEntOpt ? TRUE : FALSE;
    c->smoothing_factor = 0;

    ws.run->Caption("starting compression...");
    jpeg_start_compress(c, TRUE);
    for (const PictureMetadata::Marker& m : *ws.markers)
        jpeg_write_marker(c, m.code, m.data.data(), unsigned(m.data.size()));
    long lastBlock = -1;
    while (c->next_scanline < c->image_height) {
        const uint8_t* src = image.RowPtr(int(c->next_scanline));
        JSAMPROW row;
        if (palette) {
            row = sample[0];
            uint8_t* dst = row;
            for (int x = 0; x < width; ++x, dst += 3) {
                int i = src[x] < ws.numColors ? src[x] : 0;
                dst[0] = ws.colors[i].rgbBlue;
                dst[1] = ws.colors[i].rgbGreen;
                dst[2] = ws.colors[i].rgbRed;
            }
        } else {
            // The library only reads the rows it is given.
            row = const_cast<JSAMPROW>(src);
        }
        jpeg_write_scanlines(c, &row, 1);
        long block = long(c->next_scanline) / 32;
        if (block != lastBlock) {
            lastBlock = block;
            if (!ws.run->Step(long(c->next_scanline), height)) {
                ws.cancelled = true;
                Unwind(ws);
            }
        }
    }
    ws.run->Caption("finishing compression...");
    jpeg_finish_compress(c);
}

bool RunEncode(WriteState& ws) {
    if (setjmp(ws.err.jump)) return false;
    EncodeBody(ws);
    return true;
}
} // namespace

const char* WriteErrorText() {
    jpeg_error_mgr err;
    jpeg_std_error(&err);
    return LibraryText(err, JERR_FILE_WRITE); // the library's own table outlives err
}

namespace {
bool IsExif(const PictureMetadata::Marker& m) {
    return m.code == JPEG_APP0 + 1 && m.data.size() >= 6 && std::memcmp(m.data.data(), "Exif", 5) == 0;
}
bool IsIcc(const PictureMetadata::Marker& m) {
    return m.code == JPEG_APP0 + 2 && m.data.size() >= 12 &&
           std::memcmp(m.data.data(), "ICC_PROFILE", 12) == 0;
}

// What the picture carries from its file, fit for this save: the EXIF block upright
// and of the saved size (dropped when it cannot be followed), no colour profile on a
// grey file.
std::vector<PictureMetadata::Marker> MarkersToWrite(const DIBImage& image) {
    std::vector<PictureMetadata::Marker> out;
    const PictureMetadata& meta = image.Metadata();
    for (const PictureMetadata::Marker& m : meta.markers) {
        if (IsIcc(m) && settings.SaveJpegGS) continue;
        if (m.data.size() > 65533) continue; // longer than a marker holds
        PictureMetadata::Marker copy = m;
        if (IsExif(copy) &&
            !ExifFitForSave(copy.data, image.Width(), image.Height(), meta.width, meta.height))
            continue;
        out.push_back(std::move(copy));
    }
    return out;
}
} // namespace

bool Write(CodecRun& run) {
    DIBImage& image = run.Image();
    FILE* f = std::fopen(run.Path(), "wb");
    if (!f) {
        run.Warn("Cannot create:\n\n%s", run.Name().c_str());
        return false;
    }
    if (!image.Lock()) {
        std::fclose(f);
        std::remove(run.Path());
        run.OutOfMemory();
        return false;
    }
    auto state = std::make_unique<WriteState>();
    WriteState& ws = *state;
    ws.run = &run;
    ws.image = &image;
    ws.file = f;
    const std::vector<PictureMetadata::Marker> markers = MarkersToWrite(image);
    ws.markers = &markers;
    run.BeginProgress();
    bool ok = RunEncode(ws);
    if (ws.objectCreated) jpeg_destroy_compress(&ws.cinfo);
    // The library flushed and checked the stream in jpeg_finish_compress; the close can
    // still fail on some file systems.
    if (std::fclose(f) != 0 && ok) {
        run.WarnText(LibraryText(ws.err.pub, JERR_FILE_WRITE));
        ok = false;
    }
    image.Unlock();
    run.EndProgress();
    if (!ok) std::remove(run.Path());
    return ok;
}

} // namespace JpegCodec
