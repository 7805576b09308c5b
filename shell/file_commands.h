// The file flows of the document: settling unsaved changes, Open, opening a named file,
// Reopen, Save, Save As and deleting the document's file.
#pragma once
#include <string>
#include <vector>

class CodecReporter;

// Before anything replaces the document: settles a selection area, then asks "Image
// was changed, do you wish to save it?". False stops the command (Cancel, or a save
// that did not succeed).
bool ConfirmDiscard();

// Loads `path` into the document without a dialog (command line, drops, lists,
// slideshows). Returns the load result.
bool OpenByName(const std::string& path);
// The same with the read reporting to `reporter` instead of the program's reporter.
bool OpenByName(const std::string& path, CodecReporter& reporter);
// File > Open: the Open dialog, then the load with the loading menu up.
void OpenCommand();
void ReopenCommand();
// Saves under the document's name in its format; an untitled picture goes to Save As.
void SaveCommand();
// Save As once the dialog has given a path and a save type index (1 ... 10, already
// adjusted to the extension typed).
bool SaveAsWithName(const std::string& path, int saveTypeIndex);
// Save As with its dialog.
void SaveAsCommand();
// File > Delete: deletes the document's file after asking; the picture stays.
void DeleteDocumentFile();
// The format name a save confirmation shows ("GRAYSCALE JPEG" for JPEG while grayscale
// saving is on).
std::string SaveFormatName(int fileType);
