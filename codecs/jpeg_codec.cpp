// Placeholder until the JpegCodec module lands: recognises nothing, writes nothing.
#include "codecs/jpeg_codec.h"
#include "ui/utilities.h"

namespace JpegCodec {
int Probe(DIBImage&) { return kTypeUnknown; }
int ProbeWithSize(DIBImage&) { return kTypeUnknown; }
bool Read(DIBImage& image) {
    ShowWarning("File type is not supported:\n\n%s", image.FileName().c_str());
    return false;
}
int ReadPreview(DIBImage&, FILE*, int, int) { return 2; }
bool Write(DIBImage& image) {
    ShowWarning("File type is not supported:\n\n%s", image.FileName().c_str());
    return false;
}
void AbortRead(DIBImage&) {}
void AbortWrite(DIBImage&) {}
} // namespace JpegCodec
