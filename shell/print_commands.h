// File > Print (156) and Printer setup (157), and printing as the destination of a batch
// run: the document on the printer selection of batch/print_dlg.h.
#pragma once
#include <string>
#include <vector>

void PrintCommand();        // 156: the Print dialog, then the document
// Prints the document on the selected printer as a job named as the title names it (a
// contact sheet is "untitled", whatever file was read last); true also when the user
// chose to skip it. `output` names a PDF printer's file (empty: the printer's own).
bool PrintDocument(const std::string& output = std::string());
void PrinterSetupCommand(); // 157
// The batch destination "printer": each name opened as the document and printed as its
// own job (a PDF printer writes the chosen file, then "-2", "-3", ...). A job that fails
// cancels the sequence, so the rest is not printed.
void PrintBatch(const std::vector<std::string>& names);
