// Per-call JPEG decoding and encoding for the worker threads of batch compression.
//
// libjpeg is C: its error exit must not return, and no C++ frame with destructors may
// lie between a setjmp and its longjmp. Each phase therefore runs in a function of its
// own whose frame holds only plain data; buffers are made before or after it.
#include "batch/jpeg_worker.h"

#include "document/dib_image.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <sys/stat.h>

namespace {
// The stop flag is read at rows 0, 16, 32 and so on, so a stop raised before the first row costs
// no row work and a later one costs at most 16 further rows.
constexpr int kStopCheckRows = 16;

// The library sees only `pub`; the callbacks reach the other fields through ErrorsOf. `jump`
// belongs to the phase function now running and must be set again by each one, because a jump into
// a function that has returned is undefined.
struct Errors {
    jpeg_error_mgr pub; // first, so that the library's pointer can be cast back
    std::jmp_buf jump;
    bool warned;
    char text[JMSG_LENGTH_MAX];
};

Errors& ErrorsOf(j_common_ptr c) { return *reinterpret_cast<Errors*>(c->err); }

// Formats the message first, while its parameters are still in the error manager, then lands in
// the running phase's setjmp with 1, which makes that phase return false.
void ErrorExit(j_common_ptr c) {
    Errors& e = ErrorsOf(c);
    e.text[0] = 0;
    (*c->err->format_message)(c, e.text);
    std::longjmp(e.jump, 1);
}

// Any warning sends the file to the ordinary reader, which asks the user about it.
void EmitMessage(j_common_ptr c, int level) {
    // libjpeg reports warnings with a negative level and trace messages with 0 or more; traces are
    // dropped here.
    if (level < 0) {
        ErrorsOf(c).warned = true;
        std::longjmp(ErrorsOf(c).jump, 1);
    }
}

// The encoder's warnings (none in practice for stored pictures) change nothing.
void IgnoreMessage(j_common_ptr, int) {}

// Any value other than 1 or 2 falls back to the accurate integer method.
J_DCT_METHOD Dct(int m) { return m == 1 ? JDCT_IFAST : m == 2 ? JDCT_FLOAT : JDCT_ISLOW; }

// `cinfo.err` points into `err`, so this struct must not be copied or moved once DecodeHeader has
// run. It is created zeroed, which keeps `created` false until there is a library object to
// destroy.
struct Decode {
    jpeg_decompress_struct cinfo;
    Errors err;
    FILE* file;
    bool created;
};

// Reads the header and fixes the output form but decodes no samples, so the caller can check the
// size and allocate before DecodeRows.
bool DecodeHeader(Decode& d, const JpegDecodeChoice& choice) {
    if (setjmp(d.err.jump)) return false;
    // The error manager goes in before jpeg_create_decompress, which may already report an error
    // through it and keeps this pointer when it clears the struct.
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = ErrorExit;
    d.err.pub.emit_message = EmitMessage;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    jpeg_stdio_src(&d.cinfo, d.file);
    jpeg_read_header(&d.cinfo, TRUE);
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = 1;
    d.cinfo.quantize_colors = FALSE;
    d.cinfo.do_fancy_upsampling = choice.fancyUpsampling ? TRUE : FALSE;
    d.cinfo.dct_method = Dct(choice.dctMethod);
    // Grey output has one component per pixel, which DecodeRows widens to three. A source the
    // library cannot convert to the chosen space, such as CMYK to BGR, fails in DecodeRows and so
    // goes to the codec.
    d.cinfo.out_color_space = choice.gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // Fills output_width and output_height without starting decompression.
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

// `bytes` must hold output_width × output_height × 3 bytes. The jump target is set anew because
// DecodeHeader's frame is gone.
bool DecodeRows(Decode& d, uint8_t* bytes, const std::atomic<bool>& stop) {
    if (setjmp(d.err.jump)) return false;
    jpeg_start_decompress(&d.cinfo);
    const JDIMENSION width = d.cinfo.output_width;
    const bool gray = d.cinfo.output_components == 1;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        if (d.cinfo.output_scanline % kStopCheckRows == 0 && stop.load(std::memory_order_relaxed))
            return false;
        // The size_t cast comes first so that the product is not formed in 32 bits: 60000 × 30000
        // × 3 is 5.4 billion, above the 32-bit limit.
        uint8_t* row = bytes + size_t(d.cinfo.output_scanline) * width * 3;
        // Grey samples are read into the row's last third and spread out in place.
        JSAMPROW target = gray ? row + size_t(width) * 2 : row;
        if (jpeg_read_scanlines(&d.cinfo, &target, 1) != 1) return false;
        if (gray)
            for (JDIMENSION x = 0; x < width; ++x) {
                // Going left to right never overwrites an unread sample. With width 4 the samples
                // lie in bytes 8 to 11; x = 2 reads byte 10 and writes 6 to 8, and x = 3 reads
                // byte 11 before writing 9 to 11.
                const uint8_t s = target[x];
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = s;
            }
    }
    // This reads on to the end marker, so a warning there still fails a picture whose rows are all
    // decoded.
    jpeg_finish_decompress(&d.cinfo);
    return !d.err.warned;
}

struct Encode {
    jpeg_compress_struct cinfo;
    Errors err;
    unsigned char* buffer;
    unsigned long size;
    bool created;
};

bool EncodeRows(Encode& e, int width, int height, const BgrRowFn& row, uint8_t* scratch,
                const JpegEncodeChoice& choice, const std::atomic<bool>& stop) {
    if (setjmp(e.err.jump)) return false;
    e.cinfo.err = jpeg_std_error(&e.err.pub);
    e.err.pub.error_exit = ErrorExit;
    e.err.pub.emit_message = IgnoreMessage;
    jpeg_create_compress(&e.cinfo);
    e.created = true;
    // With `buffer` null and `size` 0 the library allocates the memory itself. Both describe the
    // finished file only after jpeg_finish_compress.
    jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
    // The same parameters as the JPEG writer, so both give the same file.
    e.cinfo.image_width = JDIMENSION(width);
    e.cinfo.image_height = JDIMENSION(height);
    e.cinfo.input_components = 3;
    e.cinfo.in_color_space = JCS_EXT_BGR;
    // Derives its defaults from in_color_space, so that must be set before; it also resets colour
    // space, quality and coding options, so the choices must come after.
    jpeg_set_defaults(&e.cinfo);
    jpeg_set_colorspace(&e.cinfo, choice.gray ? JCS_GRAYSCALE : JCS_YCbCr);
    // FALSE lets quantization values exceed 255, so very low qualities are not forced to baseline
    // tables.
    jpeg_set_quality(&e.cinfo, choice.quality, FALSE);
    e.cinfo.optimize_coding = choice.optimize ? TRUE : FALSE;
    e.cinfo.smoothing_factor = 0;
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        if (e.cinfo.next_scanline % kStopCheckRows == 0 && stop.load(std::memory_order_relaxed))
            return false;
        // The callback has returned before the library is entered, so an error jump cannot cross
        // its frame. The library only reads the row, which makes the const_cast harmless.
        JSAMPROW r = const_cast<JSAMPROW>(row(int(e.cinfo.next_scanline), scratch));
        jpeg_write_scanlines(&e.cinfo, &r, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    return true;
}
} // namespace

bool DecodeJpegPicture(const std::string& path, const JpegDecodeChoice& choice, BgrPicture& out,
                       const std::atomic<bool>& stop) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    Decode d{};
    d.file = std::fopen(path.c_str(), "rb");
    if (!d.file) return false;
    bool ok = DecodeHeader(d, choice);
    if (ok) {
        const JDIMENSION w = d.cinfo.output_width, h = d.cinfo.output_height;
        // The INT_MAX tests come first so that the casts to int keep their values.
        ok = w <= INT_MAX && h <= INT_MAX && DibSizeAcceptable(int(w), int(h), 24);
        if (ok) {
            try {
                // A 640 × 480 picture takes 921600 bytes. A failed allocation becomes a plain
                // false, since an exception leaving a worker thread would end the program.
                out.bytes.resize(size_t(w) * h * 3);
            } catch (...) {
                ok = false;
            }
        }
        if (ok) ok = DecodeRows(d, out.bytes.data(), stop);
        if (ok) {
            out.width = int(w);
            out.height = int(h);
        }
    }
    if (d.created) jpeg_destroy_decompress(&d.cinfo);
    std::fclose(d.file);
    // Drops a partly filled picture, so the caller sees either a whole one or an empty one.
    if (!ok) out = BgrPicture{};
    return ok;
}

bool EncodeJpegPicture(int width, int height, const BgrRowFn& row, const JpegEncodeChoice& choice,
                       std::vector<uint8_t>& out, std::string& error,
                       const std::atomic<bool>& stop) {
    std::vector<uint8_t> scratch(size_t(width) * 3 + 16);
    Encode e{};
    bool ok = EncodeRows(e, width, height, row, scratch.data(), choice, stop);
    // A stop leaves the zeroed text empty, so `error` is set only when the library reported
    // something.
    if (!ok && e.err.text[0]) error = e.err.text;
    if (e.created) jpeg_destroy_compress(&e.cinfo);
    if (ok) {
        try {
            out.assign(e.buffer, e.buffer + e.size);
        } catch (...) {
            ok = false;
            error = "Not enough memory !";
        }
    }
    std::free(e.buffer);
    return ok;
}

// The message has no parameters, so the raw table entry can be shown as it is. The lookup runs
// once, on the first call.
const char* JpegWriteErrorText() {
    static jpeg_error_mgr table;
    static const char* text = [] {
        jpeg_std_error(&table);
        return table.jpeg_message_table[JERR_FILE_WRITE];
    }();
    return text;
}

namespace {
// Reads the next header number of a portable pixmap: blanks and "#" comments before it.
bool PpmNumber(FILE* f, long& value) {
    int c = std::fgetc(f);
    for (;;) {
        if (c == '#') {
            while (c != EOF && c != '\n' && c != '\r') c = std::fgetc(f);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            c = std::fgetc(f);
        } else {
            break;
        }
    }
    if (c < '0' || c > '9') return false;
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        // Keeps the value far from overflow and lets callers cast it to int.
        if (value > 1000000) return false;
        c = std::fgetc(f);
    }
    // Exactly one blank ends the number (after the maximum value the samples follow).
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool RecogniseJpeg(const uint8_t* h, size_t n) { return n >= 2 && h[0] == 0xFF && h[1] == 0xD8; }
bool RecognisePpm(const uint8_t* h, size_t n) { return n >= 2 && h[0] == 'P' && h[1] == '6'; }

bool DecodeJpegEntry(const std::string& path, const JpegDecodeChoice& jpeg, BgrPicture& out,
                     const std::atomic<bool>& stop) {
    return DecodeJpegPicture(path, jpeg, out, stop);
}
bool DecodePpmEntry(const std::string& path, const JpegDecodeChoice&, BgrPicture& out,
                    const std::atomic<bool>& stop) {
    return DecodePpmPicture(path, out, stop);
}

// The position in this table is the index that WorkerDecoderFor returns and WorkerDecoderAt takes;
// the first entry that recognises the head wins.
const WorkerDecoder kWorkerDecoders[] = {
    {"JPEG", RecogniseJpeg, DecodeJpegEntry},
    {"PPM", RecognisePpm, DecodePpmEntry},
};
} // namespace

bool DecodePpmPicture(const std::string& path, BgrPicture& out, const std::atomic<bool>& stop) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    long w = 0, h = 0, maxval = 0;
    // For a file starting "P6", newline, "640 480", newline, "255", newline, the three calls give
    // 640, 480 and 255 and leave the stream on the first sample byte.
    bool ok = std::fgetc(f) == 'P' && std::fgetc(f) == '6' && PpmNumber(f, w) && PpmNumber(f, h) &&
              PpmNumber(f, maxval) && maxval == 255 && w >= 1 && h >= 1 &&
              DibSizeAcceptable(int(w), int(h), 24);
    if (ok) {
        try {
            out.bytes.resize(size_t(w) * size_t(h) * 3);
        } catch (...) {
            ok = false;
        }
    }
    const size_t rowBytes = size_t(w) * 3;
    for (long y = 0; ok && y < h; ++y) {
        if (y % 64 == 0 && stop.load(std::memory_order_relaxed)) ok = false;
        uint8_t* row = out.bytes.data() + size_t(y) * rowBytes;
        if (ok && std::fread(row, 1, rowBytes, f) != rowBytes) ok = false;
        // The file stores red, green, blue; swapping the outer two bytes of each pixel gives the
        // blue-first order of BgrPicture.
        for (size_t x = 0; ok && x < rowBytes; x += 3) std::swap(row[x], row[x + 2]);
    }
    std::fclose(f);
    if (ok) {
        out.width = int(w);
        out.height = int(h);
    } else {
        out = BgrPicture{};
    }
    return ok;
}

// A file that cannot be opened also gives -1, so the calling thread tries it in its turn and
// reports the problem there.
int WorkerDecoderFor(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    uint8_t head[4] = {0, 0, 0, 0};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    for (size_t i = 0; i < sizeof kWorkerDecoders / sizeof kWorkerDecoders[0]; ++i)
        if (kWorkerDecoders[i].recognise(head, n)) return int(i);
    return -1;
}

// The index is not checked: it must come from WorkerDecoderFor and must not be -1.
const WorkerDecoder& WorkerDecoderAt(int index) { return kWorkerDecoders[index]; }
