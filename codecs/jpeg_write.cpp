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
namespace detail {
// One write, on the heap of its writer. Plain data only: it is touched on both sides of
// a longjmp. The library's callbacks find it through cinfo->client_data.
struct WriteState {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    CodecRun* run;
    FILE* file;
    bool objectCreated;
    bool cancelled;
    bool warningAnswered;
    bool palette;
    RGBQUAD colors[256];
    int numColors;
    JSAMPARRAY sample;
    long lastBlock;
    const std::vector<PictureMetadata::Marker>* markers; // to write, in order
    const std::vector<uint8_t>* iccProfile;               // to write after them (may be empty)
};
} // namespace detail

namespace {
using namespace detail;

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

// The library's steps of one write, each below a setjmp of its own in a frame of plain
// data: the callbacks leave by longjmp to the step that called the library.
void StartBody(WriteState& ws, const DIBImage& first, int width, int height) {
    j_compress_ptr c = &ws.cinfo;
    c->client_data = &ws;
    c->err = jpeg_std_error(&ws.err.pub);
    ws.err.pub.error_exit = WriteErrorExit;
    ws.err.pub.emit_message = WriteEmitMessage;
    ws.objectCreated = true;
    jpeg_create_compress(c);
    // No temporary files either way (see the reader); TmpPath is not needed.
    c->mem->max_memory_to_use = LibraryMemoryLimit();
    jpeg_stdio_dest(c, ws.file);

    c->image_width = JDIMENSION(width);
    c->image_height = JDIMENSION(height);
    c->input_components = 3;
    c->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(c);
    jpeg_set_colorspace(c, settings.SaveJpegGS ? JCS_GRAYSCALE : JCS_YCbCr);

    ws.palette = !first.IsTrueColor();
    if (ws.palette) {
        ws.numColors = first.NumColors();
        first.GetColorTable(ws.colors);
        ws.sample = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                            JDIMENSION(width) * 3, 1);
    }
    jpeg_set_quality(c, settings.JpegQuality, FALSE);
    c->optimize_coding = settings.JpegEntOpt ? TRUE : FALSE;
    c->smoothing_factor = 0;

    ws.run->Caption("starting compression...");
    jpeg_start_compress(c, TRUE);
    for (const PictureMetadata::Marker& m : *ws.markers)
        jpeg_write_marker(c, m.code, m.data.data(), unsigned(m.data.size()));
    // The RGB profile describes no grey file.
    if (!ws.iccProfile->empty() && !settings.SaveJpegGS)
        jpeg_write_icc_profile(c, ws.iccProfile->data(), unsigned(ws.iccProfile->size()));
    ws.lastBlock = -1;
}

// Rows 0 .. count - 1 of `band` (locked) as the next rows of the file.
void RowsBody(WriteState& ws, const DIBImage& band, int count) {
    j_compress_ptr c = &ws.cinfo;
    const int width = int(c->image_width), height = int(c->image_height);
    for (int i = 0; i < count && c->next_scanline < c->image_height; ++i) {
        const uint8_t* src = band.RowPtr(i);
        JSAMPROW row;
        if (ws.palette) {
            row = ws.sample[0];
            uint8_t* dst = row;
            for (int x = 0; x < width; ++x, dst += 3) {
                int k = src[x] < ws.numColors ? src[x] : 0;
                dst[0] = ws.colors[k].rgbBlue;
                dst[1] = ws.colors[k].rgbGreen;
                dst[2] = ws.colors[k].rgbRed;
            }
        } else {
            // The library only reads the rows it is given.
            row = const_cast<JSAMPROW>(src);
        }
        jpeg_write_scanlines(c, &row, 1);
        long block = long(c->next_scanline) / 32;
        if (block != ws.lastBlock) {
            ws.lastBlock = block;
            if (!ws.run->Step(long(c->next_scanline), height)) {
                ws.cancelled = true;
                Unwind(ws);
            }
        }
    }
}

void FinishBody(WriteState& ws) {
    ws.run->Caption("finishing compression...");
    jpeg_finish_compress(&ws.cinfo);
}

bool RunStart(WriteState& ws, const DIBImage& first, int width, int height) {
    if (setjmp(ws.err.jump)) return false;
    StartBody(ws, first, width, height);
    return true;
}
bool RunRows(WriteState& ws, const DIBImage& band, int count) {
    if (setjmp(ws.err.jump)) return false;
    RowsBody(ws, band, count);
    return true;
}
bool RunFinish(WriteState& ws) {
    if (setjmp(ws.err.jump)) return false;
    FinishBody(ws);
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

// What the picture carries from its file, fit for this save: the EXIF block upright
// and of the saved size (dropped when it cannot be followed).
std::vector<PictureMetadata::Marker> MarkersToWrite(const DIBImage& image, int width,
                                                   int height) {
    std::vector<PictureMetadata::Marker> out;
    const PictureMetadata& meta = image.Metadata();
    for (const PictureMetadata::Marker& m : meta.markers) {
        if (m.data.size() > 65533) continue; // longer than a marker holds
        PictureMetadata::Marker copy = m;
        if (IsExif(copy) &&
            !ExifFitForSave(copy.data, width, height, meta.width, meta.height))
            continue;
        out.push_back(std::move(copy));
    }
    return out;
}
} // namespace

BandWriter::BandWriter(CodecRun& run) : run(run), state(std::make_unique<WriteState>()) {}

BandWriter::~BandWriter() {
    if (file) Close(false);
}

bool BandWriter::Open() {
    file = std::fopen(run.Path(), "wb");
    if (!file) {
        run.Warn("Cannot create:\n\n%s", run.Name().c_str());
        return false;
    }
    return true;
}

bool BandWriter::Begin(const DIBImage& first, int width, int height) {
    WriteState& ws = *state;
    ws.run = &run;
    ws.file = file;
    // The markers of the picture's file, written by the start.
    const std::vector<PictureMetadata::Marker> markers = MarkersToWrite(first, width, height);
    ws.markers = &markers;
    ws.iccProfile = &first.Metadata().iccProfile;
    run.BeginProgress();
    progress = true;
    if (RunStart(ws, first, width, height)) return true;
    Close(false);
    return false;
}

bool BandWriter::Rows(DIBImage& band, int count) {
    if (!file) return false;
    if (!band.Lock()) {
        run.OutOfMemory();
        Close(false);
        return false;
    }
    const bool ok = RunRows(*state, band, count);
    band.Unlock();
    if (!ok) Close(false);
    return ok;
}

bool BandWriter::Finish() {
    if (!file) return false;
    return Close(RunFinish(*state));
}

void BandWriter::Abandon() {
    if (file) Close(false);
}

bool BandWriter::Close(bool ok) {
    WriteState& ws = *state;
    if (ws.objectCreated) jpeg_destroy_compress(&ws.cinfo);
    ws.objectCreated = false;
    // The library flushed and checked the stream in jpeg_finish_compress; the close can
    // still fail on some file systems.
    if (std::fclose(file) != 0 && ok) {
        run.WarnText(LibraryText(ws.err.pub, JERR_FILE_WRITE));
        ok = false;
    }
    file = nullptr;
    if (progress) run.EndProgress();
    progress = false;
    if (!ok) std::remove(run.Path());
    return ok;
}

bool Write(CodecRun& run) {
    DIBImage& image = run.Image();
    BandWriter writer(run);
    if (!writer.Open()) return false;
    if (!image.Lock()) {
        writer.Abandon();
        run.OutOfMemory();
        return false;
    }
    int width = 0, height = 0;
    image.GetSize(width, height);
    const bool ok = writer.Begin(image, width, height) && writer.Rows(image, height) &&
                    writer.Finish();
    image.Unlock();
    return ok;
}

} // namespace JpegCodec
