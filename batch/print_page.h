// One picture printed as one job on a print device: the checks, the two questions,
// the placement and the job. The desktop's printer DC and tamso-cli's PDF output both
// come down to a print device.
#pragma once
#include "batch/print_layout.h"

#include <string>

class DIBImage;

enum class PrintOutcome {
    Printed,
    Skipped,   // the user chose to skip it (empty or overflowing size)
    NoStretch, // "Printer driver does not support StretchDIBits" was shown
    Failed,    // "Error printing image!" was shown (for a PDF file that could not be
               // made or written, "Cannot create" or "Error writing" with its name)
};

// The page of a device (its size and pixel aspect).
PrintPage PageOfDevice(const PrintDevice* device);

// Prints `image` as a job named `docName`; a PDF printer writes `output` (empty: the
// printer's own file). The messages are shown here.
PrintOutcome PrintPictureOnDevice(PrintDevice* device, DIBImage& image, const PrintOptions& options,
                                  const std::string& docName, const std::string& output);

// The job itself once the placement is known: start the job, stretch the whole picture
// to the placement, end the page and then the job. True only when all succeed; a job
// that fails after its start is aborted, so no partial output remains.
bool RunPrintJob(PrintDevice* device, DIBImage& image, const PrintPlacement& placement,
                 const std::string& docName, const std::string& output);
