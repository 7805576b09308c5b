// Printing on the desktop: the printer selection kept while the program runs, the
// Print dialog (35), the system's printer setup, printing a picture on the selection,
// and the Printer Options dialog (56). The commands that print the document live in
// the shell (shell/print_commands.cpp).
#pragma once
#include "batch/print_page.h"
#include "platform/win.h"

#include <string>
#include <vector>

class DIBImage;

// The one printer selection of the program: device mode and device names blocks, and
// the printer DC, made on first use and kept until the setup changes or the end.
struct PrinterSelection {
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
    HDC dc = nullptr;
};
PrinterSelection& CurrentPrinter();

void LoadDefaultPrinter();     // start-up: the default printer, without showing anything
bool RunPrinterSetup(HWND owner); // the system's printer setup; true for OK
bool RunPrintDialog(HWND owner);  // dialog 35; true for OK
// Prints `picture` on the selected printer as one job named `docName` (the desktop
// names it as the title does: a contact sheet is "untitled", whatever file was read
// last); `output` names the file of a PDF printer's job (empty: the printer's own). The
// messages are shown here.
PrintOutcome PrintPicture(DIBImage& picture, const std::string& docName,
                          const std::string& output = std::string());
// The PDF printer is selected: its output file. False for any other printer.
bool SelectedPdfOutput(std::string& file);
void RunPrinterOptions(); // Options > Printer... (dialog 56)
void FreePrinter();       // exit: the DC and both blocks

// The templates (resources/dialog_35.cpp, dialog_56.cpp).
void RegisterPrintDialogResource();
void RegisterPrinterOptionsDialogResource();

INT_PTR PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PRINTOPTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

