// The Open and Save As dialogs as the program uses them (the system's file dialogs with
// the hook that keeps the typed extension in step with the chosen type), and the File
// menu's Delete.
#pragma once
#include "platform/win.h"
#include "ui/file_types.h"

#include <string>

// The open dialog: the name box starts empty; `path` receives the full path chosen and
// filterIndex the type picked (in: the type pre-selected). False when cancelled; other
// failures are reported (ReportCommonDialogError).
bool OpenFileDialog(HWND owner, std::string& path, const char* title,
                    const std::vector<FileTypeEntry>& types, int& filterIndex,
                    const std::string& fileTitle, const std::string& initialDir);
// The save dialog: `path` gives the initial name (its folder is dropped when an initial
// directory is given) and receives the full path chosen. Asks before replacing a file;
// the folder must exist. Failures are silent. A name typed without an extension gets
// defaultExtension ("txt", no dot) when one is given; without one it stays as typed.
bool SaveFileDialog(HWND owner, std::string& path, const char* title,
                    const std::vector<FileTypeEntry>& types, int& filterIndex,
                    const std::string& fileTitle, const std::string& initialDir,
                    const char* defaultExtension = nullptr);
// The help topic of the file dialog that is open: 9 open, 10 save, 0 none.
int FileDialogHelpTopic();

// File > Delete: asks "DELETE FILE:\n\n%s" and deletes the file on Yes. The document
// stays loaded.
void DeleteFileCommand(const std::string& path);

// The hook of both dialogs (lCustData points to the type list whose extensions it uses).
uintptr_t FILEDLGHOOKPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
