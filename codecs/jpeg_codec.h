// JpegCodec: JFIF/JPEG files through libjpeg; entry points as described in
// codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>
#include <memory>

namespace JpegCodec {
int Probe(CodecRun& run);
// The probe DetectType uses only checks the 0xFF 0xD8 signature; ProbeFile uses this one
// that also reads the frame size.
int ProbeWithSize(CodecRun& run);
bool Read(CodecRun& run);
// What Read makes of the file (its size at the read's scale, true colour, the EXIF
// Orientation), from the markers before the first scan alone.
bool Describe(CodecRun& run, HeaderFacts& facts);
// Quiet read shrunk into a box from the run's stream, which stays open.
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);
// The library's text for a failed write ("Output file write error --- out of disk space?").
const char* WriteErrorText();

namespace detail {
struct WriteState;
}

// A JPEG file written into run.Path() band by band, the same file Write makes of the
// whole picture: Open, Begin with the size of the picture and its first band (whose
// colours a palette picture's rows go through), then its rows in order, then Finish.
// Each step is false after a message to the run's reporter (the file is removed then);
// an unfinished file is removed.
class BandWriter {
  public:
    explicit BandWriter(CodecRun& run);
    ~BandWriter();
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;
    bool Open();
    bool Begin(const DIBImage& first, int width, int height);
    // Rows 0 .. count - 1 of `band`, as the next rows of the file.
    bool Rows(DIBImage& band, int count);
    bool Finish();
    void Abandon();
    bool Started() const { return progress; }

  private:
    bool Close(bool ok);
    CodecRun& run;
    std::unique_ptr<detail::WriteState> state;
    FILE* file = nullptr;
    bool progress = false;
};

// The same on a picture: one run over image.FileName() with the program's reporter.
inline int Probe(DIBImage& image) {
    return ProbeCodecOn(image, Probe);
}
inline int ProbeWithSize(DIBImage& image) {
    return ProbeCodecOn(image, ProbeWithSize);
}
inline bool Read(DIBImage& image) {
    return RunCodecOn(image, CodecMode::Read, Read);
}
inline int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight) {
    return PreviewCodecOn(image, stream, boxWidth, boxHeight, ReadPreview);
}
inline bool Write(DIBImage& image) {
    return RunCodecOn(image, CodecMode::Write, Write);
}
} // namespace JpegCodec
