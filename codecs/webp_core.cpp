// WebP decoding and encoding over libwebp. The file is read whole (a WebP picture is one
// compressed stream) into a block under the memory ceiling and decoded in increments of
// it, so that progress and a cancel reach the run between increments.
#include "codecs/webp_core.h"

#include "base/global_blocks.h"
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace WebpCore {
namespace {

constexpr size_t kHeaderBytes = 64 * 1024; // enough for the features of any file
// The step size also sets how often DecodeStill can see a cancel: a file of 1 MB is polled at most
// four times, at 0, 256, 512 and 768 KB.
constexpr size_t kIncrement = 256 * 1024;  // bytes handed to the decoder per step

// A zeroed block from the picture allocator, freed with the run.
struct Block {
    // The handle owns the memory and `bytes` only points into it. Copying is deleted because two
    // blocks with one handle would both free it.
    HGLOBAL handle = nullptr;
    uint8_t* bytes = nullptr;
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { FreeLockedBlock(handle); }
    bool Alloc(uint64_t n) {
        // A request for 0 bytes is raised to 1, so an empty stream still gets a block and a null
        // result can be read as out of memory.
        bytes = static_cast<uint8_t*>(AllocLockedBlock(std::max<uint64_t>(n, 1), handle));
        return bytes != nullptr;
    }
};

// Holds the picture's lock for a scope. Callers must test `held` before touching rows; the
// destructor unlocks only a lock that was really taken, so early returns need no cleanup.
struct ImageLock {
    DIBImage& image;
    bool held;
    explicit ImageLock(DIBImage& i) : image(i), held(i.Lock()) {}
    ~ImageLock() {
        if (held) image.Unlock();
    }
};

// RGBA rows (top first) into the picture, composed over the background.
void ComposeRows(const uint8_t* rgba, uint64_t stride, int width, int height, DIBImage& image,
                 uint32_t backgroundRgb) {
    // The background arrives as 0x00RRGGBB: 0x336699 splits into red 51, green 102 and blue 153.
    const unsigned bgRed = (backgroundRgb >> 16) & 255, bgGreen = (backgroundRgb >> 8) & 255,
                   bgBlue = backgroundRgb & 255;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + stride * uint64_t(y);
        // RowPtr counts picture rows from the top, so the bottom-up storage needs no reversal
        // here. The image must be locked by the caller.
        uint8_t* dst = image.RowPtr(y);
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            const unsigned a = src[3];
            // The channels change order on the way: the source has red at 0 and blue at 2, the
            // picture stores blue first. Alpha is used up here and has no place in the 3-byte
            // pixel.
            dst[0] = Over8(src[2], a, bgBlue);
            dst[1] = Over8(src[1], a, bgGreen);
            dst[2] = Over8(src[0], a, bgRed);
        }
    }
}

// The whole stream into `data`; false when it cannot be held or read.
CoreResult ReadWhole(FILE* file, Block& data, size_t& size) {
    // The block is sized from the file's length less the current position, so a WebP stream that
    // starts at byte 100 of a 1000-byte file gives 900 bytes. A stream without a position fails
    // here, as ftello then returns -1.
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || st.st_size < 0)
        return CoreResult::Fail("WebP: Read error");
    const long long start = ftello(file);
    if (start < 0 || start > st.st_size) return CoreResult::Fail("WebP: Read error");
    size = size_t(st.st_size - start);
    if (!data.Alloc(size)) return CoreResult::NoMemory();
    // A short read is an error even at end of file, because `size` is what the decoders are later
    // told they may read.
    if (std::fread(data.bytes, 1, size, file) != size) return CoreResult::Fail("WebP: Read error");
    return {};
}

const char* StatusText(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "WebP: Unexpected end of file";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "WebP: Unsupported feature";
    case VP8_STATUS_OUT_OF_MEMORY:
        // Null is the mark for out of memory, which FromStatus turns into NoMemory instead of a
        // message. Callers pass only failures: VP8_STATUS_OK would fall to the default text.
        return nullptr;
    default:
        return "WebP: Invalid or damaged file";
    }
}

CoreResult FromStatus(VP8StatusCode status) {
    const char* text = StatusText(status);
    return text ? CoreResult::Fail(text) : CoreResult::NoMemory();
}

// Frame `index` of an animation (0 the first) on the canvas as a viewer shows it there:
// the frames before it composed in turn. The picture is made once the frame is known to
// exist.
CoreResult DecodeFrame(const uint8_t* data, size_t size, int width, int height, int index,
                       DIBImage& image, uint32_t backgroundRgb, CoreProgress* progress) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return CoreResult::Fail("WebP: Unsupported file");
    // Plain RGBA with alpha not multiplied in, the layout ComposeRows expects.
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    WebPData whole{data, size};
    // Deletes the decoder on every return below. It reads from `data` without copying it, so the
    // caller's block must outlive this call.
    struct Decoder {
        WebPAnimDecoder* d;
        ~Decoder() { WebPAnimDecoderDelete(d); }
    } decoder{WebPAnimDecoderNew(&whole, &options)};
    if (!decoder.d) return CoreResult::Fail("WebP: Invalid or damaged file");
    WebPAnimInfo info;
    // The canvas must match the size Decode has already checked against the memory ceiling, since
    // the picture is created and filled with that size.
    if (!WebPAnimDecoderGetInfo(decoder.d, &info) || int(info.canvas_width) != width ||
        int(info.canvas_height) != height)
        return CoreResult::Fail("WebP: Invalid or damaged file");
    // The cast also turns a negative index into a huge number, so it is refused here as well. The
    // message counts from 1: index 4 is reported as frame 5.
    if (uint32_t(index) >= info.frame_count)
        return CoreResult::Fail("WebP: The file has no frame " + std::to_string(index + 1));
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    // Frames may cover only part of the canvas and build on earlier ones, so none can be skipped.
    // For index 2 the loop decodes frames 0, 1 and 2 and reports progress 0, 1 and 2 of 3.
    for (int i = 0; i <= index; ++i) {
        if (progress && !progress->Step(i, index + 1)) return CoreResult::Stopped();
        if (!WebPAnimDecoderGetNext(decoder.d, &canvas, &timestamp) || !canvas)
            return CoreResult::Fail("WebP: Invalid or damaged file");
    }
    if (!image.Create(width, height, true)) return CoreResult::NoMemory();
    ImageLock lock(image);
    if (!lock.held) return CoreResult::NoMemory();
    // `canvas` belongs to the decoder and holds the last frame fetched, so it has to be composed
    // before the decoder goes out of scope. Its rows are packed at 4 bytes a pixel.
    ComposeRows(canvas, uint64_t(width) * 4, width, height, image, backgroundRgb);
    return {};
}

// A still picture, fed to the decoder in increments of the file. Opaque pictures are
// decoded straight into the picture's rows (bottom-up: the top row and a negative
// stride); the others into RGBA rows composed afterwards.
CoreResult DecodeStill(const uint8_t* data, size_t size, bool alpha, DIBImage& image,
                       uint32_t backgroundRgb, CoreProgress* progress) {
    // The image must already be created at the size of the file's picture and be locked by the
    // caller: the opaque path hands its row memory to libwebp.
    const int width = image.Width(), height = image.Height();
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return CoreResult::Fail("WebP: Unsupported file");
    Block rgba;
    WebPDecBuffer& out = config.output;
    // The output memory is ours, so libwebp neither allocates nor frees it. It must stay valid
    // until the decoder is deleted.
    out.is_external_memory = 1;
    if (alpha) {
        const uint64_t stride = uint64_t(width) * 4;
        if (!rgba.Alloc(stride * uint64_t(height))) return CoreResult::NoMemory();
        out.colorspace = MODE_RGBA;
        out.u.RGBA.rgba = rgba.bytes;
        out.u.RGBA.stride = int(stride);
        out.u.RGBA.size = size_t(stride * uint64_t(height));
    } else {
        const uint64_t stride = image.RowBytes();
        out.colorspace = MODE_BGR;
        // Row 0 is the top row and lies last in memory; the negative stride makes the decoder move
        // towards lower addresses for each next row. The size stays positive, as it counts the
        // bytes of the whole buffer.
        out.u.RGBA.rgba = image.RowPtr(0);
        out.u.RGBA.stride = -int(stride);
        out.u.RGBA.size = size_t(stride * uint64_t(height));
    }
    WebPIDecoder* decoder = WebPIDecode(nullptr, 0, &config);
    if (!decoder) return CoreResult::NoMemory();
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    size_t fed = 0;
    bool cancelled = false;
    // SUSPENDED means that the decoder wants more data. Any other status, success included, ends
    // the loop, so bytes after a finished picture are not fed.
    while (status == VP8_STATUS_SUSPENDED && fed < size) {
        if (progress && !progress->Step((long long)(fed), (long long)(size))) {
            cancelled = true;
            break;
        }
        fed = std::min(size, fed + kIncrement);
        // WebPIUpdate takes the data from its beginning each time, with the new total length, not
        // just the added part. A file of 600 KB is passed as 256, 512 and then 600 KB.
        status = WebPIUpdate(decoder, data, fed);
    }
    // The decoder is deleted before the outcome is sorted out, so that a cancel, an error and
    // success share one release.
    WebPIDelete(decoder);
    if (cancelled) return CoreResult::Stopped();
    // Still suspended with everything fed means that the stream ends too early, which is reported
    // as an unexpected end of file.
    if (status == VP8_STATUS_SUSPENDED) status = VP8_STATUS_NOT_ENOUGH_DATA;
    if (status != VP8_STATUS_OK) return FromStatus(status);
    if (alpha) ComposeRows(rgba.bytes, uint64_t(width) * 4, width, height, image, backgroundRgb);
    return {};
}

// The colour profile of an extended-format file (its ICCP chunk) with the picture.
void KeepProfile(const uint8_t* data, size_t size, DIBImage& image) {
    // The profile is an extra: nothing here fails the decode, and a file the demuxer cannot parse
    // simply leaves the picture without one.
    if (!image.KeepMetadata()) return;
    WebPData whole{data, size};
    WebPDemuxer* demux = WebPDemux(&whole);
    if (!demux) return;
    // The format flags announce a profile. When the flag is set but the chunk cannot be fetched,
    // the loss is noted on the picture.
    if (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) {
        WebPChunkIterator chunk;
        if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
            // The chunk's bytes point into the file data, not into a copy, so they are valid only
            // while the caller's block is.
            KeepIccProfile(image, chunk.chunk.bytes, chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        } else {
            NoteIccProfileDropped(image);
        }
    }
    WebPDemuxDelete(demux);
}

// --- Writing ---------------------------------------------------------------------------

struct WriteRun {
    // State shared by the libwebp callbacks and Encode. The callbacks can only return 0 to stop
    // the encoder, so the reason is left here.
    FILE* file = nullptr;
    CoreProgress* progress = nullptr;
    bool writeFailed = false;
    bool cancelled = false;
};

// Called repeatedly as the encoder produces output. Here custom_ptr must be the WriteRun, while
// KeepBytes expects a vector in the same field; Encode sets writer and pointer as a pair.
int WriteBytes(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* run = static_cast<WriteRun*>(picture->custom_ptr);
    if (std::fwrite(data, 1, size, run->file) != size) {
        run->writeFailed = true;
        return 0;
    }
    return 1;
}

// The encoded stream in memory, for a file that gets a colour profile beside it.
int KeepBytes(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* kept = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
    kept->insert(kept->end(), data, data + size);
    return 1;
}

// The still picture `stream` (a simple-format file) with `profile` in an ICCP chunk,
// put together by libwebp's muxer, into the file; false when it cannot.
bool WriteWithProfile(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& profile,
                      WriteRun& run) {
    WebPData bitstream{stream.data(), stream.size()};
    // The 0 asks the muxer not to copy, here and for the chunk below, so `stream` and `profile`
    // must stay unchanged until the mux is deleted.
    WebPMux* mux = WebPMuxCreate(&bitstream, 0);
    if (!mux) return false;
    WebPData icc{profile.data(), profile.size()};
    WebPData assembled{};
    const bool ok = WebPMuxSetChunk(mux, "ICCP", &icc, 0) == WEBP_MUX_OK &&
                    WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    // The assembled file is memory of its own, so the mux can go before it is written.
    // WebPDataClear then frees it, and does nothing to the zeroed value left by a failure.
    WebPMuxDelete(mux);
    if (ok && std::fwrite(assembled.bytes, 1, assembled.size, run.file) != assembled.size)
        run.writeFailed = true;
    WebPDataClear(&assembled);
    return ok && !run.writeFailed;
}

int OnProgress(int percent, const WebPPicture* picture) {
    // Uses user_data, which is the WriteRun whichever writer is installed. Returning 0 makes
    // WebPEncode stop and fail.
    auto* run = static_cast<WriteRun*>(picture->user_data);
    if (run->progress && !run->progress->Step(percent, 100)) {
        run->cancelled = true;
        return 0;
    }
    return 1;
}

} // namespace

bool ReadHeader(FILE* file, int& width, int& height) {
    width = height = 0;
    std::vector<uint8_t> buffer(kHeaderBytes);
    uint8_t* b = buffer.data();
    // A first small read turns away other file types before the larger one. At least 16 bytes are
    // needed, which covers the RIFF and WEBP marks at bytes 0 and 8.
    const size_t got = std::fread(b, 1, 32, file);
    if (got < 16 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WEBP", 4) != 0)
        return false;
    const size_t more = std::fread(b + got, 1, kHeaderBytes - got, file);
    WebPBitstreamFeatures features;
    // A file with the right marks but unreadable features still counts as WebP: the result is true
    // with a size of 0 x 0.
    if (WebPGetFeatures(b, got + more, &features) == VP8_STATUS_OK) {
        width = features.width;
        height = features.height;
    }
    return true;
}

CoreResult Decode(FILE* file, DIBImage& image, uint32_t backgroundRgb, CoreProgress* progress) {
    // The memory ceiling from the header, before the file is read whole.
    const long long start = ftello(file);
    int width = 0, height = 0;
    // Only TooLarge ends the decode here. A header that gives no size goes on to the full check
    // below, which can name the error.
    if (start >= 0 && ReadHeader(file, width, height) &&
        CheckPictureSize(width, height, 24) == PictureSize::TooLarge)
        return CoreResult::NoMemory();
    // ReadHeader has moved the stream, and ReadWhole starts at the current position, so it must be
    // put back first.
    if (start < 0 || fseeko(file, start, SEEK_SET) != 0)
        return CoreResult::Fail("WebP: Read error");
    Block data;
    size_t size = 0;
    CoreResult read = ReadWhole(file, data, size);
    if (!read.Ok()) return read;
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data.bytes, size, &features);
    if (status != VP8_STATUS_OK) return FromStatus(status);
    // Checked again on the whole file, because the probe saw at most 64 KB and may have found no
    // size.
    switch (CheckPictureSize(features.width, features.height, 24)) {
    case PictureSize::Ok:
        break;
    case PictureSize::Invalid:
        return CoreResult::Fail("WebP: Invalid image size");
    case PictureSize::TooLarge:
        return CoreResult::NoMemory();
    }
    image.SetNaturalSize(features.width, features.height);
    const int page = image.PageToRead();
    // An animation goes to DecodeFrame even for frame 0, which creates and locks the picture
    // itself; a still picture gets both from the code below.
    if (features.has_animation) {
        CoreResult frame = DecodeFrame(data.bytes, size, features.width, features.height, page,
                                       image, backgroundRgb, progress);
        if (frame.Ok()) KeepProfile(data.bytes, size, image);
        return frame;
    }
    if (page > 0)
        return CoreResult::Fail("WebP: The file has no frame " + std::to_string(page + 1));
    if (!image.Create(features.width, features.height, true)) return CoreResult::NoMemory();
    ImageLock lock(image);
    if (!lock.held) return CoreResult::NoMemory();
    KeepProfile(data.bytes, size, image);
    return DecodeStill(data.bytes, size, features.has_alpha != 0, image, backgroundRgb, progress);
}

CoreResult Encode(DIBImage& image, FILE* file, const WriteOptions& options,
                  CoreProgress* progress) {
    const int width = image.Width(), height = image.Height();
    if (width > kMaxSide || height > kMaxSide)
        return CoreResult::Fail("WebP files hold at most 16383 x 16383 pixels");
    WebPConfig config;
    if (!WebPConfigInit(&config)) return CoreResult::Fail("Error writing WebP file");
    // Out-of-range settings are pulled in rather than refused: 0 becomes 1 and 150 becomes 100.
    config.quality = float(std::clamp(options.quality, 1, 100));
    config.lossless = options.lossless ? 1 : 0;
    if (!WebPValidateConfig(&config)) return CoreResult::Fail("Error writing WebP file");

    ImageLock lock(image);
    if (!lock.held) return CoreResult::NoMemory();
    // The picture's rows in blue, green, red order: a palette picture's through its
    // colours (indices beyond the table as colour 0).
    const uint8_t* top = image.RowPtr(0);
    // The picture is stored bottom-up, so a true-colour one is read from its top row with a
    // negative stride and needs no copy.
    int stride = -int(image.RowBytes());
    Block expanded;
    if (!image.IsTrueColor()) {
        const uint64_t rowBytes = uint64_t(width) * 3;
        if (!expanded.Alloc(rowBytes * uint64_t(height))) return CoreResult::NoMemory();
        RGBQUAD colors[256] = {};
        const int n = image.NumColors();
        std::memcpy(colors, image.ColorsPtr(), size_t(n) * sizeof(RGBQUAD));
        // Pixel bytes can reach 255 whatever the table's size. With 16 colours, index 200 finds a
        // copy of colour 0 instead of reading past the table.
        for (int i = n; i < 256; ++i)
            colors[i] = colors[0];
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = image.RowPtr(y);
            uint8_t* dst = expanded.bytes + rowBytes * uint64_t(y);
            for (int x = 0; x < width; ++x, dst += 3) {
                const RGBQUAD& c = colors[src[x]];
                dst[0] = c.rgbBlue, dst[1] = c.rgbGreen, dst[2] = c.rgbRed;
            }
        }
        // The expanded copy is written top row first, so from here on the stride is positive and
        // without padding.
        top = expanded.bytes;
        stride = int(rowBytes);
    }

    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return CoreResult::Fail("Error writing WebP file");
    picture.width = width;
    picture.height = height;
    // Must be set before the import, which converts the pixels to ARGB or to YUV according to it.
    // Lossless coding works on ARGB; a lossy picture goes straight to YUV.
    picture.use_argb = config.lossless;
    WriteRun run;
    run.file = file;
    run.progress = progress;
    // A file with a colour profile is put together in memory: the profile's chunk goes
    // before the picture's.
    const std::vector<uint8_t>& profile = image.Metadata().iccProfile;
    std::vector<uint8_t> stream;
    // Without a profile the encoder writes directly to the file; with one, nothing reaches the
    // file until WriteWithProfile has assembled it.
    picture.writer = profile.empty() ? WriteBytes : KeepBytes;
    picture.custom_ptr = profile.empty() ? static_cast<void*>(&run) : &stream;
    picture.progress_hook = OnProgress;
    picture.user_data = &run;
    if (!WebPPictureImportBGR(&picture, top, stride)) {
        WebPPictureFree(&picture);
        return CoreResult::NoMemory();
    }
    // The import made its own copy of the pixels. Both callbacks run inside this call, so `run`
    // and `stream` have to live at least until it returns.
    const bool ok = WebPEncode(&config, &picture) != 0;
    const WebPEncodingError error = picture.error_code;
    WebPPictureFree(&picture);
    if (ok && !profile.empty() && !WriteWithProfile(stream, profile, run))
        return CoreResult::Fail("Error writing WebP file");
    if (ok) return {};
    // A cancel also comes back as a failed encode, so it is sorted out first and reported as
    // stopped, not as an error. A failed write has no case of its own and ends in the general
    // message.
    if (run.cancelled || error == VP8_ENC_ERROR_USER_ABORT) return CoreResult::Stopped();
    if (error == VP8_ENC_ERROR_OUT_OF_MEMORY || error == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY)
        return CoreResult::NoMemory();
    return CoreResult::Fail("Error writing WebP file");
}

} // namespace WebpCore
