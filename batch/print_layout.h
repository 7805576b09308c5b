// Where a picture goes on the printed page, the print-quality list of a printer, the
// printer's description and the names of the PDF files of a batch. Plain rules, no
// windows: the print flow of the desktop and tamso-cli's print command share them.
#pragma once
#include "platform/print.h"

#include <cstdint>
#include <string>
#include <vector>

// The four printing settings (FitPrinterPage, CenterPrinterPage, PercentColsPrint,
// PercentRowsPrint).
struct PrintOptions {
    bool fit = true, center = true;
    int percentCols = 100, percentRows = 100;
};
constexpr int kPrintPercentMin = 20, kPrintPercentMax = 900, kPrintPercentPage = 8;
PrintOptions PrintOptionsFromSettings();

// The page as the printer reports it: HORZRES, VERTRES, ASPECTX, ASPECTY.
struct PrintPage {
    int32_t width = 0, height = 0, aspectX = 1, aspectY = 1;
};

struct PrintPlacement {
    int32_t width = 0, height = 0; // the printed size
    int32_t x = 0, y = 0;          // its top-left corner on the page
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Overflows(const PrintPage& p) const { return width > p.width || height > p.height; }
};

// Printer-pixel aspect (the axis along which pixels are narrower is stretched by
// aspectY / aspectX or aspectX / aspectY), then the two percentages (each multiplied
// first, then divided), then with `fit` the fitting to the page, limited to the page;
// centred or at the top-left corner.
PrintPlacement PlacePrint(int imageWidth, int imageHeight, const PrintPage& page,
                          const PrintOptions& options);

// The two questions before a picture is printed: "Image will be printed with NULL
// dimensions, skip?" and "Image will overflow printer page dimensions, skip?". True
// when the user chose to skip it.
bool AskSkipPrint(const PrintPlacement& placement, const PrintPage& page);

// The file of job `job` (1, 2, ...) of a batch printed to `chosen`: the chosen name for
// the first, then "-2", "-3" and so on before the extension ("out.pdf", "out-2.pdf").
std::string PdfJobFile(const std::string& chosen, int job);

// "Default Printer (%s on %s)" for the default printer, else "%s on %s".
std::string PrinterDescription(const PrinterNames& names);

// The print-quality list of dialog 35.
struct QualityList {
    bool named = false;                            // "High", "Medium", "Low", "Draft"
    std::vector<std::string> entries;              // as shown
    std::vector<std::pair<int32_t, int32_t>> dpi;  // resolution mode: x and y of each entry
    int selected = -1;
};
// Builds the list for the device mode (a named quality, or the printer's resolutions
// as given) and selects the current entry; when none matches, selects the first and
// sets the device mode to it (named mode: "High", -4).
QualityList BuildQualityList(DEVMODE& mode, const std::vector<std::pair<int32_t, int32_t>>& dpi);
// The resolutions the printer offers (DeviceCapabilities, DC_ENUMRESOLUTIONS).
std::vector<std::pair<int32_t, int32_t>> PrinterResolutions(const PrinterNames& names,
                                                            const DEVMODE& mode);
// Entry `index` chosen: named mode sets the quality to index - 4; resolution mode reads
// the entry's text back as "%ld%c%ld" into the quality and the vertical resolution.
void ApplyQualityChoice(DEVMODE& mode, const QualityList& list, int index);
