// Print devices: the PDF printer written here, and the system's printers through the
// hook the window layer installs. A page is drawn with QPainter onto the device, so a
// picture travels to the printer (or into the PDF) at its own resolution, scaled there.
#include "platform/qt/print_internal.h"

#include "platform/kernel.h"
#include "platform/text.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace printdev {
namespace {
SystemPrinters systemPrinters;
// What the PDF printer offers: square resolutions, coarse to fine.
constexpr int kPdfResolutions[] = {75, 150, 300, 600, 1200};
} // namespace

void InstallSystemPrinters(const SystemPrinters& printers) {
    systemPrinters = printers;
}
bool IsPdfDriver(const char* driver) {
    return driver && text::EqualsNoCase(driver, "PDF");
}
bool IsSystemDriver(const char* driver) {
    return driver && text::EqualsNoCase(driver, "CUPS");
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 3;
    static char arg0[] = "tamso", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    // Qt's remarks about the session (no runtime folder and the like) mean nothing to a
    // program without windows.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    new QGuiApplication(argc, argv); // lives as long as the program
}

QPageSize PageSizeOf(const DEVMODE& mode) {
    if ((mode.dmFields & DM_PAPERWIDTH) && (mode.dmFields & DM_PAPERLENGTH) &&
        mode.dmPaperWidth > 0 && mode.dmPaperLength > 0)
        return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    switch (mode.dmPaperSize) {
    case DMPAPER_LETTER: return QPageSize(QPageSize::Letter);
    case DMPAPER_LEGAL: return QPageSize(QPageSize::Legal);
    case DMPAPER_A5: return QPageSize(QPageSize::A5);
    default: return QPageSize(QPageSize::A4);
    }
}

QPageLayout LayoutOf(const DEVMODE& mode) {
    auto orientation = mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait;
    return QPageLayout(PageSizeOf(mode), orientation, QMarginsF(0, 0, 0, 0));
}
} // namespace printdev

using namespace printdev;

namespace steering {
namespace {
bool failStep[3] = {false, false, false};
bool withoutStretch = false;
std::vector<PrintedJob> printedJobs;
} // namespace
void FailPrintStep(PrintStep step, bool fail) {
    failStep[int(step)] = fail;
}
void PrinterWithoutStretch(bool without) {
    withoutStretch = without;
}
void ResetPrintFailures() {
    failStep[0] = failStep[1] = failStep[2] = false;
    withoutStretch = false;
}
const std::vector<PrintedJob>& PrintedJobs() {
    return printedJobs;
}
void ClearPrintedJobs() {
    printedJobs.clear();
}
bool PrintStepFails(PrintStep step) {
    return failStep[int(step)];
}
bool PrintersWithoutStretch() {
    return withoutStretch;
}
void RecordPrintedJob(const PrintedJob& job) {
    printedJobs.push_back(job);
}
} // namespace steering

namespace {
std::vector<int> ResolutionsOf(const char* driver, const char* device) {
    if (IsPdfDriver(driver)) return {std::begin(kPdfResolutions), std::end(kPdfResolutions)};
    if (IsSystemDriver(driver) && systemPrinters.resolutions)
        return systemPrinters.resolutions(device ? device : "");
    return {};
}

// The PDF page: the whole paper is printable.
void MeasurePdfPage(PrintDevice& d) {
    QPageLayout layout = LayoutOf(d.mode);
    QRect px = layout.fullRectPixels(d.xDpi);
    QRect py = layout.fullRectPixels(d.yDpi);
    d.horzRes = px.width();
    d.vertRes = py.height();
    QRectF mm = layout.fullRect(QPageLayout::Millimeter);
    d.horzSizeMm = int(mm.width() + 0.5);
    d.vertSizeMm = int(mm.height() + 0.5);
}

// A DIB's source rectangle as a top-down QImage (palette pictures stay indexed).
QImage SourceImage(const BITMAPINFO* info, const void* bits, int srcX, int srcY, int srcW,
                   int srcH) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int width = h.biWidth, height = std::abs(int(h.biHeight));
    int bpp = h.biBitCount;
    bool bottomUp = h.biHeight > 0;
    if (h.biCompression != 0 || width <= 0 || height <= 0 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24))
        return {};
    if (srcX < 0 || srcY < 0 || srcW <= 0 || srcH <= 0 || srcX + srcW > width ||
        srcY + srcH > height)
        return {};
    size_t stride = ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    // srcY counts from the bottom row in a bottom-up DIB, from the top otherwise.
    int top = bottomUp ? height - (srcY + srcH) : srcY;
    auto storedRow = [&](int y) { // y: 0 = top of the picture
        int stored = bottomUp ? height - 1 - y : y;
        return base + size_t(stored) * stride;
    };
    if (bpp == 24) {
        QImage img(srcW, srcH, QImage::Format_BGR888);
        if (img.isNull()) return {};
        for (int y = 0; y < srcH; ++y)
            std::memcpy(img.scanLine(y), storedRow(top + y) + size_t(srcX) * 3, size_t(srcW) * 3);
        return img;
    }
    QImage img(srcW, srcH, QImage::Format_Indexed8);
    if (img.isNull()) return {};
    int colors = h.biClrUsed ? int(h.biClrUsed) : 1 << bpp;
    colors = std::min(colors, 256);
    QList<QRgb> table;
    for (int i = 0; i < colors; ++i) {
        const RGBQUAD& q = info->bmiColors[i];
        table.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
    }
    img.setColorTable(table);
    for (int y = 0; y < srcH; ++y) {
        const uint8_t* row = storedRow(top + y);
        uint8_t* out = img.scanLine(y);
        for (int x = 0; x < srcW; ++x) {
            int sx = srcX + x, v;
            if (bpp == 8) v = row[sx];
            else if (bpp == 4) v = (row[sx / 2] >> (sx % 2 ? 0 : 4)) & 0x0F;
            else v = (row[sx / 8] >> (7 - sx % 8)) & 1;
            out[x] = uint8_t(std::min(v, colors - 1));
        }
    }
    return img;
}

void EndPainting(PrintDevice& d) {
    if (d.painter && d.painter->isActive()) d.painter->end();
    d.painter.reset();
    d.pdf.reset();
}

// Ends the job's painting and removes the file it grew in.
void DropJob(PrintDevice& d) {
    EndPainting(d);
    d.pdfFile.reset();
}

QPagedPaintDevice* Target(PrintDevice& d) {
    if (d.pdf) return d.pdf.get();
    return d.system.get();
}
} // namespace

bool DefaultDevMode(const char* driver, const char* device, DEVMODE* mode) {
    if (!mode) return false;
    DEVMODE m{};
    std::snprintf(m.dmDeviceName, sizeof m.dmDeviceName, "%s", device ? device : "");
    m.dmSpecVersion = 0x030A;
    m.dmSize = sizeof(DEVMODE);
    m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
    m.dmOrientation = DMORIENT_PORTRAIT;
    m.dmPaperSize = DMPAPER_A4;
    m.dmCopies = 1;
    m.dmPrintQuality = 300;
    m.dmYResolution = 300;
    if (IsPdfDriver(driver)) {
        *mode = m;
        return true;
    }
    if (IsSystemDriver(driver) && systemPrinters.defaultMode &&
        systemPrinters.defaultMode(device ? device : "", m)) {
        *mode = m;
        return true;
    }
    return false;
}

void DevModeResolution(const char* driver, const char* device, const DEVMODE& mode, int& xDpi,
                       int& yDpi) {
    std::vector<int> offered = ResolutionsOf(driver, device);
    if (offered.empty()) offered = {300};
    std::sort(offered.begin(), offered.end());
    int q = mode.dmPrintQuality;
    if (q > 0) {
        xDpi = q;
        yDpi = mode.dmYResolution > 0 ? mode.dmYResolution : q;
        return;
    }
    // Named qualities spread over what the printer offers: High the finest, Draft the
    // coarsest, Medium and Low between.
    size_t n = offered.size(), i;
    switch (q) {
    case DMRES_DRAFT: i = 0; break;
    case DMRES_LOW: i = (n - 1) / 3; break;
    case DMRES_MEDIUM: i = (2 * (n - 1)) / 3; break;
    default: i = n - 1; break;
    }
    xDpi = yDpi = offered[i];
}

LONG DeviceCapabilities(const char* driver, const char* device, const char*, WORD capability,
                        void* output, const DEVMODE*) {
    if (capability != DC_ENUMRESOLUTIONS) return -1;
    if (!IsPdfDriver(driver) && !IsSystemDriver(driver)) return -1;
    std::vector<int> list = ResolutionsOf(driver, device);
    if (output) {
        auto* pairs = static_cast<LONG*>(output);
        for (size_t i = 0; i < list.size(); ++i) {
            pairs[2 * i] = list[i];
            pairs[2 * i + 1] = list[i];
        }
    }
    return LONG(list.size());
}

PrintDevice* OpenPrintDevice(const char* driver, const char* device, const char* output,
                             const DEVMODE* mode) {
    if (!IsPdfDriver(driver) && !IsSystemDriver(driver)) return nullptr;
    EnsureGuiApplication();
    auto d = std::make_unique<PrintDevice>();
    d->driver = driver;
    d->device = device ? device : "";
    d->output = output ? output : "";
    if (mode) d->mode = *mode;
    else if (!DefaultDevMode(driver, device, &d->mode)) return nullptr;
    DevModeResolution(driver, device, d->mode, d->xDpi, d->yDpi);
    if (d->xDpi <= 0 || d->yDpi <= 0 || d->xDpi > 9600 || d->yDpi > 9600) return nullptr;
    d->canStretch = !steering::PrintersWithoutStretch();
    if (IsPdfDriver(driver)) {
        MeasurePdfPage(*d);
    } else if (!systemPrinters.open || !systemPrinters.open(*d)) {
        return nullptr;
    }
    if (d->horzRes <= 0 || d->vertRes <= 0) return nullptr;
    return d.release();
}

void ClosePrintDevice(PrintDevice* device) {
    if (!device) return;
    if (device->inDoc) PrintDeviceAbortDoc(device);
    delete device;
}

int PrintDeviceCaps(const PrintDevice* d, int index) {
    if (!d) return 0;
    switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES: return d->horzRes;
    case VERTRES: return d->vertRes;
    case HORZSIZE: return d->horzSizeMm;
    case VERTSIZE: return d->vertSizeMm;
    case LOGPIXELSX: return d->xDpi;
    case LOGPIXELSY: return d->yDpi;
    // The relative width and height of a device pixel.
    case ASPECTX: return d->yDpi;
    case ASPECTY: return d->xDpi;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: {
        int caps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
        if (d->canStretch) caps |= RC_STRETCHDIB;
        return caps;
    }
    default: return 0;
    }
}

int PrintDeviceStartDoc(PrintDevice* d, const DOCINFO* info) {
    if (!d || d->inDoc) return -1;
    if (steering::PrintStepFails(steering::PrintStep::StartDoc)) return -1;
    d->docName = info && info->lpszDocName ? info->lpszDocName : "";
    d->pages = 0;
    d->inPage = false;
    d->fileError = PrintFileError::None;
    QPagedPaintDevice* target = nullptr;
    if (IsPdfDriver(d->driver.c_str())) {
        d->jobFile = info && info->lpszOutput && *info->lpszOutput ? info->lpszOutput : d->output;
        if (d->jobFile.empty()) return -1;
        // The job grows in a file beside the target and replaces it only when complete.
        d->pdfFile = std::make_unique<PdfOutput>();
        if (!d->pdfFile->Begin(d->jobFile)) {
            d->pdfFile.reset();
            d->fileError = PrintFileError::CannotCreate;
            return -1;
        }
        d->pdf = std::make_unique<QPdfWriter>(d->pdfFile.get());
        d->pdf->setResolution(d->xDpi);
        d->pdf->setPageLayout(LayoutOf(d->mode));
        d->pdf->setTitle(QString::fromStdString(d->docName));
        d->pdf->setCreator(QStringLiteral("Tamso"));
        target = d->pdf.get();
    } else {
        d->jobFile.clear();
        if (systemPrinters.beginJob) systemPrinters.beginJob(*d);
        target = d->system.get();
    }
    if (!target) return -1;
    d->painter = std::make_unique<QPainter>();
    if (!d->painter->begin(target)) {
        DropJob(*d);
        return -1;
    }
    d->inDoc = true;
    return 1;
}

int PrintDeviceStartPage(PrintDevice* d) {
    if (!d || !d->inDoc) return -1;
    if (d->inPage) return 1;
    // The first page comes with the job; later ones are asked for.
    if (d->pages > 0 && !Target(*d)->newPage()) return -1;
    d->inPage = true;
    return 1;
}

int PrintDeviceEndPage(PrintDevice* d) {
    if (!d || !d->inDoc) return -1;
    if (steering::PrintStepFails(steering::PrintStep::EndPage)) return -1;
    if (!d->inPage && PrintDeviceStartPage(d) <= 0) return -1;
    d->inPage = false;
    d->pages++;
    return 1;
}

int PrintDeviceEndDoc(PrintDevice* d) {
    if (!d || !d->inDoc) return -1;
    if (steering::PrintStepFails(steering::PrintStep::EndDoc)) {
        PrintDeviceAbortDoc(d);
        return -1;
    }
    bool ok = d->painter->end();
    EndPainting(*d);
    d->inDoc = false;
    if (d->pdfFile) {
        // Every write of the job was checked: only a complete file replaces the target.
        if (ok && !d->pdfFile->Finish()) {
            ok = false;
            d->fileError = PrintFileError::WriteFailed;
        }
        d->pdfFile.reset();
    }
    if (!ok) return -1;
    steering::RecordPrintedJob({d->docName, d->jobFile, d->pages});
    return 1;
}

int PrintDeviceAbortDoc(PrintDevice* d) {
    if (!d || !d->inDoc) return -1;
    // A system job is cancelled before its painter ends, so the spooler gets nothing.
    if (d->system && systemPrinters.abort) systemPrinters.abort(*d);
    DropJob(*d);
    d->inDoc = false;
    d->inPage = false;
    return 1;
}

PrintFileError PrintDeviceFileError(const PrintDevice* d) {
    return d ? d->fileError : PrintFileError::None;
}

std::string PrintDeviceJobFile(const PrintDevice* d) {
    return d ? d->jobFile : std::string();
}

// Whether a picture looks like a photograph: true colour, not tiny, and hundreds of
// different colours among a grid of samples (drawings and screenshots have few).
static bool Photographic(const QImage& img) {
    if (img.depth() < 24 || qint64(img.width()) * img.height() < 64 * 64) return false;
    const int steps = 64;
    std::unordered_set<QRgb> seen;
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i) {
            seen.insert(img.pixel(int(qint64(i) * img.width() / steps),
                                  int(qint64(j) * img.height() / steps)));
            if (seen.size() > 512) return true;
        }
    return false;
}

int PrintDeviceStretchDIB(PrintDevice* d, int destX, int destY, int destWidth, int destHeight,
                          int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                          const BITMAPINFO* info) {
    if (!d || !d->inDoc || !d->canStretch || !bits || !info) return 0;
    if (destWidth == 0 || destHeight == 0) return 0;
    if (!d->inPage && PrintDeviceStartPage(d) <= 0) return 0;
    // A 24-bit picture from its left edge is drawn from the DIB's own rows, as they lie
    // in memory (a bottom-up DIB upside down, turned by the drawing); others are copied.
    const BITMAPINFOHEADER& h0 = info->bmiHeader;
    bool direct = h0.biBitCount == 24 && h0.biCompression == 0 && srcX == 0 && srcY >= 0 &&
                  srcWidth > 0 && srcWidth <= h0.biWidth && srcHeight > 0 &&
                  srcY + srcHeight <= std::abs(int(h0.biHeight));
    bool storedUpsideDown = false;
    QImage img;
    if (direct) {
        size_t stride = ((size_t(h0.biWidth) * 24 + 31) / 32) * 4;
        // srcY counts from the bottom row of a bottom-up DIB, from the top of a top-down
        // one: either way it is the first stored row of the source rectangle.
        const uint8_t* rows = static_cast<const uint8_t*>(bits) + size_t(srcY) * stride;
        img = QImage(rows, srcWidth, srcHeight, qsizetype(stride), QImage::Format_BGR888);
        storedUpsideDown = h0.biHeight > 0;
    } else {
        img = SourceImage(info, bits, srcX, srcY, srcWidth, srcHeight);
    }
    if (img.isNull()) return 0;
    bool flipX = destWidth < 0, flipY = (destHeight < 0) != storedUpsideDown;
    int left = std::min(destX, destX + destWidth), top = std::min(destY, destY + destHeight);
    int w = std::abs(destWidth), h = std::abs(destHeight);
    QPainter& p = *d->painter;
    p.save();
    // Nearest pixels, as COLORONCOLOR stretching gives them. In a PDF a photograph goes
    // in as JPEG at Qt's high quality (a tenth of its Flate size or less); other pictures
    // keep their own pixels (Flate), which JPEG would blur at sharp edges and in flat
    // colours.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::LosslessImageRendering, !Photographic(img));
    // Device y units are 1/yDpi inch; the paint device counts in 1/xDpi.
    if (d->yDpi != d->xDpi) p.scale(1.0, double(d->xDpi) / double(d->yDpi));
    // Mirroring by the drawing, so the picture is never copied for it.
    p.translate(left + (flipX ? w : 0), top + (flipY ? h : 0));
    p.scale(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
    p.drawImage(QRectF(0, 0, w, h), img);
    p.restore();
    return h;
}
