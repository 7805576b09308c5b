// The clipboard service on QClipboard. What the program puts is held by a mime-data
// object of ours that owns the handles and encodes image/bmp and image/png only when
// another program asks (Qt calls it while it processes events; it touches nothing but
// the blocks it owns, so no window procedure ever runs from there). A picture another
// program put is decoded once per change of the clipboard.
#include "platform/qt/clipboard_dib.h"
#include "platform/qt/gdi_internal.h"
#include "platform/win_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

QByteArray PngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) return {};
    return bytes;
}

bool isOpen = false;

// Handles whose owner went away while the program had the clipboard open (another
// program took it during a paste): the program may still be reading them, so they
// are freed when it closes the clipboard.
struct Held {
    HGLOBAL dib = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
};
std::vector<Held> heldUntilClose;

void Free(const Held& h) {
    if (h.dib) GlobalFree(h.dib);
    if (h.bitmap) DeleteObject(h.bitmap);
    if (h.palette) DeleteObject(h.palette);
}

// The program's own clipboard contents.
class OwnData : public QMimeData {
public:
    ~OwnData() override {
        Held h{dib, bitmap, palette};
        if (isOpen) heldUntilClose.push_back(h);
        else Free(h);
    }
    QStringList formats() const override {
        QStringList f;
        if (dib) f << kPng << kBmp;
        else if (bitmap) f << kPng;
        return f;
    }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

    HGLOBAL dib = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;

protected:
    QVariant retrieveData(const QString& mime, QMetaType) const override {
        if (dib && mime == kBmp) return layer::BmpFileFromDib(dib);
        if (mime == kPng) {
            if (dib) return PngOf(layer::ImageFromDib(dib));
            if (BitmapObject* b = layer::AsBitmap(bitmap)) return PngOf(b->image);
        }
        return {};
    }
};

bool failOpen = false;
OwnData* pending = nullptr; // made by EmptyClipboard, published by CloseClipboard

// Another program's picture, decoded once per change of the clipboard.
bool foreignKnown = false;
HGLOBAL foreignDib = nullptr;
bool watching = false;

QClipboard* Board() {
    layer::EnsureApp();
    QClipboard* board = QGuiApplication::clipboard();
    if (board && !watching) {
        watching = true;
        // Only notes the change; the picture is decoded when the program asks.
        QObject::connect(board, &QClipboard::dataChanged, [] { foreignKnown = false; });
    }
    return board;
}

const OwnData* Current() {
    QClipboard* board = Board();
    return board ? dynamic_cast<const OwnData*>(board->mimeData()) : nullptr;
}

void ForgetForeign() {
    if (foreignDib) {
        if (isOpen) heldUntilClose.push_back(Held{foreignDib, nullptr, nullptr});
        else GlobalFree(foreignDib);
    }
    foreignDib = nullptr;
    foreignKnown = false;
}

// The picture of another program's clipboard: PNG first, then BMP. While the clipboard
// is open the picture handed out stays as it is.
HGLOBAL ForeignDib() {
    if (foreignKnown || (isOpen && foreignDib)) return foreignDib;
    ForgetForeign();
    foreignKnown = true;
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || dynamic_cast<const OwnData*>(data)) return nullptr;
    QStringList types = data->formats();
    if (types.contains(kPng)) {
        QImage image;
        if (image.loadFromData(data->data(kPng), "PNG")) foreignDib = layer::DibFromImage(image);
    }
    for (const QString& t : {kBmp, QStringLiteral("image/x-bmp"), QStringLiteral("image/x-ms-bmp")}) {
        if (foreignDib) break;
        if (types.contains(t)) foreignDib = layer::DibFromBmpBytes(data->data(t));
    }
    return foreignDib;
}

HANDLE Lookup(const OwnData* own, UINT format) {
    if (own) {
        switch (format) {
        case CF_DIB: return own->dib;
        case CF_BITMAP: return own->bitmap;
        case CF_PALETTE: return own->palette;
        default: return nullptr;
        }
    }
    return format == CF_DIB ? ForeignDib() : nullptr;
}
} // namespace

BOOL OpenClipboard(HWND) {
    if (isOpen || failOpen) return FALSE;
    isOpen = true;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!isOpen) return FALSE;
    delete pending;
    pending = new OwnData;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!isOpen || !pending || !data) return nullptr;
    switch (format) {
    case CF_DIB:
        if (pending->dib) GlobalFree(pending->dib);
        pending->dib = static_cast<HGLOBAL>(data);
        break;
    case CF_BITMAP:
        if (!layer::AsBitmap(static_cast<HBITMAP>(data))) return nullptr;
        if (pending->bitmap) DeleteObject(pending->bitmap);
        pending->bitmap = static_cast<HBITMAP>(data);
        break;
    case CF_PALETTE:
        if (!layer::AsPaletteObj(static_cast<HPALETTE>(data))) return nullptr;
        if (pending->palette) DeleteObject(pending->palette);
        pending->palette = static_cast<HPALETTE>(data);
        break;
    default: return nullptr;
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!isOpen) return nullptr;
    return Lookup(pending ? pending : Current(), format);
}

BOOL CloseClipboard() {
    if (!isOpen) return FALSE;
    isOpen = false;
    if (pending) {
        QClipboard* board = Board();
        OwnData* data = pending;
        pending = nullptr;
        if (board) board->setMimeData(data); // Qt owns it now, and frees it when replaced
        else delete data;
    }
    // A picture decoded from another program is the clipboard's only while it is open.
    ForgetForeign();
    for (const Held& h : heldUntilClose) Free(h);
    heldUntilClose.clear();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (isOpen && pending) return Lookup(pending, format) != nullptr;
    const OwnData* own = Current();
    if (own) return Lookup(own, format) != nullptr;
    if (format != CF_DIB) return FALSE;
    // Decoded once per change; kept until the next change or the next close.
    return ForeignDib() != nullptr;
}

namespace steering {
void SetForeignClipboard(const std::string& mime, const std::vector<uint8_t>& bytes) {
    QClipboard* board = Board();
    if (!board) return;
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mime),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    board->setMimeData(data);
    foreignKnown = false;
}

std::vector<uint8_t> ClipboardOffer(const std::string& mime) {
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasFormat(QString::fromStdString(mime))) return {};
    QByteArray bytes = data->data(QString::fromStdString(mime));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::string> ClipboardOfferedTypes() {
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    std::vector<std::string> out;
    if (data)
        for (const QString& f : data->formats()) out.push_back(f.toStdString());
    return out;
}

bool ClipboardHeldHere() { return Current() != nullptr; }

void FailOpenClipboard(bool fail) { failOpen = fail; }

void ClearClipboard() {
    delete pending;
    pending = nullptr;
    isOpen = false;
    ForgetForeign();
    for (const Held& h : heldUntilClose) Free(h);
    heldUntilClose.clear();
    if (QClipboard* board = Board()) board->clear();
}
} // namespace steering
