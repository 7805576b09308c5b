/*
 * Prints the document, either alone after the Print dialog or as one job of a batch. PrintBatch
 * asks for the printer once, then opens each name as the current document and prints it, so the
 * last name opened remains the document afterwards. Both ways end in PrintPicture, whose outcome
 * decides whether the run goes on.
 */
#include "shell/print_commands.h"

#include "batch/print_dlg.h"
#include "batch/print_layout.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "shell/shell_state.h"
#include "shell/title.h"

bool PrintDocument(const std::string& output) {
    PrintOutcome r = PrintPicture(currentImage, DisplayName(), output);
    return r == PrintOutcome::Printed || r == PrintOutcome::Skipped;
}

void PrintCommand() {
    if (RunPrintDialog(nullptr)) PrintDocument();
}

void PrinterSetupCommand() {
    RunPrinterSetup(nullptr);
}

void PrintBatch(const std::vector<std::string>& names) {
    if (!RunPrintDialog(hMainWnd)) return;
    std::string pdfFile;
    const bool toPdf = SelectedPdfOutput(pdfFile);
    int job = 0;
    for (const std::string& name : names) {
        if (SequenceCancelled()) break;
        ShowBusyMenu(kBusyMenuLoading);
        // A name that does not open is passed over without ending the run.
        if (!OpenByName(name)) continue;
        // Asked again so that a cancel during the opening does not start a job.
        if (SequenceCancelled()) break;
        ShowBusyMenu(kBusyMenuPrinting);
        // Each job of a PDF printer gets a file of its own.
        std::string output = toPdf ? PdfJobFile(pdfFile, job + 1) : std::string();
        PrintOutcome r = PrintPicture(currentImage, DisplayName(), output);
        // Only printed jobs count, so a skipped one leaves no gap: if the second of three names is
        // skipped, the third is again given number 2.
        if (r == PrintOutcome::Printed) ++job;
        if (r == PrintOutcome::Failed || r == PrintOutcome::NoStretch) {
            SetSequenceCancelled(true);
            break; // the rest is not printed
        }
    }
    UpdateTitle();
}
