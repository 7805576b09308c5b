// libFuzzer target of the clipboard's normaliser: another program's image/bmp bytes
// (with or without the file header) and a picture Qt decodes from them become a packed
// DIB of 40-byte header, bottom-up, 1/4/8/24 bits, or nothing; what comes out must read
// back as a picture and survive the way back to a BMP file unchanged.
#include "platform/kernel.h"
#include "platform/qt/clipboard_dib.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
void CheckDib(HGLOBAL dib) {
    if (!dib) return;
    const QImage image = layer::ImageFromDib(dib);
    if (image.isNull()) __builtin_trap();
    const QByteArray file = layer::BmpFileFromDib(dib);
    HGLOBAL again = layer::DibFromBmpBytes(file);
    if (!again || GlobalSize(again) != GlobalSize(dib)) __builtin_trap();
    const void* a = GlobalLock(dib);
    const void* b = GlobalLock(again);
    if (std::memcmp(a, b, size_t(GlobalSize(dib))) != 0) __builtin_trap();
    GlobalUnlock(again);
    GlobalUnlock(dib);
    GlobalFree(again);
    GlobalFree(dib);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        // Hostile headers meet the ceiling instead of taking the machine's memory.
        SetAllocationCeiling(uint64_t(16) << 20);
        ready = true;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckDib(layer::DibFromBmpBytes(bytes));
    QImage decoded;
    if (size < (1u << 16) && decoded.loadFromData(bytes) && uint64_t(decoded.width()) *
                                                                 uint64_t(decoded.height()) <=
                                                             (1u << 20))
        CheckDib(layer::DibFromImage(decoded));
    return 0;
}
