// GIF files: one image of a GIF87a or GIF89a file (the first, or the one the picture
// asks for) read into an 8-bit palette image, and a palette image written as a
// single-image GIF, optionally interlaced.
// The LZW coder itself is in gif_lzw.cpp.
#include "codecs/gif_codec.h"

#include "codecs/gif_lzw.h"
#include "color/quantizer.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GifCodec {

namespace {

// Rows between two progress updates; the rows in between only poll for messages, so a cancel is
// still noticed on each row.
constexpr int kProgressPeriod = 32;
constexpr size_t kStreamBuffer = 64 * 1024;

// State of a read.
struct ReadState {
    DIBImage* image = nullptr;
    FILE* file = nullptr;
    // True while there is something to clean up. AbortRead clears it first, and does nothing when
    // it is already false.
    bool active = false;
    bool quiet = false;
    // Set when Read opened the stream; a preview borrows the caller's stream and must leave it
    // open.
    bool ownsFile = false;
    bool locked = false;
    bool progress = false;
    // A question the user has answered with OK is not asked again in the same file:
    // a damaged file can hold thousands of bad bytes or codes.
    bool askedBogusChar = false;
    // Kept apart from the question about stray bytes, so that accepting one kind of damage does
    // not silence the other.
    bool askedCorruptData = false;
};

// State of a write.
struct WriteState {
    DIBImage* image = nullptr;
    // Empty when the picture already has a palette; AbortWrite relies on this to know which image
    // the second lock belongs to.
    std::unique_ptr<DIBImage> temp; // palette copy of a true-colour picture
    FILE* file = nullptr;
    // Copy of the output path, kept so that AbortWrite can delete the partial file.
    std::string path;
    bool active = false;
    bool imageLocked = false;
    bool tempLocked = false;
    bool progress = false;
};

// Picture row of output or input row i of an interlaced image (passes of rows 8k, 8k+4,
// 4k+2 and 2k+1).
int InterlacedRow(int i, int height) {
    // r1, r2 and r3 are the running row counts at the end of the first three passes. For height 10
    // they are 2, 3 and 5, so the rows come as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. For
    // small heights a pass may be empty, and its test then never matches.
    int r1 = (height + 7) / 8;
    int r2 = r1 + (height + 3) / 8;
    int r3 = r2 + (height + 1) / 4;
    if (i < r1) return 8 * i;
    if (i < r2) return 8 * (i - r1) + 4;
    if (i < r3) return 4 * (i - r2) + 2;
    return 2 * (i - r3) + 1;
}

// One read or write: its state and the LZW coder's.
class Session {
  public:
    explicit Session(CodecRun& r) : run(r) {}

    CodecRun& run;
    ReadState reading;
    WriteState writing;
    RGBQUAD staging[256]; // the file's colours before the image exists
    giflzw::Decoder decoder;
    giflzw::Encoder encoder;
    std::vector<uint8_t> rowScratch;
    std::vector<char> streamBuffer;

    // --- Error exit --------------------------------------------------------------------

    [[noreturn]] void Unwind() {
        if (reading.active) AbortRead();
        if (writing.active) AbortWrite();
        throw CodecAbort{};
    }

    [[noreturn]] __attribute__((format(printf, 2, 3))) void CodecError(const char* format, ...) {
        bool quiet = reading.active && reading.quiet;
        if (!quiet) {
            char text[300];
            va_list args;
            va_start(args, format);
            std::vsnprintf(text, sizeof text, format, args);
            va_end(args);
            run.WarnText(text);
        }
        Unwind();
    }

    [[noreturn]] void OutOfMemory() {
        if (!(reading.active && reading.quiet)) run.OutOfMemory();
        Unwind();
    }

    // A question during a read: OK goes on, Cancel ends the read without another message.
    __attribute__((format(printf, 3, 4))) void CodecWarning(bool& asked, const char* format, ...) {
        if (reading.quiet || asked) return;
        char text[300];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (!run.Ask("%s\n\nDo you want to continue ?", text)) AbortRead();
        asked = true;
    }

    static void LzwFault(void* context, giflzw::Fault fault) {
        static_cast<Session*>(context)->Fault(fault);
    }

    void Fault(giflzw::Fault fault) {
        switch (fault) {
        case giflzw::Fault::PrematureEof:
            CodecError("Premature EOF in GIF file");
        case giflzw::Fault::CorruptCode:
            CodecWarning(reading.askedCorruptData, "Corrupt data in GIF file");
            return;
        case giflzw::Fault::BrokenChain:
            CodecError("Corrupt data in GIF file");
        case giflzw::Fault::WriteError:
            CodecError("Output file write error");
        }
    }

    // --- Reading -----------------------------------------------------------------------

    int ReadByte() {
        int c = std::getc(reading.file);
        if (c == EOF) CodecError("Premature EOF in GIF file");
        return c;
    }

    void ReadBytes(uint8_t* dst, size_t n) {
        if (std::fread(dst, 1, n, reading.file) != n) CodecError("Premature EOF in GIF file");
    }

    void ReadColorTable(int n) {
        uint8_t rgb[3 * 256];
        ReadBytes(rgb, size_t(3 * n));
        for (int i = 0; i < n; ++i)
            staging[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    }

    // Files without any colour table show a grey ramp, never the colours of the file
    // read before.
    void FillGreyRamp(int n) {
        for (int i = 0; i < n; ++i) {
            uint8_t v = uint8_t(n > 1 ? i * 255 / (n - 1) : 0);
            staging[i] = RGBQUAD{v, v, v, 0};
        }
    }

    // A graphic control extension: its index byte is the transparent colour only when the
    // packed byte says so.
    void ReadControlExtension(int& background, bool& transparent) {
        uint8_t block[256];
        int count;
        while ((count = giflzw::Decoder::ReadSubBlock(reading.file, block, LzwFault, this)) != 0) {
            if (count == 4 && (block[0] & 0x01)) {
                background = block[3];
                transparent = true;
            }
        }
    }

    // An image passed over: its descriptor, colour table and data.
    void SkipImage() {
        uint8_t descriptor[9];
        ReadBytes(descriptor, 9);
        if (descriptor[8] & 0x80) {
            uint8_t table[3 * 256];
            ReadBytes(table, size_t(3) << (1 + (descriptor[8] & 7)));
        }
        ReadByte(); // code size
        giflzw::Decoder::SkipSubBlocks(reading.file, LzwFault, this);
    }

    void ReadImage(DIBImage& image) {
        FILE* f = reading.file;
        uint8_t signature[6];
        if (std::fread(signature, 1, 6, f) != 6 || std::memcmp(signature, "GIF", 3) != 0)
            CodecError("Not a GIF file");
        if (std::memcmp(signature + 3, "87a", 3) != 0 &&
            std::memcmp(signature + 3, "89a", 3) != 0) {
            bool once = false;
            CodecWarning(once, "Unexpected GIF version number '%c%c%c'", signature[3], signature[4],
                         signature[5]);
        }
        bool is89a = signature[4] != '7';

        uint8_t screen[7];
        if (std::fread(screen, 1, 7, f) != 7) CodecError("Short file");
        int colors = 2 << (screen[4] & 7);
        FillGreyRamp(colors);
        if (screen[4] & 0x80) ReadColorTable(colors);
        int background = screen[5];
        bool transparent = false;

        // Frame N is read as the first one is: the image itself with its own colours, not
        // composed over the frames before it.
        int skip = image.PageToRead();
        for (;;) {
            int c = ReadByte();
            if (c == ';') CodecError("Too few images in GIF file");
            if (c == ',' && skip == 0) break;
            if (c == ',') {
                SkipImage();
                --skip;
                // A control extension speaks for the image after it only.
                background = screen[5];
                transparent = false;
                continue;
            }
            if (c == '!') {
                int label = ReadByte();
                if (label == 0xF9 && is89a)
                    ReadControlExtension(background, transparent);
                else
                    giflzw::Decoder::SkipSubBlocks(f, LzwFault, this);
                continue;
            }
            CodecWarning(reading.askedBogusChar, "Bogus input char 0x%02x, ignoring", c);
        }

        uint8_t descriptor[9];
        ReadBytes(descriptor, 9);
        int width = GetLE16(descriptor + 4), height = GetLE16(descriptor + 6);
        bool interlaced = descriptor[8] & 0x40;
        if (width < 1 || height < 1) CodecError("Not a GIF file");
        // The logical screen plays no part: the picture is the image, whatever screen the
        // file declares (0 x 0 included). Its size is bounded by the memory ceiling below.
        if (descriptor[8] & 0x80) {
            colors = 2 << (descriptor[8] & 7);
            ReadColorTable(colors);
        }
        int codeSize = ReadByte();
        if (codeSize < 2 || codeSize > 11) CodecError("Bogus codesize %d", codeSize);

        // Reduction to the fixed 16-colour palette while reading.
        bool quantize = settings.NeedQuantizeRead && settings.UseSysPalette;
        bool dither = quantize && settings.UseDithering;
        std::unique_ptr<Quantizer> quantizer;
        if (quantize) {
            quantizer = std::make_unique<Quantizer>();
            if (!quantizer->Ready()) OutOfMemory();
        }
        int imageColors = quantize ? quantizer->UseVga16Palette() : colors;

        image.SetNaturalSize(width, height);
        if (!DibSizeAcceptable(width, height, 8)) OutOfMemory();
        if (!image.Create(width, height, false, quantize ? quantizer->ColorMap() : staging,
                          imageColors, 0))
            OutOfMemory();
        if (quantize) {
            if (!run.AllocRowBuffer(width, false)) OutOfMemory();
            quantizer->SetSourcePalette(staging, colors);
            if (dither) {
                if (!quantizer->PrepareDither(width)) OutOfMemory();
                quantizer->ResetDither();
            }
        }
        image.SetFileType(is89a ? kTypeGif89 : kTypeGif87);
        image.SetBackgroundIndex(background);
        image.SetFromOpaqueGif(!transparent);

        if (!image.Lock()) OutOfMemory();
        reading.locked = true;
        uint8_t* bits = image.BitsPtr();
        uint64_t stride = image.RowBytes();
        if (!reading.quiet) {
            run.BeginProgress();
            reading.progress = true;
        }
        decoder.Start(f, codeSize, colors, LzwFault, this);
        uint8_t* rowBuffer = run.RowBuffer();
        for (int i = 0; i < height; ++i) {
            if (!reading.quiet) {
                if (i % kProgressPeriod == 0) {
                    if (!run.Step(i, height)) AbortRead();
                } else if (!run.Poll()) {
                    AbortRead();
                }
            }
            int y = interlaced ? InterlacedRow(i, height) : i;
            uint8_t* dst = bits + uint64_t(height - 1 - y) * stride;
            if (quantize) {
                decoder.DecodePixels(rowBuffer, width);
                if (dither)
                    quantizer->DitherIndexRow(rowBuffer, dst, width);
                else
                    quantizer->MapIndexRow(rowBuffer, dst, width);
            } else {
                decoder.DecodePixels(dst, width);
            }
        }

        run.FreeRowBuffer();
        image.Unlock();
        reading.locked = false;
        if (reading.progress) run.EndProgress();
        reading.progress = false;
        if (reading.ownsFile) std::fclose(f);
        reading.file = nullptr;
        reading.active = false;
    }

    void BeginRead(DIBImage& image, FILE* file, bool quiet, bool ownsFile) {
        reading = ReadState{};
        reading.image = &image;
        reading.file = file;
        reading.quiet = quiet;
        reading.ownsFile = ownsFile;
        reading.active = true;
    }

    // --- Writing -----------------------------------------------------------------------

    void Put(const void* bytes, size_t n) {
        if (std::fwrite(bytes, 1, n, writing.file) != n) CodecError("Output file write error");
    }

    void WriteImage(DIBImage& image, DIBImage& written, bool converted) {
        int width = 0, height = 0;
        written.GetSize(width, height);
        int numColors = written.NumColors();
        int b = 1;
        while ((1 << b) < numColors)
            ++b;
        int tableSize = 1 << b;
        int minCodeSize = b == 1 ? 2 : b;
        int background = written.BackgroundIndex();

        uint8_t header[13];
        std::memcpy(header, image.FileType() == kTypeGif87 ? "GIF87a" : "GIF89a", 6);
        PutLE16(header + 6, uint16_t(width));
        PutLE16(header + 8, uint16_t(height));
        header[10] = uint8_t(0x80 | (b - 1) << 4 | (b - 1));
        header[11] = uint8_t(background);
        header[12] = 0;
        Put(header, sizeof header);

        uint8_t table[3 * 256] = {};
        const RGBQUAD* colors = written.ColorsPtr();
        for (int i = 0; i < numColors; ++i) {
            table[3 * i] = colors[i].rgbRed;
            table[3 * i + 1] = colors[i].rgbGreen;
            table[3 * i + 2] = colors[i].rgbBlue;
        }
        Put(table, size_t(3 * tableSize));

        if (!converted && image.FileType() == kTypeGif89) {
            // A picture read from a GIF without transparency stays opaque; any other palette
            // picture saved as GIF89a gets its background colour as the transparent one.
            bool opaque = image.FromOpaqueGif();
            uint8_t control[8] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, uint8_t(background), 0x00};
            if (opaque) control[3] = control[6] = 0;
            Put(control, sizeof control);
        }

        bool interlaced = settings.SaveGifInterlaced != 0;
        uint8_t descriptor[11] = {0x2C, 0, 0, 0, 0};
        PutLE16(descriptor + 5, uint16_t(width));
        PutLE16(descriptor + 7, uint16_t(height));
        descriptor[9] = interlaced ? 0x40 : 0x00;
        descriptor[10] = uint8_t(minCodeSize);
        Put(descriptor, sizeof descriptor);

        encoder.StartEncoder(writing.file, minCodeSize + 1, LzwFault, this);
        const uint8_t* bits = written.BitsPtr();
        uint64_t stride = written.RowBytes();
        // Indices beyond the table would be codes of the string table.
        uint8_t mask = uint8_t(tableSize - 1);
        rowScratch.assign(size_t(width) + 16, 0);
        for (int i = 0; i < height; ++i) {
            if (i % kProgressPeriod == 0) {
                if (!run.Step(i, height)) AbortWrite();
            } else if (!run.Poll()) {
                AbortWrite();
            }
            int y = interlaced ? InterlacedRow(i, height) : i;
            const uint8_t* row = bits + uint64_t(height - 1 - y) * stride;
            if (tableSize < 256) {
                for (int x = 0; x < width; ++x)
                    rowScratch[x] = row[x] & mask;
                row = rowScratch.data();
            }
            encoder.EncodePixels(row, width);
        }
        encoder.FinishEncoder();
        const uint8_t trailer[2] = {0x00, 0x3B};
        Put(trailer, sizeof trailer);
        if (std::fflush(writing.file) != 0 || std::ferror(writing.file))
            CodecError("Output file write error");

        written.Unlock();
        writing.tempLocked = false;
        image.Unlock();
        writing.imageLocked = false;
        writing.temp.reset();
        run.EndProgress();
        writing.progress = false;
        FILE* f = writing.file;
        writing.file = nullptr;
        // A full disk may show only when the last buffer is written at close.
        if (std::fclose(f) != 0) CodecError("Output file write error");
        writing.active = false;
    }

    void AbortRead() {
        if (!reading.active) return;
        DIBImage& target = *reading.image;
        reading.active = false;
        run.FreeRowBuffer();
        if (reading.locked) target.Unlock();
        reading.locked = false;
        if (!reading.quiet) {
            if (reading.progress) run.EndProgress();
            if (reading.ownsFile && reading.file) std::fclose(reading.file);
        }
        reading.progress = false;
        reading.file = nullptr;
        throw CodecAbort{};
    }

    void AbortWrite() {
        if (!writing.active) return;
        DIBImage& target = *writing.image;
        writing.active = false;
        if (writing.tempLocked) {
            if (writing.temp)
                writing.temp->Unlock();
            else
                target.Unlock();
        }
        writing.tempLocked = false;
        if (writing.imageLocked) target.Unlock();
        writing.imageLocked = false;
        writing.temp.reset();
        if (writing.progress) run.EndProgress();
        writing.progress = false;
        if (writing.file) std::fclose(writing.file);
        writing.file = nullptr;
        std::remove(writing.path.c_str());
        throw CodecAbort{};
    }
};

int ProbeStream(FILE* f, DIBImage& image) {
    uint8_t signature[6], screen[7];
    if (std::fread(signature, 1, 6, f) != 6 || std::memcmp(signature, "GIF", 3) != 0) return 0;
    bool is89a = signature[4] == '9';
    const int type = is89a ? kTypeGif89 : kTypeGif87;
    // A file with a whole GIF signature that ends too soon is a damaged GIF: the reader
    // then says what is missing, rather than the file passing for an unknown type.
    const bool wholeSignature =
        std::memcmp(signature + 3, "87a", 3) == 0 || std::memcmp(signature + 3, "89a", 3) == 0;
    const int cut = wholeSignature ? type : 0;
    if (std::fread(screen, 1, 7, f) != 7) return cut;
    image.SetFileSize(GetLE16(screen), GetLE16(screen + 2));
    if ((screen[4] & 0x80) && std::fseek(f, 3L << (1 + (screen[4] & 7)), SEEK_CUR) != 0)
        return cut;
    for (;;) {
        int c = std::getc(f);
        if (c == EOF) return cut;
        if (c == ';') return 0;
        if (c == '!') {
            if (std::getc(f) == EOF) return cut;
            for (;;) {
                int count = std::getc(f);
                if (count == EOF) return cut;
                if (count == 0) break;
                if (std::fseek(f, count, SEEK_CUR) != 0) return cut;
            }
        } else if (c == ',') {
            uint8_t descriptor[9];
            if (std::fread(descriptor, 1, 9, f) != 9) return cut;
            image.SetFileSize(GetLE16(descriptor + 4), GetLE16(descriptor + 6));
            if ((descriptor[8] & 0x80) &&
                std::fseek(f, 3L << (1 + (descriptor[8] & 7)), SEEK_CUR) != 0)
                return cut;
            int codeSize = std::getc(f);
            if (codeSize == EOF) return cut;
            if (codeSize < 2 || codeSize > 11) return 0;
            return type;
        }
        // other bytes between blocks are passed over
    }
}

// Passes over sub-blocks up to the empty one; false when the file ends first. Read
// through rather than seeked over: a seek per block of 255 bytes drops the stream's
// buffer each time.
bool PassSubBlocks(FILE* f) {
    uint8_t block[255];
    for (;;) {
        const int count = std::getc(f);
        if (count == EOF) return false;
        if (count == 0) return true;
        if (std::fread(block, 1, size_t(count), f) != size_t(count)) return false;
    }
}

// The images of a file: its blocks walked, the image data passed over sub-block by
// sub-block; a file cut short counts the images begun.
int CountStream(FILE* f) {
    uint8_t header[13];
    if (std::fread(header, 1, 13, f) != 13 || std::memcmp(header, "GIF", 3) != 0) return 0;
    auto skip = [f](long n) { return std::fseek(f, n, SEEK_CUR) == 0; };
    auto skipSubBlocks = [f]() { return PassSubBlocks(f); };
    if ((header[10] & 0x80) && !skip(3L << (1 + (header[10] & 7)))) return 0;
    int images = 0;
    for (;;) {
        const int c = std::getc(f);
        if (c == EOF || c == ';') return images;
        if (c == '!') {
            if (std::getc(f) == EOF || !skipSubBlocks()) return images;
        } else if (c == ',') {
            uint8_t descriptor[9];
            if (std::fread(descriptor, 1, 9, f) != 9) return images;
            ++images;
            if ((descriptor[8] & 0x80) && !skip(3L << (1 + (descriptor[8] & 7)))) return images;
            if (std::getc(f) == EOF || !skipSubBlocks()) return images;
        }
        // other bytes between blocks are passed over, as the reader does
    }
}

// Image `page` of the file (0 the first) as the reader takes it: its size and the
// colours of its own table, or of the global one. False for anything the reader would
// warn about or refuse.
bool DescribeStream(FILE* f, int page, HeaderFacts& facts) {
    uint8_t header[13];
    if (std::fread(header, 1, 13, f) != 13 ||
        (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0))
        return false;
    auto skip = [f](long n) { return std::fseek(f, n, SEEK_CUR) == 0; };
    auto skipSubBlocks = [f]() { return PassSubBlocks(f); };
    int colors = 2 << (header[10] & 7);
    if ((header[10] & 0x80) && !skip(3L * colors)) return false;
    for (;;) {
        const int c = std::getc(f);
        if (c == '!') {
            if (std::getc(f) == EOF || !skipSubBlocks()) return false;
            continue;
        }
        if (c != ',') return false; // the end, or a stray byte the reader warns about
        uint8_t descriptor[9];
        if (std::fread(descriptor, 1, 9, f) != 9) return false;
        const bool local = descriptor[8] & 0x80;
        const int localColors = 2 << (descriptor[8] & 7);
        if (local && !skip(3L * localColors)) return false;
        const int codeSize = std::getc(f);
        if (page > 0) {
            --page;
            if (codeSize == EOF || !skipSubBlocks()) return false;
            continue;
        }
        facts.width = GetLE16(descriptor + 4);
        facts.height = GetLE16(descriptor + 6);
        facts.colors = local ? localColors : colors;
        // Its data is walked too: a file cut short inside it is left to the read.
        return facts.width >= 1 && facts.height >= 1 && codeSize >= 2 && codeSize <= 11 &&
               skipSubBlocks();
    }
}

} // namespace

// --- Entry points --------------------------------------------------------------------

bool Describe(CodecRun& run, HeaderFacts& facts) {
    if (settings.NeedQuantizeRead && settings.UseSysPalette) return false;
    CodecFile file;
    if (!file.OpenRead(run.Path())) return false;
    return DescribeStream(file.Stream(), run.Image().PageToRead(), facts);
}

int CountFrames(CodecRun& run) {
    CodecFile file;
    if (!file.OpenRead(run.Path())) return 0;
    return CountStream(file.Stream());
}

int Probe(CodecRun& run) {
    return ProbeFileWith(run, ProbeStream);
}

bool Read(CodecRun& run) {
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return false;
    auto session = std::make_unique<Session>(run);
    session->streamBuffer.resize(kStreamBuffer);
    std::setvbuf(f, session->streamBuffer.data(), _IOFBF, session->streamBuffer.size());
    session->BeginRead(run.Image(), f, false, true);
    try {
        session->ReadImage(run.Image());
    } catch (const CodecAbort&) {
        return false;
    }
    return true;
}

int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    FILE* stream = run.Stream();
    if (!stream) return 2;
    DIBImage& image = run.Image();
    auto session = std::make_unique<Session>(run);
    session->BeginRead(image, stream, true, false);
    try {
        session->ReadImage(image);
    } catch (const CodecAbort&) {
        // "not read" in quiet mode, also when an image had been created
        image.Clear();
        return 2;
    }
    image.ShrinkToFit(boxWidth, boxHeight);
    return 0;
}

bool Write(CodecRun& run) {
    DIBImage& image = run.Image();
    auto session = std::make_unique<Session>(run);
    WriteState& writing = session->writing;
    writing.image = &image;
    writing.path = run.Path();
    writing.file = std::fopen(writing.path.c_str(), "wb");
    if (!writing.file) {
        run.Warn("Output file write error");
        return false;
    }
    session->streamBuffer.resize(kStreamBuffer);
    std::setvbuf(writing.file, session->streamBuffer.data(), _IOFBF, session->streamBuffer.size());

    bool converted = image.IsTrueColor();
    DIBImage* written = &image;
    if (converted) {
        writing.temp = std::make_unique<DIBImage>();
        if (!writing.temp->QuantizeFrom(image, 256, settings.UseDithering != 0, false)) {
            std::fclose(writing.file);
            writing.file = nullptr;
            std::remove(writing.path.c_str());
            writing.temp.reset();
            run.OutOfMemory();
            return false;
        }
        written = writing.temp.get();
    }

    writing.active = true;
    try {
        if (!image.Lock()) session->OutOfMemory();
        writing.imageLocked = true;
        if (!written->Lock()) session->OutOfMemory();
        writing.tempLocked = true;
        run.BeginProgress();
        writing.progress = true;
        session->WriteImage(image, *written, converted);
    } catch (const CodecAbort&) {
        return false;
    }
    return true;
}

} // namespace GifCodec
