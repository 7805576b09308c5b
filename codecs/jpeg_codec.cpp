// JPEG reading: the probes, the normal read with its progress monitor and warning
// questions, and the quiet preview read. CMYK and YCCK files come out of the library
// as CMYK and are converted to RGB here.
#include "codecs/jpeg_codec.h"

#include "codecs/exif_orientation.h"
#include "codecs/jpeg_band_decode.h"
#include "codecs/jpeg_internal.h"
#include "codecs/jpeg_options.h"
#include "color/quantizer.h"
#include "document/orientation.h"
#include "platform/kernel.h"
#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace JpegCodec {

namespace detail {
long LibraryMemoryLimit() {
    // The pictures already held count against a bound on the whole operation.
    uint64_t ceiling = std::min(PictureMemoryCeiling(), std::max<uint64_t>(HeldMemoryLeft(), 1));
    return long(std::min<uint64_t>(ceiling, uint64_t(LONG_MAX)));
}
} // namespace detail

namespace {
using namespace detail;

// A progressive file may hold any number of scans, and each one walks the whole
// coefficient buffer again; real encoders write a few dozen at most.
constexpr int kMaxScans = 500;

// One read, on the heap of its entry point. Plain data only: it is touched on both
// sides of a longjmp. The library's callbacks find it through cinfo->client_data.
struct ReadState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    CodecRun* run;
    DIBImage* image;
    FILE* file;
    bool quiet;
    bool objectCreated;
    bool locked;
    bool cancelled;
    bool warningAnswered; // the user chose to go on after a warning: ask no more
    bool warned;          // quiet read: the library issued a warning
    bool twoPass;         // two-pass quantizing: each pass is half of the progress
    bool cmykGrey;        // a CMYK file read in grey
    int orientation;      // the EXIF Orientation, 0 without one
    PictureMetadata* metadata; // where the markers are kept (null: not kept)
    bool streaming;       // the rows go to the run's sink band by band
    int lastShown;
    int boxWidth, boxHeight;
    long long start;   // where the file's SOI is in the stream
    BandDecode* bands; // the decode in bands of restart intervals, when the file takes it
};
ReadState& State(j_common_ptr cinfo) {
    return *static_cast<ReadState*>(cinfo->client_data);
}
ReadState& State(j_decompress_ptr cinfo) {
    return *static_cast<ReadState*>(cinfo->client_data);
}

[[noreturn]] void Unwind(ReadState& rs) {
    std::longjmp(rs.err.jump, 1);
}

[[noreturn]] void CancelRead(ReadState& rs) {
    rs.cancelled = true;
    Unwind(rs);
}

[[noreturn]] void ReadError(ReadState& rs, const char* text) {
    if (!rs.quiet) rs.run->WarnText(text);
    Unwind(rs);
}

void ReadErrorExit(j_common_ptr cinfo) {
    ReadError(State(cinfo), FormatLibraryMessage(cinfo));
}

void ReadEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace messages
    ReadState& rs = State(cinfo);
    cinfo->err->num_warnings++;
    if (rs.quiet) {
        rs.warned = true;
        return;
    }
    // A damaged file can warn once per block; one question per file is enough.
    if (rs.warningAnswered) return;
    FormatLibraryMessage(cinfo);
    if (rs.run->AskYesNo("%s.\nAbort decompression?", rs.err.text)) Unwind(rs);
    rs.warningAnswered = true;
}

void ProgressMonitor(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    ReadState& rs = State(cinfo);
    if (d->input_scan_number > kMaxScans) {
        std::snprintf(rs.err.text, sizeof rs.err.text, "Scan number %d exceeds maximum scans (%d)",
                      d->input_scan_number, kMaxScans);
        ReadError(rs, rs.err.text);
    }
    if (rs.quiet) return;
    const jpeg_progress_mgr* p = cinfo->progress;
    if (p->pass_limit <= 0) return;
    int percent;
    if (rs.twoPass)
        percent = int(p->pass_counter * 50 / p->pass_limit) + (p->completed_passes > 0 ? 50 : 0);
    else
        percent = int(p->pass_counter * 100 / p->pass_limit);
    int step = percent - rs.lastShown;
    if (step > 16) {
        if (!rs.run->Step(percent, 100)) CancelRead(rs);
        rs.lastShown = percent;
    } else if (step % 4 == 0) {
        if (!rs.run->Poll()) CancelRead(rs);
    }
}

[[noreturn]] void ReadOutOfMemory(ReadState& rs) {
    if (!rs.quiet) rs.run->OutOfMemory();
    Unwind(rs);
}

// The fixed 16-colour palette as the library's colour map (one row per component, in
// the red, green, blue order of JCS_RGB output).
void UseFixedPalette(j_decompress_ptr c) {
    const RGBQUAD* vga = Vga16Palette();
    c->colormap = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, 16, 3);
    for (int i = 0; i < 16; ++i) {
        c->colormap[0][i] = vga[i].rgbRed;
        c->colormap[1][i] = vga[i].rgbGreen;
        c->colormap[2][i] = vga[i].rgbBlue;
    }
    c->actual_number_of_colors = 16;
    c->desired_number_of_colors = 16;
    c->two_pass_quantize = FALSE;
}

J_DCT_METHOD DctMethod(int m) {
    switch (m) {
    case 1:
        return JDCT_IFAST;
    case 2:
        return JDCT_FLOAT;
    default:
        return JDCT_ISLOW;
    }
}

// Output colour space: indices come out of the quantizer, so the order of its colour
// map (red, green, blue) is what matters there; unquantized colour comes out in the
// blue, green, red order of the image rows.
J_COLOR_SPACE OutputSpace(bool gray, bool quantize) {
    return gray ? JCS_GRAYSCALE : quantize ? JCS_RGB : JCS_EXT_BGR;
}

void SetNormalParameters(j_decompress_ptr c) {
    JpegDecodeSet s = ActiveJpegDecodeSet();
    const int scale = State(c).run->ReadScale();
    if (scale == 1 || scale == 2 || scale == 4 || scale == 8) s.denom = scale;
    bool quantize = settings.NeedQuantizeRead != 0;
    c->quantize_colors = quantize ? TRUE : FALSE;
    if (quantize) {
        if (settings.UseSysPalette) {
            UseFixedPalette(c);
        } else {
            c->colormap = nullptr;
            c->desired_number_of_colors = std::clamp(settings.NColorsCreatePal, 2, 256);
            c->two_pass_quantize = s.onePass ? FALSE : TRUE;
        }
        c->dither_mode = !settings.UseDithering ? JDITHER_NONE
                         : s.fastDither         ? JDITHER_ORDERED
                                                : JDITHER_FS;
    }
    c->scale_num = 1;
    c->scale_denom = unsigned(s.denom);
    c->do_fancy_upsampling = s.fastUpsampling ? FALSE : TRUE;
    c->dct_method = DctMethod(s.dctMethod);
    c->out_color_space = OutputSpace(s.loadGray != 0, quantize);
}

// The thumbnail read: a fixed set, scaled by the ratio of picture to box.
void SetPreviewParameters(j_decompress_ptr c) {
    bool quantize = settings.NeedQuantizeRead != 0;
    c->quantize_colors = quantize ? TRUE : FALSE;
    if (quantize) {
        if (settings.UseSysPalette) {
            UseFixedPalette(c);
        } else {
            c->colormap = nullptr;
            c->desired_number_of_colors = 256;
            c->two_pass_quantize = TRUE;
        }
        c->dither_mode = JDITHER_FS;
    }
    const ReadState& rs = State(c);
    double r = std::max(double(c->image_width) / std::max(rs.boxWidth, 1),
                        double(c->image_height) / std::max(rs.boxHeight, 1));
    c->scale_num = 1;
    c->scale_denom = r > 4.0 ? 8 : r > 2.0 ? 4 : r <= 1.0 ? 1 : 2;
    c->do_fancy_upsampling = FALSE;
    c->dct_method = JDCT_IFAST;
    c->out_color_space = OutputSpace(settings.ImagePreviewGray != 0, quantize);
}

// Creates the image from the output size and, for quantized output, the library's map.
void CreateImage(j_decompress_ptr c) {
    ReadState& rs = State(c);
    DIBImage& image = *rs.image;
    int w = int(c->output_width), h = int(c->output_height);
    // With a sink the picture is one band, filled again for every band of the file.
    if (rs.streaming) h = std::min(h, rs.run->BandRows());
    bool ok;
    if (c->quantize_colors) {
        RGBQUAD table[256]{};
        int n = std::clamp(c->actual_number_of_colors, 1, 256);
        for (int i = 0; i < n; ++i) {
            if (c->out_color_components == 3)
                table[i] = RGBQUAD{c->colormap[2][i], c->colormap[1][i], c->colormap[0][i], 0};
            else
                table[i] = RGBQUAD{c->colormap[0][i], c->colormap[0][i], c->colormap[0][i], 0};
        }
        ok = image.Create(w, h, false, table, n, 0);
    } else {
        ok = image.Create(w, h, true);
    }
    if (!ok) ReadOutOfMemory(rs);
    if (!image.Lock()) ReadOutOfMemory(rs);
    rs.locked = true;
}

// Strips of up to 16 rows straight into the image; grey samples that must become
// (s, s, s) and CMYK samples pass through a strip buffer of the library's. A streaming
// read's image holds one band of rows, handed on to the sink whenever it is full.
void ReadRows(j_decompress_ptr c) {
    ReadState& rs = State(c);
    DIBImage& image = *rs.image;
    RowSink* sink = rs.streaming ? rs.run->Sink() : nullptr;
    const int height = int(c->output_height);
    const int bandRows = image.Height();
    const uint64_t stride = image.RowBytes();
    const RowTarget target =
        MakeRowTarget(c, image.BitsPtr() + uint64_t(bandRows - 1) * stride, stride, rs.cmykGrey);
    int bandStart = 0;
    while (c->output_scanline < c->output_height) {
        const int y = int(c->output_scanline);
        const int want = std::min({kStripRows, height - y, bandStart + bandRows - y});
        const JDIMENSION got = ReadRowsInto(c, target, y - bandStart, want);
        const int done = int(c->output_scanline);
        if (sink && done > bandStart && (done - bandStart == bandRows || done == height)) {
            if (!sink->Rows(image, bandStart, done - bandStart, height)) CancelRead(rs);
            bandStart = done;
        }
        if (got == 0) break; // a suspending source only; stdio never suspends
    }
}

// A picture whose file has restart markers is decoded in bands on several threads when
// it is big enough; false when the rows are still to be read, as for every file the
// bands do not take (a failed attempt's picture is dropped: the whole file's decode
// starts from none, and no row of the attempt stays).
bool DecodeInBands(ReadState& rs) {
    j_decompress_ptr c = &rs.cinfo;
    if ((!rs.quiet && rs.run->Sink()) ||
        !rs.bands->Plan(*c, rs.file, rs.start, uint64_t(c->mem->max_memory_to_use),
                        rs.run->DecodeThreads()))
        return false;
    if (!rs.quiet) rs.image->SetNaturalSize(int(c->output_width), int(c->output_height));
    CreateImage(c);
    const BandDecode::Result result = rs.bands->Run(*c, *rs.image, rs.cmykGrey,
                                                    rs.quiet ? nullptr : rs.run, rs.lastShown);
    if (result == BandDecode::Result::Cancelled) CancelRead(rs);
    rs.bands->Release();
    if (result == BandDecode::Result::Done) return true;
    rs.image->Unlock();
    rs.locked = false;
    rs.image->Clear();
    return false;
}

bool IsIccChunk(const jpeg_saved_marker_ptr m) {
    return m->marker == JPEG_APP0 + 2 && m->data_length >= 12 &&
           std::memcmp(m->data, "ICC_PROFILE", 12) == 0;
}

// The colour profile split over the file's APP2 chunks ("ICC_PROFILE", a zero, the
// chunk's number from 1 and the count), put together in number order. A set with a
// chunk missing, repeated or out of range is a damaged profile: noted, not kept.
void KeepIccChunks(const jpeg_decompress_struct& c, PictureMetadata& metadata) {
    constexpr unsigned kHead = 14;
    std::vector<jpeg_saved_marker_ptr> chunks;
    int count = 0;
    bool damaged = false;
    for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next) {
        if (!IsIccChunk(m)) continue;
        if (m->data_length < kHead) {
            damaged = true;
            continue;
        }
        const int number = m->data[12], total = m->data[13];
        if (count == 0 && total > 0) {
            count = total;
            chunks.assign(size_t(count), nullptr);
        }
        if (total != count || number < 1 || number > count || chunks[size_t(number - 1)]) {
            damaged = true;
            continue;
        }
        chunks[size_t(number - 1)] = m;
    }
    if (chunks.empty() && !damaged) return;
    uint64_t total = 0;
    for (jpeg_saved_marker_ptr m : chunks)
        if (m)
            total += m->data_length - kHead;
        else
            damaged = true;
    // Too large to keep: noted without putting it together first.
    if (damaged || total > kMaxIccProfileBytes) {
        metadata.iccProfileDropped = true;
        return;
    }
    std::vector<uint8_t> profile;
    profile.reserve(size_t(total));
    for (jpeg_saved_marker_ptr m : chunks)
        profile.insert(profile.end(), m->data + kHead, m->data + m->data_length);
    KeepIccProfile(metadata, profile.data(), profile.size());
}

// The saved markers, in file order, up to what a picture may keep (the library holds
// them until the object is destroyed), and the colour profile whole. The profile of a
// CMYK or grey file does not describe the RGB picture read from it: it is left out.
void KeepMarkers(const jpeg_decompress_struct& c, PictureMetadata& metadata) {
    const bool rgbProfile = c.jpeg_color_space == JCS_YCbCr || c.jpeg_color_space == JCS_RGB;
    uint64_t kept = 0;
    for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next) {
        if (m->data_length == 0 || kept + m->data_length > kMaxKeptMetadataBytes) continue;
        if (IsIccChunk(m)) continue;
        kept += m->data_length;
        metadata.markers.push_back({m->marker, {m->data, m->data + m->data_length}});
    }
    if (rgbProfile) KeepIccChunks(c, metadata);
}

// Everything the library does for one read. Plain data only in this frame and the
// ones it calls: the callbacks leave by longjmp to RunDecode.
void DecodeBody(ReadState& rs) {
    j_decompress_ptr c = &rs.cinfo;
    c->client_data = &rs;
    c->err = jpeg_std_error(&rs.err.pub);
    rs.err.pub.error_exit = ReadErrorExit;
    rs.err.pub.emit_message = ReadEmitMessage;
    // A progressive file whose scans would take minutes is refused from its markers,
    // before anything is decoded.
    const ScanWork work = CountScanWork(rs.file);
    if (!ScanWorkAcceptable(work)) {
        std::snprintf(rs.err.text, sizeof rs.err.text,
                      "Too many scans for the size of this JPEG file (%d scans)", work.scans);
        ReadError(rs, rs.err.text);
    }
    rs.start = ftello(rs.file);
    rs.objectCreated = true;
    jpeg_create_decompress(c);
    // TmpPath has nothing to steer here: libjpeg-turbo keeps its work arrays in memory
    // and never writes temporary files. The memory limit stands in for the backing store.
    c->mem->max_memory_to_use = LibraryMemoryLimit();
    jpeg_stdio_src(c, rs.file);
    jpeg_save_markers(c, JPEG_APP0 + 1, 0xFFFF); // EXIF (and XMP) blocks
    if (rs.metadata) {
        jpeg_save_markers(c, JPEG_APP0 + 2, 0xFFFF); // ICC profile chunks
        jpeg_save_markers(c, JPEG_COM, 0xFFFF);
    }
    jpeg_read_header(c, TRUE);
    for (jpeg_saved_marker_ptr m = c->marker_list; m && !rs.orientation; m = m->next)
        if (m->marker == JPEG_APP0 + 1) rs.orientation = ExifOrientation(m->data, m->data_length);
    // Copied now: the library lets go of them when the decompression finishes.
    if (rs.metadata) KeepMarkers(*c, *rs.metadata);
    rs.progress = jpeg_progress_mgr{};
    rs.progress.progress_monitor = ProgressMonitor;
    c->progress = &rs.progress;
    rs.lastShown = -1;

    if (rs.quiet) {
        rs.image->SetNaturalSize(int(c->image_width), int(c->image_height));
        SetPreviewParameters(c);
    } else {
        SetNormalParameters(c);
    }
    // Four inks: the library hands them out as they are, for our conversion; the picture
    // is true colour (quantized after the read, when the settings ask for it).
    if (c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK) {
        rs.cmykGrey = c->out_color_space == JCS_GRAYSCALE;
        c->out_color_space = JCS_CMYK;
        c->quantize_colors = FALSE;
    }
    jpeg_calc_output_dimensions(c);
    // Refuse a picture that cannot exist before the library allocates for it and, with
    // two-pass quantizing, decodes it once.
    if (!DibSizeAcceptable(int(std::min<JDIMENSION>(c->output_width, INT_MAX)),
                           int(std::min<JDIMENSION>(c->output_height, INT_MAX)),
                           c->quantize_colors ? 8 : 24))
        ReadOutOfMemory(rs);
    // The picture and the library's work arrays (the whole coefficient buffer of a
    // progressive file) share the picture's memory ceiling.
    const uint64_t limit = uint64_t(LibraryMemoryLimit());
    const uint64_t picture = std::min<uint64_t>(
        DibBlockBytes(int(c->output_width), int(c->output_height), c->quantize_colors ? 8 : 24),
        limit - 1);
    c->mem->max_memory_to_use = long(limit - picture);
    rs.twoPass = c->quantize_colors && c->two_pass_quantize && c->colormap == nullptr &&
                 c->out_color_components == 3;
    if (!rs.quiet) rs.run->Caption("starting decompression...");
    if (DecodeInBands(rs)) {
        if (!rs.quiet) rs.run->Caption("finishing decompression...");
        return;
    }
    jpeg_start_decompress(c);
    if (c->output_components != 1 && c->output_components != 3 &&
        c->out_color_space != JCS_CMYK) {
        std::snprintf(rs.err.text, sizeof rs.err.text, "%s",
                      LibraryText(rs.err.pub, JERR_CONVERSION_NOTIMPL));
        ReadError(rs, rs.err.text);
    }
    if (!rs.quiet) rs.image->SetNaturalSize(int(c->output_width), int(c->output_height));
    // A picture that is to be turned upright is needed whole; the others may stream,
    // their markers on the band (for the writer that takes them) before its first rows.
    rs.streaming = !rs.quiet && rs.run->Sink() &&
                   !(settings.AutoOrient && rs.orientation >= 2 && rs.orientation <= 8);
    CreateImage(c);
    if (rs.streaming && rs.metadata) {
        PictureMetadata kept = *rs.metadata;
        kept.width = int(c->output_width);
        kept.height = int(c->output_height);
        rs.image->SetMetadata(std::move(kept));
    }
    ReadRows(c);
    if (!rs.quiet) rs.run->Caption("finishing decompression...");
    jpeg_finish_decompress(c);
}

bool RunDecode(ReadState& rs) {
    if (setjmp(rs.err.jump)) return false;
    DecodeBody(rs);
    return true;
}

// Runs one read; the library object, the lock and (when ours) the file are released on
// every path. Returns true when the picture was read; `warned` tells whether the
// library warned; `orientation` is the file's EXIF Orientation (0 without one).
bool DecodeFile(CodecRun& run, FILE* file, bool quiet, bool& warned, int& orientation,
                int boxWidth = 0, int boxHeight = 0, PictureMetadata* metadata = nullptr) {
    DIBImage& image = run.Image();
    auto state = std::make_unique<ReadState>();
    ReadState& rs = *state;
    rs.run = &run;
    rs.boxWidth = boxWidth;
    rs.boxHeight = boxHeight;
    rs.image = &image;
    rs.file = file;
    rs.quiet = quiet;
    rs.metadata = metadata;
    BandDecode bands;
    rs.bands = &bands;
    bool ok = RunDecode(rs);
    if (rs.objectCreated) jpeg_destroy_decompress(&rs.cinfo);
    if (rs.locked) image.Unlock();
    rs.locked = false;
    warned = rs.warned;
    orientation = rs.orientation;
    return ok;
}
} // namespace

int Probe(CodecRun& run) {
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return kTypeCannotOpen;
    uint8_t sig[2] = {0, 0};
    size_t n = std::fread(sig, 1, 2, f);
    std::fclose(f);
    return n == 2 && sig[0] == 0xFF && sig[1] == 0xD8 ? kTypeJpeg : kTypeUnknown;
}

namespace {
struct ProbeState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
};

void ProbeErrorExit(j_common_ptr cinfo) {
    std::longjmp(Errors(cinfo).jump, 1);
}
void IgnoreMessage(j_common_ptr, int) {}

// The header up to the first scan; with `exif`, the APP1 markers kept for their
// orientation.
bool RunProbe(ProbeState& p, FILE* f, bool exif = false) {
    if (setjmp(p.err.jump)) return false;
    p.cinfo.err = jpeg_std_error(&p.err.pub);
    p.err.pub.error_exit = ProbeErrorExit;
    p.err.pub.emit_message = IgnoreMessage;
    jpeg_create_decompress(&p.cinfo);
    jpeg_stdio_src(&p.cinfo, f);
    if (exif) jpeg_save_markers(&p.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&p.cinfo, TRUE);
    return true;
}
} // namespace

bool Describe(CodecRun& run, HeaderFacts& facts) {
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return false;
    auto state = std::make_unique<ProbeState>();
    ProbeState& p = *state;
    bool ok = RunProbe(p, f, true);
    const jpeg_decompress_struct& c = p.cinfo;
    // Without quantizing, every colour space the reader takes comes out in true colour;
    // other precisions and spaces are left to the read to accept or refuse.
    ok = ok && c.data_precision == 8 && c.image_width > 0 && c.image_height > 0 &&
         c.image_width <= INT_MAX && c.image_height <= INT_MAX &&
         (c.jpeg_color_space == JCS_GRAYSCALE || c.jpeg_color_space == JCS_YCbCr ||
          c.jpeg_color_space == JCS_RGB || c.jpeg_color_space == JCS_CMYK ||
          c.jpeg_color_space == JCS_YCCK);
    if (ok) {
        // The read's scale, as SetNormalParameters picks it (the library rounds up).
        int denom = ActiveJpegDecodeSet().denom;
        const int scale = run.ReadScale();
        if (scale == 1 || scale == 2 || scale == 4 || scale == 8) denom = scale;
        if (denom != 1 && denom != 2 && denom != 4 && denom != 8) denom = 1;
        facts.width = int((uint64_t(c.image_width) + unsigned(denom) - 1) / unsigned(denom));
        facts.height = int((uint64_t(c.image_height) + unsigned(denom) - 1) / unsigned(denom));
        facts.colors = 0;
        facts.orientation = 0;
        for (jpeg_saved_marker_ptr m = c.marker_list; m && !facts.orientation; m = m->next)
            if (m->marker == JPEG_APP0 + 1)
                facts.orientation = ExifOrientation(m->data, m->data_length);
    }
    jpeg_destroy_decompress(&p.cinfo);
    std::fclose(f);
    return ok;
}

int ProbeWithSize(CodecRun& run) {
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return kTypeCannotOpen;
    // Plain data on the heap, kept out of the frame that longjmp returns to.
    auto state = std::make_unique<ProbeState>();
    ProbeState& p = *state;
    bool ok = RunProbe(p, f);
    if (ok)
        run.Image().SetFileSize(int(std::min<JDIMENSION>(p.cinfo.image_width, INT_MAX)),
                                int(std::min<JDIMENSION>(p.cinfo.image_height, INT_MAX)));
    jpeg_destroy_decompress(&p.cinfo);
    std::fclose(f);
    return ok ? kTypeJpeg : kTypeUnknown;
}

bool Read(CodecRun& run) {
    DIBImage& image = run.Image();
    image.SetFileType(kTypeJpeg);
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return false;
    run.BeginProgress();
    bool warned;
    int orientation;
    PictureMetadata metadata;
    bool ok = DecodeFile(run, f, false, warned, orientation, 0, 0,
                         image.KeepMetadata() ? &metadata : nullptr);
    std::fclose(f);
    run.EndProgress();
    if (ok && settings.AutoOrient && !TurnUpright(image, orientation)) {
        run.OutOfMemory();
        return false;
    }
    if (ok) {
        metadata.width = image.Width();
        metadata.height = image.Height();
        image.SetMetadata(std::move(metadata));
        image.SetStoredOrientation(orientation);
    }
    // A CMYK file comes out in true colour whatever the settings: quantize it now.
    if (ok && image.IsTrueColor() && settings.NeedQuantizeRead &&
        image.QuantizeForDisplay(true) == 0) {
        run.Warn("Not enough memory for quantization step");
        return false;
    }
    // After a cancel or a library error the rows decoded so far stay in the picture.
    return ok;
}

int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    FILE* stream = run.Stream();
    if (!stream) return 2;
    DIBImage& image = run.Image();
    bool warned;
    int orientation;
    bool ok = DecodeFile(run, stream, true, warned, orientation, boxWidth, boxHeight);
    if (!ok) {
        image.Clear();
        return 2;
    }
    image.SetFileType(kTypeJpeg);
    if (settings.AutoOrient) TurnUpright(image, orientation); // as it is, without the memory
    image.ShrinkToFit(boxWidth, boxHeight);
    // A CMYK file's preview comes out in true colour: quantized once shrunk, like TIFF's.
    if (image.IsTrueColor() && settings.NeedQuantizeRead) image.QuantizeForDisplay(false);
    return warned ? 1 : 0;
}

} // namespace JpegCodec
