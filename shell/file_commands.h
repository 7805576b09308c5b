// The file flows of the document: settling unsaved changes, opening a named file,
// Reopen, Save and the part of Save As that follows the file dialog.
#pragma once
#include <string>
#include <vector>

// Before anything replaces the document: settles a selection area, then asks "Image
// was changed, do you wish to save it?". False stops the command (Cancel, or a save
// that did not succeed).
bool ConfirmDiscard();

// Loads `path` into the document without a dialog (command line, drops, lists,
// slideshows). Returns the load result.
bool OpenByName(const std::string& path);
// Names handed over together (the command line, dropped files) while the file lists are
// not part of the program: after the discard question the first is opened, and when
// there are several a box says that the others need the multiple-open feature.
void OpenFirstOfNames(const std::vector<std::string>& names);
void ReopenCommand();
// Saves under the document's name in its format. An untitled picture goes to Save As;
// until the file dialogs are part of the program, Save says why it cannot save it.
void SaveCommand();
// Save As once the dialog has given a path and a save type index (1 ... 10, already
// adjusted to the extension typed).
bool SaveAsWithName(const std::string& path, int saveTypeIndex);
// Save As with its dialog; does nothing until the file dialogs are part of the program.
void SaveAsCommand();

// The type code written for a save type index (1 JPEG, 2 Windows BMP, ... 10 TIFF
// compressed); 0 for an index out of range.
int FileTypeForSaveIndex(int saveTypeIndex);
// The format name a save confirmation shows ("GRAYSCALE JPEG" for JPEG while grayscale
// saving is on).
std::string SaveFormatName(int fileType);
