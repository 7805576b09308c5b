// Print devices inside the layer: what a device holds, and the hook through which the
// window layer's print support adds the system's printers (they need Qt's print
// support module, which the device library itself does without).
#pragma once
#include "platform/print.h"
#include "platform/qt/pdf_output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <memory>
#include <string>

struct PrintDevice {
    std::string driver, device, output;
    DEVMODE mode{};
    int xDpi = 300, yDpi = 300;
    int horzRes = 0, vertRes = 0;     // the printable area in device pixels
    int horzSizeMm = 0, vertSizeMm = 0;
    bool canStretch = true;
    // A system printer, made by the print support and reused by every job; PDF jobs
    // make their own writer.
    std::unique_ptr<QPagedPaintDevice> system;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<PdfOutput> pdfFile; // the file a PDF job grows in
    std::unique_ptr<QPainter> painter;
    bool inDoc = false, inPage = false;
    int pages = 0;
    std::string docName, jobFile; // the PDF written
    PrintFileError fileError = PrintFileError::None; // why the last PDF job failed on its file
};

namespace printdev {
// The system's printers (the window layer installs these; without them only the PDF
// printer exists).
struct SystemPrinters {
    // Fills the device's printable size and resolution and makes its paint device;
    // false for an unknown queue.
    bool (*open)(PrintDevice& device) = nullptr;
    bool (*defaultMode)(const std::string& device, DEVMODE& mode) = nullptr;
    std::vector<int> (*resolutions)(const std::string& device) = nullptr;
    void (*abort)(PrintDevice& device) = nullptr;     // cancels the job in progress
    void (*beginJob)(PrintDevice& device) = nullptr;  // before the job's painter begins
};
void InstallSystemPrinters(const SystemPrinters& printers);
bool IsPdfDriver(const char* driver);
// The paper of a device mode (size and orientation), without margins.
QPageSize PageSizeOf(const DEVMODE& mode);
QPageLayout LayoutOf(const DEVMODE& mode);
bool IsSystemDriver(const char* driver);
// A QGuiApplication on the offscreen platform when the program has none yet.
void EnsureGuiApplication();
} // namespace printdev
