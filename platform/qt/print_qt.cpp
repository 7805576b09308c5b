// The print support of the window layer: the system's printers (queues of the print
// service through Qt's print support), printer DCs and their job calls, and PrintDlg
// (the default printer, and the system's printer setup dialog run in our modal loop).
#include "platform/qt/gdi_internal.h"
#include "platform/qt/owner_placement.h"
#include "platform/qt/print_internal.h"
#include "platform/steering.h"

#include <QDir>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <cstring>

namespace steering {
void RecordPrintDlgCall(DWORD flags); // print_blocks.cpp
}

using namespace layer;

namespace {
// --- The system's printers ----------------------------------------------------------------------
QPrinter* SystemPrinterOf(PrintDevice& d) {
    // The cast is unchecked: OpenSystemPrinter stores a QPrinter in system, and anything else put
    // there would make it undefined behaviour.
    return static_cast<QPrinter*>(d.system.get());
}

// Used both when a queue is opened and to preset the setup dialog. Any orientation value other
// than landscape counts as portrait.
void ApplyMode(QPrinter& printer, const DEVMODE& mode, int dpi) {
    printer.setResolution(dpi);
    printer.setPageSize(printdev::PageSizeOf(mode));
    printer.setPageOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    // Zero or negative copies mean the mode has no say, so the printer keeps its own count.
    if (mode.dmCopies > 0) printer.setCopyCount(mode.dmCopies);
    printer.setFullPage(false); // the printable area, as the driver reports it
}

// The open hook of SystemPrinters. It reads d.device, d.mode and d.xDpi, so these must be filled
// before the call; an unknown queue returns false with d untouched.
bool OpenSystemPrinter(PrintDevice& d) {
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(d.device));
    if (info.isNull()) return false;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Just xDpi is requested. A differing yDpi is overwritten below, since the printer has one
    // resolution for both directions.
    ApplyMode(*printer, d.mode, d.xDpi);
    // The print service may settle on another resolution; the page is measured in it.
    d.xDpi = d.yDpi = printer->resolution();
    // Pixels and millimetres must be read after ApplyMode: paper, orientation, resolution and the
    // full-page setting all change them. An area 8 inches wide at 600 dpi gives 4800 pixels and
    // about 203 mm.
    d.horzRes = printer->width();
    d.vertRes = printer->height();
    d.horzSizeMm = printer->widthMM();
    d.vertSizeMm = printer->heightMM();
    d.system = std::move(printer);
    return true;
}

// Builds a DEVMODE from the printer's current state: the defaults come first, then the fields the
// printer knows overwrite them. Whatever is not set below keeps its default.
DEVMODE ModeFromPrinter(const QPrinter& printer, const char* driver, const std::string& device) {
    DEVMODE m{};
    // The PDF defaults are the base for queues too. SystemDefaultMode, the default-mode hook for
    // queues, itself calls this function, so asking for the queue's own defaults here could lead
    // back into it.
    DefaultDevMode("PDF", device.c_str(), &m);
    // A name longer than the field is cut, and still ends in a null character.
    std::snprintf(m.dmDeviceName, sizeof m.dmDeviceName, "%s", device.c_str());
    (void)driver;
    QPageLayout layout = printer.pageLayout();
    m.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE
                                                                      : DMORIENT_PORTRAIT;
    switch (layout.pageSize().id()) {
    case QPageSize::A4: m.dmPaperSize = DMPAPER_A4; break;
    case QPageSize::A5: m.dmPaperSize = DMPAPER_A5; break;
    case QPageSize::Letter: m.dmPaperSize = DMPAPER_LETTER; break;
    case QPageSize::Legal: m.dmPaperSize = DMPAPER_LEGAL; break;
    // Paper without a case above is described by its dimensions, with dmPaperSize 0. The unit is a
    // tenth of a millimetre, rounded to nearest: 176 x 250 mm becomes 1760 x 2500.
    default: {
        QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        m.dmPaperSize = 0;
        m.dmPaperWidth = short(mm.width() * 10 + 0.5);
        m.dmPaperLength = short(mm.height() * 10 + 0.5);
        // The bits are added to those already set by the defaults; without them a reader of the
        // mode could not tell that the two dimensions count.
        m.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        break;
    }
    }
    m.dmCopies = short(std::max(1, printer.copyCount()));
    // A positive quality is a resolution in dpi, while negative values are named qualities.
    // RunSetupDialog puts a named one back where it still fits.
    m.dmPrintQuality = short(printer.resolution());
    m.dmYResolution = short(printer.resolution());
    return m;
}

// An unknown queue returns false and leaves mode as it was.
bool SystemDefaultMode(const std::string& device, DEVMODE& mode) {
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(device));
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    mode = ModeFromPrinter(printer, "CUPS", device);
    return true;
}

// An empty result means the queue is unknown; a known queue gives at least one entry.
std::vector<int> SystemResolutions(const std::string& device) {
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(device));
    std::vector<int> out;
    if (info.isNull()) return out;
    for (int r : info.supportedResolutions())
        if (r > 0) out.push_back(r);
    if (out.empty()) {
        // The queue reported no usable resolution, so the one a fresh printer object settles on
        // stands in.
        QPrinter printer(info, QPrinter::HighResolution);
        out.push_back(printer.resolution());
    }
    return out;
}

void AbortSystemJob(PrintDevice& d) {
    // Devices without a system printer, such as those of PDF jobs, pass through here without
    // effect.
    if (d.system) SystemPrinterOf(d)->abort();
}

void BeginSystemJob(PrintDevice& d) {
    // The name must be in place before the painter begins, because Qt passes it on when the job
    // starts.
    if (d.system) SystemPrinterOf(d)->setDocName(QString::fromStdString(d.docName));
}

// CreatePrinterDC and PrintDlg both call this before they look for a printer, so the hooks are in
// place whichever comes first. Later calls return at once.
void EnsurePrintSupport() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    printdev::SystemPrinters s;
    s.open = OpenSystemPrinter;
    s.defaultMode = SystemDefaultMode;
    s.resolutions = SystemResolutions;
    s.abort = AbortSystemJob;
    s.beginJob = BeginSystemJob;
    printdev::InstallSystemPrinters(s);
}

// Gives null for an invalid DC and for one that is no printer. The job calls below turn that null
// into -1.
PrintDevice* DeviceOf(HDC hdc) {
    return ValidDc(hdc) && hdc->kind == DcKind::Printer ? hdc->printer : nullptr;
}

// --- PrintDlg -----------------------------------------------------------------------------------
// Where the PDF printer writes when it is the default (no system printer).
std::string DefaultPdfFile() {
    // A path set through steering wins over the folders below.
    if (!steering::DefaultPdfOutput().empty()) return steering::DefaultPdfOutput();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be named by the system and still not exist; the home folder then
    // takes its place.
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("tamso.pdf")).toStdString();
}

// One printer selection on its way through PrintDlg. A script, the default printer, the caller's
// blocks or the setup dialog fills it, and Finish turns it into the global blocks and the DC.
struct Choice {
    std::string driver, device, output;
    bool isDefault = false;
    DEVMODE mode{};
};

// The port shown for a queue: where the print service says the printer is.
std::string PortOf(const QPrinterInfo& info) {
    // Falls back from location to make and model and then to a fixed word, so the port is never
    // empty.
    QString where = info.location();
    if (where.isEmpty()) where = info.makeAndModel();
    if (where.isEmpty()) where = QStringLiteral("CUPS");
    return where.toStdString();
}

bool DefaultChoice(Choice& c) {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        // This exact string marks a system queue; RunSetupDialog compares against it to choose
        // between queue and PDF output.
        c.driver = "CUPS";
        c.device = info.printerName().toStdString();
        c.output = PortOf(info);
        c.isDefault = true;
        return DefaultDevMode("CUPS", c.device.c_str(), &c.mode);
    }
    c.driver = "PDF";
    c.device = "PDF file";
    c.output = DefaultPdfFile();
    c.isDefault = true;
    return DefaultDevMode("PDF", c.device.c_str(), &c.mode);
}

// Reads the selection the caller passed in. The names decide: without them the default printer is
// used and a given hDevMode is ignored. With names but no mode, that printer's default mode is
// taken.
bool CurrentChoice(const PRINTDLG& pd, Choice& c) {
    bool haveNames = false;
    if (pd.hDevNames) {
        if (auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames))) {
            PrinterNames n = ReadDevNames(names);
            // The names are copied into the strings of c while the block is still locked.
            c.driver = n.driver;
            c.device = n.device;
            c.output = n.output;
            c.isDefault = n.isDefault;
            haveNames = true;
            GlobalUnlock(pd.hDevNames);
        }
    }
    if (!haveNames) return DefaultChoice(c);
    bool haveMode = false;
    if (pd.hDevMode) {
        if (auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode))) {
            c.mode = *mode;
            haveMode = true;
            GlobalUnlock(pd.hDevMode);
        }
    }
    return haveMode || DefaultDevMode(c.driver.c_str(), c.device.c_str(), &c.mode);
}

// The system's printer setup dialog, in our modal loop over the owner.
bool RunSetupDialog(HWND owner, Choice& c) {
    // The QPrinter and the dialog below need a running application object.
    EnsureApp();
    QPrinter printer(QPrinter::HighResolution);
    if (c.driver == "CUPS") {
        printer.setPrinterName(QString::fromStdString(c.device));
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(c.output));
    }
    // 300 is the starting value. x is also kept for the comparison after the dialog: a quality of
    // -4 that resolved to 600 stays -4 if the printer ends at 600, but becomes 300 if it ends at
    // 300.
    int x = 300, y = 300;
    DevModeResolution(c.driver.c_str(), c.device.c_str(), c.mode, x, y);
    ApplyMode(printer, c.mode, x);
    HWND top = Alive(owner) ? TopLevelOf(owner) : nullptr;
    QPrintDialog dialog(&printer, top && top->top ? top->top.data() : nullptr);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // This replaces the whole option set, so page ranges, selection and the like are not offered.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // A setup chooses the printer; it prints nothing, so its confirm button says OK.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    // Ours goes inactive while the Qt dialog has the keyboard, and gets it back after.
    HWND wasActive = ActiveWindow();
    // Remembers whether this function did the disabling, so an owner that was already disabled
    // stays so afterwards.
    bool disabled = false;
    if (top && top->enabled) {
        EnableWindow(top, FALSE);
        disabled = true;
    }
    if (wasActive) {
        // The active window is cleared before the message goes out, so a handler that asks already
        // finds none. The high word of wParam tells whether the window is minimized.
        SetActiveRaw(nullptr);
        SendMessage(wasActive, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, wasActive->iconic ? 1 : 0), 0);
    }
    // Blocking comes from the disabled owner and our own loop, not from Qt's modality.
    dialog.setModal(false);
    OwnerPlacement placement(dialog, top && top->top ? top->top.data() : nullptr);
    // The modal loop waits for a message of ours: the end of the dialog posts one.
    QObject::connect(&dialog, &QDialog::finished, [] { PostMessage(nullptr, WM_NULL, 0, 0); });
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // Runs until the dialog is hidden. The last callback closes it as rejected, which then counts
    // as a cancel below.
    RunModalLoop(nullptr, [&] { return !dialog.isVisible(); }, [&dialog] { dialog.reject(); });
    // Both windows may have been destroyed while the loop ran, so each is checked again. Enabling
    // comes before activation, so the owner can take input when focus returns.
    if (disabled && Alive(top)) EnableWindow(top, TRUE);
    if (Alive(wasActive) && wasActive->visible) Activate(wasActive, false);
    // A cancelled dialog leaves the caller's choice as it was; the results are written to c from
    // here on.
    if (dialog.result() != QDialog::Accepted) return false;
    // The user may have switched between a queue and a file in the dialog, so the printer's output
    // format decides, not the driver it started with.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        c.driver = "PDF";
        c.device = "PDF file";
        c.output = printer.outputFileName().toStdString();
        if (c.output.empty()) c.output = DefaultPdfFile();
        c.isDefault = false;
    } else {
        c.driver = "CUPS";
        c.device = printer.printerName().toStdString();
        QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
        c.output = info.isNull() ? "CUPS" : PortOf(info);
        c.isDefault = !info.isNull() && info.isDefault();
    }
    DEVMODE chosen = ModeFromPrinter(printer, c.driver.c_str(), c.device);
    // A quality chosen by name stays named when the resolution did not change.
    if (c.mode.dmPrintQuality < 0 && chosen.dmPrintQuality == x) chosen.dmPrintQuality = c.mode.dmPrintQuality;
    c.mode = chosen;
    return true;
}

// Builds the new blocks and the DC before touching the caller's handles, so a failure leaves
// hDevNames and hDevMode as they were. On success the caller owns the new blocks and the DC.
BOOL Finish(PRINTDLG* pd, const Choice& c) {
    HGLOBAL names = MakeDevNamesBlock(c.driver, c.device, c.output, c.isDefault);
    HGLOBAL mode = MakeDevModeBlock(c.mode);
    if (!names || !mode) {
        // One block may exist although the other failed.
        if (names) GlobalFree(names);
        if (mode) GlobalFree(mode);
        SetCommDlgExtendedError(CDERR_MEMALLOCFAILURE);
        return FALSE;
    }
    HDC dc = nullptr;
    if (pd->Flags & PD_RETURNDC) {
        dc = CreatePrinterDC(c.driver.c_str(), c.device.c_str(), c.output.c_str(), &c.mode);
        if (!dc) {
            GlobalFree(names);
            GlobalFree(mode);
            SetCommDlgExtendedError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    // The old blocks are freed and replaced, so the caller must read the handles again and not
    // keep copies from before the call.
    if (pd->hDevNames) GlobalFree(pd->hDevNames);
    if (pd->hDevMode) GlobalFree(pd->hDevMode);
    pd->hDevNames = names;
    pd->hDevMode = mode;
    pd->hDC = dc;
    SetCommDlgExtendedError(0);
    return TRUE;
}
} // namespace

namespace layer {
HDC CreatePrinterDC(const char* driver, const char* device, const char* output, const void* devMode) {
    EnsurePrintSupport();
    PrintDevice* d = OpenPrintDevice(driver, device, output, static_cast<const DEVMODE*>(devMode));
    HDC dc = NewPrinterDc(d);
    // Without a DC nothing else would hold the device, so it is closed here.
    if (!dc) ClosePrintDevice(d);
    return dc;
}

int PrinterStretchDIBits(HDC hdc, int destX, int destY, int destWidth, int destHeight, int srcX,
                         int srcY, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, UINT colorUse, DWORD rop) {
    // Palette-index colours and raster operations other than a plain copy are refused with 0,
    // meaning nothing was drawn.
    if (colorUse != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    return PrintDeviceStretchDIB(DeviceOf(hdc), destX, destY, destWidth, destHeight, srcX, srcY,
                                 srcWidth, srcHeight, bits, info);
}

int PrinterSetDIBits(HDC hdc, int destX, int destY, DWORD width, DWORD height, int srcX, int srcY,
                     UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                     UINT colorUse) {
    if (!info || colorUse != DIB_RGB_COLORS || scanLines == 0) return 0;
    // The band given holds scan lines startScan .. startScan + scanLines - 1.
    struct {
        // A private header and palette, laid out like a BITMAPINFO, so the height can be changed
        // without writing to the caller's data.
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } band;
    band.header = info->bmiHeader;
    int bpp = band.header.biBitCount;
    if (bpp <= 8) {
        // Zero in biClrUsed means a full palette: 4 bits per pixel give 1 << 4 = 16 entries.
        int n = band.header.biClrUsed ? int(band.header.biClrUsed) : 1 << bpp;
        std::memcpy(band.colors, info->bmiColors, size_t(std::min(n, 256)) * sizeof(RGBQUAD));
    }
    // The height becomes that of the band, and the sign is kept because a negative height means
    // top-down rows. A 100-row image with a 20-row band gets 20, or -20 if top-down.
    band.header.biHeight = info->bmiHeader.biHeight < 0 ? -LONG(scanLines) : LONG(scanLines);
    // The old size described the whole image; zero is allowed for uncompressed bitmaps.
    band.header.biSizeImage = 0;
    // Moves srcY from image rows to band rows. With srcY 5, startScan 0, 20 scan lines and height
    // 30, rowInBand is 5 and h is min(30, 15) = 15, drawn at destY + 15.
    int rowInBand = srcY - int(startScan);
    int h = std::min(int(height), int(scanLines) - rowInBand);
    if (rowInBand < 0 || h <= 0) return 0;
    int drawn = PrintDeviceStretchDIB(DeviceOf(hdc), destX, destY + int(height) - h, int(width), h,
                                      srcX, rowInBand, int(width), h, bits,
                                      reinterpret_cast<const BITMAPINFO*>(&band));
    // Success reports the scan lines of the band, not the number of rows drawn.
    return drawn ? int(scanLines) : 0;
}
} // namespace layer

PrintDevice* PrinterDeviceOf(HDC printerDC) {
    return DeviceOf(printerDC);
}

// --- Print jobs -----------------------------------------------------------------------------
// Only printer DCs take jobs; on other DCs every step fails (SP_ERROR).
int StartDoc(HDC hdc, const DOCINFO* info) {
    PrintDevice* d = DeviceOf(hdc);
    return d ? PrintDeviceStartDoc(d, info) : -1;
}
// Belongs between StartDoc and EndDoc, with an EndPage for each page.
int StartPage(HDC hdc) {
    PrintDevice* d = DeviceOf(hdc);
    return d ? PrintDeviceStartPage(d) : -1;
}
int EndPage(HDC hdc) {
    PrintDevice* d = DeviceOf(hdc);
    return d ? PrintDeviceEndPage(d) : -1;
}
int EndDoc(HDC hdc) {
    PrintDevice* d = DeviceOf(hdc);
    return d ? PrintDeviceEndDoc(d) : -1;
}
// Ends the job in place of EndDoc.
int AbortDoc(HDC hdc) {
    PrintDevice* d = DeviceOf(hdc);
    return d ? PrintDeviceAbortDoc(d) : -1;
}

// Tries the sources in order: a scripted answer, the default printer if asked for, then the
// dialog. FALSE with extended error 0 means cancelled; another code means failure.
BOOL PrintDlg(PRINTDLG* pd) {
    if (!pd) return FALSE;
    EnsurePrintSupport();
    steering::RecordPrintDlgCall(pd->Flags);
    // Cleared first, so that no failing path leaves an old DC handle behind.
    pd->hDC = nullptr;
    Choice c;
    if (pd->Flags & PD_RETURNDEFAULT) {
        // A request for the default must come with both handles null. The check precedes the
        // scripted answer, so scripts are held to it too.
        if (pd->hDevMode || pd->hDevNames) {
            SetCommDlgExtendedError(PDERR_RETDEFFAILURE);
            return FALSE;
        }
    }
    steering::PrintDlgAnswer scripted;
    if (steering::TakePrintDlgAnswer(scripted)) {
        if (!scripted.ok) {
            SetCommDlgExtendedError(0);
            return FALSE;
        }
        c.driver = scripted.driver;
        c.device = scripted.device;
        c.output = scripted.output;
        c.isDefault = scripted.isDefault;
        // A script may name a printer without a mode; the printer's default then fills in.
        if (scripted.hasMode) c.mode = scripted.mode;
        else if (!DefaultDevMode(c.driver.c_str(), c.device.c_str(), &c.mode)) {
            SetCommDlgExtendedError(PDERR_NODEFAULTPRN);
            return FALSE;
        }
        return Finish(pd, c);
    }
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (!DefaultChoice(c)) {
            SetCommDlgExtendedError(PDERR_NODEFAULTPRN);
            return FALSE;
        }
        return Finish(pd, c);
    }
    // The caller's blocks preset the dialog.
    if (!CurrentChoice(*pd, c)) {
        SetCommDlgExtendedError(PDERR_SETUPFAILURE);
        return FALSE;
    }
    // Headless runs have nobody to answer: the dialog counts as cancelled.
    if (steering::MessageBoxesHeadless() || !RunSetupDialog(pd->hwndOwner, c)) {
        SetCommDlgExtendedError(0);
        return FALSE;
    }
    return Finish(pd, c);
}
