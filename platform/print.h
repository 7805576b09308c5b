// Printing: the printer selection blocks (device mode, device names), the print
// dialog, the resolution list of a printer, and print devices.
//
// A print device is one printer (a queue of the system's print service, or a PDF file
// written by the layer) opened with a device mode: a page of HORZRES x VERTRES device
// pixels at the chosen resolution, jobs of pages, and DIBs stretched onto a page. On
// the desktop, a printer DC (CreateDC with a printer's names, or the print dialog's
// PD_RETURNDC) wraps one, and GetDeviceCaps, StretchDIBits, SetDIBitsToDevice and the
// job calls of win_gdi.h work on it; programs without windows (tamso-cli) use the print
// device calls here directly. Both reach the same device code (library
// tamso_print_device, Qt's GUI module only).
//
// Printers by driver name:
// - "PDF": the device name is shown, the output is the file written (a job's DOCINFO
//   lpszOutput, when given, names the file of that job instead);
// - "CUPS": a queue of the system's print service, by device (queue) name. These are
//   only reachable once the window layer's print support runs (desktop program).
#pragma once
#include "platform/win_gdi.h"
#include "platform/win_types.h"

#include <string>
#include <vector>

// --- Device mode ------------------------------------------------------------------------------
constexpr int CCHDEVICENAME = 32;
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr short DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A4 = 9, DMPAPER_A5 = 11;
// Named print qualities (a positive dmPrintQuality is a horizontal resolution in dpi).
constexpr short DMRES_DRAFT = -1, DMRES_LOW = -2, DMRES_MEDIUM = -3, DMRES_HIGH = -4;

struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre, with DMPAPER 0 or DM_PAPERLENGTH
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
};

// --- Device names ----------------------------------------------------------------------------
// Offsets in characters from the start of the block to the NUL-terminated strings.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;
// A movable block holding DEVNAMES and its three strings; null when it cannot be made.
HGLOBAL MakeDevNamesBlock(const std::string& driver, const std::string& device,
                          const std::string& output, bool isDefault);
// A movable block holding `mode`.
HGLOBAL MakeDevModeBlock(const DEVMODE& mode);
// The strings of a locked DEVNAMES block.
struct PrinterNames {
    std::string driver, device, output;
    bool isDefault = false;
};
PrinterNames ReadDevNames(const DEVNAMES* names);

// --- Print dialog ------------------------------------------------------------------------------
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
// Extended errors (CommDlgExtendedError).
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1009;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // in: the current choice (or null); out: the new one
    HGLOBAL hDevNames; // in and out as hDevMode
    HDC hDC;           // out with PD_RETURNDC
    DWORD Flags;
    WORD nFromPage, nToPage, nMinPage, nMaxPage, nCopies;
};
// PD_RETURNDEFAULT: the default printer without showing anything (hDevMode and
// hDevNames must be null on entry). PD_PRINTSETUP: the system's printer setup over
// `hwndOwner`. The blocks given on entry are freed when new ones are returned. FALSE
// for Cancel or a failure (then CommDlgExtendedError tells which; 0 for Cancel).
// The window layer (desktop program) answers it.
BOOL PrintDlg(PRINTDLG* pd);

// --- Printer capabilities ---------------------------------------------------------------------
constexpr WORD DC_ENUMRESOLUTIONS = 13;
// DC_ENUMRESOLUTIONS: the number of resolutions the printer offers; with `output`, also
// the pairs of 32-bit x and y dots per inch (8 bytes each). -1 for an unknown printer.
// `driver` picks the printer family (see above).
LONG DeviceCapabilities(const char* driver, const char* device, const char* port,
                        WORD capability, void* output, const DEVMODE* mode);

// --- Print devices ----------------------------------------------------------------------------
// The printer's own settings: paper, orientation and resolution. False for an unknown
// printer.
bool DefaultDevMode(const char* driver, const char* device, DEVMODE* mode);
// The resolution a device mode asks for, in dots per inch (a named quality maps to the
// printer's resolutions: High the finest, Draft the coarsest).
void DevModeResolution(const char* driver, const char* device, const DEVMODE& mode, int& xDpi,
                       int& yDpi);

struct PrintDevice;
// Null when the printer is unknown or cannot be opened.
PrintDevice* OpenPrintDevice(const char* driver, const char* device, const char* output,
                             const DEVMODE* mode);
void ClosePrintDevice(PrintDevice* device);
// HORZRES, VERTRES, ASPECTX, ASPECTY, LOGPIXELSX/Y, RASTERCAPS, TECHNOLOGY, BITSPIXEL,
// PLANES, NUMCOLORS, HORZSIZE, VERTSIZE (GetDeviceCaps's indexes).
int PrintDeviceCaps(const PrintDevice* device, int index);
// The job calls answer as StartDoc and the others do: > 0 success, <= 0 failure.
int PrintDeviceStartDoc(PrintDevice* device, const DOCINFO* info);
int PrintDeviceStartPage(PrintDevice* device);
int PrintDeviceEndPage(PrintDevice* device);
int PrintDeviceEndDoc(PrintDevice* device);
int PrintDeviceAbortDoc(PrintDevice* device);
// Why the last job of a PDF printer failed on its file: CannotCreate when StartDoc found
// no replacement of it possible (not a writable regular file, or no file can be made
// beside it), WriteFailed when EndDoc could not complete it (a full disk, an I/O error).
// The old file is as it was either way.
enum class PrintFileError { None, CannotCreate, WriteFailed };
PrintFileError PrintDeviceFileError(const PrintDevice* device);
// The file the device's current or last PDF job writes ("" for other printers).
std::string PrintDeviceJobFile(const PrintDevice* device);
// A DIB (1, 4, 8 or 24 bits, BI_RGB, DIB_RGB_COLORS) stretched onto the page in the
// COLORONCOLOR manner; the arguments are StretchDIBits's. Starts the page when the job
// has none open. Returns the destination height, 0 on failure.
int PrintDeviceStretchDIB(PrintDevice* device, int destX, int destY, int destWidth,
                          int destHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                          const void* bits, const BITMAPINFO* info);

// The device behind a printer DC (null for any other DC). The window layer answers it.
PrintDevice* PrinterDeviceOf(HDC printerDC);

// --- Test steering ------------------------------------------------------------------------------
namespace steering {
// Job steps that fail on every device while set.
enum class PrintStep { StartDoc, EndPage, EndDoc };
void FailPrintStep(PrintStep step, bool fail);
// Devices opened while set report no RC_STRETCHDIB (a driver that cannot stretch DIBs).
void PrinterWithoutStretch(bool without);
void ResetPrintFailures();
// The jobs that reached their end, in order: document name and the file written.
struct PrintedJob {
    std::string docName, output;
    int pages = 0;
};
const std::vector<PrintedJob>& PrintedJobs();
void ClearPrintedJobs();
// Scripted answers for PrintDlg, used once each in order. ok false: the user cancelled.
struct PrintDlgAnswer {
    bool ok = true;
    std::string driver = "PDF", device = "PDF file", output;
    bool isDefault = false;
    DEVMODE mode{};
    bool hasMode = false; // false: the printer's own default device mode
};
void QueuePrintDlgAnswer(const PrintDlgAnswer& answer);
void ClearPrintDlgAnswers();
bool TakePrintDlgAnswer(PrintDlgAnswer& out);
// The PD_* flags of every PrintDlg call, in order.
const std::vector<DWORD>& PrintDlgCalls();
void ClearPrintDlgCalls();
// What PD_RETURNDEFAULT answers when no system printer is the default (tests set a
// file in a temporary folder): the PDF printer writing to `output`.
void SetDefaultPdfOutput(const std::string& output);
const std::string& DefaultPdfOutput();
} // namespace steering
