// Conversions between the clipboard's packed DIBs and what other programs exchange
// (BMP files and images Qt decodes), used by the clipboard service.
#pragma once
#include "platform/win.h"

#include <QByteArray>
#include <QImage>

namespace layer {
// A normalised packed DIB (see win_clipboard.h) from the bytes of image/bmp, with or
// without the 14-byte file header; null when the bytes are not a usable picture.
HGLOBAL DibFromBmpBytes(const QByteArray& bytes);
// A normalised packed DIB from a decoded image: 8 bits with its colours for an indexed
// image, otherwise 24 bits (transparent pixels are laid over white).
HGLOBAL DibFromImage(const QImage& image);
// The picture of a packed DIB (40-byte header, 1/4/8/24 bits); null when it is not one.
QImage ImageFromDib(HGLOBAL dib);
// A BMP file holding the packed DIB as it is.
QByteArray BmpFileFromDib(HGLOBAL dib);
} // namespace layer
