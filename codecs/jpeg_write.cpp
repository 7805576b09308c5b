// JPEG writing: one row at a time from the image (palette images through their colour
// table), quality and entropy optimisation from the settings, grayscale on request.
#include "codecs/jpeg_codec.h"

#include "base/message_boxes.h"
#include "codecs/jpeg_internal.h"
#include "platform/busy_host.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>

namespace JpegCodec {
namespace {
using namespace detail;

// The one write in progress. Plain data only: it is touched on both sides of a longjmp.
struct WriteState {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    DIBImage* image;
    FILE* file;
    bool active;
    bool objectCreated;
    bool cancelled;
    bool warningAnswered;
    RGBQUAD colors[256];
    int numColors;
};
WriteState ws;

[[noreturn]] void Unwind() {
    std::longjmp(ws.err.jump, 1);
}

void WriteErrorExit(j_common_ptr cinfo) {
    ShowWarning("%s", FormatLibraryMessage(cinfo));
    Unwind();
}

void WriteEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    cinfo->err->num_warnings++;
    if (ws.warningAnswered) return;
    FormatLibraryMessage(cinfo);
    if (AskYesNo("%s.\nAbort compression?", ws.err.text) == IDYES) Unwind();
    ws.warningAnswered = true;
}

// Everything the library does for one write; plain data only in this frame.
void EncodeBody() {
    j_compress_ptr c = &ws.cinfo;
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

    ShowCaption("starting compression...");
    jpeg_start_compress(c, TRUE);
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
            if (!ProgressStep(long(c->next_scanline), height)) {
                ws.cancelled = true;
                Unwind();
            }
        }
    }
    ShowCaption("finishing compression...");
    jpeg_finish_compress(c);
}

bool RunEncode() {
    if (setjmp(ws.err.jump)) return false;
    EncodeBody();
    return true;
}
} // namespace

bool Write(DIBImage& image) {
    if (ws.active) return false;
    image.CloseFile();
    FILE* f = std::fopen(image.IoPath(), "wb");
    if (!f) {
        ShowWarning("Cannot create:\n\n%s", LowerCaseName(image.FileName()).c_str());
        return false;
    }
    if (!image.Lock()) {
        std::fclose(f);
        std::remove(image.IoPath());
        ShowOutOfMemory();
        return false;
    }
    ws = WriteState{};
    ws.image = &image;
    ws.file = f;
    ws.active = true;
    BeginProgress();
    bool ok = RunEncode();
    if (ws.objectCreated) jpeg_destroy_compress(&ws.cinfo);
    // The library flushed and checked the stream in jpeg_finish_compress; the close can
    // still fail on some file systems.
    if (std::fclose(f) != 0 && ok) {
        ShowWarning("%s", LibraryText(ws.err.pub, JERR_FILE_WRITE));
        ok = false;
    }
    image.Unlock();
    EndProgress();
    if (!ok) std::remove(image.IoPath());
    ws.active = false;
    return ok;
}

void AbortWrite(DIBImage& image) {
    if (ws.active && ws.image == &image) ws.cancelled = true;
}

} // namespace JpegCodec
