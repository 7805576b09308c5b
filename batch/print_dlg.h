// Printing on the desktop: the printer selection kept while the program runs, the
// Print dialog (35), the system's printer setup, printing the document and the batch
// destination "printer", and the Printer Options dialog (56).
#pragma once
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
// Prints the current document; true also when the user chose to skip it. `output`
// names the file of a PDF printer's job (empty: the printer's own).
bool PrintDocument(const std::string& output = std::string());
// The batch destination "printer": each name opened as the document and printed as
// its own job (a PDF printer writes the chosen file, then "-2", "-3", ...).
void PrintBatch(const std::vector<std::string>& names);
void RunPrinterOptions(); // Options > Printer... (dialog 56)
void FreePrinter();       // exit: the DC and both blocks

void PrintCommand();        // 156: the Print dialog, then the document
void PrinterSetupCommand(); // 157

// The templates (resources/dialog_35.cpp, dialog_56.cpp).
void RegisterPrintDialogResource();
void RegisterPrinterOptionsDialogResource();

INT_PTR PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PRINTOPTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What printing needs from the desktop program; each may stay null.
namespace print_links {
extern bool (*openByName)(const std::string& path); // loads the document (a batch)
extern bool (*showBusyMenu)(int menu);              // 2 loading, 6 printing
extern bool (*sequenceCancelled)();
extern void (*setSequenceCancelled)(bool cancelled);
extern void (*updateTitle)();
extern void (*openHelp)(int context);
// The document's name as the title shows it ("untitled" for a sheet that has no file);
// null: the name of the picture's file.
extern std::string (*documentName)();
} // namespace print_links
