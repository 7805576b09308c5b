/*
 * Maps a file type code to a fixed display string through one switch; the literals need no
 * freeing, and codes 0 and 11 both give "Unknown".
 */
#include "codecs/codec_common.h"

const char* FileTypeName(int type) {
    switch (type) {
    case kTypeWindowsBmp: return "Windows BMP";
    case kTypeOs2Bmp: return "OS/2 BMP";
    case kTypeGif87: return "GIF87a";
    case kTypeGif89: return "GIF89a";
    case kTypeJpeg: return "JPEG";
    case kTypeTarga: return "TGA";
    case kTypePcx: return "PCX";
    case kTypePnm: return "PBM";
    case kTypeTiff: return "TIFF";
    case kTypeTiffCompressed: return "TIFF compressed";
    default: return "Unknown";
    }
}
