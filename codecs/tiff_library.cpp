// libtiff message handlers and opening.
#include "codecs/tiff_internal.h"

#include "platform/kernel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace TiffCodec::detail {
namespace {
// The messages of the open in progress on this thread, for libtiff calls that report
// through the process-wide handlers instead of the handle's own. Worker threads that
// decode chunks have none: their handles report through their own handlers.
thread_local LibraryMessages* activeMessages = nullptr;

void Keep(LibraryMessages* m, const char* format, va_list args) {
    if (!m || m->have) return;
    std::vsnprintf(m->text, sizeof m->text, format, args);
    m->have = true;
}

int HandleError(TIFF*, void* user, const char*, const char* format, va_list args) {
    Keep(static_cast<LibraryMessages*>(user), format, args);
    return 1; // handled: libtiff prints nothing
}

int HandleWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

void GlobalError(const char*, const char* format, va_list args) {
    Keep(activeMessages, format, args);
}
} // namespace

namespace {
TIFFOpenOptions* Options(LibraryMessages& messages) {
    messages.text[0] = 0;
    messages.have = false;
    activeMessages = &messages;
    TIFFSetErrorHandler(GlobalError);
    TIFFSetWarningHandler(nullptr);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    // No single buffer of the library beyond the picture's ceiling or what is left of
    // the bound on all memory.
    uint64_t ceiling = std::min<uint64_t>(
        std::min(PictureMemoryCeiling(), std::max<uint64_t>(HeldMemoryLeft(), 1)),
        uint64_t(std::numeric_limits<tmsize_t>::max()));
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(ceiling));
    TIFFOpenOptionsSetErrorHandlerExtR(options, HandleError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, HandleWarning, nullptr);
    return options;
}
} // namespace

TIFF* OpenTiff(const char* path, const char* mode, LibraryMessages& messages) {
    TIFFOpenOptions* options = Options(messages);
    if (!options) return nullptr;
    TIFF* tif = TIFFOpenExt(path, mode, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

TIFF* OpenTiffClient(const char* name, const char* mode, const ClientIo& io,
                     LibraryMessages& messages) {
    TIFFOpenOptions* options = Options(messages);
    if (!options) return nullptr;
    TIFF* tif = TIFFClientOpenExt(name, mode, io.handle, io.read, io.write, io.seek, io.close,
                                  io.size, io.map, io.unmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

void CloseTiff(TIFF*& tif) {
    if (tif) TIFFClose(tif);
    tif = nullptr;
    activeMessages = nullptr;
}

} // namespace TiffCodec::detail
