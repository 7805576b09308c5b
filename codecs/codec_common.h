// What every codec shares: the file type codes, the error exit and the entry points.
//
// Each format family is one module with the same entry points, in a namespace named
// after it (BmpCodec, GifCodec, PcxCodec, PnmCodec, TargaCodec, JpegCodec, TiffCodec):
//   int  Probe(DIBImage&)            type code, 0 not this family, 11 cannot open
//   bool Read(DIBImage&)             false: a message has been shown
//   int  ReadPreview(DIBImage&, FILE* stream, int boxW, int boxH)
//                                    0 read, 1 failed with an image, 2 not this format
//   bool Write(DIBImage&)            false: a message has been shown
//   void AbortRead(DIBImage&)        clean-up of an interrupted read; unwinds
//   void AbortWrite(DIBImage&)       clean-up of an interrupted write; unwinds
// A reader opens image.IoPath(); messages name image.FileName(). A writer writes to
// image.IoPath(), which during a save is a temporary file beside the target: the
// dispatch renames it over the target only after a successful write and removes it
// otherwise.
#pragma once
#include <string>

enum FileTypeCode {
    kTypeUnknown = 0,
    kTypeWindowsBmp = 1,
    kTypeOs2Bmp = 2,
    kTypeGif87 = 3,
    kTypeGif89 = 4,
    kTypeJpeg = 5,
    kTypeTarga = 6,
    kTypePcx = 7,
    kTypePnm = 8,
    kTypeTiff = 9,
    kTypeTiffCompressed = 10,
    kTypeCannotOpen = 11,
};

// Name as shown to the user ("Windows BMP", "GIF89a", ...); "Unknown" for 0 and others.
const char* FileTypeName(int type);

// The error exit: thrown by a codec's CodecError/AbortRead/AbortWrite after its clean-up,
// caught at the codec's own entry point. It never leaves a codec.
struct CodecAbort {};
