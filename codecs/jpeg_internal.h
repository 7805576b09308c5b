// Shared by the JPEG reader and writer: the error manager that carries the way back to
// the codec's catch point.
//
// libjpeg is C: its error exit must not return, and a C++ exception must never pass
// through its frames. So every library call runs below a setjmp in a frame of ours
// that holds only plain data, the callbacks longjmp back there, and all clean-up
// (destroying the library object, closing the file) runs after the jump, outside the
// library.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace JpegCodec::detail {

struct ErrorManager {
    jpeg_error_mgr pub; // first, so that cinfo->err can be cast back
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

inline ErrorManager& Errors(j_common_ptr cinfo) {
    return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

// The library's message for the current error or warning, in Errors(cinfo).text.
inline const char* FormatLibraryMessage(j_common_ptr cinfo) {
    ErrorManager& e = Errors(cinfo);
    e.text[0] = 0;
    (*cinfo->err->format_message)(cinfo, e.text);
    return e.text;
}

// The library's own text for a message code (e.g. JERR_FILE_WRITE).
inline const char* LibraryText(const jpeg_error_mgr& err, int code) {
    if (code >= 0 && code <= err.last_jpeg_message && err.jpeg_message_table[code])
        return err.jpeg_message_table[code];
    return "";
}

// How much memory the library may take for its work arrays: libjpeg-turbo has no
// backing store, so an image whose arrays would not fit ends with its "Backing store
// not supported" error instead of taking the machine's memory.
long LibraryMemoryLimit();

// The decoding a progressive file's scans ask for: each scan walks the blocks of its
// components again. Zero for a sequential file.
struct ScanWork {
    int scans = 0;
    uint64_t blocks = 0;     // of the whole frame, every component
    uint64_t blockScans = 0; // the sum over the scans of the blocks each one covers
};
// Walks the markers from the stream's position (and puts the position back): cheap, no
// pixel is decoded.
ScanWork CountScanWork(FILE* file);
// Real encoders write a few passes over the blocks (ten or so scans); a file is refused
// when its scans would take more than 24 passes, and more than 2^28 block decodings
// (about three seconds) in all.
constexpr uint64_t kScanWorkPasses = 24;
constexpr uint64_t kScanWorkFloor = uint64_t(1) << 28;
bool ScanWorkAcceptable(const ScanWork& work);

// Where the library's output rows go: the rows of a picture, bottom-up in memory (row 0
// at `top`), as blue, green, red. Grey output that must become (s, s, s) and CMYK
// output pass through `strip`, rows of the library's own.
constexpr int kStripRows = 16;
struct RowTarget {
    uint8_t* top;
    uint64_t stride;
    bool expandGray, cmyk;
    bool inverted; // CMYK inks stored inverted (an Adobe marker)
    bool cmykGrey; // CMYK shown in grey
    JSAMPARRAY strip;
};
// After jpeg_start_decompress: the target for `c`'s output, its strip taken from the
// library's pool.
RowTarget MakeRowTarget(j_decompress_ptr c, uint8_t* top, uint64_t stride, bool cmykGrey);
// Reads up to `want` (at most kStripRows) rows into rows `row`, `row` + 1, ... of the
// target; returns how many came.
JDIMENSION ReadRowsInto(j_decompress_ptr c, const RowTarget& target, int row, int want);

} // namespace JpegCodec::detail
