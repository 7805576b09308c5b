// TIFF writing: one row per strip, uncompressed (type 9) or LZW (type 10). True colour
// as 8-bit RGB; palette images as 1, 4 or 8 bits, grey only when the table is exactly
// the grey ramp of that depth, otherwise with a colour map.
//
// LZW rows of a large picture are compressed on several threads, each with an
// in-memory libtiff handle of the same layout; the calling thread puts the compressed
// rows into the file in order with TIFFWriteRawStrip, so the file is the same as one
// written row by row.
#include "codecs/tiff_codec.h"

#include "base/global_blocks.h"
#include "codecs/tiff_internal.h"
#include "platform/cpu_count.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TiffCodec {
using namespace detail;

namespace {

// What a row of the file holds, and how it is made from a picture row.
struct RowFormat {
    const DIBImage* image = nullptr;
    int width = 0, height = 0;
    bool trueColor = false;
    int bits = 8, numColors = 0;
    uint64_t rowBytes = 0;

    // Thread-safe: reads the (locked) image, writes only `dst`.
    void Convert(int y, uint8_t* dst) const {
        const uint8_t* src = image->RowPtr(y);
        if (trueColor) {
            for (int x = 0; x < width; ++x, src += 3, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            return;
        }
        // Indices beyond the colour count would spill into neighbouring pixels.
        std::memset(dst, 0, size_t(rowBytes));
        for (int x = 0; x < width; ++x) {
            const uint8_t v = src[x] < numColors ? src[x] : 0;
            if (bits == 8)
                dst[x] = v;
            else if (bits == 4)
                dst[x >> 1] |= uint8_t(x & 1 ? v : v << 4);
            else
                dst[x >> 3] |= uint8_t(v << (7 - (x & 7)));
        }
    }
};

// One write: plain state of its own, so that writes may run at once.
struct WriteRun {
    CodecRun* codec = nullptr;
    TIFF* tif = nullptr;
    bool cancelled = false;
    HGLOBAL block = nullptr;
    LibraryMessages messages{};
};

[[noreturn]] void WriteFail(WriteRun& wr, const char* text) {
    wr.codec->WarnText(text);
    throw CodecAbort{};
}

// A library call failed: libtiff's own text, or ours when it gave none.
[[noreturn]] void WriteFailLibrary(WriteRun& wr, const char* fallback) {
    WriteFail(wr, wr.messages.have ? wr.messages.text : fallback);
}

[[noreturn]] void WriteOutOfMemory(WriteRun& wr) {
    wr.codec->OutOfMemory();
    throw CodecAbort{};
}

[[noreturn]] void CancelWrite(WriteRun& wr) {
    wr.cancelled = true;
    throw CodecAbort{};
}

// Progress every 32 rows, polling in between.
void RowProgress(WriteRun& wr, int y, int height) {
    if (y % 32 == 0) {
        if (!wr.codec->Step(y, height)) CancelWrite(wr);
    } else if (!wr.codec->Poll()) {
        CancelWrite(wr);
    }
}

// Grey output is exact only when entry i is i * 255 / (2^bits - 1) for every colour.
bool IsGreyRamp(const RGBQUAD* colors, int n, int bits) {
    const int top = (1 << bits) - 1;
    for (int i = 0; i < n; ++i) {
        const RGBQUAD& c = colors[i];
        if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue || c.rgbRed != i * 255 / top)
            return false;
    }
    return true;
}

// The fields of the file; the same for the file and for the in-memory encoders.
bool SetFields(TIFF* tif, const RowFormat& f, uint16_t compression, const RGBQUAD* colors) {
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(f.width)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(f.height)) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, compression) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(1)) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (!ok) return false;
    // LZW finds few repeats in the samples of a photograph, many in the differences of
    // neighbouring samples: 8-bit colour and grey are written with the horizontal
    // differencing predictor. Palette indices are no intensities to take differences of.
    auto predict = [&] {
        return compression != COMPRESSION_LZW ||
               TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    };
    if (f.trueColor)
        return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
               TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3)) &&
               TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8)) && predict();
    if (!TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1)) ||
        !TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(f.bits)))
        return false;
    if (IsGreyRamp(colors, f.numColors, f.bits))
        return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
               (f.bits != 8 || predict());
    // byte * 257 maps back to the exact byte by either rule readers use (>> 8, or
    // * 255 / 65535).
    uint16_t red[256]{}, green[256]{}, blue[256]{};
    for (int i = 0; i < f.numColors; ++i) {
        red[i] = uint16_t(colors[i].rgbRed * 257);
        green[i] = uint16_t(colors[i].rgbGreen * 257);
        blue[i] = uint16_t(colors[i].rgbBlue * 257);
    }
    return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE) &&
           TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
}

void WriteRowsInOrder(WriteRun& wr, const RowFormat& f, uint16_t compression) {
    auto* line = static_cast<uint8_t*>(AllocLockedBlock(f.rowBytes, wr.block));
    if (!line) WriteOutOfMemory(wr);
    for (int y = 0; y < f.height; ++y) {
        RowProgress(wr, y, f.height);
        f.Convert(y, line);
        // An uncompressed one-row strip is the row itself: no need for libtiff's copy.
        tmsize_t done = compression == COMPRESSION_NONE
                            ? TIFFWriteRawStrip(wr.tif, uint32_t(y), line, tmsize_t(f.rowBytes))
                            : TIFFWriteScanline(wr.tif, line, uint32_t(y), 0);
        if (done < 0) WriteFailLibrary(wr, "TIFF: Write error");
    }
}

// --- LZW on several threads ----------------------------------------------------------

// The in-memory file of one encoder: everything libtiff writes between the start and
// the end of one TIFFWriteEncodedStrip is that strip's compressed data.
struct Capture {
    std::vector<uint8_t>* into = nullptr;
    uint64_t offset = 0, end = 0;
    bool failed = false;
};

tmsize_t CaptureWrite(thandle_t h, void* data, tmsize_t n) {
    auto* c = static_cast<Capture*>(h);
    if (n < 0) return 0;
    if (c->into) {
        try {
            const auto* p = static_cast<const uint8_t*>(data);
            c->into->insert(c->into->end(), p, p + n);
        } catch (...) { // never through libtiff's frames
            c->failed = true;
            return 0;
        }
    }
    c->offset += uint64_t(n);
    c->end = std::max(c->end, c->offset);
    return n;
}
toff_t CaptureSeek(thandle_t h, toff_t off, int whence) {
    auto* c = static_cast<Capture*>(h);
    c->offset = whence == SEEK_END ? c->end + off : whence == SEEK_CUR ? c->offset + off : off;
    return c->offset;
}
tmsize_t CaptureRead(thandle_t, void*, tmsize_t) {
    return 0;
}
int CaptureClose(thandle_t) {
    return 0;
}
toff_t CaptureSize(thandle_t h) {
    return static_cast<Capture*>(h)->end;
}

struct Encoder {
    Capture capture;
    LibraryMessages messages{};
    TIFF* tif = nullptr;
    std::vector<uint8_t> line;
    std::thread thread;
    std::atomic<bool> failed{false};
};

struct RowSlot {
    std::vector<uint8_t> data;
    std::atomic<bool> ready{false};
};

struct EncodeShared {
    const RowFormat* format = nullptr;
    std::vector<RowSlot> slots;
    std::atomic<int> next{0};
    std::atomic<int> written{0}; // rows in the file so far
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable rowReady, roomFree;
    static constexpr int kWindow = 256; // rows compressed ahead of the file
};

void Encode(EncodeShared& s, Encoder& e) {
    const RowFormat& f = *s.format;
    for (;;) {
        const int y = s.next.fetch_add(1);
        if (y >= f.height) break;
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.roomFree.wait(lock, [&] { return s.stop || y < s.written + EncodeShared::kWindow; });
        }
        if (s.stop) break;
        f.Convert(y, e.line.data());
        e.capture.into = &s.slots[size_t(y)].data;
        const bool ok =
            TIFFWriteEncodedStrip(e.tif, uint32_t(y), e.line.data(), tmsize_t(f.rowBytes)) >= 0 &&
            !e.capture.failed;
        e.capture.into = nullptr;
        if (!ok) {
            e.failed = true;
            s.stop = true;
        }
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.slots[size_t(y)].ready = true;
        }
        s.rowReady.notify_all();
        if (!ok) break;
    }
    s.roomFree.notify_all();
    s.rowReady.notify_all();
}

unsigned EncoderThreads(const RowFormat& f, uint16_t compression) {
    if (compression != COMPRESSION_LZW || f.height < 64 ||
        uint64_t(f.width) * uint64_t(f.height) < (uint64_t(1) << 16))
        return 1;
    return std::clamp<unsigned>(unsigned(UsableCpuCount()), 1, 8);
}

void WriteRowsInParallel(WriteRun& wr, const RowFormat& f, const RGBQUAD* colors,
                         unsigned threads) {
    EncodeShared s;
    s.format = &f;
    s.slots = std::vector<RowSlot>(size_t(f.height));
    std::vector<std::unique_ptr<Encoder>> encoders;
    bool outOfMemory = false;
    for (unsigned i = 0; i < threads; ++i) {
        auto e = std::make_unique<Encoder>();
        ClientIo io;
        io.handle = &e->capture;
        io.read = CaptureRead;
        io.write = CaptureWrite;
        io.seek = CaptureSeek;
        io.close = CaptureClose;
        io.size = CaptureSize;
        io.map = [](thandle_t, void**, toff_t*) { return 0; };
        io.unmap = [](thandle_t, void*, toff_t) {};
        e->tif = OpenTiffClient("row encoder", "w", io, e->messages);
        try {
            e->line.resize(size_t(f.rowBytes));
        } catch (...) {
            outOfMemory = true;
        }
        bool ok = e->tif && SetFields(e->tif, f, COMPRESSION_LZW, colors);
        encoders.push_back(std::move(e));
        if (!ok || outOfMemory) break;
    }
    auto cleanup = [&] {
        s.stop = true;
        s.roomFree.notify_all();
        for (auto& e : encoders)
            if (e->thread.joinable()) e->thread.join();
        // The encoders' files are thrown away: no directory is ever written for them.
        for (auto& e : encoders)
            if (e->tif) TIFFCleanup(e->tif);
    };
    if (outOfMemory || !encoders.back()->tif || encoders.size() < threads) {
        LibraryMessages m = encoders.back()->messages;
        cleanup();
        if (outOfMemory) WriteOutOfMemory(wr);
        WriteFail(wr, m.have ? m.text : "TIFF: Cannot set a field");
    }
    for (auto& e : encoders)
        e->thread = std::thread(Encode, std::ref(s), std::ref(*e));

    int y = 0;
    try {
        for (; y < f.height; ++y) {
            RowProgress(wr, y, f.height);
            RowSlot& slot = s.slots[size_t(y)];
            {
                std::unique_lock<std::mutex> lock(s.mutex);
                s.rowReady.wait(lock, [&] { return slot.ready.load() || s.stop.load(); });
            }
            if (!slot.ready) break; // an encoder failed before reaching this row
            bool encoderFailed = false;
            for (auto& e : encoders)
                encoderFailed |= e->failed;
            if (encoderFailed) break;
            if (TIFFWriteRawStrip(wr.tif, uint32_t(y), slot.data.data(),
                                  tmsize_t(slot.data.size())) < 0)
                WriteFailLibrary(wr, "TIFF: Write error");
            std::vector<uint8_t>().swap(slot.data);
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.written = y + 1;
            }
            s.roomFree.notify_all();
        }
    } catch (const CodecAbort&) {
        cleanup();
        throw;
    }
    LibraryMessages failure{};
    bool failed = false;
    for (auto& e : encoders)
        if (e->failed && !failed) {
            failed = true;
            failure = e->messages;
            if (e->capture.failed) outOfMemory = true;
        }
    cleanup();
    if (outOfMemory) WriteOutOfMemory(wr);
    if (failed || y < f.height) WriteFail(wr, failure.have ? failure.text : "TIFF: Write error");
}

void WriteBody(WriteRun& wr, DIBImage& image, TiffOutputFile& out) {
    if (!out.Open(wr.codec->Path())) {
        if (out.Error() == ENOMEM) WriteOutOfMemory(wr);
        WriteFail(wr, ("Cannot create:\n\n" + wr.codec->Name()).c_str());
    }
    wr.tif = OpenTiffClient(wr.codec->Path(), "w", out.Io(), wr.messages);
    if (!wr.tif) WriteFailLibrary(wr, "TIFF: Cannot create file");
    wr.codec->BeginProgress();

    RowFormat f;
    f.image = &image;
    image.GetSize(f.width, f.height);
    f.trueColor = image.IsTrueColor();
    RGBQUAD colors[256]{};
    if (f.trueColor) {
        f.rowBytes = uint64_t(f.width) * 3;
    } else {
        f.numColors = image.NumColors();
        f.bits = f.numColors > 16 ? 8 : f.numColors >= 3 ? 4 : 1;
        image.GetColorTable(colors);
        f.rowBytes = (uint64_t(f.width) * uint64_t(f.bits) + 7) / 8;
    }
    const uint16_t compression = image.FileType() == kTypeTiff ? COMPRESSION_NONE : COMPRESSION_LZW;
    if (!SetFields(wr.tif, f, compression, colors))
        WriteFailLibrary(wr, "TIFF: Cannot set a field");
    // The RGB profile the colours are in, for an RGB or palette file (not a grey one).
    const std::vector<uint8_t>& profile = image.Metadata().iccProfile;
    if (!profile.empty() && (f.trueColor || !IsGreyRamp(colors, f.numColors, f.bits)) &&
        !TIFFSetField(wr.tif, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.data()))
        WriteFailLibrary(wr, "TIFF: Cannot set a field");

    const unsigned threads = EncoderThreads(f, compression);
    if (threads > 1)
        WriteRowsInParallel(wr, f, colors, threads);
    else
        WriteRowsInOrder(wr, f, compression);
    // The directory goes out here, and the buffer with it: a full disk shows up now.
    if (!TIFFFlush(wr.tif)) WriteFailLibrary(wr, "TIFF: Write error");
    CloseTiff(wr.tif);
    if (!out.Finish()) {
        char text[300];
        std::snprintf(text, sizeof text, "TIFF: Write error (%s)", std::strerror(out.Error()));
        WriteFail(wr, text);
    }
}
} // namespace

bool Write(CodecRun& run) {
    DIBImage& image = run.Image();
    if (!image.Lock()) {
        run.OutOfMemory();
        std::remove(run.Path());
        return false;
    }
    auto state = std::make_unique<WriteRun>();
    WriteRun& wr = *state;
    wr.codec = &run;
    bool ok = true;
    {
        TiffOutputFile out;
        try {
            WriteBody(wr, image, out);
        } catch (const CodecAbort&) {
            ok = false;
        }
        CloseTiff(wr.tif);
    }
    FreeLockedBlock(wr.block);
    run.EndProgress();
    image.Unlock();
    if (!ok) std::remove(run.Path());
    return ok;
}

} // namespace TiffCodec
