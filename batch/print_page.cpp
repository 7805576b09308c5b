/*
 * Prints one picture as a one-page job on a print device and reports how that ended.
 * PrintPictureOnDevice makes its checks before a document is started: the driver must be able to
 * stretch bitmaps, and the user may skip a placement computed from the page metrics. RunPrintJob
 * then carries the job through. A failure comes back as false, after which the device is asked for
 * the file error that picks the message.
 */
#include "batch/print_page.h"

#include "base/message_boxes.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"

PrintPage PageOfDevice(const PrintDevice* device) {
    PrintPage page;
    page.width = PrintDeviceCaps(device, HORZRES);
    page.height = PrintDeviceCaps(device, VERTRES);
    page.aspectX = PrintDeviceCaps(device, ASPECTX);
    page.aspectY = PrintDeviceCaps(device, ASPECTY);
    return page;
}

bool RunPrintJob(PrintDevice* device, DIBImage& image, const PrintPlacement& placement,
                 const std::string& docName, const std::string& output) {
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = docName.c_str();
    info.lpszOutput = output.empty() ? nullptr : output.c_str();
    // Nothing has been started here, so there is no job to abort.
    if (PrintDeviceStartDoc(device, &info) <= 0) return false;
    bool ok = false;
    // The header and bits pointers are used only while the lock is held. If locking fails, ok
    // stays false and the started job is aborted below.
    if (image.Lock()) {
        const auto* dib = reinterpret_cast<const BITMAPINFO*>(image.HeaderPtr());
        ok = PrintDeviceStretchDIB(device, placement.x, placement.y, placement.width,
                                   placement.height, 0, 0, image.Width(), image.Height(),
                                   image.BitsPtr(), dib) != 0;
        image.Unlock();
    }
    ok = ok && PrintDeviceEndPage(device) > 0;
    if (!ok) {
        PrintDeviceAbortDoc(device);
        return false;
    }
    return PrintDeviceEndDoc(device) > 0;
}

PrintOutcome PrintPictureOnDevice(PrintDevice* device, DIBImage& image, const PrintOptions& options,
                                  const std::string& docName, const std::string& output) {
    if (!(PrintDeviceCaps(device, RASTERCAPS) & RC_STRETCHDIB)) {
        ShowWarning("Printer driver does not support StretchDIBits");
        return PrintOutcome::NoStretch;
    }
    PrintPage page = PageOfDevice(device);
    PrintPlacement placement = PlacePrint(image.Width(), image.Height(), page, options);
    if (AskSkipPrint(placement, page)) return PrintOutcome::Skipped;
    bool ok;
    {
        // The inner block ends the wait scope before the warnings below can appear.
        WaitScope wait;
        ok = RunPrintJob(device, image, placement, docName, output);
    }
    if (!ok) {
        // A PDF that could not be made says so as a save does; the old file is untouched.
        const std::string file = PrintDeviceJobFile(device);
        switch (PrintDeviceFileError(device)) {
        case PrintFileError::CannotCreate: ShowWarning("Cannot create:\n\n%s", file.c_str()); break;
        case PrintFileError::WriteFailed: ShowWarning("Error writing:\n\n%s", file.c_str()); break;
        case PrintFileError::None: ShowWarning("Error printing image!"); break;
        }
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}
